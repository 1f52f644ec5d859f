// The live statistics window offscreen, refreshing against the emulated
// monitor over a pseudo-terminal: the four tables with their texts, the order
// of one refresh on the wire, a monitor that stops answering between "HU" and
// "HI", a failed "P1", the refresh timer, copies and printouts. With
// VRX20_SCREENSHOT_DIR set, pictures of the four pages are saved there.
#include "link/LinkFixture.h"
#include "live/Histogramy.h"
#include "live/LivePainting.h"
#include "shell/Format.h"
#include "shell/PrintService.h"
#include "shell/SafeFile.h"
#include "shell/WindowKit.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace vrx::test {
namespace {

using vrxsim::Fault;

// Each test gets a fresh TForm_histogramy in the global Form_histogramy. It is built after the
// link fixture, the shipped English texts and the pinned number locale are in place, and it is
// deleted before the link fixture goes down.
class LiveStatisticsTest : public PtyLinkTest {
protected:
    // The form is built last, after App(), the link fixture, the shipped English texts and the
    // number locale. This way its first texts, such as "90.00" or "102.75", are formed under the
    // same settings the expectations assume.
    void SetUp() override {
        App();
        PtyLinkTest::SetUp();
        ASSERT_TRUE(InstallShippedEnglish());
        SetNumberLocale({".", ","});
        Form_histogramy = new TForm_histogramy();
    }
    // A visible form is hidden before it is deleted, and the global is reset to null so no later
    // code reaches a deleted window. The link fixture is torn down only after the form is gone.
    void TearDown() override {
        if (Form_histogramy->isVisible())
            Form_histogramy->hide();
        delete Form_histogramy;
        Form_histogramy = nullptr;
        PtyLinkTest::TearDown();
    }

    // Processing events after show() lets the work queued by showing run before the test inspects
    // the wire or the tables.
    void Open() {
        Form_histogramy->show();
        QApplication::processEvents();
    }
    TForm_histogramy& H() { return *Form_histogramy; }
    // Reads a cell's text; the cell must hold an item, so only filled cells are asked for.
    std::string Shown(StatisticsPart table, int row, int column) {
        return S(H().Table(table)->item(row, column)->text());
    }
    // Builds a DropLink fault that cuts the link when the given request letters arrive; the tests
    // use it with "HI".
    static Fault DropLinkAt(const std::string& letters) {
        Fault f;
        f.kind = Fault::Kind::DropLink;
        f.letters = letters;
        return f;
    }
};

// The window's pages are built when it is first shown or used: a window that
// was never shown answers with its tables, picture and choices all the same.
TEST_F(LiveStatisticsTest, AWindowNeverShownHasItsTablesAndPictures) {
    // The window is checked hidden, so everything below is answered by a window that was never
    // shown.
    ASSERT_FALSE(H().isVisible());
    QTableWidget* table = H().Table(StatisticsPart::Histograms);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 8);
    EXPECT_EQ(H().Table(StatisticsPart::Averages)->rowCount(), 2);
    EXPECT_FALSE(H().PictureImage(StatisticsPicture::Histogram).isNull());
    EXPECT_EQ(H().ChosenBarStyle(), BarStyle::SideBySide);
    EXPECT_TRUE(H().CheckBox15->isChecked());
    EXPECT_FALSE(H().Timer1->isActive());
    // Building the pages on demand sends no request to the monitor.
    EXPECT_TRUE(monitor.RequestLetters().empty()); // nothing was read
}

TEST_F(LiveStatisticsTest, OpeningReadsEveryStatisticAndShowsItsTexts) {
    Open();
    // One opening sends exactly these nine requests in this order. Adding, dropping or reordering
    // a read in the refresh breaks this list.
    const std::vector<std::string> wire = {"c?", "c?", "HU", "HI", "EX", "P1", "P2", "t?", "PR"};
    EXPECT_EQ(monitor.RequestLetters(), wire);
    // A successful opening shows no message.
    EXPECT_TRUE(ui.shown.empty());

    using P = StatisticsPart;
    EXPECT_EQ(Shown(P::Histograms, 0, 0), "->[%]");
    EXPECT_EQ(Shown(P::Histograms, 1, 0), "U1");
    EXPECT_EQ(Shown(P::Histograms, 1, 1), "65536");   // all three counter bytes
    EXPECT_EQ(Shown(P::Histograms, 7, 14), "613007"); // I3, class 14
    EXPECT_EQ(Shown(P::Extremes, 0, 1), "I0 max");
    EXPECT_EQ(Shown(P::Extremes, 1, 1), "90.00");
    EXPECT_EQ(Shown(P::Extremes, 2, 1), "1.9. 2009");
    EXPECT_EQ(Shown(P::Extremes, 3, 2), "12:05.30");
    // Ring position 4: the newest is reply value 3, the oldest value 4.
    EXPECT_EQ(Shown(P::QuarterHours, 1, 1), "100.03");
    EXPECT_EQ(Shown(P::QuarterHours, 1, 15), "100.04");
    EXPECT_EQ(Shown(P::QuarterHours, 7, 0), "I0");
    EXPECT_EQ(Shown(P::QuarterHours, 7, 1), "103.03"); // I0 is "P1" quantity 3
    EXPECT_EQ(Shown(P::QuarterHours, 10, 1), "109.03");
    EXPECT_EQ(Shown(P::Averages, 0, 0), "U1");
    EXPECT_EQ(Shown(P::Averages, 1, 13), "102.75");
    // After a successful read Label4 no longer holds text 708, and Label8 carries the same text as
    // Label4.
    EXPECT_NE(H().Label4->text(), T(708));
    EXPECT_EQ(H().Label8->text(), H().Label4->text());
    for (bool current : H().Statistics().current)
        EXPECT_TRUE(current);
    // A successful opening starts Timer1 with a 60000 ms interval, one refresh a minute.
    EXPECT_TRUE(H().Timer1->isActive());
    EXPECT_EQ(H().Timer1->interval(), 60000);

    // The pages are visited in this order and each one is saved under its own object name.
    for (QWidget* page : {H().TabSheet2, H().TabSheet3, H().TabSheet1, H().TabSheet4}) {
        H().Zalozky->setCurrentWidget(page);
        SaveScreenshot(H(), "live_statistics_" + S(page->objectName()));
    }
}

