/*
 * Maps the correction grid's rows to the table order, builds the default table, writes and reads
 * the tagged correction file, and checks the grid's typed texts. CorrectionGridRow and
 * CorrectionIndex both go through TableRowToGridRow, so the grid, the table and the file share one
 * order. CheckCorrectionTexts writes the table only after every cell converts and lies in its
 * range. LoadCorrectionFile hands what it reads to DecodeCorrectionFile, which changes the table
 * only when every value is finite.
 */
#include "service/CorrectionFile.h"

#include "service/NumberText.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/Packing.h"
#include "shell/SafeFile.h"

#include <cmath>

namespace vrx {

namespace {

// Grid rows in table order.
constexpr std::array<int, CorrectionRows> TableRowToGridRow{1, 2, 3, 13, 14, 15, 16, 4,
                                                            5, 6, 7, 8,  9,  10, 11, 12};

// The voltage range of grid rows 1 .. 12, as the conversion messages and the
// range messages write it (a decimal point, a decimal comma).
struct RowGroup {
    // A row's text id is the group's base id plus its distance from this row. For example, grid
    // row 5 lies in the 400 V group, whose first row is 4, so it takes conversion text 1858 + 1.
    int firstRow;
    const char* conversionSuffix;
    const char* rangePrefix;
    int conversionText, offsetText, gainText;
};
// Kept in ascending firstRow order, which GroupOf relies on; grid rows 13 to 16 get no voltage
// suffix or prefix.
constexpr RowGroup Groups[] = {
    {1, " 230V", "230V - ", 1851, 1862, 1872},
    {4, " 400V", "400V - ", 1858, 1869, 1879},
    {7, " 57.7V", "57,7V - ", 1851, 1862, 1872},
    {10, " 100V", "100V - ", 1858, 1869, 1879},
    {13, "", "", 1854, 1865, 1875},
};

// Scans from the last group back and returns the first whose firstRow is not above gridRow, so row
// 11 gets the group starting at 10; rows below 1 fall to group 0.
const RowGroup& GroupOf(int gridRow) {
    for (int g = 4; g >= 0; --g)
        if (gridRow >= Groups[g].firstRow)
            return Groups[g];
    return Groups[0];
}

std::string ConversionMessage(int gridRow) {
    const RowGroup& g = GroupOf(gridRow);
    // For example, row 14 gives group 13, text 1854 + 1 with an empty suffix.
    return GetText(g.conversionText + gridRow - g.firstRow) + g.conversionSuffix;
}

std::string RangeMessage(int gridRow, int column) {
    const RowGroup& g = GroupOf(gridRow);
    // Column 1 is the offset; any other column takes the gain texts.
    const int first = column == 1 ? g.offsetText : g.gainText;
    return g.rangePrefix + GetText(first + gridRow - g.firstRow);
}

} // namespace

int CorrectionGridRow(int tableRow) {
    return TableRowToGridRow[static_cast<size_t>(tableRow)];
}

// Finds the table row k holding gridRow and returns 2k + column - 1. Grid row 13 is table row 3,
// so its column 2 is index 7; a grid row absent from the table gives -1.
int CorrectionIndex(int gridRow, int column) {
    for (int k = 0; k < CorrectionRows; ++k)
        if (TableRowToGridRow[static_cast<size_t>(k)] == gridRow)
            return 2 * k + column - 1;
    return -1;
}

CorrectionTable DefaultCorrections() {
    CorrectionTable t{};
    // Odd indexes are the gains and become 1; the even offsets stay 0 from the value-initialised
    // table.
    for (size_t i = 1; i < t.size(); i += 2)
        t[i] = 1.0f;
    return t;
}

std::string EncodeCorrectionFile(const CorrectionTable& table) {
    // The tag comes first, and resize pads the rest with zeros; float i then lands at byte 5 + 4i.
    std::string bytes(CorrectionFileTag);
    bytes.resize(CorrectionFileSize);
    for (size_t i = 0; i < table.size(); ++i)
        WriteLeFloat(reinterpret_cast<uint8_t*>(bytes.data()) + CorrectionFileTag.size() + 4 * i, table[i]);
    return bytes;
}

CorrectionFileError DecodeCorrectionFile(std::string_view bytes, CorrectionTable& table) {
    // The tag is tested before the length, so a file that starts with the tag but has the wrong
    // size is Damaged, and anything else is NotACorrectionFile.
    if (bytes.substr(0, CorrectionFileTag.size()) != CorrectionFileTag)
        return CorrectionFileError::NotACorrectionFile;
    if (bytes.size() != CorrectionFileSize)
        return CorrectionFileError::Damaged;
    // Decodes into a local copy so that a non-finite value halfway through leaves the caller's
    // table unchanged.
    CorrectionTable read{};
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + CorrectionFileTag.size();
    for (size_t i = 0; i < read.size(); ++i) {
        read[i] = ReadLeFloat(p + 4 * i);
        if (!std::isfinite(read[i]))
            return CorrectionFileError::Damaged;
    }
    table = read;
    return CorrectionFileError::None;
}

CorrectionFileError LoadCorrectionFile(const std::string& path, CorrectionTable& table) {
    // Opened without waiting (a named pipe is refused); one byte more than
    // the file's size tells a longer file, whose tag alone decides which of
    // the two messages it gets.
    const ReadOnlyFile file = ReadOnlyFile::Open(path);
    if (!file.IsOpen())
        return CorrectionFileError::NotACorrectionFile;
    std::string bytes(CorrectionFileSize + 1, '\0');
    bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    return DecodeCorrectionFile(bytes, table);
}

CorrectionCheck CheckCorrectionTexts(const CorrectionTexts& texts, CorrectionTable& table) {
    // Values are gathered here so that the table changes only when every cell passes; the first
    // failing cell in grid order is the one reported.
    std::array<std::array<float, 2>, CorrectionRows> values{};
    for (int row = 1; row <= CorrectionRows; ++row)
        for (int column = 1; column <= 2; ++column) {
            const auto v =
                ParseNumberText(texts[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)]);
            if (!v)
                return {-1, row, column, ConversionMessage(row)};
            values[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] = *v;
        }
    // Runs only after every cell has parsed, so a non-number anywhere wins over a range error. If
    // row 1's offset is 9 and row 16's gain is "x", the result is -1 at row 16.
    for (int row = 1; row <= CorrectionRows; ++row) {
        const auto& v = values[static_cast<size_t>(row - 1)];
        if (std::fabs(v[0]) > CorrectionOffsetLimit)
            return {-2, row, 1, RangeMessage(row, 1)};
        if (std::fabs(v[1]) > CorrectionGainLimit)
            return {-2, row, 2, RangeMessage(row, 2)};
    }
    // Moves each grid cell to its table index, so the table ends up in file order.
    for (int row = 1; row <= CorrectionRows; ++row)
        for (int column = 1; column <= 2; ++column)
            table[static_cast<size_t>(CorrectionIndex(row, column))] =
                values[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
    return {};
}

std::string CorrectionText(float value) {
    return FormatNumber(value, 4, true);
}

} // namespace vrx
