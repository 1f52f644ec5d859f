#pragma once
// The voltage level editor's table without widgets: 29 rows of name, value
// text and presentation text, with the editor's checks, closing up of blank
// rows, sorting and the conversion to and from the levels file's records.
// Messages and the beep go through UiHooks.
#include "setup/LevelsFile.h"

#include <array>
#include <string>
#include <vector>

namespace vrx {

// Level rows of the table (row 0 of the grid holds the headings).
constexpr int LevelTableRows = 29;

struct LevelTable {
    using Row = std::array<std::string, 3>;      // name, value, presentation
    std::array<Row, LevelTableRows + 1> cells{}; // index 1 .. 29 are the level rows
    std::string lineText;                        // presentation text of option 0
    std::string phaseText;                       // presentation text of option 1
};

// Replaces rows 1 to 29 by the levels (at most 29; the value with two
// decimals, the option as its presentation text); rows beyond them are
// cleared so that no earlier edit survives.
void FillLevelTable(LevelTable& table, const std::vector<LevelRecord>& levels);

// Checks rows 1 to 29, value before presentation, stopping at the first
// failure: a value that is not a number loses its last character (with a
// beep), a value not above 0 is reported; a presentation cell becomes the
// full text whose first letter it starts with, or empty. 0 or -1.
int ValidateLevelCell(LevelTable& table);
// 0, or minus the number of rows with one or two filled cells (reported once).
int CheckLevelRowsComplete(const LevelTable& table);
// Filled rows close up at the top, keeping their order.
void RemoveBlankLevelRows(LevelTable& table);
// Checks, closes up and sorts ascending by value (only three levels or
// more; equal values keep their order). 0, or -1 when a check failed.
int SortLevelTable(LevelTable& table);
// The last row (1..29) with a filled cell, 0 when none.
int LastFilledLevelRow(const LevelTable& table);
// The records of rows 1 to the last filled row (a checked table).
std::vector<LevelRecord> LevelRecordsFromTable(const LevelTable& table);

} // namespace vrx