TEST_F(LiveStatisticsTest, ATemperatureSensorRenamesTheFourthInput) {
    // The probe is set before Open so that the first read already sees it. The fourth input is
    // then named by texts 813, 814 and 815 in the histogram table, the extremes table and the
    // fourth histogram box.
    monitor.State().commands.ranges.recProbes[3] = 13;
    Open();
    EXPECT_EQ(Shown(StatisticsPart::Histograms, 4, 0), S(T(813)));
    EXPECT_EQ(Shown(StatisticsPart::Extremes, 0, 1), S(T(814)));
    EXPECT_EQ(H().HistogramBoxes[3]->text(), T(815));
}

TEST_F(LiveStatisticsTest, AMonitorFallingSilentBetweenHuAndHiKeepsTheLastValuesMarked) {
    Open();
    const QImage before = H().PictureImage(StatisticsPicture::QuarterHours);
    const QString clock = H().Label4->text();
    // The monitor's values change so that a read which reached the tables would show. HU still
    // carries the new histogram value, yet the cell must keep "65536".
    monitor.Edit([](vrxsim::MonitorState& s) {
        s.commands.live.histograms[0][0] = 1;
        s.commands.live.averages[13] = 1.0f;
    });
    monitor.AddFault(DropLinkAt("HI"));
    // The log and the message list are cleared so the checks below count only this one refresh.
    monitor.ClearLog();
    ui.shown.clear();

    LiveStatisticsOutcome out = H().RefreshLiveHistograms();
    EXPECT_FALSE(out.Succeeded());
    EXPECT_FALSE(out.skipped);
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(*out.failure, StatisticsPart::Histograms);
    EXPECT_FALSE(ui.shown.empty()); // the exchange's own failure message
    auto letters = monitor.RequestLetters();
    // The refresh stops at the failed HI, so EX and every later request are never sent.
    EXPECT_EQ(std::count(letters.begin(), letters.end(), "EX"), 0);
    // "HU" arrived, but nothing of a half-read histogram is shown.
    EXPECT_EQ(Shown(StatisticsPart::Histograms, 1, 1), "65536");
    EXPECT_EQ(Shown(StatisticsPart::Averages, 1, 13), "102.75");
    EXPECT_EQ(H().Label4->text(), clock);
    // A failed refresh marks all four parts as not current. The old values stay in grey, and the
    // quarter-hour picture is redrawn to say so.
    for (bool current : H().Statistics().current)
        EXPECT_FALSE(current);
    EXPECT_EQ(H().Tabulka_histogramy->item(1, 1)->foreground().color(), QColor(Qt::gray));
    EXPECT_NE(H().PictureImage(StatisticsPicture::QuarterHours), before); // says "not current"
    EXPECT_TRUE(H().Timer1->isActive());                                  // the next tick tries again

    // With the link back and the faults gone, the edited values appear: "1" and "1.00". The grey
    // colour goes back to black.
    monitor.RestoreLink();
    monitor.ClearFaults();
    ui.shown.clear();
    EXPECT_TRUE(H().RefreshLiveHistograms().Succeeded());
    EXPECT_EQ(Shown(StatisticsPart::Histograms, 1, 1), "1");
    EXPECT_EQ(Shown(StatisticsPart::Averages, 1, 13), "1.00");
    EXPECT_EQ(H().Tabulka_histogramy->item(1, 1)->foreground().color(), QColor(Qt::black));
}

