#pragma once
// The data file (.vrx): a header of 1002 bytes that describes the measurement
// and carries the monitor's running statistics, followed by the interval
// records copied unchanged from the monitor's FLASH. Header numbers are
// little-endian; the values inside the records keep the monitor's big-endian
// order. Every reader of data files decodes the header here and checks the
// size and the "VRX" mark before it reads further.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vrx {

inline constexpr size_t DataFileHeaderSize = 1002;
// Larger than any download or repaired copy can be (the monitor holds
// 2 MiB); such a file is refused before it is read into memory.
inline constexpr uint64_t MaxDataFileSize = 256u << 20;
inline constexpr int QuantityCount = 30;
inline constexpr int IdentificationLength = 15;
inline constexpr int HeaderTextLength = 20;
inline constexpr int HistogramRowCount = 7;
inline constexpr int HistogramClassCount = 14;
inline constexpr int ExtremeCount = 11;
inline constexpr int ExtremeRecordSize = 10;

// Byte positions inside the header.
namespace HeaderOffset {
inline constexpr size_t Identification = 0;        // 15 characters, "VRX" first
inline constexpr size_t SerialNumber = 15;         // u16
inline constexpr size_t DownloadStamp = 17;        // day, month, year-2000, hour, minute, second
inline constexpr size_t VoltageRange = 23;         // f32, volts
inline constexpr size_t FallbackCurrentRange = 27; // f32, amperes
inline constexpr size_t PhaseFlag = 31;            // above 0: the voltage range is line-to-line
inline constexpr size_t TemperatureFlag = 32;      // 1 when the fourth input is a temperature sensor
inline constexpr size_t StartStamp = 39;           // hour, minute, second, day, month, year-2000
inline constexpr size_t StartMode = 45;
inline constexpr size_t AveragingPeriod = 46; // u16, seconds
inline constexpr size_t QuantityFlags = 48;   // 30 bytes in quantity order
inline constexpr size_t DeviceState = 78;
inline constexpr size_t MemoryMode = 79;           // 0 stop when full, 1 circular
inline constexpr size_t SetupValueHundredths = 80; // u16, whole part of 100 x the f32 at 997
inline constexpr size_t ClockSync = 82;
inline constexpr size_t Name = 83; // 20 characters each
inline constexpr size_t Note = 103;
inline constexpr size_t Operator = 123;
inline constexpr size_t CurrentRangeI1 = 143; // f32 each
inline constexpr size_t CurrentRangeI2 = 147;
inline constexpr size_t CurrentRangeI3 = 151;
inline constexpr size_t CurrentRangeI0 = 155;
inline constexpr size_t I0Offset = 159;      // f32, added to every value of I0
inline constexpr size_t RangesPresent = 242; // 1: the ranges at 143.. and the probe codes are present
inline constexpr size_t ProbeCodeI0 = 243;
inline constexpr size_t ProbeCodeI1 = 244;
inline constexpr size_t ProbeCodeI2 = 245;
inline constexpr size_t ProbeCodeI3 = 246;
inline constexpr size_t Histograms = 495;    // 7 rows x 14 u32
inline constexpr size_t Extremes = 887;      // 11 x 10 bytes
inline constexpr size_t SetupValue = 997;    // f32
inline constexpr size_t BlocksChosen = 1001; // 0: a download of the statistics only
} // namespace HeaderOffset

// Quantities in file order. "pru" is the mean over the interval; F1..F3 are
// the phase angles of L1..L3.
enum Quantity : int {
    U1max,
    U1min,
    U1pru,
    U2max,
    U2min,
    U2pru,
    U3max,
    U3min,
    U3pru,
    I0max,
    I0min,
    I0pru,
    I1max,
    I1min,
    I1pru,
    I2max,
    I2min,
    I2pru,
    I3max,
    I3min,
    I3pru,
    F1max,
    F1min,
    F1pru,
    F2max,
    F2min,
    F2pru,
    F3max,
    F3min,
    F3pru
};

// Groups of three quantities (max, min, mean): U1 U2 U3 I0 I1 I2 I3 F1 F2 F3.
enum QuantityGroup : int {
    GroupU1,
    GroupU2,
    GroupU3,
    GroupI0,
    GroupI1,
    GroupI2,
    GroupI3,
    GroupF1,
    GroupF2,
    GroupF3
};
constexpr int GroupOf(int quantity) {
    return quantity / 3;
}
// Short names of the groups with their trailing blank ("U1 " .. "F3 ").
extern const char* const GroupShortNames[10];

