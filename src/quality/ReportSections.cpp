/*
 * Fills a ReportDocument with the summary report of one loaded data file. BuildReport calls the
 * sections in a fixed order: measurement details, the device's extremes, the two histogram tables,
 * the event list and the minima and maxima of the records. Each section sets its own tab stops
 * before its lines, while the format left by one section carries into the next. Helpers format
 * date-times and spans, lower-case text, and count records, events and missing periods for these
 * sections.
 */
#include "quality/ReportSections.h"

#include "datafile/DataFileLoader.h"
#include "shell/DateTime.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/TextCodec.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vrx {

namespace {

constexpr char Tab = ReportTab;
const std::string Indent = "  "; // computed values stand two blanks in, like the header rows
constexpr int64_t MsPerDay = 86400000;

std::string T(int id) {
    return GetText(id);
}

// A TAB goes before each cell, so even the first cell stands at the first tab stop: Cells({"a",
// "b"}) gives "\ta\tb".
std::string Cells(std::initializer_list<std::string> cells) {
    std::string line;
    for (const std::string& c : cells) {
        line += Tab;
        line += c;
    }
    return line;
}

// A section's heading and the empty line under it, both kept on the page of
// the section's first line.
void AddHeading(ReportDocument& doc, const std::string& text) {
    doc.AddLine(HeadingFormat(), Cells({text}));
    doc.KeepLastWithNext();
    doc.AddEmptyLines(1);
    doc.KeepLastWithNext();
}

// A table's heading line goes on a page with at least this many of its rows.
constexpr int KeptTableRows = 2;

// "d.M.yyyy" from `out` on; returns the end.
char* PutDate(char* out, const DateTimeParts& p) {
    out = std::to_chars(out, out + 12, p.day).ptr;
    *out++ = '.';
    out = std::to_chars(out, out + 12, p.month).ptr;
    *out++ = '.';
    return std::to_chars(out, out + 12, p.year).ptr;
}

// "H:mm:ss" from `out` on; returns the end.
char* PutTime(char* out, const DateTimeParts& p) {
    // Writes v with a leading zero, so 7 gives "07"; the hour before it gets none, as in
    // "9:05:00".
    const auto twoDigits = [&out](int v) {
        *out++ = static_cast<char>('0' + v / 10);
        *out++ = static_cast<char>('0' + v % 10);
    };
    out = std::to_chars(out, out + 12, p.hour).ptr;
    *out++ = ':';
    twoDigits(p.minute);
    *out++ = ':';
    twoDigits(p.second);
    return out;
}

// Appends DateTimeText(value) to `out` without building strings of its own:
// the event list writes one for every event.
void AppendDateTimeText(std::string& out, double value) {
    DateTimeParts p;
    // A value that is not finite or that DecodeDateTime rejects is written as a single "?".
    if (!std::isfinite(value) || !DecodeDateTime(value, p)) {
        out += '?';
        return;
    }
    char text[48];
    char* end = text;
    // A whole part of 0 means a bare time of day, so only the time is written; a value at exactly
    // midnight shows its date without a time.
    if (std::trunc(value) == 0) {
        end = PutTime(end, p);
    } else {
        end = PutDate(end, p);
        if (p.hour != 0 || p.minute != 0 || p.second != 0 || p.msec != 0) {
            *end++ = ' ';
            end = PutTime(end, p);
        }
    }
    out.append(text, static_cast<size_t>(end - text));
}

// The measurement start of the header as a date-time; empty for an
// impossible date or time.
std::optional<double> StartTime(const DataFileHeader& h) {
    // The header's stored year is an offset from 2000; EncodeDate and EncodeTime give nothing for
    // an impossible field, such as month 13.
    const auto date = EncodeDate(2000 + h.start.year, h.start.month, h.start.day);
    const auto time = EncodeTime(h.start.hour, h.start.minute, h.start.second, 0);
    if (!date || !time)
        return std::nullopt;
    // Time is a fraction of a day on the same scale as the date, so the two simply add.
    return *date + *time;
}

// Counts the records whose raw status byte is not zero; with no status array the loop does not run
// and the count is 0.
int64_t CountEvents(const LoadedDataFile& data) {
    int64_t events = 0;
    for (int32_t i = 0; i < data.RecordCount && data.RecordStatusRaw; ++i)
        events += data.RecordStatusRaw[i] != 0;
    return events;
}

// One row of the device-extremes table: a text id for its label, the header's extreme to show and
// the LoaderScales member that turns its percent into a value.
struct ExtremeLine {
    int labelId; // 0: the literal label of the current sum
    ExtremeIndex entry;
    float LoaderScales::*scale; // null: percent only
    const char* unit;
};

// One row of the minima and maxima: the quantity asked of the loaded file, the name printed and
// the unit after the value.
struct QuantityLine {
    int quantity;
    const char* name;
    const char* unit;
};

} // namespace

