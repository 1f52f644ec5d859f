// The live meter and its three satellite windows offscreen, refreshing
// against the emulated monitor over a pseudo-terminal: the values of a known
// three-phase system, overloads, the angles between the voltages, phasors,
// harmonics, a failed "V", a monitor that stops answering in the middle of a
// refresh, the refresh guard and a zero range. With VRX20_SCREENSHOT_DIR set,
// pictures of the windows are saved there.
#include "link/LinkFixture.h"
#include "live/Fazory.h"
#include "live/Fft.h"
#include "live/Fft_tabulka.h"
#include "live/LivePainting.h"
#include "live/Meridlo.h"
#include "shell/Format.h"
#include "shell/LanguageFile.h"
#include "shell/SafeFile.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include <bit>
#include <cmath>
#include <map>
#include <numbers>

namespace vrx::test {
namespace {

using vrxsim::Fault;
using vrxsim::MonitorState;

QApplication& App() {
    static int argc = 1;
    static char name[] = "test_live_meter";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// The number in front of " (" of a harmonic cell.
double Magnitude(const std::string& cell) {
    return std::stod(cell.substr(0, cell.find(" (")));
}

int Count(const std::vector<std::string>& letters, const std::string& of) {
    return static_cast<int>(std::count(letters.begin(), letters.end(), of));
}

std::string WaveLetters(int channel) {
    return std::string{'V', static_cast<char>(channel)};
}

class LiveMeterTest : public PtyLinkTest {
protected:
    void SetUp() override {
        App();
        PtyLinkTest::SetUp();
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(std::string(VRX20_SOURCE_DIR) + "/lang/english.lng", bytes));
        SetLanguageTable(ParseLanguageFile(bytes).table, true);
        SetNumberLocale({".", ","});
        Form_meridlo = new TForm_meridlo();
        Form_fazory = new TForm_fazory();
        Form_fft = new TForm_fft();
        Form_fft_tabulka = new TForm_fft_tabulka();
    }
    void TearDown() override {
        if (Form_meridlo->isVisible())
            Form_meridlo->hide();
        for (QWidget** w :
             {reinterpret_cast<QWidget**>(&Form_fft_tabulka), reinterpret_cast<QWidget**>(&Form_fft),
              reinterpret_cast<QWidget**>(&Form_fazory), reinterpret_cast<QWidget**>(&Form_meridlo)}) {
            delete *w;
            *w = nullptr;
        }
        PtyLinkTest::TearDown();
    }

    // Shows the meter: identification, "S2" for an idle monitor, first refresh.
    void Open() {
        Form_meridlo->show();
        QApplication::processEvents();
    }
    std::string Cell(int row, int column) { return Form_meridlo->TableCells()[row][column]; }
    TForm_meridlo& M() { return *Form_meridlo; }
};

TEST_F(LiveMeterTest, ActivationSwitchesAnIdleMonitorToLiveDisplayAndFillsTheTable) {
    Open();
    auto letters = monitor.RequestLetters();
    ASSERT_GE(letters.size(), 4u);
    EXPECT_EQ(letters[0], "??");
    EXPECT_EQ(letters[1], "S2");
    EXPECT_EQ(letters[2], "AK");
    EXPECT_EQ(Count(letters, "m?"), 1);
    EXPECT_EQ(Count(letters, "c?"), 0);
    EXPECT_GE(clock.TotalSleptMs(), 1); // the wait after "S2" ran on the clock
    EXPECT_EQ(monitor.Snapshot().deviceState, 2);

    EXPECT_EQ(Cell(1, 1), "       230.00");
    EXPECT_EQ(Cell(2, 1), "       230.00");
    EXPECT_EQ(Cell(2, 3), "       232.00");
    EXPECT_EQ(Cell(5, 2), "       51.00");
    EXPECT_EQ(Cell(3, 1), "       100.00");
    EXPECT_EQ(Cell(10, 1), "       -30.00");
    EXPECT_EQ(Cell(12, 1), "       50.00");
    EXPECT_FALSE(M().Overloaded());
    EXPECT_TRUE(M().RadioFazove->isChecked());
    EXPECT_TRUE(M().RadioFazove->isEnabled()); // state 2: live display
    EXPECT_EQ(M().LiveValuesValid, 1);
    EXPECT_TRUE(ui.shown.empty());
    SaveScreenshot(M(), "live_meter");

    // The timer's cycle: one "AK", seven "V", no nesting.
    monitor.ClearLog();
    M().Timer1Timer();
    letters = monitor.RequestLetters();
    EXPECT_EQ(Count(letters, "AK"), 1);
    for (int ch = 0; ch < 7; ++ch)
        EXPECT_EQ(Count(letters, WaveLetters(ch)), 1) << ch;
    EXPECT_EQ(M().MeterIdle, 1);
}

// With nothing on the port the meter's own identification says so, once,
// and the meter stays empty with automatic refresh off: no second message,
// no refresh behind it. (Opened from the main window's menu, the command's
// identification has said so before the meter opens.)
TEST_F(LiveMeterTest, NothingAttachedSaysSoOnceAndLeavesAnEmptyMeter) {
    SetLinkPort("vrx20-no-such-port");
    Open();
    EXPECT_EQ(ui.shown.size(), 1u) << ::testing::PrintToString(ui.TextIds());
    EXPECT_FALSE(M().CheckBox_casovani->isChecked());
    EXPECT_FALSE(M().Timer1->isActive());
    EXPECT_EQ(Cell(2, 1), " ");
    EXPECT_TRUE(monitor.RequestLetters().empty());
}

TEST_F(LiveMeterTest, AMonitorAlreadyInLiveDisplayGetsNoS2) {
    monitor.State().deviceState = 2;
    Open();
    EXPECT_EQ(Count(monitor.RequestLetters(), "S2"), 0);
}

TEST_F(LiveMeterTest, OverloadedVoltageAndRecordingRanges) {
    monitor.State().deviceState = 1; // recording: ranges from "c?", mode from "AK"
    monitor.State().commands.ranges.recCurrents = {100.0f, 100.0f, 200.0f, 100.0f};
    monitor.State().commands.live.inputs[5].rms = 320.0f; // U2 above 299
    vrxsim::ApplySines(monitor.State().commands.live);
    Open();
    EXPECT_EQ(Count(monitor.RequestLetters(), "c?"), 1);
    EXPECT_EQ(Count(monitor.RequestLetters(), "S2"), 0);
    const std::string over = GetText(619);
    EXPECT_EQ(Cell(2, 2), over);
    EXPECT_EQ(Cell(3, 2).substr(0, 8), "       ~");
    for (int row = 7; row <= 9; ++row) {
        EXPECT_EQ(Cell(row, 2), over);
        EXPECT_EQ(Cell(row, 4), over);
        EXPECT_NE(Cell(row, 1), over);
    }
    EXPECT_TRUE(M().Overloaded());
    EXPECT_FALSE(M().RadioFazove->isEnabled());
    EXPECT_FALSE(M().Celkovfzorovdiagram1->isEnabled()); // unequal current ranges
    SaveScreenshot(M(), "live_meter_overload");
}

TEST_F(LiveMeterTest, AnglesPhasorsAndHarmonicsOfTheKnownSystem) {
    auto& live = monitor.State().commands.live;
    live.inputs[4].harmonicRms[3] = 20.0f; // U1: 20 V of the 3rd, 10 V of the 5th
    live.inputs[4].harmonicRms[5] = 10.0f;
    live.inputs[1].harmonicRms[7] = 5.0f; // I1: 5 A of the 7th
    vrxsim::ApplySines(live);
    Open();
    M().fft1Click();
    M().ffttabulka1Click();
    M().Celkovfzorovdiagram1Click();
    M().Timer1Timer();

    // U2 lags U1 by 120 degrees, U3 U2 by 120 degrees: one sample is 5.625.
    for (float a : M().VoltageAngles) {
        double degrees = std::fmod(a * 180.0 / std::numbers::pi + 720.0, 360.0);
        EXPECT_NEAR(degrees, 120.0, 5.7);
    }

    auto rows = Form_fft_tabulka->Rows();
    ASSERT_EQ(rows.size(), 22u);
    for (int k = 0; k <= 20; ++k) {
        double u1 = k == 1 ? 230.0 : k == 3 ? 20.0 : k == 5 ? 10.0 : 0.0;
        double i1 = k == 1 ? 50.0 : k == 7 ? 5.0 : 0.0;
        double u2 = k == 1 ? 231.0 : 0.0;
        EXPECT_NEAR(Magnitude(rows[k + 1][1]), u1, 0.6) << "U1 h" << k;
        EXPECT_NEAR(Magnitude(rows[k + 1][4]), i1, 0.3) << "I1 h" << k;
        EXPECT_NEAR(Magnitude(rows[k + 1][2]), u2, 0.6) << "U2 h" << k;
    }

    // The complete diagram: U1 along the x axis, the voltage sum near zero.
    std::map<std::string, PhasorArrow> arrows;
    for (const auto& a : Form_fazory->Arrows())
        arrows[a.name] = a;
    ASSERT_EQ(arrows.size(), 8u);
    EXPECT_EQ(arrows["U1"].y1, arrows["U1"].y0);
    EXPECT_GT(arrows["U1"].x1, arrows["U1"].x0 + 100);
    EXPECT_LT(std::hypot(arrows["U0"].x1 - arrows["U0"].x0, arrows["U0"].y1 - arrows["U0"].y0), 25.0);
    SaveScreenshot(*Form_fft, "live_spectrum");
    SaveScreenshot(*Form_fft_tabulka, "live_harmonic_table");
    SaveScreenshot(*Form_fazory, "live_phasor_diagram");

    M().ZobrazitfzoryUaI1Click();
    M().Timer1Timer();
    EXPECT_EQ(Form_fazory->Arrows().size(), 6u);
    SaveScreenshot(*Form_fazory, "live_phasors_per_phase");
}

TEST_F(LiveMeterTest, AFailedWaveformLeavesItsChannelAbsent) {
    Open();
    M().ffttabulka1Click();
    M().Timer1Timer(); // a complete cycle first: every column filled
    ASSERT_NE(Form_fft_tabulka->Rows()[2][2], "");
    M().Timer1->start();
    monitor.AddFault(Fault::Silence(-1).For(WaveLetters(5))); // U2
    monitor.ClearLog();
    M().Timer1Timer();
    auto letters = monitor.RequestLetters();
    EXPECT_EQ(Count(letters, WaveLetters(6)), 0); // later channels not read
    EXPECT_TRUE(M().Samples.read[4]);
    EXPECT_FALSE(M().Samples.read[5]);
    auto rows = Form_fft_tabulka->Rows();
    EXPECT_NE(rows[2][1], ""); // U1 read
    EXPECT_EQ(rows[2][2], ""); // U2 failed: absent, not stale
    EXPECT_EQ(rows[2][3], ""); // U3 not reached
    EXPECT_NE(rows[2][7], ""); // I0 read first
    // The back-off: failure texts, a pause on the clock, the timer on again.
    EXPECT_EQ(M().Label3->text().toStdString(), GetText(622));
    EXPECT_EQ(M().Label2->text().toStdString(), GetText(623));
    EXPECT_TRUE(M().Timer1->isActive());
    EXPECT_EQ(M().MeterIdle, 1);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(LiveMeterTest, AMonitorThatStopsAnsweringMidRefresh) {
    Open();
    const std::string before = Cell(2, 1);
    monitor.ClearLog();
    // The monitor goes silent right after it answered "AK".
    ui.onEvents = [this] {
        auto letters = monitor.RequestLetters();
        if (!letters.empty() && letters.back() == "AK" && !monitor.LinkDropped())
            monitor.DropLink();
    };
    const int64_t slept = clock.TotalSleptMs();
    M().Timer1Timer();
    ui.onEvents = nullptr;
    EXPECT_EQ(Cell(2, 1), before);
    EXPECT_EQ(M().LiveValuesValid, 0);
    EXPECT_EQ(M().Label2->text().toStdString(), GetText(623));
    EXPECT_GE(clock.TotalSleptMs() - slept, 1000); // the pause ran on the clock
    EXPECT_EQ(M().MeterIdle, 1);
    EXPECT_TRUE(ui.shown.empty()); // the cycle reports no message box

    monitor.RestoreLink();
    M().Timer1Timer();
    EXPECT_EQ(M().LiveValuesValid, 1);
    EXPECT_NE(M().Label2->text().toStdString(), GetText(623));
}

TEST_F(LiveMeterTest, TheGuardRefusesARefreshWhileOneRuns) {
    Open();
    monitor.ClearLog();
    // An exchange of someone else runs: nothing starts.
    {
        LinkGuard other(LinkActivity::Exchange);
        M().Timer1Timer();
        M().CheckBox_casovani->setChecked(false);
        M().FormDblClick();
    }
    EXPECT_TRUE(monitor.RequestLetters().empty());

    // Ticks, double clicks and channel boxes met while events run inside a
    // refresh start nothing of their own; unticking keeps the guard closed.
    int nested = 0;
    ui.onEvents = [&] {
        ++nested;
        M().Timer1Timer();
        M().FormDblClick();
        M().CheckBoxes[2]->setChecked(!M().CheckBoxes[2]->isChecked());
        M().CheckBox_casovani->setChecked(false);
        EXPECT_EQ(M().MeterIdle, 0);
    };
    M().CheckBox_casovani->setChecked(true);
    M().Timer1Timer();
    ui.onEvents = nullptr;
    EXPECT_GT(nested, 0);
    EXPECT_EQ(Count(monitor.RequestLetters(), "AK"), 1);
    EXPECT_EQ(M().MeterIdle, 1);

    // With automatic refresh off a double click refreshes once.
    M().CheckBox_casovani->setChecked(false);
    monitor.ClearLog();
    M().FormDblClick();
    EXPECT_EQ(Count(monitor.RequestLetters(), "AK"), 1);
    // ... and a failed one says so and leaves it off.
    monitor.AddFault(Fault::Silence(-1).For("AK"));
    M().FormDblClick();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].textId, 622);
    EXPECT_FALSE(M().CheckBox_casovani->isChecked());
}

TEST_F(LiveMeterTest, AZeroRangeDrawsNothingAtInfinity) {
    monitor.State().commands.ranges.meterCurrents = {0.0f, 100.0f, 100.0f, 100.0f};
    Open();
    M().ffttabulka1Click();
    M().ZobrazitfzoryUaI1Click();
    M().Timer1Timer();
    EXPECT_EQ(Cell(6, 1), "       -");
    EXPECT_EQ(Cell(5, 1), GetText(619)); // 50 A above a full scale of 0
    for (const auto& row : M().TableCells())
        for (const auto& cell : row) {
            EXPECT_EQ(cell.find("inf"), std::string::npos);
            EXPECT_EQ(cell.find("nan"), std::string::npos);
        }
    for (const auto& a : Form_fazory->Arrows())
        EXPECT_NE(a.name, "I1");
    EXPECT_EQ(Form_fft_tabulka->Rows()[2][4], ""); // I1 absent
}

TEST_F(LiveMeterTest, UnsetRangesWarnOncePerActivation) {
    monitor.State().commands.ranges.meterNominalVoltage = std::bit_cast<float>(0xFFFFFFFFu);
    Open();
    M().Timer1Timer();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].textId, 656);
    EXPECT_EQ(Cell(4, 1), "       100.00");
}

