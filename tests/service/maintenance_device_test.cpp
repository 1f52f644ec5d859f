// Corrections, firmware update, serial number and bridge, probe test and
// ratio constants against the emulated monitor.
#include "link/IdentityCommands.h"
#include "link/LinkFixture.h"
#include "link/LinkState.h"
#include "link/MemoryCommands.h"
#include "service/Firmware.h"
#include "service/Korekce.h"
#include "service/Prevod.h"
#include "service/Test_loop.h"
#include "service/Vc.h"
#include "shell/Format.h"
#include "shell/SafeFile.h"
#include "shell/WindowKit.h"
#include "support/Screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace vrx::test {
namespace {

class MaintenancePty : public PtyLinkTest {
protected:
    void SetUp() override {
        App();
        PtyLinkTest::SetUp();
        SetNumberLocale({".", ","});
    }
    // Counts the monitor's logged requests whose letters match exactly; tests call
    // monitor.ClearLog() first when a count must cover only one later step.
    int Count(const std::string& letters) {
        const auto sent = monitor.RequestLetters();
        return static_cast<int>(std::count(sent.begin(), sent.end(), letters));
    }
};

TEST_F(MaintenancePty, CorrectionsWrittenAndReadBack) {
    TForm_korekce window;
    window.FormActivate();
    CorrectionTable table{};
    // Even indices get (i / 2) × 0.0625 and odd ones 1 plus that, so index 6 is 0.1875; every
    // value fits the grid's four decimals, which lets the read-back compare equal.
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = (i % 2 ? 1.0f : 0.0f) + static_cast<float>(i / 2) * 0.0625f; // four decimals exactly
    window.ShowTable(table);
    window.BitBtn4Click();
    EXPECT_EQ(monitor.Snapshot().commands.ranges.corrections, table);
    EXPECT_TRUE(ui.shown.empty());

    window.BitBtn6Click(); // defaults in the grid, then the monitor's values again
    EXPECT_EQ(S(window.Tabulka_korekce->item(13, 2)->text()), "1.0000");
    // Row 13 column 1 is table index 6, so after the monitor's values are read back it shows
    // table[6] formatted the way the grid formats it.
    window.BitBtn3Click();
    EXPECT_EQ(S(window.Tabulka_korekce->item(13, 1)->text()), CorrectionText(table[6]));
    EXPECT_EQ(window.ValidateCorrectionGrid(), 0);
    EXPECT_EQ(window.CheckedTable(), table);
    SaveScreenshot(window, "korekce");

    // A refused "ck" is reported.
    monitor.AddFault(vrxsim::Fault::Error(2).For("ck"));
    // The fault refuses the next "ck" request, and the window reports it with message 2801.
    window.BitBtn4Click();
    EXPECT_EQ(ui.TextIds(), std::vector<int>{2801});
}

TEST_F(MaintenancePty, CorrectionFileSavedAndLoadedByTheWindow) {
    TForm_korekce window;
    window.FormActivate();
    window.BitBtn6Click();
    // One cell differs from the defaults; the defaults are restored between saving and loading, so
    // "0.2500" can only come from the file.
    window.Tabulka_korekce->item(1, 1)->setText("0.25");
    const std::string path = settings.Path() + "/k.c20";
    window.ChooseSaveFile = [&] { return path; };
    window.BitBtn2Click();
    window.BitBtn6Click();
    window.ChooseOpenFile = [&] { return path; };
    window.BitBtn1Click();
    EXPECT_EQ(S(window.Tabulka_korekce->item(1, 1)->text()), "0.2500");
    // A damaged file leaves the grid as it was.
    ASSERT_TRUE(WriteFileAtomic(path, "VRX20 too short"));
    // The file carries the right tag but the wrong length; loading reports message 2800 and the
    // cell keeps 0.2500.
    window.BitBtn1Click();
    EXPECT_EQ(ui.TextIds(), std::vector<int>{2800});
    EXPECT_EQ(S(window.Tabulka_korekce->item(1, 1)->text()), "0.2500");
}

// Fixture with a full firmware image and the monitor put into update mode; StartFirmwareUpdate
// must return 0 before any block is written.
class FirmwareTransfer : public MaintenancePty {
protected:
    void SetUp() override {
        MaintenancePty::SetUp();
        image.resize(FirmwareImageSize);
        // Each byte is (i × 31 + i / 509) mod 256, so neighbouring blocks differ: i = 1 gives 31
        // and i = 509 gives (15779 + 1) mod 256 = 164.
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<uint8_t>(i * 31 + i / 509);
        ASSERT_EQ(StartFirmwareUpdate(), 0);
    }
    FirmwareImage image;
};

TEST_F(FirmwareTransfer, RefusedBlockStopsTheWriteAndIsReportedBeforeTheReset) {
    // Writes from address 0x8000 on are refused; with 64-byte blocks 0x8000 / 64 = 512 blocks
    // pass, the 513th "sv" is refused and no further block is sent.
    monitor.Edit([](vrxsim::MonitorState& s) { s.commands.memory.protectedStart = 0x8000; });
    const FirmwareTransferOutcome out = WriteFirmwareImage(image, {});
    EXPECT_FALSE(out.complete);
    EXPECT_EQ(out.failedAddress, 0x8000u);
    EXPECT_EQ(Count("sv"), 0x8000 / 64 + 1);

    // The window: a red window and a message; closing asks before the reset.
    TForm_firmware window;
    window.SetServiceControls(true);
    window.FormActivate();
    // The image is placed directly and marked loaded, and the checked update box enables the write
    // button without the "fw" exchange.
    window.Image = image;
    window.FirmwareImageLoaded = true;
    window.CheckBox1->setChecked(true); // already in update mode
    EXPECT_TRUE(window.BitBtn5->isEnabled());
    // Cleared so that the single message checked below comes from the failed write; its text
    // carries the failed address 0x8000 as 32768.
    ui.shown.clear();
    window.BitBtn5Click();
    EXPECT_TRUE(window.WriteIncomplete());
    EXPECT_EQ(window.WindowColour(), QColor(255, 0, 0));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "T2806 32768. T2807");
    EXPECT_TRUE(window.BitBtn7->isEnabled());
    SaveScreenshot(window, "firmware");

