#pragma once
// The monitor's running statistics: class histograms of the one-minute values
// ("HU", "HI"), eleven extremes with their times ("EX"), the last fifteen
// quarter-hour values ("P1", "P2") and fourteen floating averages ("PR").
// One refresh reads them in this order into plain data and the texts of the
// four tables; the window only shows what it is handed through its view.
// Also the clipboard selection of a table and the title of a printout.
#include "link/DeviceRecords.h"
#include "link/Exchange.h"
#include "shell/TableText.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vrx {

// The quantities of the histograms and pictures, in this order: U1, U2, U3,
// I0 (the fourth input), I1, I2, I3.
constexpr int StatisticsQuantities = HistogramQuantities;
using QuantityBoxes = std::array<bool, StatisticsQuantities>;

// Cells of a table, [row][column], row 0 and (but for the averages) column 0
// the headings.
using TextGrid = std::vector<TextRow>;

struct StatisticsTables {
    TextGrid histograms;   // 8 rows x 15 columns
    TextGrid extremes;     // 4 x 12
    TextGrid quarterHours; // 11 x 16
    TextGrid averages;     // 2 x 14
};
// Tables of their sizes with empty cells.
StatisticsTables EmptyStatisticsTables();
// Row and column headings from the language table; `temperature`: the fourth
// input is a temperature sensor, whose texts replace those of I0.
void FillStatisticsHeadings(StatisticsTables& tables, bool temperature);

// Rows 1-7 (U1 .. I3), columns 1-14 (the classes): the counts in decimal.
void FillHistogramCells(TextGrid& cells, const HistogramCounts& counts);
// Columns 1-11 (the entries), rows value, date, time; an entry without day or
// month holds no extreme and shows "         -" in all three rows.
void FillExtremeCells(TextGrid& cells, const ExtremesReply& extremes);

constexpr int QuarterHourRows = PeriodQuantities;
// The quarter-hour values as the table shows them (rounded to hundredths),
// [table row - 1][column - 1]: rows U1, U2, U3, I1, I2, I3, I0, then the
// three "P2" quantities; columns from the newest value to the oldest.
using QuarterHourTable = std::array<std::array<double, PeriodValuesPerQuantity>, QuarterHourRows>;
// Which reply index (0 .. 14) table column `column` (1 .. 15) shows for the
// ring position `ring` ("P1" byte 213, signed): the value just before the
// ring position is the newest. Positions of 15 and above read as 15.
int QuarterHourIndex(int ring, int column);
QuarterHourTable OrderQuarterHours(const PeriodValues& values);
// Table row index (0 .. 9) of each picture quantity (U1, U2, U3, I0, I1, I2, I3).
extern const std::array<int, StatisticsQuantities> QuarterHourRowOfQuantity;
void FillQuarterHourCells(TextGrid& cells, const QuarterHourTable& table);
// Row 1: the averages.
void FillAverageCells(TextGrid& cells, const FloatingAverages& averages);

// The four parts of a refresh, in the order it reads them. The monitor's
// clock belongs to the quarter-hour values: it is read right after them.
enum class StatisticsPart { Histograms, Extremes, QuarterHours, Averages };
constexpr int StatisticsPartCount = 4;

// Everything the window shows, kept between refreshes.
struct LiveStatistics {
    StatisticsTables tables = EmptyStatisticsTables();
    HistogramCounts counts;
    QuarterHourTable quarterHours{};
    std::string clock; // the monitor's clock when the values were read
    // The fourth input is a temperature sensor (the last "c?" that answered).
    bool temperature = false;
    // Each part was read by the last refresh; a part kept from an earlier one
    // is not current.
    std::array<bool, StatisticsPartCount> current{};

    bool Current(StatisticsPart part) const { return current[static_cast<int>(part)]; }
};

// What a refresh needs of its window.
class LiveStatisticsView {
public:
    virtual ~LiveStatisticsView() = default;
    // The hub's device status refresh (link, identity, menus); its outcome
    // does not stop the refresh.
    virtual void RefreshDeviceStatus() {}
    // Shows one part: after it was read, or, after a failed step, each part
    // the refresh did not read (then not current).
    virtual void ShowPart(const LiveStatistics& statistics, StatisticsPart part) = 0;
};

struct LiveStatisticsOutcome {
    CommandResult result = 0;              // 0, or -1 when an exchange failed
    std::optional<StatisticsPart> failure; // the part whose exchange failed
    bool skipped = false;                  // another refresh or exchange ran: nothing was done
    bool Succeeded() const { return result == 0; }
};

// One refresh: "c?" (for the fourth input's kind), the device status, then
// "HU"/"HI", "EX", "P1"/"P2" with the monitor's clock ("t?"), "PR". A failed
// exchange ends it; the parts it did not read keep their data, marked as not
// current. "HU"/"HI", "P1"/"P2" and "PR" show their own failure messages.
LiveStatisticsOutcome RefreshLiveStatistics(LiveStatistics& statistics, LiveStatisticsView& view);

// The selected cells with the headings of their rows and columns: the heading
// cell, the column headings, then each row with its heading. The selection
// never includes the heading row or column (left and top are at least 1).
TextGrid SelectionRows(const TextGrid& cells, int left, int right, int top, int bottom);

// " (VRX20 <text 2210> <serial>, <date> <time>)", the part of a printout's
// title after the table's heading. Without a serial number (the monitor did
// not answer) a "-" stands in its place.
std::string BuildPrintTitle(std::optional<uint16_t> serialNumber, const std::string& date,
                            const std::string& time);

} // namespace vrx
