// The download windows offscreen against the emulated monitor: the memory
// map with a partly filled memory, its selection and download of chosen
// blocks, the download dialog's information and its downloads with the
// question that follows, the download window's cancel button. With
// VRX20_GRAB_DIR set, pictures of the windows are saved there.
#include "datafile/DataFileLoader.h"
#include "datafile/Expres.h"
#include "datafile/LoadedDataFile.h"
#include "datafile/Mapa.h"
#include "datafile/Stahovani.h"
#include "download_fixture.h"
#include "shell/Format.h"
#include "shell/LanguageFile.h"
#include "shell/SafeFile.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace vrx::test {
namespace {

using vrxsim::MonitorState;

constexpr int R26 = 26, S26 = 65536 / 26;

class DownloadWindowsTest : public DownloadTest {
protected:
    void SetUp() override {
        App();
        DownloadTest::SetUp();
        // The shipped English texts, so that the pictures read as the user sees them.
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(std::string(VRX20_SOURCE_DIR) + "/lang/english.lng", bytes));
        SetLanguageTable(ParseLanguageFile(bytes).table, true);
        SetNumberLocale({".", ","});
        Form_expres = new TForm_expres();
        Form_mapa = new TForm_mapa();
        Form_stahovani = new TForm_stahovani();
        // The download window closes itself once its download has ended.
        closer_ = new QTimer();
        QObject::connect(closer_, &QTimer::timeout, [this] {
            if (Form_expres->isVisible() && Form_expres->Ended()) {
                if (grabEnd_)
                    Grab(Form_expres, "download_window_end.png");
                Form_expres->BitBtn1->click();
            }
        });
        closer_->start(5);
        Form_mapa->RunSaveDialog = [this] { return chosenFile_; };
        Form_stahovani->RunSaveDialog = [this] { return chosenFile_; };
        chosenFile_ = Out();
    }
    void TearDown() override {
        delete closer_;
        delete Form_stahovani;
        delete Form_mapa;
        delete Form_expres;
        Form_stahovani = nullptr;
        Form_mapa = nullptr;
        Form_expres = nullptr;
        DownloadTest::TearDown();
    }
    static void Grab(QWidget* w, const char* name) {
        if (const char* dir = std::getenv("VRX20_GRAB_DIR"))
            w->grab().save(QString::fromStdString(std::string(dir) + "/" + name));
    }
    // A measurement of 10 quantities (R = 26) whose blocks 3 .. 7 hold 1,
    // 1000, S - 1 slots, a full block and 400 slots; the monitor records.
    vrxsim::FlashImage FillPartly() {
        vrxsim::FlashImage image = Fill(MakeMeasurement(10, 4 * S26 + 400), 3);
        monitor.Edit([](MonitorState& s) {
            const std::string name = "Substation North";
            std::copy(name.begin(), name.end(), s.commands.settings.name.begin());
            vrxsim::CutBlock(s, 3, 1, R26);
            vrxsim::CutBlock(s, 4, 1000, R26);
            vrxsim::CutBlock(s, 5, S26 - 1, R26);
            s.deviceState = 1;
            s.commands.settings.startDay = 5;
            s.commands.settings.startMonth = 3;
            s.commands.settings.startHour = 14;
        });
        return image;
    }
    std::string Cell(QTreeWidget* list, int row, int column) {
        return list->topLevelItem(row)->text(column).toStdString();
    }

    QTimer* closer_ = nullptr;
    std::string chosenFile_;
    bool grabEnd_ = false;
};

