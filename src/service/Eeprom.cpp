/*
 * Gives the EEPROM window its table window base with the name, title, EepromDumpSize and six ids,
 * then exposes the base's table and buttons under this window's own member names.
 */
#include "service/Eeprom.h"

#include <QPushButton>
#include <QTableWidget>

namespace vrx {

TForm_eeprom* Form_eeprom = nullptr;

TForm_eeprom::TForm_eeprom(QWidget* parent)
    : MemoryTableWindow("Form_eeprom", "Paměť EEPROM", EepromDumpSize, {1650, 1651, 1652, 1653, 1654, 1655},
                        parent) {}

void TForm_eeprom::BuildContents() {
    MemoryTableWindow::BuildContents();
    Tabulka_eeprom = Table;
    Tabulka_eeprom->setObjectName("Tabulka_eeprom");
    BitBtn1 = ReadButton;
    BitBtn3 = SaveButton;
    BitBtn3->setObjectName("BitBtn3");
    BitBtn2 = CloseButton;
    BitBtn2->setObjectName("BitBtn2");
}

} // namespace vrx
