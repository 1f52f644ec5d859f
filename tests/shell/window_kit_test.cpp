// The window kit and the system number locale (the two text forms of tables
// are in table_text_test.cpp).
#include "shell/SystemNumberLocale.h"
#include "shell/TableText.h"
#include "shell/WindowKit.h"
#include "support/Fixtures.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

namespace vrx::test {
namespace {

// Dates follow the user's regional settings; without any (the C locale) they
// are numeric, not Qt's wide English "7 Dec 2026".
TEST(SystemLocale, ShortDatesAreNumericWithoutRegionalSettings) {
    // Keep the current default locale so the last line can restore it, because QLocale::setDefault
    // is process-wide and would otherwise carry into later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    // Under the C locale the short date is day.month.year without leading zeros, so 7 December
    // 2026 gives "7.12.2026" and 9:05:03 keeps its zero-padded minutes and seconds.
    EXPECT_EQ(SystemShortDate(QDate(2026, 12, 7)), "7.12.2026");
    EXPECT_EQ(SystemLongTime(QTime(9, 5, 3)), "9:05:03");
    const QLocale czech(QLocale::Czech, QLocale::Czechia);
    QLocale::setDefault(czech);
    EXPECT_EQ(SystemShortDateFormat(), czech.dateFormat(QLocale::ShortFormat));
    // In Qt's format letters 't' is the time-zone name, so the long time format must not show one.
    EXPECT_FALSE(SystemLongTimeFormat().contains('t'));
    QLocale::setDefault(saved);
}

TEST(WindowKit, CaptionsReachEveryKindOfControl) {
    App();
    // With the numbered language, text id n reads as "T" followed by n, which the expectations
    // below rely on: id 5 gives "T5".
    InstallNumberedLanguage();
    QWidget window;
    QLabel* label = MakeLabel(&window, "Label1", "x", 1, 1);
    QPushButton* button = MakeButton(&window, "Button1", "x", 1, 20);
    QCheckBox* check = MakeCheckBox(&window, "Check1", "x", 1, 40, 50);
    QGroupBox* group = MakeGroupBox(&window, "Group1", "x", 1, 60, 50, 50);
    QTabWidget* pages = MakePageControl(&window, "Pages", 1, 120, 100, 100);
    // addTab reparents the page to the tab widget, so it is freed together with the window.
    auto* page = new QWidget();
    pages->addTab(page, "x");
    // Each pair gives a control and its text id; the text lands where that kind of control shows
    // it: a group box's title, a page's tab text, the window's title.
    ApplyCaptions({{label, 5}, {button, 6}, {check, 7}, {group, 8}, {page, 9}, {&window, 10}});
    EXPECT_EQ(label->text(), "T5");
    EXPECT_EQ(button->text(), "T6");
    EXPECT_EQ(check->text(), "T7");
    EXPECT_EQ(group->title(), "T8");
    EXPECT_EQ(pages->tabText(0), "T9");
    EXPECT_EQ(window.windowTitle(), "T10");
    // The name given to MakeButton becomes the object name, so findChild finds the control by it.
    EXPECT_EQ(window.findChild<QPushButton*>("Button1"), button);
}

TEST(WindowKit, TableModelFormatsOnlyWhatIsAsked) {
    App();
    int calls = 0;
    TextTableModel model;
    // A million rows with a formatter that counts its own calls in calls.
    model.Reset(1'000'000, 3,
                [&](int r, int c) {
                    ++calls;
                    return std::to_string(r) + ":" + std::to_string(c);
                },
                {"A", "B", "C"});
    EXPECT_EQ(model.rowCount(), 1'000'000);
    // Setting the rows formats no cell: text is made only when a cell is asked for.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(model.data(model.index(999'999, 2), Qt::DisplayRole).toString(), "999999:2");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "B");
    // Row 1'000'000 is one past the last row, and Cell returns an empty text for it without
    // calling the formatter, so calls stays at 1 after the single data() request.
    EXPECT_EQ(model.Cell(1'000'000, 0), "");
    EXPECT_EQ(calls, 1);
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
} // namespace vrx::test
