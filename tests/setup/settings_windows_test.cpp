// The device-settings windows against the emulated monitor on a
// pseudo-terminal: read, change, write back and read again; failures at each
// step; GSM files through the window.
#include "hub/Vrx_20_hlavni_panel.h"
#include "link/LinkFixture.h"
#include "link/PortLayer.h"
#include "setup/Displej.h"
#include "setup/Gsm.h"
#include "setup/PhaseShift.h"
#include "setup/Rele.h"
#include "setup/Ucinik.h"
#include "shell/Format.h"
#include "shell/SafeFile.h"
#include "support/Screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace vrx::test {
namespace {

using vrxsim::Fault;
using vrxsim::MonitorState;

class SettingsWindows : public PtyLinkTest {
protected:
    void SetUp() override {
        App();
        PtyLinkTest::SetUp();
        SetNumberLocale({".", ","});
    }
    // The payload of the last request with these letters.
    std::vector<uint8_t> LastPayload(const std::string& letters) {
        std::vector<uint8_t> payload;
        for (const auto& logged : monitor.RequestLog())
            if (logged.request.letters == letters)
                payload = logged.request.payload;
        return payload;
    }
};

TEST_F(SettingsWindows, DisplayReadChangedWrittenAndReadAgain) {
    monitor.Edit([](MonitorState& s) {
        auto& d = s.commands.settings.display;
        d[0] = 40;
        for (size_t i = 1; i < d.size(); ++i)
            d[i] = i % 2 ? 1 : 0; // odd screens on, and the spare bytes alternating
        s.commands.ranges.recProbes[3] = 13;
    });
    TForm_displej window;
    window.EnsureContents(); // its controls are made when first shown or used
    EXPECT_FALSE(window.Button_zadej->isEnabled());
    window.FormActivate();
    EXPECT_EQ(window.TrackBar1->value(), 40);
    EXPECT_TRUE(window.CheckBoxes[0]->isChecked());
    EXPECT_FALSE(window.CheckBoxes[1]->isChecked());
    EXPECT_TRUE(window.Button_zadej->isEnabled());
    // Temperature sensor on the fourth input.
    EXPECT_EQ(window.CheckBoxes[4]->text(), "T242");
    EXPECT_EQ(window.CheckBoxes[29]->text(), "T245");
    EXPECT_EQ(window.CheckBoxes[5]->text(), "T205");

    window.TrackBar1->setValue(1);
    for (QCheckBox* box : window.CheckBoxes)
        box->setChecked(false);
    window.CheckBoxes[31]->setChecked(true); // phase angles
    EXPECT_EQ(window.WriteDisplaySetup(), 0);
    EXPECT_EQ(ui.shown.back().text, "T237");
    const std::vector<uint8_t> sent = LastPayload("os");
    ASSERT_EQ(sent.size(), 41u);
    EXPECT_EQ(sent[0], 1);
    for (size_t i = 1; i <= 31; ++i)
        EXPECT_EQ(sent[i], 0) << i;
    EXPECT_EQ(sent[32], 1);
    for (size_t i = 33; i <= 40; ++i)
        EXPECT_EQ(sent[i], i % 2 ? 1 : 0) << i;

    TForm_displej again;
    monitor.Edit([](MonitorState& s) { s.commands.ranges.recProbes[3] = 1; });
    again.FormActivate();
    EXPECT_EQ(again.TrackBar1->value(), 1);
    EXPECT_FALSE(again.CheckBoxes[0]->isChecked());
    EXPECT_TRUE(again.CheckBoxes[31]->isChecked());
    EXPECT_EQ(again.CheckBoxes[4]->text(), "T204");
    SaveScreenshot(again, "settings_display");
}

TEST_F(SettingsWindows, DisplayFailuresKeepTheControlsAndWriteNothing) {
    monitor.Edit([](MonitorState& s) { s.commands.settings.display[0] = 50; });
    TForm_displej window;
    window.FormActivate();
    ASSERT_EQ(window.TrackBar1->value(), 50);
    // "c?" fails after "o?" answered: nothing of the new reading is shown and
    // the write button waits for a good reading.
    monitor.Edit([](MonitorState& s) { s.commands.settings.display[0] = 9; });
    monitor.AddFault(Fault::Error(3, -1).For("c?"));
    EXPECT_EQ(window.ReadDisplaySetup(), -1);
    EXPECT_EQ(window.TrackBar1->value(), 50);
    EXPECT_EQ(ui.shown.back().text, "T246");
    EXPECT_FALSE(window.Button_zadej->isEnabled());
    monitor.ClearLog();
    EXPECT_EQ(window.WriteDisplaySetup(), -1);
    EXPECT_TRUE(LastPayload("os").empty());
    monitor.ClearFaults();
    // A write that fails shows its message, and the window closes.
    ASSERT_EQ(window.ReadDisplaySetup(), 0);
    monitor.AddFault(Fault::Silence(-1).For("os"));
    window.show();
    window.Button_zadej->click();
    EXPECT_EQ(ui.shown.back().text, "T236");
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SettingsWindows, RelayLimitsReadChangedWrittenAndReadAgain) {
    monitor.Edit([](MonitorState& s) {
        // Wire order: maxima U1..U3, minima U1..U3, maxima I0..I3.
        s.commands.settings.relayLimits = {11000, 65535, 11050, 9000, 65534, 0, 20000, 12000, 65535, 65535};
        s.commands.settings.energyBits = std::bit_cast<uint32_t>(1000.0f);
    });
    TForm_rele window;
    window.EnsureContents(); // its controls are made when first shown or used
    EXPECT_FALSE(window.BitBtn2->isEnabled());
    window.FormActivate();
    EXPECT_EQ(window.windowTitle(), "T260");
    // Window order: maxima U1, U2, U3, I0, I1, I2, I3, minima U1, U2, U3.
    const bool on[10] = {true, false, true, true, true, false, false, true, false, true};
    const int value[10] = {110, 110, 110, 133, 120, 110, 110, 90, 90, 1};
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(window.CheckBoxes[i]->isChecked(), on[i]) << i;
        EXPECT_EQ(window.SpinEdits[i]->isEnabled(), on[i]) << i;
        EXPECT_EQ(window.SpinEdits[i]->value(), value[i]) << i;
    }
    EXPECT_TRUE(window.CheckBoxes[10]->isChecked());
    EXPECT_EQ(window.Edit1->text(), "1000");

