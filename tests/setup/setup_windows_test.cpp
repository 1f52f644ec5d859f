/*
 * Drives the measurement set-up window, the level editor and the current editor against a
 * simulated monitor reached through the link fixture, and checks what each form shows after
 * activation, after probe and level choices and after saving. Each test activates its form first;
 * the measurement form reads the monitor's options and the currents and levels files during
 * activation, so the fixture writes those files before any form exists. Messages appear as "T"
 * followed by their text id, as the text of message 2916 shows, and the expected window and button
 * texts follow the same pattern.
 */
#include "NullProgrammingView.h"
#include "link/DeviceStatus.h"
#include "link/LinkFixture.h"
#include "setup/CurrentsFile.h"
#include "setup/Hladiny.h"
#include "setup/LevelsFile.h"
#include "setup/Mereni.h"
#include "setup/ProgramMeasurement.h"
#include "setup/Proudy.h"
#include "setup/SetupRules.h"
#include "shell/DateTime.h"
#include "shell/Format.h"
#include "shell/ProbeNames.h"
#include "shell/WindowKit.h"
#include "support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace vrx {
namespace {

// Every test here starts from a monitor with the hardware options below, a currents file holding 5
// and 10, and the built-in levels file.
class SetupWindowTest : public test::PtyLinkTest {
protected:
    void SetUp() override {
        // The application object is created before the link fixture's own set-up runs.
        test::App();
        test::PtyLinkTest::SetUp();
        // Fixes number formatting so the expected texts such as "230.0 V" and "10.0" use a point
        // on any machine.
        SetNumberLocale({".", ","});
        ResetListHardwareOptions();
        // RC-LOOP probes, user voltage levels, a fourth input measuring current.
        monitor.State().commands.ranges.hardware = {0, 1, 1, 1, 0, 0, 1, 0, 0};
        // ASSERT stops the test at once if a settings file cannot be written, since every later
        // expectation reads these files.
        ASSERT_TRUE(WriteCurrentsFile({5.0f, 10.0f}));
        ASSERT_TRUE(WriteLevelsFile(BuiltInLevels()));
    }
    // Selects the probe named for `code` in the box of `input` (0 to 3) and runs the form's change
    // handler directly, so the dependent quantity and current boxes follow the choice. A name
    // missing from the box makes findText return -1 and leaves the box with no selection.
    void Choose(TForm_mereni& f, int input, uint8_t code) {
        QComboBox* box = f.ProbeBoxes[static_cast<size_t>(input)];
        box->setCurrentIndex(box->findText(Q(ProbeName(code))));
        f.ComboBox6Change();
    }
    // Records what the form sets in the shell, such as the state of the voltage-levels item.
    test::RecordingShell shell;
};

TEST_F(SetupWindowTest, FirstActivationOffersWhatTheMonitorHas) {
    TForm_mereni f;
    // The first activation fills the lists from the monitor and the files and clears
    // SetupFirstActivation.
    f.FormActivate();
    EXPECT_EQ(f.windowTitle(), "T300");
    EXPECT_EQ(f.BitBtn4->text(), "T359");
    EXPECT_TRUE(f.BitBtn4->isEnabled());
    EXPECT_FALSE(f.SetupFirstActivation);
    // Seven levels come from the built-in levels file, and the first is chosen.
    ASSERT_EQ(f.ComboBox1->count(), 7);
    EXPECT_EQ(f.ComboBox1->currentIndex(), 0);
    EXPECT_TRUE(f.RadioButton6->isChecked());
    EXPECT_EQ(f.Label11->text(), "230.0 V");
    EXPECT_FALSE(f.Image_hvezda->isHidden());
    EXPECT_FALSE(f.Label9->isHidden());
    EXPECT_EQ(shell.voltageLevelsItem, std::vector<bool>{true});
    // Two currents come from the currents file, and the larger one, 10.0, is preselected.
    EXPECT_EQ(f.CurrentBoxes[0]->count(), 2);
    EXPECT_EQ(f.CurrentBoxes[0]->currentText(), "10.0");
    EXPECT_EQ(f.ProbeBoxes[0]->count(), 13);
    EXPECT_EQ(f.ProbeBoxes[3]->count(), 13);
    EXPECT_EQ(f.Label8->text().toStdString(), "22 T402 1 T403 35 T408 ");

    // One probe for all inputs: "not used" clears every current group.
    Choose(f, 0, ProbeCodeNotUsed);
    // Quantities 9 to 29 are the current-dependent group; quantity 0 stays ticked.
    for (int q = 9; q < 30; ++q)
        EXPECT_FALSE(f.QuantityBoxes[static_cast<size_t>(q)]->isChecked()) << q;
    EXPECT_TRUE(f.QuantityBoxes[0]->isChecked());
    EXPECT_EQ(f.Label8->text().toStdString(), "60 T402 16 T405 21 T408 ");
    Choose(f, 0, 2);
    for (int q = 9; q < 30; ++q)
        EXPECT_TRUE(f.QuantityBoxes[static_cast<size_t>(q)]->isEnabled() &&
                    f.QuantityBoxes[static_cast<size_t>(q)]->isChecked());
    // Probe code 2 needs no current choice, so the current box hides; the RC-AXI 5 A probe brings
    // it and Label13 back.
    EXPECT_TRUE(f.CurrentBoxes[0]->isHidden());
    Choose(f, 0, ProbeCodeRcAxi5A);
    EXPECT_FALSE(f.CurrentBoxes[0]->isHidden());
    EXPECT_FALSE(f.Label13->isHidden());

    // A probe per input: only L2's group goes.
    f.CheckBox32->setChecked(true);
    Choose(f, 1, ProbeCodeNotUsed);
    // These six quantities belong to L2; quantity 12 belongs to another input and stays enabled.
    for (int q : {15, 16, 17, 24, 25, 26})
        EXPECT_FALSE(f.QuantityBoxes[static_cast<size_t>(q)]->isEnabled());
    EXPECT_TRUE(f.QuantityBoxes[12]->isEnabled());
    // Back to one probe for all: the L2 group is ticked again.
    Choose(f, 0, 2);
    f.CheckBox32->setChecked(false);
    for (int q : {15, 16, 17, 24, 25, 26})
        EXPECT_TRUE(f.QuantityBoxes[static_cast<size_t>(q)]->isChecked());
    // The screenshot is taken last, so it shows the window in its final state.
    test::SaveScreenshot(f, "setup_window");
}

// A monitor whose probes are not in the list reads back with empty probe
// boxes: the start is refused, naming the inputs, and the monitor keeps its
// set-up and ranges (no "5 A, code 0" the user never saw).
TEST_F(SetupWindowTest, ProbesThatTheListLacksStopTheStartBeforeAnythingIsSent) {
    // Probe code 15 appears in no probe box, so reading it back leaves the boxes empty.
    monitor.Edit([](vrxsim::MonitorState& s) {
        s.commands.ranges.recProbes = {15, 15, 15, 15};
        s.commands.ranges.recCurrents = {100, 100, 100, 10};
        s.commands.settings.quantityFlags.fill(1);
    });
    TForm_mereni f;
    f.FormActivate();
    f.CheckBox32->setChecked(true); // a probe per input: each box is read
    // Reads the set-up back from the monitor into the form.
    f.BitBtn3Click();
    for (QComboBox* box : f.ProbeBoxes)
        EXPECT_EQ(box->currentIndex(), -1);
    // Snapshot and cleared log let the test prove that refusing the start sends nothing that
    // changes the ranges.
    const auto before = monitor.Snapshot().commands.ranges;
    monitor.ClearLog();
    ui.shown.clear();

    ProgrammingRequest request = f.MakeRequest();
    test::NullProgrammingView view;
    EXPECT_EQ(ProgramMeasurement(request, view).result, ProgrammingResult::BadSetup);
    EXPECT_EQ(monitor.RequestLetters(), (std::vector<std::string>{"??"}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].textId, 2916);
    // The fourth input, the one measuring current, is listed as I0 after I1 to I3.
    EXPECT_EQ(ui.shown[0].text, "T2916\nI1, I2, I3, I0");
    const auto after = monitor.Snapshot().commands.ranges;
    EXPECT_EQ(after.recProbes, before.recProbes);
    EXPECT_EQ(after.recCurrents, before.recCurrents);

    // One probe for all: the first box stands for all four inputs. Once a
    // probe is chosen the start goes ahead.
    f.CheckBox32->setChecked(false);
    ui.shown.clear();
    // With one probe for all inputs, the empty first box still names all four inputs.
    EXPECT_EQ(ProgramMeasurement(f.MakeRequest(), view).result, ProgrammingResult::BadSetup);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "T2916\nI1, I2, I3, I0");
    Choose(f, 0, 2);
    // Probe code 2 on the first box is enough for the ranges to compute without an error.
    EXPECT_EQ(ComputeInputRanges(f.MakeRequest().choices).error, RangesError::None);
}

