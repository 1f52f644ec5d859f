#include "datafile/DataFileLoader.h"

#include "datafile/FileHistory.h"
#include "shell/DateTime.h"
#include "shell/FileDialogPlaces.h"
#include "shell/Packing.h"
#include "shell/SafeFile.h"
#include "shell/UiHooks.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <new>

namespace vrx {

namespace {

// pi/180 as the single-precision constant the angles are decoded with.
constexpr float DegreeToRadian = 0.0174532924f;

LoadedDataFile model;
std::string currentFile;
bool loading = false;
bool shown = false;
LoadedKind loadedKind = LoadedKind::None;
LoadCheckView* loadCheck = nullptr;

// Cosine, angle and sine of every raw angle 0..36000, computed once with
// the exact expressions of the decoding so that a look-up equals them.
struct AngleTables {
    std::vector<float> cosine, degrees;
    std::vector<double> sine;
    AngleTables() : cosine(AngleFullCircle + 1), degrees(AngleFullCircle + 1), sine(AngleFullCircle + 1) {
        for (uint32_t raw = 0; raw <= AngleFullCircle; ++raw) {
            cosine[raw] = static_cast<float>(std::cos(raw * static_cast<double>(DegreeToRadian) * 0.01));
            double deg = raw * 0.01;
            float angle = deg >= 360.0 ? 0.0f : static_cast<float>(deg);
            degrees[raw] = angle;
            sine[raw] = std::sin(angle * 0.0174532924);
        }
    }
};
const AngleTables& Angles() {
    static const AngleTables tables;
    return tables;
}

// The time of day of every hour:minute as EncodeTime gives it.
struct MinuteTable {
    std::array<double, 24 * 60> fraction{};
    MinuteTable() {
        for (int h = 0; h < 24; ++h)
            for (int m = 0; m < 60; ++m)
                fraction[static_cast<size_t>(h * 60 + m)] = *EncodeTime(h, m, 0, 0);
    }
};
const MinuteTable& Minutes() {
    static const MinuteTable table;
    return table;
}

enum class SlotKind : uint8_t { Voltage, Current, Angle };

// How one value of a record is decoded and where it goes.
struct ValueSlot {
    SlotKind kind = SlotKind::Voltage;
    uint8_t overloadBit = 0;
    double scale = 0;   // 1 % of the range
    double offset = 0;  // added to normal values (I0)
    float overload = 0; // value stored for an overload
    float* target = nullptr;
    float* angleTarget = nullptr; // F1pru..F3pru: the angle in degrees
    int phase = -1;               // F1pru..F3pru: 0..2
};

template <class T> std::unique_ptr<T[]> NewArray(int32_t count) {
    return std::make_unique_for_overwrite<T[]>(static_cast<size_t>(count));
}

void RepaintStatus() {
    Shell().RepaintStatus();
}
void SetChooseFileEnabled(bool enabled) {
    Shell().SetChooseFileEnabled(enabled);
}

std::string JoinQuantityNames(const std::vector<int>& quantities, const DataFileHeader& h) {
    static const char* const names[QuantityCount] = {
        "U1max", "U1min", "U1pru", "U2max", "U2min", "U2pru", "U3max", "U3min", "U3pru", "I0max",
        "I0min", "I0pru", "I1max", "I1min", "I1pru", "I2max", "I2min", "I2pru", "I3max", "I3min",
        "I3pru", "F1max", "F1min", "F1pru", "F2max", "F2min", "F2pru", "F3max", "F3min", "F3pru"};
    std::string text;
    for (int q : quantities) {
        if (!text.empty())
            text += ", ";
        text += names[q];
        text += " = " + std::to_string(h.quantityFlags[static_cast<size_t>(q)]);
    }
    return text;
}

} // namespace

// ---------------------------------------------------------------- decoding

LoaderScales ComputeLoaderScales(const DataFileHeader& h) {
    float ranges[4] = {h.currentRanges[0], h.currentRanges[1], h.currentRanges[2], h.currentRanges[3]};
    // Files without the marker or without any probe code carry only the one
    // range at 27; the probe code 0 at 243 selects it too, and files rely on
    // that.
    bool oneRange = h.rangesPresent == 0;
    for (uint8_t code : h.probeCodes)
        oneRange = oneRange || code == 0;
    if (oneRange)
        std::fill(std::begin(ranges), std::end(ranges), h.fallbackCurrentRange);
    LoaderScales s;
    // The product is formed in double and rounded to a float once.
    double voltage = h.voltageRange * 0.01;
    if (static_cast<int8_t>(h.phaseFlag) > 0)
        voltage *= 1.0 / std::sqrt(3.0);
    s.voltage = static_cast<float>(voltage);
    s.currentI1 = static_cast<float>(ranges[0] * 0.01);
    s.currentI2 = static_cast<float>(ranges[1] * 0.01);
    s.currentI3 = static_cast<float>(ranges[2] * 0.01);
    s.currentI0 = static_cast<float>(ranges[3] * 0.01);
    return s;
}

std::array<std::string, 7> LoadCheckValues(const DataFileHeader& h) {
    std::array<std::string, 7> rows;
    for (size_t t = 0; t < 3; ++t)
        rows[t] = " " + h.texts[t];
    rows[3] = rows[4] = rows[5] = " ";
    for (int q = 0; q < QuantityCount; ++q)
        if (h.IsRecorded(q))
            rows[static_cast<size_t>(3 + q % 3)] += GroupShortNames[GroupOf(q)];
    rows[6] = " " + std::to_string(h.averagingPeriod / 60) + " min";
    return rows;
}

std::string FileTitleOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// The records of a data file, a run at a time: `count` whole records from
// record `first` on, or nullptr when they cannot be read. The bytes stay
// valid until the next run is asked for.
using RecordRuns = std::function<const uint8_t*(int32_t first, int32_t count)>;

// Bytes of records decoded per run: the loader reads the file a run at a
// time into one buffer, so that no copy of the whole file is held beside the
// arrays made from it. A run stays below the size that the allocator maps
// apart, so the buffer is ordinary heap memory.
constexpr int RunBytes = 64 * 1024;

// Decodes the records of a data file of `fileSize` bytes whose header is
// `h` into `out` (replaced only on success).
DecodeOutcome DecodeRecords(const DataFileHeader& h, uint64_t fileSize, const RecordRuns& runs,
                            LoadedDataFile& out, DecodeProgress* progress) {
    DecodeOutcome outcome;
    LoadedDataFile m;
    const LoaderScales scales = ComputeLoaderScales(h);
    m.VoltageScale = scales.voltage;
    m.CurrentScaleI1 = scales.currentI1;
    m.CurrentScaleI2 = scales.currentI2;
    m.CurrentScaleI3 = scales.currentI3;
    m.CurrentScaleI0 = scales.currentI0;
    m.I0Offset = h.i0Offset;
    m.I0InputType = h.ProbeCodeI0();
    m.HeaderTexts = h.texts;
    m.AveragingPeriod = h.averagingPeriod;
    m.DataFileSize = static_cast<int64_t>(fileSize);

    if (fileSize == DataFileHeaderSize) { // the header alone: no records, no arrays
        out = std::move(m);
        return outcome;
    }

    const RecordLayout layout = MakeRecordLayout(h.quantityFlags);
    const int R = layout.length;
    const int32_t count = static_cast<int32_t>(RecordCountForSize(fileSize, R));
    m.RecordCount = count;

    for (int j = 0; j < layout.count; ++j)
        m.QuantityArrays[layout.quantities[static_cast<size_t>(j)]] = NewArray<float>(count);
    for (int k = 0; k < 3; ++k) {
        const int u = U1pru + 3 * k, i = I1pru + 3 * k, f = F1pru + 3 * k;
        const bool hasU = h.IsRecorded(u), hasI = h.IsRecorded(i), hasF = h.IsRecorded(f);
        if (hasF)
            m.PhaseAngleArrays[static_cast<size_t>(k)] = NewArray<float>(count);
        if (hasU && hasI)
            m.ApparentPowerArrays[static_cast<size_t>(k)] = NewArray<float>(count);
        if (hasU && hasI && hasF) {
            m.ActivePowerArrays[static_cast<size_t>(k)] = NewArray<float>(count);
            m.ReactivePowerArrays[static_cast<size_t>(k)] = NewArray<float>(count);
        }
    }
    for (auto* arrays : {&m.ApparentPowerArrays, &m.ActivePowerArrays, &m.ReactivePowerArrays})
        if ((*arrays)[0] && (*arrays)[1] && (*arrays)[2])
            (*arrays)[PowerTotal] = NewArray<float>(count);
    m.RecordTimes = NewArray<double>(count);
    m.RecordStatus = NewArray<uint8_t>(count);
    m.RecordStatusRaw = NewArray<uint8_t>(count);

    // One slot per value of a record.
    std::array<ValueSlot, QuantityCount> slots{};
    const float voltageScale = m.VoltageScale;
    const float currentScales[3] = {m.CurrentScaleI1, m.CurrentScaleI2, m.CurrentScaleI3};
    constexpr float FullScalePercent = 130.0f;
    for (int j = 0; j < layout.count; ++j) {
        const int q = layout.quantities[static_cast<size_t>(j)];
        const int group = GroupOf(q);
        ValueSlot& s = slots[static_cast<size_t>(j)];
        s.target = m.QuantityArrays[static_cast<size_t>(q)].get();
        if (group <= GroupU3) {
            s.kind = SlotKind::Voltage;
            s.scale = voltageScale;
            s.overload = static_cast<float>(static_cast<double>(FullScalePercent) * voltageScale);
            s.overloadBit = static_cast<uint8_t>(RecordStatusBits::OverloadU1 >> group);
        } else if (group == GroupI0) {
            s.kind = SlotKind::Current;
            s.scale = m.CurrentScaleI0;
            s.offset = m.I0Offset;
            s.overload = m.I0InputType == TemperatureProbeCode
                             ? static_cast<float>(183.3 * m.CurrentScaleI0 + m.I0Offset)
                             : static_cast<float>(static_cast<double>(FullScalePercent) * m.CurrentScaleI0);
            s.overloadBit = RecordStatusBits::OverloadI0;
        } else if (group <= GroupI3) {
            const float scale = currentScales[group - GroupI1];
            s.kind = SlotKind::Current;
            s.scale = scale;
            s.overload = static_cast<float>(static_cast<double>(FullScalePercent) * scale);
            s.overloadBit = static_cast<uint8_t>(RecordStatusBits::OverloadI1 >> (group - GroupI1));
        } else {
            s.kind = SlotKind::Angle;
            if (q % 3 == 2) {
                s.phase = group - GroupF1;
                s.angleTarget = m.PhaseAngleArrays[static_cast<size_t>(s.phase)].get();
            }
        }
    }

    // The phases whose powers exist, and the totals.
    struct PhasePower {
        const float *voltage, *current, *cosine;
        float *apparent, *active, *reactive;
        int phase;
    };
    std::array<PhasePower, 3> phasePowers{};
    int phasePowerCount = 0;
    for (size_t k = 0; k < 3; ++k)
        if (m.ApparentPowerArrays[k])
            phasePowers[static_cast<size_t>(phasePowerCount++)] = {m.QuantityArrays[U1pru + 3 * k].get(),
                                                                   m.QuantityArrays[I1pru + 3 * k].get(),
                                                                   m.QuantityArrays[F1pru + 3 * k].get(),
                                                                   m.ApparentPowerArrays[k].get(),
                                                                   m.ActivePowerArrays[k].get(),
                                                                   m.ReactivePowerArrays[k].get(),
                                                                   static_cast<int>(k)};
    struct PowerSum {
        float* total;
        const float* phases[3];
    };
    std::array<PowerSum, 3> totals{};
    size_t totalCount = 0;
    for (auto* arrays : {&m.ApparentPowerArrays, &m.ActivePowerArrays, &m.ReactivePowerArrays})
        totals[totalCount++] = {(*arrays)[PowerTotal].get(),
                                {(*arrays)[0].get(), (*arrays)[1].get(), (*arrays)[2].get()}};

    // The angle tables (half a megabyte) are made only once a file with
    // phase angles comes.
    const bool anglesRecorded = std::any_of(slots.begin(), slots.begin() + layout.count,
                                            [](const ValueSlot& s) { return s.kind == SlotKind::Angle; });
    const AngleTables* angles = anglesRecorded ? &Angles() : nullptr;
    const MinuteTable& minutes = Minutes();
    const int32_t runRecords = std::max(1, RunBytes / R);
    const uint8_t* record = nullptr;
    double previousTime = 0.0;
    int cachedDay = -1000, cachedMonth = -1000, cachedYear = -1000;
    double cachedDate = 0.0;

    for (int32_t i = 0, runEnd = 0; i < count; ++i, record += R) {
        if (i == runEnd) {
            runEnd = std::min(count, i + runRecords);
            record = runs(i, runEnd - i);
            if (!record) {
                outcome.status = DecodeStatus::Unreadable;
                return outcome;
            }
        }
        uint8_t flags = 0;
        double phaseSine[3] = {0, 0, 0}; // sine of the stored phase angles
        for (int j = 0; j < layout.count; ++j) {
            const ValueSlot& s = slots[static_cast<size_t>(j)];
            const uint16_t raw = RecordValue(record, j);
            if (s.kind == SlotKind::Angle) {
                const bool missing = IsAngleMissing(raw);
                s.target[i] = missing ? 1.0f : angles->cosine[raw];
                if (s.angleTarget) {
                    s.angleTarget[i] = missing ? 0.0f : angles->degrees[raw];
                    phaseSine[s.phase] = missing ? 0.0 : angles->sine[raw];
                }
            } else if (raw <= ValueFullScale) {
                s.target[i] = static_cast<float>(raw * s.scale * 0.01 + s.offset);
            } else if (raw < FirstMissingValue) {
                s.target[i] = s.overload;
                flags |= s.overloadBit;
            } else {
                s.target[i] = 0.0f;
                flags |= RecordStatusBits::Missing;
            }
        }

        for (int k = 0; k < phasePowerCount; ++k) {
            const PhasePower& pp = phasePowers[static_cast<size_t>(k)];
            const float S = static_cast<float>(static_cast<double>(pp.voltage[i]) * pp.current[i]);
            pp.apparent[i] = S;
            if (pp.active) {
                pp.active[i] = static_cast<float>(static_cast<double>(S) * pp.cosine[i]);
                pp.reactive[i] = static_cast<float>(phaseSine[pp.phase] * S);
            }
        }
        for (const PowerSum& t : totals)
            if (t.total)
                t.total[i] =
                    static_cast<float>(static_cast<double>(t.phases[0][i]) + t.phases[1][i] + t.phases[2][i]);

        const RecordStamp stamp = ReadRecordStamp(record, R);
        if (stamp.day != cachedDay || stamp.month != cachedMonth || stamp.year != cachedYear) {
            auto date = EncodeDate(2000 + stamp.year, stamp.month, stamp.day);
            if (!date) {
                outcome.status = DecodeStatus::ImpossibleDate;
                outcome.badRecord = i;
                outcome.badStamp = stamp;
                return outcome;
            }
            cachedDay = stamp.day;
            cachedMonth = stamp.month;
            cachedYear = stamp.year;
            cachedDate = *date;
        }
        if (stamp.hour < 0 || stamp.hour > 23 || stamp.minute < 0 || stamp.minute > 59) {
            outcome.status = DecodeStatus::ImpossibleDate;
            outcome.badRecord = i;
            outcome.badStamp = stamp;
            return outcome;
        }
        const double time =
            cachedDate + minutes.fraction[static_cast<size_t>(stamp.hour * 60 + stamp.minute)];
        if (time < previousTime && outcome.firstBackwardsRecord < 0)
            outcome.firstBackwardsRecord = i;
        previousTime = time;

        const uint8_t status = RecordStatusByte(record, R);
        m.RecordStatusRaw[i] = status;
        m.RecordStatus[i] = static_cast<uint8_t>(flags | (status & 1));
        m.RecordTimes[i] = time;

        if (progress && i % 100 == 0)
            progress->AtRecord(i, count);
    }

    out = std::move(m);
    return outcome;
}

} // namespace

