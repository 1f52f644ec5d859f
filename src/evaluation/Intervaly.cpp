/*
 * The window that shows the interval table of the current data file. LoadIntervalTable reads the
 * file through ReadIntervalFile while a progress bar runs, builds an IntervalTable that keeps the
 * file open, and gives the CellGrid a callback that asks the table for each cell as it is painted.
 * The load and the export both let events run, so the busy_ flag turns away menu choices, reloads
 * and closing while either is under way; a close request during the load only sets the cancel
 * flag. The two checked pairs of the pop-up menu make the IntervalMode, and changing either pair
 * reloads the file.
 */
#include "evaluation/Intervaly.h"

#include "evaluation/Prubehy.h"
#include "evaluation/TimeCourseState.h"

#include "datafile/DataFileLoader.h"
#include "shell/CellGrid.h"
#include "shell/Language.h"
#include "shell/LazyFileDialog.h"
#include "shell/ShellEvents.h"
#include "shell/UiHooks.h"
#include "shell/WindowKit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace vrx {

// Global handle to the window; it starts null and nothing in this file sets it.
TForm_intervaly* Form_intervaly = nullptr;

namespace {

// Ids of texts in the language tables, looked up through T, GetText and ShowMessage.
constexpr int TimeHeadingId = 1098;
constexpr int NoRecordsId = 1013;
constexpr int ErrorCaptionId = 1011;
constexpr int CannotOpenId = 1012;
constexpr int ChangedSinceLoadId = 1105;
constexpr int ExportWriteFailedId = 1106;
constexpr int CellPadding = 25; // pixels beside a column's widest text

// The graph button serves a loaded file of at least two records.
bool TimeCourseGraphAvailable() {
    return TimeCourseOffered(LoadedData());
}

} // namespace

TForm_intervaly::TForm_intervaly(QWidget* parent) : TFormBase(parent) {
    setObjectName("Form_intervaly");
    setWindowTitle(QString::fromUtf8("Změřené intervaly"));
    resize(646, 420); // 654 x 447 with the frame
    setSizeGripEnabled(true);
    setMinimumSize(520, 360);

    // The export asks for its file name through this member, so ExportIntervalTable uses whatever
    // function it holds and does nothing when it is empty.
    RunSaveDialog = [this] { return ChooseExportFile(); };
    FormCreate();
}

