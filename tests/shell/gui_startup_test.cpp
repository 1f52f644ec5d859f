// The program's start-up with its windows, offscreen: window order, splash,
// command line, captions from the language file, the language window, the
// main window's layout and service mode.
#include "datafile/Hlavicka.h"
#include "datafile/LoadedDataFile.h"
#include "datafile/Stahovani.h"
#include "hub/Forms.h"
#include "hub/Startup.h"
#include "hub/Vrx_20_hlavni_panel.h"
#include "quality/Souhrn.h"
#include "shell/Clock.h"
#include "shell/Globals.h"
#include "shell/Jazyk.h"
#include "shell/Language.h"
#include "shell/LanguageFile.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "shell/UiHooks.h"
#include "shell/Uvod.h"
#include "sim/datagen/DataGen.h"
#include "support/Fixtures.h"
#include "support/RecordingUi.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

using namespace vrx;
namespace fs = std::filesystem;

namespace {

const std::string DataDir = std::string(VRX20_SOURCE_DIR) + "/tests/shell/data/";

// Every window of the program in its creation order.
const std::vector<std::string> WindowOrder = {
    "Form1",          "Form_informace",    "Form_histogramy", "Form_meridlo",     "Form_displej",
    "Form_mereni",    "Form_programovani", "Form_port",       "Form_rele",        "Form_stahovani",
    "Form_hlavicka",  "Form_intervaly",    "Form_procenta",   "Form_statistika",  "Form_hgraf",
    "Form_FLASH_BIN", "Form_kanal",        "Form_kontrola",   "Form_korekce",     "Form_eeprom",
    "Form_sram",      "Form_hardware",     "Form_vc",         "Form_prevod",      "Form_firmware",
    "Form_hladiny",   "Form_proudy",       "Form_mapa",       "Form_expres",      "Form_oprogramu",
    "Form_prubehy",   "Form_veliciny",     "Form_rozsahy",    "Form_export",      "Form_fazory",
    "Form_energie",   "Form_konec",        "Form_jazyk",      "Form_kvalita",     "Form_norma",
    "Form_oprava",    "Form_testloop",     "Form_fft",        "Form_fft_tabulka", "Form_GSM",
    "Form_souhrn",    "Form_ucinik"};

// Every item of a menu and its submenus, with the menus' own items.
void CollectItems(QMenu* menu, std::vector<QAction*>& out) {
    out.push_back(menu->menuAction());
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            CollectItems(a->menu(), out);
        else
            out.push_back(a);
    }
}

std::vector<QAction*> AllMainWindowItems() {
    std::vector<QAction*> items;
    for (QAction* top : Form1->menuBar()->actions())
        if (top->menu())
            CollectItems(top->menu(), items);
    for (QMenu* popup : {Form1->PopupMenu1, Form1->PopupMenu2})
        for (QAction* a : popup->actions())
            items.push_back(a);
    // The recent-files items show paths, not texts.
    auto files = Form1->FileItems();
    std::erase_if(items, [&](QAction* a) { return std::find(files.begin(), files.end(), a) != files.end(); });
    return items;
}

class StartupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "vrx20-test";
        static char* argv[] = {name, nullptr};
        if (!qApp)
            new QApplication(argc, argv);
    }

    void SetUp() override {
        home_ = fs::temp_directory_path() / ("vrx20-gui-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home_);
        fs::create_directories(home_);
        setenv("VRX20_HOME", home_.c_str(), 1);
        // No port of the machine is tried: the stored port (10 bytes of name,
        // the baud rate little-endian) names none, in an empty port folder.
        setenv("VRX20_PORT_DIR", home_.c_str(), 1);
        ASSERT_TRUE(WriteFileAtomic((home_ / "config.r20").string(),
                                    std::string("nosuchtty\0", 10) + std::string("\x00\xC2\x01\x00", 4)));
        ClearLanguage();
        SetClock(&clock_);
    }

    void TearDown() override {
        EndProgram();
        ClearLanguage();
        SetClock(nullptr);
        CommandLineFile.clear();
        unsetenv("VRX20_HOME");
        unsetenv("VRX20_PORT_DIR");
        fs::remove_all(home_);
    }

    void ChooseLanguage(const std::string& path) {
        ASSERT_TRUE(WriteFileAtomic((home_ / "jazyk.r20").string(), path));
    }

    void Start(std::vector<std::string> args = {"vrx20"}) {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        StartProgram(static_cast<int>(args.size()), argv.data(), false);
        ASSERT_NE(Form1, nullptr);
        ASSERT_NE(Form_jazyk, nullptr);
    }

    fs::path home_;
    FakeClock clock_;
    test::RecordingUi ui_; // message boxes are recorded, never shown
};

TEST_F(StartupTest, CreatesTheWindowsInTheirOrderBehindTheSplash) {
    ChooseLanguage(DataDir + "captions.lng");
    Start({"vrx20", "\"/data/měření 1.vrx\""});

    // The created windows keep the order of the full list, the main window first.
    const auto& created = FormCreationOrder();
    ASSERT_GE(created.size(), 2u);
    EXPECT_EQ(created.front(), "Form1");
    EXPECT_NE(std::find(created.begin(), created.end(), "Form_jazyk"), created.end());
    auto at = WindowOrder.begin();
    for (const auto& name : created) {
        auto found = std::find(at, WindowOrder.end(), name);
        ASSERT_NE(found, WindowOrder.end()) << name << " is out of order or unknown";
        at = found + 1;
    }

    EXPECT_EQ(Form_splash, nullptr);
    EXPECT_GE(clock_.TotalSleptMs(), 200);
    EXPECT_EQ(ProgramDir(), home_.string() + "/");
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(QApplication::applicationName(), "VRX20");
}