    // U1 maximum at 115, everything else off.
    for (QCheckBox* box : window.CheckBoxes)
        box->setChecked(false);
    window.CheckBoxes[0]->setChecked(true);
    window.SpinEdits[0]->setValue(115);
    EXPECT_EQ(window.WriteRelayLimits(), 0);
    const std::vector<uint8_t> sent = LastPayload("Rs");
    ASSERT_EQ(sent.size(), 22u);
    EXPECT_EQ(sent[0] << 8 | sent[1], 11500);
    for (size_t k = 1; k < 10; ++k)
        EXPECT_EQ(sent[2 * k] << 8 | sent[2 * k + 1], 65534) << k;
    EXPECT_EQ(sent[20], 0);
    EXPECT_EQ(sent[21], 0);

    // An energy limit of 1000 sends its two high bytes.
    window.CheckBoxes[10]->setChecked(true);
    window.Edit1->setText("1000");
    EXPECT_EQ(window.WriteRelayLimits(), 0);
    EXPECT_EQ(LastPayload("Rs")[20], 0x44);
    EXPECT_EQ(LastPayload("Rs")[21], 0x7A);

    TForm_rele again;
    again.FormActivate();
    EXPECT_TRUE(again.CheckBoxes[0]->isChecked());
    EXPECT_EQ(again.SpinEdits[0]->value(), 115);
    for (size_t i = 1; i < 10; ++i)
        EXPECT_FALSE(again.CheckBoxes[i]->isChecked()) << i;
    EXPECT_EQ(again.Edit1->text(), "1000");
    SaveScreenshot(again, "settings_relays");
}

TEST_F(SettingsWindows, RelayFailuresAndABadEnergyText) {
    TForm_rele window;
    window.FormActivate();
    window.show();
    // Letters as the energy limit: a message, nothing sent, the window stays.
    window.CheckBoxes[10]->setChecked(true);
    window.Edit1->setText("abc");
    monitor.ClearLog();
    window.BitBtn2->click();
    EXPECT_EQ(ui.TextIds().back(), 279);
    EXPECT_EQ(ui.shown.back().captionId, 278);
    EXPECT_TRUE(LastPayload("Rs").empty());
    EXPECT_TRUE(window.isVisible());
    // A failed send: message 280 and the window closes.
    window.Edit1->setText("5");
    monitor.AddFault(Fault::Silence(-1).For("Rs"));
    window.BitBtn2->click();
    EXPECT_EQ(ui.TextIds().back(), 280);
    EXPECT_FALSE(window.isVisible());
    monitor.ClearFaults();
    // A failed read leaves the controls and keeps them from being written.
    monitor.AddFault(Fault::Silence(-1).For("R?"));
    window.SpinEdits[0]->setValue(99);
    EXPECT_EQ(window.ReadRelayLimits(), -1);
    EXPECT_EQ(window.SpinEdits[0]->value(), 99);
    EXPECT_FALSE(window.BitBtn2->isEnabled());
}

