#include "link/CommandPacking.h"

#include "shell/Packing.h"
#include "shell/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vrx {

namespace {

// Request lengths (byte 0, N): the frame carries N + 1 bytes.
constexpr uint8_t BareRequestLength = 4;
constexpr uint8_t FlashBlockRequestLength = 8;
constexpr uint8_t FlashBlockLongRequestLength = 9;
constexpr uint8_t EepromByteRequestLength = 6;
constexpr uint8_t SramByteRequestLength = 5;
constexpr uint8_t FirmwareBlockRequestLength = 7;
constexpr uint8_t SendFirmwareBlockLength = 71;
constexpr uint8_t DisplayPhaseModeLength = 5;
constexpr uint8_t SendSetupLength = 108;
constexpr uint8_t SendDisplaySetupLength = 45;
constexpr uint8_t SendRelayLimitsLength = 26;
constexpr uint8_t SendGsmLength = 172;
constexpr uint8_t SendPowerFactorLength = 8;
constexpr uint8_t PowerFactorRequestLength = 6;
constexpr uint8_t SendRecordingRangesLength = 32;
constexpr uint8_t SendMeterRangesLength = 33;
constexpr uint8_t SendCorrectionsLength = 132;
constexpr uint8_t SendHardwareOptionsLength = 14;
constexpr uint8_t SendSerialNumberLength = 6;
constexpr uint8_t ProbeTestLength = 6;

// "os" carries the display table's bytes 0 .. 40 only.
constexpr int DisplaySetupSent = 41;

// Wire position of each relay limit, indexed in the program's order (maxima
// U1, U2, U3, I0, I1, I2, I3, minima U1, U2, U3). The wire has maxima U1..U3,
// minima U1..U3, maxima I0..I3.
constexpr int RelayWireSlot[RelayLimitCount] = {0, 1, 2, 6, 7, 8, 9, 3, 4, 5};

void Put16(uint8_t* p, uint16_t v) {
    SplitWord(v, p[0], p[1]);
}
void Put24(uint8_t* p, uint32_t v) {
    uint8_t top;
    SplitDword(v, top, p[0], p[1], p[2]);
}
void PutFloat(uint8_t* p, float v) {
    SplitFloat(v, p[0], p[1], p[2], p[3]);
}
uint16_t Get16(const uint8_t* p) {
    return MakeWord(p[0], p[1]);
}
uint32_t Get24(const uint8_t* p) {
    return MakeDword(0, p[0], p[1], p[2]);
}
float GetFloat(const uint8_t* p) {
    return MakeFloat(p[0], p[1], p[2], p[3]);
}
// A u16 in hundredths as a float (the product is taken in double precision).
float Hundredths(const uint8_t* p) {
    return static_cast<float>(Get16(p) * 0.01);
}

// A text into a zero-filled field of `size` bytes, Windows-1250, cut to fit.
void PutText(uint8_t* p, int size, const std::string& utf8) {
    std::string bytes = Utf8ToCp1250(utf8);
    std::memset(p, 0, size);
    std::memcpy(p, bytes.data(), std::min<size_t>(bytes.size(), size));
}
// A text field: the bytes up to the first zero or the field's end.
std::string GetText(const uint8_t* p, int size) {
    const uint8_t* end = std::find(p, p + size, uint8_t{0});
    return Cp1250ToUtf8(std::string_view(reinterpret_cast<const char*>(p), end - p));
}

} // namespace

void PackRequestHead(uint8_t* request, uint8_t length, char first, char second) {
    request[0] = length;
    request[1] = static_cast<uint8_t>(first);
    request[2] = static_cast<uint8_t>(second);
}

uint16_t TruncatedHundredths(float value) {
    double scaled = std::trunc(static_cast<double>(value) * 100.0);
    if (!(scaled > 0.0)) // also NaN
        return 0;
    if (scaled >= 65535.0)
        return 65535;
    return static_cast<uint16_t>(scaled);
}

// --- Memory and firmware ---------------------------------------------------

void PackMemoryPointersRequest(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, '*', 'p');
}

