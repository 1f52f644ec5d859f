#pragma once
// The records that the monitor's commands carry, as the program holds them.
// Numbers are in the computer's byte order here; texts are UTF-8 (they travel
// as Windows-1250 in the frames). The wire layouts are in CommandPacking.
// Names differ from those of the data-file format (datafile/DataFileFormat.h)
// so that both headers can be included in one unit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vrx {

// Reply of "*p": the pointers of the data memory.
struct MemoryPointers {
    uint8_t recordLength = 0;  // bytes per record
    uint32_t startAddress = 0; // 24 bits
    uint32_t writeAddress = 0; // 24 bits: the memory is written up to here
    uint8_t ringFlag = 0;      // 1 when the reply's byte is not 0
    uint8_t fullFlag = 0;      // 1 when the reply's byte is not 0
    uint16_t interval = 0;     // seconds
};

constexpr int LiveValueCount = 23;

// Reply of "AK". Values 0-2 U1..U3, 3 the fourth input, 4-6 I1..I3, 7-15 three
// per-phase quantities, 16-18 current-against-voltage angles in degrees,
// 19-21 one more per-phase quantity, 22 one single value.
struct LiveValuesReply {
    std::array<float, LiveValueCount> values{};
    uint8_t status = 0;
    uint8_t voltageMode = 0;
};

constexpr int WaveformSamples = 64;
constexpr int WaveformChannels = 7; // 0 fourth input, 1-3 I1..I3, 4-6 U1..U3

// Reply of "V": one period of one channel; 1023 stands for 130 % of nominal.
struct WaveformReply {
    std::array<int16_t, WaveformSamples> samples{};
    uint8_t further = 0;
};

constexpr int HistogramClasses = 14;
constexpr int HistogramQuantities = 7;

// Replies of "HU" and "HI": minutes spent in each class, arrays in the order
// U1, U2, U3, I0, I1, I2, I3.
struct HistogramCounts {
    std::array<std::array<uint32_t, HistogramClasses>, HistogramQuantities> counts{};
};

constexpr int ExtremeReplyCount = 11;

// One entry of "EX": the value in percent of the quantity's range and the
// time as received (year - 2000, month, day, hour, minute, second).
struct ExtremeReading {
    float value = 0.0f;
    std::array<uint8_t, 6> time{};
};
// Order: maxima of I0, I1, I2, I3, U1, U2, U3; minima of U1, U2, U3; maximum of
// I1 + I2 + I3.
using ExtremesReply = std::array<ExtremeReading, ExtremeReplyCount>;

constexpr int PeriodValuesPerQuantity = 15;
constexpr int PeriodQuantities = 10;

// Replies of "P1" (arrays 0-6: U1, U2, U3, I0, I1, I2, I3) and "P2" (arrays
// 7-9), in percent, in the monitor's ring order.
struct PeriodValues {
    std::array<std::array<float, PeriodValuesPerQuantity>, PeriodQuantities> values{};
    uint8_t ringPosition = 0; // "P1" byte 213
    uint8_t further = 0;      // "P1" byte 214
};

constexpr int FloatingAverageCount = 14;
using FloatingAverages = std::array<float, FloatingAverageCount>; // "PR"

constexpr int SetupQuantityCount = 30;
constexpr int SetupTextLength = 20;

// The measurement set-up of "ks" / "k?".
struct MeasurementSetup {
    // year - 2000, month, day, hour, minute, second (the wire has another order)
    std::array<uint8_t, 6> startTime{};
    uint8_t startMode = 0; // 1 at once, 3 at the set time
    uint16_t interval = 0; // seconds
    std::array<uint8_t, SetupQuantityCount> quantityFlags{};
    uint8_t status = 0;      // "k?" only: the monitor's recording state
    uint8_t memoryMode = 0;  // 0 stop when full, 1 ring memory
    float spareValue = 0.0f; // travels as a u16 in hundredths
    uint8_t clockSync = 0;
    std::string name; // at most 20 Windows-1250 characters on the wire
    std::string note;
    std::string operatorName;
    uint8_t phaseFlag = 0; // 1 phase voltages
    // "k?" only: name, note and operator exactly as the monitor sent them
    // (bytes after a zero and bytes without a character included).
    std::array<uint8_t, 3 * SetupTextLength> textBytes{};
};

constexpr int DisplaySetupLength = 43;
using DisplaySetup = std::array<uint8_t, DisplaySetupLength>;

constexpr int RelayLimitCount = 10;

// Relay limits in percent, in the order the windows use: maxima of U1, U2, U3,
// I0, I1, I2, I3, then minima of U1, U2, U3. The wire order differs.
struct RelayLimits {
    std::array<float, RelayLimitCount> limits{};
    float energy = 0.0f;
};

constexpr int GsmTextLength = 64;
constexpr int GsmEmailLength = 64;
constexpr int GsmNumberLength = 13;
constexpr int GsmOptionCount = 17;

// The GSM record of "gw" / "g?".
struct GsmSettings {
    std::string text;   // at most 64 Windows-1250 characters on the wire
    std::string email;  // at most 64
    std::string number; // at most 13
    // send SMS, send e-mail, minimum period (h), rise U1..U3 %, drop U1..U3 %,
    // rise I1, I2, I3, I0 %, regular message, its hour, minute, second
    std::array<uint8_t, GsmOptionCount> options{};
};

// The modem text of "G?" is kept in a field of this many bytes, NUL included.
constexpr int ModemIdentityField = 64;

// The current inputs of the ranges, in the order I1, I2, I3 and the fourth
// input (I0).
constexpr int RangeInputCount = 4;
constexpr size_t FourthInput = 3;

// The ranges of the monitor's inputs, both those of the recording (fields of
// the recording constants "c?", written with "cm") and those of the live
// meter ("m?", written with "cr"). The two frames order the probe codes
// differently on the wire; CommandPacking keeps that apart.
struct InputRanges {
    float nominalVoltage = 0.0f;                       // volts, line-to-line
    std::array<float, RangeInputCount> currents{};     // nominal currents I1, I2, I3, I0
    std::array<uint8_t, RangeInputCount> probeCodes{}; // 13 at I0: temperature sensor
    float sensorOffset = 0.0f;                         // of the fourth input's sensor
    uint8_t phaseFlag = 0; // meter: 1 phase voltages (the recording's frames carry none)
};

// "c?" read as 34 floats: 0 the nominal voltage, 1 one further float, 2-33 the
// correction values. "ck" writes values 2-33.
constexpr int CorrectionValueCount = 34;
constexpr int CorrectionTableCount = 32;
using CorrectionValues = std::array<float, CorrectionValueCount>;
using CorrectionTable = std::array<float, CorrectionTableCount>;

// "hw" / "hs": display, RC-LOOP connectable, 230/400 V, 57.7/100 V, version,
// relay, kind of the fourth input, RC-LOOP control, GSM.
constexpr int HardwareOptionCount = 9;
using HardwareOptionBytes = std::array<uint8_t, HardwareOptionCount>;

} // namespace vrx