GsmControls SampleWindowGsm() {
    GsmControls c;
    c.text = "Alarm VRX";
    c.email = "servis@example.cz";
    c.number = "+420601234567";
    c.sendSms = true;
    c.sendEmail = true;
    c.regular = true;
    c.period = 6;
    c.limits = {110, 0, 129, 90, 0, 85, 120, 0, 0, 129};
    c.hour = 7;
    c.minute = 30;
    c.second = 0;
    return c;
}

TEST_F(SettingsWindows, GsmReadChangedWrittenAndReadAgain) {
    const GsmSettings initial = GsmSettingsFromControls(SampleWindowGsm());
    monitor.Edit([&initial](MonitorState& s) {
        auto& k = s.commands.settings;
        std::memcpy(k.gsmText.data(), initial.text.data(), initial.text.size());
        std::memcpy(k.gsmEmail.data(), initial.email.data(), initial.email.size());
        std::memcpy(k.gsmNumber.data(), initial.number.data(), initial.number.size());
        std::copy(initial.options.begin(), initial.options.end(), k.gsmOptions.begin());
    });
    TForm_GSM window;
    window.FormActivate();
    // Neither SMS nor e-mail: text, period and limits disabled.
    EXPECT_FALSE(window.Edit1->isEnabled());
    EXPECT_FALSE(window.LimitEdits[0]->isEnabled());
    EXPECT_FALSE(window.BitBtn6->isEnabled()); // not a USB link
    EXPECT_TRUE(monitor.RequestLetters().empty());

    ASSERT_EQ(window.ReadGsmSettings(), GsmLinkOutcome::Done);
    EXPECT_EQ(window.Edit1->text(), "Alarm VRX");
    EXPECT_EQ(window.Edit3->text(), "+420601234567");
    EXPECT_TRUE(window.CheckBox1->isChecked());
    EXPECT_TRUE(window.Edit1->isEnabled());
    EXPECT_TRUE(window.DateTimePicker1->isEnabled());
    EXPECT_EQ(window.DateTimePicker1->time(), QTime(7, 30, 0));
    EXPECT_EQ(window.LimitEdits[0]->value(), 90);  // U1 drop
    EXPECT_EQ(window.LimitEdits[3]->value(), 110); // U1 rise
    EXPECT_EQ(window.LimitEdits[9]->value(), 129); // I0 rise
    // Limits coloured: off pale red, on pale green.
    EXPECT_EQ(window.LimitEdits[4]->palette().color(QPalette::Base), QColor(0xFF, 0x99, 0x99));
    EXPECT_EQ(window.LimitEdits[3]->palette().color(QPalette::Base), QColor(0xCC, 0xFF, 0xCC));
    EXPECT_TRUE(window.Controls().sendEmail); // hidden, but kept

    window.Edit1->setText(QString::fromUtf8("Výpadek"));
    EXPECT_EQ(window.Edit1->text(), "Vypadek");
    window.LimitEdits[1]->setValue(129);
    window.DateTimePicker1->setTime(QTime(23, 59, 58));
    window.show();
    window.BitBtn1->click();
    EXPECT_EQ(ui.TextIds().back(), 2653);
    EXPECT_FALSE(window.isVisible());
    const std::vector<uint8_t> sent = LastPayload("gw");
    ASSERT_EQ(sent.size(), 168u);
    EXPECT_EQ(sent[155], 23); // request byte 158
    EXPECT_EQ(sent[156], 59);
    EXPECT_EQ(sent[157], 58);
    for (size_t i = 158; i < 168; ++i)
        EXPECT_EQ(sent[i], 0) << i;

    TForm_GSM again;
    again.FormActivate();
    ASSERT_EQ(again.ReadGsmSettings(), GsmLinkOutcome::Done);
    GsmControls expected = SampleWindowGsm();
    expected.text = "Vypadek";
    expected.limits[4] = 129;
    expected.hour = 23;
    expected.minute = 59;
    expected.second = 58;
    const GsmControls shown = again.Controls();
    EXPECT_EQ(shown.text, expected.text);
    EXPECT_EQ(shown.email, expected.email);
    EXPECT_EQ(shown.limits, expected.limits);
    EXPECT_EQ(shown.hour, 23);
    EXPECT_TRUE(shown.sendEmail);
    SaveScreenshot(again, "settings_gsm");
}

