#pragma once
// The current level editor's list without widgets: entries are the levels'
// texts with one decimal, kept in ascending order after every addition.
#include <string>
#include <vector>

namespace vrx {

enum class AddCurrentResult { Added, Empty, NotNumber, NotPositive, Duplicate };

// Adds the typed text as a level (reporting an empty text, a text that is no
// number, a value not above 0, or a value already listed once stored with
// one decimal), then sorts the list.
AddCurrentResult AddCurrentLevel(std::vector<std::string>& entries, const std::string& typed);
// Sorts the entries ascending by their numbers; equal entries keep their order.
void SortCurrentList(std::vector<std::string>& entries);
// The entries as the singles the file stores.
std::vector<float> CurrentListValues(const std::vector<std::string>& entries);
// The entries of stored levels.
std::vector<std::string> CurrentListEntries(const std::vector<float>& currents);

} // namespace vrx
