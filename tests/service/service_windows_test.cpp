// The service windows against the emulated monitor: what they show, what
// they send, and their pictures.
#include "link/LinkFixture.h"
#include "service/Eeprom.h"
#include "service/Hardware.h"
#include "service/Informace.h"
#include "service/Kanal.h"
#include "service/Sram.h"
#include "shell/Format.h"
#include "shell/PrintService.h"
#include "shell/SafeFile.h"
#include "support/Fixtures.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vrx::test {
namespace {

class ServiceWindows : public PtyLinkTest {
protected:
    void SetUp() override {
        App();
        PtyLinkTest::SetUp();
        SetNumberLocale({".", ","});
    }
};

// Clicking radio button 7 sends exactly one request, "x7", and the monitor's selected channel
// becomes the character '7', so each button's index is the digit it sends.
TEST_F(ServiceWindows, ChannelSwitchSendsTheChosenChannelOnly) {
    TForm_kanal window;
    window.FormActivate();
    window.RadioButtons[7]->click(); // U12
    EXPECT_EQ(monitor.RequestLetters(), std::vector<std::string>{"x7"});
    EXPECT_EQ(monitor.Snapshot().commands.live.selectedChannel, '7');
    // A new showing starts with nothing chosen and tells the monitor nothing.
    monitor.ClearLog();
    // Activating the window again clears every button, so a stale choice from the previous showing
    // cannot be resent by accident.
    window.FormActivate();
    for (QRadioButton* b : window.RadioButtons)
        EXPECT_FALSE(b->isChecked());
    EXPECT_TRUE(monitor.RequestLetters().empty());
    EXPECT_EQ(window.RadioButtons[0]->text(), "T1921");
}

TEST_F(ServiceWindows, HardwareOptionsReadAndWrittenBack) {
    // The nine hardware entries read by the window: box 0 follows entry 0 (1, checked) and box 1
    // follows entry 1 (0, unchecked).
    monitor.Edit([](vrxsim::MonitorState& s) { s.commands.ranges.hardware = {1, 0, 1, 1, 7, 0, 5, 1, 1}; });
    TForm_hardware window;
    window.FormActivate();
    EXPECT_TRUE(window.CheckBoxes[0]->isChecked());
    EXPECT_FALSE(window.CheckBoxes[1]->isChecked());
    EXPECT_TRUE(window.RadioButtons[3]->isChecked());
    EXPECT_TRUE(window.CheckBoxes[5]->isChecked());
    EXPECT_TRUE(window.CheckBoxes[7]->isChecked());
    // Outside service mode the write button is hidden and the service boxes
    // disabled; boxes 9 and 10 stay usable.
    EXPECT_FALSE(window.BitBtn2->isVisibleTo(&window));
    EXPECT_FALSE(window.CheckBoxes[0]->isEnabled());
    EXPECT_TRUE(window.CheckBoxes[9]->isEnabled());
    // Service mode shows the write button and enables the service boxes; without it
    // WriteHardwareOptions has no button to reach it from the window.
    window.SetServiceControls(true);
    EXPECT_TRUE(window.BitBtn2->isVisibleTo(&window));
    EXPECT_TRUE(window.CheckBoxes[0]->isEnabled());
    // Only box 1 is changed, so the written entries must differ from the read ones only where the
    // window itself decides them.
    window.CheckBoxes[1]->setChecked(true);
    window.WriteHardwareOptions();
    const auto ranges = monitor.Snapshot().commands.ranges;
    // Entry 1 follows the newly ticked box 1, and entry 4 goes out as 255 where 7 was read; the
    // other entries return as read, and the tail byte is written as 0.
    const std::array<uint8_t, 9> expected{1, 1, 1, 1, 255, 0, 5, 1, 1};
    EXPECT_EQ(ranges.hardware, expected);
    EXPECT_EQ(ranges.hardwareTail, 0);
    SaveScreenshot(window, "service_hardware");
}

// The window makes its controls when first used; service mode switched
// before that reaches them when they are made, and later switches still do.
TEST_F(ServiceWindows, HardwareServiceModeSetBeforeTheControlsAreMadeReachesThem) {
    TForm_hardware window;
    // Switched before FormActivate has made the controls; the window must keep the setting and
    // apply it when they are made.
    window.SetServiceControls(true);
    window.FormActivate();
    EXPECT_TRUE(window.BitBtn2->isVisibleTo(&window));
    EXPECT_TRUE(window.CheckBoxes[0]->isEnabled());
    EXPECT_TRUE(window.RadioButtons[0]->isEnabled());
    // Switching back after the controls exist must hide the button and disable the boxes again.
    window.SetServiceControls(false);
    EXPECT_FALSE(window.BitBtn2->isVisibleTo(&window));
    EXPECT_FALSE(window.CheckBoxes[0]->isEnabled());
}

TEST_F(ServiceWindows, InformationSheetShowsAndCopiesTheMonitor) {
    // The edited monitor state gives the sheet known figures, among them the "25.00 %" that
    // Label22 and the copied text both show.
    monitor.Edit([](vrxsim::MonitorState& s) {
        s.deviceState = 1;
        s.commands.memory.recordLength = 66;
        s.commands.memory.writeAddress = 524288;
        s.commands.memory.interval = 600;
    });
    TForm_informace window;
    window.show();
    window.FormActivate();
    EXPECT_EQ(window.Label4->text(), "1234");
    EXPECT_EQ(window.Label22->text(), "25.00 %");
    // Label10 names the pseudo-terminal the link fixture opened, not a fixed port.
    EXPECT_EQ(window.Label10->text().toStdString(), LinkPortName());
    // The copy puts the window title first, then an empty line, then tab-separated label and value
    // lines, each ending in CR LF.
    window.BitBtn4Click();
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(window.windowTitle() + "\r\n\r\n"));
    EXPECT_TRUE(text.contains("\t25.00 %\r\n"));
    SaveScreenshot(window, "service_information");
}

