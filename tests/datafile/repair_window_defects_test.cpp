// The repair window names the file it copies from, and a new source starts
// from the window's defaults: no tick or shift chosen for one file carries
// over to the next.
#include "datafile/DataFileLoader.h"
#include "datafile/Oprava.h"
#include "shell/Language.h"
#include "shell/ProgramDir.h"
#include "sim/datagen/DataGen.h"
#include "support/Fixtures.h"
#include "support/RecordingUi.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vrx::test {
namespace {

TEST(RepairWindowDefects, NewSourceStartsFromDefaultsAndIsNamed) {
    App();
    TempSettingsFolder settings;
    InstallNumberedLanguage();
    RecordingUi ui;
    vrxsim::Measurement m;
    m.quantities = vrxsim::AllQuantities();
    m.recordCount = 10;
    const std::string first = settings.File("first.vrx"), second = settings.File("second.vrx");
    ASSERT_TRUE(vrxsim::WriteDataFile(first, m));
    ASSERT_TRUE(vrxsim::WriteDataFile(second, m));

    TForm_oprava form;
    form.SetSourcePath(first);
    form.Show();
    EXPECT_TRUE(form.windowTitle().contains("first.vrx"));
    form.CheckBox2->setChecked(true);
    form.CheckBox1->setChecked(true);
    form.CSpinEdit1->setValue(30);
    form.SpeedButton2->setChecked(false);

    // Activated again for the same file: the choices stay.
    form.FormActivate();
    EXPECT_TRUE(form.CheckBox2->isChecked());
    EXPECT_EQ(form.CSpinEdit1->value(), 30);

    form.SetSourcePath(second);
    form.FormActivate();
    EXPECT_TRUE(form.windowTitle().contains("second.vrx"));
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_FALSE(form.CheckBox2->isChecked());
    EXPECT_EQ(form.CSpinEdit1->value(), 0);
    EXPECT_TRUE(form.SpeedButton2->isChecked());
    form.close();
    ReleaseLoadedDataFile();
}

} // namespace
} // namespace vrx::test
