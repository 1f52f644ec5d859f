/*
 * Reads the measurement information from the monitor into a table and labels, and lets the user
 * download all of it, only the statistics, or a chosen selection into a data file. Each activation
 * reapplies the texts in the current language and reads the information again, unless ShowModalFor
 * asked to skip that reading. A download first asks for the target file, then shows the download
 * window. It talks to that window only through the shared DataFileName, DownloadSelection,
 * DownloadDone and DownloadIncomplete values. After a finished download it offers to open the file
 * and, once loaded, shows the header window.
 */
#include "datafile/Stahovani.h"

#include "datafile/DataFileLoader.h"
#include "datafile/DownloadEngine.h"
#include "datafile/DownloadGlobals.h"
#include "datafile/Expres.h"
#include "datafile/Hlavicka.h"
#include "datafile/Mapa.h"
#include "link/IdentityCommands.h"
#include "shell/Language.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace vrx {

TForm_stahovani* Form_stahovani = nullptr;

namespace {

// The dialog's buttons: 200 wide unless given, 27 high.
QPushButton* DialogButton(QWidget* parent, const char* name, const char* text, int x, int y, int w = 200) {
    return MakeButton(parent, name, QString::fromUtf8(text), x, y, w, 27);
}

} // namespace

// Prepared once per dialog. The .vrx suffix is added when the user types none, and overwrite
// confirmation stays switched on.
void SetUpDataFileSaveDialog(QFileDialog* dialog) {
    dialog->setObjectName("SaveDialog1");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix("vrx");
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->setOption(QFileDialog::ReadOnly, false);
    dialog->setSizeGripEnabled(true);
}

// An empty string means cancelled, whether the dialog was rejected or returned no file. Clearing
// the selection keeps an earlier file name from being preselected.
std::string RunDataFileSaveDialog(QFileDialog* dialog) {
    // The filter in the language shown now.
    dialog->setNameFilter(QtFileFilter(GetText(DataFileFilterText) + "|*.vrx"));
    dialog->selectFile(QString());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().front().toStdString();
}

// False only when no file was chosen. True does not mean the download succeeded, so callers must
// check DownloadDone. The chosen path is kept in the shared DataFileName, which Download later
// opens.
bool DownloadToChosenFile(const std::function<std::string()>& runSaveDialog) {
    const std::string path = runSaveDialog ? runSaveDialog() : std::string();
    if (path.empty())
        return false;
    DataFileName = path;
    // A download window that closes without running its download must not
    // leave the outcome of an earlier download to be read as this one's.
    DownloadDone = 0;
    DownloadIncomplete = 0;
    if (Form_expres)
        Form_expres->ShowModal();
    return true;
}

TForm_stahovani::TForm_stahovani(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_stahovani");
    setWindowTitle(QString::fromUtf8("Informace o měření - stažení dat"));
    setFixedSize(690, 452);

    SaveDialog1.Prepare(this, SetUpDataFileSaveDialog);
    // Download asks for the target through RunSaveDialog, so this lambda decides which dialog runs
    // for this window.
    RunSaveDialog = [this] { return RunDataFileSaveDialog(SaveDialog1); };

    FormCreate();
}