// The sheet prints through the print service like every other printout: into
// a PDF file written whole (nothing else is left beside it) and named after
// the window.
TEST_F(ServiceWindows, InformationSheetPrintsIntoAWholePdfFile) {
    TempDir folder("vrx20-information-print");
    const std::string pdf = folder.File("information.pdf");
    // Redirects the shared print service into the PDF file, so the printout can be read back
    // instead of reaching a printer.
    PrintService::Instance().PrintToPdf(pdf);
    TForm_informace window;
    window.show();
    window.FormActivate();
    ASSERT_TRUE(window.PrintInformation());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(pdf, bytes));
    // rfind with position 0 only matches at the start, so this checks that the file begins with
    // the PDF signature.
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    EXPECT_EQ(PrintService::Instance().Printer().docName(), window.windowTitle());
    // Lists the whole folder, so any temporary or partial file left beside the PDF would make the
    // comparison fail.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"information.pdf"});
}

TEST_F(ServiceWindows, EepromTableAndSave) {
    // Marks the last of the 1024 EEPROM bytes, so the test can find it in the table and in the
    // saved file.
    monitor.Edit([](vrxsim::MonitorState& s) { s.commands.memory.eeprom[1023] = 0xAB; });
    TForm_eeprom window;
    window.FormActivate();
    // Column 0 holds the row's address in decimal: row 63 starts at 63 × 16 = 1008.
    EXPECT_EQ(window.Tabulka_eeprom->item(63, 0)->text(), "1008");
    const std::string path = settings.Path() + "/eeprom.bin";
    window.ChooseFile = [&] { return path; };
    // Saving before any complete read shows message 1654 and writes no file.
    window.BitBtn3Click(); // before any complete read
    EXPECT_EQ(ui.TextIds(), std::vector<int>{1654});
    EXPECT_FALSE(FileExists(path));
    window.BitBtn1Click();
    // Column 16 is the row's last data byte: 1008 + 15 = 1023, the byte set to 0xAB.
    EXPECT_EQ(window.Tabulka_eeprom->item(63, 16)->text(), "AB");
    EXPECT_TRUE(window.BitBtn1->isVisibleTo(&window));
    window.BitBtn3Click();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    // The saved file holds exactly the 1024 bytes read, with the last one in place.
    EXPECT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(bytes[1023], 0xAB);
    SaveScreenshot(window, "service_eeprom");
}

TEST_F(ServiceWindows, SramTable) {
    TForm_sram window;
    window.FormActivate();
    // Sixteen rows of sixteen bytes; the last row's address label is 15 × 16 = 240.
    EXPECT_EQ(window.Tabulka_sram->rowCount(), 16);
    EXPECT_EQ(window.Tabulka_sram->item(15, 0)->text(), "240");
    // BitBtn1Click reads the SRAM, after which the window holds a valid image.
    window.BitBtn1Click();
    EXPECT_TRUE(window.Image().valid);
    EXPECT_EQ(window.BitBtn2->text(), "T1702");
}

} // namespace
} // namespace vrx::test