// The information group, the table, the buttons and the pop-up menu, made
// when the window is first shown or used.
void TForm_intervaly::BuildContents() {
    GroupBox1 = MakeGroupBox(this, "GroupBox1", QString::fromUtf8("Informace o měření"), 16, 8, 614, 100);
    const QString unknown = QString::fromUtf8("Neznámé");
    Label1 = MakeLabel(GroupBox1, "Label1", QString::fromUtf8("Název měření:"), 10, 22, 140);
    Label2 = MakeLabel(GroupBox1, "Label2", QString::fromUtf8("Poznámka:"), 10, 46, 140);
    Label3 = MakeLabel(GroupBox1, "Label3", QString::fromUtf8("Měřil"), 10, 70, 140);
    Label4 = MakeLabel(GroupBox1, "Label4", unknown, 154, 22, 150);
    Label5 = MakeLabel(GroupBox1, "Label5", unknown, 154, 46, 150);
    Label6 = MakeLabel(GroupBox1, "Label6", unknown, 154, 70, 150);
    Label7 = MakeLabel(GroupBox1, "Label7", QString::fromUtf8("Začátek měření:"), 310, 22, 130);
    Label8 = MakeLabel(GroupBox1, "Label8", QString::fromUtf8("Datum stažení:"), 310, 46, 130);
    Label9 = MakeLabel(GroupBox1, "Label9", QString::fromUtf8("Interval záznamu:"), 310, 70, 130);
    Label10 = MakeLabel(GroupBox1, "Label10", unknown, 444, 22, 165);
    Label11 = MakeLabel(GroupBox1, "Label11", unknown, 444, 46, 165);
    Label12 = MakeLabel(GroupBox1, "Label12", unknown, 444, 70, 165);

    // Placed 18 pixels above the grid's top of 140, the same place LayoutIntervalForm gives it on
    // every resize.
    ProgressBar1 = MakeProgressBar(this, "ProgressBar1", 16, 122, 614);
    // The grid keeps nothing per row: the texts of the rows in view are made
    // from the table while they are painted.
    Tabulka_intervaly = new CellGrid(this);
    Tabulka_intervaly->setObjectName("Tabulka_intervaly");
    Tabulka_intervaly->setGeometry(16, 140, 614, 227);
    Tabulka_intervaly->SetRowHeight(24);
    Tabulka_intervaly->setContextMenuPolicy(Qt::CustomContextMenu);

    Label13 = MakeLabel(this, "Label13", QString(), 16, 376, 300);
    QFont bold = Label13->font();
    bold.setBold(true);
    Label13->setFont(bold);
    QPalette blue = Label13->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label13->setPalette(blue);
    Label13->hide();

    Btn_export = MakeButton(this, "Btn_export", "Export", 364, 376);
    Btn_graf = MakeButton(this, "Btn_graf", "&Graf", 459, 376);
    Btn_zavrit = MakeButton(this, "Btn_zavrit", QString::fromUtf8("Zavřít"), 554, 376);
    // Checked again on every activation, since the loaded data may have changed between two
    // showings.
    Btn_graf->setEnabled(TimeCourseGraphAvailable());

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // The four mode items are checkable so each pair can show its current choice; Export and the
    // copy item are plain commands.
    auto item = [this](const char* name, const char* text, bool checkable) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(text));
        a->setObjectName(name);
        a->setCheckable(checkable);
        return a;
    };
    Hodnotyvprocentech1 = item("Hodnotyvprocentech1", "Relativní hodnoty [%]", true);
    Absolutnhodnoty1 = item("Absolutnhodnoty1", "Absolutní hodnoty [V,A]", true);
    PopupMenu1->addSeparator();
    Fzovposunyo1 = item("Fzovposunyo1", "Fázové posuny [o]", true);
    inkcosF1 = item("inkcosF1", "Účiník cos(F)", true);
    PopupMenu1->addSeparator();
    Export1 = item("Export1", "Export", false);
    Koprovatvbrdoschrnky1 = item("Koprovatvbrdoschrnky1", "Kopírovat výběr do schránky", false);
    // These checks match the defaults of IntervalMode: relative values and phase angles.
    Hodnotyvprocentech1->setChecked(true);
    Fzovposunyo1->setChecked(true);

    connect(Tabulka_intervaly, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The pop-up menu is switched off while the table loads or exports.
        if (!busy_)
            PopupMenu1->popup(Tabulka_intervaly->viewport()->mapToGlobal(at));
    });
    // The grid's own copy request takes the same path as the menu item, so the busy_ check applies
    // to both.
    connect(Tabulka_intervaly, &CellGrid::copyRequested, this, [this] { Koprovatvbrdoschrnky1Click(); });
    connect(Btn_zavrit, &QPushButton::clicked, this, [this] { Btn_zavritClick(); });
    connect(Btn_export, &QPushButton::clicked, this, [this] { Btn_exportClick(); });
    connect(Btn_graf, &QPushButton::clicked, this, [this] { Btn_grafClick(); });
    connect(Export1, &QAction::triggered, this, [this] { Export1Click(); });
    connect(Koprovatvbrdoschrnky1, &QAction::triggered, this, [this] { Koprovatvbrdoschrnky1Click(); });
    connect(Hodnotyvprocentech1, &QAction::triggered, this, [this] { Hodnotyvprocentech1Click(); });
    connect(Absolutnhodnoty1, &QAction::triggered, this, [this] { Absolutnhodnoty1Click(); });
    connect(Fzovposunyo1, &QAction::triggered, this, [this] { Fzovposunyo1Click(); });
    connect(inkcosF1, &QAction::triggered, this, [this] { inkcosF1Click(); });
}

