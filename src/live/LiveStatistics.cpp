/*
 * Builds the four statistics tables as text grids and runs the refresh that fills them.
 * EmptyStatisticsTables and FillStatisticsHeadings set their shape and headings.
 * RefreshLiveStatistics then queries each part in turn under one link guard, reading each reply
 * into a local first. The value cells are filled and the part is handed to the view. The first
 * failure stops the refresh and marks that part and each later one as not current.
 * OrderQuarterHours turns the monitor's ring of quarter-hour values into newest-first columns
 * through QuarterHourIndex.
 */
#include "live/LiveStatistics.h"

#include "link/IdentityCommands.h"
#include "link/Link.h"
#include "link/LiveCommands.h"
#include "link/RangeCommands.h"
#include "shell/Format.h"
#include "shell/Language.h"

namespace vrx {

namespace {

// Probe code of the temperature sensor on the fourth input.
constexpr uint8_t TemperatureProbeCode = 13;
// What an extreme entry without a time shows in each of its rows.
const char* const NoExtremeText = "         -";

TextGrid Grid(int rows, int columns) {
    // Rows of `columns` empty cells each.
    return TextGrid(rows, TextRow(columns));
}

// The text of `id`, or of `temperatureId` for a temperature sensor.
std::string FourthInputText(int id, int temperatureId, bool temperature) {
    return GetText(temperature ? temperatureId : id);
}

std::string Hundredths(double value) {
    return FormatNumber(value, 2, true);
}

} // namespace

// Quantity order U1, U2, U3, I0, I1, I2, I3 mapped to table rows U1, U2, U3, I1, I2, I3, I0: I0
// goes to row 6 and I1 to row 3.
const std::array<int, StatisticsQuantities> QuarterHourRowOfQuantity = {0, 1, 2, 6, 3, 4, 5};

StatisticsTables EmptyStatisticsTables() {
    return {Grid(8, 15), Grid(4, 12), Grid(11, 16), Grid(2, 14)};
}

void FillStatisticsHeadings(StatisticsTables& t, bool temperature) {
    t.histograms[0][0] = GetText(727);
    const int histogramRows[StatisticsQuantities] = {720, 721, 722, 723, 724, 725, 726};
    for (int r = 1; r <= StatisticsQuantities; ++r)
        t.histograms[r][0] = GetText(histogramRows[r - 1]);
    // Row 4 holds quantity 3, the fourth input. The loop already wrote text 723 there, so this
    // changes it only for a temperature sensor. The same order of loop first, then override, holds
    // for the other tables.
    t.histograms[4][0] = FourthInputText(723, 813, temperature);
    for (int c = 1; c <= HistogramClasses; ++c)
        t.histograms[0][c] = GetText(727 + c);

    for (int r = 1; r <= 3; ++r)
        t.extremes[r][0] = GetText(741 + r);
    for (int c = 1; c <= ExtremeReplyCount; ++c)
        t.extremes[0][c] = GetText(744 + c);
    t.extremes[0][1] = FourthInputText(745, 814, temperature);

    for (int c = 1; c <= PeriodValuesPerQuantity; ++c)
        t.quarterHours[0][c] = GetText(755 + c);
    for (int r = 1; r <= QuarterHourRows; ++r)
        t.quarterHours[r][0] = GetText(770 + r);
    t.quarterHours[7][0] = FourthInputText(777, 816, temperature);

    for (int c = 0; c < FloatingAverageCount; ++c)
        t.averages[0][c] = GetText(781 + c);
    t.averages[0][3] = FourthInputText(784, 816, temperature);
}

void FillHistogramCells(TextGrid& cells, const HistogramCounts& counts) {
    for (int q = 0; q < StatisticsQuantities; ++q)
        for (int c = 0; c < HistogramClasses; ++c)
            cells[q + 1][c + 1] = std::to_string(counts.counts[q][c]);
}

void FillExtremeCells(TextGrid& cells, const ExtremesReply& extremes) {
    for (int e = 0; e < ExtremeReplyCount; ++e) {
        const ExtremeReading& x = extremes[e];
        const auto& t = x.time; // year - 2000, month, day, hour, minute, second
        const int column = e + 1;
        // Time layout is year - 2000, month, day, hour, minute, second. A zero month or day marks
        // an empty entry, whose value is not shown.
        if (t[1] == 0 || t[2] == 0) {
            for (int r = 1; r <= 3; ++r)
                cells[r][column] = NoExtremeText;
            continue;
        }
        cells[1][column] = Hundredths(x.value);
        // FormatDate takes day, month, year, so the time array is read backwards here.
        cells[2][column] =
            FormatDate(static_cast<int8_t>(t[2]), static_cast<int8_t>(t[1]), static_cast<int8_t>(t[0]));
        cells[3][column] =
            FormatTime(static_cast<int8_t>(t[3]), static_cast<int8_t>(t[4]), static_cast<int8_t>(t[5]));
    }
}

int QuarterHourIndex(int ring, int column) {
    // Example: ring 4, column 1 gives index 3 (the newest); column 4 gives 0; column 5 gives -1,
    // which becomes 14. The result is always 0..14, because % keeps the sign of n - column.
    const int n = ring < PeriodValuesPerQuantity ? ring : PeriodValuesPerQuantity;
    const int i = (n - column) % PeriodValuesPerQuantity;
    return i < 0 ? i + PeriodValuesPerQuantity : i;
}

QuarterHourTable OrderQuarterHours(const PeriodValues& values) {
    // Table rows: "P1" quantities 0-2, 4-6, 3, then the "P2" quantities.
    constexpr int replyArrayOfRow[QuarterHourRows] = {0, 1, 2, 4, 5, 6, 3, 7, 8, 9};
    // Read as a signed byte, so positions 128..255 become negative; QuarterHourIndex still maps
    // them into 0..14.
    const int ring = static_cast<int8_t>(values.ringPosition);
    QuarterHourTable table{};
    for (int r = 0; r < QuarterHourRows; ++r)
        for (int c = 1; c <= PeriodValuesPerQuantity; ++c)
            table[r][c - 1] =
                RoundToDecimals(values.values[replyArrayOfRow[r]][QuarterHourIndex(ring, c)], 2);
    return table;
}

void FillQuarterHourCells(TextGrid& cells, const QuarterHourTable& table) {
    for (int r = 0; r < QuarterHourRows; ++r)
        for (int c = 0; c < PeriodValuesPerQuantity; ++c)
            cells[r + 1][c + 1] = Hundredths(table[r][c]);
}

void FillAverageCells(TextGrid& cells, const FloatingAverages& averages) {
    for (int i = 0; i < FloatingAverageCount; ++i)
        cells[1][i] = Hundredths(averages[i]);
}

namespace {

// Ends a refresh at a failed step: that part and the later ones keep their
// data and are shown as not current.
LiveStatisticsOutcome Fail(LiveStatistics& s, LiveStatisticsView& view, StatisticsPart failed) {
    // Earlier parts of this refresh stay current. Since replies are read into locals, the failed
    // part's kept data is untouched.
    for (int p = static_cast<int>(failed); p < StatisticsPartCount; ++p) {
        s.current[p] = false;
        view.ShowPart(s, static_cast<StatisticsPart>(p));
    }
    return {-1, failed};
}

void Shown(LiveStatistics& s, LiveStatisticsView& view, StatisticsPart part) {
    s.current[static_cast<int>(part)] = true;
    view.ShowPart(s, part);
}

} // namespace

LiveStatisticsOutcome RefreshLiveStatistics(LiveStatistics& s, LiveStatisticsView& view) {
    LinkGuard live(LinkActivity::LiveRefresh);
    InputRanges ranges;
    if (QueryRecordingConstants(ranges) == 0)
        s.temperature = ranges.probeCodes[FourthInput] == TemperatureProbeCode;
    view.RefreshDeviceStatus();

    // Replies are read aside, so that a failed one leaves the kept data whole.
    HistogramCounts counts;
    if (QueryHistograms(counts) != 0)
        return Fail(s, view, StatisticsPart::Histograms);
    // Only the histograms keep their raw counts; the extremes and averages are kept only as cell
    // texts.
    s.counts = counts;
    FillHistogramCells(s.tables.histograms, counts);
    Shown(s, view, StatisticsPart::Histograms);

    ExtremesReply extremes;
    if (QueryExtremes(extremes) != 0)
        return Fail(s, view, StatisticsPart::Extremes);
    FillExtremeCells(s.tables.extremes, extremes);
    Shown(s, view, StatisticsPart::Extremes);

    PeriodValues period;
    if (QueryPeriodValues(period) != 0)
        return Fail(s, view, StatisticsPart::QuarterHours);
    s.quarterHours = OrderQuarterHours(period);
    FillQuarterHourCells(s.tables.quarterHours, s.quarterHours);
    // The clock is read after the quarter-hour values so that it dates them; its result does not
    // stop the refresh.
    DeviceClockText(s.clock);
    Shown(s, view, StatisticsPart::QuarterHours);

    FloatingAverages averages{};
    if (QueryAverages(averages) != 0)
        return Fail(s, view, StatisticsPart::Averages);
    FillAverageCells(s.tables.averages, averages);
    Shown(s, view, StatisticsPart::Averages);
    return {};
}

TextGrid SelectionRows(const TextGrid& cells, int left, int right, int top, int bottom) {
    TextGrid rows;
    if (cells.empty())
        return rows;
    // Left and top are clamped to 1 so the heading row and column are never part of the selection.
    // Right and bottom are clamped to the last index, using row 0's width for every row.
    left = std::max(left, 1);
    top = std::max(top, 1);
    right = std::min(right, static_cast<int>(cells[0].size()) - 1);
    bottom = std::min(bottom, static_cast<int>(cells.size()) - 1);
    if (left > right || top > bottom)
        return rows;
    auto row = [&](int r) {
        TextRow out{cells[r][0]};
        out.insert(out.end(), cells[r].begin() + left, cells[r].begin() + right + 1);
        return out;
    };
    // Row 0 first: its heading cell plus the selected column headings. Example: left 0, right 99,
    // top 2, bottom 3 on an 8 x 15 grid gives rows 0, 2, 3 of 15 cells each.
    rows.push_back(row(0));
    for (int r = top; r <= bottom; ++r)
        rows.push_back(row(r));
    return rows;
}

std::string BuildPrintTitle(std::optional<uint16_t> serialNumber, const std::string& date,
                            const std::string& time) {
    // Without a serial number, "-" takes its place in the title.
    const std::string serial = serialNumber ? std::to_string(*serialNumber) : std::string("-");
    return " (VRX20 " + GetText(2210) + " " + serial + ", " + date + " " + time + ")";
}

} // namespace vrx
