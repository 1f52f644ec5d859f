/*
 * Turns the header of a data file into what the statistics window shows: the histogram table's
 * frame and cells, the extremes table, the shares for the bar graph and the label texts.
 * MakeFileStatistics chains the parts. It takes the scales from the header and builds a frame
 * chosen by the input type of I0. It writes the count texts under the heading rows, then adds the
 * extremes table and the labels. ReadStatisticsHeader fills the header that these functions read,
 * and reduces the loader's status to four cases.
 */
#include "evaluation/FileStatistics.h"

#include "datafile/DataFileLoader.h"
#include "shell/Format.h"
#include "shell/Language.h"

namespace vrx {

namespace {

constexpr const char* PercentHeadings[HistogramClassCount] = {
    " 0-10",  " 10-20", " 20-30", " 30-40",  " 40-50",  " 50-60",  " 60-70",
    " 70-80", " 80-90", "90-100", "100-110", "110-120", "120-130", "   >130",
};
// The same classes in degrees Celsius, written on a second heading row only when I0 is a
// temperature input.
constexpr const char* TemperatureHeadings[HistogramClassCount] = {
    "-40,4/-30", "-30/-19,7", "-19,7/-9,3 ", "-9,3/1,1",  "1,1/11,4",  "11,4/21,7", "21,7/32,1",
    "32,1/42,5", "42,5/52,8", "52,8/63,2",   "63,2/73,5", "73,5/83,9", "83,9/94,3", "  >94,3",
};
// Row names U1..I3 in the minutes and the percent view; I0 of a temperature
// input has its own pair.
constexpr int MinuteRowIds[HistogramRowCount] = {925, 926, 927, 928, 929, 930, 931};
constexpr int PercentRowIds[HistogramRowCount] = {932, 933, 934, 935, 936, 937, 938};
constexpr int TemperatureMinutesId = 963, TemperaturePercentId = 964;
// Index of I0 among the seven data rows; its row name is swapped when I0 is a temperature input.
constexpr int I0Row = 3;

// Fills rows 1 to 4 of a column whose extreme is empty, so the column is marked rather than left
// blank.
constexpr const char* EmptyExtreme = "        - "; // eight blanks, a hyphen, a blank

// Date and time of a stamp as one text, parted by two blanks; each byte reaches the formatters as
// a signed 8-bit value.
std::string StampText(const StampBytes& s) {
    return FormatDate(static_cast<int8_t>(s.day), static_cast<int8_t>(s.month), static_cast<int8_t>(s.year)) +
           "  " +
           FormatTime(static_cast<int8_t>(s.hour), static_cast<int8_t>(s.minute),
                      static_cast<int8_t>(s.second));
}

uint32_t RowSum(const std::array<uint32_t, HistogramClassCount>& row) {
    uint32_t sum = 0; // 32 bits, as the monitor's counters
    for (uint32_t c : row)
        sum += c;
    return sum;
}

} // namespace

// A temperature input moves the data rows down by one. Rows 0 and 1 are then fixed headings,
// U1..I3 fill rows 2 to 8 and the grid is 212 pixels high. Otherwise the struct's defaults hold:
// one heading row, names in rows 1 to 7, and a height of 187.
StatisticsHeadings SetupStatisticsHeaders(bool minutes, uint8_t i0InputType) {
    StatisticsHeadings h;
    const bool temperature = i0InputType == TemperatureProbeCode;
    if (temperature) {
        h.headerRow = 1;
        h.fixedRows = 2;
        h.rowCount = 9;
        h.gridHeight = 212;
    }
    h.cells.assign(static_cast<size_t>(h.rowCount), std::vector<std::string>(StatisticsColumnCount));
    h.cells[0][0] = "->[%]";
    for (int k = 0; k < HistogramClassCount; ++k)
        h.cells[0][static_cast<size_t>(k + 1)] = PercentHeadings[k];
    if (temperature) {
        h.cells[1][0] = "->[°C]";
        for (int k = 0; k < HistogramClassCount; ++k)
            h.cells[1][static_cast<size_t>(k + 1)] = TemperatureHeadings[k];
    }
    for (int r = 0; r < HistogramRowCount; ++r) {
        int id = minutes ? MinuteRowIds[r] : PercentRowIds[r];
        if (r == I0Row && temperature)
            id = minutes ? TemperatureMinutesId : TemperaturePercentId;
        // Data row r sits in grid row headerRow + 1 + r, so a temperature I0 (r = 3) lands in row
        // 5.
        h.cells[static_cast<size_t>(h.headerRow + 1 + r)][0] = GetText(id);
    }
    return h;
}

StatisticsScales StatisticsScalesOf(const DataFileHeader& header) {
    const LoaderScales s = ComputeLoaderScales(header);
    return {s.voltage,   s.currentI0,     s.currentI1,         s.currentI2,
            s.currentI3, header.i0Offset, header.ProbeCodeI0()};
}

// Each share is count * 100 / row sum, worked in long double and narrowed to float. A row with 30
// and 10 in its first two classes and nothing else gives 75 and 25. A row summing to 0 gives zeros
// instead of a division by zero.
FileHistogramShares HistogramPercentages(const FileHistogramTable& counts) {
    FileHistogramShares out{};
    for (size_t r = 0; r < counts.size(); ++r) {
        const uint32_t sum = RowSum(counts[r]);
        for (size_t k = 0; k < counts[r].size(); ++k)
            out[r][k] =
                sum == 0 ? 0.0f : static_cast<float>(static_cast<long double>(counts[r][k]) * 100 / sum);
    }
    return out;
}

// The percent view writes the same share as HistogramPercentages, but as text from a double with
// two decimals; the minutes view writes the raw counts.
std::array<std::array<std::string, HistogramClassCount>, HistogramRowCount>
HistogramCellTexts(const FileHistogramTable& counts, bool minutes) {
    std::array<std::array<std::string, HistogramClassCount>, HistogramRowCount> out;
    for (size_t r = 0; r < counts.size(); ++r) {
        const uint32_t sum = RowSum(counts[r]);
        for (size_t k = 0; k < counts[r].size(); ++k) {
            if (minutes)
                out[r][k] = std::to_string(counts[r][k]);
            else
                out[r][k] = FormatNumber(
                    sum == 0 ? 0.0 : static_cast<double>(static_cast<long double>(counts[r][k]) * 100 / sum),
                    2, true);
        }
    }
    return out;
}

// Row 0 holds the headings, and rows 1 to 4 hold the percent, the absolute value, the date and the
// time. Column 0 names the rows, and extreme c fills column c + 1. The absolute value is the
// percent times the column's scale: 50 % with a scale of 2.5 gives 125 followed by the unit.
TextGrid ExtremesTable(const std::array<ExtremeRecord, ExtremeCount>& extremes, const StatisticsScales& s) {
    TextGrid g(ExtremesRowCount, std::vector<std::string>(ExtremesColumnCount));
    const bool temperature = s.i0InputType == TemperatureProbeCode;
    g[1][0] = "[%]";
    g[2][0] = GetText(966);
    g[3][0] = GetText(939);
    g[4][0] = GetText(940);
    struct Column {
        int headingId;
        float scale;
        const char* unit; // nullptr: no absolute value
    };
    // The last listed column has no unit, so its row 2 stays empty; the first column takes the
    // temperature heading and °C when I0 is a temperature input.
    const Column columns[ExtremeCount] = {
        {temperature ? 962 : 941, s.currentI0, temperature ? " °C" : " A"},
        {942, s.currentI1, " A"},
        {943, s.currentI2, " A"},
        {944, s.currentI3, " A"},
        {945, s.voltage, " V"},
        {946, s.voltage, " V"},
        {947, s.voltage, " V"},
        {948, s.voltage, " V"},
        {949, s.voltage, " V"},
        {950, s.voltage, " V"},
        {951, 0, nullptr},
    };
    for (size_t c = 0; c < ExtremeCount; ++c) {
        g[0][c + 1] = GetText(columns[c].headingId);
        const ExtremeRecord& e = extremes[c];
        if (e.IsEmpty()) {
            for (size_t r = 1; r < ExtremesRowCount; ++r)
                g[r][c + 1] = EmptyExtreme;
            continue;
        }
        g[1][c + 1] = FormatNumber(e.percent, 2, true);
        if (columns[c].unit) {
            double value = static_cast<double>(e.percent) * columns[c].scale;
            // Only this column, and only for a temperature input, adds the I0 offset to the scaled
            // percent.
            if (c == ExtremeMaxI0 && temperature)
                value += s.i0Offset;
            g[2][c + 1] = FormatNumber(value, 2, true) + columns[c].unit;
        }
        g[3][c + 1] =
            FormatDate(static_cast<int8_t>(e.day), static_cast<int8_t>(e.month), static_cast<int8_t>(e.year));
        g[4][c + 1] = FormatTime(static_cast<int8_t>(e.hour), static_cast<int8_t>(e.minute),
                                 static_cast<int8_t>(e.second));
    }
    return g;
}

StatisticsTexts StatisticsTextsOf(const DataFileHeader& header) {
    StatisticsTexts t;
    t.from = StampText(header.start);
    t.to = StampText(header.download);
    t.histogramLabel = GetText(954) + " " + t.from + " " + GetText(955) + " " + t.to;
    t.extremesLabel = GetText(956) + " " + t.from + " " + GetText(955) + " " + t.to;
    t.graphTitle = GetText(2269) + " " + t.from + "  " + GetText(2270) + "  " + t.to;
    return t;
}

FileStatisticsView MakeFileStatistics(const DataFileHeader& header, bool minutes) {
    FileStatisticsView v;
    const StatisticsScales scales = StatisticsScalesOf(header);
    v.histogram = SetupStatisticsHeaders(minutes, scales.i0InputType);
    v.counts = header.histograms.counts;
    const auto texts = HistogramCellTexts(v.counts, minutes);
    for (size_t r = 0; r < texts.size(); ++r)
        for (size_t k = 0; k < texts[r].size(); ++k)
            v.histogram.cells[static_cast<size_t>(v.histogram.headerRow) + 1 + r][k + 1] = texts[r][k];
    v.extremes = ExtremesTable(header.extremes, scales);
    v.texts = StatisticsTextsOf(header);
    return v;
}

// Any loader status other than the three named ones is reported as CannotOpen.
StatisticsReadStatus ReadStatisticsHeader(const std::string& path, DataFileHeader& header) {
    switch (ReadDataFileHeader(path, header)) {
    case HeaderStatus::Ok:
        return StatisticsReadStatus::Ok;
    case HeaderStatus::TooShort:
        return StatisticsReadStatus::TooShort;
    case HeaderStatus::NotDataFile:
        return StatisticsReadStatus::NotDataFile;
    default:
        return StatisticsReadStatus::CannotOpen;
    }
}

} // namespace vrx