TForm_intervaly::~TForm_intervaly() {
    // The grid may paint until the window is gone (hiding it is the dialog's
    // last step): it must not reach the table freed first.
    if (Tabulka_intervaly)
        Tabulka_intervaly->Clear();
}

void TForm_intervaly::FormCreate() {
    CentreOnScreen();
}

void TForm_intervaly::FormActivate() {
    EnsureContents();
    // An activation while the table loads (the load lets events run) must
    // not start a second load over the first.
    if (busy_)
        return;
    Btn_graf->setEnabled(TimeCourseGraphAvailable());
    // Captions are applied on every activation so a language changed since the last showing takes
    // effect.
    ApplyCaptions({{this, 1000},
                   {GroupBox1, 1097},
                   {Btn_export, 1008},
                   {Btn_graf, 1009},
                   {Btn_zavrit, 1088},
                   {Hodnotyvprocentech1, 1091},
                   {Absolutnhodnoty1, 1092},
                   {Fzovposunyo1, 1093},
                   {inkcosF1, 1094},
                   {Export1, 1095},
                   {Koprovatvbrdoschrnky1, 1096}});
    // Texts 1001 to 1006 are the six field captions, each given its colon here.
    QLabel* captions[] = {Label1, Label2, Label3, Label7, Label8, Label9};
    for (int k = 0; k < 6; ++k)
        captions[k]->setText(T(1001 + k) + ":");
    // Until the header is read, every value field shows text 1007.
    for (QLabel* l : {Label4, Label5, Label6, Label10, Label11, Label12})
        l->setText(T(1007));
    // Every activation starts again in relative values with phase angles, whatever was chosen the
    // last time.
    Hodnotyvprocentech1->setChecked(true);
    Absolutnhodnoty1->setChecked(false);
    Fzovposunyo1->setChecked(true);
    inkcosF1->setChecked(false);
    Label13->hide();
    SetInfoPalette(Tabulka_intervaly);
    LoadIntervalTable();
}

void TForm_intervaly::resizeEvent(QResizeEvent* event) {
    TFormBase::resizeEvent(event);
    if (Tabulka_intervaly) // the contents are built before the window is first shown
        FormResize();
}

void TForm_intervaly::FormResize() {
    EnsureContents();
    LayoutIntervalForm();
}

// Sizes follow the outer size of the window: at the starting 654 x 447 the grid gets 614 x 227,
// Zavřít sits at (554, 376), Graf at 459 and Export at 364, matching the positions the contents
// were built with.
void TForm_intervaly::LayoutIntervalForm() {
    EnsureContents();
    const QSize outer = FormOuterSize(this);
    const int W = outer.width(), H = outer.height();
    const int left = Tabulka_intervaly->x(), top = Tabulka_intervaly->y();
    Tabulka_intervaly->resize(W - 40, H - 220);
    GroupBox1->resize(W - 40, GroupBox1->height());
    Btn_zavrit->setGeometry(W - 100, H - 71, 75, Btn_zavrit->height());
    Btn_graf->setGeometry(Btn_zavrit->x() - 95, H - 71, 75, Btn_graf->height());
    Btn_export->move(Btn_zavrit->x() - 190, H - 71);
    ProgressBar1->setGeometry(left, top - 18, W - 40, ProgressBar1->height());
    Label13->move(left, H - 71);
}

void TForm_intervaly::SetBusy(bool busy) {
    busy_ = busy;
}