MemoryPointers UnpackMemoryPointers(const uint8_t* reply) {
    MemoryPointers p;
    p.recordLength = reply[3];
    p.startAddress = Get24(reply + 4);
    p.writeAddress = Get24(reply + 7);
    p.ringFlag = reply[10] != 0 ? 1 : 0;
    p.fullFlag = reply[11] != 0 ? 1 : 0;
    p.interval = Get16(reply + 12);
    return p;
}

void PackFlashBlockRequest(uint8_t* request, uint32_t address, uint8_t length) {
    PackRequestHead(request, FlashBlockRequestLength, 'F', '?');
    Put24(request + 3, address);
    request[6] = length;
}

void PackFlashBlockLongRequest(uint8_t* request, uint32_t address, uint16_t length) {
    PackRequestHead(request, FlashBlockLongRequestLength, 'F', 'E');
    Put24(request + 3, address);
    Put16(request + 6, length);
}

void PackEepromByteRequest(uint8_t* request, uint16_t address) {
    PackRequestHead(request, EepromByteRequestLength, 'E', '?');
    Put16(request + 3, address);
}

// The reply repeats the address first; the byte follows it.
uint8_t UnpackEepromByte(const uint8_t* reply) {
    return reply[5];
}

void PackSramByteRequest(uint8_t* request, uint8_t address) {
    PackRequestHead(request, SramByteRequestLength, 'r', '?');
    request[3] = address;
}

uint8_t UnpackSramByte(const uint8_t* reply) {
    return reply[4];
}

void PackFirmwareBlockRequest(uint8_t* request, uint32_t address) {
    PackRequestHead(request, FirmwareBlockRequestLength, 'r', 'd');
    Put24(request + 3, address);
}

void UnpackFirmwareBlock(const uint8_t* reply, std::span<uint8_t, FirmwareBlockLength> data) {
    // Reply bytes 3 .. 5 repeat the address.
    std::memcpy(data.data(), reply + 6, FirmwareBlockLength);
}

void PackSendFirmwareBlock(uint8_t* request, uint32_t address,
                           std::span<const uint8_t, FirmwareBlockLength> data) {
    PackRequestHead(request, SendFirmwareBlockLength, 's', 'v');
    Put24(request + 3, address);
    std::memcpy(request + 6, data.data(), FirmwareBlockLength);
}

void PackStartFirmwareUpdate(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'f', 'w');
}

// --- Live values and running statistics ------------------------------------

void PackLiveValuesRequest(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'A', 'K');
}

LiveValuesReply UnpackLiveValues(const uint8_t* reply) {
    LiveValuesReply live;
    for (int i = 0; i < LiveValueCount; ++i)
        live.values[i] = GetFloat(reply + 3 + 4 * i);
    live.status = reply[95];
    live.voltageMode = reply[96];
    return live;
}

void PackWaveformRequest(uint8_t* request, uint8_t channel) {
    PackRequestHead(request, BareRequestLength, 'V', static_cast<char>(channel));
}

WaveformReply UnpackWaveform(const uint8_t* reply) {
    WaveformReply wave;
    for (int i = 0; i < WaveformSamples; ++i)
        wave.samples[i] = static_cast<int16_t>(Get16(reply + 3 + 2 * i));
    wave.further = reply[131];
    return wave;
}

void PackVoltageHistogramRequest(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'H', 'U');
}
void PackCurrentHistogramRequest(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'H', 'I');
}

namespace {
// Quantity q of a histogram reply at bytes 3 + 42 q, 14 counters of 3 bytes.
void UnpackHistogramRows(const uint8_t* reply, HistogramCounts& counts, int rows, int firstArray) {
    for (int q = 0; q < rows; ++q)
        for (int k = 0; k < HistogramClasses; ++k)
            counts.counts[firstArray + q][k] = Get24(reply + 3 + 3 * HistogramClasses * q + 3 * k);
}
} // namespace

void UnpackVoltageHistograms(const uint8_t* reply, HistogramCounts& counts) {
    UnpackHistogramRows(reply, counts, 3, 0);
}

void UnpackCurrentHistograms(const uint8_t* reply, HistogramCounts& counts) {
    UnpackHistogramRows(reply, counts, 4, 3);
}

void PackExtremesRequest(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'E', 'X');
}