    monitor.ClearLog();
    // Answers are used in order: Cancel keeps the window in update mode, then No leaves update
    // mode without sending "rs" and ends with message 2808.
    ui.answers = {MsgAnswer::Cancel, MsgAnswer::No};
    window.BitBtn7Click(); // Cancel: stays open
    EXPECT_TRUE(window.FirmwareUpdateMode);
    window.BitBtn7Click(); // No: closes without "rs"
    EXPECT_FALSE(window.FirmwareUpdateMode);
    EXPECT_EQ(Count("rs"), 0);
    EXPECT_EQ(ui.TextIds().back(), 2808);
}

TEST_F(MaintenancePty, FirmwareWindowLoadsAFileAndResetsOnClose) {
    TForm_firmware window;
    window.FormActivate();
    // Without SetServiceControls(true) the update box and the write button stay disabled.
    EXPECT_FALSE(window.CheckBox1->isEnabled()); // not in service mode
    EXPECT_FALSE(window.BitBtn5->isEnabled());
    const std::string odd = settings.Path() + "/odd.bin";
    // A file one byte short of the image size is refused with text 1743; the label still names the
    // refused file and no image counts as loaded.
    ASSERT_TRUE(WriteFileAtomic(odd, std::string(FirmwareImageSize - 1, 'x')));
    window.ChooseOpenFile = [&] { return odd; };
    window.BitBtn2Click();
    EXPECT_EQ(ui.TextIds(), std::vector<int>{0});
    EXPECT_EQ(ui.shown[0].text, "T1743");
    EXPECT_EQ(S(window.Label2->text()), "odd.bin"); // the refused file is named
    EXPECT_FALSE(window.FirmwareImageLoaded);
    EXPECT_FALSE(window.BitBtn3->isEnabled());
    const std::string gone = settings.Path() + "/gone.bin";
    window.ChooseOpenFile = [&] { return gone; };
    window.BitBtn2Click();
    EXPECT_EQ(ui.shown.back().text, "T1742");
    EXPECT_EQ(S(window.Label2->text()), "gone.bin");

    // Files store each 16-bit word with its bytes swapped, so the image starts 0x34, 0x12; the
    // table shows 16 bytes per row after an address column, hence "34" and "12" in columns 1 and 2
    // and "16" at the start of row 1.
    std::string file(FirmwareImageSize, '\0');
    file[0] = 0x12;
    file[1] = 0x34;
    const std::string good = settings.Path() + "/good.bin";
    ASSERT_TRUE(WriteFileAtomic(good, file));
    window.ChooseOpenFile = [&] { return good; };
    window.BitBtn2Click();
    EXPECT_EQ(S(window.Label2->text()), "good.bin");
    EXPECT_EQ(window.FirmwareTable->Cell(0, 1), "34");
    EXPECT_EQ(window.FirmwareTable->Cell(0, 2), "12");
    EXPECT_EQ(window.FirmwareTable->Cell(1, 0), "16");
    EXPECT_TRUE(window.BitBtn3->isEnabled());
    EXPECT_FALSE(window.BitBtn5->isEnabled()); // not in update mode yet

    // Answering Yes enters update mode with two "fw" requests, which enables the write button;
    // closing afterwards sends exactly one "rs".
    ui.answers = {MsgAnswer::Yes};
    window.BitBtn1Click();
    ASSERT_TRUE(window.FirmwareUpdateMode);
    EXPECT_EQ(Count("fw"), 2);
    EXPECT_TRUE(window.BitBtn5->isEnabled());
    monitor.ClearLog();
    window.BitBtn7Click();
    EXPECT_EQ(Count("rs"), 1);
}