// Reads the whole file again even when only the mode changed, because the mode is fixed when the
// table is built.
void TForm_intervaly::LoadIntervalTable() {
    EnsureContents();
    if (busy_)
        return;
    LayoutIntervalForm();
    // A cancel left over from an earlier close or load must not stop this read at once.
    IntervalLoadCancel = false;
    Btn_export->hide();
    Btn_graf->hide();
    SetBusy(true);
    // The grid drops its callback into table_ before the table is cleared, so no paint during the
    // read reaches a half-emptied table.
    ShowTable(nullptr);
    table_.Clear();
    ProgressBar1->hide();
    ProgressBar1->setValue(0);
    const IntervalMode mode{Hodnotyvprocentech1->isChecked(), Fzovposunyo1->isChecked()};

    const std::string path = CurrentDataFile();
    // The size at the load tells a file that has changed since.
    const LoadedDataFile& loaded = LoadedData();
    // A size of 0 tells ReadIntervalFile it is unknown, so a file other than the loaded one is not
    // refused for being shorter.
    const int64_t loadedSize = loaded.DataFilePath == path ? loaded.DataFileSize : 0;
    Label13->setText(T(1014));
    Label13->show();
    Btn_zavrit->setText(T(1085));
    ProgressBar1->show();
    // ProcessPendingEvents lets clicks arrive during the read; once Zavřít or a close sets
    // IntervalLoadCancel, the callback returns false and the read ends as Cancelled.
    IntervalReadResult read = ReadIntervalFile(path, loadedSize, [this](int percent) {
        ProgressBar1->setValue(percent);
        ProcessPendingEvents();
        return !IntervalLoadCancel;
    });

    // Export and graph buttons come back only for a complete table; busy_ is cleared last so the
    // menu stays off until the widgets are restored.
    auto finish = [this](bool buttons) {
        Label13->hide();
        ProgressBar1->hide();
        Btn_zavrit->setText(T(1088));
        Btn_export->setVisible(buttons);
        Btn_graf->setVisible(buttons);
        SetBusy(false);
    };
    auto showInfo = [this](const DataFileHeader& header) {
        const IntervalInfoTexts info = IntervalInfo(header);
        Label4->setText(Q(info.texts[0]));
        Label5->setText(Q(info.texts[1]));
        Label6->setText(Q(info.texts[2]));
        Label10->setText(Q(info.start));
        Label11->setText(Q(info.download));
        Label12->setText(Q(info.interval));
    };

    switch (read.status) {
    case IntervalReadStatus::CannotOpen:
        finish(false);
        ShowMessage(ErrorCaptionId, CannotOpenId, MsgIcon::Error);
        ShowPlainMessage(GetText(NoRecordsId));
        return;
    case IntervalReadStatus::TooShort:
    case IntervalReadStatus::NotDataFile:
        finish(false);
        ShowHeaderProblem(read.status == IntervalReadStatus::TooShort ? HeaderStatus::TooShort
                                                                      : HeaderStatus::NotDataFile);
        return;
    case IntervalReadStatus::TooLarge:
        finish(false);
        ShowDataFileTooLarge(path);
        return;
    case IntervalReadStatus::Changed:
        finish(false);
        ShowMessage(ErrorCaptionId, ChangedSinceLoadId, MsgIcon::Error);
        return;
    // A statistics-only file still shows its information box and the headings built from its
    // header, over one empty row.
    case IntervalReadStatus::StatisticsOnly:
        showInfo(read.header);
        table_.Build(read.header, {}, mode);
        ShowTable(&table_, true);
        finish(false);
        Shell().SetStatusPanelText(3, GetText(1084) + FileTitleOf(path));
        ShowPlainMessage(GetText(NoRecordsId));
        return;
    // A cancelled read keeps the whole records read so far: they are shown, but columns keep their
    // widths and the export and graph buttons stay hidden.
    case IntervalReadStatus::Cancelled:
    case IntervalReadStatus::Ok:
        break;
    }
    showInfo(read.header);
    // The open file moves into the table, which reads records from it only when a cell or the
    // export asks.
    table_.Build(read.header, std::move(read.file), read.recordsOffset, read.recordCount, mode);
    const bool complete = read.status == IntervalReadStatus::Ok;
    ShowTable(&table_);
    if (complete)
        FitColumnWidths();
    finish(complete);
}

