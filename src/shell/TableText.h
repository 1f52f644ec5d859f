#pragma once
// Tables as text, the two ways the program hands tables on:
// - to the clipboard: cells separated by TAB, every row ended by CR LF;
// - to a text export: every cell followed by a semicolon when the file name
//   ends in ".CSV" (any case) and by a blank otherwise, one CR after each row.
#include <string>
#include <vector>

namespace vrx {

using TextRow = std::vector<std::string>;

std::string ClipboardText(const std::vector<TextRow>& rows);
// One row of a text export.
std::string ExportRow(const TextRow& cells, bool semicolons);
std::string ExportText(const std::vector<TextRow>& rows, bool semicolons);
// True when the file name ends in ".csv", in any case.
bool IsCsvFileName(const std::string& path);

} // namespace vrx
