// The main window's data-file commands offscreen: the history menu items and
// list, opening from them, the menu state after a load, status panel 4, the
// command-line file of the first activation and the history option.
#include "DataFileFixture.h"

#include "datafile/FileHistory.h"
#include "datafile/Hlavicka.h"
#include "datafile/Kontrola.h"
#include "hub/Vrx_20_hlavni_panel.h"
#include "shell/Globals.h"
#include "shell/SafeFile.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

namespace vrx::test {
namespace {

class MainWindowTest : public DataFileTest {
protected:
    void SetUp() override {
        App();
        DataFileTest::SetUp();
        Form1 = new TForm1();
        Form_hlavicka = new TForm_hlavicka();
        Form_kontrola = new TForm_kontrola();
    }
    void TearDown() override {
        delete Form_kontrola;
        delete Form_hlavicka;
        delete Form1;
        Form_kontrola = nullptr;
        Form_hlavicka = nullptr;
        Form1 = nullptr;
        DataFileTest::TearDown();
    }
    // Runs `action`; every showing of the header window is counted and closed.
    int HeaderShowings(const std::function<void()>& action) {
        int shown = 0;
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (Form_hlavicka->isVisible()) {
                ++shown;
                Form_hlavicka->accept();
            }
        });
        closer.start();
        action();
        closer.stop();
        return shown;
    }
    std::string File(const std::string& name, int records) {
        vrxsim::Measurement m;
        m.quantities = {U1pru};
        m.recordCount = records;
        m.texts = {"Name " + name, "Note", "Op"};
        return Write(name, m);
    }
};