void TForm_intervaly::ShowTable(const IntervalTable* table, bool statisticsOnly) {
    // Used while a load runs, so the grid shows no columns of the previous table.
    if (!table) { // the time heading and one empty row
        Tabulka_intervaly->SetContents(1, {" " + GetText(TimeHeadingId)}, nullptr, false);
        return;
    }
    std::vector<std::string> headings;
    for (int c = 0; c < table->ColumnCount(); ++c)
        headings.push_back(table->Heading(c));
    // A file of the statistics alone keeps one empty row under the headings.
    const int rows = statisticsOnly ? 1 : table->RecordCount();
    // With recorded quantities the record times stay in place while the
    // values scroll sideways.
    Tabulka_intervaly->SetContents(
        rows, std::move(headings), [table](int row, int column) { return table->Cell(row + 1, column); },
        table->HasFixedColumn());
}

// Each column gets its widest heading or candidate text plus 25 pixels: a widest text of 80 pixels
// gives 105. No record is read, so this costs the same for any file size.
void TForm_intervaly::FitColumnWidths() {
    const QFontMetrics metrics = Tabulka_intervaly->fontMetrics();
    for (int c = 0; c < table_.ColumnCount(); ++c) {
        int widest = metrics.horizontalAdvance(Q(table_.Heading(c)));
        for (const std::string& text : table_.WidthCandidates(c))
            widest = std::max(widest, metrics.horizontalAdvance(Q(text)));
        Tabulka_intervaly->SetColumnWidth(c, widest + CellPadding);
    }
}

void TForm_intervaly::Btn_zavritClick() {
    EnsureContents();
    // The flag is set even when idle; LoadIntervalTable clears it before the next read. While
    // busy_ is set the window stays open and only the load reacts to the flag.
    IntervalLoadCancel = true;
    if (!busy_)
        accept();
}

void TForm_intervaly::reject() {
    // Escape and the window's close box act as the close button: while the
    // table loads they stop the load.
    Btn_zavritClick();
}

// A close request while busy_ is set is refused, so the window cannot go while the read or the
// export still runs on its event loop.
void TForm_intervaly::closeEvent(QCloseEvent* event) {
    IntervalLoadCancel = true;
    if (busy_)
        event->ignore();
    else
        TFormBase::closeEvent(event);
}

void TForm_intervaly::Btn_exportClick() {
    EnsureContents();
    // No busy_ check here: ExportIntervalTable refuses the export itself while busy.
    ExportIntervalTable();
}

void TForm_intervaly::Btn_grafClick() {
    EnsureContents();
    ShowTimeCourse();
}

void TForm_intervaly::Export1Click() {
    EnsureContents();
    if (!busy_)
        ExportIntervalTable();
}

// Turns the grid's selection into table coordinates. A selection of body rows 0 to 4 and grid
// columns 0 to 3 gives left 1, right 3, top 1, bottom 5; a selection of only the time column gives
// left 1 above right 0, and so false.
bool TForm_intervaly::SelectedBlock(int& left, int& right, int& top, int& bottom) const {
    EnsureContents();
    if (!table_.ColumnCount() || !Tabulka_intervaly->Selection(left, right, top, bottom))
        return false;
    // The fixed time column is not part of a selection.
    if (table_.HasFixedColumn())
        left = std::max(left, 1);
    top += 1; // grid body row r is table row r + 1
    bottom += 1;
    return left <= right;
}

void TForm_intervaly::Koprovatvbrdoschrnky1Click() {
    EnsureContents();
    int left, right, top, bottom;
    if (busy_ || !SelectedBlock(left, right, top, bottom))
        return;
    // The table's rows and columns are given as they are, headings and time cells included by
    // IntervalClipboardText.
    QApplication::clipboard()->setText(Q(IntervalClipboardText(table_, left, right, top, bottom)));
}

