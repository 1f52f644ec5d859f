/*
 * Runs one download from the monitor into a new data file and logs every step in the download
 * window. DownloadToDataFile refuses a nested run, then DownloadRun::Run drives everything in
 * order: open the file, identify the monitor, WriteHeader, read the record length,
 * ScanFirstRecords, then CopyBlock for each block in ring order. Every read of flash memory goes
 * through ReadWithRetries, and a cancel or a failed read comes back as a stop code that StopWith
 * turns into an outcome. The run shares its state with the window through the DownloadGlobals
 * values: it clears the flags, consults and trims DownloadSelection, and sets DownloadDone and
 * DownloadIncomplete.
 */
#include "datafile/DownloadEngine.h"

#include "datafile/DataFileFormat.h"
#include "datafile/DataFileLoader.h"
#include "datafile/DownloadGlobals.h"
#include "datafile/DownloadPlan.h"
#include "datafile/DownloadReads.h"
#include "link/IdentityCommands.h"
#include "link/Link.h"
#include "link/LinkState.h"
#include "link/LiveCommands.h"
#include "link/MemoryCommands.h"
#include "link/RangeCommands.h"
#include "link/SetupCommands.h"
#include "shell/Clock.h"
#include "shell/DateTime.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/SafeFile.h"
#include "shell/UiHooks.h"

#include <cstdio>
#include <vector>

namespace vrx {

// Gives a fixed placeholder when the clock's value cannot be split into parts, so a log line
// always gets a time column.
std::string LogTimeText() {
    DateTimeParts p;
    if (!DecodeDateTime(GetClock().Now(), p))
        return "--:--:--";
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", p.hour, p.minute, p.second);
    return text;
}

namespace {

using namespace DownloadText;

constexpr int ReadTries = 5;
constexpr int StopFailed = -1;
constexpr int StopCancelled = -2;

// The reads of a download and their retry behaviour.
enum class ReadKind { FirstRecord, Coarse, Fine, Chunk };

// Seconds waited before tries 2, 3, 4 and 5.
constexpr int RetryWaits[4][4] = {
    {3, 3, 4, 5}, // first record of a block
    {4, 3, 4, 5}, // coarse probe of the end-of-data search
    {3, 3, 4, 5}, // fine probe
    {5, 3, 4, 5}, // chunk
};

// "7.3.2009 14:05:00" of a record's time bytes.
std::string RecordStampText(const RecordStamp& s) {
    // Only hours and minutes come from the stamp; the seconds are always printed as 00.
    char time[16];
    std::snprintf(time, sizeof time, "%d:%02d:%02d", static_cast<uint8_t>(s.hour),
                  static_cast<uint8_t>(s.minute), 0);
    return FormatDate(s.day, s.month, s.year) + " " + time;
}

bool CancelAsked() {
    return DownloadCancel == CancelRequested;
}

// Holds the state of one download. Run must be called once per instance, because the header, the
// record length and the counters fill up as the run proceeds.
class DownloadRun {
public:
    explicit DownloadRun(DownloadView& view) : view_(view) {}
    DownloadOutcome Run();

private:
    void Log(const std::string& line) { view_.AddLogLine(line); }
    void LogTimed(const std::string& text) { view_.AddLogLine(LogTimeText() + "   " + text); }
    void LogDots() { LogTimed("..."); }

    int ReadWithRetries(ReadKind kind, const std::function<CommandResult()>& read);
    bool WriteHeader();
    int ScanFirstRecords(std::array<FirstRecord, MemoryBlockCount>& first, int& counted);
    int CopyBlock(int block, int chunk);

    DownloadOutcome HeaderFailure();
    DownloadOutcome ReadFailure();
    DownloadOutcome CancelRun();
    DownloadOutcome BadRecordLength();
    DownloadOutcome WriteFailure();
    DownloadOutcome StopWith(int stop) { return stop == StopCancelled ? CancelRun() : ReadFailure(); }
    // Puts what arrived under the chosen name, marked as incomplete.
    DownloadOutcome KeepIncomplete(DownloadOutcome outcome);
    void Ended() { view_.SetButtonText(GetText(Close)); }

