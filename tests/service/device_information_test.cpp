// The information sheet's texts and the hardware options' controls.
#include "link/LinkFixture.h"
#include "service/DeviceInformation.h"
#include "service/HardwareOptionControls.h"
#include "shell/Format.h"

#include <gtest/gtest.h>

namespace vrx::test {
namespace {

class SheetTexts : public ::testing::Test {
protected:
    void SetUp() override {
        InstallNumberedLanguage();
        SetNumberLocale({".", ","});
    }
};

TEST_F(SheetTexts, HardwareLines) {
    EXPECT_EQ(VersionText(0), "T197");
    EXPECT_EQ(VersionText(1), "T196");
    EXPECT_EQ(VersionText(2), "T198");
    EXPECT_EQ(VersionText(3), "T199");
    EXPECT_EQ(VersionText(255), "T199");
    EXPECT_EQ(YesNoOrUnknown(1), "T174");
    EXPECT_EQ(YesNoOrUnknown(0), "T175");
    EXPECT_EQ(YesNoOrUnknown(7), "?");
    EXPECT_EQ(VoltageInputsText(1, 1), "230V/400V  57V/100V");
    EXPECT_EQ(VoltageInputsText(0, 1), "57V/100V");
    EXPECT_EQ(VoltageInputsText(1, 0), "230V/400V");
    EXPECT_EQ(VoltageInputsText(0, 0), "?");
    EXPECT_EQ(VoltageInputsText(2, 0), "?");
    // The kinds joined by "/" without a dangling one; no kind says so.
    EXPECT_EQ(FourthInputText(6), "t1816/t1818");
    EXPECT_EQ(FourthInputText(7), "t1817/t1816/t1818");
    EXPECT_EQ(FourthInputText(1), "t1817");
    EXPECT_EQ(FourthInputText(0), "T2917");
}

TEST_F(SheetTexts, PortNames) {
    const std::pair<const char*, const char*> cases[] = {{"COM3", "COM3"},
                                                         {"\\\\.\\COM12", "COM12"},
                                                         {"1234", "USB(1234)"},
                                                         {"ttyUSB0", "ttyUSB0"},
                                                         {"pts/4", "pts/4"}};
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(PortDisplayText(name), shown) << name;
}

TEST_F(SheetTexts, MemoryAndTimeLeft) {
    EXPECT_EQ(OccupancyText(false, 1048576), "50.00 %");
    EXPECT_EQ(OccupancyText(false, 0), "0.00 %");
    EXPECT_EQ(OccupancyText(true, 5), "T169");
    // 10-minute records of 66 bytes from the middle of the memory.
    TimeLeft t = TimeLeftOfMemory(1048576, 66, 600);
    const int32_t minutes = (1048576 / 66) * 10;
    EXPECT_EQ(t.days * 1440 + t.hours * 60 + t.minutes, minutes);
    EXPECT_LT(t.hours, 24);
    EXPECT_LT(t.minutes, 60);
    // A record length of 0 (or a negative one) leaves nothing.
    for (int8_t length : {int8_t{0}, int8_t{-6}}) {
        t = TimeLeftOfMemory(0, length, 600);
        EXPECT_EQ(t.days + t.hours + t.minutes, 0);
    }
    // An hour's interval over a whole memory of 6-byte records does not
    // overflow: 349525 hours.
    t = TimeLeftOfMemory(0, 6, 3600);
    EXPECT_EQ(t.days, 349525 / 24);
    EXPECT_EQ(TimeLeftText(true, 1, t), "T171");
    EXPECT_EQ(TimeLeftText(false, 0, t), "T170");
    EXPECT_EQ(TimeLeftText(false, 1, TimeLeft{0, 0, 0}), FormatDuration(0, 0, 0));
}

TEST_F(SheetTexts, ClipboardAndPrintLayout) {
    DeviceInfoSheet sheet = UnknownDeviceInfo();
    sheet.identification = "VRX20";
    const auto groups = DeviceInfoGroups(sheet);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].rows.size(), 2u);
    EXPECT_EQ(groups[1].rows.size(), 8u);
    EXPECT_EQ(groups[2].rows.size(), 6u);
    const std::string text = DeviceInfoClipboardText("Title", groups);
    EXPECT_EQ(text.substr(0, 27), "Title\r\n\r\nT187\r\nT172\tVRX20\r\n");
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");

