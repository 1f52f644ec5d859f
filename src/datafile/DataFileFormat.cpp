/*
 * Converts between the fixed-size header at the start of a data file and the fields of
 * DataFileHeader. DecodeHeader copies the raw bytes and reads each field at its HeaderOffset, with
 * numbers little-endian. EncodeHeader starts from those kept raw bytes and writes the fields back
 * over them, so bytes that no field models pass through unchanged. Texts are stored as code page
 * 1250 bytes and handled as UTF-8. The remaining functions read a header from a path, derive the
 * record layout from the quantity flags, count records from the file size, and turn record stamps
 * into date values or text.
 */
#include "datafile/DataFileFormat.h"

#include "shell/DateTime.h"
#include "shell/Packing.h"
#include "shell/SafeFile.h"
#include "shell/TextCodec.h"
#include "shell/UiHooks.h"

#include <cstring>

namespace vrx {

const char* const GroupShortNames[10] = {"U1 ", "U2 ", "U3 ", "I0 ", "I1 ",
                                         "I2 ", "I3 ", "F1 ", "F2 ", "F3 "};

namespace {

// Index k of currentRanges maps to I1, I2, I3, I0 in that order, in both decode and encode.
constexpr size_t CurrentRangeOffsets[4] = {HeaderOffset::CurrentRangeI1, HeaderOffset::CurrentRangeI2,
                                           HeaderOffset::CurrentRangeI3, HeaderOffset::CurrentRangeI0};
constexpr size_t TextOffsets[3] = {HeaderOffset::Name, HeaderOffset::Note, HeaderOffset::Operator};

// Stored in the field order of StampBytes (day, month, year, hour, minute, second, as EncodeHeader
// writes it), so it is read straight through.
StampBytes ReadDownloadStamp(const uint8_t* p) {
    return {p[0], p[1], p[2], p[3], p[4], p[5]};
}
// The start is stored hour, minute, second, day, month, year.
StampBytes ReadStartStamp(const uint8_t* p) {
    // Reorders the stored bytes into the same StampBytes order the download stamp uses.
    return {p[3], p[4], p[5], p[0], p[1], p[2]};
}

// Writes a text field from its UTF-8 text, unless the field already holds
// bytes that read as that text: those stay as they are, so that bytes after
// a zero and bytes without a character survive a decode and encode.
void WriteText(uint8_t* field, size_t length, const std::string& utf8) {
    // A field holding "AB", a zero and other bytes reads as "AB"; if the text is still "AB", the
    // field is left alone. Otherwise the field is zeroed and the encoded text is cut to length.
    // Text that fills the field has no terminating zero, which HeaderText handles by stopping at
    // the length.
    if (HeaderText(std::span<const uint8_t>(field, length), 0, length) == utf8)
        return;
    std::string cp = Utf8ToCp1250(utf8);
    std::memset(field, 0, length);
    std::memcpy(field, cp.data(), std::min(length, cp.size()));
}

} // namespace

// Only flags that IsRecordedFlag accepts are counted; odd nonzero flags are not.
int DataFileHeader::RecordedCount() const {
    int n = 0;
    for (uint8_t f : quantityFlags)
        n += IsRecordedFlag(f);
    return n;
}

// An offset past the end gives empty text. The length is clipped to the bytes available: with 10
// bytes, offset 8 and length 20, at most 2 are read. Reading stops at the first zero.
std::string HeaderText(std::span<const uint8_t> bytes, size_t offset, size_t length) {
    if (offset >= bytes.size())
        return {};
    length = std::min(length, bytes.size() - offset);
    const uint8_t* p = bytes.data() + offset;
    size_t n = 0;
    while (n < length && p[n] != 0)
        ++n;
    return Cp1250ToUtf8(std::string_view(reinterpret_cast<const char*>(p), n));
}

// TooShort leaves out untouched. Otherwise out is replaced even when the mark is missing, so a
// caller given NotDataFile can still inspect the fields. HasMark is read before the move.
HeaderStatus DecodeHeader(std::span<const uint8_t> bytes, DataFileHeader& out) {
    if (bytes.size() < DataFileHeaderSize)
        return HeaderStatus::TooShort;
    DataFileHeader h;
    std::memcpy(h.bytes.data(), bytes.data(), DataFileHeaderSize);
    const uint8_t* b = h.bytes.data();
    std::span<const uint8_t> all(h.bytes);

    h.identification = HeaderText(all, HeaderOffset::Identification, IdentificationLength);
    h.serialNumber = ReadLe16(b + HeaderOffset::SerialNumber);
    h.download = ReadDownloadStamp(b + HeaderOffset::DownloadStamp);
    h.voltageRange = ReadLeFloat(b + HeaderOffset::VoltageRange);
    h.fallbackCurrentRange = ReadLeFloat(b + HeaderOffset::FallbackCurrentRange);
    h.phaseFlag = b[HeaderOffset::PhaseFlag];
    h.temperatureFlag = b[HeaderOffset::TemperatureFlag];
    h.start = ReadStartStamp(b + HeaderOffset::StartStamp);
    h.startMode = b[HeaderOffset::StartMode];
    h.averagingPeriod = ReadLe16(b + HeaderOffset::AveragingPeriod);
    std::memcpy(h.quantityFlags.data(), b + HeaderOffset::QuantityFlags, QuantityCount);
    h.deviceState = b[HeaderOffset::DeviceState];
    h.memoryMode = b[HeaderOffset::MemoryMode];
    h.setupValueHundredths = ReadLe16(b + HeaderOffset::SetupValueHundredths);
    h.clockSync = b[HeaderOffset::ClockSync];
    for (int t = 0; t < 3; ++t)
        h.texts[static_cast<size_t>(t)] = HeaderText(all, TextOffsets[t], HeaderTextLength);
    for (size_t k = 0; k < 4; ++k) {
        h.currentRanges[k] = ReadLeFloat(b + CurrentRangeOffsets[k]);
        // Keeps the same four bytes as a raw integer next to the float.
        h.currentRangeBits[k] = ReadLe32(b + CurrentRangeOffsets[k]);
    }
    h.i0Offset = ReadLeFloat(b + HeaderOffset::I0Offset);
    h.rangesPresent = b[HeaderOffset::RangesPresent];
    for (size_t k = 0; k < 4; ++k)
        h.probeCodes[k] = b[HeaderOffset::ProbeCodeI0 + k];
    for (size_t row = 0; row < HistogramRowCount; ++row)
        for (size_t c = 0; c < HistogramClassCount; ++c)
            h.histograms.counts[row][c] = ReadLe32(b + HeaderOffset::Histograms + row * 56 + c * 4);
    for (size_t k = 0; k < ExtremeCount; ++k) {
        const uint8_t* e = b + HeaderOffset::Extremes + k * ExtremeRecordSize;
        ExtremeRecord& x = h.extremes[k];
        // Each record holds a float percent at +0, then year, month, day, hour, minute, second
        // bytes at +4 to +9.
        x.percent = ReadLeFloat(e);
        x.year = e[4];
        x.month = e[5];
        x.day = e[6];
        x.hour = e[7];
        x.minute = e[8];
        x.second = e[9];
    }
    h.setupValue = ReadLeFloat(b + HeaderOffset::SetupValue);
    h.blocksChosen = b[HeaderOffset::BlocksChosen];

    bool marked = h.HasMark();
    out = std::move(h);
    return marked ? HeaderStatus::Ok : HeaderStatus::NotDataFile;
}

HeaderStatus ReadDataFileHeader(const std::string& path, DataFileHeader& out, uint64_t* fileSize) {
    // Opened without waiting: a named pipe put in the file's place is refused.
    const ReadOnlyFile file = ReadOnlyFile::Open(path);
    if (!file.IsOpen())
        return HeaderStatus::CannotOpen;
    // The size is reported as soon as the file is open, even if the header then proves too short
    // or unmarked.
    if (fileSize)
        *fileSize = static_cast<uint64_t>(file.OpenedAs().size);
    std::array<uint8_t, DataFileHeaderSize> buf{};
    const size_t n = file.ReadAt(0, buf.data(), buf.size());
    // A file shorter than the header reads fewer bytes, and DecodeHeader reports TooShort.
    return DecodeHeader(std::span<const uint8_t>(buf.data(), n), out);
}

void ShowHeaderProblem(HeaderStatus status) {
    // Only TooShort and NotDataFile show a message; Ok and CannotOpen show nothing here.
    if (status == HeaderStatus::TooShort)
        ShowMessage(42, 45, MsgIcon::Error);
    else if (status == HeaderStatus::NotDataFile)
        ShowMessage(42, 46, MsgIcon::Error);
}

std::array<uint8_t, DataFileHeaderSize> EncodeHeader(const DataFileHeader& h) {
    // Starts from the kept raw bytes, so reserved and unmodelled bytes come out exactly as they
    // were read.
    std::array<uint8_t, DataFileHeaderSize> out = h.bytes;
    uint8_t* b = out.data();
    WriteText(b + HeaderOffset::Identification, IdentificationLength, h.identification);
    WriteLe16(b + HeaderOffset::SerialNumber, h.serialNumber);
    const StampBytes& d = h.download;
    // Writes the stamps back in their stored orders, reversing the reordering that the read
    // functions apply.
    const uint8_t dl[6] = {d.day, d.month, d.year, d.hour, d.minute, d.second};
    std::memcpy(b + HeaderOffset::DownloadStamp, dl, 6);
    WriteLeFloat(b + HeaderOffset::VoltageRange, h.voltageRange);
    WriteLeFloat(b + HeaderOffset::FallbackCurrentRange, h.fallbackCurrentRange);
    b[HeaderOffset::PhaseFlag] = h.phaseFlag;
    b[HeaderOffset::TemperatureFlag] = h.temperatureFlag;
    const StampBytes& s = h.start;
    const uint8_t st[6] = {s.hour, s.minute, s.second, s.day, s.month, s.year};
    std::memcpy(b + HeaderOffset::StartStamp, st, 6);
    b[HeaderOffset::StartMode] = h.startMode;
    WriteLe16(b + HeaderOffset::AveragingPeriod, h.averagingPeriod);
    std::memcpy(b + HeaderOffset::QuantityFlags, h.quantityFlags.data(), QuantityCount);
    b[HeaderOffset::DeviceState] = h.deviceState;
    b[HeaderOffset::MemoryMode] = h.memoryMode;
    WriteLe16(b + HeaderOffset::SetupValueHundredths, h.setupValueHundredths);
    b[HeaderOffset::ClockSync] = h.clockSync;
    for (int t = 0; t < 3; ++t)
        WriteText(b + TextOffsets[t], HeaderTextLength, h.texts[static_cast<size_t>(t)]);
    for (size_t k = 0; k < 4; ++k)
        WriteLeFloat(b + CurrentRangeOffsets[k], h.currentRanges[k]);
    WriteLeFloat(b + HeaderOffset::I0Offset, h.i0Offset);
    b[HeaderOffset::RangesPresent] = h.rangesPresent;
    for (size_t k = 0; k < 4; ++k)
        b[HeaderOffset::ProbeCodeI0 + k] = h.probeCodes[k];
    for (size_t row = 0; row < HistogramRowCount; ++row)
        for (size_t c = 0; c < HistogramClassCount; ++c)
            WriteLe32(b + HeaderOffset::Histograms + row * 56 + c * 4, h.histograms.counts[row][c]);
    for (size_t k = 0; k < ExtremeCount; ++k) {
        uint8_t* e = b + HeaderOffset::Extremes + k * ExtremeRecordSize;
        const ExtremeRecord& x = h.extremes[k];
        WriteLeFloat(e, x.percent);
        const uint8_t t[6] = {x.year, x.month, x.day, x.hour, x.minute, x.second};
        std::memcpy(e + 4, t, 6);
    }
    WriteLeFloat(b + HeaderOffset::SetupValue, h.setupValue);
    b[HeaderOffset::BlocksChosen] = h.blocksChosen;
    return out;
}

// Lists quantity indexes whose flag is nonzero but not a recorded flag; zero counts as unrecorded,
// not as odd.
std::vector<int> OddQuantityFlags(const DataFileHeader& header) {
    std::vector<int> odd;
    for (int q = 0; q < QuantityCount; ++q) {
        uint8_t f = header.quantityFlags[static_cast<size_t>(q)];
        if (f != 0 && !IsRecordedFlag(f))
            odd.push_back(q);
    }
    return odd;
}

// Recorded quantities are listed in ascending index order. The length is 2 bytes per quantity plus
// 6: three quantities give 12, none gives 6.
RecordLayout MakeRecordLayout(const std::array<uint8_t, QuantityCount>& flags) {
    RecordLayout layout;
    for (int q = 0; q < QuantityCount; ++q)
        if (IsRecordedFlag(flags[static_cast<size_t>(q)]))
            layout.quantities[static_cast<size_t>(layout.count++)] = static_cast<uint8_t>(q);
    layout.length = 2 * layout.count + 6;
    return layout;
}

// Whole records only. A file of header size + 25 with 12-byte records holds 2, and the 1 leftover
// byte is ignored. A file no larger than the header, or a length of zero or less, gives 0.
int64_t RecordCountForSize(uint64_t fileSize, int recordLength) {
    if (fileSize <= DataFileHeaderSize || recordLength <= 0)
        return 0;
    return static_cast<int64_t>((fileSize - DataFileHeaderSize) / static_cast<uint64_t>(recordLength));
}

// The stamp's year counts from 2000, and seconds are taken as 0. An invalid date or time gives
// nullopt.
std::optional<double> RecordTime(const RecordStamp& s) {
    auto date = EncodeDate(2000 + s.year, s.month, s.day);
    auto time = EncodeTime(s.hour, s.minute, 0, 0);
    if (!date || !time)
        return std::nullopt;
    return *date + *time;
}

std::string DescribeRecordStamp(const RecordStamp& s) {
    char text[64];
    // Prints day.month.year hour:minute with the minute padded, e.g. "5.3.2021 7:05".
    std::snprintf(text, sizeof text, "%u.%u.%d %u:%02u", static_cast<uint8_t>(s.day),
                  static_cast<uint8_t>(s.month), 2000 + s.year, static_cast<uint8_t>(s.hour),
                  static_cast<uint8_t>(s.minute));
    return text;
}

} // namespace vrx