TEST_F(SettingsWindows, GsmFailuresChangeNothing) {
    TForm_GSM window;
    window.FormActivate();
    window.SetControls(SampleWindowGsm());
    // An impossible time in the reply: a message, every control as it was.
    monitor.Edit([](MonitorState& s) {
        s.commands.settings.gsmText[0] = 'Z';
        s.commands.settings.gsmOptions[14] = 24;
    });
    EXPECT_EQ(window.ReadGsmSettings(), GsmLinkOutcome::BadReply);
    EXPECT_EQ(ui.TextIds().back(), 2698);
    EXPECT_EQ(window.Edit1->text(), "Alarm VRX");
    // "g?" fails: a beep and a message.
    const int beeps = ui.beeps;
    monitor.AddFault(Fault::Silence(-1).For("g?"));
    EXPECT_EQ(window.ReadGsmSettings(), GsmLinkOutcome::Failed);
    EXPECT_EQ(ui.TextIds().back(), 2699);
    EXPECT_GT(ui.beeps, beeps);
    monitor.ClearFaults();
    // "gw" fails: message 2654 and the window stays open.
    monitor.AddFault(Fault::Silence(-1).For("gw"));
    EXPECT_FALSE(window.WriteGsmSettings());
    EXPECT_EQ(ui.TextIds().back(), 2654);
    monitor.ClearFaults();
    // A monitor without GSM: message 2690 for each of the three.
    monitor.Edit([](MonitorState& s) { s.commands.ranges.hardware[8] = 0; });
    EXPECT_EQ(window.ReadGsmSettings(), GsmLinkOutcome::NoGsmOption);
    EXPECT_TRUE(window.WriteGsmSettings());
    EXPECT_EQ(window.TestModem(), GsmLinkOutcome::NoGsmOption);
    EXPECT_EQ(ui.TextIds().back(), 2690);
    EXPECT_EQ(window.Edit1->text(), "Alarm VRX");
}

TEST_F(SettingsWindows, GsmFilesThroughTheWindowAndTheModemTest) {
    TempDir dir;
    const std::string path = dir.File("site.gsm");
    TForm_GSM window;
    window.FormActivate();
    window.SetControls(SampleWindowGsm());
    window.ChooseFile = [&path](bool) { return path; };
    window.SaveGsmFile();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes.size(), 166u);

    TForm_GSM other;
    other.FormActivate();
    other.ChooseFile = [&path](bool) { return path; };
    other.LoadGsmFile();
    const GsmControls loaded = other.Controls();
    const GsmControls sample = SampleWindowGsm();
    EXPECT_EQ(loaded.text, sample.text);
    EXPECT_EQ(loaded.email, sample.email);
    EXPECT_EQ(loaded.number, sample.number);
    EXPECT_EQ(loaded.limits, sample.limits);
    EXPECT_EQ(loaded.sendEmail, sample.sendEmail);
    EXPECT_EQ(loaded.hour, 7);
    EXPECT_EQ(loaded.minute, 30);

    // A short file: its message, nothing changed.
    ASSERT_TRUE(WriteFileAtomic(path, bytes.substr(0, 120)));
    other.Edit1->setText("mine");
    EXPECT_EQ(other.LoadGsmFileFrom(path), GsmFileStatus::Damaged);
    EXPECT_EQ(ui.TextIds().back(), 2697);
    EXPECT_EQ(other.Edit1->text(), "mine");
    // Cancelling the dialog does nothing.
    other.ChooseFile = [](bool) { return std::string(); };
    const size_t shown = ui.shown.size();
    other.LoadGsmFile();
    EXPECT_EQ(ui.shown.size(), shown);

    // The modem's identification, as one line.
    monitor.Edit([](MonitorState& s) { s.commands.settings.modemText = "SIM900\r\nR11.0"; });
    ASSERT_EQ(window.TestModem(), GsmLinkOutcome::Done);
    EXPECT_EQ(window.Edit4->text(), "SIM900  R11.0");
}

