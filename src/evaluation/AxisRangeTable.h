#pragma once
// The checks of the axis-range table without widgets: one row per value
// axis with its minimum and maximum as the user typed them.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vrx {

// Cells of the value columns: row k is axis k, [0] the minimum, [1] the
// maximum.
using RangeCells = std::vector<std::array<std::string, 2>>;

// A number in the user's form (the locale's decimal separator; a full stop
// is accepted as well). Empty when the text is not a whole number.
std::optional<double> ParseRangeValue(const std::string& text);
// The general text of a value (up to 15 significant digits, the locale's
// decimal separator).
std::string GeneralFloatText(double value);

// Checks every cell, row by row: values below -1e15 (text 1234) or above
// 1e15 (text 1235) are reported but kept; a text that is not a number (text
// 1236) is reduced to its digits, full stops and commas, and the other cell
// of that row is left for the next check. Returns the message ids in order.
std::vector<int> CheckRangeCells(RangeCells& cells);
// OK: empty cells become "0"; the first row whose minimum exceeds its
// maximum is swapped and reported (text 1237), the rows after it are not
// examined. Returns the message id or 0.
int FinishRangeCells(RangeCells& cells);

} // namespace vrx
