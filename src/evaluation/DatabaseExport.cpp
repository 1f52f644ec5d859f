#include "evaluation/DatabaseExport.h"

#include "shell/DigitText.h"
#include "shell/Format.h"
#include "shell/SafeFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace vrx {

namespace {

// Header bytes the export reads beside the decoded fields: the 16-bit word
// of each current channel's set-up (I0, I1, I2, I3).
constexpr std::array<size_t, 4> ChannelWordOffsets{307, 369, 431, 493};
// A raw record value above this is no value (missing or erased memory).
constexpr uint16_t LargestExportedRaw = 65500;
// A record status above this, read as a signed byte, is implausible.
constexpr int LargestExportedStatus = 79;
// Extremes that were never recorded: maxima below this value, ...
constexpr float EmptyMaximumBelow = 0.001f;
// ... voltage minima above this one.
constexpr float EmptyMinimumAbove = 150.0f;
// Bytes handed to the safe writer at a time: a file written in pieces of a
// mebibyte rather than of 64 KB takes the system less time per byte (fewer
// calls, larger page-cache blocks).
constexpr size_t FlushSize = size_t{1} << 20;

uint16_t Le16(const DataFileHeader& h, size_t offset) {
    return static_cast<uint16_t>(h.bytes[offset] | h.bytes[offset + 1] << 8);
}

// The raw bytes of a header text up to its first zero byte.
std::string RawText(const DataFileHeader& h, size_t offset, size_t length) {
    std::string text;
    for (size_t k = 0; k < length && h.bytes[offset + k] != 0; ++k)
        text += static_cast<char>(h.bytes[offset + k]);
    return text;
}

std::string Real(float value) {
    return FormatValueText(value);
}

bool ExtremeIsEmpty(int index, float value) {
    if (index >= ExtremeMinU1 && index <= ExtremeMinU3)
        return value > EmptyMinimumAbove;
    return value < EmptyMaximumBelow;
}

} // namespace

namespace {

// raw / 100 exactly: FormatValueText gives three decimals below 49 and two
// from there on (the largest value, 655.35, stays below 1000).
char* PutRawPercent(char* p, uint16_t raw) {
    p = PutSmall(p, raw / 100u);
    *p++ = '.';
    p = PutTwoDigits(p, raw % 100u);
    if (raw < 4900)
        *p++ = '0';
    return p;
}

// Short texts looked up instead of formatted: up to 7 bytes and their length.
struct ShortText {
    char bytes[7];
    uint8_t length;
};
static_assert(sizeof(ShortText) == 8);

// Copies all 8 bytes (the caller's buffer has room) and advances by the length.
char* PutShortText(char* p, const ShortText& t) {
    std::memcpy(p, &t, sizeof t);
    return p + t.length;
}

// The decimal digits of `value`, then `end` unless it is 0.
constexpr ShortText MakeNumberText(unsigned value, char end) {
    ShortText t{};
    char digits[3] = {};
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int k = 0; k < n; ++k)
        t.bytes[k] = digits[n - 1 - k];
    if (end != 0)
        t.bytes[n++] = end;
    t.length = static_cast<uint8_t>(n);
    return t;
}

// "0." .. "655.", the whole part of a raw value / 100 and its point: a
// table small enough to stay in the first-level cache while millions of
// values are written.
constexpr std::array<ShortText, 656> WholePartTexts = [] {
    std::array<ShortText, 656> a{};
    for (unsigned w = 0; w < a.size(); ++w)
        a[w] = MakeNumberText(w, '.');
    return a;
}();

// "0" .. "255", the date and time bytes of a record.
constexpr std::array<ShortText, 256> ByteTexts = [] {
    std::array<ShortText, 256> a{};
    for (unsigned b = 0; b < a.size(); ++b)
        a[b] = MakeNumberText(b, 0);
    return a;
}();

// raw / 100 and a comma, as PutRawPercent writes it: the whole part and its
// point, two decimals, and a third decimal 0 below 49.
char* PutValueAndComma(char* p, uint16_t raw) {
    p = PutShortText(p, WholePartTexts[raw / 100u]);
    p = PutTwoDigits(p, raw % 100u);
    *p = '0';
    p += raw < 4900;
    *p++ = ',';
    return p;
}

// Room for the longest record line: every value "655.35,", then
// "2255-255-255 255:255:00," and a status "-128", with the few bytes more
// that a copied short text may write beyond its end.
size_t LongestRecordLine(int valueCount) {
    return static_cast<size_t>(valueCount) * 7 + 40;
}