TEST_F(SettingsWindows, PhaseShiftReadChangedWrittenAndReadAgain) {
    monitor.Edit([](MonitorState& s) { s.commands.settings.phaseShiftBits = std::bit_cast<uint32_t>(6.0f); });
    TForm_ucinik window;
    EXPECT_EQ(window.CSpinEdit1->value(), 343);
    EXPECT_EQ(window.Label4->text(), "0.956");
    window.show(); // the activation reads the monitor
    EXPECT_EQ(window.CSpinEdit1->value(), 344);
    window.CSpinEdit1->setValue(359);
    window.BitBtn2->click();
    EXPECT_FALSE(window.isVisible());
    const float written = std::bit_cast<float>(monitor.Snapshot().commands.settings.phaseShiftBits);
    EXPECT_EQ(written, RadiansFromDegrees(359));
    EXPECT_NEAR(written, 6.265732f, 1e-6f);

    window.CSpinEdit1->setValue(0);
    EXPECT_EQ(window.Label4->text(), "1.000");
    ASSERT_EQ(window.ReadPhaseShift(false), 0);
    EXPECT_EQ(window.CSpinEdit1->value(), 359);
    window.BitBtn1->click();
    EXPECT_EQ(window.CSpinEdit1->value(), 343);
    EXPECT_EQ(window.Label4->text(), "0.956");
    // The red arrow at 343 degrees points a little below the reference.
    const QImage& picture = window.Picture();
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(0xC0, 0xC0, 0xC0));
    SaveScreenshot(window, "settings_phase_shift");
}

TEST_F(SettingsWindows, PhaseShiftRefusalsAndFailures) {
    TForm_ucinik window;
    window.CSpinEdit1->setValue(100);
    // The monitor's refusal (error code 2): explained on the button only.
    monitor.AddFault(Fault::Error(2, -1).For("u?"));
    EXPECT_EQ(window.ReadPhaseShift(false), -13);
    const size_t shown = ui.shown.size();
    window.BitBtn3->click();
    ASSERT_GT(ui.shown.size(), shown);
    EXPECT_EQ(ui.TextIds().back(), 2851);
    EXPECT_EQ(window.CSpinEdit1->value(), 100);
    EXPECT_FALSE(window.BitBtn2->isEnabled());
    // A value the user sets may be written.
    window.CSpinEdit1->setValue(101);
    EXPECT_TRUE(window.BitBtn2->isEnabled());
    monitor.AddFault(Fault::Error(2, -1).For("uc"));
    EXPECT_EQ(window.WritePhaseShift(), -13);
    EXPECT_EQ(ui.TextIds().back(), 2851);
}

} // namespace
} // namespace vrx::test

namespace vrx::test {
namespace {

TEST_F(SettingsWindows, MenuItemsFollowTheMonitorsOptions) {
    monitor.Edit([](MonitorState& s) { s.commands.ranges.hardware = {0, 1, 1, 1, 1, 1, 0, 1, 1}; });
    // The hub takes its port from the stored choice.
    ASSERT_TRUE(WriteFileAtomic(settings.File("config.r20"), EncodePortConfig(server.PortName(), 250000)));
    Form1 = new TForm1();
    Form1->RefreshDeviceStatus();
    EXPECT_FALSE(Form1->Nastavenobrazovek1->isEnabled()); // no display
    EXPECT_TRUE(Form1->Definicesepnutrel1->isEnabled());
    EXPECT_TRUE(Form1->FunkceGSMGPRS1->isEnabled());
    EXPECT_TRUE(Form1->Vchozhodnotainku1->isEnabled());
    // The command refreshes, identifies, and beeps when the item is off.
    monitor.ClearLog();
    const int beeps = ui.beeps;
    Form1->Nastavenobrazovek1Click();
    EXPECT_EQ(ui.beeps, beeps + 1);
    const auto letters = monitor.RequestLetters();
    EXPECT_NE(std::find(letters.begin(), letters.end(), "hw"), letters.end());
    EXPECT_EQ(std::find(letters.begin(), letters.end(), "o?"), letters.end());
    // A monitor with relay and GSM but without them now.
    monitor.Edit([](MonitorState& s) { s.commands.ranges.hardware = {1, 1, 1, 1, 1, 0, 0, 1, 0}; });
    Form1->RefreshDeviceStatus();
    EXPECT_TRUE(Form1->Nastavenobrazovek1->isEnabled());
    EXPECT_FALSE(Form1->Definicesepnutrel1->isEnabled());
    EXPECT_FALSE(Form1->FunkceGSMGPRS1->isEnabled());
    delete Form1;
    Form1 = nullptr;
}

} // namespace
} // namespace vrx::test