// The same windows over the USB link fixture, whose bridge object records the library calls and
// the identity programmed at Location.
class MaintenanceUsb : public UsbLinkTest {
protected:
    void SetUp() override {
        App();
        UsbLinkTest::SetUp();
    }
};

TEST_F(MaintenanceUsb, SerialNumberAndBridgeIdentityProgrammed) {
    TForm_vc window;
    window.FormActivate();
    // Reading gives the emulated monitor's serial number 1234; the calls are cleared so that the
    // order check covers only the programming.
    window.BitBtn1Click();
    EXPECT_EQ(window.CSpinEdit1->value(), 1234);
    window.CSpinEdit1->setValue(65535);
    bridge.ClearCalls();
    EXPECT_TRUE(window.BitBtn2Click());
    EXPECT_EQ(monitor.Snapshot().serialNumber, 65535);
    const auto id = bridge.IdentityOf(Location);
    ASSERT_TRUE(id.programmed);
    EXPECT_EQ(id.erasures, 1);
    EXPECT_EQ(id.serialNumber, "65535");
    EXPECT_EQ(id.manufacturer, "Talvenor, a.s.");
    EXPECT_EQ(id.manufacturerId, "TALVENOR");
    EXPECT_EQ(id.description, "Monitor VRX20");
    EXPECT_EQ(id.data.Version, 2u);
    EXPECT_EQ(id.data.VendorId, 0x0403);
    EXPECT_EQ(id.data.ProductId, 0x6001);
    EXPECT_EQ(id.data.MaxPower, 44);
    EXPECT_EQ(id.data.USBVersion, 0x0110);
    EXPECT_EQ(id.data.RIsD2XX, 1);
    EXPECT_EQ(id.data.SerNumEnableR, 0);
    EXPECT_EQ(id.data.Cbus0, 0);
    // The erase, the user-area size query and the programming must follow one another with no call
    // between them.
    const auto calls = bridge.Calls();
    const auto erase = std::find(calls.begin(), calls.end(), "FT_EraseEE");
    ASSERT_NE(erase, calls.end());
    EXPECT_EQ(*(erase + 1), "FT_EE_UASize");
    EXPECT_EQ(*(erase + 2), "FT_EE_Program");
    // Message 2915 is the confirmation showing the number as it is written, and 2812 follows the
    // programming.
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{2915, 2812}));
    EXPECT_EQ(ui.shown[0].text, "T2915\n\n65535"); // the number as it is written
    SaveScreenshot(window, "vc");
}

// The box starts at 0: one click must not give the monitor serial 0.
TEST_F(MaintenanceUsb, SerialNumberIsWrittenOnlyAfterTheUserConfirmsIt) {
    TForm_vc window;
    window.FormActivate();
    window.CSpinEdit1->setValue(0);
    monitor.ClearLog();
    bridge.ClearCalls();
    // Both No and Cancel must refuse; the question offers only Yes and No, with No as the default
    // button.
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Cancel}) {
        ui.shown.clear();
        ui.answers = {answer};
        EXPECT_FALSE(window.BitBtn2Click());
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].textId, 2915);
        EXPECT_EQ(ui.shown[0].text, "T2915\n\n0");
        EXPECT_EQ(ui.shown[0].buttons, unsigned{BtnYes | BtnNo});
        EXPECT_EQ(ui.shown[0].defaultButton, 1); // No
    }
    // Nothing was sent: the serial stays at 1234, no request reached the monitor and the bridge
    // saw no call.
    EXPECT_EQ(monitor.Snapshot().serialNumber, 1234);
    EXPECT_TRUE(monitor.RequestLog().empty());
    EXPECT_TRUE(bridge.Calls().empty());
}