TEST_F(StartupTest, RemovesTheTemporaryFilesOfInterruptedSettingsSaves) {
    // Left over by saves that never finished: the program's own temporary
    // names of its settings files go; other files of similar names stay.
    const std::vector<std::string> stale{"layers.r20.a1B2c3.part", "history.r20.ZZZZZZ.part",
                                         "quality.bak.000000.part"};
    const std::vector<std::string> kept{"layers.r20.a1B2c.part", "notes.txt.a1B2c3.part", "layers.r20.part"};
    for (const auto& name : stale)
        ASSERT_TRUE(WriteFileAtomic((home_ / name).string(), "x"));
    for (const auto& name : kept)
        ASSERT_TRUE(WriteFileAtomic((home_ / name).string(), "x"));
    ChooseLanguage(DataDir + "captions.lng");
    Start();
    for (const auto& name : stale)
        EXPECT_FALSE(fs::exists(home_ / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(home_ / name)) << name;
}

TEST(CommandLine, TheFirstArgumentWithoutItsQuotesNamesTheDataFile) {
    struct Case {
        std::vector<std::string> args;
        const char* file;
    };
    for (auto& [args, file] : std::vector<Case>{
             {{"vrx20"}, ""},
             {{"vrx20", "/data/a.vrx"}, "/data/a.vrx"},
             {{"vrx20", "\"/data/měření 1.vrx\""}, "/data/měření 1.vrx"},
             {{"vrx20", "/data/b c.vrx", "ignored"}, "/data/b c.vrx"},
         }) {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(CommandLineFileFromArguments(static_cast<int>(args.size()), argv.data()), file);
    }
}

TEST_F(StartupTest, MainWindowTakesItsCaptionsFromTheLanguageFile) {
    ChooseLanguage(DataDir + "captions.lng");
    Start();

    EXPECT_EQ(Form1->windowTitle(), "T50");
    EXPECT_EQ(Form1->Men1->title(), QString::fromUtf8("Měření"));
    struct Case {
        QAction* item;
        const char* caption;
    };
    for (auto [item, caption] : std::initializer_list<Case>{
             {Form1->Naprogramovat1, "T2..."},
             {Form1->Synchronizaceasu1, "T10"},
             {Form1->FunkceGSMGPRS1, "T2640..."},
             {Form1->Souhrn1, "T2730..."},
             {Form1->Vchozhodnotainku1, "T2840..."},
             {Form1->Asociovatsoubory1, "T2830"},
             {Form1->Historiesoubordat1->menuAction(), "T69"},
             {Form1->Npovda2, "T34"},
             {Form1->Konec1, "T36"},
             {Form1->Sthnoutdata2, "T5"},
             {Form1->Servisnifce, "T33\tCtrl+Shift+F1"},
         })
        EXPECT_EQ(item->text().toStdString(), caption) << item->objectName().toStdString();

    // Every other item also shows a text of the table, with or without "...".
    const std::regex fromTable(R"(T\d+(\.\.\.)?(\tCtrl\+Shift\+F1)?)");
    for (QAction* item : AllMainWindowItems()) {
        if (item == Form1->Men1->menuAction())
            continue;
        EXPECT_TRUE(std::regex_match(item->text().toStdString(), fromTable))
            << item->objectName().toStdString() << ": " << item->text().toStdString();
    }
    QTreeWidgetItem* header = Form1->ListView1->headerItem();
    EXPECT_EQ(header->text(0), "T72");
    EXPECT_EQ(header->text(3), "T75");
    EXPECT_EQ(Form1->Label1->text(), "T59");
    EXPECT_EQ(Form1->Image4->toolTip(), "T58");

    // The language window lists the whole table, and its label the name
    // (the blank after "#" is part of it), also when it is built only now,
    // after the language was loaded at its creation.
    Form_jazyk->EnsureContents();
    EXPECT_EQ(Form_jazyk->Jazyk->model()->rowCount(), 2840);
    EXPECT_EQ(Form_jazyk->Jazyk->model()->index(1, 1).data().toString(), "T2");
    EXPECT_EQ(Form_jazyk->Label1->text(), "T80 ( Test)");
}

// The menu bar's extension button, made with every main window but shown
// only when the window is too narrow for its menus, gets its icon from the
// style when it is first drawn: the style's own icon, also after a second
// start (the layer over the style is put there once).
TEST_F(StartupTest, MenuBarExtensionButtonShowsTheStyleIconWhenTheWindowIsNarrow) {
    Start();
    EndProgram();
    Start();
    auto* layer = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(layer, nullptr);
    QStyle* style = layer->baseStyle();
    EXPECT_EQ(qobject_cast<QProxyStyle*>(style), nullptr);

    Form1->show();
    Form1->resize(160, Form1->height());
    QApplication::processEvents();
    auto* extension = Form1->menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(extension, nullptr);
    EXPECT_TRUE(extension->isVisible());
    ASSERT_FALSE(extension->icon().isNull());
    for (auto which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QImage expected = style->standardIcon(which).pixmap(16, 16).toImage();
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(QApplication::style()->standardIcon(which).pixmap(16, 16).toImage(), expected) << which;
    }
    EXPECT_EQ(extension->icon().pixmap(16, 16).toImage(),
              style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16, 16).toImage());
    test::SaveScreenshot(*Form1, "mainwindow_narrow");
}

