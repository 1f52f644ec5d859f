#pragma once
// The download engine: one complete download from the monitor into a new
// data file. It reads the identification, the measurement set-up, the
// recording constants and the running statistics and writes them as the
// file's header, then finds the records in the chosen 64 KiB blocks and
// copies them, block by block in the monitor's ring order beginning with the
// oldest, into the file.
//
// The file is written to a temporary file beside DataFileName. It replaces a
// file of that name only once the header is complete: a failure before that
// leaves the old file as it was and no stray file behind; a transfer that
// fails or is cancelled after the header keeps what arrived under the chosen
// name and sets DownloadIncomplete.
//
// Works through the shared values of DownloadGlobals.h; the
// caller sets DownloadSelection and DataFileName and reads DownloadDone and
// DownloadIncomplete afterwards.
#include <string>

namespace vrx {

// Language texts of the download window.
namespace DownloadText {
inline constexpr int Caption = 2200, Cancel = 2201, Started = 2202, DataFile = 2203;
inline constexpr int CannotCreateLog = 2204, CannotCreate = 2205, ErrorCaption = 2206;
inline constexpr int Identifying = 2207, NoIdentity = 2208, Monitor = 2209, SerialNo = 2210;
inline constexpr int ReadingSetup = 2211, SetupRead = 2212, StatisticsRead = 2213, HeaderWritten = 2214;
inline constexpr int OldestBlock = 2215, NoRecords = 2216, StatisticsOnly = 2217, Close = 2218;
inline constexpr int HeaderOnly = 2219, Transferring = 2220, CopyingBlock = 2221, ReadFailed = 2222;
inline constexpr int ReadSucceeded = 2223, ReadGaveUp = 2224, Cancelled = 2226, Block = 2227, Done = 2228;
inline constexpr int Finished = 2229, BytesWritten = 2230, HeaderReadFailed = 2231, BlockLabel = 2232;
inline constexpr int TotalLabel = 2233, LogHeading = 2234, OpenQuestion = 2235, OpenCaption = 2236;
inline constexpr int SearchingEnd = 2237, FilledTo = 2238;
// The record length of "*p" cannot be read or does not fit the set-up.
inline constexpr int BadRecordLength = 2240;
// A block's first record carries an impossible date.
inline constexpr int ImpossibleFirstDate = 2241;
// A block holds no records any more (erased during the download).
inline constexpr int BlockErased = 2242;
// The data file could not be written; the previous file is kept.
inline constexpr int CannotWrite = 2243;
// The file is kept, but incomplete.
inline constexpr int KeptIncomplete = 2244;
// Question after a download that did not end: open the incomplete file?
inline constexpr int OpenIncompleteQuestion = 2245;
} // namespace DownloadText

// What the download window shows, as the engine sees it.
class DownloadView {
public:
    virtual ~DownloadView() = default;
    virtual void ClearLog() = 0;
    virtual void AddLogLine(const std::string& line) = 0;
    // Appends to the log's last line (the progress dots of the search).
    virtual void AppendToLastLogLine(const std::string& text) = 0;
    // Shows or hides both progress bars and their labels.
    virtual void SetProgressShown(bool shown) = 0;
    virtual void SetBlockProgress(int percent) = 0; // within the current block, 0 .. 100
    virtual void SetTotalProgress(int percent) = 0; // of the whole download, 0 .. 100
    // The button: "cancel" while the engine runs, "close" when it has ended.
    virtual void SetButtonText(const std::string& text) = 0;
};

enum class DownloadOutcome {
    CannotCreate, // the file could not be created; nothing written
    NoIdentity,   // the monitor did not identify itself; nothing written
    HeaderFailed, // a header read failed; nothing written
    WriteFailed,  // the file could not be written; the previous file kept
    HeaderOnly,   // complete: the header alone (no chosen block held records)
    Complete,     // complete: header and records
    Stopped,      // stopped after the header (read failure, record length); file kept, incomplete
    Cancelled,    // cancelled after the header; file kept, incomplete
    Refused,      // asked for while a download runs; nothing done
};

// Runs one download (the download window's activation).
DownloadOutcome DownloadToDataFile(DownloadView& view);

// The computer's time of day for log lines ("14:05:09").
std::string LogTimeText();

} // namespace vrx
