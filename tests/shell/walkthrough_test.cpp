// A walk through the whole program as a user would take it, offscreen,
// against the emulated demonstration monitor on a pseudo-terminal: start with
// the shipped English texts, every command of the menus and pop-up menus (in
// service mode too), the download of the monitor's memory through the
// download window, and every evaluation window on the downloaded file.
// Windows and file dialogs are answered by a script, message boxes recorded;
// at the end every window must have opened and closed, and every message and
// caption must read as English text.
#include "datafile/DataFileLoader.h"
#include "datafile/Expres.h"
#include "datafile/LoadedDataFile.h"
#include "datafile/Stahovani.h"
#include "evaluation/File_statistika.h"
#include "hub/Forms.h"
#include "hub/Startup.h"
#include "hub/Vrx_20_hlavni_panel.h"
#include "link/Link.h"
#include "link/PortLayer.h"
#include "link/SerialPort.h"
#include "live/Meridlo.h"
#include "quality/Kvalita.h"
#include "shell/Clock.h"
#include "shell/Globals.h"
#include "shell/Language.h"
#include "shell/Oprogramu.h"
#include "shell/SafeFile.h"
#include "sim/DemoMonitor.h"
#include "sim/Monitor.h"
#include "sim/PtyServer.h"
#include "support/Fixtures.h"
#include "support/RecordingUi.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vrx;

namespace {

const char NotLoaded[] = "Language not loaded";

// A language text that reads as a real text: not missing, not a placeholder,
// not a bare number, not the text of a missing language.
bool IsRealText(const std::string& text) {
    if (text.empty() || text == "-" || text.find(NotLoaded) != std::string::npos)
        return false;
    return !std::all_of(text.begin(), text.end(),
                        [](unsigned char c) { return std::isdigit(c) || c == ' '; });
}

std::string ItemName(QAction* item) {
    std::string text = item->text().toStdString();
    std::erase(text, '&');
    if (auto tab = text.find('\t'); tab != std::string::npos)
        text.erase(tab);
    return item->objectName().toStdString() + " \"" + text + "\"";
}

// The items of a menu and its submenus in menu order.
void CollectCommands(QMenu* menu, std::vector<QAction*>& out) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            CollectCommands(a->menu(), out);
        else
            out.push_back(a);
    }
}

// Answers every window and dialog that a command opens, from a timer that
// runs inside their event loops, and looks at each window's texts.
class Walker {
public:
    Walker() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }

    // The command under way, for the reports.
    std::string command;
    // Windows seen while the current command ran (object names).
    std::set<std::string> seen;
    // Every window seen in the walk, with the first command that opened it.
    std::map<std::string, std::string> everSeen;
    std::vector<std::string> failures;
    // The file a save dialog is given (empty: the dialog is cancelled) and
    // the file an open dialog is given (empty: cancelled).
    std::string savePath, openPath;
    // What the user does once per command in a window that is open (window
    // object name -> the clicks): the way to sub-windows and to the download.
    std::map<std::string, std::function<void()>> visits;

    void Begin(const std::string& name) {
        command = name;
        seen.clear();
        clicked_.clear();
        ticksOnModal_ = 0;
        lastModal_ = nullptr;
    }

    // Looks at a window once per command: its title and the texts of its
    // labels, buttons, group boxes and tabs.
    void Inspect(QWidget* window) {
        const std::string name = window->objectName().isEmpty() ? window->metaObject()->className()
                                                                : window->objectName().toStdString();
        if (!seen.insert(name).second)
            return;
        everSeen.emplace(name, command);
        if (qobject_cast<QFileDialog*>(window))
            return; // Qt's own texts
        auto check = [&](const QString& text, const QString& where) {
            if (text.contains(NotLoaded))
                Fail(name + " " + where.toStdString() + " reads \"" + text.toStdString() + "\"");
        };
        check(window->windowTitle(), "title");
        if (window->windowTitle().trimmed().isEmpty())
            Fail(name + " has no title");
        for (QLabel* w : window->findChildren<QLabel*>())
            check(w->text(), w->objectName());
        for (QAbstractButton* w : window->findChildren<QAbstractButton*>())
            check(w->text(), w->objectName());
        for (QGroupBox* w : window->findChildren<QGroupBox*>())
            check(w->title(), w->objectName());
        for (QAction* a : window->findChildren<QAction*>())
            check(a->text(), "item " + a->objectName());
        for (QComboBox* w : window->findChildren<QComboBox*>())
            for (int i = 0; i < w->count(); ++i)
                check(w->itemText(i), w->objectName() + " choice " + QString::number(i));
        for (QAbstractItemView* w : window->findChildren<QAbstractItemView*>()) {
            QAbstractItemModel* model = w->model();
            if (!model)
                continue;
            for (int c = 0; c < std::min(model->columnCount(), 60); ++c)
                check(model->headerData(c, Qt::Horizontal).toString(), w->objectName() + " heading");
            for (int r = 0; r < std::min(model->rowCount(), 60); ++r)
                for (int c = 0; c < std::min(model->columnCount(), 60); ++c)
                    check(model->index(r, c).data().toString(), w->objectName() + " cell");
        }
        for (QWidget* w : window->findChildren<QWidget*>())
            check(w->toolTip(), w->objectName() + " hint");
        for (QTabWidget* w : window->findChildren<QTabWidget*>())
            for (int i = 0; i < w->count(); ++i)
                check(w->tabText(i), w->objectName() + " tab " + QString::number(i));
    }

    // After a command: the windows it left open (not modal) are looked at
    // and closed.
    void CloseLeftOpen() {
        for (int round = 0; round < 3; ++round) {
            QApplication::processEvents();
            bool any = false;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w == Form1 || !w->isVisible() || qobject_cast<QMenu*>(w))
                    continue;
                Inspect(w);
                w->close();
                any = true;
            }
            if (!any)
                return;
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != Form1 && w->isVisible() && !qobject_cast<QMenu*>(w)) {
                Fail(w->objectName().toStdString() + " does not close");
                w->hide();
            }
    }

    void Fail(const std::string& what) { failures.push_back(command + ": " + what); }