// A quantity counts as recorded when its flag byte is exactly 1. This is the
// one test for every reader, so that all of them agree on the record length.
constexpr bool IsRecordedFlag(uint8_t flag) {
    return flag == 1;
}

// Raw record values. Voltages and currents: 0..13000 are 0.00 % .. 130.00 %
// of the range, above that an overload, 65530 and above a missing value
// (65535 is erased memory). Angles: 0..35999 are 0.00 .. 359.99 degrees,
// above 36000 a missing angle.
inline constexpr uint16_t ValueFullScale = 13000;
inline constexpr uint16_t FirstMissingValue = 65530;
inline constexpr uint16_t ErasedValue = 0xFFFF;
inline constexpr uint16_t AngleFullCircle = 36000;
inline constexpr uint8_t ErasedStatus = 0xFF;
inline constexpr uint8_t TemperatureProbeCode = 13;

enum class ValueClass { Normal, Overload, Missing };
constexpr ValueClass ClassifyValue(uint16_t raw) {
    return raw <= ValueFullScale ? ValueClass::Normal
                                 : (raw < FirstMissingValue ? ValueClass::Overload : ValueClass::Missing);
}
constexpr bool IsAngleMissing(uint16_t raw) {
    return raw > AngleFullCircle;
}

// Day, month, year - 2000, hour, minute, second as stored.
struct StampBytes {
    uint8_t day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
};

struct HistogramBlock {
    // Rows U1, U2, U3, I0, I1, I2, I3; class k counts the minutes spent
    // between 10k % and 10(k+1) % of the range, class 13 above 130 %.
    std::array<std::array<uint32_t, HistogramClassCount>, HistogramRowCount> counts{};
};

struct ExtremeRecord {
    float percent = 0; // percent of the quantity's range
    uint8_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool IsEmpty() const { return day == 0; } // the monitor has not recorded one
};
// Entries in file order: maximum of I0, I1, I2, I3; maximum of U1, U2, U3;
// minimum of U1, U2, U3; maximum of the sum I1 + I2 + I3.
enum ExtremeIndex : int {
    ExtremeMaxI0,
    ExtremeMaxI1,
    ExtremeMaxI2,
    ExtremeMaxI3,
    ExtremeMaxU1,
    ExtremeMaxU2,
    ExtremeMaxU3,
    ExtremeMinU1,
    ExtremeMinU2,
    ExtremeMinU3,
    ExtremeMaxSumI
};

// The decoded header. Texts are UTF-8 (Windows-1250 on disk), each cut at
// its first zero byte; `bytes` keeps the 1002 bytes as they stand.
struct DataFileHeader {
    std::array<uint8_t, DataFileHeaderSize> bytes{};

    std::string identification;
    uint16_t serialNumber = 0;
    StampBytes download;
    float voltageRange = 0;
    float fallbackCurrentRange = 0;
    uint8_t phaseFlag = 0;
    uint8_t temperatureFlag = 0;
    StampBytes start;
    uint8_t startMode = 0;
    uint16_t averagingPeriod = 0; // seconds
    std::array<uint8_t, QuantityCount> quantityFlags{};
    uint8_t deviceState = 0;
    uint8_t memoryMode = 0;
    uint16_t setupValueHundredths = 0;
    uint8_t clockSync = 0;
    std::array<std::string, 3> texts; // name, note, operator
    // Ranges of I1, I2, I3, I0 in amperes, and their bit patterns (readers
    // test the patterns for zero).
    std::array<float, 4> currentRanges{};
    std::array<uint32_t, 4> currentRangeBits{};
    float i0Offset = 0;
    uint8_t rangesPresent = 0;
    // Probe codes of I0, I1, I2, I3 (bytes 243..246 in this order).
    std::array<uint8_t, 4> probeCodes{};
    HistogramBlock histograms;
    std::array<ExtremeRecord, ExtremeCount> extremes{};
    float setupValue = 0;
    uint8_t blocksChosen = 0;

    bool HasMark() const { return bytes[0] == 'V' && bytes[1] == 'R' && bytes[2] == 'X'; }
    bool IsRecorded(int quantity) const {
        return IsRecordedFlag(quantityFlags[static_cast<size_t>(quantity)]);
    }
    int RecordedCount() const;
    int RecordLength() const { return 2 * RecordedCount() + 6; } // 2N + 6
    uint8_t ProbeCodeI0() const { return probeCodes[0]; }
};

