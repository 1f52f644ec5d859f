// The firmware image written to the monitor block by block, verified and
// read back, against the emulated monitor on a pseudo-terminal, without a
// display (the firmware window's tests are in maintenance_device_test.cpp).
#include "link/LinkFixture.h"
#include "link/MemoryCommands.h"
#include "service/FirmwareUpdate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vrx::test {
namespace {

class FirmwareTransferLogic : public PtyLinkTest {
protected:
    void SetUp() override {
        PtyLinkTest::SetUp();
        image.resize(FirmwareImageSize);
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<uint8_t>(i * 31 + i / 509);
        ASSERT_EQ(StartFirmwareUpdate(), 0);
    }
    FirmwareImage image;
};

TEST_F(FirmwareTransferLogic, WholeImageWrittenAndVerified) {
    int lastPercent = -1;
    const FirmwareTransferOutcome written = WriteFirmwareImage(image, [&](int p) { lastPercent = p; });
    ASSERT_TRUE(written.complete);
    EXPECT_EQ(written.blocks, 1984u);
    EXPECT_EQ(lastPercent, 100);
    const auto state = monitor.Snapshot();
    EXPECT_EQ(state.commands.memory.blocksWritten, 1984);
    EXPECT_TRUE(
        std::equal(image.begin(), image.begin() + FirmwareWriteEnd, state.commands.memory.firmware.begin()));
    // The boot loader area stays as it was, and the verification does not
    // count it.
    EXPECT_EQ(state.commands.memory.firmware[FirmwareWriteEnd], 0xFF);
    const FirmwareVerifyOutcome verified = VerifyFirmwareImage(image, {});
    EXPECT_TRUE(verified.read.complete);
    EXPECT_EQ(verified.read.blocks, 2048u);
    EXPECT_EQ(verified.differences, 0u);

    monitor.Edit([](vrxsim::MonitorState& s) {
        s.commands.memory.firmware[100] ^= 1;
        s.commands.memory.firmware[70000] ^= 1;
    });
    const FirmwareVerifyOutcome spoiled = VerifyFirmwareImage(image, {});
    EXPECT_EQ(spoiled.differences, 2u);
    EXPECT_EQ(spoiled.firstDifference, 100u);
    FirmwareImage read;
    ASSERT_TRUE(ReadFirmwareImage(read, {}).complete);
    EXPECT_EQ(read[100], image[100] ^ 1);
}

} // namespace
} // namespace vrx::test