TEST_F(DownloadWindowsTest, MemoryMapShowsTheBlocksAndDownloadsTheChosen) {
    FillPartly();
    TForm_mapa& map = *Form_mapa;
    map.show();
    QTreeWidget* list = map.ListView1;
    ASSERT_EQ(list->topLevelItemCount(), 32);
    EXPECT_EQ(map.MapReady, 1);
    EXPECT_TRUE(map.BitBtn2->isEnabled());
    EXPECT_EQ(Cell(list, 3, 5), "0.04 %");
    EXPECT_EQ(Cell(list, 3, 1), Cell(list, 3, 2)); // one record: first = last
    EXPECT_EQ(Cell(list, 3, 3), Cell(list, 3, 4));
    EXPECT_EQ(Cell(list, 4, 5), "39.67 %");
    EXPECT_EQ(Cell(list, 4, 4), std::to_string(4 * 65536 + 999 * 26));
    EXPECT_EQ(Cell(list, 6, 5), "99.98 %");
    EXPECT_EQ(Cell(list, 0, 1), GetText(453));
    EXPECT_EQ(Cell(list, 0, 6), "false");
    EXPECT_EQ(Cell(list, 7, 6), "true");

    // An empty block selected by the user is deselected at once.
    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(4)->setSelected(true);
    EXPECT_FALSE(list->topLevelItem(0)->isSelected());
    EXPECT_TRUE(list->topLevelItem(4)->isSelected());
    map.BitBtn4Click();
    int selected = 0;
    for (int b = 0; b < 32; ++b)
        selected += list->topLevelItem(b)->isSelected();
    EXPECT_EQ(selected, 5);
    Grab(&map, "memory_map.png");

    // Blocks 4 and 6 only.
    list->clearSelection();
    list->topLevelItem(4)->setSelected(true);
    list->topLevelItem(6)->setSelected(true);
    const Bytes flash = Flash();
    std::array<uint8_t, 32> chosen{};
    chosen[4] = chosen[6] = 1;
    map.BitBtn2Click();
    EXPECT_EQ(DownloadSelection[4], 1);
    EXPECT_EQ(DownloadSelection[6], 1);
    EXPECT_EQ(DownloadSelection[5], 0);
    EXPECT_EQ(Form_expres->LastOutcome(), DownloadOutcome::Complete);
    const Bytes file = ReadAll(Out());
    EXPECT_EQ(Bytes(file.begin() + DataFileHeaderSize, file.end()), OracleRecords(flash, 26, chosen));
    EXPECT_EQ(map.MapReady, 1);
    EXPECT_TRUE(ui.shown.empty()); // the map asks nothing after a download

    // A cancelled save dialog starts nothing.
    chosenFile_.clear();
    monitor.ClearLog();
    map.BitBtn2Click();
    EXPECT_TRUE(monitor.RequestLetters().empty());
    map.hide();
}

TEST_F(DownloadWindowsTest, MemoryMapOfAnEmptyMemorySelectsNothing) {
    monitor.Edit([](MonitorState& s) { s.commands.memory.recordLength = 26; });
    TForm_mapa& map = *Form_mapa;
    map.show();
    map.BitBtn4Click();
    EXPECT_TRUE(map.ListView1->selectedItems().isEmpty());
    chosenFile_.clear();
    DownloadSelection.fill(1);
    map.BitBtn2Click();
    EXPECT_EQ(std::count(DownloadSelection.begin(), DownloadSelection.end(), 0), 32);
    // A map that could not be read offers no download.
    monitor.AddFault(vrxsim::Fault::Error(2).For("F?"));
    map.FormActivate();
    EXPECT_FALSE(map.BitBtn2->isEnabled());
    EXPECT_FALSE(map.BitBtn4->isEnabled());
    EXPECT_TRUE(map.BitBtn1->isEnabled());
    EXPECT_EQ(map.MapReady, 0);
    map.hide();
}