DecodeOutcome DecodeDataFile(std::span<const uint8_t> bytes, LoadedDataFile& out, DecodeProgress* progress) {
    DecodeOutcome outcome;
    if (bytes.size() > MaxDataFileSize) {
        outcome.status = DecodeStatus::TooLarge;
        return outcome;
    }
    DataFileHeader h;
    HeaderStatus hs = DecodeHeader(bytes, h);
    if (hs != HeaderStatus::Ok) {
        outcome.status = hs == HeaderStatus::TooShort ? DecodeStatus::TooShort : DecodeStatus::NotDataFile;
        return outcome;
    }
    const int length = h.RecordLength();
    const RecordRuns runs = [&bytes, length](int32_t first, int32_t) {
        return bytes.data() + DataFileHeaderSize + static_cast<size_t>(first) * static_cast<size_t>(length);
    };
    return DecodeRecords(h, bytes.size(), runs, out, progress);
}

// ---------------------------------------------------------------- the model

const LoadedDataFile& LoadedData() {
    return model;
}
const std::string& CurrentDataFile() {
    return currentFile;
}
bool DataFileLoading() {
    return loading;
}
bool DataFileShown() {
    return shown;
}
LoadedKind CurrentLoadedKind() {
    return loadedKind;
}
void ReleaseLoadedDataFile() {
    model.Release();
}

