// The main window's device status against the emulated monitor, offscreen:
// start on the stored port, on a USB bridge found by the search, with no
// monitor at all (the reconnect timer finds it later), a failed options read,
// the device commands, and the closing sequence during a modem call.
#include "datafile/DownloadInfo.h"
#include "datafile/Mapa.h"
#include "datafile/Stahovani.h"
#include "hub/Forms.h"
#include "hub/Startup.h"
#include "hub/Vrx_20_hlavni_panel.h"
#include "link/DeviceStatus.h"
#include "link/Exchange.h"
#include "link/Link.h"
#include "link/Modem.h"
#include "link/Port.h"
#include "link/PortLayer.h"
#include "link/PortSearch.h"
#include "link/SerialPort.h"
#include "shell/Clock.h"
#include "shell/Globals.h"
#include "shell/Konec.h"
#include "shell/Language.h"
#include "shell/Oprogramu.h"
#include "shell/SafeFile.h"
#include "shell/Uvod.h"
#include "sim/EmulatedBridge.h"
#include "sim/Monitor.h"
#include "sim/PtyServer.h"
#include "sim/modem/HayesModem.h"
#include "support/Fixtures.h"
#include "support/RecordingUi.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vrx;

namespace {

class MainWindowDevice : public ::testing::Test {
protected:
    // A fresh link per test: nothing of an earlier test is left in it.
    ScopedLink link;
    static void SetUpTestSuite() { test::App(); }
    void SetUp() override {
        home = fs::temp_directory_path() / ("hub_main_" + std::to_string(getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        setenv("VRX20_HOME", home.c_str(), 1);
        SetClock(&clock);
        SetSerialTimeouts({100, 300, 300});
        SetFtBackend(&bridge);
        ASSERT_TRUE(pty.Start());
        ASSERT_TRUE(silentPty.Start());
        silent.AddFault(vrxsim::Fault::Silence(-1));
        monitor.State().identity = "VRX20 portable ";
        monitor.State().serialNumber = 40000;
        monitor.State().commands.ranges.hardware[4] = 1;
    }
    void TearDown() override {
        EndProgram();
        ClosePort();
        SetUiHooks(nullptr);
        SetClock(nullptr);
        pty.Stop();
        silentPty.Stop();
        unsetenv("VRX20_HOME");
        fs::remove_all(home);
    }
    void StoreConfig(const std::string& port) {
        ASSERT_TRUE(WriteFileAtomic((home / "config.r20").string(), EncodePortConfig(port, 250000)));
    }
    void Start() {
        char name[] = "vrx20";
        char* argv[] = {name, nullptr};
        StartProgram(1, argv);
        ASSERT_NE(Form1, nullptr);
        ui = std::make_unique<test::RecordingUi>();
    }
    std::string Panel(int i) { return Form1->StatusBar1->PanelText(i).toStdString(); }
    std::vector<bool> Pictures() {
        return {!Form1->Image1->isHidden(), !Form1->Image2->isHidden(), !Form1->Image3->isHidden(),
                !Form1->Image4->isHidden()};
    }

    fs::path home;
    FakeClock clock;
    std::unique_ptr<test::RecordingUi> ui;
    vrxsim::Monitor monitor, silent, usbMonitor;
    vrxsim::PtyServer pty{monitor}, silentPty{silent};
    vrxsim::EmulatedBridge bridge;
};

} // namespace

TEST_F(MainWindowDevice, StartsOnTheStoredPortWithIdentityAndPicture) {
    StoreConfig(pty.PortName());
    Start();
    EXPECT_EQ(Panel(0), pty.PortName());
    EXPECT_EQ(Panel(2), "VRX20 portable ");
    EXPECT_EQ(Panel(3), GetText(75) + ": 40000");
    EXPECT_EQ(Pictures(), (std::vector<bool>{false, true, false, false}));
    EXPECT_FALSE(Form1->Timer1->isActive());
    EXPECT_EQ(Link().HardwareOptions[4], 1);
    EXPECT_EQ(Link().TryConfiguredPort, 1);
    vrx::test::SaveScreenshot(*Form1, "mainwindow");

    // Help opens the page shipped with the program.
    std::vector<std::string> opened;
    bool browserTakesIt = true;
    SetShellOpener([&](const std::string& t) {
        opened.push_back(t);
        return browserTakesIt;
    });
    Form1->Npovda2->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].ends_with("/help/help.html")) << opened[0];
    EXPECT_TRUE(fs::exists(opened[0]));
    // Where no browser takes the page, the user is told where it is.
    const size_t before = ui->shown.size();
    browserTakesIt = false;
    Form1->Npovda2->trigger();
    SetShellOpener(nullptr);
    ASSERT_EQ(ui->shown.size(), before + 1);
    EXPECT_NE(ui->shown.back().text.find(opened[0]), std::string::npos) << ui->shown.back().text;
    EXPECT_EQ(ui->shown.back().text.rfind(GetText(2501), 0), 0u);