TEST_F(DownloadWindowsTest, DownloadDialogShowsTheMeasurementAndDownloads) {
    FillPartly();
    TForm_stahovani& dialog = *Form_stahovani;
    dialog.show();
    QTableWidget* grid = dialog.Tabulka_flash;
    auto cell = [&](int row) { return grid->item(row, 1)->text().toStdString(); };
    const MonitorState s = monitor.Snapshot();
    EXPECT_EQ(cell(14), " 26 B");
    EXPECT_EQ(cell(2), " 10 " + GetText(537));
    EXPECT_EQ(cell(7), " U1 U2 U3 I0 ");
    EXPECT_EQ(cell(3), " Substation North");
    EXPECT_EQ(cell(11), " " + std::to_string(s.commands.memory.writeAddress) + "  (" + GetText(542) + " 7)");
    EXPECT_EQ(dialog.Label1->text().toStdString(), GetText(531));
    EXPECT_EQ(dialog.Label8->text().toStdString(), std::to_string(s.serialNumber));
    EXPECT_EQ(dialog.CGauge1->value(), static_cast<int>(s.commands.memory.writeAddress * 100.0 / 2097152));
    // Recording: the time left in days, hours and minutes.
    const int64_t minutes = (2097152 - int64_t{s.commands.memory.writeAddress}) / 26 * 600 / 60;
    EXPECT_EQ(dialog.Label3->text().toStdString().rfind(std::to_string(minutes / 1440) + " ", 0), 0u);
    Grab(&dialog, "download_dialog.png");

    // Download all, then answer No to the question.
    ui.answers = {MsgAnswer::No};
    const Bytes flash = Flash();
    std::array<uint8_t, 32> all{};
    all.fill(1);
    grabEnd_ = true;
    ui.onEvents = [&] {
        const auto& bars = *Form_expres->ProgressBar1;
        if (bars.value() >= 50 && bars.value() < 60)
            Grab(Form_expres, "download_window_midway.png");
    };
    dialog.BitBtn5Click();
    ui.onEvents = {};
    ASSERT_EQ(ui.TextIds(), std::vector<int>{2235});
    EXPECT_EQ(ui.shown[0].buttons, unsigned(BtnYes | BtnNo));
    EXPECT_EQ(ui.shown[0].defaultButton, 1);
    const Bytes file = ReadAll(Out());
    EXPECT_EQ(Bytes(file.begin() + DataFileHeaderSize, file.end()), OracleRecords(flash, 26, all));

    // Statistics only, opened on Yes.
    grabEnd_ = false;
    ui.shown.clear();
    ui.answers = {MsgAnswer::Yes};
    chosenFile_ = files.Path() + "/stats.vrx";
    dialog.BitBtn3Click();
    EXPECT_EQ(ui.TextIds(), std::vector<int>{2235});
    EXPECT_EQ(ReadAll(chosenFile_).size(), DataFileHeaderSize);
    EXPECT_EQ(CurrentDataFile(), chosenFile_);
    dialog.hide();
}

// A reading that stops at any of its four reads gives at most one message,
// says that the monitor could not be read and disables the downloads; the
// next reading that succeeds offers them again.
TEST_F(DownloadWindowsTest, FailedReadingSaysSoAndOffersNoDownload) {
    FillPartly();
    TForm_stahovani& dialog = *Form_stahovani;
    const struct {
        const char* letters;
        size_t messages; // "c?" is read without a message
    } cases[] = {{"k?", 1}, {"c?", 0}, {"*p", 1}, {"??", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        ui.shown.clear();
        monitor.AddFault(vrxsim::Fault::Silence(-1).For(c.letters));
        dialog.BitBtn2Click();
        monitor.ClearFaults();
        EXPECT_EQ(ui.shown.size(), c.messages);
        EXPECT_EQ(dialog.Label1->text().toStdString(), GetText(DialogText::NotRead));
        for (QPushButton* download : {dialog.BitBtn5, dialog.BitBtn3, dialog.BitBtn6})
            EXPECT_FALSE(download->isEnabled());
        EXPECT_TRUE(dialog.BitBtn4->isEnabled());
        EXPECT_TRUE(dialog.BitBtn1->isEnabled());
        ui.shown.clear();
        dialog.BitBtn2Click();
        EXPECT_TRUE(ui.shown.empty());
        EXPECT_EQ(dialog.Label1->text().toStdString(), GetText(531));
        for (QPushButton* download : {dialog.BitBtn5, dialog.BitBtn3, dialog.BitBtn6})
            EXPECT_TRUE(download->isEnabled());
    }
}

// A download that fails after the header still offers its file, saying
// that it is incomplete.
TEST_F(DownloadWindowsTest, IncompleteDownloadIsOfferedAsIncomplete) {
    FillPartly();
    TForm_stahovani& dialog = *Form_stahovani;
    monitor.AddFault(vrxsim::Fault::Error(2, -1).For("FE"));
    ui.answers = {MsgAnswer::Ok, MsgAnswer::No};
    dialog.BitBtn5Click();
    monitor.ClearFaults();
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{2224, 2245}));
    EXPECT_EQ(ReadAll(Out()).size(), DataFileHeaderSize);
}

