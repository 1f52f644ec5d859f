/*
 * Turns rows of cell strings into clipboard text and into export lines, and tells from a file name
 * which export separator applies.
 */
#include "shell/TableText.h"

#include <cctype>

namespace vrx {

std::string ClipboardText(const std::vector<TextRow>& rows) {
    std::string out;
    for (const TextRow& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            // The tab goes only between cells: {"a","b","c"} gives "a\tb\tc\r\n".
            if (c)
                out += '\t';
            out += row[c];
        }
        out += "\r\n";
    }
    return out;
}

std::string ExportRow(const TextRow& cells, bool semicolons) {
    std::string out;
    for (const std::string& cell : cells) {
        out += cell;
        // The last cell also gets its separator: {"a","b"} gives "a;b;\r".
        out += semicolons ? ';' : ' ';
    }
    out += '\r';
    return out;
}

std::string ExportText(const std::vector<TextRow>& rows, bool semicolons) {
    std::string out;
    for (const TextRow& row : rows)
        out += ExportRow(row, semicolons);
    return out;
}

bool IsCsvFileName(const std::string& path) {
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tail == ".CSV";
}

} // namespace vrx