ExtremesReply UnpackExtremes(const uint8_t* reply) {
    ExtremesReply extremes;
    for (int e = 0; e < ExtremeReplyCount; ++e) {
        const uint8_t* entry = reply + 3 + 8 * e;
        extremes[e].value = Hundredths(entry);
        std::memcpy(extremes[e].time.data(), entry + 2, 6);
    }
    return extremes;
}

void PackPeriodValues1Request(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'P', '1');
}
void PackPeriodValues2Request(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'P', '2');
}

namespace {
// Block k of a quarter-hour reply at bytes 3 + 30 k, 15 u16 in hundredths.
void UnpackPeriodBlocks(const uint8_t* reply, PeriodValues& values, int blocks, int firstArray) {
    for (int k = 0; k < blocks; ++k)
        for (int j = 0; j < PeriodValuesPerQuantity; ++j)
            values.values[firstArray + k][j] =
                Hundredths(reply + 3 + 2 * PeriodValuesPerQuantity * k + 2 * j);
}
} // namespace

void UnpackPeriodValues1(const uint8_t* reply, PeriodValues& values) {
    UnpackPeriodBlocks(reply, values, 7, 0);
    values.ringPosition = reply[213];
    values.further = reply[214];
}

void UnpackPeriodValues2(const uint8_t* reply, PeriodValues& values) {
    UnpackPeriodBlocks(reply, values, 3, 7);
}

void PackAveragesRequest(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'P', 'R');
}

FloatingAverages UnpackAverages(const uint8_t* reply) {
    FloatingAverages averages{};
    for (int i = 0; i < FloatingAverageCount; ++i)
        averages[i] = GetFloat(reply + 3 + 4 * i);
    return averages;
}

void PackDisplayPhaseMode(uint8_t* request, uint8_t phaseFlag) {
    PackRequestHead(request, DisplayPhaseModeLength, 's', 'f');
    request[3] = phaseFlag == 1 ? 1 : 0;
}

void PackSelectChannel(uint8_t* request, char channel) {
    PackRequestHead(request, BareRequestLength, 'x', channel);
}

// --- Set-up and settings ---------------------------------------------------

void PackMeasurementSetupRequest(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'k', '?');
}

namespace {
// Start time on the wire: hour, minute, second, day, month, year - 2000; the
// record keeps year - 2000, month, day, hour, minute, second.
constexpr int StartTimeWireOrder[6] = {3, 4, 5, 2, 1, 0};
} // namespace

MeasurementSetup UnpackMeasurementSetup(const uint8_t* reply) {
    MeasurementSetup s;
    for (int i = 0; i < 6; ++i)
        s.startTime[StartTimeWireOrder[i]] = reply[3 + i];
    s.startMode = reply[9];
    s.interval = Get16(reply + 10);
    std::memcpy(s.quantityFlags.data(), reply + 12, SetupQuantityCount);
    // The reply has the state byte at 42 that the request lacks; every later
    // field is one byte further on than in "ks".
    s.status = reply[42];
    s.memoryMode = reply[43];
    s.spareValue = Hundredths(reply + 44);
    s.clockSync = reply[46];
    s.name = GetText(reply + 47, SetupTextLength);
    s.note = GetText(reply + 67, SetupTextLength);
    s.operatorName = GetText(reply + 87, SetupTextLength);
    std::memcpy(s.textBytes.data(), reply + 47, s.textBytes.size());
    s.phaseFlag = reply[107];
    return s;
}

void PackSendMeasurementSetup(uint8_t* request, const MeasurementSetup& s) {
    PackRequestHead(request, SendSetupLength, 'k', 's');
    for (int i = 0; i < 6; ++i)
        request[3 + i] = s.startTime[StartTimeWireOrder[i]];
    request[9] = s.startMode;
    Put16(request + 10, s.interval);
    std::memcpy(request + 12, s.quantityFlags.data(), SetupQuantityCount);
    request[42] = s.memoryMode;
    Put16(request + 43, TruncatedHundredths(s.spareValue));
    request[45] = s.clockSync;
    PutText(request + 46, SetupTextLength, s.name);
    PutText(request + 66, SetupTextLength, s.note);
    PutText(request + 86, SetupTextLength, s.operatorName);
    request[106] = s.phaseFlag;
}