    const auto page = DeviceInfoPrintLayout("Title", groups);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page[0].y, 150);
    EXPECT_EQ(page[0].pointSize, 15);
    EXPECT_EQ(page[1].y, 150 + 60 + 100); // first heading
    EXPECT_EQ(page[2].y, page[1].y + 60 + 30);
    EXPECT_TRUE(page[2].bold);  // identity rows keep the heading's bold
    EXPECT_EQ(page[3].x, 600);  // its value
    EXPECT_FALSE(page[7].bold); // the first hardware row
}

TEST(HardwareOptions, ControlsFromAndToBytes) {
    // Other version 7 writes back as 255; byte 6 = 5 is current and another
    // quantity; byte 7 = 2 leaves its box clear and is written as 0; byte 0
    // = 200 reads as a negative signed byte and leaves its box clear.
    HardwareOptionBytes in{200, 1, 0, 1, 7, 1, 5, 2, 1};
    HardwareOptionControls c = ControlsFromOptions(in);
    EXPECT_FALSE(c.checks[0]);
    EXPECT_TRUE(c.checks[1]);
    EXPECT_EQ(c.version, 3);
    EXPECT_TRUE(c.checks[5]);
    EXPECT_FALSE(c.checks[6]);
    EXPECT_TRUE(c.checks[7]);
    EXPECT_FALSE(c.checks[8]);
    const HardwareOptionBytes expected{0, 1, 0, 1, 255, 1, 5, 0, 1};
    EXPECT_EQ(OptionsFromControls(c), expected);

    for (uint8_t version : {0, 1, 2})
        EXPECT_EQ(OptionsFromControls(ControlsFromOptions({1, 1, 1, 1, version, 1, 0, 1, 1}))[4], version);
    HardwareOptionControls none;
    EXPECT_EQ(OptionsFromControls(none)[4], 255);
    EXPECT_EQ(ChannelDigit(8), '7'); // U12
}

// The sheet filled from the emulated monitor.
class SheetFromMonitor : public PtyLinkTest {};

TEST_F(SheetFromMonitor, FillsEveryGroupAndStopsEarlyOnAFailure) {
    monitor.Edit([](vrxsim::MonitorState& s) {
        s.identity = "VRX20 test     ";
        s.serialNumber = 4321;
        s.deviceState = 1;
        s.statusByte = 1;
        s.commands.ranges.hardware = {1, 1, 1, 0, 1, 1, 1, 1, 0};
        s.commands.memory.recordLength = 66;
        s.commands.memory.writeAddress = 1048576;
        s.commands.memory.interval = 600;
    });
    SetNumberLocale({".", ","});
    DeviceInfoSheet sheet = UnknownDeviceInfo();
    FillDeviceInformation(sheet, "4113", 46000.5);
    EXPECT_EQ(sheet.identification, "VRX20 test     ");
    EXPECT_EQ(sheet.serialNumber, "4321");
    EXPECT_EQ(sheet.mode, "T162");
    EXPECT_EQ(sheet.version, "T196");
    EXPECT_EQ(sheet.voltageInputs, "230V/400V");
    EXPECT_EQ(sheet.gsm, "T175");
    EXPECT_EQ(sheet.relay, "T166");
    EXPECT_EQ(sheet.port, "USB(4113)");
    EXPECT_EQ(sheet.occupancy, "50.00 %");
    EXPECT_EQ(sheet.memoryMode, "T168");
    EXPECT_EQ(sheet.stateHeading.substr(0, 5), "T188 ");
    EXPECT_TRUE(ui.shown.empty());

    // "*p" unanswered: the memory lines and the heading keep their texts.
    DeviceInfoSheet second = UnknownDeviceInfo();
    monitor.AddFault(vrxsim::Fault::Silence(-1).For("*p"));
    FillDeviceInformation(second, "ttyS0", 46000.5);
    EXPECT_EQ(second.serialNumber, "4321");
    EXPECT_EQ(second.port, "ttyS0");
    EXPECT_EQ(second.occupancy, UnknownDeviceInfo().occupancy);
    EXPECT_EQ(second.stateHeading, UnknownDeviceInfo().stateHeading);
}

} // namespace
} // namespace vrx::test
