#pragma once
// The memory map: the monitor's data memory block by block (whether a block
// holds records, the time and address of its first and last record, how full
// it is), rebuilt on every activation; the user selects blocks and downloads
// only those.
#include "datafile/MemoryMap.h"
#include "shell/FormBase.h"
#include "shell/LazyFileDialog.h"

#include <functional>
#include <string>

class QFileDialog;
class QPushButton;
class QTreeWidget;

namespace vrx {

class TForm_mapa : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_mapa(QWidget* parent = nullptr);

    void FormCreate();
    // Captions, then the map is read again (also the refresh button).
    void FormActivate() override;
    // Shows the map modally for a command that has identified the monitor
    // first; when it did not answer (the command has said so), the map is
    // not read on opening and offers nothing but its refresh button.
    int ShowModalFor(bool monitorAnswered);
    void FormDeactivate() override;
    void ListView1SelectItem();
    void BitBtn4Click(); // select every block that holds records
    void BitBtn2Click(); // download the selected blocks
    void SetupMapColumns();
    int ReadFlashMap();
    void SyncMapSelection();

    // Made with the window's contents (see BuildContents).
    QTreeWidget* ListView1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // refresh
    QPushButton* BitBtn2 = nullptr; // download
    QPushButton* BitBtn4 = nullptr; // select all
    QPushButton* BitBtn3 = nullptr; // close
    LazyFileDialog SaveDialog1;
    // Runs the save dialog (tests replace it); empty when cancelled.
    std::function<std::string()> RunSaveDialog;

    // 1 while the map is complete and the window is active: only then are
    // empty blocks deselected at once.
    int MapReady = 0;

protected:
    void BuildContents() override;

private:
    void FillRow(int block, const MapBlock& entry);
    void FitColumns();
    bool RowHoldsRecords(int block) const;
    void EnableButtons(bool all);
    bool syncing_ = false;
    bool readOnActivation_ = true;
};

extern TForm_mapa* Form_mapa;

} // namespace vrx