void PackDisplaySetupRequest(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'o', '?');
}

DisplaySetup UnpackDisplaySetup(const uint8_t* reply) {
    DisplaySetup d{};
    std::memcpy(d.data(), reply + 3, DisplaySetupLength);
    return d;
}

void PackSendDisplaySetup(uint8_t* request, const DisplaySetup& display) {
    PackRequestHead(request, SendDisplaySetupLength, 'o', 's');
    std::memcpy(request + 3, display.data(), DisplaySetupSent);
}

void PackRelayLimitsRequest(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'R', '?');
}

RelayLimits UnpackRelayLimits(const uint8_t* reply) {
    RelayLimits r;
    // Whole percent: the monitor's hundredths divided in integer arithmetic,
    // so 11050 reads as 110 and the "off" values 65535 and 65534 as 655.
    for (int i = 0; i < RelayLimitCount; ++i)
        r.limits[i] = static_cast<float>(Get16(reply + 3 + 2 * RelayWireSlot[i]) / 100);
    r.energy = GetFloat(reply + 23);
    return r;
}

void PackSendRelayLimits(uint8_t* request, const RelayLimits& r) {
    PackRequestHead(request, SendRelayLimitsLength, 'R', 's');
    for (int i = 0; i < RelayLimitCount; ++i)
        Put16(request + 3 + 2 * RelayWireSlot[i], TruncatedHundredths(r.limits[i]));
    // The frame ends after the two high bytes of the energy limit: bytes 25
    // and 26 are the checksum, so its two low bytes never reach the monitor.
    uint8_t low1, low0;
    SplitFloat(r.energy, request[23], request[24], low1, low0);
}

void PackGsmSettingsRequest(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'g', '?');
}

GsmSettings UnpackGsmSettings(const uint8_t* reply) {
    GsmSettings g;
    g.text = GetText(reply + 3, GsmTextLength);
    g.email = GetText(reply + 67, GsmEmailLength);
    g.number = GetText(reply + 131, GsmNumberLength);
    std::memcpy(g.options.data(), reply + 144, GsmOptionCount);
    return g;
}

void PackSendGsmSettings(uint8_t* request, const GsmSettings& g) {
    PackRequestHead(request, SendGsmLength, 'g', 'w');
    PutText(request + 3, GsmTextLength, g.text);
    PutText(request + 67, GsmEmailLength, g.email);
    PutText(request + 131, GsmNumberLength, g.number);
    std::memcpy(request + 144, g.options.data(), GsmOptionCount);
    std::memset(request + 161, 0, 10); // reserved
}

void PackModemIdentityRequest(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'G', '?');
}

std::string UnpackModemIdentity(const uint8_t* reply) {
    // The text is what the body holds besides the two letters and the two
    // checksum bytes; a long reply (0xFF) is not read.
    int length = reply[0];
    if (length == 0xFF || length < 5)
        return {};
    int count = std::min(length - 4, ModemIdentityField - 1);
    return GetText(reply + 3, count);
}

void PackSendPowerFactor(uint8_t* request, float angle) {
    PackRequestHead(request, SendPowerFactorLength, 'u', 'c');
    PutFloat(request + 3, angle);
}

void PackPowerFactorRequest(uint8_t* request) {
    PackRequestHead(request, PowerFactorRequestLength, 'u', '?');
    // Two payload bytes whose meaning the monitor does not give: sent as 0
    // rather than whatever an earlier request left there.
    request[3] = 0;
    request[4] = 0;
}

float UnpackPowerFactor(const uint8_t* reply) {
    return GetFloat(reply + 3);
}

void PackOptionBb(uint8_t* request, uint8_t choice) {
    PackRequestHead(request, BareRequestLength, choice == 1 ? 'B' : 'b', choice == 1 ? 'B' : 'b');
}

// --- Ranges, corrections and hardware --------------------------------------

void PackRecordingConstantsRequest(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'c', '?');
}