// Writes the line of a kept record at `p` (room for LongestRecordLine) and
// returns its end; nullptr for a record that is left out.
char* PutRecordLine(char* p, const uint8_t* record, int valueCount) {
    const int length = 2 * valueCount + 6;
    const auto status = static_cast<int8_t>(record[length - 1]);
    if (status > LargestExportedStatus)
        return nullptr;
    // A value too large leaves the record out; what was written of its line
    // is then no part of the text.
    for (int k = 0; k < valueCount; ++k) {
        const uint16_t raw = RecordValue(record, k);
        if (raw > LargestExportedRaw)
            return nullptr;
        p = PutValueAndComma(p, raw);
    }
    const std::array<ShortText, 256>& bytes = ByteTexts;
    const uint8_t* t = record + 2 * valueCount;
    *p++ = '2'; // years 2000 .. 2255
    *p++ = static_cast<char>('0' + t[2] / 100u);
    p = PutTwoDigits(p, t[2] % 100u);
    *p++ = '-';
    p = PutShortText(p, bytes[t[1]]);
    *p++ = '-';
    p = PutShortText(p, bytes[t[0]]);
    *p++ = ' ';
    p = PutShortText(p, bytes[t[3]]);
    *p++ = ':';
    p = PutShortText(p, bytes[t[4]]);
    std::memcpy(p, ":00,", 4);
    p += 4;
    if (status < 0)
        *p++ = '-';
    return PutSmall(p, static_cast<unsigned>(status < 0 ? -status : status));
}

} // namespace

void AppendRawPercent(std::string& out, uint16_t raw) {
    char text[8];
    out.append(text, static_cast<size_t>(PutRawPercent(text, raw) - text));
}

std::string DatabaseDateTime(int year2000, int month, int day, int hour, int minute, int second) {
    return std::to_string(2000 + year2000) + "-" + std::to_string(month) + "-" + std::to_string(day) + " " +
           std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second);
}

std::string DatabaseText(const std::string& bytes, bool doubleQuotes) {
    std::string out = "\"";
    for (char c : bytes) {
        out += c;
        if (doubleQuotes && c == '"')
            out += '"';
    }
    return out + "\"";
}

std::string DatabaseHeaderLine(const DataFileHeader& h) {
    std::vector<std::string> f;
    f.reserve(144);
    f.push_back(std::to_string(h.serialNumber));
    // The monitor's identification is written as it stands.
    f.push_back(DatabaseText(RawText(h, HeaderOffset::Identification, IdentificationLength), false));
    const StampBytes& d = h.download;
    f.push_back(DatabaseDateTime(d.year, d.month, d.day, d.hour, d.minute, d.second));
    const StampBytes& s = h.start;
    f.push_back(DatabaseDateTime(s.year, s.month, s.day, s.hour, s.minute, s.second));
    f.push_back(Real(h.voltageRange));
    bool anyZero = false;
    for (uint32_t bits : h.currentRangeBits)
        anyZero = anyZero || bits == 0;
    for (float range : h.currentRanges)
        f.push_back(Real(anyZero ? h.fallbackCurrentRange : range));
    f.push_back(h.temperatureFlag == 0 ? "0" : h.temperatureFlag == 1 ? "1" : "2");
    f.push_back(h.phaseFlag == 0 ? "0" : "1");
    f.push_back(std::to_string(h.averagingPeriod / 60));
    f.push_back(h.memoryMode == 0 ? "0" : "1");
    for (size_t offset : {HeaderOffset::Name, HeaderOffset::Note, HeaderOffset::Operator})
        f.push_back(DatabaseText(RawText(h, offset, HeaderTextLength), true));
    // Probe type and channel word of I0 (its type read as a signed byte),
    // then of I1, I2, I3.
    f.push_back(std::to_string(static_cast<int8_t>(h.bytes[HeaderOffset::ProbeCodeI0])));
    f.push_back(std::to_string(Le16(h, ChannelWordOffsets[0])));
    for (size_t k = 1; k < 4; ++k) {
        f.push_back(std::to_string(h.bytes[HeaderOffset::ProbeCodeI0 + k]));
        f.push_back(std::to_string(Le16(h, ChannelWordOffsets[k])));
    }
    for (const auto& row : h.histograms.counts)
        for (uint32_t count : row)
            f.push_back(std::to_string(count));
    for (int k = 0; k < ExtremeCount; ++k) {
        const ExtremeRecord& x = h.extremes[static_cast<size_t>(k)];
        if (ExtremeIsEmpty(k, x.percent)) {
            f.push_back(Real(-1.0f));
            f.push_back(DatabaseDateTime(0, 1, 1, 0, 0, 0));
        } else {
            f.push_back(Real(x.percent));
            f.push_back(DatabaseDateTime(x.year, x.month, x.day, x.hour, x.minute, x.second));
        }
    }
    std::string line;
    for (size_t k = 0; k < f.size(); ++k) {
        if (k)
            line += ',';
        line += f[k];
    }
    return line;
}