TEST_F(SetupWindowTest, AMonitorWithoutOptionsOffersTheBuiltInLevelOnly) {
    // An empty hardware list means no options at all.
    monitor.State().commands.ranges.hardware = {};
    TForm_mereni f;
    f.FormActivate();
    ASSERT_EQ(f.ComboBox1->count(), 1);
    EXPECT_EQ(f.ComboBox1->itemText(0), "230 V");
    EXPECT_TRUE(f.Label9->isHidden());
    EXPECT_TRUE(f.ProbeBoxes[0]->isHidden());
    // The voltage-levels item is disabled in the shell when there are no user levels.
    EXPECT_EQ(shell.voltageLevelsItem, std::vector<bool>{false});
}

TEST_F(SetupWindowTest, MissingCurrentsFileIsReportedAndListsStayEmpty) {
    // Only the currents file goes; the levels file from the fixture stays.
    std::filesystem::remove(CurrentsFilePath());
    TForm_mereni f;
    f.FormActivate();
    // Message 371 is the only message shown.
    EXPECT_EQ(ui.TextIds(), std::vector<int>{371});
    EXPECT_EQ(f.CurrentBoxes[0]->count(), 0);
    EXPECT_EQ(f.ComboBox1->currentIndex(), -1); // fewer than two currents: no initial choice
    EXPECT_FALSE(f.SetupFirstActivation);
}