// The table, the groups and the buttons, made when the window is first shown
// or used.
void TForm_stahovani::BuildContents() {
    Label1 = MakeLabel(this, "Label1", QString::fromUtf8(""), 8, 8, 409, 20);
    QFont big = Label1->font();
    big.setUnderline(true);
    big.setPointSizeF(big.pointSizeF() * 1.25);
    Label1->setFont(big);

    Tabulka_flash = MakeInfoTable(this, "Tabulka_flash", InfoRowCount, {200, 200}, 8, 34, 409, 378);
    Tabulka_flash->verticalHeader()->setDefaultSectionSize(23);

    GroupBox1 =
        MakeGroupBox(this, "GroupBox1", QString::fromUtf8("Informace o přístroji:"), 426, 30, 256, 96);
    Label5 = MakeLabel(GroupBox1, "Label5", QString::fromUtf8("Typ přístroje:"), 10, 22, 236);
    Label6 = MakeLabel(GroupBox1, "Label6", QString::fromUtf8("Neznámý"), 20, 40, 226);
    Label7 = MakeLabel(GroupBox1, "Label7", QString::fromUtf8("Výrobní číslo:"), 10, 58, 236);
    Label8 = MakeLabel(GroupBox1, "Label8", QString::fromUtf8("Neznámé"), 20, 76, 226);

    GroupBox3 = MakeGroupBox(this, "GroupBox3", QString::fromUtf8("Obsazení datové paměti FLASH"), 426, 132,
                             256, 104);
    CGauge1 = new QProgressBar(GroupBox3);
    CGauge1->setObjectName("CGauge1");
    CGauge1->setGeometry(10, 24, 236, 22);
    CGauge1->setRange(0, 100);
    CGauge1->setValue(0);
    Label2 = MakeLabel(GroupBox3, "Label2", QString::fromUtf8("Do konce měření zbývá:"), 10, 54, 236);
    Label3 = MakeLabel(GroupBox3, "Label3", QString::fromUtf8(""), 10, 74, 236, 22);

    BitBtn5 = DialogButton(this, "BitBtn5", "Stáhnout vše", 454, 246);
    BitBtn3 = DialogButton(this, "BitBtn3", "&Uložit statistiku", 454, 278);
    BitBtn6 = DialogButton(this, "BitBtn6", "Uložit vybrané", 454, 310);
    BitBtn4 = DialogButton(this, "BitBtn4", "Za&stavit měření", 454, 350);
    BitBtn2 = DialogButton(this, "BitBtn2", "&Načíst informace", 8, 418, 153);
    BitBtn1 = DialogButton(this, "BitBtn1", "&Zrušit", 454, 418);
    BitBtn1->setIcon(StandardIcon(QStyle::SP_DialogCancelButton));
    connect(BitBtn5, &QPushButton::clicked, this, &TForm_stahovani::BitBtn5Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_stahovani::BitBtn3Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TForm_stahovani::BitBtn6Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm_stahovani::BitBtn4Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_stahovani::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_stahovani::FormCreate() {
    CentreOnScreen();
}

// Every activation goes through BitBtn2Click, so the texts follow the current language and the
// information is read fresh.
void TForm_stahovani::FormActivate() {
    EnsureContents();
    BitBtn2Click();
}

// Passing false skips the reading on this opening only. The flag is set back to true once the
// modal loop returns, so any later plain ShowModal reads again.
int TForm_stahovani::ShowModalFor(bool monitorAnswered) {
    readOnActivation_ = monitorAnswered;
    const int result = ShowModal();
    readOnActivation_ = true;
    return result;
}

void TForm_stahovani::BitBtn2Click() {
    EnsureContents();
    using namespace DialogText;
    setWindowTitle(Q(GetText(DialogText::Caption)));
    GroupBox1->setTitle(Q(GetText(DeviceGroup)));
    Label5->setText(Q(GetText(TypeLabel)));
    Label6->setText(Q(GetText(TypeUnknown)));
    Label7->setText(Q(GetText(SerialLabel)));
    Label8->setText(Q(GetText(SerialUnknown)));
    GroupBox3->setTitle(Q(GetText(MemoryGroup)));
    Label2->setText(Q(GetText(TimeLeftLabel)));
    BitBtn5->setText(Q(GetText(DownloadAll)));
    BitBtn3->setText(Q(GetText(SaveStatistics)));
    BitBtn6->setText(Q(GetText(SaveSelected)));
    BitBtn4->setText(Q(GetText(StopMeasurement)));
    BitBtn2->setText(Q(GetText(ReadInformation)));
    BitBtn1->setText(Q(GetText(Cancel)));
    for (int r = 0; r < InfoRowCount; ++r)
        Tabulka_flash->item(r, 0)->setText(Q(" " + GetText(FirstRowName + r)));
    QPalette p = Tabulka_flash->palette();
    p.setColor(QPalette::Base, InfoColour);
    Tabulka_flash->setPalette(p);
    if (!readOnActivation_) {
        // Only the opening is skipped; the next activation reads again.
        readOnActivation_ = true;
        // With nothing read, the three download buttons stay disabled and the heading shows the
        // "not read" text in red.
        ShowReadingResult(false);
        return;
    }
    ReadMeasurementInfo();
}

// A result of 0 counts as read. The gathered info is shown even on failure, but only the fields
// that were filled overwrite the controls.
int TForm_stahovani::ReadMeasurementInfo() {
    EnsureContents();
    MeasurementInfo info;
    const int result = vrx::ReadMeasurementInfo(info);
    ShowInfo(info);
    ShowReadingResult(result == 0);
    return result;
}

// On success Label1 keeps the text ShowInfo gave it and only gets its normal colour back. On
// failure it is replaced by the "not read" text in dark red.
void TForm_stahovani::ShowReadingResult(bool read) {
    for (QPushButton* b : {BitBtn5, BitBtn3, BitBtn6})
        b->setEnabled(read);
    QPalette p = Label1->palette();
    p.setColor(QPalette::WindowText, read ? palette().color(QPalette::WindowText) : QColor(0xC0, 0x00, 0x00));
    Label1->setPalette(p);
    if (!read)
        Label1->setText(Q(GetText(DialogText::NotRead)));
}

// Each field is optional. A missing field leaves its control as it was, for example the "Unknown"
// type and serial texts that BitBtn2Click sets before reading.
void TForm_stahovani::ShowInfo(const MeasurementInfo& info) {
    for (int r = 0; r < InfoRowCount; ++r)
        if (const auto& cell = info.cells[static_cast<size_t>(r)])
            Tabulka_flash->item(r, 1)->setText(Q(*cell));
    if (info.state)
        Label1->setText(Q(*info.state));
    if (info.gauge)
        CGauge1->setValue(*info.gauge);
    if (info.timeLeft)
        Label3->setText(Q(*info.timeLeft));
    if (info.deviceType)
        Label6->setText(Q(*info.deviceType));
    if (info.serialNumber)
        Label8->setText(Q(*info.serialNumber));
}

void TForm_stahovani::BitBtn4Click() {
    using namespace DialogText;
    // Only Yes stops the measurement; No and Cancel leave the monitor as it is.
    if (ShowMessage(StopCaption, StopQuestion, MsgIcon::Information, BtnYes | BtnNo | BtnCancel, 1) ==
        MsgAnswer::Yes)
        SetDeviceMode(0, 1);
}

void TForm_stahovani::BitBtn5Click() {
    Download(true);
}

void TForm_stahovani::BitBtn3Click() {
    Download(false);
}

void TForm_stahovani::BitBtn6Click() {
    // Saving a selection goes through the map window instead of the save dialog here, and only
    // when that window exists.
    if (Form_mapa)
        Form_mapa->ShowModal();
}

void TForm_stahovani::Download(bool allBlocks) {
    // Every block is marked 1 for a full download or 0 for statistics only, before the download
    // window reads the selection.
    DownloadSelection.fill(allBlocks ? 1 : 0);
    // Returns silently when the file dialog was cancelled or the download window closed without
    // finishing a download.
    if (!DownloadToChosenFile(RunSaveDialog) || !DownloadDone)
        return;
    // A download that did not end still offers its file, saying that it is
    // incomplete.
    const int question =
        DownloadIncomplete ? DownloadText::OpenIncompleteQuestion : DownloadText::OpenQuestion;
    if (ShowMessage(DownloadText::OpenCaption, question, MsgIcon::Question, BtnYes | BtnNo, 1) !=
        MsgAnswer::Yes)
        return;
    const LoadOutcome outcome = OpenDataFile(DataFileName);
    ShowLoadOutcome(outcome);
    // The header window opens only when the file actually loaded; otherwise ShowLoadOutcome is the
    // only feedback.
    if (outcome.Loaded() && Form_hlavicka)
        Form_hlavicka->ShowModal();
}

} // namespace vrx