std::string DatabaseQuantityLine(const DataFileHeader& h) {
    const bool any = h.RecordedCount() > 0;
    std::string line;
    for (int q = 0; q < QuantityCount; ++q) {
        if (h.IsRecorded(q))
            line += std::to_string(q + 1);
        if (any)
            line += ',';
    }
    return line + "0,-1";
}

bool AppendRecordLine(std::string& out, const uint8_t* record, int valueCount) {
    // The line is put straight behind the text and the text cut to its end.
    const size_t size = out.size();
    out.resize(size + LongestRecordLine(valueCount));
    const char* end = PutRecordLine(out.data() + size, record, valueCount);
    out.resize(end ? static_cast<size_t>(end - out.data()) : size);
    return end != nullptr;
}

std::optional<std::string> DatabaseRecordLine(const uint8_t* record, int valueCount) {
    std::string line;
    if (!AppendRecordLine(line, record, valueCount))
        return std::nullopt;
    return line;
}

DatabaseExportOutcome WriteDatabaseExport(const std::string& dataFile, const std::string& target,
                                          const DatabaseExportProgress& progress) {
    DatabaseExportOutcome out;
    // Opened without waiting: a named pipe put in the file's place is refused.
    const ReadOnlyFile source = ReadOnlyFile::Open(dataFile);
    if (!source.IsOpen()) {
        out.status = DatabaseExportStatus::CannotOpen;
        return out;
    }
    const auto size = static_cast<uint64_t>(source.OpenedAs().size);
    std::array<uint8_t, DataFileHeaderSize> headerBytes{};
    const size_t got = source.ReadAt(0, headerBytes.data(), headerBytes.size());
    DataFileHeader header;
    const HeaderStatus hs = DecodeHeader(std::span<const uint8_t>(headerBytes.data(), got), header);
    if (hs == HeaderStatus::TooShort || size < DataFileHeaderSize) {
        out.status = DatabaseExportStatus::TooShort;
        return out;
    }
    if (hs == HeaderStatus::NotDataFile) {
        out.status = DatabaseExportStatus::NotDataFile;
        return out;
    }

    AtomicFileWriter writer;
    if (!writer.Open(target)) {
        out.status = DatabaseExportStatus::WriteFailed;
        out.error = writer.Error();
        return out;
    }
    // Records are read many at a time and their lines put straight into
    // one buffer that goes out whenever it holds FlushSize bytes.
    std::string text = DatabaseHeaderLine(header);
    std::vector<char> buffer(text.begin(), text.end());
    size_t used = buffer.size();
    bool ok = true;
    auto flush = [&] {
        ok = ok && writer.Write(buffer.data(), used);
        used = 0;
    };

    if (size > DataFileHeaderSize) {
        text = "\r" + DatabaseQuantityLine(header);
        const int valueCount = header.RecordedCount();
        const size_t longest = LongestRecordLine(valueCount) + 1;
        buffer.resize(std::max(FlushSize, used + text.size()) + longest);
        std::memcpy(buffer.data() + used, text.data(), text.size());
        used += text.size();
        const auto length = static_cast<size_t>(header.RecordLength());
        const int64_t records = RecordCountForSize(size, static_cast<int>(length));
        constexpr size_t ChunkRecords = 4096;
        std::vector<uint8_t> chunk(ChunkRecords * length);
        int64_t offset = DataFileHeaderSize;
        for (int64_t r = 0; r < records && ok;) {
            const size_t want = static_cast<size_t>(std::min<int64_t>(records - r, ChunkRecords));
            const size_t read = source.ReadAt(offset, chunk.data(), want * length);
            offset += static_cast<int64_t>(read);
            // A file that shrank while it was read keeps the whole records read.
            const size_t whole = read / length;
            for (size_t k = 0; k < whole && ok; ++k, ++r) {
                char* line = buffer.data() + used;
                *line = '\r';
                const char* end = PutRecordLine(line + 1, chunk.data() + k * length, valueCount);
                if (!end) {
                    ++out.recordsDropped;
                    continue;
                }
                used = static_cast<size_t>(end - buffer.data());
                ++out.recordsWritten;
                if (used >= FlushSize)
                    flush();
                if (progress)
                    progress(r, records);
            }
            if (whole < want)
                break;
        }
    }
    flush();
    if (!ok || !writer.Commit()) {
        out.status = DatabaseExportStatus::WriteFailed;
        out.error = writer.Error();
        writer.Abandon();
    }
    return out;
}

} // namespace vrx