    // R_ is the monitor's record length in bytes. written_ counts the record bytes put into the
    // file. total_ is the number of counted blocks times FlashBlockSize and is the divisor for the
    // overall progress. buffer_ is one chunk long and is reused for every chunk read.
    DownloadView& view_;
    AtomicFileWriter file_;
    DataFileHeader header_;
    MeasurementSetup setup_;
    int R_ = 0;
    int64_t written_ = 0;
    int64_t total_ = 0;
    std::vector<uint8_t> buffer_;
};

// Tries a read up to five times. After a failed try a line is logged,
// pending events run and the wait before the next try passes on the clock
// (a cancel ends it). 0, StopFailed or StopCancelled.
int DownloadRun::ReadWithRetries(ReadKind kind, const std::function<CommandResult()>& read) {
    const int* waits = RetryWaits[static_cast<int>(kind)];
    // Trace for a chunk read that keeps failing. Try 1 beeps, logs ReadFailed and waits 5 s. Try 2
    // logs ReadFailed again and waits 3 s. Tries 3 and 4 log dots and wait 4 s and 5 s. Try 5
    // gives StopFailed with no wait. Only a chunk that succeeds after a retry logs ReadSucceeded.
    for (int attempt = 1;; ++attempt) {
        if (read() >= 0) {
            if (attempt > 1 && kind == ReadKind::Chunk)
                LogTimed(GetText(ReadSucceeded));
            return 0;
        }
        if (attempt == ReadTries)
            return StopFailed;
        const bool loud = kind == ReadKind::Coarse || kind == ReadKind::Chunk;
        if (attempt == 1 && loud)
            Beep();
        if (attempt == 1 || (attempt == 2 && kind == ReadKind::Chunk))
            LogTimed(GetText(ReadFailed));
        else
            LogDots();
        ProcessPendingEvents();
        // A false result means the wait ended because CancelAsked became true, and the read is not
        // tried again.
        if (!WaitMs(waits[attempt - 1] * 1000, true, CancelAsked))
            return StopCancelled;
    }
}

DownloadOutcome DownloadRun::Run() {
    // Clears the shared flags first, so a caller reading them afterwards never sees values left
    // over from an earlier download.
    DownloadCancel = 0;
    DownloadDone = 0;
    DownloadIncomplete = 0;
    const bool chosen = AnyBlockChosen(DownloadSelection);
    view_.SetProgressShown(chosen);
    view_.SetBlockProgress(0);
    view_.SetTotalProgress(0);
    view_.ClearLog();
    view_.SetButtonText(GetText(Cancel));
    LogTimed(GetText(Started));
    LogTimed(GetText(DataFile) + " " + FileTitleOf(DataFileName));

    // The file is opened before the monitor is asked anything, so failing to create it gives
    // CannotCreate with no link traffic at all.
    if (!file_.Open(DataFileName)) {
        Log("");
        Log("");
        Log(GetText(CannotCreateLog));
        ShowMessage(ErrorCaption, CannotCreate, MsgIcon::Error);
        Ended();
        return DownloadOutcome::CannotCreate;
    }

    // Identification.
    Log("");
    LogTimed(GetText(Identifying));
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string identity;
    std::array<uint8_t, IdentityTextLength> identityBytes{};
    if (IdentifyDevice(serial, state, further, identity, 1, &identityBytes) != 0) {
        Log("");
        Log("");
        Log(GetText(NoIdentity));
        ShowMessage(ErrorCaption, NoIdentity, MsgIcon::Error);
        // Abandon drops the temporary file, so an earlier file of the same name stays as it was.
        file_.Abandon();
        Ended();
        return DownloadOutcome::NoIdentity;
    }
    Log(GetText(Monitor) + "  " + identity + " " + GetText(SerialNo) + " " + IntToAnsiString(serial));
    // The header keeps the texts as the monitor sent them; the decoded texts
    // beside them read the same, so the encoder leaves those bytes alone.
    std::copy(identityBytes.begin(), identityBytes.end(),
              header_.bytes.begin() + HeaderOffset::Identification);
    header_.identification = HeaderText(header_.bytes, HeaderOffset::Identification, IdentificationLength);
    header_.serialNumber = serial;
    DateTimeParts now;
    DecodeDateTime(GetClock().Now(), now);
    header_.download = {static_cast<uint8_t>(now.day),       static_cast<uint8_t>(now.month),
                        static_cast<uint8_t>(now.year + 48), static_cast<uint8_t>(now.hour),
                        static_cast<uint8_t>(now.minute),    static_cast<uint8_t>(now.second)};

    // WriteHeader sets DownloadDone only when all of its reads succeeded. So DownloadDone set here
    // means the write of the file failed, and clear means a read failed.
    if (!WriteHeader())
        return DownloadDone ? WriteFailure() : HeaderFailure();

    // Record length.
    MemoryPointers pointers;
    // If this query fails, the header has already been written and DownloadDone is 1, so
    // HeaderFailure keeps the file as incomplete.
    if (QueryMemoryPointers(pointers) < 0)
        return HeaderFailure();
    // The value is reinterpreted as a signed byte, so any reply above 127 becomes a negative
    // length.
    R_ = static_cast<int8_t>(pointers.recordLength);
    const bool lengthOk = CheckRecordLength(R_, setup_.quantityFlags) == RecordLengthCheck::Ok;
    // A wrong length stops the run only when blocks are chosen. With no block chosen, the scan is
    // skipped, counted stays 0 and the file is committed as header only.
    if (!lengthOk && chosen)
        return BadRecordLength();

    // First records: which blocks hold records, and the oldest of the chosen.
    std::array<FirstRecord, MemoryBlockCount> first{};
    int counted = 0;
    if (lengthOk) {
        if (int stop = ScanFirstRecords(first, counted))
            return StopWith(stop);
    }
    // No chosen block starts with a written slot. The header is still kept, as a complete
    // header-only file.
    if (counted == 0) {
        Log("");
        Log("");
        Log(GetText(NoRecords));
        Log(GetText(StatisticsOnly));
        Ended();
        Log(GetText(HeaderOnly));
        if (!file_.Commit())
            return WriteFailure();
        return DownloadOutcome::HeaderOnly;
    }
    // Because ScanFirstRecords has already cleared the entries of erased blocks, the choice of
    // oldest block and the ring order here both skip those blocks.
    const int oldest = OldestChosenBlock(first, DownloadSelection);
    Log(GetText(OldestBlock) + ": " + IntToAnsiString(oldest) + " (" +
        RecordStampText(first[static_cast<size_t>(oldest)].stamp) + ")");
    LogTimed(GetText(Transferring));
    Log("");

    // Blocks in ring order.
    total_ = static_cast<int64_t>(counted) * FlashBlockSize;
    written_ = 0;
    // One chunk must fit into a link packet and depends on R_; the buffer is sized to it once and
    // reused for every block.
    const int chunk = ChunkLength(LinkPacketLength(), R_);
    buffer_.assign(static_cast<size_t>(chunk), 0);
    for (int block : RingOrder(oldest, DownloadSelection)) {
        if (int stop = CopyBlock(block, chunk))
            return stop == StopCancelled || stop == StopFailed ? StopWith(stop) : WriteFailure();
    }

    view_.SetBlockProgress(100);
    view_.SetTotalProgress(100);
    ProcessPendingEvents();
    Log("");
    Beep();
    Log(GetText(Finished));
    Log(GetText(BytesWritten) + " " + std::to_string(written_) + " B");
    if (!file_.Commit())
        return WriteFailure();
    Ended();
    view_.SetProgressShown(false);
    // Set again after the commit, so DownloadDone is 1 on a Complete outcome.
    DownloadDone = 1;
    return DownloadOutcome::Complete;
}

// Reads "c?", "k?", "HU"/"HI" and "EX" and writes the 1002-byte header.
// False when a read or the write failed (DownloadDone tells which).
bool DownloadRun::WriteHeader() {
    InputRanges ranges;
    if (QueryRecordingConstants(ranges) < 0)
        return false;
    header_.voltageRange = ranges.nominalVoltage;
    header_.fallbackCurrentRange = ranges.currents[0];
    header_.currentRanges = ranges.currents;
    header_.i0Offset = ranges.sensorOffset;
    header_.rangesPresent = 1;
    header_.probeCodes = {ranges.probeCodes[FourthInput], ranges.probeCodes[0], ranges.probeCodes[1],
                          ranges.probeCodes[2]};
    header_.temperatureFlag = ranges.probeCodes[FourthInput] == TemperatureProbeCode ? 1 : 0;

    if (QueryMeasurementSetup(setup_) < 0)
        return false;
    // The set-up sends its start time year first. The header stores it day, month, year, then the
    // time.
    const auto& t = setup_.startTime; // year - 2000, month, day, hour, minute, second
    header_.start = {t[2], t[1], t[0], t[3], t[4], t[5]};
    header_.phaseFlag = setup_.phaseFlag;
    header_.startMode = setup_.startMode;
    header_.averagingPeriod = setup_.interval;
    header_.quantityFlags = setup_.quantityFlags;
    header_.deviceState = setup_.status;
    header_.memoryMode = setup_.memoryMode;
    header_.setupValue = setup_.spareValue;
    // The whole part of 100 x F taken in extended precision from the single-
    // precision value: a reply number of 3 gives F = 0.03f and 2 here.
    header_.setupValueHundredths =
        static_cast<uint16_t>(static_cast<int64_t>(static_cast<long double>(setup_.spareValue) * 100.0L));
    header_.clockSync = setup_.clockSync;
    // Copies the set-up's raw text bytes into the header, then decodes each text from its own
    // fixed-width slot.
    std::copy(setup_.textBytes.begin(), setup_.textBytes.end(), header_.bytes.begin() + HeaderOffset::Name);
    for (size_t t = 0; t < header_.texts.size(); ++t)
        header_.texts[t] =
            HeaderText(header_.bytes, HeaderOffset::Name + t * HeaderTextLength, HeaderTextLength);
    LogTimed(GetText(ReadingSetup));
    Log("");
    ProcessPendingEvents();
    LogTimed(GetText(SetupRead));

    HistogramCounts histograms;
    if (QueryHistograms(histograms) < 0)
        return false;
    header_.histograms.counts = histograms.counts;
    ExtremesReply extremes;
    if (QueryExtremes(extremes) < 0)
        return false;
    for (size_t k = 0; k < extremes.size(); ++k) {
        const ExtremeReading& in = extremes[k];
        ExtremeRecord& out = header_.extremes[k];
        out.percent = in.value;
        out.year = in.time[0];
        out.month = in.time[1];
        out.day = in.time[2];
        out.hour = in.time[3];
        out.minute = in.time[4];
        out.second = in.time[5];
    }
    // Records in the header whether any block was asked for at all.
    header_.blocksChosen = AnyBlockChosen(DownloadSelection) ? 1 : 0;
    LogTimed(GetText(StatisticsRead));

    const auto bytes = EncodeHeader(header_);
    if (!file_.Write(bytes.data(), bytes.size())) {
        DownloadDone = 1; // the reads are done; it is the file that failed
        return false;
    }
    // DownloadDone changes to 1 only here or after a failed write. So a caller that sees 1 knows
    // every header read succeeded.
    DownloadDone = 1;
    Log("");
    LogTimed(GetText(HeaderWritten));
    return true;
}

// Reads the first slot of every block (with retries): clears the entries of
// erased blocks, logs the chosen written ones and counts them. 0 or a stop.
int DownloadRun::ScanFirstRecords(std::array<FirstRecord, MemoryBlockCount>& first, int& counted) {
    // Every block is read, chosen or not. An entry in first is filled for each written block, but
    // only chosen written blocks are logged and counted.
    std::vector<uint8_t> slot(static_cast<size_t>(R_));
    for (int b = 0; b < MemoryBlockCount; ++b) {
        const uint32_t address = static_cast<uint32_t>(b) * FlashBlockSize;
        // The lambda captures address by reference and reads into the shared slot buffer; each try
        // fills that buffer again.
        int r = ReadWithRetries(ReadKind::FirstRecord, [&] { return ReadFlashSlot(address, R_, slot); });
        if (r < 0)
            return r;
        if (CancelAsked())
            return StopCancelled;
        // An erased first slot means the block holds nothing, so its selection entry is cleared
        // and it never gets copied.
        if (!SlotWritten(slot)) {
            DownloadSelection[static_cast<size_t>(b)] = 0;
            continue;
        }
        FirstRecord& f = first[static_cast<size_t>(b)];
        f.written = true;
        f.stamp = ReadRecordStamp(slot.data(), R_);
        f.time = RecordTime(f.stamp);
        if (!BlockChosen(DownloadSelection, b))
            continue;
        std::string line = GetText(BlockLabel) + " " + IntToAnsiString(b) + "-" + RecordStampText(f.stamp);
        // A first record with an impossible date is still counted and copied; it is only flagged
        // in the log.
        if (!f.time)
            line += "  " + GetText(ImpossibleFirstDate);
        Log(line);
        ++counted;
    }
    return 0;
}

// Finds the end of a block's data and copies its records. 0, a stop, or 1
// when the file could not be written.
int DownloadRun::CopyBlock(int block, int chunk) {
    view_.SetBlockProgress(0);
    ProcessPendingEvents();
    const uint32_t base = static_cast<uint32_t>(block) * FlashBlockSize;
    Log("");
    LogTimed(GetText(SearchingEnd) + " " + IntToAnsiString(block) + "...");

    std::vector<uint8_t> slot(static_cast<size_t>(R_));
    // Returns 1 when the slot holds data, 0 when it is empty, or a negative stop. A coarse probe
    // also adds a progress dot to the search line.
    auto probe = [&](int k, bool coarse) -> int {
        const uint32_t address = base + static_cast<uint32_t>(k * R_);
        int r = ReadWithRetries(coarse ? ReadKind::Coarse : ReadKind::Fine,
                                [&] { return ReadFlashSlot(address, R_, slot); });
        if (r < 0)
            return r;
        if (coarse)
            view_.AppendToLastLogLine(".");
        if (CancelAsked())
            return StopCancelled;
        return SlotHoldsData(slot) ? 1 : 0;
    };
    int last = -1;
    // FindLastWrittenSlot hands on any nonzero stop from probe. last stays -1 when no slot holds
    // data.
    if (int stop = FindLastWrittenSlot(SlotsPerBlock(R_), probe, last))
        return stop;

    // The block's first slot was written during the scan, but no data is found now, so it is
    // logged as erased and nothing is copied.
    if (last < 0) {
        LogTimed(GetText(Block) + " " + IntToAnsiString(block) + " " + GetText(BlockErased));
    } else {
        LogTimed(GetText(FilledTo) + " " + FormatValue(BlockFillPercent(last, R_)) + "%");
        LogTimed(GetText(CopyingBlock) + " " + IntToAnsiString(block) + "...");
        // total_ cannot be zero here, because Run only copies blocks after counted has come out
        // above 0.
        view_.SetTotalProgress(static_cast<int>(written_ * 100 / total_));
        int64_t readInBlock = 0;
        for (const ChunkStep& step : PlanBlockTransfer(last, R_, chunk)) {
            int r = ReadWithRetries(ReadKind::Chunk, [&] {
                return ReadFlashChunk(base + step.offset, step.readLength, buffer_);
            });
            if (r < 0)
                return r;
            // Only writeLength bytes of each chunk read go into the file, while the block bar
            // advances by readLength.
            if (!file_.Write(buffer_.data(), static_cast<size_t>(step.writeLength)))
                return 1;
            written_ += step.writeLength;
            readInBlock += step.readLength;
            view_.SetTotalProgress(static_cast<int>(written_ * 100 / total_));
            view_.SetBlockProgress(static_cast<int>(readInBlock * 100 / FlashBlockSize));
            ProcessPendingEvents();
            if (CancelAsked())
                return StopCancelled;
        }
    }
    LogTimed(GetText(Block) + " " + IntToAnsiString(block) + " " + GetText(Done));
    Log("");
    return 0;
}

DownloadOutcome DownloadRun::HeaderFailure() {
    Log("");
    Log("");
    Log(GetText(HeaderReadFailed));
    ShowMessage(ErrorCaption, HeaderReadFailed, MsgIcon::Error);
    // After the header has been written the file is kept and marked incomplete. Before that it is
    // dropped, and an existing file of the same name survives.
    if (DownloadDone)
        return KeepIncomplete(DownloadOutcome::Stopped);
    file_.Abandon();
    Ended();
    return DownloadOutcome::HeaderFailed;
}

DownloadOutcome DownloadRun::ReadFailure() {
    Log("");
    Log("");
    Log(GetText(ReadGaveUp));
    ShowMessage(ErrorCaption, ReadGaveUp, MsgIcon::Error);
    return KeepIncomplete(DownloadOutcome::Stopped);
}

DownloadOutcome DownloadRun::CancelRun() {
    Log("");
    LogTimed(GetText(Cancelled));
    Log("");
    view_.SetProgressShown(false);
    return KeepIncomplete(DownloadOutcome::Cancelled);
}

DownloadOutcome DownloadRun::BadRecordLength() {
    const std::string text = GetText(DownloadText::BadRecordLength) + " (" + IntToAnsiString(R_) + " B / " +
                             IntToAnsiString(MakeRecordLayout(setup_.quantityFlags).length) + " B)";
    Log("");
    Log("");
    Log(text);
    ShowMessageText(ErrorCaption, text, MsgIcon::Error);
    return KeepIncomplete(DownloadOutcome::Stopped);
}

// If committing the incomplete file fails, the run turns into WriteFailure, which clears both
// flags.
DownloadOutcome DownloadRun::KeepIncomplete(DownloadOutcome outcome) {
    if (!file_.Commit())
        return WriteFailure();
    DownloadIncomplete = 1;
    Log(GetText(KeptIncomplete));
    Ended();
    return outcome;
}

DownloadOutcome DownloadRun::WriteFailure() {
    // The reason is read before Abandon and is shown only when it is not empty.
    std::string reason = file_.Error();
    file_.Abandon();
    // Clears both flags because no file is kept under the chosen name.
    DownloadDone = 0;
    DownloadIncomplete = 0;
    Log("");
    Log("");
    Log(GetText(CannotWrite) + (reason.empty() ? "" : " (" + reason + ")"));
    ShowMessage(ErrorCaption, CannotWrite, MsgIcon::Error);
    Ended();
    return DownloadOutcome::WriteFailed;
}

} // namespace

DownloadOutcome DownloadToDataFile(DownloadView& view) {
    // Refuses a second download started from inside the first, for example through events handled
    // during its waits. The guard marks the Download activity for the whole run.
    if (LinkRunning(LinkActivity::Download))
        return DownloadOutcome::Refused; // a second download from inside the first
    LinkGuard busy(LinkActivity::Download);
    DownloadRun run(view);
    return run.Run();
}

} // namespace vrx