TEST_F(StartupTest, AChoiceThatCannotBeLoadedFallsBackToEnglish) {
    // jazyk.r20 names a file that exists neither there nor in the settings
    // folder: the shipped English file stands in, with one message.
    ChooseLanguage("/nowhere/gone.lng");
    Start();

    EXPECT_TRUE(LanguageLoaded());
    EXPECT_EQ(FormCreationOrder().front(), "Form1");
    EXPECT_EQ(Form1->windowTitle().toStdString(), GetText(50));
    EXPECT_EQ(GetText(80), "Language");
    for (QAction* item : AllMainWindowItems())
        EXPECT_FALSE(item->text().startsWith("Language not loaded")) << item->objectName().toStdString();
    EXPECT_EQ(ui_.TextIds(), std::vector<int>{2498});
    std::string stored;
    ASSERT_TRUE(ReadWholeFile((home_ / "jazyk.r20").string(), stored));
    EXPECT_EQ(stored, "/nowhere/gone.lng"); // the choice is kept
}

TEST_F(StartupTest, ChosenLanguageReachesTheMainWindowWhenTheLanguageWindowCloses) {
    ChooseLanguage(DataDir + "captions.lng");
    Start();
    ASSERT_TRUE(Form1->Jazyk->isEnabled());
    QApplication::setActiveWindow(Form1);
    Form1->Jazyk->trigger();
    ASSERT_TRUE(Form_jazyk->isVisible());
    EXPECT_FALSE(Form_jazyk->isModal());

    std::string chosen = DataDir + "mini.lng";
    Form_jazyk->RunOpenDialog = [&](std::string& path) {
        path = chosen;
        return true;
    };
    Form_jazyk->SpeedButton1Click();
    std::string stored;
    ASSERT_TRUE(ReadWholeFile((home_ / "jazyk.r20").string(), stored));
    EXPECT_EQ(stored, chosen); // the path alone, no line end
    EXPECT_EQ(Form_jazyk->Jazyk->model()->rowCount(), 3);
    EXPECT_EQ(Form_jazyk->Label1->text(), " (Mini)"); // the new table has no text 80

    Form_jazyk->BitBtn1->click();
    EXPECT_FALSE(Form_jazyk->isVisible());
    EXPECT_EQ(Form1->Men1->title(), "Mini one");
    EXPECT_EQ(Form1->Zastavit1->text(), "...");

    // Cancelling the dialog reloads the current choice.
    ChooseLanguage(DataDir + "captions.lng");
    Form_jazyk->RunOpenDialog = [](std::string&) { return false; };
    Form_jazyk->SpeedButton1Click();
    EXPECT_EQ(Form_jazyk->Jazyk->model()->rowCount(), 2840);
}

// The main window takes the texts of every language chosen, whatever the
// order in which the window system activates the windows: also when it has
// come to the front while the language window was still open (a click on
// the language window's button handled before that window's activation,
// which its own file dialog then blocks), so that closing the language
// window brings nothing to the front.
TEST_F(StartupTest, EverySwitchOfLanguageReachesTheMainWindowsCaptionAndMenus) {
    const std::string english = std::string(VRX20_SOURCE_DIR) + "/lang/english.lng";
    ChooseLanguage(english);
    Start();
    std::string chosen;
    Form_jazyk->RunOpenDialog = [&](std::string& path) {
        path = chosen;
        return true;
    };
    auto mainTexts = [] {
        return std::vector<std::string>{
            Form1->windowTitle().toStdString(), Form1->Men1->title().toStdString(),
            Form1->Naprogramovat1->text().toStdString(), Form1->Nastaven1->title().toStdString()};
    };
    for (int round = 0; round < 3; ++round) {
        for (bool mainInFrontMeanwhile : {false, true}) {
            for (const std::string& file : {DataDir + "captions.lng", english}) {
                SCOPED_TRACE(file + (mainInFrontMeanwhile ? ", main window in front meanwhile" : ""));
                QApplication::setActiveWindow(Form1);
                Form1->Jazyk->trigger();
                ASSERT_TRUE(Form_jazyk->isVisible());
                QApplication::setActiveWindow(Form_jazyk); // the window system's echo of the show
                if (mainInFrontMeanwhile)
                    QApplication::setActiveWindow(Form1);
                chosen = file;
                Form_jazyk->SpeedButton1Click();
                Form_jazyk->BitBtn1->click();
                EXPECT_EQ(mainTexts(), (std::vector<std::string>{GetText(50), GetText(1), GetText(2) + "...",
                                                                 GetText(51)}));
                EXPECT_EQ(Form1->windowTitle().toStdString(),
                          file == english ? "VRX20 control program" : "T50");
            }
        }
    }
}

