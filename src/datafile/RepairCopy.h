#pragma once
// The repair of a damaged data file: the scan of a source file (time range,
// records out of time order, records without a valid date) and the corrected
// copy, built as a pure transform from the source bytes and the chosen
// corrections to the bytes of the copy.
#include "datafile/DataFileFormat.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vrx {

// Reports progress in percent (0..100). It is called every few thousand
// records, so a window can move its progress bar and let pending events run.
using RepairProgress = std::function<void(int percent)>;

struct RepairScanResult {
    uint64_t fileSize = 0;
    // 2N + 6, N being the number of recorded quantities.
    int recordLength = 0;
    int64_t wholeRecords = 0;
    // Records whose date or time bytes are impossible (erased or half-written
    // slots). The loader refuses them; the copy leaves them out.
    int64_t invalidRecords = 0;
    // Records with the erased status byte 0xFF (whatever their date).
    int64_t erasedRecords = 0;
    // Records that are damaged either way (erased status or impossible date).
    int64_t badRecords = 0;
    // A record earlier than the valid record before it.
    bool outOfOrder = false;
    // Earliest and latest valid record time (date-time values); both 0 when
    // the file has no record with a valid time.
    double firstTime = 0;
    double lastTime = 0;

    bool HasRecords() const { return wholeRecords > 0; }
};

enum class RepairStatus {
    Ok,
    SourceUnreadable, // missing, shorter than the header, or not a data file
    SourceTooLarge,   // larger than any data file can be: nothing was read
    OutOfMemory,      // the source or its copy does not fit into memory
    TargetFailed,     // the copy could not be written (the target is unchanged)
};

// The corrections a user chooses for the copy.
struct RepairOptions {
    float nominalVoltage = 0;               // header 23
    std::array<float, 4> nominalCurrents{}; // I1, I2, I3, I0 (header 143, 147, 151, 155)
    std::array<uint8_t, 4> probeCodes{};    // I1, I2, I3, I0 (header 244, 245, 246, 243)
    std::array<std::string, 3> texts;       // name, note, operator (UTF-8)
    double voltageFactor = 1.0;             // relative constant c for the nine voltages
    int shiftMinutes = 0;                   // clock shift, -1440..1440
    bool shiftInterval = true;              // the shift also moves From and To
    double from = 0, to = 0;                // interval of records to keep (date-times)
    bool dropBadRecords = false;            // drop records with the status byte 0xFF
    std::array<bool, 3> turnPhase{};        // turn the angles of L1, L2, L3 by 180 degrees
};

// What the copy did with the source's records.
struct RepairCounts {
    int64_t written = 0;
    int64_t outsideInterval = 0;
    int64_t droppedBad = 0;  // status 0xFF, dropped on request
    int64_t invalidTime = 0; // no valid date or time: never copied
};

// Scans the records of a source held in memory. Anything but Ok when the
// bytes are no data file (shorter than the header or without the "VRX" mark).
HeaderStatus ScanRepairSource(const std::vector<uint8_t>& source, RepairScanResult& result,
                              const RepairProgress& progress = {});

// The options that reproduce the source's header: its nominal values (the
// one range at 27 for all four currents when the per-input values are
// missing), probe codes and texts, c = 1, no shift, no turn, the interval of
// the scan.
RepairOptions DefaultRepairOptions(const DataFileHeader& header, const RepairScanResult& scan);

// Builds the corrected copy. The records are sorted by time (stable: equal
// times keep their file order), shifted, filtered to the interval, scaled and
// turned; records without a valid time are left out. False when the source is
// no data file.
bool BuildRepairedCopy(const std::vector<uint8_t>& source, const RepairOptions& options,
                       std::vector<uint8_t>& copy, RepairCounts* counts = nullptr,
                       const RepairProgress& progress = {});

// Reads a whole source file of at most MaxDataFileSize bytes into `source`:
// Ok, SourceUnreadable (missing, or no regular file), SourceTooLarge (refused
// before a byte is read) or OutOfMemory (the file does not fit into memory,
// reported rather than thrown). `source` is left as it was unless Ok.
RepairStatus ReadRepairSource(const std::string& path, std::vector<uint8_t>& source,
                              std::string* error = nullptr);

// Reads the source file, builds the copy and writes it through a temporary
// file that replaces the target only when it is complete; the target may be
// the source itself. A source or copy that does not fit into memory gives
// OutOfMemory, the target untouched. `error` receives the system's reason of
// a failure.
RepairStatus WriteRepairedFile(const std::string& sourcePath, const std::string& targetPath,
                               const RepairOptions& options, RepairCounts* counts = nullptr,
                               const RepairProgress& progress = {}, std::string* error = nullptr);

// The phase angle turned by 180 degrees, in 0.01 degree; a missing angle
// (above 36000) stays as it is.
uint16_t TurnPhaseAngle(uint16_t angle);
// A voltage value multiplied by c: a value of 13000 or less becomes the
// product truncated toward zero, at most 13000; overload and missing markers
// (above 13000) stay as they are.
uint16_t ScaleVoltageValue(uint16_t value, double factor);

// A number as the user types it, with the decimal separator of the user's
// regional settings (a full stop is accepted too); empty when the text is no
// number.
std::optional<double> ParseRepairNumber(const std::string& text);

} // namespace vrx