TEST_F(MaintenanceUsb, FailingBridgeCallIsReportedAndStopsTheSequence) {
    TForm_vc window;
    window.FormActivate();
    window.CSpinEdit1->setValue(0);
    // The erase has already run when the size query fails, so the erasure count is 1 but nothing
    // is programmed; the error shows message 101 with caption 90 and the link ends closed.
    bridge.FailCall("FT_EE_UASize", FT_EEPROM_READ_FAILED);
    window.BitBtn2Click();
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{2915, 101}));
    EXPECT_EQ(ui.shown[1].captionId, 90);
    EXPECT_FALSE(bridge.IdentityOf(Location).programmed);
    EXPECT_EQ(bridge.IdentityOf(Location).erasures, 1);
    EXPECT_FALSE(LinkIsOpen());
}

TEST_F(MaintenanceUsb, RefusedSerialNumberAsksBeforeTheBridge) {
    TForm_vc window;
    window.FormActivate();
    window.CSpinEdit1->setValue(7);
    // Error 3 refuses "vc"; the second answer, to question 2810, decides whether the bridge is
    // programmed anyway: No stops before it, Yes programs serial "7".
    monitor.AddFault(vrxsim::Fault::Error(3).For("vc"));
    ui.answers = {MsgAnswer::Yes, MsgAnswer::No};
    EXPECT_FALSE(window.BitBtn2Click());
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{2915, 2810}));
    EXPECT_FALSE(bridge.IdentityOf(Location).programmed);
    monitor.AddFault(vrxsim::Fault::Error(3).For("vc"));
    ui.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    EXPECT_TRUE(window.BitBtn2Click());
    EXPECT_EQ(bridge.IdentityOf(Location).serialNumber, "7");
}

TEST_F(MaintenancePty, BridgeProgrammingNeedsAUsbLink) {
    TForm_vc window;
    window.FormActivate();
    // On the pseudo-terminal link the click still returns true, and message 2811 comes in place of
    // the bridge programming, with no beep.
    EXPECT_TRUE(window.BitBtn2Click());
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{2915, 2811}));
    EXPECT_EQ(ui.beeps, 0);
}