TEST_F(StartupTest, MainWindowLayoutAndStatusBar) {
    ChooseLanguage(DataDir + "captions.lng");
    Start();
    StatusPanelBar* bar = Form1->StatusBar1;
    ASSERT_EQ(bar->PanelCount(), 5);
    Form1->resize(700, 520);
    QApplication::processEvents();

    QSize outer = FormOuterSize(Form1);
    const int W = outer.width(), H = outer.height();
    QWidget* client = Form1->centralWidget();
    EXPECT_EQ(W, client->width() + 8);
    EXPECT_EQ(Form1->ListView1->width(), W - 12);
    EXPECT_EQ(Form1->Image2->geometry().topLeft(),
              QPoint(W - 50 - Form1->Image2->width(), H - 80 - Form1->Image2->height()));
    EXPECT_EQ(Form1->Image4->geometry().topLeft(),
              QPoint(W - 50 - Form1->Image4->width(), H - 100 - Form1->Image4->height()));
    EXPECT_EQ(Form1->Label1->pos(), QPoint(W - 165, H - 100));
    // The status bar lies along the bottom, below the pictures.
    EXPECT_EQ(bar->geometry().bottom(), client->height() - 1);
    EXPECT_LT(Form1->Image1->geometry().bottom(), bar->y());

    // Nominal widths, grown with the font; the last panel takes the rest.
    int left = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bar->NominalWidth(i), (std::array{50, 90, 100, 60, 50})[static_cast<size_t>(i)]) << i;
        EXPECT_GE(bar->PanelWidth(i), bar->NominalWidth(i)) << i;
        EXPECT_EQ(bar->PanelRect(i).left(), left) << i;
        left += bar->PanelWidth(i);
    }
    EXPECT_EQ(left, client->width());
    EXPECT_GE(bar->PanelWidth(0), bar->fontMetrics().horizontalAdvance("ttyUSB0"));

    // Panels 1 and 4 are drawn only while there is something to show.
    QImage quiet = bar->grab().toImage();
    Form1->SetCommIndicator(true);
    Form1->SetDataFileShown(true, "/data/a.vrx");
    QImage busy = bar->grab().toImage();
    EXPECT_NE(quiet.copy(bar->PanelRect(1)), busy.copy(bar->PanelRect(1)));
    EXPECT_NE(quiet.copy(bar->PanelRect(4)), busy.copy(bar->PanelRect(4)));
    EXPECT_EQ(quiet.copy(bar->PanelRect(2)), busy.copy(bar->PanelRect(2)));
}

