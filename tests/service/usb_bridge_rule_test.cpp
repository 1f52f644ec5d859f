// The udev rule that gives the user the monitor's USB bridge names the bridge
// as the program programs it, and nothing wider.
#include "service/UsbIdentity.h"
#include "shell/SafeFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace vrx {
namespace {

// Formats a value as at least four lowercase, zero-padded hex digits, for example 0x403 as "0403",
// the form the udev attributes are compared in.
std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

TEST(UsbBridgeRule, GrantsOnlyTheBridgeWithTheProgrammedIdentity) {
    std::string rules;
    // Reads the rule file from the source tree, so the test checks exactly the file that gets
    // packaged.
    ASSERT_TRUE(ReadWholeFile(std::string(VRX20_SOURCE_DIR) + "/packaging/udev/70-vrx20-ftdi.rules", rules));
    const FT_PROGRAM_DATA identity = BridgeIdentity("1");
    const std::string vendor = "ATTR{idVendor}==\"" + Hex4(identity.VendorId) + "\"";
    const std::string product = "ATTR{idProduct}==\"" + Hex4(identity.ProductId) + "\"";
    const std::string description = "ATTR{product}==\"" + std::string(identity.Description) + "\"";

    std::istringstream lines(rules);
    int grants = 0;
    // Every line that is neither empty nor a comment counts as a grant, and each grant must match
    // the programmed vendor, product and description.
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        ++grants;
        SCOPED_TRACE(line);
        EXPECT_NE(line.find(vendor), std::string::npos);
        EXPECT_NE(line.find(product), std::string::npos);
        EXPECT_NE(line.find(description), std::string::npos);
    }
    // Exactly one grant: a second, wider line would fail here even if it matched all three
    // attributes.
    EXPECT_EQ(grants, 1);
}

} // namespace
} // namespace vrx
