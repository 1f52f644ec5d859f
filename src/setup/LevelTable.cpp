/*
 * Holds the level editor's rules on plain text cells in rows 1 to 29; row 0 is never read or
 * written. SortLevelTable chains them: ValidateLevelCell, then CheckLevelRowsComplete, then
 * RemoveBlankLevelRows, then the sort. The editor's sort and OK buttons both go through it, and
 * LevelRecordsFromTable turns the result into file records. FillLevelTable goes the other way,
 * from records to texts.
 */
#include "setup/LevelTable.h"

#include "setup/SetupRules.h"
#include "shell/Format.h"
#include "shell/UiHooks.h"

#include <algorithm>

namespace vrx {

namespace {

bool Blank(const LevelTable::Row& row) {
    return row[0].empty() && row[1].empty() && row[2].empty();
}

// Upper-cases only a to z and looks at the first byte alone. '\0' stands for an empty text, and
// callers rule it out before they compare.
char UpperFirst(const std::string& text) {
    if (text.empty())
        return '\0';
    char c = text[0];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The parse result is not checked here; callers use this on value cells of a table that
// ValidateLevelCell has accepted.
double ValueOf(const std::string& text) {
    double v = 0;
    ParseLocaleNumber(text, v);
    return v;
}

} // namespace

void FillLevelTable(LevelTable& table, const std::vector<LevelRecord>& levels) {
    for (int row = 1; row <= LevelTableRows; ++row)
        table.cells[static_cast<size_t>(row)] = {};
    for (size_t i = 0; i < levels.size() && i < static_cast<size_t>(LevelTableRows); ++i) {
        const LevelRecord& l = levels[i];
        table.cells[i + 1] = {l.name, FormatNumber(l.value, 2),
                              l.option == 0 ? table.lineText : table.phaseText};
    }
}

int ValidateLevelCell(LevelTable& table) {
    for (int r = 1; r <= LevelTableRows; ++r) {
        LevelTable::Row& row = table.cells[static_cast<size_t>(r)];
        if (!row[1].empty()) {
            double value = 0;
            if (!ParseLocaleNumber(row[1], value)) {
                Beep();
                // Removes one byte from the end and stops checking. Rows after this one wait for
                // the next call.
                row[1].pop_back();
                return -1;
            }
            // Written as a negated test so that a NaN from the parse is rejected as well.
            if (!(value > 0)) {
                ShowMessage(1511, 1510, MsgIcon::Error);
                return -1;
            }
        }
        // The phase text is tried first, so if both texts begin with the same letter the phase
        // text wins. A cell matching neither is cleared, which later makes its row incomplete.
        const char first = UpperFirst(row[2]);
        if (first != '\0' && first == UpperFirst(table.phaseText))
            row[2] = table.phaseText;
        else if (first != '\0' && first == UpperFirst(table.lineText))
            row[2] = table.lineText;
        else
            row[2].clear();
    }
    return 0;
}

int CheckLevelRowsComplete(const LevelTable& table) {
    int incomplete = 0;
    for (int r = 1; r <= LevelTableRows; ++r) {
        const LevelTable::Row& row = table.cells[static_cast<size_t>(r)];
        const auto filled =
            std::count_if(row.begin(), row.end(), [](const std::string& c) { return !c.empty(); });
        // A row with a name and a value but an empty presentation counts, for example. Fully
        // filled rows and blank rows do not.
        if (filled == 1 || filled == 2)
            ++incomplete;
    }
    if (incomplete == 0)
        return 0;
    ShowMessage(1513, 1512, MsgIcon::Error);
    return -incomplete;
}

int LastFilledLevelRow(const LevelTable& table) {
    for (int r = LevelTableRows; r >= 1; --r)
        if (!Blank(table.cells[static_cast<size_t>(r)]))
            return r;
    return 0;
}

void RemoveBlankLevelRows(LevelTable& table) {
    const int last = LastFilledLevelRow(table);
    int target = 1;
    // target trails r. With filled rows 2 and 5, row 2 moves to 1, row 5 moves to 2, and each row
    // left behind is cleared.
    for (int r = 1; r <= last; ++r) {
        auto& row = table.cells[static_cast<size_t>(r)];
        if (Blank(row))
            continue;
        if (r != target) {
            table.cells[static_cast<size_t>(target)] = row;
            row = {};
            ProcessPendingEvents();
        }
        ++target;
    }
}

int SortLevelTable(LevelTable& table) {
    if (ValidateLevelCell(table) != 0)
        return -1;
    if (CheckLevelRowsComplete(table) != 0)
        return -1;
    RemoveBlankLevelRows(table);
    const int n = LastFilledLevelRow(table);
    // Two levels keep the order the user gave them.
    if (n > 2) {
        std::stable_sort(
            table.cells.begin() + 1, table.cells.begin() + n + 1,
            [](const LevelTable::Row& a, const LevelTable::Row& b) { return ValueOf(a[1]) < ValueOf(b[1]); });
        ProcessPendingEvents();
    }
    return 0;
}

std::vector<LevelRecord> LevelRecordsFromTable(const LevelTable& table) {
    std::vector<LevelRecord> levels;
    const int last = LastFilledLevelRow(table);
    for (int r = 1; r <= last; ++r) {
        const LevelTable::Row& row = table.cells[static_cast<size_t>(r)];
        LevelRecord l;
        l.name = row[0];
        // Parsed as a double and narrowed to the file's single-precision value.
        l.value = static_cast<float>(ValueOf(row[1]));
        // Only the line-to-line text gives option 0; an empty cell is phase.
        l.option = !row[2].empty() && UpperFirst(row[2]) == UpperFirst(table.lineText) ? 0 : 1;
        levels.push_back(std::move(l));
    }
    return levels;
}

} // namespace vrx
