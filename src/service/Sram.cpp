/*
 * Builds the SRAM window on the shared memory-table window. The base class makes the table and the
 * read, save and close buttons; this class keeps them under its own member names and object names,
 * and reads the memory through ReadSramDump.
 */
#include "service/Sram.h"

#include <QPushButton>
#include <QTableWidget>

namespace vrx {

TForm_sram* Form_sram = nullptr;

TForm_sram::TForm_sram(QWidget* parent)
    : MemoryTableWindow("Form_sram", "Paměť SRAM", SramDumpSize, {1700, 1701, 1702, 1703, 1704, 1705},
                        parent) {}

void TForm_sram::BuildContents() {
    // The base has to build first, because Table and the three buttons only exist once it has run,
    // and the pointers below refer to those same widgets.
    MemoryTableWindow::BuildContents();
    Tabulka_sram = Table;
    Tabulka_sram->setObjectName("Tabulka_sram");
    BitBtn1 = ReadButton;
    BitBtn2 = SaveButton;
    BitBtn2->setObjectName("BitBtn2");
    BitBtn3 = CloseButton;
    BitBtn3->setObjectName("BitBtn3");
}

} // namespace vrx
