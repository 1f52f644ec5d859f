// The link window's port search over emulated USB bridges and two
// pseudo-terminals offered as serial ports, choosing a row, and the search's
// refusal during a modem call.
#include "link/Link.h"
#include "link/Modem.h"
#include "link/Port.h"
#include "link/PortLayer.h"
#include "link/PortSearch.h"
#include "link/SerialPort.h"
#include "shell/Clock.h"
#include "shell/Globals.h"
#include "shell/Language.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "sim/EmulatedBridge.h"
#include "sim/Monitor.h"
#include "sim/PtyServer.h"
#include "sim/modem/HayesModem.h"
#include "support/Fixtures.h"
#include "support/RecordingShell.h"
#include "support/RecordingUi.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vrx;

namespace {

// Tests the link window's port search against emulated monitors reached over two pseudo-terminals
// exposed as ttyUSB0 and ttyUSB1, a silent pseudo-terminal exposed as ttyS7, and an emulated USB
// bridge with devices 4113 and 4242. SetUp creates the device links in a temporary folder and
// points VRX20_PORT_DIR at it, so the search sees only these names. Each test starts with ttyS0 at
// 250000 baud as the chosen port, which lets it check whether the search or OK changed the link.
// TearDown closes the port before stopping the servers that back it.
class PortSearchFixture : public ::testing::Test {
protected:
    // A fresh link per test: nothing of an earlier test is left in it.
    ScopedLink link;
    void SetUp() override {
        test::App();
        dir = settings.Path();
        fs::create_directories(dir / "dev");
        test::InstallNumberedLanguage();
        SetClock(&clock);
        // Short time-outs matter because the silent ttyS7 is waited out at each baud rate the
        // serial search tries.
        SetSerialTimeouts({100, 300, 300});
        // Two monitors on two pseudo-terminals, offered as ttyUSB0 and ttyUSB1.
        monitorA.State().identity = "VRX20 serial A ";
        monitorA.State().serialNumber = 40000;
        monitorB.State().identity = "VRX20 serial B ";
        // monitorB keeps its default serial number, which the search lists as 1234; its state 1
        // gives it a different status text, T1419, from the others.
        monitorB.State().deviceState = 1;
        ASSERT_TRUE(ptyA.Start());
        ASSERT_TRUE(ptyB.Start());
        // Each server must be started first, because its slave path exists only once it runs.
        fs::create_symlink(ptyA.SlavePath(), dir / "dev/ttyUSB0");
        fs::create_symlink(ptyB.SlavePath(), dir / "dev/ttyUSB1");
        // A silent serial port as well: opens, answers nothing.
        ASSERT_TRUE(silentPty.Start());
        // Silent on every request, so ttyS7 opens but never turns up as a row.
        silent.AddFault(vrxsim::Fault::Silence(-1));
        fs::create_symlink(silentPty.SlavePath(), dir / "dev/ttyS7");
        // The third argument, 1, overwrites any value left in the environment; TearDown unsets the
        // variable again.
        setenv("VRX20_PORT_DIR", (dir / "dev").c_str(), 1);
        // One bridge with a monitor behind it, one with nothing.
        usbMonitor.State().identity = "VRX20 usb      ";
        usbMonitor.State().serialNumber = 7;
        bridge.Attach(4113, &usbMonitor);
        // A device with no monitor behind it is never listed, so the USB search yields only 4113.
        bridge.Attach(4242, nullptr);
        SetFtBackend(&bridge);
        SetLinkPort("ttyS0");
        SetLinkBaudRate(250000);
    }
    void TearDown() override {
        ClosePort();
        unsetenv("VRX20_PORT_DIR");
        SetClock(nullptr);
        ptyA.Stop();
        ptyB.Stop();
        silentPty.Stop();
    }
    // Reads the given column of each top-level row in display order.
    std::vector<std::string> Column(const TForm_port& w, int column) {
        std::vector<std::string> values;
        for (int i = 0; i < w.Seznam->topLevelItemCount(); ++i)
            values.push_back(w.Seznam->topLevelItem(i)->text(column).toStdString());
        return values;
    }