TEST_F(SetupWindowTest, ValuesRoundTripAndTheStartSurvivesAClosingDialog) {
    // Opening, the start pickers show the computer's clock.
    clock.SetNow(*EncodeDate(2027, 11, 23) + *EncodeTime(14, 35, 7));
    TForm_mereni f;
    // Showing the window activates it, which loads the start pickers from the test clock.
    f.show();
    EXPECT_EQ(f.Datum_spusteni->date(), QDate(2027, 11, 23));
    EXPECT_EQ(f.Cas_spusteni->time(), QTime(14, 35, 7));
    f.CheckBox32->setChecked(true);
    Choose(f, 2, 3);
    f.QuantityBoxes[4]->setChecked(false);
    f.CSpinEdit1->setValue(15);
    f.Edit_nazev->setText("Substation");
    // Level index 2 is 10000 V; choosing it checks RadioButton5 and sets phaseValues false.
    f.ComboBox1->setCurrentIndex(2);
    f.ComboBox1Change();
    EXPECT_TRUE(f.RadioButton5->isChecked());
    EXPECT_EQ(f.Label11->text(), "10000.0 V");
    MeasurementSetupValues v = f.Values();
    EXPECT_EQ(v.levelValue, 10000.0f);
    EXPECT_FALSE(v.phaseValues);
    // A timed start is set by hand, so the second form must take it from the values and not from
    // the clock.
    v.startAtTime = true;
    v.startDateTime = *EncodeDate(2031, 5, 6) + *EncodeTime(7, 8, 9);

    TForm_mereni g;
    g.FormActivate();
    // Values are loaded after the first activation, so the activation does not overwrite them.
    g.SetValues(v);
    MeasurementSetupValues back = g.Values();
    EXPECT_EQ(back.quantities, v.quantities);
    EXPECT_EQ(back.intervalMinutes, 15);
    EXPECT_EQ(back.name, "Substation");
    EXPECT_EQ(back.levelIndex, 2);
    EXPECT_EQ(back.probes, v.probes);
    EXPECT_EQ(back.currentShown, v.currentShown);
    EXPECT_TRUE(g.Datum_spusteni->isEnabled());
    // A loaded timed start changes the start button's text from T359 to T362.
    EXPECT_EQ(g.BitBtn4->text(), "T362");
    // A dialog closing over the window activates it again: the loaded start stays.
    g.FormActivate();
    EXPECT_EQ(g.Datum_spusteni->date(), QDate(2031, 5, 6));
    EXPECT_EQ(g.Cas_spusteni->time(), QTime(7, 8, 9));
    // The repeated activation keeps the date and time but resets the button text to T359 and
    // checks RadioButton2.
    EXPECT_EQ(g.BitBtn4->text(), "T359");
    EXPECT_TRUE(g.RadioButton2->isChecked());
    f.hide();
}