TEST_F(StartupTest, ServiceShortcutShowsAndHidesTheServiceItems) {
    ChooseLanguage(DataDir + "captions.lng");
    Start();
    QApplication::setActiveWindow(Form1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    std::vector<QAction*> service = {Form1->Pepnutkanlu1,
                                     Form1->Korekce1,
                                     Form1->Vrobnslo1,
                                     Form1->FunkcepodporovanHW1,
                                     Form1->KonstantahladinUI1,
                                     Form1->TestkomunikaceRCLoop1,
                                     Form1->Vyslatpaketproresetnouze1};
    for (QAction* a : service)
        EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(Form1->Servisnifce->isVisible());
    QColor normal = Form1->centralWidget()->palette().color(QPalette::Window);

    QTest::keyClick(Form1, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
    for (QAction* a : service)
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    EXPECT_TRUE(Form1->Servisnifce->isVisible());
    EXPECT_TRUE(Form1->Servisnifce->isChecked());
    EXPECT_NE(Form1->centralWidget()->palette().color(QPalette::Window), normal);

    QTest::keyClick(Form1, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
    for (QAction* a : service)
        EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(Form1->Servisnifce->isVisible());
    EXPECT_EQ(Form1->centralWidget()->palette().color(QPalette::Window), normal);
}

TEST_F(StartupTest, CommandsWithoutTheirWindowsAreDisabled) {
    ChooseLanguage(DataDir + "captions.lng");
    Start();
    // Data-file items wait for a loaded file.
    for (QAction* a :
         {Form1->Energie1, Form1->Informaceomen1, Form1->Zobrazitstatistiku1, Form1->Zobrazitintervaly1,
          Form1->Souhrn1, Form1->Oprava, Form1->Casovyprubeh, Form1->Kvalita, Form1->Exportprodatabzi1})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(Form1->Jazyk->isEnabled());
    EXPECT_TRUE(Form1->Konec1->isEnabled());
    for (QAction* a : Form1->FileItems())
        EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(Form1->Image1->isVisible());
}

TEST(FileFilter, DescriptionAndPatternPairsBecomeQtFilters) {
    struct Case {
        const char* filter;
        const char* qt;
    };
    for (auto [filter, qt] : std::initializer_list<Case>{
             {"jazykové soubory VRX20|*.lng", "jazykové soubory VRX20 (*.lng)"},
             {"Data|*.vrx;*.VRX|All|*", "Data (*.vrx *.VRX);;All (*)"},
             {"Language not loaded|*.csv", "Language not loaded (*.csv)"},
             // A description that names its patterns already keeps them once.
             {"VRX20 data files (*.vrx)|*.vrx", "VRX20 data files (*.vrx)"},
             {"Text (*.txt)|*.txt|CSV (*.csv)|*.csv", "Text (*.txt);;CSV (*.csv)"},
         })
        EXPECT_EQ(QtFileFilter(filter).toStdString(), qt);
}

// The status bar's panels are as wide as the English texts they show.
TEST_F(StartupTest, StatusPanelsFitTheirEnglishTexts) {
    ChooseLanguage(std::string(VRX20_SOURCE_DIR) + "/lang/english.lng");
    Start();
    StatusPanelBar* bar = Form1->StatusBar1;
    bar->SetPanelText(0, QStringLiteral("/dev/ttyUSB0"));
    bar->SetPanelText(2, QStringLiteral("VRX20 portable "));
    bar->SetPanelText(3, QString::fromStdString(GetText(75) + ": 40000"));
    Form1->SetCommIndicator(true);
    Form1->SetDataFileShown(true, "/data/week.vrx");
    const QFontMetrics metrics = bar->fontMetrics();
    // A panel's text has its width less 4 pixels of frame.
    for (int i : {0, 2, 3})
        EXPECT_GE(bar->PanelWidth(i) - 4, metrics.horizontalAdvance(bar->PanelText(i))) << i;
    // The indicator's text follows its 25-pixel picture.
    EXPECT_GE(bar->PanelWidth(1) - 4, 25 + metrics.horizontalAdvance(QString::fromStdString(GetText(141))));
    test::SaveScreenshot(*Form1, "mainwindow_status_bar");
}

// Every file dialog's filter comes from a language text, once with its
// patterns: with a language whose text N reads "TN" each filter reads
// "T<id> (*.ext)"; the English texts end with their patterns already.
TEST_F(StartupTest, FileDialogFiltersComeFromTheLanguageOnce) {
    Start();
    // The filters of the file dialog that `open` shows; the dialog is cancelled.
    auto shownFilters = [](const std::function<void()>& open) {
        QStringList filters;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                    filters = dialog->nameFilters();
                    dialog->reject();
                }
        });
        timer.start(10);
        open();
        return filters;
    };
    const std::string home = home_.string();
    for (bool numbered : {true, false}) {
        SCOPED_TRACE(numbered);
        ChooseLanguage(numbered ? DataDir + "captions.lng"
                                : std::string(VRX20_SOURCE_DIR) + "/lang/english.lng");
        Form_jazyk->FormActivate(); // loads the chosen language
        Form1->FormActivate();
        auto filter = [&](int id, const std::string& patterns) {
            if (numbered)
                return QString::fromStdString("T" + std::to_string(id) + " (" + patterns + ")");
            const std::string text = GetText(id);
            EXPECT_TRUE(text.ends_with("(" + patterns + ")")) << text;
            return QString::fromStdString(text);
        };
        EXPECT_EQ(Form1->OpenDialog1->nameFilters(), QStringList{filter(2001, "*.vrx")});
        EXPECT_EQ(Form1->SaveDialog1->nameFilters(), QStringList{filter(2002, "*.csv")});
        EXPECT_EQ(Form_jazyk->OpenDialog1->nameFilters(), QStringList{filter(2504, "*.lng")});
        EXPECT_EQ(shownFilters([] { RunDataFileSaveDialog(Form_stahovani->SaveDialog1); }),
                  QStringList{filter(2001, "*.vrx")});
        EXPECT_EQ(shownFilters([] { Form_souhrn->SpeedButton1Click(); }), QStringList{filter(2505, "*.rtf")});
    }
    // No filter of any dialog names its patterns twice.
    const std::regex doubled(R"(\((\*\.\w+)\) \(\1\))");
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            for (const QString& f : dialog->nameFilters())
                EXPECT_FALSE(std::regex_search(f.toStdString(), doubled)) << f.toStdString();
        }
    }
}

