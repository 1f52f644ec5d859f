// Operations that unpack a fixed record refuse a reply that brings fewer
// bytes than the record: a modem's echo of the request (a valid frame with
// no data) or a reply one byte short fails like the exchange, and nothing is
// unpacked from bytes that never came.
#include "link/CommandPacking.h"
#include "link/IdentityCommands.h"
#include "link/LinkFixture.h"
#include "link/LiveCommands.h"
#include "link/MemoryCommands.h"
#include "link/RangeCommands.h"
#include "link/SetupCommands.h"

#include <gtest/gtest.h>

#include <functional>

namespace vrx::test {
namespace {

struct RecordCase {
    const char* name;
    std::string letters;
    int recordBytes; // the data bytes the operation unpacks
    std::function<CommandResult()> run;
};

// The request frame as a modem echoes it: the monitor's frame decoder reads
// it as a reply of the request's letters without data.
std::vector<uint8_t> Echo(const std::string& letters) {
    const uint16_t sum =
        static_cast<uint16_t>(static_cast<uint8_t>(letters[0]) + static_cast<uint8_t>(letters[1]));
    return {4, static_cast<uint8_t>(letters[0]), static_cast<uint8_t>(letters[1]),
            static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum)};
}

std::vector<RecordCase> Cases() {
    return {
        {"Identity", "??", IdentityReplyBytes,
         [] {
             uint16_t serial = 0;
             uint8_t state = 0, further = 0;
             std::string text;
             return IdentifyDevice(serial, state, further, text, 0);
         }},
        {"MemoryPointers", "*p", MemoryPointersReplyBytes,
         [] {
             MemoryPointers p;
             return QueryMemoryPointers(p);
         }},
        {"MeasurementSetup", "k?", MeasurementSetupReplyBytes,
         [] {
             MeasurementSetup s;
             return QueryMeasurementSetup(s);
         }},
        {"RecordingConstants", "c?", RecordingRangesReplyBytes,
         [] {
             InputRanges r;
             return QueryRecordingConstants(r);
         }},
        {"Extremes", "EX", ExtremesReplyBytes,
         [] {
             ExtremesReply e;
             return QueryExtremes(e);
         }},
        {"LiveValues", "AK", LiveValuesReplyBytes,
         [] {
             LiveValuesReply l;
             return QueryLiveValues(l);
         }},
        {"HardwareOptions", "hw", HardwareOptionsReplyBytes,
         [] {
             HardwareOptionBytes o;
             return QueryHardwareOptions(o, 0);
         }},
        {"Clock", "t?", ClockReplyBytes,
         [] {
             uint8_t d, mo, y, u, h, mi, s;
             return QueryClock(d, mo, y, u, h, mi, s);
         }},
    };
}

class ShortRecordTest : public PtyLinkTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(ShortRecordTest, EchoAndOneByteShortAreRefused) {
    const RecordCase& c = GetParam();
    ASSERT_EQ(c.run(), 0) << "the full reply is taken";

    monitor.AddFault(vrxsim::Fault::Raw(Echo(c.letters)).For(c.letters));
    EXPECT_EQ(c.run(), -1) << "echo";

    vrxsim::HandlerTable table;
    vrxsim::AddRegisteredHandlers(table);
    const vrxsim::Handler original = *table.Find(c.letters);
    const size_t shortBy1 = static_cast<size_t>(c.recordBytes - 1);
    monitor.SetHandler(
        c.letters, [original, shortBy1](vrxsim::MonitorState& s, const vrxsim::Request& q, vrxsim::Reply& r) {
            original(s, q, r);
            r.data.resize(shortBy1);
        });
    EXPECT_EQ(c.run(), -1) << "one byte short";
    EXPECT_TRUE(ui.TextIds().empty() || ui.TextIds().back() == 114);
}

INSTANTIATE_TEST_SUITE_P(Operations, ShortRecordTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// With messages asked for, a short record is reported once, as an
// incomplete reply.
TEST_F(PtyLinkTest, ShortRecordIsReportedOnce) {
    monitor.AddFault(vrxsim::Fault::Raw(Echo("*p")).For("*p"));
    MemoryPointers p;
    EXPECT_EQ(QueryMemoryPointers(p), -1);
    EXPECT_EQ(ui.TextIds(), std::vector<int>{114});
}

} // namespace
} // namespace vrx::test
