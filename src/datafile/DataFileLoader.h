#pragma once
// OpenDataFile: the one operation that reads a data file into the model of
// LoadedDataFile.h. It checks size and mark, enters the file in the
// recent-files history, decodes every record while the load-check window
// shows the progress, and keeps the main window's menu in step (through
// Shell(), shell/ShellEvents.h). It shows no message: it returns what the
// load came to, and whoever asked for the load shows that with
// ShowLoadOutcome.
#include "datafile/LoadedDataFile.h"
#include "shell/ShellEvents.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace vrx {

// The load-check window as the loader sees it: a view of the one window that
// shows a load's progress, installed by that window while it exists (tests
// install a recorder). It stays apart from Shell(), which is the hub's.
class LoadCheckView {
public:
    virtual ~LoadCheckView() = default;
    // Shows the window modeless and lets it paint before returning.
    virtual void ShowLoadCheck() = 0;
    // Column 1 of row 0..6: name, note, operator, maxima, minima, means, interval.
    virtual void SetLoadCheckValue(int row, const std::string& text) = 0;
    virtual void SetLoadCheckProgress(int percent) = 0; // 0..100
    virtual void CloseLoadCheck() = 0;
};
void SetLoadCheckView(LoadCheckView* view);

// What is loaded now (LoadedKind is in shell/ShellEvents.h).
LoadedKind CurrentLoadedKind();

enum class DecodeStatus {
    Ok,
    TooShort,
    NotDataFile,
    TooLarge,
    ImpossibleDate,
    Unreadable, // records that could not be read (a file cut while it was loaded)
};

struct DecodeOutcome {
    DecodeStatus status = DecodeStatus::Ok;
    int32_t badRecord = -1; // index (from 0) of the record with an impossible date
    RecordStamp badStamp;
    // The first record whose time is earlier than its predecessor's, or -1.
    int32_t firstBackwardsRecord = -1;
    bool TimeGoesBackwards() const { return firstBackwardsRecord >= 0; }
};

enum class LoadStatus {
    Loaded,         // a data file or a header-only file is now the loaded one
    NoPath,         // the path was empty: nothing done
    Busy,           // asked for while a load runs (from its pending events)
    CannotOpen,     // missing, not a regular file, or unreadable
    TooLarge,       // larger than any data file can be
    TooShort,       // shorter than the header
    NotDataFile,    // without the data file's mark
    OutOfMemory,    // the records do not fit into memory
    ImpossibleDate, // a record with an impossible date (decode.badRecord)
};

// What a load came to. Every status but Loaded leaves the previous model,
// the current data file and the menu state as they were.
struct LoadOutcome {
    LoadStatus status = LoadStatus::NoPath;
    std::string path;                   // the file asked for, made whole (relative to the working folder)
    LoadedKind kind = LoadedKind::None; // Loaded: a header alone, or a file with records
    // The records the file's size holds (ImpossibleDate names "record n of m").
    int32_t recordCount = 0;
    // ImpossibleDate: the record and its stamp. Loaded: the first record
    // whose time goes backwards, if any.
    DecodeOutcome decode;
    // The quantities whose flag is neither 0 nor 1, with their flags
    // ("I1pru = 2"); such a quantity is not read. Empty for most files.
    std::string oddQuantities;

    bool Loaded() const { return status == LoadStatus::Loaded; }
};

// Loads a data file. On success CurrentDataFile() names it (the one place
// that keeps the current file's path).
LoadOutcome OpenDataFile(std::string path);

// Shows what a load came to, as the one who asked for the load does: a
// warning for odd quantity flags, then the failure's message (a beep for a
// refused second load, nothing for an empty path). An impossible date, and
// time going backwards in a loaded file, offer the repair window when the
// shell has one (Shell().RepairWindowAvailable()).
void ShowLoadOutcome(const LoadOutcome& outcome);
// The load's messages for a data file larger than any data file can be
// (MaxDataFileSize), and for one that does not fit into memory, naming the
// file: every reader of a whole data file shows these.
void ShowDataFileTooLarge(const std::string& path);
void ShowDataFileOutOfMemory(const std::string& path);

// ---- Decoding from bytes (the loader's core; tests, fuzzing, benchmarks).

// Told at every hundredth record (0 included) while records are decoded.
class DecodeProgress {
public:
    virtual ~DecodeProgress() = default;
    virtual void AtRecord(int32_t index, int32_t count) = 0;
};

// Decodes a whole data file held in memory into `out` (which is replaced
// only on success). A file of exactly 1002 bytes yields RecordCount 0 and no
// arrays; 1003..1007 bytes with all 30 quantities yield empty arrays.
DecodeOutcome DecodeDataFile(std::span<const uint8_t> bytes, LoadedDataFile& out,
                             DecodeProgress* progress = nullptr);

// The scales of the loaded model from a header. When any of the bytes
// 242..246 (the presence marker and the four probe codes) is 0, all four
// current ranges are the one range at 27. A phase flag above 0 (signed)
// marks a line-to-line voltage range.
struct LoaderScales {
    float voltage = 0, currentI1 = 0, currentI2 = 0, currentI3 = 0, currentI0 = 0;
};
LoaderScales ComputeLoaderScales(const DataFileHeader& header);

// Column 1 of the load-check window's rows for a header.
std::array<std::string, 7> LoadCheckValues(const DataFileHeader& header);

// The file name without its folder.
std::string FileTitleOf(const std::string& path);

} // namespace vrx