MeasurementTexts MeasurementTextsOf(const DataFileHeader& h) {
    // Each stamp becomes its date, two blanks and its time.
    const auto stamp = [](const StampBytes& s) {
        return FormatDate(static_cast<int8_t>(s.day), static_cast<int8_t>(s.month),
                          static_cast<int8_t>(s.year)) +
               "  " +
               FormatTime(static_cast<int8_t>(s.hour), static_cast<int8_t>(s.minute),
                          static_cast<int8_t>(s.second));
    };
    return {stamp(h.start), stamp(h.download)};
}

std::string DateTimeText(double value) {
    std::string text;
    AppendDateTimeText(text, value);
    return text;
}

std::string SpanText(double days) {
    // Rounded to milliseconds first, so that a span of whole days that the
    // subtraction leaves a hair short still counts its last day.
    const int64_t ms = std::llround(days * static_cast<double>(MsPerDay));
    // The whole days keep the sign and the rest of the day is taken from the magnitude: -1.5 days
    // gives ms -129600000, whole -1 and ofDay 43200000, that is 12 hours.
    const int64_t whole = ms / MsPerDay;
    const int64_t ofDay = (ms < 0 ? -ms : ms) % MsPerDay;
    return FormatDuration(static_cast<int32_t>(whole), static_cast<int32_t>(ofDay / 3600000),
                          static_cast<int32_t>(ofDay / 60000 % 60));
}

std::string LowerCase(const std::string& utf8) {
    // Letters of the code page: ASCII, the Central European letters of
    // 0x8A..0xBC and the accented block 0xC0..0xDE (without the sign x).
    static const std::pair<uint8_t, uint8_t> pairs[] = {
        {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},
        {0xA3, 0xB3}, {0xA5, 0xB9}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xBC, 0xBE}};
    // The letters are changed as Windows-1250 bytes, where each letter is one byte and most
    // capitals lie a fixed step below their small letters.
    std::string bytes = Utf8ToCp1250(utf8);
    for (char& c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        uint8_t lower = b;
        // ASCII capitals and the block 0xC0..0xDE lie 0x20 below their small letters; 0xD7 is
        // excluded from that step.
        if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
            lower = static_cast<uint8_t>(b + 0x20);
        // The pairs give the capitals below 0xC0 whose small letters are not 0x20 higher, such as
        // 0xA5 and 0xB9; none of them falls in the ranges above, so the two rules never clash.
        for (const auto& [upper, small] : pairs)
            if (b == upper)
                lower = small;
        c = static_cast<char>(lower);
    }
    return Cp1250ToUtf8(bytes);
}

RecordStatistics ComputeRecordStatistics(const LoadedDataFile& data) {
    RecordStatistics s;
    const int32_t n = data.RecordCount;
    const double* t = data.RecordTimes.get();
    // The period cut to whole minutes, as a fraction of a day.
    const int hours = data.AveragingPeriod / 3600;
    const int minutes = data.AveragingPeriod % 3600 / 60;
    // AveragingPeriod is in seconds: 900 gives 0 hours and 15 minutes, and 90 is cut to 1 minute.
    // A period under a minute gives 0, which turns off the count of missing periods.
    const double period = EncodeTime(hours, minutes, 0, 0).value_or(0);
    int64_t missing = 0;
    for (int32_t i = 0; i < n && t; ++i) {
        if (data.RecordStatus && data.RecordStatus[i] == RecordStatusBits::Missing)
            ++s.flagged;
        if (t[i] > s.last)
            s.last = t[i];
        // A first of 0 counts as not yet set and is seeded from the running maximum; the next test
        // then lowers it to the smallest time.
        if (s.first == 0)
            s.first = s.last;
        if (t[i] < s.first)
            s.first = t[i];
        if (i < n - 1 && period > 0) {
            // Whole missing periods between neighbours. The ratio of two
            // date-times misses a whole number by a rounding error, so it is
            // pushed away from zero by a millionth of a period before the
            // fraction is cut off.
            double gap = (t[i + 1] - t[i]) / period - 1.0;
            gap += gap < 0 ? -1e-6 : 1e-6;
            missing += static_cast<int64_t>(std::trunc(gap));
        }
    }
    // Without a usable period missing stays empty, and the report shows "-" for it.
    if (period > 0)
        s.missing = missing;
    return s;
}

