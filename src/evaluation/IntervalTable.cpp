#include "evaluation/IntervalTable.h"

#include "shell/DigitText.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/SafeFile.h"
#include "shell/TableText.h"
#include "shell/TextCodec.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>
#include <unordered_map>

namespace vrx {

namespace {

// Heading ids per quantity: relative, absolute (kilovolts for voltages),
// absolute in volts; for I0 the temperature pair follows; for the angles
// the angle and the power-factor heading.
struct HeadingIds {
    int relative, absolute, volts, tempRelative, tempAbsolute;
};
constexpr HeadingIds Headings[QuantityCount] = {
    {1016, 1017, 1018, 0, 0},    {1019, 1020, 1021, 0, 0},    {1022, 1023, 1024, 0, 0},
    {1025, 1026, 1027, 0, 0},    {1028, 1029, 1030, 0, 0},    {1031, 1032, 1033, 0, 0},
    {1034, 1035, 1036, 0, 0},    {1037, 1038, 1039, 0, 0},    {1040, 1041, 1042, 0, 0},
    {1043, 1044, 0, 1113, 1110}, {1045, 1046, 0, 1114, 1111}, {1047, 1048, 0, 1115, 1112},
    {1049, 1050, 0, 0, 0},       {1099, 1100, 0, 0, 0},       {1051, 1052, 0, 0, 0},
    {1053, 1054, 0, 0, 0},       {1055, 1056, 0, 0, 0},       {1057, 1058, 0, 0, 0},
    {1059, 1060, 0, 0, 0},       {1061, 1062, 0, 0, 0},       {1063, 1064, 0, 0, 0},
    {1065, 1066, 0, 0, 0},       {1067, 1068, 0, 0, 0},       {1069, 1070, 0, 0, 0},
    {1071, 1072, 0, 0, 0},       {1073, 1074, 0, 0, 0},       {1075, 1076, 0, 0, 0},
    {1077, 1078, 0, 0, 0},       {1079, 1080, 0, 0, 0},       {1081, 1082, 0, 0, 0},
};

constexpr int TimeHeadingId = 1098;
constexpr int StatusHeadingId = 1083;
constexpr int MinutesId = 1015;
constexpr size_t ExportCellLimit = 255; // bytes of a cell in the export
// Bytes of records the grid keeps read from the file, and the export reads
// at a time; both hold whole records.
constexpr int GridBlockBytes = 32 * 1024;
constexpr int ExportRunBytes = 256 * 1024;
// Bytes of export text handed to the file at a time: writing a file in
// pieces of a mebibyte rather than of a hundred kilobytes takes the system
// a quarter less time per byte (fewer calls, larger page-cache blocks).
constexpr size_t ExportBlockBytes = size_t{1} << 20;
// The export tells its progress every so many rows.
constexpr int ProgressRows = 8192;

float ReadF32(const DataFileHeader& h, size_t offset) {
    float f;
    std::memcpy(&f, h.bytes.data() + offset, sizeof f);
    return f;
}

std::string StampText(int8_t day, int8_t month, int8_t year, int8_t hour, int8_t minute, int8_t second) {
    return FormatDate(day, month, year) + "   " + FormatTime(hour, minute, second);
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A cell as the export writes it: Windows-1250, at most 255 bytes.
std::string ExportCell(const std::string& utf8) {
    std::string bytes = IsAscii(utf8) ? utf8 : Utf8ToCp1250(utf8);
    if (bytes.size() > ExportCellLimit)
        bytes.resize(ExportCellLimit);
    return bytes;
}

// The longest decimal separator written directly by PutHundredths.
constexpr size_t MaxDirectDecimal = 8;

// Whether a column shows its values as they are (percent of the range, or
// degrees), that is raw / 100.
bool ShownAsStored(IntervalColumnKind kind, IntervalMode mode) {
    return kind == IntervalColumnKind::Angle ? mode.angles : mode.relative;
}

// The decimal separator padded to a fixed size, so that it is copied in one
// move of MaxDirectDecimal bytes whatever its length.
struct DirectDecimal {
    explicit DirectDecimal(const std::string& text) : size(std::min(text.size(), MaxDirectDecimal)) {
        std::memcpy(bytes, text.data(), size);
    }
    char bytes[MaxDirectDecimal] = {};
    size_t size = 0;
};

// Writes raw / 100 with two decimals, as "#,##0.00" shows the stored value
// (raw x 0.01 as a 32-bit float is within 0.0001 of it, so its two-decimal
// rounding is exact). Values shown reach 655.00: never a group separator.
// Up to MaxDirectDecimal bytes after the separator are overwritten.
char* PutHundredths(char* p, unsigned raw, const DirectDecimal& decimal) {
    p = PutSmall(p, raw / 100);
    std::memcpy(p, decimal.bytes, MaxDirectDecimal);
    return PutTwoDigits(p + decimal.size, raw % 100);
}

// Short texts by number, each in a slot of `Slot` bytes copied in one move
// (the bytes after the text are overwritten next), their sizes apart in a
// table of bytes: where the next text of a row goes waits only for its
// size, which that small table keeps in the first-level cache.
template <size_t Count, size_t Slot> struct ShortTexts {
    std::array<uint8_t, Count> sizes{}; // 0: not made, or too long for its slot
    std::array<char, Count * Slot> bytes{};
    // False when `text` does not fit.
    bool Set(size_t k, std::string_view text) {
        if (text.empty() || text.size() > Slot)
            return false;
        std::memcpy(bytes.data() + k * Slot, text.data(), text.size());
        sizes[k] = static_cast<uint8_t>(text.size());
        return true;
    }
    char* Put(char* p, size_t k) const {
        std::memcpy(p, bytes.data() + k * Slot, Slot);
        return p + sizes[k];
    }
};

} // namespace

IntervalScales ComputeIntervalScales(const DataFileHeader& h) {
    IntervalScales s;
    float voltageRange = h.voltageRange;
    if (h.phaseFlag != 0)
        voltageRange = static_cast<float>(voltageRange / std::sqrt(3.0));
    s.voltage = static_cast<float>(voltageRange * 0.01);
    float ranges[4] = {h.currentRanges[0], h.currentRanges[1], h.currentRanges[2], h.currentRanges[3]};
    const bool oneRange = h.currentRangeBits[0] == 0 || h.currentRangeBits[1] == 0 ||
                          h.currentRangeBits[2] == 0 || h.rangesPresent == 0;
    if (oneRange)
        std::fill(std::begin(ranges), std::end(ranges), ReadF32(h, HeaderOffset::FallbackCurrentRange));
    s.currentI1 = static_cast<float>(ranges[0] * 0.01);
    s.currentI2 = static_cast<float>(ranges[1] * 0.01);
    s.currentI3 = static_cast<float>(ranges[2] * 0.01);
    s.currentI0 = static_cast<float>(ranges[3] * 0.01);
    s.i0Offset = h.i0Offset;
    s.i0InputType = h.ProbeCodeI0();
    s.kilovolts = s.voltage * 100.0f > 999.0f;
    return s;
}

IntervalColumnKind IntervalKindOf(int quantity, uint8_t i0InputType) {
    switch (GroupOf(quantity)) {
    case GroupU1:
    case GroupU2:
    case GroupU3:
        return IntervalColumnKind::Voltage;
    case GroupI0:
        return i0InputType == TemperatureProbeCode ? IntervalColumnKind::Temperature
                                                   : IntervalColumnKind::InputI0;
    case GroupI1:
        return IntervalColumnKind::CurrentI1;
    case GroupI2:
        return IntervalColumnKind::CurrentI2;
    case GroupI3:
        return IntervalColumnKind::CurrentI3;
    default:
        return IntervalColumnKind::Angle;
    }
}

int IntervalHeadingId(int quantity, IntervalMode mode, const IntervalScales& scales) {
    const HeadingIds& h = Headings[quantity];
    switch (IntervalKindOf(quantity, scales.i0InputType)) {
    case IntervalColumnKind::Voltage:
        return mode.relative ? h.relative : (scales.kilovolts ? h.absolute : h.volts);
    case IntervalColumnKind::Temperature:
        return mode.relative ? h.tempRelative : h.tempAbsolute;
    case IntervalColumnKind::Angle:
        return mode.angles ? h.relative : h.absolute;
    default:
        return mode.relative ? h.relative : h.absolute;
    }
}

std::string IntervalValueText(IntervalColumnKind kind, uint16_t raw, IntervalMode mode,
                              const IntervalScales& s) {
    if (raw > IntervalLastShownRaw)
        return IntervalDashCell;
    if (const std::string& decimal = GetNumberLocale().decimal;
        ShownAsStored(kind, mode) && decimal.size() <= MaxDirectDecimal) {
        char text[8 + MaxDirectDecimal];
        return std::string(text, PutHundredths(text, raw, DirectDecimal(decimal)));
    }
    const float v = static_cast<float>(raw * 0.01);
    double shown = v;
    if (kind == IntervalColumnKind::Angle) {
        if (!mode.angles)
            shown = std::cos(v * std::numbers::pi / 180.0);
    } else if (!mode.relative) {
        switch (kind) {
        case IntervalColumnKind::Voltage:
            shown =
                s.kilovolts ? static_cast<double>(s.voltage) * v * 0.001 : static_cast<double>(s.voltage) * v;
            break;
        case IntervalColumnKind::CurrentI1:
            shown = static_cast<double>(s.currentI1) * v;
            break;
        case IntervalColumnKind::CurrentI2:
            shown = static_cast<double>(s.currentI2) * v;
            break;
        case IntervalColumnKind::CurrentI3:
            shown = static_cast<double>(s.currentI3) * v;
            break;
        case IntervalColumnKind::InputI0:
            shown = static_cast<double>(s.currentI0) * v; // no offset for a current
            break;
        case IntervalColumnKind::Temperature:
            shown = static_cast<double>(s.currentI0) * v + s.i0Offset;
            break;
        case IntervalColumnKind::Angle:
            break;
        }
    }
    return FormatNumber(shown, 2, true);
}

std::string IntervalTimeText(const RecordStamp& t) {
    return FormatDate(t.day, t.month, t.year) + " " + FormatTime(t.hour, t.minute, 0) + " ";
}

IntervalInfoTexts IntervalInfo(const DataFileHeader& h) {
    IntervalInfoTexts info;
    info.texts = h.texts;
    const StampBytes& d = h.download;
    const StampBytes& st = h.start;
    auto s8 = [](uint8_t b) { return static_cast<int8_t>(b); };
    info.download = StampText(s8(d.day), s8(d.month), s8(d.year), s8(d.hour), s8(d.minute), s8(d.second));
    info.start = StampText(s8(st.day), s8(st.month), s8(st.year), s8(st.hour), s8(st.minute), s8(st.second));
    info.interval = IntToAnsiString(h.averagingPeriod / 60) + " " + GetText(MinutesId);
    return info;
}

// ------------------------------------------------------------ records

IntervalRecordSource::IntervalRecordSource(std::vector<uint8_t> bytes, int length)
    : count_(static_cast<int64_t>(bytes.size() / static_cast<size_t>(length))), length_(length) {
    bytes.resize(static_cast<size_t>(count_) * static_cast<size_t>(length_));
    bytes_ = std::move(bytes);
}

IntervalRecordSource::IntervalRecordSource(ReadOnlyFile file, int64_t offset, int64_t count, int length)
    : file_(std::move(file)), offset_(offset), count_(std::max<int64_t>(count, 0)), length_(length) {}

void IntervalRecordSource::Truncate(int64_t count) {
    count_ = std::clamp<int64_t>(count, 0, count_);
    if (!file_.IsOpen())
        bytes_.resize(static_cast<size_t>(count_) * static_cast<size_t>(length_));
}

bool IntervalRecordSource::Changed() const {
    if (!changed_ && file_.IsOpen() && file_.ChangedSinceOpen()) {
        // The records kept in the block belong to the file as it was; no
        // record is shown from now on, so that no row mixes the two.
        changed_ = true;
        blockCount_ = 0;
    }
    return changed_;
}

const uint8_t* IntervalRecordSource::Record(int64_t index) const {
    if (index < 0 || index >= count_)
        return nullptr;
    const auto at = [this](const uint8_t* first, int64_t i) {
        return first + static_cast<size_t>(i) * static_cast<size_t>(length_);
    };
    if (!file_.IsOpen())
        return at(bytes_.data(), index);
    if (index < blockFirst_ || index >= blockFirst_ + blockCount_) {
        // The block of whole records that holds `index`; a file cut short
        // gives fewer records than asked for, none at all past its end. The
        // file is asked whether it has changed before and after the read:
        // bytes read from a changed file are not shown.
        blockCount_ = 0;
        if (Changed())
            return nullptr;
        const int64_t perBlock = std::max(1, GridBlockBytes / length_);
        blockFirst_ = index - index % perBlock;
        const int64_t wanted = std::min(perBlock, count_ - blockFirst_);
        block_.resize(static_cast<size_t>(perBlock) * static_cast<size_t>(length_));
        const size_t got = file_.ReadAt(offset_ + blockFirst_ * length_, block_.data(),
                                        static_cast<size_t>(wanted) * static_cast<size_t>(length_));
        if (Changed())
            return nullptr;
        blockCount_ = static_cast<int64_t>(got / static_cast<size_t>(length_));
        if (index >= blockFirst_ + blockCount_)
            return nullptr;
    }
    return at(block_.data(), index - blockFirst_);
}

const uint8_t* IntervalRecordSource::Records(int64_t first, int64_t count,
                                             std::vector<uint8_t>& buffer) const {
    if (first < 0 || count < 0 || first > count_ - count)
        return nullptr;
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(length_);
    if (!file_.IsOpen())
        return bytes_.data() + static_cast<size_t>(first) * static_cast<size_t>(length_);
    if (Changed())
        return nullptr;
    if (buffer.size() < bytes)
        buffer.resize(bytes);
    if (file_.ReadAt(offset_ + first * length_, buffer.data(), bytes) < bytes || Changed())
        return nullptr;
    return buffer.data();
}

// ------------------------------------------------------------ IntervalTable

// Date, time and event texts already made: a table of a quarter of a
// million records holds few distinct ones. Values are formatted when shown.
struct IntervalTable::Caches {
    std::unordered_map<uint32_t, std::string> dates; // by day, month, year
    // By minute of the day; times outside the day (erased or damaged
    // records) by their two bytes.
    std::vector<std::string> timesOfDay = std::vector<std::string>(24 * 60);
    std::unordered_map<uint32_t, std::string> oddTimes;
    std::array<std::string, 256> statuses;
    std::bitset<256> statusMade;
    uint32_t lastDateKey = UINT32_MAX;
    const std::string* lastDate = nullptr;
};

IntervalTable::IntervalTable() : caches_(std::make_unique<Caches>()) {}
IntervalTable::~IntervalTable() = default;
IntervalTable::IntervalTable(IntervalTable&&) noexcept = default;
IntervalTable& IntervalTable::operator=(IntervalTable&&) noexcept = default;

void IntervalTable::Build(const DataFileHeader& header, std::vector<uint8_t> records, IntervalMode mode) {
    *this = IntervalTable();
    mode_ = mode;
    scales_ = ComputeIntervalScales(header);
    const RecordLayout layout = MakeRecordLayout(header.quantityFlags);
    recordLength_ = layout.length;
    headings_.push_back(" " + GetText(TimeHeadingId));
    for (int k = 0; k < layout.count; ++k) {
        const int q = layout.quantities[static_cast<size_t>(k)];
        columns_.push_back({q, IntervalKindOf(q, scales_.i0InputType)});
        headings_.push_back(GetText(IntervalHeadingId(q, mode, scales_)));
    }
    headings_.push_back(GetText(StatusHeadingId));
    records_ = IntervalRecordSource(std::move(records), recordLength_);
}

// The grid counts rows in int: the records of the largest data file, of the
// shortest length (time and events alone), stay well below its end.
static_assert((MaxDataFileSize - DataFileHeaderSize) / 6 < INT32_MAX);

void IntervalTable::Build(const DataFileHeader& header, ReadOnlyFile file, int64_t recordsOffset,
                          int64_t recordCount, IntervalMode mode) {
    Build(header, std::vector<uint8_t>{}, mode);
    recordCount = std::min<int64_t>(recordCount, INT32_MAX - 1);
    records_ = IntervalRecordSource(std::move(file), recordsOffset, recordCount, recordLength_);
}

void IntervalTable::Truncate(int count) {
    records_.Truncate(count);
}

// The export's texts: each distinct value of a kind is formatted once, and
// each event text converted once.
class IntervalTable::ExportTexts {
public:
    static constexpr int KindCount = 9;
    std::array<std::vector<std::string>, KindCount> values; // by kind, then raw value
    std::array<std::string, 256> statuses;                  // Windows-1250, cut to 255 bytes
    std::bitset<256> statusMade;
    // The end of a row by its status byte: the event text, the separator
    // and the CR, where they fit into a slot; made for one separator.
    ShortTexts<256, 32> rowEnds;
    char rowEndSeparator = 0;
    // The time column's two parts, each with the space after it: the date of
    // the last record, and the time of each minute of the day.
    uint32_t dateKey = UINT32_MAX;
    ShortTexts<1, 32> date;
    ShortTexts<24 * 60, 16> timesOfDay;
    std::vector<char> block;      // where rows are put together, made once
    std::vector<uint8_t> records; // a run of records read from the file
};

const std::string& IntervalTable::DateText(const RecordStamp& s) const {
    const uint32_t key = static_cast<uint8_t>(s.day) | static_cast<uint8_t>(s.month) << 8 |
                         static_cast<uint32_t>(static_cast<uint8_t>(s.year)) << 16;
    // Records follow each other in time: most have the date of the one before.
    if (key == caches_->lastDateKey)
        return *caches_->lastDate;
    auto [it, added] = caches_->dates.try_emplace(key);
    if (added)
        it->second = FormatDate(s.day, s.month, s.year);
    caches_->lastDateKey = key;
    caches_->lastDate = &it->second;
    return it->second;
}

const std::string& IntervalTable::TimeOfDayText(const RecordStamp& s) const {
    const bool inDay = s.hour >= 0 && s.hour < 24 && s.minute >= 0 && s.minute < 60;
    std::string& text =
        inDay ? caches_->timesOfDay[static_cast<size_t>(s.hour * 60 + s.minute)]
              : caches_->oddTimes[static_cast<uint8_t>(s.hour) << 8 | static_cast<uint8_t>(s.minute)];
    if (text.empty())
        text = FormatTime(s.hour, s.minute, 0);
    return text;
}

const std::string& IntervalTable::StatusText(uint8_t status) const {
    if (!caches_->statusMade[status]) {
        caches_->statuses[status] = DescribeEventMask(status);
        caches_->statusMade[status] = true;
    }
    return caches_->statuses[status];
}

const std::string& IntervalTable::Heading(int column) const {
    static const std::string none;
    return column >= 0 && column < static_cast<int>(headings_.size()) ? headings_[static_cast<size_t>(column)]
                                                                      : none;
}

std::string IntervalTable::Cell(int row, int column) const {
    if (row == 0)
        return Heading(column);
    if (column < 0 || column >= ColumnCount())
        return {};
    const uint8_t* record = records_.Record(row - 1);
    if (!record) // outside the grid, or no longer in the file
        return {};
    if (column == 0) {
        const RecordStamp s = ReadRecordStamp(record, recordLength_);
        return DateText(s) + " " + TimeOfDayText(s) + " ";
    }
    if (column == ColumnCount() - 1)
        return StatusText(RecordStatusByte(record, recordLength_));
    return IntervalValueText(columns_[static_cast<size_t>(column - 1)].kind, RecordValue(record, column - 1),
                             mode_, scales_);
}

std::vector<std::string> IntervalTable::WidthCandidates(int column) const {
    std::vector<std::string> out;
    if (column < 0 || column >= ColumnCount())
        return out;
    out.push_back(Heading(column));
    if (column == 0) {
        // Two-digit day, month, hour and minute with a four-digit year; an
        // erased record, whose bytes read as -1; and a damaged one at the
        // far end of the signed bytes.
        const RecordStamp widest{28, 12, 88, 23, 58};
        const RecordStamp erased{-1, -1, -1, -1, -1};
        const RecordStamp damaged{-128, -128, -128, -128, -128};
        for (const RecordStamp& s : {widest, erased, damaged})
            out.push_back(FormatDate(s.day, s.month, s.year) + " " + FormatTime(s.hour, s.minute, 0) + " ");
        return out;
    }
    if (column == ColumnCount() - 1) {
        for (int status = 0; status < 256; ++status)
            out.push_back(StatusText(static_cast<uint8_t>(status)));
        return out;
    }
    // Every kind is a straight line of the raw value, so its widest text is
    // at an end of the values shown (0 and 655.00) or the dash; the power
    // factor, a cosine, reaches -1 at 180 degrees and has negative fractions
    // around it.
    const IntervalColumnKind kind = columns_[static_cast<size_t>(column - 1)].kind;
    out.push_back(IntervalDashCell);
    for (uint16_t raw : {uint16_t{0}, IntervalLastShownRaw, uint16_t{18000}, uint16_t{17000}})
        out.push_back(IntervalValueText(kind, raw, mode_, scales_));
    return out;
}

bool IntervalTable::AppendExportRows(int first, int last, bool semicolons, std::string& out,
                                     ExportTexts& texts) const {
    return PutExportRows(first, last, semicolons, texts, [&out](std::string_view bytes) {
               out.append(bytes);
               return true;
           }) == IntervalExportStatus::Ok;
}

IntervalExportStatus IntervalTable::PutExportRows(int first, int last, bool semicolons, ExportTexts& texts,
                                                  const std::function<bool(std::string_view)>& sink,
                                                  const std::function<void(int)>& progress) const {
    const char sep = semicolons ? ';' : ' ';
    first = std::max(first, 0);
    last = std::min(last, RowCount());
    // Numbers are ASCII unless the locale's separators are not.
    const NumberLocale& locale = GetNumberLocale();
    const bool asciiNumbers = IsAscii(locale.decimal) && IsAscii(locale.thousands);
    const std::string decimal = ExportCell(locale.decimal);
    const bool directNumbers = decimal.size() <= MaxDirectDecimal;
    const DirectDecimal directDecimal(decimal);
    // The value columns written straight from the raw value.
    std::vector<uint8_t> direct(columns_.size());
    for (size_t k = 0; k < columns_.size(); ++k)
        direct[k] = directNumbers && ShownAsStored(columns_[k].kind, mode_);
    // Rows are put together in a block that goes to the sink when less room is
    // left in it than a row can take: a time, at most 30 numbers and an
    // event text of at most 255 bytes, each with its separator, stay far
    // below RowRoom.
    constexpr size_t RowRoom = 16384;
    if (texts.rowEndSeparator != sep) {
        texts.rowEnds.sizes = {};
        texts.rowEndSeparator = sep;
    }
    std::vector<char>& block = texts.block;
    if (block.empty())
        block.resize(ExportBlockBytes + RowRoom);
    char* p = block.data();
    const char* const full = block.data() + block.size() - RowRoom;
    // The heading line (at most 32 cells of 255 bytes) opens the first block.
    if (first == 0 && first < last) {
        for (const std::string& h : headings_) {
            const std::string cell = ExportCell(h);
            p = std::copy(cell.begin(), cell.end(), p);
            *p++ = sep;
        }
        *p++ = '\r';
        ++first;
    }
    // Short texts (nearly all) are copied as 16 fixed bytes, which the
    // compiler does in one move: a short string's storage holds at least 16
    // bytes, and the bytes after the text are overwritten next.
    auto copy = [&p](const std::string& text) {
        if (text.size() <= 16)
            std::memcpy(p, text.data(), 16);
        else
            std::memcpy(p, text.data(), text.size());
        p += text.size();
    };
    auto put = [&p, &copy, sep](const std::string& text) {
        copy(text);
        *p++ = sep;
    };
    // The time column: the date, a space, the time of day, a space. The
    // date changes seldom and a day has 1440 minutes: both are made once.
    auto putStamp = [&](const RecordStamp& s) {
        const uint32_t key = static_cast<uint8_t>(s.day) | static_cast<uint8_t>(s.month) << 8 |
                             static_cast<uint32_t>(static_cast<uint8_t>(s.year)) << 16;
        if (key != texts.dateKey) {
            texts.dateKey = key;
            if (!texts.date.Set(0, DateText(s) + " "))
                texts.date.sizes[0] = 0;
        }
        if (texts.date.sizes[0] > 0) {
            p = texts.date.Put(p, 0);
        } else {
            copy(DateText(s));
            *p++ = ' ';
        }
        const bool inDay = s.hour >= 0 && s.hour < 24 && s.minute >= 0 && s.minute < 60;
        if (inDay) {
            const auto minute = static_cast<size_t>(s.hour * 60 + s.minute);
            if (texts.timesOfDay.sizes[minute] > 0 || texts.timesOfDay.Set(minute, TimeOfDayText(s) + " ")) {
                p = texts.timesOfDay.Put(p, minute);
                return;
            }
        }
        copy(TimeOfDayText(s)); // times are plain ASCII
        *p++ = ' ';
    };
    const int quantities = QuantityCount();
    const std::string dash = IntervalDashCell; // plain ASCII
    // The records are taken in runs: from the file, each run is read at once
    // into the export's own buffer, past the grid's block.
    const int runRecords = std::max(1, ExportRunBytes / recordLength_);
    const uint8_t* record = nullptr;
    const int rows = last - first;
    for (int row = first, runEnd = first, told = first; row < last; ++row, record += recordLength_) {
        if (progress && row == told) {
            progress(static_cast<int>(static_cast<int64_t>(row - first) * 100 / rows));
            told += ProgressRows;
        }
        if (p >= full) {
            if (!sink({block.data(), static_cast<size_t>(p - block.data())}))
                return IntervalExportStatus::WriteFailed;
            p = block.data();
        }
        if (row == runEnd) {
            runEnd = std::min(last, row + runRecords);
            record = records_.Records(row - 1, runEnd - row, texts.records);
            if (!record)
                return IntervalExportStatus::SourceChanged;
        }
        putStamp(ReadRecordStamp(record, recordLength_));
        *p++ = sep;
        for (int k = 0; k < quantities; ++k) {
            const uint16_t raw = RecordValue(record, k);
            if (raw > IntervalLastShownRaw) { // a missing value, of any kind
                put(dash);
                continue;
            }
            if (direct[static_cast<size_t>(k)]) {
                p = PutHundredths(p, raw, directDecimal);
                *p++ = sep;
                continue;
            }
            const IntervalColumnKind kind = columns_[static_cast<size_t>(k)].kind;
            std::vector<std::string>& made = texts.values[static_cast<size_t>(kind)];
            if (made.empty())
                made.resize(65536);
            std::string& text = made[raw];
            if (text.empty()) // no value text is empty
                text = IntervalValueText(kind, raw, mode_, scales_);
            if (asciiNumbers)
                put(text);
            else
                put(ExportCell(text));
        }
        const uint8_t status = RecordStatusByte(record, recordLength_);
        if (texts.rowEnds.sizes[status] > 0) {
            p = texts.rowEnds.Put(p, status);
            continue;
        }
        if (!texts.statusMade[status]) {
            texts.statuses[status] = ExportCell(StatusText(status));
            texts.statusMade[status] = true;
            if (texts.rowEnds.Set(status, texts.statuses[status] + sep + '\r')) {
                p = texts.rowEnds.Put(p, status);
                continue;
            }
        }
        put(texts.statuses[status]);
        *p++ = '\r';
    }
    return sink({block.data(), static_cast<size_t>(p - block.data())}) ? IntervalExportStatus::Ok
                                                                       : IntervalExportStatus::WriteFailed;
}

// ------------------------------------------------------------ clipboard, export

std::string IntervalClipboardText(const IntervalTable& t, int left, int right, int top, int bottom) {
    std::string out;
    auto line = [&](int row) {
        out += t.Cell(row, 0);
        for (int c = left; c <= right; ++c)
            (out += '\t') += t.Cell(row, c);
        out += "\r\n";
    };
    line(0);
    for (int r = top; r <= bottom; ++r)
        line(r);
    return out;
}

std::string IntervalExportText(const IntervalTable& table, bool semicolons) {
    std::string out;
    IntervalTable::ExportTexts texts;
    // Room for the rows, estimated from the first row with some to spare.
    table.AppendExportRows(0, std::min(1, table.RowCount()), semicolons, out, texts);
    const size_t headings = out.size();
    table.AppendExportRows(1, std::min(2, table.RowCount()), semicolons, out, texts);
    out.reserve(headings + (out.size() - headings) * static_cast<size_t>(table.RowCount()) * 9 / 8);
    table.AppendExportRows(2, table.RowCount(), semicolons, out, texts);
    return out;
}

IntervalExportStatus ExportIntervalTableToFile(const IntervalTable& table, const std::string& path,
                                               const std::function<void(int)>& progress, std::string* error) {
    // Nothing is written from a data file that has changed since it was opened.
    if (table.SourceChanged())
        return IntervalExportStatus::SourceChanged;
    const bool semicolons = IsCsvFileName(path);
    AtomicFileWriter writer;
    if (!writer.Open(path)) {
        if (error)
            *error = writer.Error();
        return IntervalExportStatus::CannotCreate;
    }
    IntervalTable::ExportTexts texts;
    auto write = [&writer](std::string_view bytes) { return writer.Write(bytes); };
    const IntervalExportStatus status =
        table.PutExportRows(0, table.RowCount(), semicolons, texts, write, progress);
    if (status != IntervalExportStatus::Ok) {
        if (error && status == IntervalExportStatus::WriteFailed)
            *error = writer.Error();
        writer.Abandon();
        return status;
    }
    if (!writer.Commit()) {
        if (error)
            *error = writer.Error();
        return IntervalExportStatus::WriteFailed;
    }
    return IntervalExportStatus::Ok;
}

// ------------------------------------------------------------ reading

IntervalReadResult ReadIntervalFile(const std::string& path, int64_t loadedSize,
                                    const IntervalReadProgress& progress) {
    IntervalReadResult result;
    ReadOnlyFile file = ReadOnlyFile::Open(path);
    if (!file.IsOpen())
        return result;
    // The table is served from the file as it is now: its size and
    // modification are what a later change is told by.
    const int64_t size = file.OpenedAs().size;
    if (static_cast<uint64_t>(size) > MaxDataFileSize) {
        result.status = IntervalReadStatus::TooLarge;
        return result;
    }

    std::array<uint8_t, DataFileHeaderSize> head{};
    const size_t got = file.ReadAt(0, head.data(), head.size());
    switch (DecodeHeader(std::span<const uint8_t>(head.data(), got), result.header)) {
    case HeaderStatus::Ok:
        break;
    case HeaderStatus::TooShort:
        result.status = IntervalReadStatus::TooShort;
        return result;
    default:
        result.status = IntervalReadStatus::NotDataFile;
        return result;
    }
    if (HoldsStatisticsOnly(result.header, static_cast<uint64_t>(size))) {
        result.status = IntervalReadStatus::StatisticsOnly;
        return result;
    }
    if (loadedSize > 0 && size < loadedSize) {
        result.status = IntervalReadStatus::Changed;
        return result;
    }

    // The records are read through once, in chunks into one buffer that is
    // not kept: a file that cannot be read to its end shows here, at the
    // load, and the table's later reads of the rows shown come from the page
    // cache rather than the disk.
    const int length = result.header.RecordLength();
    const int64_t count = RecordCountForSize(static_cast<uint64_t>(size), length);
    const int64_t total = count * length;
    constexpr int64_t Chunk = int64_t{1} << 18;
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min(Chunk, total)));
    int64_t done = 0;
    auto changed = [&result] {
        result.status = IntervalReadStatus::Changed;
        return std::move(result);
    };
    while (done < total) {
        const size_t n = file.ReadAt(result.recordsOffset + done, chunk.data(),
                                     static_cast<size_t>(std::min(Chunk, total - done)));
        if (n == 0) // the file shrank while it was read, or cannot be read
            return changed();
        done += static_cast<int64_t>(n);
        if (progress && done < total && !progress(static_cast<int>(done * 100 / total))) {
            if (file.ChangedSinceOpen())
                return changed();
            result.recordCount = done / length;
            result.status = IntervalReadStatus::Cancelled;
            result.file = std::move(file);
            return result;
        }
    }
    // Written, cut or grown while it was read: what was read is no one file.
    if (file.ChangedSinceOpen())
        return changed();
    result.recordCount = count;
    result.status = IntervalReadStatus::Ok;
    result.file = std::move(file);
    return result;
}

} // namespace vrx