TEST_F(MainWindowTest, HistoryItemsOpenFilesAndSetTheMenu) {
    const std::string week = File("week & more.vrx", 20), stats = File("stats.vrx", 0);
    ASSERT_TRUE(WriteFileAtomic(FileHistoryPath(),
                                "1\r\n" + week + "\r\n" + Path("gone.vrx") + "\r\n" + stats + "\r\n"));
    Form1->LoadFileHistory();
    const auto items = Form1->FileItems();
    EXPECT_TRUE(items[0]->isVisible());
    EXPECT_EQ(items[0]->text().toStdString(), Path("week && more.vrx"));
    EXPECT_FALSE(items[1]->isVisible());
    EXPECT_EQ(items[2]->data().toString().toStdString(), stats);
    ASSERT_EQ(Form1->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(Form1->ListView1->topLevelItem(0)->text(1).toStdString(), "Name week & more.vrx");
    EXPECT_TRUE(Form1->Historie1->isChecked());

    EXPECT_EQ(HeaderShowings([] { Form1->File1Click(); }), 1);
    EXPECT_EQ(CurrentDataFile(), week);
    EXPECT_TRUE(Form1->DataFileInStatusBar());
    EXPECT_TRUE(Form1->Informaceomen1->isEnabled());
    EXPECT_TRUE(Form1->Vbrsouboru1->isEnabled());
    // Items whose window is not in the program stay disabled after a load.
    for (QAction* item : Form1->DataFileItems())
        EXPECT_EQ(item->isEnabled(), item->property("vrxCommand").toBool())
            << item->objectName().toStdString();
    EXPECT_TRUE(Form1->Zobrazitintervaly1->isEnabled());
    // The loader's history entry reloaded the menu: the deleted file is gone.
    EXPECT_EQ(Form1->File2->data().toString().toStdString(), stats);

    if (const char* dir = std::getenv("VRX20_GRAB_DIR")) {
        Form1->show();
        Form1->grab().save(QString::fromStdString(std::string(dir) + "/main_window.png"));
        Form1->hide();
    }

    EXPECT_EQ(HeaderShowings([] { Form1->File2Click(); }), 1);
    EXPECT_EQ(CurrentDataFile(), stats);
    EXPECT_FALSE(Form1->Zobrazitintervaly1->isEnabled());
    EXPECT_FALSE(Form1->Casovyprubeh->isEnabled());
    // A file of statistics alone still has its summary.
    EXPECT_TRUE(Form1->Souhrn1->isEnabled());
    EXPECT_TRUE(Form1->Oprava->isEnabled());

    // A listed file deleted since: a beep, nothing opened.
    std::filesystem::remove(week);
    EXPECT_EQ(HeaderShowings([] { Form1->File2Click(); }), 0);
    EXPECT_EQ(ui.beeps, 1);
    Form1->ListView1->clearSelection();
    Form1->ListView1DblClick();
    EXPECT_EQ(ui.beeps, 2);
}

TEST_F(MainWindowTest, CommandLineFileOpensOnceWithItsHeader) {
    CommandLineFile = File("cmd.vrx", 3);
    EXPECT_EQ(HeaderShowings([] { Form1->OpenCommandLineFile(); }), 1);
    EXPECT_TRUE(CommandLineFile.empty());
    EXPECT_EQ(HeaderShowings([] { Form1->OpenCommandLineFile(); }), 0);
    EXPECT_EQ(CurrentDataFile(), Path("cmd.vrx"));
    EXPECT_TRUE(ui.shown.empty());

    // A named file that is no data file: the hub shows the load's message
    // and no header; the loaded file stays.
    CommandLineFile = WriteBytes("short.vrx", std::vector<uint8_t>(100, 'V'));
    EXPECT_EQ(HeaderShowings([] { Form1->OpenCommandLineFile(); }), 0);
    EXPECT_EQ(ui.TextIds(), std::vector<int>{45});
    EXPECT_TRUE(CommandLineFile.empty());
    EXPECT_EQ(CurrentDataFile(), Path("cmd.vrx"));
}

TEST_F(MainWindowTest, WithoutAHistoryFileTheListStaysShownAfterTheFirstLoad) {
    ASSERT_FALSE(std::filesystem::exists(FileHistoryPath()));
    EXPECT_TRUE(Form1->Historie1->isChecked());
    ASSERT_EQ(OpenDataFile(File("first.vrx", 2)).status, LoadStatus::Loaded);
    std::string text;
    ReadWholeFile(FileHistoryPath(), text);
    EXPECT_EQ(text.substr(0, 3), "1\r\n");
    EXPECT_TRUE(Form1->Historie1->isChecked());
    EXPECT_FALSE(Form1->ListView1->isHidden());
    EXPECT_EQ(Form1->ListView1->topLevelItemCount(), 1);
}

TEST_F(MainWindowTest, ListSwitchStoresTheOption) {
    const std::string a = File("a.vrx", 2);
    AddToFileHistory(a);
    Form1->ZobrazitClick();
    EXPECT_TRUE(Form1->Historie1->isChecked());
    std::string text;
    ReadWholeFile(FileHistoryPath(), text);
    EXPECT_EQ(text.substr(0, 3), "1\r\n");
    Form1->SkrytClick();
    ReadWholeFile(FileHistoryPath(), text);
    EXPECT_EQ(text.substr(0, 3), "0\r\n");
    EXPECT_FALSE(Form1->Zobrazit->isChecked());
    EXPECT_TRUE(Form1->Skryt->isChecked());
    Form1->Vymazathistorii1Click();
    ReadWholeFile(FileHistoryPath(), text);
    EXPECT_EQ(text, "0\r\n");
    EXPECT_EQ(Form1->ListView1->topLevelItemCount(), 0);
    ui.shown.clear();

    // A history that cannot be rewritten (its name is taken by a folder) is
    // reported instead of passing for cleared.
    std::filesystem::remove(FileHistoryPath());
    std::filesystem::create_directory(FileHistoryPath());
    Form1->Vymazathistorii1Click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].captionId, 69);
    EXPECT_EQ(ui.shown[0].text.rfind("T2497", 0), 0u);
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Error);
}

} // namespace
} // namespace vrx::test