void SetLoadCheckView(LoadCheckView* view) {
    loadCheck = view;
}

namespace {

// Moves the load-check window's bar and lets pending events run.
class LoaderProgress : public DecodeProgress {
public:
    void AtRecord(int32_t index, int32_t count) override {
        if (loadCheck)
            loadCheck->SetLoadCheckProgress(static_cast<int>(static_cast<double>(index) / count * 100.0));
        ProcessPendingEvents();
    }
};

// How often a load reads a file that changes while it is read before it
// gives up.
constexpr int LoadAttempts = 3;

// A data file opened for a load, its header read and checked.
struct OpenedDataFile {
    ReadOnlyFile file;
    DataFileHeader header;
    uint64_t size = 0; // when it was opened
};

// Opens `path` for a load: only a regular file, without waiting (a named
// pipe would wait for a writer); one larger than any data file is refused
// before a byte of it is read. Loaded when its header is a data file's.
LoadStatus OpenForLoad(const std::string& path, OpenedDataFile& opened) {
    opened.file = ReadOnlyFile::Open(path);
    if (!opened.file.IsOpen())
        return LoadStatus::CannotOpen;
    opened.size = static_cast<uint64_t>(opened.file.OpenedAs().size);
    if (opened.size > MaxDataFileSize)
        return LoadStatus::TooLarge;
    std::array<uint8_t, DataFileHeaderSize> head{};
    const size_t got =
        opened.file.ReadAt(0, head.data(), static_cast<size_t>(std::min<uint64_t>(opened.size, head.size())));
    switch (DecodeHeader(std::span<const uint8_t>(head.data(), got), opened.header)) {
    case HeaderStatus::Ok:
        return LoadStatus::Loaded;
    case HeaderStatus::TooShort:
        return LoadStatus::TooShort;
    default:
        return LoadStatus::NotDataFile;
    }
}

// Decodes the records of an opened file, read a run at a time into one
// buffer: a run that cannot be read whole (the file was cut) is Unreadable.
DecodeOutcome DecodeOpenedFile(const OpenedDataFile& opened, LoadedDataFile& out, DecodeProgress* progress) {
    const auto length = static_cast<size_t>(opened.header.RecordLength());
    std::vector<uint8_t> run;
    const RecordRuns runs = [&](int32_t first, int32_t count) -> const uint8_t* {
        const size_t bytes = static_cast<size_t>(count) * length;
        run.resize(bytes);
        const auto at = static_cast<int64_t>(DataFileHeaderSize + static_cast<size_t>(first) * length);
        return opened.file.ReadAt(at, run.data(), bytes) == bytes ? run.data() : nullptr;
    };
    return DecodeRecords(opened.header, opened.size, runs, out, progress);
}

// Clears the loading flag and enables the file choice however the load ends.
class LoadingScope {
public:
    LoadingScope() { loading = true; }
    ~LoadingScope() {
        loading = false;
        SetChooseFileEnabled(true);
    }
};

} // namespace