// Every count is followed by a TAB, so the row ends in one. In percent mode each count is taken of
// the row's sum, so counts 1 and 3 give 25 and 75; a row of zeros shows 0 throughout.
std::string FormatHistogramRow(const std::array<uint32_t, HistogramClassCount>& counts, bool percent) {
    uint64_t sum = 0;
    for (uint32_t c : counts)
        sum += c;
    std::string row;
    for (uint32_t c : counts) {
        if (!percent)
            row += std::to_string(c);
        else
            row += FormatValue(sum == 0 ? 0.0 : static_cast<double>(c) * 100.0 / static_cast<double>(sum));
        row += Tab;
    }
    return row;
}

void AddMeasurementSections(ReportDocument& doc, const DataFileHeader& header, const HeaderRowTexts& rows,
                            const LoadedDataFile& data) {
    const auto row = [&](HeaderRow r) { return rows[static_cast<size_t>(r)]; };
    const auto heading = [&](int id) { AddHeading(doc, T(id)); };
    const auto body = [&](const std::string& label, const std::string& value) {
        doc.AddLine(BodyFormat(), Cells({label, value}));
    };

    // The heading format set here gives the opening empty line the heading's height.
    doc.SetFormat(HeadingFormat());
    doc.AddEmptyLines(1);
    heading(2731);
    body(T(2735), row(RowIdentification));
    body(T(2736), row(RowSerialNumber));
    doc.AddEmptyLines(2);

    heading(2737);
    body(T(2738), row(RowName));
    body(T(2739), row(RowNote));
    body(T(2740), row(RowOperator));
    body(T(2741), row(RowStart));
    body(T(2742), row(RowDownload));
    if (data.RecordCount > 0) {
        // From the measurement start to the last record in file order.
        const double last = data.RecordTimes[static_cast<size_t>(data.RecordCount - 1)];
        const std::optional<double> start = StartTime(header);
        // A start that cannot be encoded shows text 2788 in place of the span.
        body(T(2784), Indent + (start ? SpanText(last - *start) : T(2788)));
    }
    uint64_t minutes = 0;
    // The counts of the first histogram row are summed for the line of text 2786.
    for (uint32_t c : header.histograms.counts[0])
        minutes += c;
    body(T(2786), Indent + std::to_string(minutes));
    body(T(2743), row(RowMemoryMode));
    doc.AddEmptyLines(2);

    heading(2746);
    body(T(2747), row(RowVoltageRange));
    body(T(2751) + " I1", row(RowInputI1));
    body(T(2751) + " I2", row(RowInputI2));
    body(T(2751) + " I3", row(RowInputI3));
    body(T(2751) + " I0", row(RowInputI0));
    doc.AddEmptyLines(2);

    const RecordStatistics s = ComputeRecordStatistics(data);
    heading(2752);
    body(T(2753), row(RowMaxima));
    body(T(2754), row(RowMinima));
    body(T(2755), row(RowMeans));
    body(T(2756), row(RowInterval));
    body(T(2779), Indent + IntToAnsiString(data.RecordCount));
    // An empty missing count, when the period gave no usable length, shows as "-".
    body(T(2780), Indent + (s.missing ? std::to_string(*s.missing) : std::string("-")));
    body(T(2781), Indent + DateTimeText(s.first));
    body(T(2782), Indent + DateTimeText(s.last));
    body(T(2785), Indent + SpanText(s.last - s.first));
    body(T(2783), Indent + std::to_string(s.flagged));
}

