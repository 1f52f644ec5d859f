#pragma once
// The report document as Rich Text Format: a font table, then one paragraph
// per line with its tab stops, font, size and weight (and \keepn where it is
// kept with the next one). Text is written for
// the Windows-1250 code page: every character outside ASCII as \uN (its
// Unicode value) followed by its Windows-1250 byte as \'hh, or "?" where
// the code page has no such character, so that readers that know Unicode
// and readers that go by the code page both get the letters right.
#include "quality/ReportDocument.h"

#include <functional>
#include <string>
#include <string_view>

namespace vrx {

// The page the RTF names in its header, in twips (twentieths of a point).
// The report's histogram tables set their last tab stop 609 points from the
// text's left edge, more than an upright A4 page holds between a word
// processor's usual margins (about 430 points), so the report is laid out on
// A4 on its side with margins of 2 cm: 728 points for the text.
struct RtfPage {
    int paperWidth = 16838, paperHeight = 11906;
    int marginLeft = 1134, marginRight = 1134, marginTop = 1134, marginBottom = 1134;
    bool landscape = true;
    int TextWidth() const { return paperWidth - marginLeft - marginRight; }
};
inline constexpr RtfPage ReportRtfPage{};

std::string WriteRtf(const ReportDocument& document);
// The same bytes handed to `sink` in pieces of some hundred kilobytes, so
// that a large report goes to its file without being held whole in memory.
// Stops at the first piece the sink refuses; false then.
using RtfSink = std::function<bool(std::string_view)>;
bool WriteRtf(const ReportDocument& document, const RtfSink& sink);
// One text as RTF: braces and backslashes escaped, TAB as \tab, other
// control characters dropped, non-ASCII as above.
void AppendRtfText(std::string& out, std::string_view utf8);

} // namespace vrx
