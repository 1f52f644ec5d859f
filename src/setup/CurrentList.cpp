/*
 * Keeps the current-level list as texts and checks each new level before adding it.
 * AddCurrentLevel parses the typed text, rejects empty, non-numeric and non-positive input and
 * duplicates, stores the text with one decimal and sorts the list again. CurrentListValues and
 * CurrentListEntries convert between these texts and the singles the currents file holds.
 */
#include "setup/CurrentList.h"

#include "setup/CurrentsFile.h"
#include "setup/SetupRules.h"
#include "shell/UiHooks.h"

#include <algorithm>

namespace vrx {

namespace {

constexpr int CurrentCaption = 1567;

// Used for comparing and sorting; v starts at 0, and the parse result is ignored.
double ValueOf(const std::string& text) {
    double v = 0;
    ParseLocaleNumber(text, v);
    return v;
}

} // namespace

AddCurrentResult AddCurrentLevel(std::vector<std::string>& entries, const std::string& typed) {
    if (typed.empty()) {
        ShowMessage(CurrentCaption, 1566, MsgIcon::Error);
        return AddCurrentResult::Empty;
    }
    double value = 0;
    if (!ParseLocaleNumber(typed, value)) {
        ShowMessage(CurrentCaption, 1568, MsgIcon::Error);
        return AddCurrentResult::NotNumber;
    }
    // A current of 0 or below would later divide as a range.
    if (!(value > 0)) {
        ShowMessage(CurrentCaption, 1574, MsgIcon::Error);
        return AddCurrentResult::NotPositive;
    }
    // Compared as stored: the single rounded to one decimal.
    const std::string entry = CurrentText(static_cast<float>(value));
    const double stored = static_cast<float>(ValueOf(entry));
    AddCurrentResult result = AddCurrentResult::Added;
    if (std::any_of(entries.begin(), entries.end(),
                    [&](const std::string& e) { return static_cast<float>(ValueOf(e)) == stored; })) {
        ShowMessage(CurrentCaption, 1569, MsgIcon::Error);
        result = AddCurrentResult::Duplicate;
    } else {
        entries.push_back(entry);
    }
    // The sort runs after a duplicate too, so the list is in order whatever the result.
    SortCurrentList(entries);
    return result;
}

void SortCurrentList(std::vector<std::string>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::string& a, const std::string& b) { return ValueOf(a) < ValueOf(b); });
}

std::vector<float> CurrentListValues(const std::vector<std::string>& entries) {
    std::vector<float> values;
    for (const std::string& e : entries) {
        double v = 0;
        // An entry that does not parse is skipped, so the result can hold fewer values than there
        // are entries.
        if (ParseLocaleNumber(e, v))
            values.push_back(static_cast<float>(v));
    }
    return values;
}

std::vector<std::string> CurrentListEntries(const std::vector<float>& currents) {
    std::vector<std::string> entries;
    for (float c : currents)
        entries.push_back(CurrentText(c));
    return entries;
}

} // namespace vrx
