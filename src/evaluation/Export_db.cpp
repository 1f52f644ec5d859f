/*
 * A fixed-size modal dialog that runs one database export of a data file into a target and shows
 * its progress and outcome. Request stores the two names and marks an export pending. Activating
 * the window then runs ExportForDatabase, which calls WriteDatabaseExport with a progress
 * callback, reports failures in message boxes and leaves the close button and a result label
 * visible. The language's texts replace the built-in ones each time an export starts.
 */
#include "evaluation/Export_db.h"

#include "shell/Language.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

namespace vrx {

TForm_export* Form_export = nullptr;

namespace {

// The window's own texts: the language's where it has them, else the
// built-in ones.
enum ExportText {
    SuccessText,
    FailureText,
    RunningText,
    CloseText,
    OpenErrorCaption,
    TooShortText,
    WriteErrorCaption,
    WriteErrorText
};
struct FixedText {
    int id;
    const char* builtIn;
};
constexpr FixedText kTexts[] = {
    {2904, "Export byl úspěšně dokončen"}, {2905, "Export nebyl dokončen"},
    {2906, "Probíhá export dat ..."},      {2907, "Zavřít"},
    {2908, "Chyba při otevírání souboru"}, {2909, "Soubor je příliš krátký!"},
    {2910, "Chyba při zápisu souboru"},    {2911, "Soubor exportu se nepodařilo zapsat."}};
constexpr int WindowTitleText = 2903;
constexpr const char* TitleBuiltIn = "Export pro databázi";

std::string Text(ExportText which) {
    return GetTextOr(kTexts[which].id, kTexts[which].builtIn);
}

// Both caption and text come from kTexts. A non-empty detail, such as the system's reason for a
// write failure, goes on a new line below the text.
void ShowFixedError(ExportText caption, ExportText text, const std::string& detail = {}) {
    MessageRequest request;
    request.captionId = kTexts[caption].id;
    request.textId = kTexts[text].id;
    request.caption = Text(caption);
    request.text = detail.empty() ? Text(text) : Text(text) + "\n" + detail;
    request.icon = MsgIcon::Error;
    Ui().Message(request);
}

} // namespace

TForm_export::TForm_export(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_export");
    setWindowTitle(QString::fromUtf8(TitleBuiltIn));
    setFixedSize(330, 150);

    // The built-in texts are only a starting state; ExportForDatabase sets the language's texts
    // before each run.
    Label1 = MakeLabel(this, "Label1", QString::fromUtf8(kTexts[SuccessText].builtIn), 8, 24, 314);
    Label1->setAlignment(Qt::AlignCenter);
    Animate1 = new CopyAnimation(this);
    Animate1->setObjectName("Animate1");
    Animate1->move(29, 4);
    ProgressBar1 = MakeProgressBar(this, "ProgressBar1", 8, 72, 314, 16);
    Label2 = MakeLabel(this, "Label2", QString::fromUtf8(kTexts[RunningText].builtIn), 8, 94, 314);
    Label2->setAlignment(Qt::AlignCenter);
    BitBtn1 = MakeButton(this, "BitBtn1", QString::fromUtf8(kTexts[CloseText].builtIn), 127, 116, 75, 25);
    BitBtn1->setIcon(StandardIcon(QStyle::SP_DialogCloseButton));
    // The close button rejects the dialog, so ShowModal ends with the rejected code whether the
    // export succeeded or not.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TForm_export::FormCreate() {
    CentreOnScreen();
}

void TForm_export::Request(const std::string& dataFile, const std::string& target) {
    dataFile_ = dataFile;
    target_ = target;
    pending_ = true;
}

int TForm_export::ShowFor(const std::string& dataFile, const std::string& target) {
    // The request must be stored before ShowModal, because the activation it causes starts the
    // export only while pending_ is set.
    Request(dataFile, target);
    return ShowModal();
}

void TForm_export::FormActivate() {
    ExportForDatabase();
}

void TForm_export::ExportForDatabase() {
    // One export per request: an activation while it runs (events run every
    // 100 records) or after it (a message box of its own closing) starts
    // nothing.
    if (running_ || !pending_)
        return;
    pending_ = false;
    running_ = true;

    // Every text is set again here, because a previous run leaves the failure or success label and
    // the visible button behind.
    setWindowTitle(TOr(WindowTitleText, QString::fromUtf8(TitleBuiltIn)));
    BitBtn1->hide();
    BitBtn1->setText(Q(Text(CloseText)));
    Label1->setText(Q(Text(SuccessText)));
    Label1->hide();
    Label2->setText(Q(Text(RunningText)));
    Label2->show();
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    Animate1->show();
    Animate1->Play();
    // Lets the hidden and shown widgets repaint before the export, which blocks until it ends.
    ProcessPendingEvents();

    outcome_ = WriteDatabaseExport(dataFile_, target_, [this](int64_t record, int64_t count) {
        // The bar shows the share of records done, e.g. record 50 of 200 sets 25.
        ProgressBar1->setValue(
            static_cast<int>(static_cast<double>(record) * 100 / static_cast<double>(count)));
        if (record % 100 == 0)
            ProcessPendingEvents();
    });

    switch (outcome_.status) {
    case DatabaseExportStatus::Ok:
        Beep();
        break;
    // An unopenable file and a too-short file show the same message.
    case DatabaseExportStatus::CannotOpen:
    case DatabaseExportStatus::TooShort:
        ShowFixedError(OpenErrorCaption, TooShortText);
        break;
    case DatabaseExportStatus::NotDataFile:
        ShowHeaderProblem(HeaderStatus::NotDataFile);
        break;
    case DatabaseExportStatus::WriteFailed:
        ShowFixedError(WriteErrorCaption, WriteErrorText, outcome_.error);
        break;
    }
    // The window ends closable, showing whether the export succeeded.
    Label2->hide();
    BitBtn1->show();
    ProgressBar1->hide();
    Animate1->Stop();
    Animate1->hide();
    Label1->setText(Q(Text(outcome_.status == DatabaseExportStatus::Ok ? SuccessText : FailureText)));
    Label1->show();
    // Cleared only after the message boxes above have closed, so activations they cause find
    // running_ still set.
    running_ = false;
}

} // namespace vrx