private:
    void Tick() {
        // Windows opened beside a modal one are looked at while they are there.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != Form1 && w->isVisible() && !qobject_cast<QMenu*>(w))
                Inspect(w);
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // A window that will not close is hidden after three seconds.
        if (modal == lastModal_) {
            if (++ticksOnModal_ > 300) {
                Fail(modal->objectName().toStdString() + " does not close");
                modal->hide();
                return;
            }
        } else {
            lastModal_ = modal;
            ticksOnModal_ = 0;
        }
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            const std::string& path = dialog->acceptMode() == QFileDialog::AcceptSave ? savePath : openPath;
            if (path.empty()) {
                dialog->reject();
            } else {
                // The name typed into the dialog's name field, as the user does.
                const fs::path chosen(path);
                dialog->setDirectory(QString::fromStdString(chosen.parent_path().string()));
                if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                    name->setText(QString::fromStdString(chosen.filename().string()));
                if (!dialog->selectedFiles().value(0).toStdString().starts_with(path))
                    Fail("the file dialog does not take " + path);
                static_cast<QDialog*>(dialog)->accept();
            }
            return;
        }
        if (auto* expres = qobject_cast<TForm_expres*>(modal); expres && expres->Running())
            return; // the download closes its window when it ends
        const std::string name = modal->objectName().toStdString();
        if (auto visit = visits.find(name); visit != visits.end() && !clicked_.count(name)) {
            clicked_.insert(name);
            // Run from the window's own event loop, not inside this tick.
            QTimer::singleShot(0, modal, visit->second);
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer timer_;
    std::set<std::string> clicked_;
    QWidget* lastModal_ = nullptr;
    int ticksOnModal_ = 0;
};

class Walkthrough : public ::testing::Test {
protected:
    // A fresh link per test: nothing of an earlier test is left in it.
    ScopedLink link;
    static void SetUpTestSuite() {
        // Not test::App(): the key click leaves an input device that a static
        // application object would destroy too late, at exit.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "vrx20-walk";
        static char* argv[] = {name, nullptr};
        if (!qApp)
            new QApplication(argc, argv);
    }

