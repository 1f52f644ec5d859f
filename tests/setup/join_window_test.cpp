// The set-up window's programming path against the emulated monitor: the
// window's controls become the "ks" the monitor receives, and the start it
// carried comes back to the pickers.
#include "NullProgrammingView.h"
#include "RestartPolls.h"
#include "link/DeviceStatus.h"
#include "link/LinkFixture.h"
#include "setup/CurrentsFile.h"
#include "setup/LevelsFile.h"
#include "setup/Mereni.h"
#include "setup/Programovani.h"
#include "setup/SetupRules.h"
#include "shell/DateTime.h"
#include "shell/Format.h"
#include "shell/SafeFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace vrx {
namespace {

using NullView = test::NullProgrammingView;

class SetupJoinWindow : public test::PtyLinkTest {
protected:
    void SetUp() override {
        test::App();
        test::PtyLinkTest::SetUp();
        SetNumberLocale({".", ","});
        ResetListHardwareOptions();
        // No RC-LOOP probes: the current boxes give the ranges.
        monitor.State().commands.ranges.hardware = {0, 0, 1, 1, 0, 0, 1, 0, 0};
        clock.SetNow(*EncodeDateTime(DateTimeParts{2024, 3, 5, 10, 0, 0, 0}));
        restartPolls.LeaveUnanswered(monitor, 2);
        ASSERT_TRUE(WriteCurrentsFile({5.0f, 10.0f}));
        ASSERT_TRUE(WriteLevelsFile(BuiltInLevels()));
    }
    // Ticks every third quantity off, a name and an interval of 10 minutes.
    static void Compose(TForm_mereni& f) {
        for (size_t q = 0; q < f.QuantityBoxes.size(); ++q)
            f.QuantityBoxes[q]->setChecked(q % 3 != 2);
        f.CSpinEdit1->setValue(10);
        f.Edit_nazev->setText("Hala 2");
        f.RadioButton4->setChecked(true);
    }
    test::RestartPolls restartPolls;
};

TEST_F(SetupJoinWindow, ProgrammingSendsTheWindowsSetupAndSetsThePickers) {
    TForm_mereni f;
    f.FormActivate();
    Compose(f);
    EXPECT_TRUE(f.BitBtn4->isEnabled());

    test::QuietRestart<NullView> view(restartPolls);
    const ProgrammingOutcome outcome = ProgramMeasurement(f.MakeRequest(), view);
    ASSERT_TRUE(outcome.Succeeded());
    f.FinishProgramming(outcome);

    bool sent = false;
    for (const auto& l : monitor.RequestLetters())
        sent = sent || l == "ks";
    EXPECT_TRUE(sent);
    const auto& settings = monitor.Snapshot().commands.settings;
    for (size_t q = 0; q < settings.quantityFlags.size(); ++q)
        EXPECT_EQ(settings.quantityFlags[q] != 0, q % 3 != 2) << q;
    EXPECT_EQ(settings.interval, 600);
    EXPECT_EQ(settings.memoryMode, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(settings.name.data()), 6), "Hala 2");
    // The start "ks" carried is the pickers' date and time now.
    EXPECT_EQ(f.Datum_spusteni->date(), QDate(2024, 3, 5));
    EXPECT_EQ(f.Cas_spusteni->time().hour(), 10);
}

TEST_F(SetupJoinWindow, StartButtonRunsTheProgrammingWindowAndEndsWithOk) {
    test::QuietRestart<TForm_programovani> programming(restartPolls);
    Form_programovani = &programming;
    TForm_mereni f;
    f.FormActivate();
    Compose(f);
    // Closes the programming window once its run is over (or after a while).
    int ticks = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        ++ticks;
        if (programming.isVisible() && !programming.Running() &&
            (programming.LastOutcome().Succeeded() || ticks > 400))
            programming.accept();
    });
    closer.start(50);
    f.BitBtn4->click();
    closer.stop();
    Form_programovani = nullptr;

    EXPECT_TRUE(programming.LastOutcome().Succeeded());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const auto& settings = monitor.Snapshot().commands.settings;
    for (size_t q = 0; q < settings.quantityFlags.size(); ++q)
        EXPECT_EQ(settings.quantityFlags[q] != 0, q % 3 != 2) << q;
    EXPECT_EQ(f.Datum_spusteni->date(), QDate(2024, 3, 5));
}

TEST_F(SetupJoinWindow, ReadBackAndFileRoundTripThroughTheControls) {
    TForm_mereni f;
    f.FormActivate();
    Compose(f);
    test::QuietRestart<NullView> view(restartPolls);
    ASSERT_TRUE(ProgramMeasurement(f.MakeRequest(), view).Succeeded());

    // Read back into a window with other values.
    TForm_mereni g;
    g.FormActivate();
    g.ApplyReadBack(ReadSetupFromDevice());
    for (size_t q = 0; q < g.QuantityBoxes.size(); ++q)
        EXPECT_EQ(g.QuantityBoxes[q]->isChecked(), q % 3 != 2) << q;
    EXPECT_EQ(g.CSpinEdit1->value(), 10);
    EXPECT_EQ(g.Edit_nazev->text(), "Hala 2");
    EXPECT_TRUE(g.RadioButton4->isChecked());
    EXPECT_EQ(g.ComboBox1->currentIndex(), f.ComboBox1->currentIndex());
    EXPECT_EQ(g.CurrentBoxes[0]->currentText(), f.CurrentBoxes[0]->currentText());

    // A set-up file written by one window and loaded by a fresh one.
    test::TempDir dir;
    const std::string path = dir.File("a.vko");
    ASSERT_TRUE(g.SaveSetupTo(path));
    TForm_mereni h;
    h.FormActivate();
    ASSERT_TRUE(h.LoadSetupFrom(path));
    EXPECT_EQ(h.Values().quantities, g.Values().quantities);
    EXPECT_EQ(h.Values().name, "Hala 2");
    EXPECT_EQ(h.ComboBox1->currentIndex(), g.ComboBox1->currentIndex());
    EXPECT_EQ(h.CurrentBoxes[0]->currentText(), g.CurrentBoxes[0]->currentText());

    // A damaged file changes nothing.
    ASSERT_TRUE(WriteFileAtomic(path, std::string(10, 'x')));
    h.Edit_nazev->setText("kept");
    EXPECT_FALSE(h.LoadSetupFrom(path));
    EXPECT_EQ(h.Edit_nazev->text(), "kept");
}

} // namespace
} // namespace vrx