TEST_F(MaintenancePty, ProbeTestShowsTheAnswerPatternUntilAborted) {
    // A nonzero answer code marks a failed test, so input 1 range 2 and input 3 range 0 fail;
    // state 0 lets the test start without a question.
    monitor.Edit([](vrxsim::MonitorState& s) {
        s.commands.ranges.probeTestCodes[1][2] = 4; // I1 600 A
        s.commands.ranges.probeTestCodes[3][0] = 2; // I3 100 A
        s.deviceState = 0;
    });
    TForm_testloop window;
    window.FormActivate();
    window.InputBoxes[2]->setChecked(false); // I2
    window.RunProbeTest();
    ASSERT_TRUE(window.Running());
    EXPECT_FALSE(window.BitBtn2->isEnabled());
    // RunProbeTest sends the first test and each tick one more: inputs 0, 1 and 3 with four ranges
    // each give 12 (input, range) pairs, so entries 4 and 8 start inputs 1 and 3 and input 2 is
    // never sent.
    for (int tick = 1; tick < 12; ++tick)
        window.TimerTick();
    const auto tests = monitor.Snapshot().commands.ranges.probeTests;
    ASSERT_EQ(tests.size(), 12u);
    EXPECT_EQ(tests.front(), (std::pair<uint8_t, uint8_t>{0, 0}));
    EXPECT_EQ(tests[4], (std::pair<uint8_t, uint8_t>{1, 0}));
    EXPECT_EQ(tests[8], (std::pair<uint8_t, uint8_t>{3, 0}));
    EXPECT_EQ(window.StatusOf(0, 3), ProbeStatus::Ok);
    EXPECT_EQ(window.StatusOf(1, 2), ProbeStatus::Error);
    EXPECT_EQ(window.StatusOf(3, 0), ProbeStatus::Error);
    EXPECT_EQ(window.StatusOf(3, 1), ProbeStatus::Ok);
    EXPECT_EQ(window.StatusOf(2, 0), ProbeStatus::Untested);
    SaveScreenshot(window, "testloop");

    // Abort mid-pass: the next tick sends nothing and the test is idle.
    window.TimerTick(); // the second pass begins with I0 100 A
    // The abort makes the pending tick send nothing, so the count stays at 13 and the start button
    // is enabled again.
    window.BitBtn1Click();
    window.TimerTick();
    EXPECT_FALSE(window.Running());
    EXPECT_TRUE(window.BitBtn2->isEnabled());
    EXPECT_EQ(monitor.Snapshot().commands.ranges.probeTests.size(), 13u);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(MaintenancePty, ProbeTestNeedsRcLoopControlAndAsksToStopARecording) {
    monitor.Edit([](vrxsim::MonitorState& s) { s.commands.ranges.hardware[7] = 0; });
    TForm_testloop window;
    window.FormActivate();
    window.RunProbeTest();
    EXPECT_FALSE(window.Running());
    EXPECT_EQ(ui.TextIds(), std::vector<int>{2615});

    monitor.Edit([](vrxsim::MonitorState& s) {
        s.commands.ranges.hardware[7] = 1;
        s.deviceState = 1;
    });
    ui.shown.clear();
    ui.answers = {MsgAnswer::No};
    // With state 1 the window asks first; No leaves the monitor without "S0" or "Bb" and every
    // status untested.
    window.RunProbeTest();
    EXPECT_FALSE(window.Running());
    EXPECT_EQ(Count("S0"), 0);
    EXPECT_EQ(Count("Bb"), 0);
    EXPECT_EQ(window.StatusOf(0, 0), ProbeStatus::Untested);
}

TEST_F(MaintenancePty, RatioConstantsWrittenWithTheMonitorsProbeCodes) {
    monitor.Edit([](vrxsim::MonitorState& s) {
        // The probe codes and phase flag set here must come back unchanged after the write,
        // showing that the window sends the monitor's own codes.
        s.commands.ranges.recProbes = {5, 6, 7, 13};
        s.commands.ranges.meterProbes = {13, 1, 2, 3};
        s.commands.ranges.meterPhaseFlag = 1;
    });
    TForm_prevod window;
    window.FormActivate();
    EXPECT_EQ(S(window.Edits[0]->text()), "398.3717");
    EXPECT_EQ(S(window.Edits[1]->text()), "100.0000");
    window.Edits[1]->setText("1,000.0000");
    window.Edits[11]->setText("-12.5");
    window.BitBtn2Click();
    EXPECT_EQ(ui.TextIds(), std::vector<int>{1909});
    auto s = monitor.Snapshot().commands.ranges;
    EXPECT_FLOAT_EQ(s.recCurrents[0], 1000.0f);
    EXPECT_EQ(s.recProbes, (std::array<uint8_t, 4>{5, 6, 7, 13}));
    EXPECT_FLOAT_EQ(s.meterSensorOffset, -12.5f);
    EXPECT_EQ(s.meterProbes, (std::array<uint8_t, 4>{13, 1, 2, 3}));
    EXPECT_EQ(s.meterPhaseFlag, 1);
    window.FormActivate();
    EXPECT_EQ(S(window.Edits[11]->text()), "-12.5000");
    SaveScreenshot(window, "prevod");

    // One bad value in the meter column: nothing at all is written.
    ui.shown.clear();
    // Edits[1] is valid but Edits[8] is empty, so the whole write is refused with 1908 before any
    // "cm" or "cr", and recCurrents[0] keeps 1000.
    monitor.ClearLog();
    window.Edits[1]->setText("5");
    window.Edits[8]->setText("");
    window.BitBtn2Click();
    EXPECT_EQ(ui.TextIds(), std::vector<int>{1908});
    EXPECT_EQ(Count("cm"), 0);
    EXPECT_EQ(Count("cr"), 0);
    EXPECT_FLOAT_EQ(monitor.Snapshot().commands.ranges.recCurrents[0], 1000.0f);

    // A recording monitor refuses; a failed "cr" is reported.
    window.Edits[8]->setText("100");
    // State 3 makes the window refuse with 1917; after state 0 a refused "cr" gives 2805.
    monitor.Edit([](vrxsim::MonitorState& st) { st.deviceState = 3; });
    ui.shown.clear();
    window.BitBtn2Click();
    EXPECT_EQ(ui.TextIds(), std::vector<int>{1917});
    monitor.Edit([](vrxsim::MonitorState& st) { st.deviceState = 0; });
    monitor.AddFault(vrxsim::Fault::Error(2).For("cr"));
    ui.shown.clear();
    window.BitBtn2Click();
    EXPECT_EQ(ui.TextIds(), std::vector<int>{2805});
}

} // namespace
} // namespace vrx::test
