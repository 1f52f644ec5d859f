// The programming window running against the emulated monitor, and the
// printed set-up as a PDF file.
#include "RestartPolls.h"
#include "link/LinkFixture.h"
#include "setup/Programovani.h"
#include "setup/SetupActions.h"
#include "shell/DateTime.h"
#include "shell/Language.h"
#include "shell/PrintService.h"
#include "shell/SafeFile.h"
#include "support/Screenshot.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>

#include <memory>
#include <regex>

using namespace vrx;
using namespace vrx::test;

namespace {

// A minimal request: a 10-minute interval, every quantity ticked, one level, and only the first
// current box filled.
ProgrammingRequest Request() {
    ProgrammingRequest q;
    q.intervalMinutes = 10;
    q.quantities.fill(true);
    q.name = "Hala";
    q.choices.voltageLevels = {398.37167f};
    q.choices.levelIndex = 0;
    q.choices.currentTexts = {"100.0", "", "", ""};
    return q;
}

// Runs the window against the link fixture's emulated monitor.
class ProgrammingWindow : public PtyLinkTest {
protected:
    // App() is called before the link fixture's SetUp. The clock is fixed, two restart polls are
    // left unanswered, and the global Form_programovani points at the new window.
    void SetUp() override {
        App();
        PtyLinkTest::SetUp();
        InstallShippedEnglish();
        clock.SetNow(*EncodeDateTime(DateTimeParts{2024, 3, 5, 10, 0, 0, 0}));
        restartPolls.LeaveUnanswered(monitor, 2);
        window = std::make_unique<QuietRestart<TForm_programovani>>(restartPolls);
        Form_programovani = window.get();
    }
    // The global is cleared before the window is destroyed, so it never points at a freed window.
    void TearDown() override {
        Form_programovani = nullptr;
        window.reset();
        PtyLinkTest::TearDown();
    }
    // Gives empty text for a cell that has no item.
    QString Cell(int row, int column) {
        auto* item = window->Tabulka_programovani->item(row, column);
        return item ? item->text() : QString();
    }
    RestartPolls restartPolls;
    std::unique_ptr<TForm_programovani> window;
};

} // namespace

// The first activation runs the whole programming. Rows 1 to 5 read OK, the window turns green, OK
// is enabled and Panel1 is hidden.
TEST_F(ProgrammingWindow, RunsOncePerShowingAndShowsEachStep) {
    window->SetRequest(Request());
    window->FormActivate();
    EXPECT_TRUE(window->LastOutcome().Succeeded());
    EXPECT_EQ(Cell(1, 0), "Monitor identification");
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(Cell(row, 1), "OK") << row;
    EXPECT_EQ(window->Label2->text().trimmed(), "VRX20 v3.2");
    EXPECT_EQ(window->Label4->text(), "1234");
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_TRUE(window->Btn_ok->isEnabled());
    EXPECT_TRUE(window->Panel1->isHidden());
    SaveScreenshot(*window, "programming_done");

    // Activated again (a message box closed over it): nothing is sent.
    monitor.ClearLog();
    window->FormActivate();
    // An empty request log shows that the second activation sent nothing.
    EXPECT_TRUE(monitor.RequestLetters().empty());
}

// A title longer than the window is wide (window managers cut it in the
// middle) widens the window; its contents stay in the middle.
TEST_F(ProgrammingWindow, TheWindowIsWideEnoughForItsTitle) {
    // Runs once with a short title and once with a long one. Text 2520 is replaced; the table
    // stores it at index 2519.
    const int builtWidth = window->width();
    for (const std::string title :
         {"Programming the measurement", "Programming the measurement into the monitor, step by step"}) {
        SCOPED_TRACE(title);
        LanguageTable texts = CurrentLanguage();
        texts.texts[2520 - 1] = title;
        SetLanguageTable(texts, true);
        window->SetRequest(Request());
        window->FormActivate();
        ASSERT_EQ(window->windowTitle().toStdString(), title);
        QFont bold = window->font();
        bold.setBold(true);
        // Beside the title: the window icon and three buttons of a title bar.
        EXPECT_GE(window->width(), QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 80);
        EXPECT_GE(window->width(), builtWidth);
        // Within 2 pixels, the OK button is centred and the table's left margin equals its right
        // margin.
        EXPECT_NEAR(window->Btn_ok->geometry().center().x(), window->width() / 2, 2);
        EXPECT_NEAR(window->Tabulka_programovani->x(),
                    window->width() - window->Tabulka_programovani->geometry().right() - 1, 2);
    }
    SaveScreenshot(*window, "programming_long_title");
}

TEST_F(ProgrammingWindow, AFailureTurnsTheWindowRed) {
    // A fault on the ks command stops programming at row 4. Row 3 reads Not requested because
    // clockSync is off, row 5 stays empty, and the window turns red with OK still enabled.
    monitor.AddFault(vrxsim::Fault::Error(3).For("ks"));
    ProgrammingRequest q = Request();
    q.clockSync = false;
    window->SetRequest(q);
    window->FormActivate();
    EXPECT_EQ(window->LastOutcome().result, ProgrammingResult::SetupFailed);
    EXPECT_EQ(Cell(3, 1), "Not requested");
    EXPECT_EQ(Cell(4, 1), "Error");
    EXPECT_EQ(Cell(5, 1), "");
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(window->Btn_ok->isEnabled());
    SaveScreenshot(*window, "programming_failed");
}

TEST(SetupPrintPdf, TheSetUpPrintsOnOnePage) {
    App();
    InstallShippedEnglish();
    TempDir dir;
    const std::string pdf = dir.Path() + "/setup.pdf";
    // Sends printing to a PDF file in the temporary folder.
    PrintService::Instance().PrintToPdf(pdf);
    SetupPrintTexts t;
    t.name = "Hala";
    t.nominalVoltage = "230.0 V";
    t.currentTexts = {"100.0", "", "", ""};
    t.currentShown = {true, false, false, false};
    t.quantities.fill(true);
    t.clockSync = true;
    t.intervalMinutes = 10;
    ASSERT_TRUE(PrintSetupPage(t));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(pdf, bytes));
    // Counts /Type /Page objects; the lookahead keeps /Pages from matching, so a count of one
    // means one page.
    const std::regex page(R"(/Type\s*/Page(?![a-zA-Z]))");
    EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()),
              1);
}
