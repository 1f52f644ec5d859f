// The command operations against the emulated monitor over a pseudo-terminal:
// each request as it reaches the monitor, byte for byte, and each unpacked
// value against the monitor's own state.
#include "link/IdentityCommands.h"
#include "link/LinkFixture.h"
#include "link/LiveCommands.h"
#include "link/MemoryCommands.h"
#include "link/RangeCommands.h"
#include "link/SetupCommands.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <functional>

namespace vrx {
namespace {

using Bytes = std::vector<uint8_t>;
using vrxsim::MonitorState;

// A request frame as the monitor must receive it: N, the letters and the
// payload given, and the 16-bit sum of bytes 1 .. N-2, high byte first.
Bytes Frame(std::initializer_list<Bytes> parts) {
    // Parts are joined in the order given, so each row lists its fields in wire order; the
    // checksum is computed over the joined bytes and then appended.
    Bytes f;
    for (const Bytes& p : parts)
        f.insert(f.end(), p.begin(), p.end());
    // The sum starts at index 1, which skips the length byte, and ends before the checksum bytes
    // are appended. For the bare "fw" request, 'f' + 'w' = 102 + 119 = 221, which gives 0x00,
    // 0xDD: the bytes the "fw" row spells out by hand.
    uint32_t sum = 0;
    for (size_t i = 1; i < f.size(); ++i)
        sum += f[i];
    // The 32-bit sum can exceed 16 bits, but only bits 8 to 15 and 0 to 7 are sent, high byte
    // first.
    f.push_back(static_cast<uint8_t>(sum >> 8));
    f.push_back(static_cast<uint8_t>(sum));
    return f;
}

Bytes Letters(uint8_t n, char a, char b) {
    // n is the frame's length byte. It counts the two letters, the payload and the two checksum
    // bytes, but not itself: a request without payload has 4, "E?" with its 2-byte address has 6,
    // and "sv" with 3 address bytes and 64 data bytes has 71.
    return {n, static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
}
Bytes Be16(uint16_t v) {
    // High byte first, as every 16-bit field travels here; 600 gives 0x02, 0x58.
    return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}
Bytes BeFloat(float f) {
    // The float's bit pattern, high byte first. 230.0f is 0x43660000, the four bytes the "cm" row
    // writes out by hand ahead of its BeFloat fields.
    uint32_t v = std::bit_cast<uint32_t>(f);
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}
Bytes Repeat(size_t n, uint8_t b) {
    return Bytes(n, b);
}
Bytes Seq(size_t n, uint8_t first) {
    // Counts up from first and wraps past 255 through the uint8_t cast.
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(first + i);
    return b;
}
template <class A> Bytes Raw(const A& a) {
    return Bytes(a.begin(), a.end());
}
Bytes Text(const std::string& bytes, size_t width) {
    // The text is zero-filled up to width and cut at width, so a text of width bytes or more
    // carries no NUL. Text("pozn", 20) is four letters followed by 16 zeros.
    Bytes b(width, 0);
    std::memcpy(b.data(), bytes.data(), std::min(width, bytes.size()));
    return b;
}

// The program's link on a pseudo-terminal served by an emulated monitor.
class CommandsTest : public test::PtyLinkTest {
protected:
    // Gives the rows direct access to the monitor the pseudo-terminal server answers from.
    vrxsim::Monitor& Sim() { return monitor; }
    // Collects each logged request's whole frame, length byte and checksum included, in the order
    // the monitor received them.
    std::vector<Bytes> Frames() {
        std::vector<Bytes> frames;
        for (const auto& entry : monitor.RequestLog())
            frames.push_back(entry.request.frame);
        return frames;
    }
};

// One row: state set in the monitor, the operation with its arguments, the
// frames the monitor must receive, and a comparison of the outputs (or of the
// written state) with the monitor's state afterwards.
struct CommandCase {
    // Passed to SCOPED_TRACE, so a failing expectation names its row.
    const char* name;
    // Runs through Sim().Edit before the request log is cleared, so the state it sets is in place
    // when the request arrives and its own edits leave no frames.
    std::function<void(MonitorState&)> prepare;
    // Must return 0; every row in the table is a success path.
    std::function<CommandResult()> run;
    // Compared as a whole with all frames logged during run, so a row that makes two requests
    // lists both, in order.
    std::vector<Bytes> frames;
    // Receives a snapshot taken after run. Outputs are read from the Outputs object that the row's
    // lambdas captured.
    std::function<void(const MonitorState&)> check;
};

// Outputs of the operations, compared in the rows' checks.
struct Outputs {
    MemoryPointers pointers;
    // Prefilled with 0xAA, so a byte the operation did not write stands out, as the "F?" row
    // checks at index 66 after a 66-byte read.
    Bytes data = Bytes(4000, 0xAA);
    // One firmware block of 64 bytes, the size "rd" and "sv" carry.
    std::array<uint8_t, 64> block{};
    uint8_t byte = 0;
    LiveValuesReply live;
    WaveformReply wave;
    HistogramCounts histograms;
    ExtremesReply extremes{};
    PeriodValues period;
    FloatingAverages averages{};
    MeasurementSetup setup;
    DisplaySetup display{};
    RelayLimits relays;
    GsmSettings gsm;
    std::string modem;
    float angle = 0.0f;
    InputRanges recording;
    CorrectionValues corrections{};
    InputRanges meter;
    HardwareOptionBytes hardware{};
};

// The lambdas capture o by reference, so the Outputs passed in must outlive the returned rows. The
// rows share its members; a check reads what its own run just wrote because the rows run one after
// another.
std::vector<CommandCase> Cases(Outputs& o) {
    std::vector<CommandCase> c;

    // --- memory and firmware ---
    c.push_back({"*p",
                 [](MonitorState& s) {
                     auto& m = s.commands.memory;
                     m.recordLength = 66;
                     m.startAddress = 0x012345;
                     m.writeAddress = 0x1FFFC0;
                     // Only the top bit is set, yet the program reads it as ring flag 1.
                     m.ringFlag = 0x80;
                     m.fullFlag = 0;
                     m.interval = 900;
                 },
                 [&] { return QueryMemoryPointers(o.pointers); },
                 {Frame({Letters(4, '*', 'p')})},
                 [&](const MonitorState&) {
                     EXPECT_EQ(o.pointers.recordLength, 66);
                     EXPECT_EQ(o.pointers.startAddress, 0x012345u);
                     EXPECT_EQ(o.pointers.writeAddress, 0x1FFFC0u);
                     EXPECT_EQ(o.pointers.ringFlag, 1); // 0x80 reads as set
                     EXPECT_EQ(o.pointers.fullFlag, 0);
                     EXPECT_EQ(o.pointers.interval, 900);
                 }});
    c.push_back({"F?",
                 [](MonitorState& s) {
                     // Fills the 66 bytes at 65536 with i * 3, a pattern that a read from the
                     // wrong offset would not match.
                     for (int i = 0; i < 66; ++i)
                         s.commands.memory.flash[65536 + i] = static_cast<uint8_t>(i * 3);
                 },
                 [&] { return QueryFlashBlock(65536, 66, o.data); },
                 // Block 1, one record of 66 bytes.
                 {{8, 'F', '?', 0x01, 0x00, 0x00, 0x42, 0x00, 0xC8}},
                 [&](const MonitorState& s) {
                     // The literal frame equals what Frame would build: address 0x010000 in three
                     // bytes, length 0x42 = 66, and checksum 'F' + '?' + 1 + 66 = 70 + 63 + 67 =
                     // 200 = 0xC8.
                     EXPECT_TRUE(std::equal(o.data.begin(), o.data.begin() + 66,
                                            s.commands.memory.flash.begin() + 65536));
                     EXPECT_EQ(o.data[66], 0xAA); // nothing beyond the length
                 }});
    // Reads 4000 bytes, the whole of o.data, at 0x1F0000; the length travels as two bytes, 0x0F
    // 0xA0.
    c.push_back({"FE long",
                 [](MonitorState& s) {
                     for (int i = 0; i < 4000; ++i)
                         s.commands.memory.flash[0x1F0000 + i] = static_cast<uint8_t>(i * 7 + 1);
                 },
                 [&] { return QueryFlashBlockLong(0x1F0000, 4000, o.data); },
                 {Frame({Letters(9, 'F', 'E'), {0x1F, 0x00, 0x00}, {0x0F, 0xA0}})},
                 [&](const MonitorState& s) {
                     // All 4000 bytes are compared, so every part of the long reply must land in
                     // order.
                     EXPECT_TRUE(std::equal(o.data.begin(), o.data.end(),
                                            s.commands.memory.flash.begin() + 0x1F0000));
                 }});
    // A 250-byte read, 0xFA, still sends its length as two bytes, 0x00 0xFA, in the same 9-byte
    // frame as the long read.
    c.push_back({"FE short form",
                 [](MonitorState&) {},
                 [&] { return QueryFlashBlockLong(0x200, 250, o.data); },
                 {Frame({Letters(9, 'F', 'E'), {0x00, 0x02, 0x00}, {0x00, 0xFA}})},
                 [&](const MonitorState& s) {
                     // Nothing was prepared here, so the monitor serves its FLASH as it stands at
                     // 0x200.
                     EXPECT_TRUE(std::equal(o.data.begin(), o.data.begin() + 250,
                                            s.commands.memory.flash.begin() + 0x200));
                     EXPECT_EQ(o.data[0], 0xFF); // erased
                 }});
    // Address 1023 travels in two bytes, 0x03 0xFF.
    c.push_back({"E?",
                 [](MonitorState& s) { s.commands.memory.eeprom[1023] = 0x5C; },
                 [&] { return QueryEepromByte(1023, o.byte, 0); },
                 {Frame({Letters(6, 'E', '?'), {0x03, 0xFF}})},
                 [&](const MonitorState&) { EXPECT_EQ(o.byte, 0x5C); }});
    // The SRAM address fits in one byte, so the length byte is 5: two letters, one address byte
    // and two checksum bytes.
    c.push_back({"r?",
                 [](MonitorState& s) { s.commands.memory.sram[200] = 0xC3; },
                 [&] { return QuerySramByte(200, o.byte, 1); },
                 {Frame({Letters(5, 'r', '?'), {200}})},
                 [&](const MonitorState&) { EXPECT_EQ(o.byte, 0xC3); }});
    // Written out as a literal frame. The check requires the monitor to be in update mode
    // afterwards, the mode in which firmware blocks are answered.
    c.push_back({"fw",
                 [](MonitorState&) {},
                 [] { return StartFirmwareUpdate(); },
                 {{4, 'f', 'w', 0x00, 0xDD}},
                 [](const MonitorState& s) { EXPECT_TRUE(vrxsim::InFirmwareUpdateMode(s)); }});
    c.push_back({"sv",
                 [](MonitorState& s) {
                     // Requests update mode at the current reset count, so this row and "rd" get
                     // firmware answers whatever state the rows before them left.
                     s.commands.memory.updateModeRequested = true;
                     s.commands.memory.resetCountAtUpdate = s.resetCount;
                 },
                 [&] {
                     // Bytes 0x40 to 0x7F, so the two bytes of each pair differ and a swap is
                     // visible.
                     std::array<uint8_t, 64> block;
                     for (int i = 0; i < 64; ++i)
                         block[i] = static_cast<uint8_t>(0x40 + i);
                     return SendFirmwareBlock(65536, block);
                 },
                 {Frame({Letters(71, 's', 'v'), {0x01, 0x00, 0x00}, Seq(64, 0x40)})},
                 [](const MonitorState& s) {
                     // The monitor stores each pair swapped back.
                     EXPECT_EQ(s.commands.memory.firmware[65536], 0x41);
                     EXPECT_EQ(s.commands.memory.firmware[65537], 0x40);
                     // Block byte 62, 0x7E, is stored at place 63 because of the pair swap.
                     EXPECT_EQ(s.commands.memory.firmware[65536 + 63], 0x7E);
                 }});
    // Address 0x1FFC0 goes as 0x01 0xFF 0xC0; the firmware bytes there count down from 255.
    c.push_back({"rd",
                 [](MonitorState& s) {
                     s.commands.memory.updateModeRequested = true;
                     s.commands.memory.resetCountAtUpdate = s.resetCount;
                     for (int i = 0; i < 64; ++i)
                         s.commands.memory.firmware[0x1FFC0 + i] = static_cast<uint8_t>(255 - i);
                 },
                 [&] { return QueryFirmwareBlock(0x1FFC0, o.block); },
                 {Frame({Letters(7, 'r', 'd'), {0x01, 0xFF, 0xC0}})},
                 [&](const MonitorState& s) {
                     // The output equals the stored bytes position by position. For "sv", by
                     // contrast, the check finds each stored pair swapped.
                     EXPECT_TRUE(std::equal(o.block.begin(), o.block.end(),
                                            s.commands.memory.firmware.begin() + 0x1FFC0));
                 }});

    // --- live values and statistics ---
    c.push_back({"AK",
                 [](MonitorState& s) {
                     // Input 5's RMS is set before ApplySines, and the check reads it back as
                     // values[1].
                     s.commands.live.inputs[5].rms = 240.5f;
                     vrxsim::ApplySines(s.commands.live);
                     s.commands.live.status = 0;
                     s.commands.live.voltageMode = 1;
                 },
                 [&] { return QueryLiveValues(o.live); },
                 {Frame({Letters(4, 'A', 'K')})},
                 [&](const MonitorState& s) {
                     // All 23 values are compared exactly, not within a tolerance, so the
                     // unpacking must reproduce each float bit for bit.
                     for (int i = 0; i < 23; ++i)
                         EXPECT_EQ(o.live.values[i], s.commands.live.values[i]) << i;
                     EXPECT_EQ(o.live.values[1], 240.5f);
                     EXPECT_EQ(o.live.status, 0);
                     EXPECT_EQ(o.live.voltageMode, 1);
                 }});
    // Channel 4 travels as the byte 4 in the second letter's place, so the sum is 'V' + 4 = 86 + 4
    // = 90 = 0x5A.
    c.push_back({"V",
                 [](MonitorState& s) { s.commands.live.waveformByte = 0x33; },
                 [&] { return QueryWaveform(4, o.wave); },
                 // The channel number itself in byte 2, not its digit.
                 {{4, 'V', 0x04, 0x00, 0x5A}},
                 [&](const MonitorState& s) {
                     for (int i = 0; i < 64; ++i)
                         EXPECT_EQ(o.wave.samples[i], s.commands.live.waveforms[4][i]) << i;
                     // At least one sample is below zero, which requires the samples to be
                     // unpacked as signed values.
                     EXPECT_LT(*std::min_element(o.wave.samples.begin(), o.wave.samples.end()), 0);
                     EXPECT_EQ(o.wave.further, 0x33);
                 }});
    // One operation sends two requests, logged in this order. SecondHalfOfATwoRequestReadFails
    // shows that the first reply fills the earlier entries and the second the later ones.
    c.push_back({"HU HI",
                 [](MonitorState&) {},
                 [&] { return QueryHistograms(o.histograms); },
                 {Frame({Letters(4, 'H', 'U')}), Frame({Letters(4, 'H', 'I')})},
                 [&](const MonitorState& s) {
                     // Nothing is prepared: the monitor's default counts are compared whole, and
                     // the first of them, 65536, needs three bytes on the wire.
                     EXPECT_EQ(o.histograms.counts, s.commands.live.histograms);
                     EXPECT_EQ(o.histograms.counts[0][0], 65536u); // 0x01, 0x00, 0x00
                 }});
    c.push_back({"EX",
                 [](MonitorState& s) {
                     // 10000 hundredths is exactly 100.0, which is checked below; 65535, the
                     // largest two-byte value, stands for 655.35.
                     s.commands.live.extremes[6].value = 10000;
                     s.commands.live.extremes[10].value = 65535;
                 },
                 [&] { return QueryExtremes(o.extremes); },
                 {Frame({Letters(4, 'E', 'X')})},
                 [&](const MonitorState& s) {
                     // Eleven extremes; each value is in hundredths scaled by 0.01, and its time
                     // is copied unchanged.
                     for (int e = 0; e < 11; ++e) {
                         EXPECT_FLOAT_EQ(o.extremes[e].value, s.commands.live.extremes[e].value * 0.01f) << e;
                         EXPECT_EQ(o.extremes[e].time, s.commands.live.extremes[e].time) << e;
                     }
                     EXPECT_EQ(o.extremes[6].value, 100.0f);
                 }});
    // Ring position 0xFE is set so that the check can find it back unchanged in the output.
    c.push_back({"P1 P2",
                 [](MonitorState& s) { s.commands.live.ringPosition = 0xFE; },
                 [&] { return QueryPeriodValues(o.period); },
                 {Frame({Letters(4, 'P', '1')}), Frame({Letters(4, 'P', '2')})},
                 [&](const MonitorState& s) {
                     // Ten rows of 15 values, in hundredths scaled by 0.01 as in "EX".
                     for (int k = 0; k < 10; ++k)
                         for (int j = 0; j < 15; ++j)
                             EXPECT_FLOAT_EQ(o.period.values[k][j],
                                             s.commands.live.quarterHours[k][j] * 0.01f);
                     EXPECT_EQ(o.period.ringPosition, 0xFE);
                     EXPECT_EQ(o.period.further, s.commands.live.quarterHourByte);
                 }});
    // The averages are compared whole with ==, so every entry must match exactly.
    c.push_back({"PR",
                 [](MonitorState&) {},
                 [&] { return QueryAverages(o.averages); },
                 {Frame({Letters(4, 'P', 'R')})},
                 [&](const MonitorState& s) { EXPECT_EQ(o.averages, s.commands.live.averages); }});
    // Mode 9 is preset so that the 0 written by the request is visible.
    c.push_back({"sf",
                 [](MonitorState& s) { s.commands.live.displayPhaseMode = 9; },
                 [] { return SendDisplayPhaseMode(2); }, // any flag but 1 sends 0
                 {Frame({Letters(5, 's', 'f'), {0}})},
                 [](const MonitorState& s) { EXPECT_EQ(s.commands.live.displayPhaseMode, 0); }});
    // The channel goes as the character '7' in the second letter's place, unlike "V", which sends
    // the number itself.
    c.push_back({"x",
                 [](MonitorState&) {},
                 [] { return SelectChannel('7'); },
                 {Frame({Letters(4, 'x', '7')})},
                 [](const MonitorState& s) { EXPECT_EQ(s.commands.live.selectedChannel, '7'); }});

    // --- set-up and settings ---
    c.push_back({"k?",
                 [](MonitorState& s) {
                     // The monitor keeps the start as separate fields. The program's startTime
                     // puts the two 9s (year and month) first, then day 7, hour 14, minute 5 and
                     // second 30.
                     auto& k = s.commands.settings;
                     k.startHour = 14, k.startMinute = 5, k.startSecond = 30;
                     k.startDay = 7, k.startMonth = 9, k.startYear = 9;
                     k.startMode = 3;
                     // 0x0E10 is 3600.
                     k.interval = 0x0E10;
                     k.quantityFlags.fill(0);
                     // Flags 0 and 29, the first and last of the 30 that "ks" sends, so both ends
                     // of the field are checked.
                     k.quantityFlags[0] = k.quantityFlags[29] = 1;
                     s.deviceState = 1;
                     k.memoryMode = 0;
                     // 250 hundredths reads as 2.5.
                     k.spareHundredths = 250;
                     k.clockSync = 1;
                     // Twenty bytes of the device's single-byte text with no NUL; the check
                     // expects them converted to the UTF-8 text of the same 20 characters.
                     std::string name = "M\xEC\xF8"
                                        "ic\xED bod 123456789"; // 20 bytes, no NUL
                     std::copy(name.begin(), name.end(), k.name.begin());
                     k.note.fill(0);
                     k.operatorName.fill(0);
                     k.operatorName[0] = 'J';
                     k.phaseFlag = 0;
                 },
                 [&] { return QueryMeasurementSetup(o.setup); },
                 {Frame({Letters(4, 'k', '?')})},
                 [&](const MonitorState&) {
                     std::array<uint8_t, 6> start{9, 9, 7, 14, 5, 30};
                     EXPECT_EQ(o.setup.startTime, start);
                     EXPECT_EQ(o.setup.startMode, 3);
                     EXPECT_EQ(o.setup.interval, 3600);
                     EXPECT_EQ(o.setup.quantityFlags[0], 1);
                     EXPECT_EQ(o.setup.quantityFlags[1], 0);
                     EXPECT_EQ(o.setup.quantityFlags[29], 1);
                     EXPECT_EQ(o.setup.status, 1);
                     EXPECT_EQ(o.setup.memoryMode, 0);
                     EXPECT_FLOAT_EQ(o.setup.spareValue, 2.5f);
                     EXPECT_EQ(o.setup.clockSync, 1);
                     EXPECT_EQ(o.setup.name, "Měřicí bod 123456789");
                     EXPECT_EQ(o.setup.note, "");
                     EXPECT_EQ(o.setup.operatorName, "J");
                     EXPECT_EQ(o.setup.phaseFlag, 0);
                 }});
    // Status 3 is set but not sent. The wire carries the start as hour, minute, second, day,
    // month, year, {14, 5, 30, 7, 9, 9}, which reverses the program's order.
    c.push_back({"ks",
                 [](MonitorState&) {},
                 [] {
                     MeasurementSetup s;
                     s.startTime = {9, 9, 7, 14, 5, 30};
                     s.startMode = 3;
                     s.interval = 600;
                     s.quantityFlags[2] = 1;
                     s.status = 3; // not sent
                     s.memoryMode = 1;
                     // 1.239 goes as 123 hundredths, so the value is truncated, not rounded to
                     // 124.
                     s.spareValue = 1.239f;
                     s.clockSync = 1;
                     // In the sent text the em dash becomes the single byte 0x97, and the name is
                     // cut after 20 bytes, inside "Brno".
                     s.name = "Rozvodna Sever — Brno 2"; // cut to 20 bytes
                     s.note = "pozn";
                     s.operatorName = "Novák";
                     s.phaseFlag = 1;
                     return SendMeasurementSetup(s);
                 },
                 {Frame({Letters(108, 'k', 's'),
                         {14, 5, 30, 7, 9, 9},
                         {3},
                         Be16(600),
                         {0, 0, 1},
                         Repeat(27, 0),
                         {1},
                         Be16(123),
                         {1},
                         Text("Rozvodna Sever \x97 Brn", 20),
                         Text("pozn", 20),
                         Text("Nov\xE1k", 20),
                         {1}})},
                 [](const MonitorState& s) {
                     // Only a few fields are read back here; the frame comparison already covers
                     // the whole sent layout.
                     const auto& k = s.commands.settings;
                     EXPECT_EQ(k.startHour, 14);
                     EXPECT_EQ(k.startYear, 9);
                     EXPECT_EQ(k.interval, 600);
                     EXPECT_EQ(k.memoryMode, 1);
                     EXPECT_EQ(k.spareHundredths, 123);
                     EXPECT_EQ(k.phaseFlag, 1);
                 }});
    // 43 distinct bytes, 100 to 142, compared whole with the output.
    c.push_back({"o?",
                 [](MonitorState& s) {
                     for (int i = 0; i < 43; ++i)
                         s.commands.settings.display[i] = static_cast<uint8_t>(100 + i);
                 },
                 [&] { return QueryDisplaySetup(o.display); },
                 {Frame({Letters(4, 'o', '?')})},
                 [&](const MonitorState& s) { EXPECT_EQ(o.display, s.commands.settings.display); }});
    // The monitor's display bytes are preset to 0xEE so that the two which are not sent keep it.
    c.push_back({"os",
                 [](MonitorState& s) { s.commands.settings.display.fill(0xEE); },
                 [] {
                     DisplaySetup d;
                     // Values 1 to 43 are set, but only 1 to 41 appear in the frame, whose length
                     // byte is 45 = 2 + 41 + 2.
                     for (int i = 0; i < 43; ++i)
                         d[i] = static_cast<uint8_t>(i + 1);
                     return SendDisplaySetup(d);
                 },
                 {Frame({Letters(45, 'o', 's'), Seq(41, 1)})},
                 [](const MonitorState& s) {
                     EXPECT_EQ(s.commands.settings.display[40], 41);
                     EXPECT_EQ(s.commands.settings.display[41], 0xEE); // bytes 41 and 42 never sent
                     EXPECT_EQ(s.commands.settings.display[42], 0xEE);
                 }});
    c.push_back({"R?",
                 [](MonitorState& s) {
                     // Wire order: max U1..U3, min U1..U3, max I0..I3.
                     s.commands.settings.relayLimits = {11050, 11000, 65535, 9000, 65534,
                                                        0,     12099, 20000, 100,  99};
                     // Energy bits with both a high byte and the lowest bit set, so all four bytes
                     // must come through.
                     s.commands.settings.energyBits = 0x3FC00001;
                 },
                 [&] { return QueryRelayLimits(o.relays); },
                 {Frame({Letters(4, 'R', '?')})},
                 [&](const MonitorState&) {
                     // Program order: max U1, U2, U3, I0, I1, I2, I3, min U1, U2, U3;
                     // whole percent by integer division.
                     std::array<float, 10> expected{110, 110, 655, 120, 200, 1, 0, 90, 655, 0};
                     // Worked: max I0 is 12099 hundredths and becomes 120, max I3 is 99 and
                     // becomes 0, and both 65535 and 65534 become 655.
                     EXPECT_EQ(o.relays.limits, expected);
                     EXPECT_EQ(std::bit_cast<uint32_t>(o.relays.energy), 0x3FC00001u); // all four bytes
                 }});
    c.push_back({"Rs",
                 [](MonitorState&) {},
                 [] {
                     RelayLimits r;
                     // 655.35f is stored just under 655.35, so multiplied by 100 it truncates to
                     // 65534, the value every limit left at this sends in the frame below.
                     r.limits.fill(655.35f); // off
                     r.limits[0] = 115.0f;   // U1 max
                     r.limits[4] = 100.999f; // I1 max, truncated
                     r.limits[9] = 90.0f;    // U3 min
                     r.energy = 1000.0f;     // 0x447A0000
                     return SendRelayLimits(r);
                 },
                 // Only 0x44, 0x7A of the energy; the checksum takes the rest.
                 {Frame({Letters(26, 'R', 's'),
                         Be16(11500),
                         Be16(65534),
                         Be16(65534),
                         Be16(65534),
                         Be16(65534),
                         Be16(9000),
                         Be16(65534),
                         Be16(10099),
                         Be16(65534),
                         Be16(65534),
                         {0x44, 0x7A}})},
                 [](const MonitorState& s) {
                     // In wire order, index 5 is min U3 and index 7 is max I1; they match program
                     // limits[9] and limits[4].
                     EXPECT_EQ(s.commands.settings.relayLimits[0], 11500);
                     EXPECT_EQ(s.commands.settings.relayLimits[5], 9000);
                     EXPECT_EQ(s.commands.settings.relayLimits[7], 10099);
                     // The monitor holds 0x447A0000: the two sent bytes are the high half, and the
                     // low half is zero, which for 1000.0f it is anyway.
                     EXPECT_EQ(s.commands.settings.energyBits, 0x447A0000u);
                 }});
    // The text fills all 64 places without a NUL, while the email and the number end in NULs.
    c.push_back({"g?",
                 [](MonitorState& s) {
                     auto& k = s.commands.settings;
                     k.gsmText.fill('x'); // 64 characters, no NUL
                     k.gsmEmail.fill(0);
                     std::memcpy(k.gsmEmail.data(), "a@b.cz", 6);
                     k.gsmNumber.fill(0);
                     std::memcpy(k.gsmNumber.data(), "+420123456789", 13);
                     for (int i = 0; i < 17; ++i)
                         k.gsmOptions[i] = static_cast<uint8_t>(i * 10);
                 },
                 [&] {
                     // Prefilled with "stale" so the check shows that the output is replaced, not
                     // appended to.
                     o.gsm.text = "stale";
                     return QueryGsmSettings(o.gsm);
                 },
                 {Frame({Letters(4, 'g', '?')})},
                 [&](const MonitorState& s) {
                     EXPECT_EQ(o.gsm.text, std::string(64, 'x'));
                     EXPECT_EQ(o.gsm.email, "a@b.cz");
                     EXPECT_EQ(o.gsm.number, "+420123456789");
                     EXPECT_EQ(o.gsm.options, s.commands.settings.gsmOptions);
                 }});
    // The reserved bytes are preset to 0xEE. The check expects zeros, so the frame's ten trailing
    // zero bytes must be stored.
    c.push_back({"gw",
                 [](MonitorState& s) { s.commands.settings.gsmReserved.fill(0xEE); },
                 [] {
                     GsmSettings g;
                     // Sent as seven bytes of the device's single-byte text and padded with zeros
                     // to 64.
                     g.text = "Přepětí";
                     g.email = "u@v.cz";
                     g.number = "+42060000000012345"; // cut to 13
                     for (int i = 0; i < 17; ++i)
                         g.options[i] = static_cast<uint8_t>(i + 1);
                     g.options[14] = 7, g.options[15] = 30, g.options[16] = 0; // regular message at 07:30:00
                     return SendGsmSettings(g);
                 },
                 {Frame({Letters(172, 'g', 'w'),
                         Text("P\xF8"
                              "ep\xECt\xED",
                              64),
                         Text("u@v.cz", 64),
                         Text("+420600000000", 13),
                         Seq(14, 1),
                         {7, 30, 0},
                         Repeat(10, 0)})},
                 [](const MonitorState& s) {
                     EXPECT_EQ(s.commands.settings.gsmOptions[15], 30);
                     EXPECT_EQ(s.commands.settings.gsmReserved, (std::array<uint8_t, 10>{}));
                 }});
    c.push_back({"G?",
                 [](MonitorState& s) { s.commands.settings.modemText = "SIM900 R1"; },
                 [&] {
                     o.modem = "stale";
                     return QueryModemIdentity(o.modem);
                 },
                 {Frame({Letters(4, 'G', '?')})},
                 [&](const MonitorState&) { EXPECT_EQ(o.modem, "SIM900 R1"); }});
    // -0.5f has the bits 0xBF000000. Its four bytes go high first, and the monitor stores the same
    // bits.
    c.push_back({"uc",
                 [](MonitorState&) {},
                 [] { return SendPowerFactor(-0.5f, 0); },
                 {Frame({Letters(8, 'u', 'c'), {0xBF, 0x00, 0x00, 0x00}})},
                 [](const MonitorState& s) { EXPECT_EQ(s.commands.settings.phaseShiftBits, 0xBF000000u); }});
    c.push_back({"u?",
                 [](MonitorState& s) { s.commands.settings.phaseShiftBits = std::bit_cast<uint32_t>(0.25f); },
                 [&] {
                     // An earlier request left bytes in the places of the payload.
                     Link().RequestBuffer[3] = 0x12;
                     Link().RequestBuffer[4] = 0x34;
                     // The frame must carry two zero bytes, so the query overwrites those places
                     // instead of sending what an earlier request left in RequestBuffer.
                     return QueryPowerFactor(o.angle, 1);
                 },
                 {Frame({Letters(6, 'u', '?'), {0, 0}})},
                 [&](const MonitorState&) { EXPECT_EQ(o.angle, 0.25f); }});
    // 'B' + 'B' = 132 = 0x84, with no payload; the monitor's option goes from 0 to 1.
    c.push_back({"BB",
                 [](MonitorState& s) { s.commands.settings.optionBb = 0; },
                 [] { return SendOptionBb(0, 1); },
                 {{4, 'B', 'B', 0x00, 0x84}},
                 [](const MonitorState& s) { EXPECT_EQ(s.commands.settings.optionBb, 1); }});
    // 'b' + 'b' = 196 = 0xC4. SendOptionBb(1, 0) sends the lower-case letters, and the option goes
    // from 1 to 0.
    c.push_back({"bb",
                 [](MonitorState& s) { s.commands.settings.optionBb = 1; },
                 [] { return SendOptionBb(1, 0); },
                 {{4, 'b', 'b', 0x00, 0xC4}},
                 [](const MonitorState& s) { EXPECT_EQ(s.commands.settings.optionBb, 0); }});

    // --- ranges, corrections and hardware ---
    auto fillConstants = [](MonitorState& s) {
        // Shared by both "c?" rows: the same reply is read two ways, as InputRanges and as the
        // correction list.
        auto& g = s.commands.ranges;
        g.recNominalVoltage = 398.3717f;
        g.recFurther = -1.5f;
        // Each 1 + i / 64 is exact in a float, so the == checks on the corrections hold.
        for (int i = 0; i < 32; ++i)
            g.corrections[i] = 1.0f + i / 64.0f;
        g.recCurrents = {100.0f, 300.0f, 600.0f, 103.5389f};
        g.recProbes = {1, 2, 3, 13};
        g.recSensorOffset = -40.35f;
    };
    c.push_back(
        {"c? ranges",
         fillConstants,
         [&] { return QueryRecordingConstants(o.recording); },
         {Frame({Letters(4, 'c', '?')})},
         [&](const MonitorState&) {
             EXPECT_EQ(o.recording.nominalVoltage, 398.3717f);
             EXPECT_EQ(o.recording.currents, (std::array<float, 4>{100.0f, 300.0f, 600.0f, 103.5389f}));
             EXPECT_EQ(o.recording.probeCodes, (std::array<uint8_t, 4>{1, 2, 3, 13}));
             EXPECT_EQ(o.recording.sensorOffset, -40.35f);
         }});
    // The correction list starts with the nominal voltage and the further value, then the 32
    // corrections, 34 entries in all; entry i comes from corrections[i - 2].
    c.push_back({"c? corrections",
                 fillConstants,
                 [&] { return QueryCorrections(o.corrections); },
                 {Frame({Letters(4, 'c', '?')})},
                 [&](const MonitorState& s) {
                     EXPECT_EQ(o.corrections[0], 398.3717f);
                     EXPECT_EQ(o.corrections[1], -1.5f);
                     for (int i = 2; i < 34; ++i)
                         EXPECT_EQ(o.corrections[i], s.commands.ranges.corrections[i - 2]) << i;
                 }});
    // The first four payload bytes are 230.0f's bits written out. No phase flag travels, so the
    // length byte is 32, one less than for "cr".
    c.push_back({"cm",
                 [](MonitorState&) {},
                 [] {
                     InputRanges r;
                     r.nominalVoltage = 230.0f;
                     r.currents = {5.0f, 30.0f, 150.0f, 103.5389f};
                     r.probeCodes = {6, 7, 8, 13};
                     r.sensorOffset = -40.35f;
                     return SendRecordingRanges(r);
                 },
                 // Codes I1, I2, I3, I0, then the offset.
                 {Frame({Letters(32, 'c', 'm'),
                         {0x43, 0x66, 0x00, 0x00},
                         BeFloat(5.0f),
                         BeFloat(30.0f),
                         BeFloat(150.0f),
                         BeFloat(103.5389f),
                         {6, 7, 8, 13},
                         BeFloat(-40.35f)})},
                 [](const MonitorState& s) {
                     const auto& g = s.commands.ranges;
                     EXPECT_EQ(g.recNominalVoltage, 230.0f);
                     EXPECT_EQ(g.recCurrents[3], 103.5389f);
                     EXPECT_EQ(g.recProbes, (std::array<uint8_t, 4>{6, 7, 8, 13}));
                     EXPECT_EQ(g.recSensorOffset, -40.35f);
                 }});
    // The monitor keeps the codes as I0, I1, I2, I3; the program's probeCodes come back rotated to
    // I1, I2, I3, I0.
    c.push_back({"m?",
                 [](MonitorState& s) {
                     auto& g = s.commands.ranges;
                     g.meterNominalVoltage = 100.0f;
                     g.meterCurrents = {1.0f, 2.0f, 3.0f, 4.0f};
                     g.meterSensorOffset = 0.5f;
                     g.meterPhaseFlag = 0;
                     g.meterProbes = {13, 9, 10, 11}; // I0, I1, I2, I3
                 },
                 [&] { return QueryMeterRanges(o.meter); },
                 {Frame({Letters(4, 'm', '?')})},
                 [&](const MonitorState&) {
                     EXPECT_EQ(o.meter.nominalVoltage, 100.0f);
                     EXPECT_EQ(o.meter.currents, (std::array<float, 4>{1.0f, 2.0f, 3.0f, 4.0f}));
                     EXPECT_EQ(o.meter.sensorOffset, 0.5f);
                     EXPECT_EQ(o.meter.phaseFlag, 0);
                     EXPECT_EQ(o.meter.probeCodes, (std::array<uint8_t, 4>{9, 10, 11, 13})); // I1, I2, I3, I0
                 }});
    // Program codes {1, 2, 3, 4}, in I1, I2, I3, I0 order, go out as {4, 1, 2, 3}, with I0 first.
    c.push_back({"cr",
                 [](MonitorState&) {},
                 [] {
                     InputRanges r;
                     r.nominalVoltage = 398.3717f;
                     r.currents = {100.0f, 300.0f, 600.0f, 1000.0f};
                     r.sensorOffset = 0.0f;
                     r.phaseFlag = 1;
                     r.probeCodes = {1, 2, 3, 4};
                     return SendMeterRanges(r);
                 },
                 // The offset right after the five floats; codes I0, I1, I2, I3.
                 {Frame({Letters(33, 'c', 'r'),
                         BeFloat(398.3717f),
                         BeFloat(100.0f),
                         BeFloat(300.0f),
                         BeFloat(600.0f),
                         BeFloat(1000.0f),
                         BeFloat(0.0f),
                         {1},
                         {4, 1, 2, 3}})},
                 [](const MonitorState& s) {
                     const auto& g = s.commands.ranges;
                     EXPECT_EQ(g.meterCurrents[3], 1000.0f);
                     EXPECT_EQ(g.meterPhaseFlag, 1);
                     EXPECT_EQ(g.meterProbes, (std::array<uint8_t, 4>{4, 1, 2, 3}));
                 }});
    // The expected frame is built by a lambda that is called at once: 32 floats, 128 bytes, length
    // byte 132.
    c.push_back({"ck",
                 [](MonitorState&) {},
                 [] {
                     CorrectionTable t;
                     for (int i = 0; i < 32; ++i)
                         t[i] = 0.5f + i;
                     return SendCorrections(t);
                 },
                 {[] {
                     Bytes payload;
                     for (int i = 0; i < 32; ++i) {
                         Bytes f = BeFloat(0.5f + i);
                         payload.insert(payload.end(), f.begin(), f.end());
                     }
                     return Frame({Letters(132, 'c', 'k'), payload});
                 }()},
                 [](const MonitorState& s) {
                     EXPECT_EQ(s.commands.ranges.corrections[0], 0.5f);
                     EXPECT_EQ(s.commands.ranges.corrections[31], 31.5f);
                 }});
    // Nine option bytes, one of them 255, compared whole.
    c.push_back({"hw",
                 [](MonitorState& s) { s.commands.ranges.hardware = {1, 0, 1, 0, 255, 1, 2, 1, 3}; },
                 [&] { return QueryHardwareOptions(o.hardware); },
                 {Frame({Letters(4, 'h', 'w')})},
                 [&](const MonitorState& s) { EXPECT_EQ(o.hardware, s.commands.ranges.hardware); }});
    // hardwareTail is preset to 0xEE, and the frame's tenth payload byte, 0, must reach it.
    c.push_back(
        {"hs",
         [](MonitorState& s) { s.commands.ranges.hardwareTail = 0xEE; },
         [] {
             return SendHardwareOptions({9, 8, 7, 6, 5, 4, 3, 2, 1});
         },
         {Frame({Letters(14, 'h', 's'), {9, 8, 7, 6, 5, 4, 3, 2, 1}, {0}})},
         [](const MonitorState& s) {
             EXPECT_EQ(s.commands.ranges.hardware, (std::array<uint8_t, 9>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
             EXPECT_EQ(s.commands.ranges.hardwareTail, 0);
         }});
    // 1234 is 0x04D2, sent as two bytes, high first.
    c.push_back({"vc",
                 [](MonitorState&) {},
                 [] { return SendSerialNumber(1234); },
                 {Frame({Letters(6, 'v', 'c'), {0x04, 0xD2}})},
                 [](const MonitorState& s) { EXPECT_EQ(s.serialNumber, 1234); }});
    c.push_back({"Bb",
                 [](MonitorState& s) {
                     // The recorded tests are cleared first, so the check can require exactly one
                     // pair.
                     s.commands.ranges.probeTests.clear();
                     s.commands.ranges.hardware[7] = 1; // the monitor controls RC-LOOP probes
                 },
                 [] { return SendProbeTest(3, 2); },
                 {Frame({Letters(6, 'B', 'b'), {3, 2}})},
                 [](const MonitorState& s) {
                     ASSERT_EQ(s.commands.ranges.probeTests.size(), 1u);
                     EXPECT_EQ(s.commands.ranges.probeTests[0], (std::pair<uint8_t, uint8_t>{3, 2}));
                 }});
    return c;
}

TEST_F(CommandsTest, EachCommandOnTheWireAndUnpacked) {
    Outputs outputs;
    // Rows run in order on one link and one monitor. State a row leaves, such as update mode,
    // stays for the rows after it unless their prepare sets it.
    for (const CommandCase& row : Cases(outputs)) {
        SCOPED_TRACE(row.name);
        Sim().Edit([&](MonitorState& s) { row.prepare(s); });
        // The log is cleared after prepare, so only the frames sent by run are compared.
        Sim().ClearLog();
        ASSERT_EQ(row.run(), 0);
        EXPECT_EQ(Frames(), row.frames);
        // The snapshot is taken after run, so checks of written state see what the request stored.
        row.check(Sim().Snapshot());
    }
    // Every row succeeded without showing a message.
    EXPECT_TRUE(ui.shown.empty());
}

// Failures: most operations fold every negative result into -1 and leave their
// outputs alone; a few pass the exchange's own code on.
// One ranges record serves the recording's frames and the meter's, whose
// probe codes lie in different orders: what is sent comes back as it was.
TEST_F(CommandsTest, RangesComeBackAsTheyWereSent) {
    // Each case sends through one layout and reads back through the matching query into the same
    // record type.
    struct Case {
        const char* what;
        CommandResult (*send)(const InputRanges&);
        CommandResult (*query)(InputRanges&);
        uint8_t phaseFlag; // the recording's frames carry none
    } cases[] = {
        {"cr, m?", SendMeterRanges, QueryMeterRanges, 1},
        {"cm, c?", SendRecordingRanges, QueryRecordingConstants, 0},
    };
    InputRanges sent;
    sent.nominalVoltage = 398.3717f;
    sent.currents = {5.0f, 30.0f, 150.0f, 103.5389f};
    sent.probeCodes = {6, 7, 8, 13};
    sent.sensorOffset = -40.35f;
    sent.phaseFlag = 1;
    // The same link and monitor serve both cases, the meter pair first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputRanges read;
        ASSERT_EQ(c.send(sent), 0);
        ASSERT_EQ(c.query(read), 0);
        EXPECT_EQ(read.nominalVoltage, sent.nominalVoltage);
        EXPECT_EQ(read.currents, sent.currents);
        EXPECT_EQ(read.probeCodes, sent.probeCodes);
        EXPECT_EQ(read.sensorOffset, sent.sensorOffset);
        // phaseFlag is the only field that differs between the two: the meter's is stored, while
        // the recording's comes back as 0.
        EXPECT_EQ(read.phaseFlag, c.phaseFlag);
    }
}

TEST_F(CommandsTest, FoldedAndPassedOnResults) {
    HardwareOptionBytes options{7, 7, 7, 7, 7, 7, 7, 7, 7};
    // Error(3) on "hw" folds to -1, leaves the output's 7s in place, and shows message 123 once.
    Sim().AddFault(vrxsim::Fault::Error(3).For("hw"));
    EXPECT_EQ(QueryHardwareOptions(options), -1);
    EXPECT_EQ(options, (HardwareOptionBytes{7, 7, 7, 7, 7, 7, 7, 7, 7}));
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{123})); // "hw" runs with messages

    // Each of these passes the exchange's result on. In every pair here it is −11 minus the error
    // number, so Error(3) gives −14 and Error(8) gives −19.
    Sim().AddFault(vrxsim::Fault::Error(3).For("Bb"));
    EXPECT_EQ(SendProbeTest(0, 0), -14);
    Sim().AddFault(vrxsim::Fault::Error(8).For("BB"));
    EXPECT_EQ(SendOptionBb(0, 1), -19);
    Sim().AddFault(vrxsim::Fault::Error(2).For("uc"));
    EXPECT_EQ(SendPowerFactor(0.1f, 0), -13);
    Sim().AddFault(vrxsim::Fault::Error(4).For("gw"));
    EXPECT_EQ(SendGsmSettings({}), -15);
    // The angle is preset to 9 so that the failing query can be seen to leave it.
    float angle = 9.0f;
    Sim().AddFault(vrxsim::Fault::Error(5).For("u?"));
    EXPECT_EQ(QueryPowerFactor(angle, 0), -16);
    EXPECT_EQ(angle, 9.0f);

    // The FLASH dump tells a missing reply from a lost link.
    Bytes data(128);
    // A monitor that stays silent gives -2.
    Sim().AddFault(vrxsim::Fault::Silence().For("F?"));
    EXPECT_EQ(QueryFlashBlock(0, 128, data), -2);
    // With the current port closed and a name that cannot be opened, the next exchange must open
    // the port and fails with -3.
    SetLinkPort("no-such-port");
    ClosePort();
    EXPECT_EQ(QueryFlashBlock(0, 128, data), -3);
    // The long read folds the same failure into -1.
    EXPECT_EQ(QueryFlashBlockLong(0, 128, data), -1);
    // The only message shown is the one from "hw".
    EXPECT_EQ(ui.shown.size(), 1u); // the silent operations showed nothing
}

TEST_F(CommandsTest, SecondHalfOfATwoRequestReadFails) {
    HistogramCounts counts;
    // "HU" succeeds and "HI" fails, so the first part of the counts is filled and the rest keeps
    // its zeros.
    Sim().AddFault(vrxsim::Fault::Error(0).For("HI"));
    EXPECT_EQ(QueryHistograms(counts), -1);
    auto state = Sim().Snapshot();
    EXPECT_EQ(counts.counts[2], state.commands.live.histograms[2]); // U3 filled
    EXPECT_EQ(counts.counts[3], (std::array<uint32_t, 14>{}));      // I0 not

    PeriodValues period;
    // Silence on the first of the two requests ends the read before the second is sent.
    Sim().AddFault(vrxsim::Fault::Silence().For("P1"));
    EXPECT_EQ(QueryPeriodValues(period), -1);
    EXPECT_EQ(Sim().RequestLetters().back(), "P1"); // "P2" never sent
}

TEST_F(CommandsTest, RequestsRefusedWithoutAnExchange) {
    WaveformReply wave;
    // Channels 7 and -1 are refused before any request, while channel 4 is accepted in the "V"
    // row.
    EXPECT_EQ(QueryWaveform(7, wave), -1);
    EXPECT_EQ(QueryWaveform(-1, wave), -1);
    Bytes data(MaxFlashBlockLongLength + 1);
    // One byte over the long read's maximum.
    EXPECT_EQ(QueryFlashBlockLong(0, static_cast<uint16_t>(MaxFlashBlockLongLength + 1), data), -1);
    // Spans one byte shorter than the length asked for are refused, for both kinds of FLASH read.
    EXPECT_EQ(QueryFlashBlockLong(0, 200, std::span<uint8_t>(data).first(199)), -1);
    EXPECT_EQ(QueryFlashBlock(0, 66, std::span<uint8_t>(data).first(65)), -1);
    // None of the refusals above reached the monitor.
    EXPECT_TRUE(Sim().RequestLog().empty());
    // The largest length that fits is read.
    EXPECT_EQ(QueryFlashBlockLong(0, static_cast<uint16_t>(MaxFlashBlockLongLength), data), 0);
}

// A valid "F?" reply that stops short of the slot: its two checksum bytes
// follow the data it brought, and every byte after them reads as 0.
TEST_F(CommandsTest, ShortReplyLeavesZeros) {
    // The handler replies with 10 data bytes instead of 66.
    Sim().SetHandler("F?",
                     [](MonitorState&, const vrxsim::Request&, vrxsim::Reply& r) { r.data = Seq(10, 1); });
    // Two bytes where the hardware options need nine.
    Sim().SetHandler("hw", [](MonitorState&, const vrxsim::Request&, vrxsim::Reply& r) { r.data = {5, 6}; });
    Bytes data(66, 0xAA);
    EXPECT_EQ(QueryFlashBlock(0, 66, data), 0);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 10), Seq(10, 1));
    // data[10] and data[11] receive the two checksum bytes that follow the reply's data; the other
    // 54 bytes are set to zero, not left at 0xAA.
    EXPECT_EQ(Bytes(data.begin() + 12, data.end()), Bytes(54, 0));
    // An operation that unpacks a fixed record refuses a reply shorter than
    // the record, and leaves its output as it was.
    HardwareOptionBytes options;
    options.fill(9);
    EXPECT_EQ(QueryHardwareOptions(options, 0), -1);
    EXPECT_EQ(Bytes(options.begin(), options.end()), Bytes(9, 9));
}

