#include "evaluation/DatabaseExport.h"

#include "shell/Format.h"
#include "shell/SafeFile.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <memory>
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
constexpr size_t FlushSize = 1 << 16;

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

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

namespace {

// Decimal digits of a number, appended (the export writes millions).
void AppendUnsigned(std::string& out, unsigned value) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (n)
        out += digits[--n];
}

} // namespace

void AppendRawPercent(std::string& out, uint16_t raw) {
    // raw / 100 exactly: FormatValueText gives three decimals below 49 and
    // two from there on (the largest value, 655.35, stays below 1000).
    AppendUnsigned(out, raw / 100u);
    out += '.';
    out += static_cast<char>('0' + raw % 100u / 10);
    out += static_cast<char>('0' + raw % 10u);
    if (raw < 4900)
        out += '0';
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
    const int length = 2 * valueCount + 6;
    const auto status = static_cast<int8_t>(record[length - 1]);
    if (status > LargestExportedStatus)
        return false;
    for (int k = 0; k < valueCount; ++k)
        if (RecordValue(record, k) > LargestExportedRaw)
            return false;
    for (int k = 0; k < valueCount; ++k) {
        AppendRawPercent(out, RecordValue(record, k));
        out += ',';
    }
    const uint8_t* t = record + 2 * valueCount;
    AppendUnsigned(out, 2000u + t[2]);
    out += '-';
    AppendUnsigned(out, t[1]);
    out += '-';
    AppendUnsigned(out, t[0]);
    out += ' ';
    AppendUnsigned(out, t[3]);
    out += ':';
    AppendUnsigned(out, t[4]);
    out += ":00,";
    if (status < 0)
        out += '-';
    AppendUnsigned(out, static_cast<unsigned>(status < 0 ? -status : status));
    return true;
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
    struct stat st {};
    if (stat(dataFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        out.status = DatabaseExportStatus::CannotOpen;
        return out;
    }
    std::unique_ptr<FILE, FileCloser> source(std::fopen(dataFile.c_str(), "rb"));
    if (!source || fstat(fileno(source.get()), &st) != 0 || !S_ISREG(st.st_mode)) {
        out.status = DatabaseExportStatus::CannotOpen;
        return out;
    }
    const auto size = static_cast<uint64_t>(st.st_size);
    std::array<uint8_t, DataFileHeaderSize> headerBytes{};
    const size_t got = std::fread(headerBytes.data(), 1, headerBytes.size(), source.get());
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
    std::string buffer = DatabaseHeaderLine(header);
    buffer.reserve(FlushSize + 4096);
    bool ok = true;
    auto flush = [&] {
        ok = ok && writer.Write(buffer);
        buffer.clear();
    };

    if (size > DataFileHeaderSize) {
        buffer += '\r';
        buffer += DatabaseQuantityLine(header);
        const int valueCount = header.RecordedCount();
        const int length = header.RecordLength();
        const int64_t records = RecordCountForSize(size, length);
        std::vector<uint8_t> record(static_cast<size_t>(length));
        for (int64_t r = 0; r < records && ok; ++r) {
            if (std::fread(record.data(), 1, record.size(), source.get()) != record.size()) {
                // The file shrank while it was read: what was read is kept.
                break;
            }
            const size_t mark = buffer.size();
            buffer += '\r';
            if (!AppendRecordLine(buffer, record.data(), valueCount)) {
                buffer.resize(mark);
                ++out.recordsDropped;
                continue;
            }
            ++out.recordsWritten;
            if (buffer.size() >= FlushSize)
                flush();
            if (progress)
                progress(r, records);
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
