#pragma once
// A generator of data files and of the monitor's FLASH contents from a
// described measurement: chosen quantities, interval, start, number of
// records, values from smooth curves with overloads and missing values,
// events in the status byte, gaps and a clock set back, erased slots.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vrxsim {

// A moment as the records store it (seconds are not stored).
struct GenTime {
    int year = 2009, month = 3, day = 5, hour = 14, minute = 0, second = 0;
};

// A smooth curve over the record index: base + amplitude x sin(2 pi
// (record / period) + phase). Voltages and currents in percent of their
// range, angles in degrees.
struct Curve {
    double base = 0;
    double amplitude = 0;
    double period = 144; // records
    double phase = 0;    // radians
};

// An explicit raw value of one quantity in one record (overloads 13001 ..
// 65529, missing 65530 .. 65535, angles above 36000).
struct RawOverride {
    int record = 0;
    int quantity = 0;
    uint16_t raw = 0;
};

// A status byte other than 0 for one record.
struct StatusEvent {
    int record = 0;
    uint8_t status = 0;
};

// Before record `record` the clock moves by `minutes` beyond the interval:
// positive for a gap, negative for a clock set back.
struct TimeJump {
    int record = 0;
    int minutes = 0;
};

struct Measurement {
    // The recorded quantities, numbers 0..29 in the file's order (U1max,
    // U1min, U1pru, U2max, ... F3pru).
    std::vector<int> quantities;
    int intervalSeconds = 600;
    GenTime start;
    int recordCount = 0;

    // Curves of the 30 quantities; DefaultCurves() gives mains-like values.
    std::array<Curve, 30> curves;
    std::vector<RawOverride> overrides;
    // Every n-th record (n > 0) carries an overload (14000) / a missing
    // value (65535) in one of its voltages or currents, in turn.
    int overloadEvery = 0;
    int missingEvery = 0;
    std::vector<StatusEvent> events;
    std::vector<TimeJump> jumps;
    // Records whose slot stays erased (all bytes 0xFF) or is cut short:
    // only the values are written, the time and status bytes stay erased.
    std::vector<int> erasedRecords;
    std::vector<int> halfWrittenRecords;

    // Header.
    std::string identification = "VRX20 v3.2";
    uint16_t serialNumber = 1234;
    GenTime download{2009, 3, 20, 9, 30, 15};
    float voltageRange = 230.0f;
    uint8_t phaseFlag = 0;                                  // above 0: the range is line-to-line
    std::array<float, 4> currentRanges{100, 100, 100, 100}; // I1, I2, I3, I0
    float fallbackCurrentRange = 100.0f;
    float i0Offset = 0.0f;
    uint8_t rangesPresent = 1;
    std::array<uint8_t, 4> probeCodes{5, 5, 5, 5};                          // I0, I1, I2, I3
    std::array<std::string, 3> texts{"Substation", "Feeder 2", "J. Novak"}; // Windows-1250 bytes
    uint8_t startMode = 1;
    uint8_t memoryMode = 0; // 0 stop when full, 1 circular
    uint8_t clockSync = 0;
    uint8_t deviceState = 0;
    uint8_t blocksChosen = 1;
    uint16_t setupNumber = 0; // the monitor's set-up value in hundredths
    // The flag byte written for a recorded quantity (1; others test readers).
    uint8_t recordedFlag = 1;
    bool statistics = true; // histograms and extremes with recognisable values

    Measurement();
};

std::array<Curve, 30> DefaultCurves();
// Every quantity: 0..29.
std::vector<int> AllQuantities();

// 2N + 6.
int RecordLength(const Measurement& m);
// The raw value record `record` carries for quantity `quantity`.
uint16_t RawValue(const Measurement& m, int record, int quantity);
// The time written into record `record`.
GenTime RecordTime(const Measurement& m, int record);

std::vector<uint8_t> BuildHeader(const Measurement& m); // 1002 bytes
std::vector<uint8_t> BuildRecord(const Measurement& m, int record);
std::vector<uint8_t> BuildRecords(const Measurement& m);  // recordCount x R bytes
std::vector<uint8_t> BuildDataFile(const Measurement& m); // header + records
bool WriteDataFile(const std::string& path, const Measurement& m);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// The monitor's data memory after recording the measurement.
struct FlashImage {
    std::vector<uint8_t> bytes;    // 2 MiB, erased bytes 0xFF
    int recordLength = 0;          // R, as "*p" reports it
    int slotsPerBlock = 0;         // 65536 div R
    int firstBlock = 0;            // the oldest block holding records
    int lastBlock = 0;             // the block holding the newest record
    int blocksUsed = 0;            // blocks holding records
    int64_t recordsWritten = 0;    // records the monitor wrote
    int64_t recordsStored = 0;     // records still in memory
    int64_t firstStoredRecord = 0; // index of the oldest record still in memory
    bool full = false;             // stop mode: memory full; circular: wrapped
    uint32_t startAddress = 0;     // address of the oldest record
    uint32_t writeAddress = 0;     // address where the next record goes
};

// Records of R bytes in 65536 div R slots per block, blocks in ascending
// order from `startBlock`. Stop mode (memoryMode 0) ends after block 31;
// circular mode (1) goes on with block 0 after block 31 and erases a block
// before writing into it again.
FlashImage BuildFlash(const Measurement& m, int startBlock = 0);

} // namespace vrxsim