    test::TempSettingsFolder settings;
    fs::path dir;
    FakeClock clock;
    test::RecordingUi ui;
    vrxsim::Monitor monitorA, monitorB, silent, usbMonitor;
    vrxsim::PtyServer ptyA{monitorA}, ptyB{monitorB}, silentPty{silent};
    vrxsim::EmulatedBridge bridge;
};

} // namespace

// Showing the window runs a USB-only search, so no serial monitor is asked anything.
TEST_F(PortSearchFixture, ActivationSearchesUsbOnlyAndOkTakesTheBridge) {
    TForm_port w;
    w.show(); // activation: a USB search
    EXPECT_EQ(Column(w, 0), (std::vector<std::string>{"4113"}));
    EXPECT_EQ(Column(w, 2), (std::vector<std::string>{"VRX20 usb      "}));
    EXPECT_TRUE(w.Button1->isEnabled());
    EXPECT_FALSE(w.CheckBox2->isChecked());
    EXPECT_TRUE(monitorA.RequestLetters().empty());
    EXPECT_EQ(LinkPortName(), "ttyS0");

    // OK without a chosen row keeps the window open.
    w.Button1Click();
    // The numbered language shows text ids as "T" plus the number; 1425 and 1426 are the message
    // and caption for OK with no row chosen.
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{1425}));
    EXPECT_EQ(ui.shown[0].captionId, 1426);
    EXPECT_TRUE(w.isVisible());

    w.Seznam->setCurrentItem(w.Seznam->topLevelItem(0));
    // The 250 set here is replaced: choosing the bridge leaves the packet length at 4000.
    SetLinkPacketLength(250);
    w.Button1Click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(LinkPacketLength(), 4000);
    EXPECT_EQ(LinkPortName(), "4113");
    EXPECT_TRUE(LinkIsUsb());
    EXPECT_TRUE(LinkIsOpen());
    std::string config;
    ASSERT_TRUE(ReadWholeFile(SettingsPath("config.r20"), config));
    // The stored config starts with the port name followed by a NUL byte.
    EXPECT_EQ(config.substr(0, 5), std::string("4113\0", 5));
    // What the main window's status bar shows for the new link.
    LinkStatusTexts shown = IdentifyForStatusBar();
    EXPECT_TRUE(shown.identified);
    EXPECT_EQ(shown.port, "USB(4113)");
    EXPECT_EQ(shown.identity, "VRX20 usb      ");
    EXPECT_EQ(shown.serial, "T1417 7");
}

TEST_F(PortSearchFixture, SerialSearchListsBothTerminalsAndStoresTheChosenOne) {
    TForm_port w;
    w.show();
    w.CheckBox2->setChecked(true);
    // CheckBox2 turns on the serial part of the search and Button2 starts it; the bridge row comes
    // first, then ttyUSB0 and ttyUSB1, and ttyS7 is missing.
    w.Button2Click();
    EXPECT_EQ(Column(w, 0), (std::vector<std::string>{"4113", "ttyUSB0", "ttyUSB1"}));
    EXPECT_EQ(Column(w, 3), (std::vector<std::string>{"7", "40000", "1234"}));
    EXPECT_EQ(Column(w, 4), (std::vector<std::string>{"T1418", "T1418", "T1419"}));
    EXPECT_EQ(Column(w, 1)[1], (dir / "dev/ttyUSB0").string());
    vrx::test::SaveScreenshot(w, "link");
    // The silent port was tried at both baud rates.
    EXPECT_EQ(silent.RequestLetters().size(), 2u);
    EXPECT_EQ(LinkPortName(), "ttyS0");
    // The search itself neither changes nor leaves open the link.
    EXPECT_FALSE(LinkIsOpen());

    w.Seznam->setCurrentItem(w.Seznam->topLevelItem(2));
    w.Button1Click();
    EXPECT_EQ(LinkPortName(), "ttyUSB1");
    EXPECT_FALSE(LinkIsUsb());
    // The baud rate set in SetUp survives the choice and goes into config.r20 with the port name.
    EXPECT_EQ(LinkBaudRate(), 250000u);
    std::string config;
    ASSERT_TRUE(ReadWholeFile(SettingsPath("config.r20"), config));
    EXPECT_EQ(config, EncodePortConfig("ttyUSB1", 250000));
}