void AddDeviceExtremes(ReportDocument& doc, const DataFileHeader& header, const MeasurementTexts& texts) {
    static const ExtremeLine lines[] = {{749, ExtremeMaxU1, &LoaderScales::voltage, " V"},
                                        {750, ExtremeMaxU2, &LoaderScales::voltage, " V"},
                                        {751, ExtremeMaxU3, &LoaderScales::voltage, " V"},
                                        {752, ExtremeMinU1, &LoaderScales::voltage, " V"},
                                        {753, ExtremeMinU2, &LoaderScales::voltage, " V"},
                                        {754, ExtremeMinU3, &LoaderScales::voltage, " V"},
                                        {746, ExtremeMaxI1, &LoaderScales::currentI1, " A"},
                                        {747, ExtremeMaxI2, &LoaderScales::currentI2, " A"},
                                        {748, ExtremeMaxI3, &LoaderScales::currentI3, " A"},
                                        {745, ExtremeMaxI0, &LoaderScales::currentI0, " A"},
                                        {0, ExtremeMaxSumI, nullptr, ""}};
    // The ranges of this file's own header.
    const LoaderScales scales = ComputeLoaderScales(header);
    // The stops place the label, the device's date-time, the percent and the scaled value.
    doc.SetTabStops({10, 100, 180, 260, 350});
    doc.AddEmptyLines(4);
    AddHeading(doc, T(956) + " " + texts.from + " " + T(955) + " " + texts.to);
    for (const ExtremeLine& l : lines) {
        const ExtremeRecord& e = header.extremes[static_cast<size_t>(l.entry)];
        std::string line = Cells({l.labelId ? T(l.labelId) : std::string("max I1+I2+I3"),
                                  FormatDeviceDateTime(e.day, e.month, e.year, e.hour, e.minute, e.second),
                                  FormatValue(e.percent) + " %"});
        // Only lines with a scale get a fourth cell, the percent times that scale; the sum of the
        // currents has none and shows its percent only.
        if (l.scale)
            line +=
                Cells({FormatValue(static_cast<double>(e.percent) * static_cast<double>(scales.*l.scale)) +
                       l.unit});
        doc.AddLine(BodyFormat(), std::move(line));
    }
}

void AddHistograms(ReportDocument& doc, const DataFileHeader& header, const MeasurementTexts& texts) {
    // Stop 10 holds the row label, and class k's column starts at 50 + 43 (k - 1) points: 50, 93,
    // 136 and so on.
    std::vector<int> stops{10};
    for (int k = 1; k <= HistogramClassCount; ++k)
        stops.push_back(50 + 43 * (k - 1));
    doc.SetTabStops(stops);
    doc.AddEmptyLines(4);
    AddHeading(doc, T(954) + " " + texts.from + " " + T(955) + " " + texts.to);

    // The heading line leaves the label column empty: its first TAB reaches the label stop, the
    // next one the first class.
    std::string heads = std::string(1, Tab);
    for (int c = 0; c < HistogramClassCount; ++c) {
        heads += Tab;
        // Class c is named from 10c to 10(c + 1) percent, so c = 2 gives "20%-30%"; the last class
        // is ">130%".
        heads += c == HistogramClassCount - 1
                     ? std::string(">130%")
                     : std::to_string(10 * c) + "%-" + std::to_string(10 * (c + 1)) + "%";
    }
    const auto table = [&](int firstLabel, bool percent) {
        doc.AddLine(TableFormat(), heads);
        doc.KeepLastWithNext();
        for (int k = 0; k < HistogramRowCount; ++k) {
            doc.AddLine(
                TableFormat(),
                Cells({T(firstLabel + k),
                       FormatHistogramRow(header.histograms.counts[static_cast<size_t>(k)], percent)}));
            // With KeptTableRows 2 only row 0 is kept with the next, so the heading line, row 0
            // and row 1 share a page.
            if (k + 1 < KeptTableRows)
                doc.KeepLastWithNext();
        }
    };
    // The first table shows counts and the second percentages; each takes its row labels from
    // consecutive text ids starting at 925 or 932.
    table(925, false);
    doc.AddEmptyLines(2);
    table(932, true);
}

