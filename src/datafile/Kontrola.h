#pragma once
// The load-check window: while a data file longer than its header is
// decoded, it shows the file's three texts, the recorded quantities, the
// averaging interval and the progress. It has no buttons; the loader shows it
// modeless and closes it at the end of the load.
#include "datafile/DataFileLoader.h"
#include "shell/FormBase.h"

class QLabel;
class QProgressBar;
class QTableWidget;

namespace vrx {

class TForm_kontrola : public TFormBase, public LoadCheckView {
    Q_OBJECT
public:
    explicit TForm_kontrola(QWidget* parent = nullptr);
    ~TForm_kontrola() override;

    void FormCreate();
    void FormActivate() override;

    // What the loader drives.
    void ShowLoadCheck() override;
    void SetLoadCheckValue(int row, const std::string& text) override;
    void SetLoadCheckProgress(int percent) override;
    void CloseLoadCheck() override;

    // Made with the window's contents (see BuildContents).
    QTableWidget* Tabulka_kontrola = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr; // 0 .. 100

protected:
    void BuildContents() override;
};

extern TForm_kontrola* Form_kontrola;

} // namespace vrx