TEST_F(PortSearchFixture, AbortKeepsRowsFoundSoFarAndThePort) {
    TForm_port w;
    w.show();
    // With USB off, the search first clears the list, so one row means ttyUSB0 has just been
    // added.
    w.CheckBox1->setChecked(false);
    w.CheckBox2->setChecked(true);
    // The abort button is pressed while the second terminal is tried.
    bool pressed = false;
    ui.onEvents = [&] {
        if (w.Seznam->topLevelItemCount() == 1 && !pressed) {
            pressed = true;
            // The abort is clicked from inside pending-event handling, while the search is still
            // running.
            w.BitBtn1Click();
        }
    };
    w.Button2Click();
    ui.onEvents = nullptr;
    EXPECT_EQ(Column(w, 0), (std::vector<std::string>{"ttyUSB0"}));
    EXPECT_EQ(LinkPortName(), "ttyS0");
    // ttyUSB1 is never asked because the abort came first.
    EXPECT_TRUE(monitorB.RequestLetters().empty());
}

TEST_F(PortSearchFixture, NoSearchWhileAModemCallIsUp) {
    ASSERT_EQ(OpenSerialPort("ttyUSB0", 0, 115200), 0);
    SetLinkPort("ttyUSB0");
    // Marks a call as up without a modem, which is enough for the search to refuse.
    Link().ModemConnected = 1;
    std::vector<FoundPort> rows;
    PortSearchView view{[](const std::string&) {}, [](const FoundPort&) {}};
    EXPECT_EQ(SearchPorts(true, true, view, rows), SearchOutcome::RefusedDuringCall);
    EXPECT_TRUE(LinkIsOpen());

    TForm_port w;
    w.show();
    EXPECT_TRUE(LinkIsOpen());
    // Instead of searching, the window opens on its modem page and leaves the list empty.
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
    EXPECT_EQ(w.Seznam->topLevelItemCount(), 0);
    EXPECT_TRUE(usbMonitor.RequestLetters().empty());
}

TEST_F(PortSearchFixture, ModemPageDialsKeepsTheCallAndHangsUp) {
    vrxsim::Monitor far;
    far.State().identity = "VRX20 far away ";
    vrxsim::HayesModem modem{far};
    ASSERT_TRUE(modem.Start());
    TForm_port w;
    w.show();
    w.PageControl1->setCurrentWidget(w.TabSheet2);
    w.ComboBox1->setEditText(QString::fromStdString(modem.PortName()));
    w.ComboBox2->setEditText("5551234");
    w.ComboBox3->setEditText("500");
    w.BitBtn2Click();
    EXPECT_EQ(Link().ModemConnected, 1);
    EXPECT_EQ(LinkPacketLength(), 500);
    EXPECT_FALSE(w.BitBtn2->isEnabled());
    EXPECT_TRUE(w.Memo1->toPlainText().contains("CONNECT 9600"));
    EXPECT_TRUE(w.Memo1->toPlainText().contains("VRX20 far away"));
    vrx::test::SaveScreenshot(w, "link-modem");

    // Storing the number keeps the call; the book then offers it.
    w.SpeedButton1Click();
    EXPECT_TRUE(LinkIsOpen());
    EXPECT_EQ(w.ComboBox2->count(), 1);
    EXPECT_EQ(w.ComboBox2->currentText(), "5551234");

    // BitBtn3 hangs up and enables the dial button again.
    w.BitBtn3Click();
    EXPECT_EQ(Link().ModemConnected, 0);
    EXPECT_TRUE(w.BitBtn2->isEnabled());
    EXPECT_EQ(modem.HangUps(), 1);
    modem.Stop();
}