    void SetUp() override {
        home = fs::temp_directory_path() / ("vrx20-walk-" + std::to_string(getpid()));
        fs::remove_all(home);
        fs::create_directories(home / "ports");
        fs::create_directories(home / "files");
        setenv("VRX20_HOME", home.c_str(), 1);
        // Only the emulated monitor's port is there to find.
        setenv("VRX20_PORT_DIR", (home / "ports").c_str(), 1);
        // The file association writes into the walk's folders.
        setenv("XDG_DATA_HOME", (home / "xdg-data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "xdg-config").c_str(), 1);
        SetClock(&clock);
        SetSerialTimeouts({100, 300, 300});
        vrxsim::SetUpDemoMonitor(monitor.State());
        std::string error;
        ASSERT_TRUE(pty.Start(&error)) << error;
        ASSERT_TRUE(
            WriteFileAtomic((home / "config.r20").string(), EncodePortConfig(pty.PortName(), 250000)));
        ASSERT_TRUE(WriteFileAtomic((home / "jazyk.r20").string(),
                                    std::string(VRX20_SOURCE_DIR) + "/lang/english.lng"));
        SetShellOpener([this](const std::string& target) {
            opened.push_back(target);
            return true;
        });
        // Waits that let events run (progress, cancel buttons) run them here too.
        ui.onEvents = [] { QApplication::processEvents(); };
    }

    void TearDown() override {
        EndProgram();
        ClosePort();
        SetShellOpener(nullptr);
        SetClock(nullptr);
        pty.Stop();
        for (const char* name : {"VRX20_HOME", "VRX20_PORT_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            unsetenv(name);
        fs::remove_all(home);
    }

    // What went wrong so far, and the messages of the last command.
    std::string Report() const {
        std::ostringstream out;
        for (const std::string& f : walker.failures)
            out << "\n  " << f;
        out << "\n  windows:";
        for (const std::string& w : walker.seen)
            out << " " << w;
        for (const Shown& s : messages)
            if (s.command == walker.command)
                out << "\n  message " << s.message.textId << ": " << s.message.text;
        return out.str();
    }

    // Every visible command of the menu bar and the pop-up menus, in menu order.
    static std::vector<QAction*> Commands() {
        std::vector<QAction*> items;
        for (QAction* top : Form1->menuBar()->actions())
            if (top->menu())
                CollectCommands(top->menu(), items);
        for (QMenu* popup : {Form1->PopupMenu1, Form1->PopupMenu2})
            CollectCommands(popup, items);
        return items;
    }

    // Runs one command as a click on its item would, and closes what it left open.
    void Run(QAction* item) {
        const std::string name = ItemName(item);
        walker.Begin(name);
        const size_t messagesBefore = ui.shown.size();
        const size_t openedBefore = opened.size();
        const bool listShown = Form1->ListView1->isVisible();
        QApplication::setActiveWindow(Form1);
        // The dump of the whole FLASH reads every block of the memory (long
        // even here; its own tests cover it): its window opens, its file
        // dialog is cancelled.
        const std::string savePath = walker.savePath;
        if (item == Form1->StaenFLASHdoBIN1)
            walker.savePath.clear();
        item->trigger();
        walker.CloseLeftOpen();
        walker.savePath = savePath;
        for (size_t i = messagesBefore; i < ui.shown.size(); ++i)
            messages.push_back({name, ui.shown[i]});
        // A command shows something: a window, a message, a page, the history list.
        if (walker.seen.empty() && ui.shown.size() == messagesBefore && opened.size() == openedBefore &&
            Form1->ListView1->isVisible() == listShown && !quietCommands.count(item) && !item->isCheckable())
            walker.Fail("shows nothing");
        if (item == Form1->Vymazathistorii1)
            for (QAction* file : Form1->FileItems())
                if (file->isVisible())
                    walker.Fail("the history keeps " + file->text().toStdString());
        ran.push_back(name);
    }

    // Every enabled command once, but those that end the program or switch
    // service mode off.
    void WalkAllCommands() {
        for (QAction* item : Commands()) {
            if (!item->isVisible() || !item->isEnabled())
                continue;
            // "Konec" would end the program; the service switch would hide
            // the service items the walk is to reach.
            if (item == Form1->Konec1 || item == Form1->Servisnifce)
                continue;
            Run(item);
        }
    }

    fs::path home;
    FakeClock clock;
    test::RecordingUi ui;
    vrxsim::Monitor monitor;
    vrxsim::PtyServer pty{monitor};
    Walker walker;
    std::vector<std::string> opened; // pages given to the desktop
    struct Shown {
        std::string command;
        MessageRequest message;
    };
    std::vector<Shown> messages;
    std::vector<std::string> ran;
    // Commands whose whole work is invisible to the walk (the monitor's clock).
    std::set<QAction*> quietCommands;
};

TEST_F(Walkthrough, EveryCommandAndEveryEvaluationWindowOnADownloadedFile) {
    char program[] = "vrx20";
    char* argv[] = {program, nullptr};
    StartProgram(1, argv, false);
    ASSERT_NE(Form1, nullptr);
    walker.Begin("start");
    // The monitor is identified at the start.
    EXPECT_EQ(Form1->StatusBar1->PanelText(0).toStdString(), pty.PortName());
    EXPECT_EQ(Form1->StatusBar1->PanelText(2).toStdString(), "VRX20 demo 3.2 ");
    EXPECT_EQ(Form1->StatusBar1->PanelText(3).toStdString(), GetText(75) + ": 2024");
    EXPECT_EQ(ui.TextIds(), std::vector<int>{}); // no fallback language, no link failure
    EXPECT_EQ(GetText(50).find(NotLoaded), std::string::npos);
    quietCommands = {Form1->Synchronizaceasu1, Form1->Zastavit1, Form1->Vyslatpaketproresetnouze1,
                     Form1->Vymazathistorii1};

    // Service mode, as the user switches it on.
    QApplication::setActiveWindow(Form1);
    QTest::keyClick(Form1, Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Form1->Servisnifce->isChecked());

    // 1. Every command with no data file loaded; save dialogs are given a
    // file of the walk's folder, open dialogs cancelled.
    walker.savePath = (home / "files" / "walk-save").string();
    WalkAllCommands();

    // 2. The download of the whole memory through the download window into
    // a new data file; the offered opening is taken (the header window).
    const std::string dataFile = (home / "files" / "demo.vrx").string();
    walker.savePath = dataFile;
    walker.visits = {{"Form_stahovani", [] { Form_stahovani->BitBtn5->click(); }}};
    Run(Form1->Sthnoutdata1);
    ASSERT_TRUE(fs::exists(dataFile)) << "the download wrote no file" << Report();
    EXPECT_TRUE(walker.seen.count("Form_expres"));
    EXPECT_TRUE(walker.seen.count("Form_hlavicka"));
    walker.visits.clear();
    walker.savePath = (home / "files" / "walk-save").string();

    // 3. The file opened again through the open dialog, then every command
    // with it loaded: the evaluation windows and their sub-windows.
    walker.openPath = dataFile;
    walker.visits = {
        {"Form_statistika", [] { Form_statistika->Btn_graf->click(); }},
        {"Form_kvalita", [] { Form_kvalita->Nastavenparamtervyhodnocenkvality1->trigger(); }},
        {"Form_meridlo",
         [] {
             for (QAction* view :
                  {Form_meridlo->ZobrazitfzoryUaI1, Form_meridlo->fft1, Form_meridlo->ffttabulka1})
                 view->trigger();
         }},
    };
    Run(Form1->Vbrsouboru1);
    ASSERT_EQ(CurrentDataFile(), dataFile);
    WalkAllCommands();
    for (const char* window :
         {"Form_hlavicka", "Form_intervaly", "Form_statistika", "Form_hgraf", "Form_prubehy", "Form_veliciny",
          "Form_energie", "Form_export", "Form_kvalita", "Form_norma", "Form_souhrn", "Form_oprava",
          "Form_fazory", "Form_fft", "Form_fft_tabulka"})
        EXPECT_TRUE(walker.everSeen.count(window)) << window << " was not opened";

    // Every message reads as English text.
    for (const Shown& s : messages) {
        const MessageRequest& m = s.message;
        if (m.captionId && !IsRealText(GetText(m.captionId)))
            walker.failures.push_back(s.command + ": message caption id " + std::to_string(m.captionId));
        if (m.textId && !IsRealText(GetText(m.textId)))
            walker.failures.push_back(s.command + ": message text id " + std::to_string(m.textId));
        if (!IsRealText(m.caption) || !IsRealText(m.text))
            walker.failures.push_back(s.command + ": message \"" + m.caption + "\" / \"" + m.text +
                                      "\" (ids " + std::to_string(m.captionId) + ", " +
                                      std::to_string(m.textId) + ")");
    }
    std::ostringstream list;
    for (const std::string& f : walker.failures)
        list << "\n  " << f;
    EXPECT_TRUE(walker.failures.empty()) << walker.failures.size() << " faults:" << list.str();

    std::ostringstream walked;
    for (const auto& [window, command] : walker.everSeen)
        walked << "\n  " << window << " <- " << command;
    std::cout << ran.size() << " commands run, windows seen:" << walked.str() << "\n";
}

} // namespace