// The window's button cancels while the download runs and does not close
// the window; once the download has ended it closes it.
TEST_F(DownloadWindowsTest, CancelButtonCancelsAndThenCloses) {
    FillPartly();
    DownloadSelection.fill(1);
    ui.onEvents = [&] {
        if (Form_expres->ProgressBar1->value() > 20 && Form_expres->Running()) {
            Form_expres->BitBtn1->click();
            EXPECT_TRUE(Form_expres->isVisible());
        }
    };
    Form_expres->ShowModal();
    ui.onEvents = {};
    EXPECT_EQ(Form_expres->LastOutcome(), DownloadOutcome::Cancelled);
    EXPECT_FALSE(Form_expres->isVisible());
    EXPECT_EQ(Form_expres->BitBtn1->text().toStdString(), GetText(2218));
    EXPECT_NE(Form_expres->Memo1->toPlainText().toStdString().find(GetText(2226)), std::string::npos);
}

// The stop button asks first (Yes, No, Cancel; No the default) and sends
// "S0" only on Yes; the dialog's values are not read again.
TEST_F(DownloadWindowsTest, StopButtonAsksAndStopsOnlyOnYes) {
    FillPartly();
    TForm_stahovani& dialog = *Form_stahovani;
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Cancel, MsgAnswer::Yes}) {
        ui.shown.clear();
        ui.answers = {answer};
        monitor.ClearLog();
        dialog.BitBtn4Click();
        // On Yes the mode command reports its outcome itself.
        ASSERT_EQ(ui.shown.size(), answer == MsgAnswer::Yes ? 2u : 1u);
        EXPECT_EQ(ui.shown[0].textId, 552);
        EXPECT_EQ(ui.shown[0].captionId, 553);
        EXPECT_EQ(ui.shown[0].buttons, unsigned(BtnYes | BtnNo | BtnCancel));
        EXPECT_EQ(ui.shown[0].defaultButton, 1);
        EXPECT_EQ(ui.shown[0].icon, MsgIcon::Information);
        const auto letters = monitor.RequestLetters();
        EXPECT_EQ(letters,
                  answer == MsgAnswer::Yes ? std::vector<std::string>{"S0"} : std::vector<std::string>{});
    }
    EXPECT_EQ(monitor.Snapshot().deviceState, 0);
}

// A download window closed before its download began: no download, and the
// outcome of the download before is not taken for this one's (no question).
TEST_F(DownloadWindowsTest, WindowClosedBeforeItsDownloadAsksNothing) {
    FillPartly();
    TForm_stahovani& dialog = *Form_stahovani;
    DownloadDone = 1;
    DownloadIncomplete = 0;
    dialog.RunSaveDialog = [this] {
        QTimer::singleShot(0, Form_expres, [] { Form_expres->BitBtn1->click(); });
        return chosenFile_;
    };
    monitor.ClearLog();
    dialog.BitBtn5Click();
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(DownloadDone, 0);
    EXPECT_FALSE(std::filesystem::exists(Out()));
}

} // namespace
} // namespace vrx::test