void AddEventList(ReportDocument& doc, const LoadedDataFile& data) {
    doc.SetFormat(BodyFormat());
    doc.AddEmptyLines(3);
    doc.SetTabStops({10, 150, 300});
    AddHeading(doc, T(2777));
    int64_t events = 0;
    // The event texts of the status bytes, each looked up once.
    std::array<std::optional<std::string>, 256> described;
    const TextFormat body = BodyFormat();
    // Every event is one line: the lines after it come on top.
    doc.Reserve(doc.Paragraphs().size() + static_cast<size_t>(CountEvents(data)) + 64);
    for (int32_t i = 0; i < data.RecordCount && data.RecordStatusRaw; ++i) {
        const uint8_t status = data.RecordStatusRaw[i];
        // Records with a status of 0 carry no event and get no line.
        if (status == 0)
            continue;
        if (!described[status])
            described[status] = DescribeEventMask(status);
        // TAB, date-time, TAB, event text, built in place.
        std::string line;
        line.reserve(24 + described[status]->size());
        line += Tab;
        AppendDateTimeText(line, data.RecordTimes[i]);
        line += Tab;
        line += *described[status];
        doc.AddLine(body, std::move(line));
        ++events;
    }
    // With no event at all the section shows the single line of text 2778.
    if (events == 0)
        doc.AddLine(BodyFormat(), Cells({T(2778)}));
    doc.SetFormat(BodyFormat());
    doc.AddEmptyLines(3);
}

void AddMinimaMaxima(ReportDocument& doc, const LoadedDataFile& data) {
    // The phase currents come before the fourth input.
    static const QuantityLine lines[] = {
        {U1max, "U1max", " V"}, {U1min, "U1min", " V"}, {U1pru, "U1pru", " V"}, {U2max, "U2max", " V"},
        {U2min, "U2min", " V"}, {U2pru, "U2pru", " V"}, {U3max, "U3max", " V"}, {U3min, "U3min", " V"},
        {U3pru, "U3pru", " V"}, {I1max, "I1max", " A"}, {I1min, "I1min", " A"}, {I1pru, "I1pru", " A"},
        {I2max, "I2max", " A"}, {I2min, "I2min", " A"}, {I2pru, "I2pru", " A"}, {I3max, "I3max", " A"},
        {I3min, "I3min", " A"}, {I3pru, "I3pru", " A"}, {I0max, "I0max", " A"}, {I0min, "I0min", " A"},
        {I0pru, "I0pru", " A"}};
    // With fewer than two records, or no times, the section is left out entirely, heading
    // included.
    if (data.RecordCount < 2 || !data.RecordTimes)
        return;
    doc.SetTabStops({10, 80, 150, 250, 350, 420, 520});
    AddHeading(doc, T(2787));
    // The labels of the maxima and minima rows are reused in lower case as words within each line.
    const std::string maxWord = LowerCase(T(2753));
    const std::string minWord = LowerCase(T(2754));
    const std::string meanWord = GetTextOr(2913, "pru");
    for (const QuantityLine& q : lines) {
        // A quantity the loaded file does not have gets no line.
        const float* v = data.Quantity(q.quantity);
        if (!v)
            continue;
        // The strict comparisons keep the earliest record on ties, so each time is that of the
        // first record reaching the extreme.
        float highest = -1e30f, lowest = 1e30f;
        double highTime = 0, lowTime = 0;
        for (int32_t i = 0; i < data.RecordCount; ++i) {
            if (v[i] > highest) {
                highest = v[i];
                highTime = data.RecordTimes[i];
            }
            if (v[i] < lowest) {
                lowest = v[i];
                lowTime = data.RecordTimes[i];
            }
        }
        // A mean's name ends in the language's word for the mean ("U1avg").
        std::string name = q.name;
        // Only names ending in "pru" change: "U1pru" becomes "U1" followed by meanWord.
        if (name.size() > 3 && name.compare(name.size() - 3, 3, "pru") == 0)
            name = name.substr(0, name.size() - 3) + meanWord;
        doc.AddLine(BodyFormat(), Cells({name, maxWord, DateTimeText(highTime), FormatValue(highest) + q.unit,
                                         minWord, DateTimeText(lowTime), FormatValue(lowest) + q.unit}));
    }
}

ReportDocument BuildReport(const DataFileHeader& header, const LoadedDataFile& data) {
    ReportDocument doc;
    // The measurement sections put their labels at stop 10 and their values at stop 200.
    doc.SetTabStops({10, 200});
    // HeaderRowValues gives the header's texts that the measurement sections fill their rows with.
    AddMeasurementSections(doc, header, HeaderRowValues(header), data);
    const MeasurementTexts texts = MeasurementTextsOf(header);
    AddDeviceExtremes(doc, header, texts);
    AddHistograms(doc, header, texts);
    AddEventList(doc, data);
    AddMinimaMaxima(doc, data);
    return doc;
}

} // namespace vrx
