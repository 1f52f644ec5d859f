#pragma once
// The file statistics without widgets: the class histograms and the
// extremes that the header of a data file carries, as the texts of the two
// tables (minutes or percent), the percentages of the histogram graph and
// the texts of the labels and the graph title.
#include "datafile/DataFileFormat.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vrx {

using TextGrid = std::vector<std::vector<std::string>>;

// The histogram table's frame: one heading row (two with a temperature
// input, whose second row carries the classes in degrees Celsius), then the
// seven rows U1, U2, U3, I0, I1, I2, I3; 15 columns.
struct StatisticsHeadings {
    int headerRow = 0; // the heading row directly above U1
    int fixedRows = 1;
    int rowCount = 8;
    int gridHeight = 187; // pixels
    TextGrid cells;       // rowCount x 15: headings and row names, the rest empty
};
inline constexpr int StatisticsColumnCount = 15;
inline constexpr int ExtremesRowCount = 5;
inline constexpr int ExtremesColumnCount = 12;

StatisticsHeadings SetupStatisticsHeaders(bool minutes, uint8_t i0InputType);

// The scales of the extremes: 1 % of the ranges, from the header that was
// read (never from another file's model).
struct StatisticsScales {
    float voltage = 0, currentI0 = 0, currentI1 = 0, currentI2 = 0, currentI3 = 0;
    float i0Offset = 0;
    uint8_t i0InputType = 0;
};
StatisticsScales StatisticsScalesOf(const DataFileHeader& header);

using FileHistogramTable = std::array<std::array<uint32_t, HistogramClassCount>, HistogramRowCount>;
using FileHistogramShares = std::array<std::array<float, HistogramClassCount>, HistogramRowCount>;

// Each row's counts in percent of the row's sum (all 0 for a sum of 0).
FileHistogramShares HistogramPercentages(const FileHistogramTable& counts);
// The table's cells of the seven rows, 14 classes each: the minutes as
// whole numbers, or the percentages with two decimals.
std::array<std::array<std::string, HistogramClassCount>, HistogramRowCount>
HistogramCellTexts(const FileHistogramTable& counts, bool minutes);

// The whole extremes table (5 rows x 12 columns, headings included).
TextGrid ExtremesTable(const std::array<ExtremeRecord, ExtremeCount>& extremes,
                       const StatisticsScales& scales);

// The texts that come with a reading.
struct StatisticsTexts {
    std::string from; // measurement start: date, two blanks, time
    std::string to;   // download time
    std::string histogramLabel;
    std::string extremesLabel;
    std::string graphTitle;
};
StatisticsTexts StatisticsTextsOf(const DataFileHeader& header);

// The whole statistics of a header as the window shows them.
struct FileStatisticsView {
    StatisticsHeadings histogram; // headings and the cells of the counts
    TextGrid extremes;
    FileHistogramTable counts{};
    StatisticsTexts texts;
};
FileStatisticsView MakeFileStatistics(const DataFileHeader& header, bool minutes);

enum class StatisticsReadStatus { Ok, CannotOpen, TooShort, NotDataFile };
// Reads the header of the file: regular file, at least 1002 bytes read,
// "VRX" first.
StatisticsReadStatus ReadStatisticsHeader(const std::string& path, DataFileHeader& header);

} // namespace vrx