LoadOutcome OpenDataFile(std::string path) {
    LoadOutcome result;
    if (path.empty())
        return result;
    if (loading) { // a load runs already (this call came from its pending events)
        result.status = LoadStatus::Busy;
        result.path = path;
        return result;
    }
    LoadingScope scope;
    // A path relative to the working folder (a command line) is kept whole,
    // so that the history and the windows that open the file again find it.
    if (path[0] != '/') {
        std::error_code ec;
        std::filesystem::path whole = std::filesystem::absolute(path, ec);
        if (!ec)
            path = whole.lexically_normal().string();
    }
    result.path = path;

    OpenedDataFile opened;
    const LoadStatus openStatus = OpenForLoad(path, opened);
    RepaintStatus();
    if (openStatus != LoadStatus::Loaded) {
        result.status = openStatus;
        return result;
    }

    SetChooseFileEnabled(false);
    AddToFileHistory(path);

    LoadedDataFile next;
    DecodeOutcome outcome;
    bool checkShown = false;
    auto closeCheck = [&] {
        if (loadCheck && checkShown)
            loadCheck->CloseLoadCheck();
    };
    try {
        LoaderProgress progress;
        // The records are read a run at a time while pending events run: a
        // file written, cut or grown in place meanwhile is read again as it
        // is now, so that what is loaded is one state of the file.
        for (int attempt = 1;; ++attempt) {
            const bool headerOnly = opened.size == DataFileHeaderSize;
            result.oddQuantities.clear();
            if (!headerOnly) {
                result.oddQuantities = JoinQuantityNames(OddQuantityFlags(opened.header), opened.header);
                const auto rows = LoadCheckValues(opened.header);
                if (loadCheck) {
                    if (!checkShown)
                        loadCheck->ShowLoadCheck();
                    checkShown = true;
                    for (size_t r = 0; r < 6; ++r)
                        loadCheck->SetLoadCheckValue(static_cast<int>(r), rows[r]);
                    ProcessPendingEvents();
                    loadCheck->SetLoadCheckValue(6, rows[6]);
                } else {
                    ProcessPendingEvents();
                }
            }
            outcome = DecodeOpenedFile(opened, next, headerOnly ? nullptr : &progress);
            if (outcome.status != DecodeStatus::Unreadable && !opened.file.ChangedSinceOpen())
                break;
            next = LoadedDataFile();
            const LoadStatus reopened =
                attempt < LoadAttempts ? OpenForLoad(path, opened) : LoadStatus::CannotOpen;
            if (reopened != LoadStatus::Loaded) {
                closeCheck();
                RepaintStatus();
                result.status = reopened;
                return result;
            }
        }
        if (loadCheck && checkShown && next.RecordCount > 0)
            loadCheck->SetLoadCheckProgress(
                static_cast<int>(static_cast<double>(next.RecordCount - 1) / next.RecordCount * 100.0));
    } catch (const std::bad_alloc&) {
        closeCheck();
        RepaintStatus();
        result.status = LoadStatus::OutOfMemory;
        return result;
    }
    closeCheck();
    result.decode = outcome;

    if (outcome.status != DecodeStatus::Ok) {
        RepaintStatus();
        // Decoding checked the size and the mark already: only a date is left.
        result.status = LoadStatus::ImpossibleDate;
        result.recordCount =
            static_cast<int32_t>(RecordCountForSize(opened.size, opened.header.RecordLength()));
        return result;
    }

    // Success: the new model replaces the old one, whose arrays are freed.
    next.DataFilePath = path;
    next.DataFileTitle = FileTitleOf(path);
    result.recordCount = next.RecordCount;
    model = std::move(next);
    currentFile = path;
    SetDialogDataFile(path); // save dialogs start beside it
    shown = true;
    loadedKind = opened.size == DataFileHeaderSize ? LoadedKind::HeaderOnly : LoadedKind::Complete;
    Shell().SetDataFileItems(loadedKind);
    SetChooseFileEnabled(true);
    RepaintStatus();
    result.status = LoadStatus::Loaded;
    result.kind = loadedKind;
    return result;
}

} // namespace vrx
