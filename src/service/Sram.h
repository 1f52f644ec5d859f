#pragma once
// The SRAM window: the monitor's 256-byte SRAM as a hexadecimal table, read
// on a button and saved as a binary file.
#include "service/MemoryTableWindow.h"

namespace vrx {

class TForm_sram : public MemoryTableWindow {
    Q_OBJECT
public:
    explicit TForm_sram(QWidget* parent = nullptr);
    void BitBtn1Click() { ReadDump(); }
    void BitBtn2Click() { SaveDump(); }

    // The window's contents under their own names, made with them.
    QTableWidget* Tabulka_sram = nullptr;
    QPushButton* BitBtn1 = nullptr; // read
    QPushButton* BitBtn2 = nullptr; // save
    QPushButton* BitBtn3 = nullptr; // close

protected:
    void BuildContents() override;
    int ReadMemory(MemoryImage& image, const std::function<void(uint32_t, uint8_t)>& onByte,
                   const std::function<void(int)>& progress) override {
        return ReadSramDump(image, onByte, progress);
    }
};

extern TForm_sram* Form_sram;

} // namespace vrx