TEST_F(LiveStatisticsTest, AFailedP1KeepsTheQuarterHoursButShowsTheNewHistograms) {
    Open();
    monitor.Edit([](vrxsim::MonitorState& s) {
        s.commands.live.histograms[0][0] = 5;
        s.commands.live.quarterHours[0][3] = 5000;
    });
    // P1 is made silent. HU, HI and EX are sent before it, so the histogram edit shows as "5",
    // while the quarter-hour edit of 5000 never reaches the table, which keeps "100.03".
    monitor.AddFault(Fault::Silence(-1).For("P1"));
    LiveStatisticsOutcome out = H().RefreshLiveHistograms();
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(*out.failure, StatisticsPart::QuarterHours);
    EXPECT_EQ(Shown(StatisticsPart::Histograms, 1, 1), "5");
    EXPECT_EQ(Shown(StatisticsPart::QuarterHours, 1, 1), "100.03");
    // The first two parts stay current. The part whose read failed and the one after it are marked
    // not current.
    const auto& current = H().Statistics().current;
    EXPECT_TRUE(current[0]);
    EXPECT_TRUE(current[1]);
    EXPECT_FALSE(current[2]);
    EXPECT_FALSE(current[3]);
}

TEST_F(LiveStatisticsTest, TheTimerFollowsItsBoxAndSkipsWhileAnExchangeRuns) {
    Open();
    H().CheckBox15->setChecked(false);
    EXPECT_FALSE(H().Timer1->isActive());
    H().CheckBox15->setChecked(true);
    EXPECT_TRUE(H().Timer1->isActive());

    monitor.ClearLog();
    {
        // Holding a LinkGuard for another exchange makes both the timer tick and a direct refresh
        // skip, and no request reaches the wire.
        LinkGuard other(LinkActivity::Exchange);
        H().Timer1Timer();
        EXPECT_TRUE(H().RefreshLiveHistograms().skipped);
    }
    EXPECT_TRUE(monitor.RequestLetters().empty());

    // Hiding the window stops the timer.
    H().hide();
    EXPECT_FALSE(H().Timer1->isActive());
}

TEST_F(LiveStatisticsTest, CopiesTablesAndThePictureOfEachPage) {
    Open();
    QClipboard* clipboard = QApplication::clipboard();
    H().CopyWholeTable(StatisticsPart::Averages);
    const QString averages = clipboard->text();
    // The whole averages table is copied with TAB between cells and CR LF after each row. Its two
    // rows, the heads and the values, give two line ends.
    EXPECT_TRUE(averages.startsWith("U1\tU2\t"));
    EXPECT_TRUE(averages.endsWith("102.75\r\n"));
    EXPECT_EQ(averages.count("\r\n"), 2);

    // Selecting rows 4 to 5 and columns 2 to 3 copies those four counts framed by their heads. The
    // copy gets the head row's "->[%]", "10-20" and "20-30", then each row's name, I0 and I1, in
    // front of its counts.
    H().Tabulka_histogramy->setRangeSelected(QTableWidgetSelectionRange(4, 2, 5, 3), true);
    H().CopySelection(StatisticsPart::Histograms);
    EXPECT_EQ(clipboard->text(), "->[%]\t10-20\t20-30\r\nI0\t301007\t302007\r\nI1\t401007\t402007\r\n");

    H().BitBtn1->click();
    // The clipboard may hand back another pixel format, so the picture is converted to that format
    // before the comparison.
    EXPECT_EQ(clipboard->image(),
              H().PictureImage(StatisticsPicture::Histogram).convertToFormat(clipboard->image().format()));
    H().BitBtn5->click();
    EXPECT_EQ(clipboard->image(),
              H().PictureImage(StatisticsPicture::QuarterHours).convertToFormat(clipboard->image().format()));
}

TEST_F(LiveStatisticsTest, PrintsOnlyAfterASuccessfulRefresh) {
    Open();
    const std::string title = H().TablePrintTitle(StatisticsPart::Extremes);
    EXPECT_EQ(title.rfind(S(T(711)) + " (VRX20 " + S(T(2210)) + " " +
                              std::to_string(monitor.Snapshot().serialNumber) + ", ",
                          0),
              0u)
        << title;
    EXPECT_EQ(title.back(), ')');

    const std::string pdf = settings.File("statistics.pdf");
    PrintService::Instance().PrintToPdf(pdf);
    monitor.ClearLog();
    // The first logged request is "c?", which shows that printing first ran a fresh refresh. The
    // PDF that follows must begin with "%PDF".
    EXPECT_TRUE(H().PrintTableRefreshed(StatisticsPart::QuarterHours));
    EXPECT_EQ(monitor.RequestLetters().front(), "c?"); // refreshed first
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(pdf, bytes));
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    std::filesystem::remove(pdf);

    // With PR silenced the refresh fails, text 818 is shown and nothing is printed. The PDF was
    // removed before, so its absence shows that no new file was written.
    monitor.AddFault(Fault::Silence(-1).For("PR"));
    ui.shown.clear();
    EXPECT_FALSE(H().PrintPictureRefreshed(StatisticsPicture::Histogram));
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().textId, 818);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

} // namespace
} // namespace vrx::test