void TForm_intervaly::Hodnotyvprocentech1Click() {
    EnsureContents();
    if (busy_)
        return;
    // A triggered checkable action toggles its own state, so both items are set here to keep
    // exactly one of the pair checked, even when the checked item is clicked again.
    Hodnotyvprocentech1->setChecked(true);
    Absolutnhodnoty1->setChecked(false);
    LoadIntervalTable();
}

void TForm_intervaly::Absolutnhodnoty1Click() {
    EnsureContents();
    if (busy_)
        return;
    // Same pairing as the relative item; LoadIntervalTable reads the mode from the relative item's
    // check.
    Absolutnhodnoty1->setChecked(true);
    Hodnotyvprocentech1->setChecked(false);
    LoadIntervalTable();
}

void TForm_intervaly::Fzovposunyo1Click() {
    EnsureContents();
    if (busy_)
        return;
    // The angle pair works like the value pair; the reload takes its choice from the angle item's
    // check.
    Fzovposunyo1->setChecked(true);
    inkcosF1->setChecked(false);
    LoadIntervalTable();
}

void TForm_intervaly::inkcosF1Click() {
    EnsureContents();
    if (busy_)
        return;
    // Checking cos(F) clears the angle item, which LoadIntervalTable reads as the power-factor
    // mode.
    inkcosF1->setChecked(true);
    Fzovposunyo1->setChecked(false);
    LoadIntervalTable();
}

std::string TForm_intervaly::ChooseExportFile() {
    FileDialog dialog(this);
    dialog.setObjectName("SaveDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Leaving this option off makes the dialog ask before an existing file is overwritten.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // The filter string lists text, pattern, text, pattern, so the text type comes first and the
    // CSV type last.
    dialog.setNameFilter(QtFileFilter(GetText(2005) + "|*.txt|" + GetText(2006) + "|*.csv"));
    // The chosen type gives a name typed without an extension its extension,
    // and the extension decides the separator: blanks for text, semicolons
    // for CSV. The CSV type is chosen first.
    const QStringList types = dialog.nameFilters();
    auto suffixOf = [](const QString& type) { return type.contains("*.csv") ? "csv" : "txt"; };
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog, suffixOf](const QString& type) { dialog.setDefaultSuffix(suffixOf(type)); });
    if (!types.isEmpty())
        dialog.selectNameFilter(types.back());
    // Set once here as well, because selecting a filter in code need not emit filterSelected.
    dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
    // An empty name means no file was chosen; ExportIntervalTable then does nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return S(dialog.selectedFiles().front());
}

void TForm_intervaly::ExportIntervalTable() {
    EnsureContents();
    if (busy_ || !RunSaveDialog)
        return;
    const std::string path = RunSaveDialog();
    if (path.empty())
        return;
    // busy_ and the disabled close button keep the table, the menu and the window as they are
    // while the progress callback lets events run.
    SetBusy(true);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    Btn_export->hide();
    Btn_graf->hide();
    Btn_zavrit->setEnabled(false);
    Label13->setText(T(1090));
    Label13->show();
    const IntervalExportStatus status = ExportIntervalTableToFile(table_, path, [this](int percent) {
        ProgressBar1->setValue(percent);
        ProcessPendingEvents();
    });
    ProgressBar1->hide();
    Btn_export->show();
    Btn_graf->show();
    Btn_zavrit->setEnabled(true);
    Label13->hide();
    SetBusy(false);
    // Text 1089 is shown when the export file could not be created; a data file changed since
    // loading gives the same message as a changed file at load.
    if (status == IntervalExportStatus::CannotCreate)
        ShowMessage(ErrorCaptionId, 1089, MsgIcon::Error);
    else if (status == IntervalExportStatus::WriteFailed)
        ShowMessage(ErrorCaptionId, ExportWriteFailedId, MsgIcon::Error);
    else if (status == IntervalExportStatus::SourceChanged) // the data file was changed since
        ShowMessage(ErrorCaptionId, ChangedSinceLoadId, MsgIcon::Error);
}

} // namespace vrx
