#pragma once
// The common body of the EEPROM and SRAM windows: a hexadecimal table of the
// memory, 16 bytes a row, read byte by byte on a button and saved as a
// binary file on another.
#include "service/MemoryDump.h"
#include "shell/FormBase.h"
#include "shell/LazyFileDialog.h"

#include <functional>
#include <string>

class QFileDialog;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace vrx {

struct MemoryWindowTexts {
    int caption, read, save, close, notReadText, notReadCaption;
};

class MemoryTableWindow : public TFormBase {
    Q_OBJECT
public:
    MemoryTableWindow(const char* name, const char* title, uint32_t size, MemoryWindowTexts texts,
                      QWidget* parent);

    void FormCreate();
    void FormActivate() override;
    // Reads the whole memory into the table and the image: 0, or -1 when a
    // byte could not be read.
    int ReadDump();
    // Saves the image after a complete read.
    void SaveDump();

    const MemoryImage& Image() const { return image_; }
    // The file name chosen in the save dialog; tests set it through this.
    std::function<std::string()> ChooseFile;

    // Made with the window's contents (see BuildContents): when it is first
    // shown, activated or read.
    QTableWidget* Table = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* ReadButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CloseButton = nullptr;
    LazyFileDialog SaveDialog1;

protected:
    // The table of the memory and the buttons.
    void BuildContents() override;
    virtual int ReadMemory(MemoryImage& image, const std::function<void(uint32_t, uint8_t)>& onByte,
                           const std::function<void(int)>& progress) = 0;

private:
    void ShowButtons(bool shown);
    int TableHeight() const;
    int TableWidth() const;
    int ButtonsTop() const;
    uint32_t size_;
    MemoryWindowTexts texts_;
    MemoryImage image_;
};

} // namespace vrx