// On a desktop the window manager activates a newly shown window a moment
// after its show event, and deactivates the meter then. With a satellite in
// front the meter's timer keeps running: each cycle reaches the monitor and
// draws the satellites. A click back on the meter runs its activation again.
TEST_F(LiveMeterTest, WithASatelliteInFrontEachCycleReachesTheMonitorAndRedrawsIt) {
    monitor.State().deviceState = 2;
    Open();
    QApplication::setActiveWindow(Form_meridlo);
    ASSERT_TRUE(M().Timer1->isActive());

    // The meter's deactivation by the window system, in the order a desktop
    // sends it: after the satellites' show events.
    std::vector<std::string> order;
    struct Recorder : QObject {
        std::vector<std::string>* order;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::WindowDeactivate && o == Form_meridlo)
                order->push_back("meter deactivated");
            if (e->type() == QEvent::Show && (o == Form_fazory || o == Form_fft))
                order->push_back("satellite shown");
            return false;
        }
    } recorder;
    recorder.order = &order;
    qApp->installEventFilter(&recorder);
    M().ZobrazitfzoryUaI1Click();
    M().fft1Click();
    QApplication::processEvents();
    QApplication::setActiveWindow(Form_fft);
    QApplication::processEvents();
    qApp->removeEventFilter(&recorder);
    ASSERT_EQ(QApplication::activeWindow(), Form_fft);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.back(), "meter deactivated");

    QImage phasors = Form_fazory->Image1->Image(), spectrum = Form_fft->Image1->Image();
    for (float current : {60.0f, 40.0f}) {
        monitor.Edit([&](MonitorState& m) {
            m.commands.live.inputs[1].rms = current;
            m.commands.live.inputs[1].harmonicRms[5] = current / 4;
            vrxsim::ApplySines(m.commands.live);
        });
        monitor.ClearLog();
        ASSERT_TRUE(M().Timer1->isActive()); // the timer calls the cycle
        M().Timer1Timer();
        const auto letters = monitor.RequestLetters();
        EXPECT_EQ(Count(letters, "AK"), 1);
        EXPECT_EQ(Count(letters, WaveLetters(1)), 1);
        EXPECT_NE(Form_fazory->Image1->Image(), phasors) << current;
        EXPECT_NE(Form_fft->Image1->Image(), spectrum) << current;
        phasors = Form_fazory->Image1->Image();
        spectrum = Form_fft->Image1->Image();
    }
    SaveScreenshot(*Form_fazory, "live_phasors_in_front");

    // Back to the meter: its whole activation, identification first.
    monitor.ClearLog();
    QApplication::setActiveWindow(Form_meridlo);
    QApplication::processEvents();
    auto letters = monitor.RequestLetters();
    ASSERT_FALSE(letters.empty());
    EXPECT_EQ(letters[0], "??");
    EXPECT_EQ(Count(letters, "AK"), 1);
    EXPECT_TRUE(M().Timer1->isActive());
    // ... and to a satellite again, with automatic refresh off: the satellite
    // starts the timer all the same.
    M().CheckBox_casovani->setChecked(false);
    QApplication::setActiveWindow(Form_fazory);
    QApplication::processEvents();
    EXPECT_TRUE(M().Timer1->isActive());
}

TEST_F(LiveMeterTest, ClosingTheMeterClosesItsSatellites) {
    Open();
    M().fft1Click();
    M().ffttabulka1Click();
    M().ZobrazitfzoryUaI1Click();
    EXPECT_TRUE(Form_fft->isVisible());
    EXPECT_EQ(Form_fft->parentWidget(), Form_meridlo);
    M().hide();
    EXPECT_FALSE(Form_fft->isVisible());
    EXPECT_FALSE(Form_fft_tabulka->isVisible());
    EXPECT_FALSE(Form_fazory->isVisible());
    EXPECT_FALSE(M().Timer1->isActive());
}

} // namespace
} // namespace vrx::test
