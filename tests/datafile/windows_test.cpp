// The load-check and header windows offscreen: the load-check window shows
// while a file is decoded, the header window fills its table from the current
// file, copies it, and refuses a file shorter than the header. With
// VRX20_GRAB_DIR set, pictures of both windows are saved there.
#include "DataFileFixture.h"

#include "datafile/Hlavicka.h"
#include "datafile/Kontrola.h"
#include "shell/Format.h"
#include "shell/LanguageFile.h"
#include "shell/SafeFile.h"
#include "support/Fixtures.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace vrx::test {
namespace {

// Fixture for both windows: SetUp creates the global load-check and header windows after the base
// data-file setup and the English texts, and TearDown deletes them and clears the globals before
// the base teardown, so each test starts with fresh windows.
class WindowsTest : public DataFileTest {
protected:
    void SetUp() override {
        App();
        DataFileTest::SetUp();
        // The shipped English texts, so that the pictures read as the user sees them.
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(std::string(VRX20_SOURCE_DIR) + "/lang/english.lng", bytes));
        SetLanguageTable(ParseLanguageFile(bytes).table, true);
        SetNumberLocale({".", ","});
        Form_kontrola = new TForm_kontrola();
        Form_hlavicka = new TForm_hlavicka();
    }
    void TearDown() override {
        delete Form_kontrola;
        delete Form_hlavicka;
        // Cleared so that code run by the base teardown reaches no deleted window through these
        // globals.
        Form_kontrola = nullptr;
        Form_hlavicka = nullptr;
        DataFileTest::TearDown();
    }
    static void Grab(QWidget* w, const char* name) {
        // Without the variable nothing is saved, so the tests run the same either way.
        if (const char* dir = std::getenv("VRX20_GRAB_DIR"))
            w->grab().save(QString::fromStdString(std::string(dir) + "/" + name));
    }
    // The measurement that both tests load: twelve quantities, Windows-1250 texts, a 400 V range
    // and the phase flag set.
    static vrxsim::Measurement Week() {
        vrxsim::Measurement m;
        m.quantities = {U1max, U1min, U1pru, U2pru, U3pru, I1max, I1pru, I2pru, I3pru, F1pru, F2pru, F3pru};
        // 7 days × 24 hours × 6 intervals per hour = 1008 records.
        m.recordCount = 1008; // a week of 10-minute intervals
        m.texts = {"Rozvodna Hor\xED"
                   "ce",
                   "V\xFDvod 2", "J. Nov\xE1k"}; // Windows-1250
        m.probeCodes = {0, 5, 5, 5};
        m.voltageRange = 400;
        m.phaseFlag = 1;
        return m;
    }
};

TEST_F(WindowsTest, LoadCheckShowsWhileTheFileIsDecoded) {
    bool seenVisible = false;
    int lastValue = -1;
    // Runs whenever the loader lets events through during decoding, so it sees the window only
    // while it is shown; the picture may be saved several times, and the last save wins.
    ui.onEvents = [&] {
        seenVisible = seenVisible || Form_kontrola->isVisible();
        lastValue = Form_kontrola->ProgressBar1->value();
        if (lastValue >= 40 && Form_kontrola->isVisible())
            Grab(Form_kontrola, "kontrola.png");
    };
    ASSERT_EQ(OpenDataFile(Write("week.vrx", Week())).status, LoadStatus::Loaded);
    ui.onEvents = nullptr;
    EXPECT_TRUE(seenVisible);
    EXPECT_FALSE(Form_kontrola->isVisible());
    // The bar's last value seen during the load is 99, and the window is hidden again once the
    // load returns.
    EXPECT_EQ(lastValue, 99);
    QTableWidget* grid = Form_kontrola->Tabulka_kontrola;
    EXPECT_EQ(grid->item(0, 0)->text().toStdString(), " Measurement name");
    // The texts are Windows-1250 in the file and must show decoded, with í as one character.
    EXPECT_EQ(grid->item(0, 1)->text().toStdString(), " Rozvodna Hor\u00edce");
    EXPECT_EQ(grid->item(3, 1)->text().toStdString(), " U1 I1 ");
    EXPECT_EQ(grid->item(5, 1)->text().toStdString(), " U1 U2 U3 I1 I2 I3 F1 F2 F3 ");
    EXPECT_EQ(grid->item(6, 1)->text().toStdString(), " 10 min");
    EXPECT_EQ(Form_kontrola->windowTitle().toStdString(), "Loading and checking the data file");
}

TEST_F(WindowsTest, HeaderWindowShowsCopiesAndRefusesAShortFile) {
    const std::string path = Write("week.vrx", Week());
    ASSERT_EQ(OpenDataFile(path).status, LoadStatus::Loaded);
    Form_hlavicka->show();
    QTableWidget* grid = Form_hlavicka->Tabulka_hlavicka;
    EXPECT_EQ(Form_hlavicka->windowTitle().toStdString(), "Data file header  week.vrx");
    EXPECT_EQ(grid->item(RowVoltageRange, 1)->text().toStdString(), "  400.00 V    (line-to-line voltage)");
    EXPECT_EQ(grid->item(RowName, 1)->text().toStdString(), "  Rozvodna Hor\u00edce");
    EXPECT_TRUE(Form_hlavicka->BitBtn2->isEnabled());
    // The value list the window shows, read without the table, carries the same leading spaces as
    // the cells.
    EXPECT_EQ(ShownHeaderValues()[RowSerialNumber], "  1234");
    // Every cell fits its column, and the table fits the window.
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_LE(grid->fontMetrics().horizontalAdvance(grid->item(r, c)->text()) + 6,
                      grid->columnWidth(c))
                << r << "," << c;
    EXPECT_LE(grid->geometry().right(), Form_hlavicka->width() - 1);
    EXPECT_LE(Form_hlavicka->BitBtn1->geometry().right(), Form_hlavicka->width() - 1);
    Grab(Form_hlavicka, "hlavicka.png");
    SaveScreenshot(*Form_hlavicka, "header_window");

    Form_hlavicka->BitBtn2Click();
    const std::string copied = QApplication::clipboard()->text().toStdString();
    // 28 characters: the 26 of the title and then CR LF, so the copy starts with the window title
    // on its own line.
    EXPECT_EQ(copied.substr(0, 28), "Data file header  week.vrx\r\n");
    EXPECT_NE(copied.find("  Serial number\t  1234\r\n"), std::string::npos);
    Form_hlavicka->hide();

    // The current file is cut short behind the loader's back.
    std::vector<uint8_t> bytes = vrxsim::BuildDataFile(Week());
    // 900 bytes is shorter than the header, so the next show must refuse the file: message 45, an
    // empty serial number and no copy button.
    bytes.resize(900);
    ASSERT_TRUE(vrxsim::WriteBytes(path, bytes));
    ui.shown.clear();
    Form_hlavicka->show();
    EXPECT_EQ(ui.TextIds(), std::vector<int>{45});
    EXPECT_EQ(grid->item(RowSerialNumber, 1)->text().toStdString(), "");
    EXPECT_FALSE(Form_hlavicka->BitBtn2->isEnabled());
    Form_hlavicka->hide();

    // With the file gone, showing the window gives a single message that the file cannot be
    // opened.
    std::filesystem::remove(path);
    ui.shown.clear();
    Form_hlavicka->show();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "The data file cannot be opened.");
    Form_hlavicka->hide();
}

} // namespace
} // namespace vrx::test
