#pragma once
// The export window: writes a data file as comma-separated text for a
// database while it shows a file-copy animation and the progress, then the
// outcome. The export runs once for each request of the main window.
#include "evaluation/DatabaseExport.h"
#include "shell/FormBase.h"
#include "shell/Procenta.h"

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vrx {

class TForm_export : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_export(QWidget* parent = nullptr);

    // Exports `dataFile` into `target`: shows the window modally, and its
    // activation runs the export.
    int ShowFor(const std::string& dataFile, const std::string& target);
    // Sets the request without showing the window (the activation runs it).
    void Request(const std::string& dataFile, const std::string& target);

    void FormCreate();
    void FormActivate() override;
    // The export of the pending request; nothing while one runs or when
    // none is pending.
    void ExportForDatabase();
    const DatabaseExportOutcome& Outcome() const { return outcome_; }
    bool Running() const { return running_; }

    CopyAnimation* Animate1; // the file-copy animation
    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QLabel* Label2;
    QPushButton* BitBtn1;

private:
    std::string dataFile_, target_;
    bool pending_ = false;
    bool running_ = false;
    DatabaseExportOutcome outcome_;
};

extern TForm_export* Form_export;

} // namespace vrx