TEST_F(PortSearchFixture, OkOnADirectLinkDuringAModemCallHangsUpFirst) {
    vrxsim::Monitor far;
    vrxsim::HayesModem modem{far};
    ASSERT_TRUE(modem.Start());
    TForm_port w;
    w.show(); // finds the bridge 4113
    ASSERT_EQ(w.Seznam->topLevelItemCount(), 1);
    w.ComboBox1->setEditText(QString::fromStdString(modem.PortName()));
    w.ComboBox2->setEditText("5551234");
    w.BitBtn2Click();
    ASSERT_EQ(Link().ModemConnected, 1);

    w.Seznam->setCurrentItem(w.Seznam->topLevelItem(0));
    // OK on a direct row while a call is up hangs the modem up before switching to the bridge.
    w.Button1Click();
    EXPECT_EQ(Link().ModemConnected, 0);
    EXPECT_EQ(modem.HangUps(), 1);
    EXPECT_EQ(LinkPortName(), "4113");
    EXPECT_TRUE(LinkIsUsb());
    // The link window searches again at its next showing.
    w.hide();
    w.show();
    EXPECT_EQ(w.Seznam->topLevelItemCount(), 1);
    modem.Stop();
}

TEST_F(PortSearchFixture, TheStoredPortIsAlwaysTriedAndOffered) {
    // A monitor on a port outside the listed families (a pseudo-terminal of
    // the emulated monitor), stored in config.r20 by an earlier choice.
    vrxsim::Monitor elsewhere;
    elsewhere.State().identity = "VRX20 pty      ";
    vrxsim::PtyServer server{elsewhere};
    ASSERT_TRUE(server.Start());
    SetLinkPort(server.PortName());
    // Saving while the pseudo-terminal is chosen stores it in config.r20; choosing ttyS0 again
    // makes the stored port differ from the current one.
    SaveConfig();
    SetLinkPort("ttyS0");
    ASSERT_EQ(SerialSearchNames().back(), server.PortName());

    // The activation's search (USB only) offers it after the bridge.
    TForm_port w;
    w.show();
    EXPECT_EQ(Column(w, 0), (std::vector<std::string>{"4113", server.PortName()}));
    EXPECT_EQ(Column(w, 2)[1], "VRX20 pty      ");

    // The serial search offers it after the listed ports, once.
    w.CheckBox2->setChecked(true);
    w.Button2Click();
    // The stored port comes after the listed ports and is not listed twice.
    EXPECT_EQ(Column(w, 0), (std::vector<std::string>{"4113", "ttyUSB0", "ttyUSB1", server.PortName()}));

    // Choosing it makes it the link again.
    w.Seznam->setCurrentItem(w.Seznam->topLevelItem(3));
    w.Button1Click();
    EXPECT_EQ(LinkPortName(), server.PortName());
    EXPECT_TRUE(LinkIsOpen());
    ClosePort();
    server.Stop();
}

TEST_F(PortSearchFixture, OkShowsTheLinkInTheHubsStatusPanels) {
    test::RecordingShell shell;
    TForm_port w;
    w.show();
    w.Seznam->setCurrentItem(w.Seznam->topLevelItem(0));
    w.Button1Click();
    // Two status updates: the first at OK carries the port name and text 1415, and the second,
    // after identification, carries the USB form, identity and serial number.
    ASSERT_EQ(shell.linkStatus.size(), 2u);
    EXPECT_EQ(shell.linkStatus[0].port, "4113");
    EXPECT_EQ(shell.linkStatus[0].identity, "T1415");
    EXPECT_EQ(shell.linkStatus[1].port, "USB(4113)");
    EXPECT_EQ(shell.linkStatus[1].identity, "VRX20 usb      ");
    EXPECT_EQ(shell.linkStatus[1].serial, "T1417 7");
}