// The modem's text is cut to the field the program keeps (63 characters and
// a NUL); a long reply or one without text leaves it empty.
TEST_F(CommandsTest, ModemTextStaysWithinItsField) {
    std::string text;
    Sim().Edit([](MonitorState& s) { s.commands.settings.modemText = std::string(100, 'M'); });
    EXPECT_EQ(QueryModemIdentity(text), 0);
    // 100 characters are cut to 63.
    EXPECT_EQ(text, std::string(63, 'M'));

    Sim().Edit([](MonitorState& s) { s.commands.settings.modemText = std::string(300, 'L'); });
    EXPECT_EQ(QueryModemIdentity(text), 0);
    // 300 characters leave the text empty.
    EXPECT_EQ(text, "");

    // Ten characters: the length byte counts them with two letters and two checksum bytes, 10 + 4.
    Sim().Edit([](MonitorState& s) { s.commands.settings.modemText = "ABCDEFGHIJ"; });
    EXPECT_EQ(QueryModemIdentity(text), 0); // length byte 14
    EXPECT_EQ(text, "ABCDEFGHIJ");
}

// The firmware area answers only in the update mode that "fw" starts and a
// reset ends.
TEST_F(CommandsTest, FirmwareBlocksOnlyInUpdateMode) {
    std::array<uint8_t, 64> block{};
    // Before "fw" the firmware area is refused with -1.
    EXPECT_EQ(QueryFirmwareBlock(0, block), -1);
    ASSERT_EQ(StartFirmwareUpdate(), 0);
    EXPECT_EQ(SendFirmwareBlock(0, block), 0);
    EXPECT_EQ(QueryFirmwareBlock(0, block), 0);
    // The reset ends update mode, so the same query fails again.
    ASSERT_EQ(ResetDevice(), 0);
    EXPECT_EQ(QueryFirmwareBlock(0, block), -1);
}

// A FLASH image (as the data-file generator writes one) is served as loaded;
// the rest of the FLASH stays erased.
TEST_F(CommandsTest, LoadedFlashImageIsServed) {
    // 65540 bytes, four past 65536. The period of 251 keeps the byte values from repeating on a
    // 256-byte boundary.
    Bytes image(65540);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i % 251);
    // The image file is written into the test's temporary settings folder.
    std::string path = settings.Path() + "/flash.bin";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    ASSERT_TRUE(Sim().Edit([&](MonitorState& s) { return vrxsim::LoadFlashImageFile(s, path); }));

    Bytes data(8);
    // Reads across the image's end: four loaded bytes, then erased 0xFF.
    ASSERT_EQ(QueryFlashBlockLong(65536, 8, data), 0);
    EXPECT_EQ(data, (Bytes{image[65536], image[65537], image[65538], image[65539], 0xFF, 0xFF, 0xFF, 0xFF}));
    // An image one byte over FlashSize is refused, and Edit passes the false on.
    EXPECT_FALSE(
        Sim().Edit([](MonitorState& s) { return vrxsim::LoadFlashImage(s, Bytes(vrxsim::FlashSize + 1)); }));
}

} // namespace
} // namespace vrx