InputRanges UnpackRecordingRanges(const uint8_t* reply) {
    // The currents at 91 .. 106 and the probe codes at 107 .. 110, both in
    // the order I1, I2, I3, I0.
    InputRanges r;
    r.nominalVoltage = GetFloat(reply + 3);
    for (size_t k = 0; k < RangeInputCount; ++k) {
        r.currents[k] = GetFloat(reply + 91 + 4 * k);
        r.probeCodes[k] = reply[107 + k];
    }
    r.sensorOffset = GetFloat(reply + 111);
    return r;
}

CorrectionValues UnpackCorrections(const uint8_t* reply) {
    // Values 0 .. 21 at bytes 3 .. 90; the ranges at 91 .. 114 are skipped;
    // values 22 .. 33 at bytes 115 .. 162.
    CorrectionValues c{};
    for (int i = 0; i < 22; ++i)
        c[i] = GetFloat(reply + 3 + 4 * i);
    for (int i = 22; i < CorrectionValueCount; ++i)
        c[i] = GetFloat(reply + 115 + 4 * (i - 22));
    return c;
}

void PackSendRecordingRanges(uint8_t* request, const InputRanges& r) {
    PackRequestHead(request, SendRecordingRangesLength, 'c', 'm');
    PutFloat(request + 3, r.nominalVoltage);
    // Currents and probe codes I1, I2, I3, then the fourth input; the offset last.
    for (size_t k = 0; k < RangeInputCount; ++k) {
        PutFloat(request + 7 + 4 * k, r.currents[k]);
        request[23 + k] = r.probeCodes[k];
    }
    PutFloat(request + 27, r.sensorOffset);
}

void PackMeterRangesRequest(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'm', '?');
}

// "m?" and "cr" share one layout: the offset after the five floats, then the
// phase flag and the probe codes with the fourth input first.
// The byte of each input's probe code (I1, I2, I3, I0) in "m?" and "cr":
// the fourth input's comes first.
constexpr size_t MeterProbeCodeAt[RangeInputCount] = {29, 30, 31, 28};

InputRanges UnpackMeterRanges(const uint8_t* reply) {
    InputRanges r;
    r.nominalVoltage = GetFloat(reply + 3);
    for (size_t k = 0; k < RangeInputCount; ++k) {
        r.currents[k] = GetFloat(reply + 7 + 4 * k);
        r.probeCodes[k] = reply[MeterProbeCodeAt[k]];
    }
    r.sensorOffset = GetFloat(reply + 23);
    r.phaseFlag = reply[27];
    return r;
}

void PackSendMeterRanges(uint8_t* request, const InputRanges& r) {
    PackRequestHead(request, SendMeterRangesLength, 'c', 'r');
    PutFloat(request + 3, r.nominalVoltage);
    for (size_t k = 0; k < RangeInputCount; ++k) {
        PutFloat(request + 7 + 4 * k, r.currents[k]);
        request[MeterProbeCodeAt[k]] = r.probeCodes[k];
    }
    PutFloat(request + 23, r.sensorOffset);
    request[27] = r.phaseFlag;
}

void PackSendCorrections(uint8_t* request, const CorrectionTable& table) {
    PackRequestHead(request, SendCorrectionsLength, 'c', 'k');
    for (int i = 0; i < CorrectionTableCount; ++i)
        PutFloat(request + 3 + 4 * i, table[i]);
}

void PackHardwareOptionsRequest(uint8_t* request) {
    PackRequestHead(request, BareRequestLength, 'h', 'w');
}

HardwareOptionBytes UnpackHardwareOptions(const uint8_t* reply) {
    HardwareOptionBytes o{};
    std::memcpy(o.data(), reply + 3, HardwareOptionCount);
    return o;
}

void PackSendHardwareOptions(uint8_t* request, const HardwareOptionBytes& options) {
    PackRequestHead(request, SendHardwareOptionsLength, 'h', 's');
    std::memcpy(request + 3, options.data(), HardwareOptionCount);
    request[12] = 0;
}

void PackSendSerialNumber(uint8_t* request, uint16_t serial) {
    PackRequestHead(request, SendSerialNumberLength, 'v', 'c');
    Put16(request + 3, serial);
}

void PackProbeTest(uint8_t* request, uint8_t input, uint8_t range) {
    PackRequestHead(request, ProbeTestLength, 'B', 'b');
    request[3] = input;
    request[4] = range;
}

} // namespace vrx
