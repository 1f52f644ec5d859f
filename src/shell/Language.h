#pragma once
// The language table: every run-time caption, hint and message is looked up by
// its number in the texts of the loaded language file.
#include <initializer_list>
#include <string>
#include <vector>

namespace vrx {

// Text of id (ids count from 1). "Language not loaded" while no language file
// has been loaded. Texts are UTF-8 inside the program.
std::string GetText(int id);
// Also fills `out`, as the original call does.
const std::string& GetText(std::string& out, int id);
// Text of id, or `builtIn` when the loaded table has no text for it (a
// language file older than the id, whose missing ids read "-", or none
// loaded): the window's own caption then stays.
std::string GetTextOr(int id, const std::string& builtIn);
// `text` with its places %1, %2 ... %9 filled in from `values`; a place
// without a value stays as written.
std::string FillPlaces(const std::string& text, std::initializer_list<std::string> values);
// Text of id with its places filled in.
std::string FillText(int id, std::initializer_list<std::string> values);

struct LanguageTable {
    std::string name;               // from the "#" line
    std::vector<std::string> texts; // texts[k] has id k + 1
    std::vector<std::string> ids;   // the id as written in the file
    bool operator==(const LanguageTable&) const = default;
};

bool LanguageLoaded();
const LanguageTable& CurrentLanguage();
// Installs a table (tests and the loader); `loaded` sets LanguageLoaded.
void SetLanguageTable(LanguageTable table, bool loaded = true);
void ClearLanguage();

} // namespace vrx