enum class HeaderStatus { Ok, CannotOpen, TooShort, NotDataFile };

// Decodes the first 1002 bytes. TooShort when fewer bytes are given,
// NotDataFile when they do not begin with "VRX" (the header is decoded all
// the same).
HeaderStatus DecodeHeader(std::span<const uint8_t> bytes, DataFileHeader& out);
// Reads and decodes the header of a file; `fileSize` receives the file's size.
HeaderStatus ReadDataFileHeader(const std::string& path, DataFileHeader& out, uint64_t* fileSize = nullptr);
// The shared message for a file that is too short (text 45) or not a data
// file (text 46), caption text 42 and the error icon. Nothing for Ok and
// CannotOpen (each reader words that itself).
void ShowHeaderProblem(HeaderStatus status);
// Writes the header fields into 1002 bytes (download engine, repair). Bytes
// not covered by a field are taken from `header.bytes`, and so are the text
// fields whose bytes there read as the field's text: texts are kept as the
// monitor sent them.
std::array<uint8_t, DataFileHeaderSize> EncodeHeader(const DataFileHeader& header);

// A header text field: its bytes up to the first zero (at most `length`),
// converted to UTF-8.
std::string HeaderText(std::span<const uint8_t> bytes, size_t offset, size_t length);

// Quantity numbers whose flag byte is neither 0 nor 1. Such files are
// reported: the quantities are not read, since only a flag of 1 counts.
std::vector<int> OddQuantityFlags(const DataFileHeader& header);

// Which quantities a record carries and where.
struct RecordLayout {
    std::array<uint8_t, QuantityCount> quantities{}; // recorded quantity numbers in order
    int count = 0;                                   // N
    int length = 6;                                  // 2N + 6
};
RecordLayout MakeRecordLayout(const std::array<uint8_t, QuantityCount>& flags);
// Whole records after the header; bytes after the last whole record are ignored.
int64_t RecordCountForSize(uint64_t fileSize, int recordLength);
// Every reader decides by the size whether a file holds records. Byte 1001
// only tells why a file of the header alone holds none (0: the statistics
// were downloaded alone, 1: every chosen block was empty); a file whose byte
// 1001 is 0 but that holds records is read with its records.
inline bool HoldsStatisticsOnly(const DataFileHeader& header, uint64_t fileSize) {
    return header.blocksChosen == 0 && RecordCountForSize(fileSize, header.RecordLength()) == 0;
}

// Raw value k (0-based) of a record: big-endian u16.
inline uint16_t RecordValue(const uint8_t* record, int k) {
    return static_cast<uint16_t>(record[2 * k] << 8 | record[2 * k + 1]);
}
// The time bytes of a record, taken as signed bytes as the monitor's
// records are read.
struct RecordStamp {
    int8_t day = 0, month = 0, year = 0, hour = 0, minute = 0;
};
inline RecordStamp ReadRecordStamp(const uint8_t* record, int length) {
    const uint8_t* t = record + length - 6;
    return {static_cast<int8_t>(t[0]), static_cast<int8_t>(t[1]), static_cast<int8_t>(t[2]),
            static_cast<int8_t>(t[3]), static_cast<int8_t>(t[4])};
}
inline uint8_t RecordStatusByte(const uint8_t* record, int length) {
    return record[length - 1];
}
// The record's time as a date-time value (days since 1899-12-30, seconds 0):
// the date 2000 + year, month, day plus the time hour:minute. Empty for an
// impossible date or time (an erased or half-written slot).
std::optional<double> RecordTime(const RecordStamp& stamp);
// "day.month.year hour:minute" of the raw bytes, for messages about a record.
std::string DescribeRecordStamp(const RecordStamp& stamp);

// The monitor's data memory: 32 blocks of 64 KiB; a block holds
// 65536 div R record slots, the rest of the block holds no record.
inline constexpr uint32_t FlashBlockSize = 65536;
inline constexpr int FlashBlockCount = 32;
inline constexpr uint32_t FlashSize = FlashBlockSize * FlashBlockCount;
constexpr int SlotsPerBlock(int recordLength) {
    return recordLength > 0 ? static_cast<int>(FlashBlockSize) / recordLength : 0;
}

} // namespace vrx