TEST_F(SetupWindowTest, LevelEditorSavesOnlyACheckedTable) {
    std::filesystem::remove(LevelsFilePath());
    TForm_hladiny h;
    h.FormActivate();
    // With no levels file the editor shows the built-in table: a name column and a value column,
    // with row 6 the last filled row.
    EXPECT_EQ(h.Tabulka_hladiny->item(0, 0)->text(), "230V");
    EXPECT_EQ(h.Tabulka_hladiny->item(0, 1)->text(), "398.37");
    EXPECT_EQ(h.Tabulka_hladiny->item(6, 0)->text(), "220kV");

    // A name with no value makes row 7 incomplete.
    h.Tabulka_hladiny->item(7, 0)->setText("half");
    h.BitBtn1Click();
    EXPECT_FALSE(FileExists(LevelsFilePath())); // incomplete row: nothing written
    // Message 1512 reports the incomplete row, and no file is written.
    EXPECT_EQ(ui.TextIds().back(), 1512);

    // Emptying the name makes row 7 blank again, so the table passes the check and is saved.
    h.Tabulka_hladiny->item(7, 0)->setText("");
    h.BitBtn1Click();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(LevelsFilePath(), bytes));
    // The saved file's size is pinned at 392 bytes, and the dialog closes as accepted.
    EXPECT_EQ(bytes.size(), 392u);
    EXPECT_EQ(h.result(), QDialog::Accepted);
}

TEST_F(SetupWindowTest, CurrentEditorAddsDeletesAndSaves) {
    TForm_proudy p;
    p.FormActivate();
    ASSERT_EQ(p.Entries(), (std::vector<std::string>{"5.0", "10.0"}));
    // A new value is inserted in ascending order, between 5.0 and 10.0.
    p.Edit1->setText("7.5");
    p.BitBtn1Click();
    EXPECT_EQ(p.Entries(), (std::vector<std::string>{"5.0", "7.5", "10.0"}));
    // OK writes the list to the currents file.
    p.BitBtn3Click();
    std::vector<float> saved;
    ASSERT_EQ(ReadCurrentsFile(saved), SettingsFileRead::Ok);
    EXPECT_EQ(saved, (std::vector<float>{5.0f, 7.5f, 10.0f}));

    // Deleting everything and OK keeps the file.
    p.FormActivate();
    for (int i = 0; i < 3; ++i) {
        // The delete button acts on the selected row, so row 0 is selected before each of the
        // three deletes.
        p.ListBox1->setCurrentRow(0);
        p.BitBtn4Click();
    }
    p.BitBtn3Click();
    ASSERT_EQ(ReadCurrentsFile(saved), SettingsFileRead::Ok);
    EXPECT_EQ(saved.size(), 3u);
}

} // namespace
} // namespace vrx