// A data file named on the command line: the main window is on the screen
// (exposed by the window system) when the file's header window shows over it.
TEST_F(StartupTest, CommandLineFileShowsItsHeaderOverTheShownMainWindow) {
    ChooseLanguage(DataDir + "captions.lng");
    vrxsim::Measurement m;
    m.quantities = {2};
    m.recordCount = 3;
    const std::string file = (home_ / "cmd.vrx").string();
    ASSERT_TRUE(vrxsim::WriteDataFile(file, m));

    int headers = 0;
    bool mainShown = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!Form_hlavicka || !Form_hlavicka->isVisible())
            return;
        ++headers;
        QWindow* main = Form1 ? Form1->windowHandle() : nullptr;
        mainShown = main && main->isVisible() && main->isExposed();
        Form_hlavicka->accept();
    });
    watch.start();
    Start({"vrx20", file});
    for (int i = 0; i < 500 && headers == 0; ++i)
        QTest::qWait(10);
    watch.stop();
    EXPECT_EQ(headers, 1);
    EXPECT_TRUE(mainShown);
    EXPECT_EQ(CurrentDataFile(), file);
    EXPECT_TRUE(CommandLineFile.empty());
}

// The splash window, shown before the language is loaded, takes its footer
// from the language about to be loaded, and stores no choice for it.
TEST_F(StartupTest, SplashFooterIsInTheLanguageAboutToBeLoaded) {
    InitProgramDir("");
    ClearLanguage();
    {
        TForm_splash splash;
        EXPECT_EQ(splash.Footer().toStdString(), "Power quality monitor");
        test::SaveScreenshot(splash, "splash");
    }
    EXPECT_FALSE(fs::exists(home_ / "jazyk.r20"));
    ChooseLanguage(DataDir + "captions.lng");
    TForm_splash splash;
    std::string expected;
    {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(DataDir + "captions.lng", bytes));
        const LanguageTable table = ParseLanguageFile(bytes).table;
        ASSERT_FALSE(table.texts.empty());
        if (table.texts.size() >= 2507)
            expected = table.texts[2506];
    }
    EXPECT_EQ(splash.Footer().toStdString(), expected);
    EXPECT_FALSE(LanguageLoaded());
}

} // namespace