    // Stop question: No sends nothing, Yes sends "S0"; the emergency reset "rs".
    monitor.ClearLog();
    ui->answers = {MsgAnswer::No};
    Form1->Zastavit1->trigger();
    const auto letters = monitor.RequestLetters();
    EXPECT_EQ(std::count(letters.begin(), letters.end(), "S0"), 0);
    EXPECT_EQ(ui->shown.back().textId, 39);
    EXPECT_EQ(ui->shown.back().defaultButton, 1);
    ui->answers = {MsgAnswer::Yes};
    Form1->Zastavit1->trigger();
    EXPECT_EQ(monitor.RequestLetters().back(), "S0");
    ui->answers = {MsgAnswer::Yes};
    Form1->Vyslatpaketproresetnouze1->trigger();
    EXPECT_EQ(monitor.RequestLetters().back(), "rs");

    // A version without a picture: none shows, nor the no-device picture.
    monitor.Edit([](vrxsim::MonitorState& m) { m.commands.ranges.hardware[4] = 3; });
    Form1->RefreshDeviceStatus();
    EXPECT_EQ(Pictures(), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(Form1->Timer1->isActive());
}

TEST_F(MainWindowDevice, SilentStoredPortFallsBackToTheUsbBridgeAndStoresIt) {
    usbMonitor.State().identity = "VRX20 din rail ";
    usbMonitor.State().commands.ranges.hardware[4] = 0;
    bridge.Attach(4113, &usbMonitor);
    StoreConfig(silentPty.PortName());
    Start();
    EXPECT_EQ(LinkPortName(), "4113");
    EXPECT_EQ(Panel(0), "USB(4113)");
    EXPECT_EQ(Panel(2), "VRX20 din rail ");
    EXPECT_EQ(Pictures(), (std::vector<bool>{true, false, false, false}));
    std::string config;
    ASSERT_TRUE(ReadWholeFile((home / "config.r20").string(), config));
    EXPECT_EQ(config, EncodePortConfig("4113", LinkBaudRate()));
}

TEST_F(MainWindowDevice, NoMonitorShowsThePictureAndTheTimerFindsOneLater) {
    StoreConfig(silentPty.PortName());
    Start();
    EXPECT_EQ(Pictures(), (std::vector<bool>{false, false, false, true}));
    EXPECT_FALSE(Form1->Label1->isHidden());
    EXPECT_TRUE(Form1->Timer1->isActive());
    EXPECT_EQ(Form1->Timer1->interval(), 5000);
    // The stored serial port has not answered: later refreshes look for USB
    // bridges only. The silent port cost one identification (one request:
    // a missing reply is not asked again), at creation; the first activation
    // and the reconnect timer asked it nothing more.
    EXPECT_EQ(Link().TryConfiguredPort, 0);
    EXPECT_TRUE(ui->shown.empty());
    auto identifications = [&] {
        const auto letters = silent.RequestLetters();
        return std::count(letters.begin(), letters.end(), "??");
    };
    EXPECT_EQ(identifications(), 1);

    Form1->Timer1Timer(); // still nothing
    Form1->Timer1Timer();
    EXPECT_TRUE(Form1->Timer1->isActive());
    EXPECT_EQ(identifications(), 1);

    usbMonitor.State().commands.ranges.hardware[4] = 2;
    bridge.Attach(4242, &usbMonitor);
    Form1->Timer1Timer();
    EXPECT_EQ(Pictures(), (std::vector<bool>{false, false, true, false}));
    EXPECT_FALSE(Form1->Timer1->isActive());
    EXPECT_EQ(Panel(0), "USB(4242)");
}

// The reconnect timer asks the link whether it is free: a tick during a
// download, a programming or a data file load does nothing.
TEST_F(MainWindowDevice, TheReconnectTimerSkipsItsTickWhileTheLinkIsBusy) {
    StoreConfig(silentPty.PortName());
    Start();
    ASSERT_TRUE(Form1->Timer1->isActive());
    bridge.Attach(4242, &usbMonitor);
    for (LinkActivity running : {LinkActivity::Download, LinkActivity::Programming, LinkActivity::Dump}) {
        LinkGuard busy(running);
        Form1->Timer1Timer();
    }
    Link().Activity().SetOutsideWork([] { return true; }); // a load runs
    Form1->Timer1Timer();
    EXPECT_TRUE(usbMonitor.RequestLog().empty());
    EXPECT_TRUE(Form1->Timer1->isActive());

    Link().Activity().SetOutsideWork(nullptr);
    Form1->Timer1Timer();
    EXPECT_FALSE(usbMonitor.RequestLog().empty());
    EXPECT_FALSE(Form1->Timer1->isActive());
    EXPECT_EQ(Panel(0), "USB(4242)");
}

// A first start on a serial port with nothing attached: the splash stays up
// while the one identification waits for its reply, and pending events run
// in the meantime; then the main window shows at once.
TEST_F(MainWindowDevice, TheSplashStaysUpAndEventsRunWhileASilentPortIsIdentified) {
    StoreConfig(silentPty.PortName());
    ui = std::make_unique<test::RecordingUi>();
    int runsUnderTheSplash = 0, runsBeforeTheWindow = 0;
    ui->onEvents = [&] {
        if (!LinkRunning(LinkActivity::Exchange) || (Form1 && Form1->isVisible()))
            return;
        ++runsBeforeTheWindow;
        if (Form_splash && Form_splash->isVisible())
            ++runsUnderTheSplash;
    };
    char name[] = "vrx20";
    char* argv[] = {name, nullptr};
    StartProgram(1, argv, false);
    ui->onEvents = nullptr;
    EXPECT_GT(runsUnderTheSplash, 0);
    EXPECT_EQ(runsUnderTheSplash, runsBeforeTheWindow);
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(Pictures(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(MainWindowDevice, FailedOptionsReadKeepsTheOldOptionsAndTheTimer) {
    monitor.AddFault(vrxsim::Fault::Silence(-1).For("hw"));
    Link().HardwareOptionFlag = 7; // not touched by a read that brought nothing
    StoreConfig(pty.PortName());
    Start();
    EXPECT_EQ(Panel(2), "VRX20 portable ");
    EXPECT_EQ(Pictures(), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(Form1->Timer1->isActive());
    EXPECT_EQ(Link().HardwareOptions[4], DeviceVersionUnknown);
    EXPECT_EQ(Link().HardwareOptionFlag, 7);
    // The refresh asked silently.
    EXPECT_TRUE(ui->shown.empty());
}

// A modem view that shows nothing: these tests look at the modem's line.
ModemView QuietModemView() {
    ModemView view;
    view.clearLog = [] {};
    view.addLogLine = [](const std::string&) {};
    view.enableDial = [](bool) {};
    view.setPacketLengthText = [](const std::string&) {};
    view.focusPacketLength = [] {};
    return view;
}

TEST_F(MainWindowDevice, ExitDuringAModemCallHangsUpThroughTheClosingWindow) {
    vrxsim::Monitor far;
    vrxsim::HayesModem modem{far};
    ASSERT_TRUE(modem.Start());
    StoreConfig(silentPty.PortName());
    Start();
    ModemView view = QuietModemView();
    ASSERT_EQ(DialModem(modem.PortName(), "5551234", "4000", view), DialOutcome::Connected);
    const size_t before = modem.Received().size();

    Form1->Konec1->trigger(); // the menu's exit takes the same road as the close box
    EXPECT_TRUE(Form_konec->isVisible());
    EXPECT_EQ(Form_konec->Label1->text().toStdString(), GetText(57));
    EXPECT_EQ(Form_konec->ProgressBar1->value(), 100);
    EXPECT_EQ(modem.Received().substr(before), "+++ATH\r");
    EXPECT_FALSE(LinkIsOpen());
    modem.Stop();
    // The close asked the (not running) event loop to end; a short run of it
    // clears that request for the tests that follow in this process.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

TEST_F(MainWindowDevice, LinkCheckWithTheMonitorOffShowsTheFailureThenTheLinkWindow) {
    StoreConfig(pty.PortName());
    Start();
    ASSERT_EQ(Pictures(), (std::vector<bool>{false, true, false, false}));
    monitor.AddFault(vrxsim::Fault::Silence(-1));
    bool linkWindowShown = false;
    QTimer::singleShot(0, [&] {
        linkWindowShown = Form_port && Form_port->isVisible();
        if (Form_port)
            Form_port->reject();
    });
    emit Form1->StatusBar1->doubleClicked();
    EXPECT_EQ(ui->TextIds(), (std::vector<int>{41}));
    EXPECT_EQ(ui->shown[0].captionId, 40);
    EXPECT_TRUE(linkWindowShown);
    EXPECT_EQ(Pictures(), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(Form1->Timer1->isActive());
}

TEST_F(MainWindowDevice, ChosenSerialPortIsIdentifiedAgainAfterASilentStart) {
    // The stored serial port was silent at start.
    StoreConfig(silentPty.PortName());
    Start();
    ASSERT_EQ(Pictures(), (std::vector<bool>{false, false, false, true}));

    // The user picks the answering serial port in the link window.
    FoundPort row;
    row.port = pty.PortName();
    row.baud = 250000;
    TakeFoundPort(row);
    Form1->RefreshDeviceStatus();
    EXPECT_EQ(Pictures(), (std::vector<bool>{false, true, false, false}));
    EXPECT_FALSE(Form1->Timer1->isActive());
    EXPECT_EQ(Panel(0), pty.PortName());
    EXPECT_EQ(Panel(2), "VRX20 portable ");
    EXPECT_EQ(LinkPortName(), pty.PortName());
}

TEST_F(MainWindowDevice, ClosingDuringADialUpStopsIt) {
    vrxsim::Monitor far;
    vrxsim::HayesModem modem{far};
    vrxsim::ModemConfig config;
    config.dialOutcome = vrxsim::ModemConfig::DialOutcome::NoAnswer;
    modem.Configure(config);
    ASSERT_TRUE(modem.Start());
    StoreConfig(silentPty.PortName());
    Start();
    ModemView view = QuietModemView();
    // The window is closed while the dial-up waits for the dial result.
    bool closed = false;
    ui->onEvents = [&] {
        if (!closed && modem.Received().find("ATD") != std::string::npos) {
            closed = true;
            Form1->close();
        }
    };
    const int64_t slept = clock.TotalSleptMs();
    EXPECT_EQ(DialModem(modem.PortName(), "5551234", "4000", view), DialOutcome::Aborted);
    ui->onEvents = nullptr;
    EXPECT_TRUE(closed);
    // Without the stop it would wait out six dial reads, 5 s apart.
    EXPECT_LT(clock.TotalSleptMs() - slept, 2 * 5000);
    EXPECT_EQ(Link().ModemConnected, 0);
    EXPECT_FALSE(LinkIsOpen());
    modem.Stop();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

TEST_F(MainWindowDevice, StartWithoutAnAnswerKeepsTheStoredPortForCommands) {
    // The first identification gets no reply.
    StoreConfig(pty.PortName());
    monitor.AddFault(vrxsim::Fault::Silence(1).For("??"));
    Start();
    // The reconnect timer looks for USB bridges only: the serial monitor
    // stays unseen in the status bar ...
    monitor.ClearLog();
    Form1->Timer1Timer();
    EXPECT_TRUE(monitor.RequestLetters().empty());
    EXPECT_EQ(Pictures(), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(Form1->Timer1->isActive());
    // ... while it remains the link of the commands,
    EXPECT_EQ(LinkPortName(), pty.PortName());
    ui->answers = {MsgAnswer::Yes};
    Form1->Zastavit1->trigger();
    EXPECT_EQ(monitor.RequestLetters().back(), "S0");
    // and the link check (a double click on the status bar) shows it again.
    emit Form1->StatusBar1->doubleClicked();
    EXPECT_EQ(Pictures(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(Panel(2), "VRX20 portable ");
    EXPECT_FALSE(Form1->Timer1->isActive());
}

TEST_F(MainWindowDevice, SuccessfulLinkCheckShowsTheMonitor) {
    StoreConfig(pty.PortName());
    Start();
    ASSERT_EQ(Pictures(), (std::vector<bool>{false, true, false, false}));
    // As after a stored serial port that did not answer: refreshes would
    // look for USB bridges only.
    Link().TryConfiguredPort = 0;
    emit Form1->StatusBar1->doubleClicked();
    EXPECT_TRUE(ui->shown.empty());
    EXPECT_EQ(Pictures(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(Panel(2), "VRX20 portable ");
    EXPECT_FALSE(Form1->Timer1->isActive());
    EXPECT_EQ(Link().TryConfiguredPort, 1);
}

// One "Download data" (and one "memory map") with a silent monitor gives one
// message; the window that opens says that the monitor could not be read and
// offers no download. Reading again is one more action and one more message.
TEST_F(MainWindowDevice, DownloadCommandsWithoutAMonitorGiveOneMessage) {
    StoreConfig(silentPty.PortName());
    Start();
    ui->shown.clear();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        TForm_stahovani& dialog = *Form_stahovani;
        checked = dialog.isVisible();
        EXPECT_EQ(ui->shown.size(), 1u);
        for (QPushButton* download : {dialog.BitBtn5, dialog.BitBtn3, dialog.BitBtn6})
            EXPECT_FALSE(download->isEnabled());
        EXPECT_TRUE(dialog.BitBtn2->isEnabled());
        EXPECT_EQ(dialog.Label1->text().toStdString(), GetText(DialogText::NotRead));
        dialog.BitBtn2->click();
        EXPECT_EQ(ui->shown.size(), 2u);
        EXPECT_FALSE(dialog.BitBtn5->isEnabled());
        dialog.reject();
    });
    Form1->Sthnoutdata1->trigger();
    EXPECT_TRUE(checked);
    ASSERT_EQ(ui->shown.size(), 2u);
    EXPECT_EQ(ui->shown[0].captionId, ui->shown[1].captionId);

    ui->shown.clear();
    checked = false;
    QTimer::singleShot(0, [&] {
        checked = Form_mapa->isVisible();
        EXPECT_FALSE(Form_mapa->BitBtn2->isEnabled());
        EXPECT_TRUE(Form_mapa->BitBtn1->isEnabled());
        Form_mapa->reject();
    });
    Form1->VyuitpamtiFLASH1->trigger();
    EXPECT_TRUE(checked);
    EXPECT_EQ(ui->shown.size(), 1u);
}

// With the monitor there, the command shows no message and the dialog offers
// its downloads.
TEST_F(MainWindowDevice, DownloadCommandWithTheMonitorOffersTheDownloads) {
    StoreConfig(pty.PortName());
    Start();
    ui->shown.clear();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        checked = true;
        EXPECT_TRUE(Form_stahovani->BitBtn5->isEnabled());
        EXPECT_EQ(Form_stahovani->Label8->text().toStdString(), "40000");
        Form_stahovani->reject();
    });
    Form1->Sthnoutdata1->trigger();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(ui->shown.empty());
}
