#pragma once
// Numbers typed into the service windows' cells and boxes. The windows show
// their numbers with the locale's decimal separator and digit grouping
// ("1,234.5678"), so a text read back accepts both.
#include <optional>
#include <string>

namespace vrx {

// The number of a text: blanks around it are ignored, the locale's thousands
// separator may group the digits, its decimal separator marks the fraction.
// Empty texts, other characters, infinities, NaN and values beyond the float
// range give no number.
std::optional<float> ParseNumberText(const std::string& text);

} // namespace vrx
