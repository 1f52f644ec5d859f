#pragma once
// The EEPROM window: the monitor's 1024-byte EEPROM as a hexadecimal table,
// read on a button and saved as a binary file.
#include "service/MemoryTableWindow.h"

namespace vrx {

class TForm_eeprom : public MemoryTableWindow {
    Q_OBJECT
public:
    explicit TForm_eeprom(QWidget* parent = nullptr);
    void BitBtn1Click() { ReadDump(); }
    void BitBtn3Click() { SaveDump(); }

    // The window's contents under their own names, made with them.
    QTableWidget* Tabulka_eeprom = nullptr;
    QPushButton* BitBtn1 = nullptr; // read
    QPushButton* BitBtn3 = nullptr; // save
    QPushButton* BitBtn2 = nullptr; // close

protected:
    void BuildContents() override;
    int ReadMemory(MemoryImage& image, const std::function<void(uint32_t, uint8_t)>& onByte,
                   const std::function<void(int)>& progress) override {
        return ReadEepromDump(image, onByte, progress);
    }
};

extern TForm_eeprom* Form_eeprom;

} // namespace vrx
