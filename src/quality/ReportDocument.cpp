/*
 * Builds the report's paragraphs one line at a time. SetFormat and SetTabStops set what AddLine
 * stamps on each new paragraph, so they must come before the lines they govern. AddLine also
 * records each new font name in fonts_, which Clear resets to the body font alone. FitTabStops
 * widens a list of tab stops for measured cell widths and does not touch a document.
 */
#include "quality/ReportDocument.h"

#include <algorithm>

namespace vrx {

TextFormat HeadingFormat() {
    return {"Times New Roman", HeadingSize, true};
}

TextFormat BodyFormat() {
    return {"Times New Roman", BodySize, false};
}

TextFormat TableFormat() {
    return {"Arial Narrow", TableSize, false};
}

const std::vector<int>& ReportParagraph::TabStops() const {
    static const std::vector<int> none;
    // A paragraph appended before any SetTabStops call holds a null pointer and reads as having no
    // stops.
    return tabStops ? *tabStops : none;
}

std::string ReportParagraph::Text() const {
    std::string text;
    for (const TextRun& run : runs)
        text += run.text;
    return text;
}

void ReportDocument::SetFormat(const TextFormat& format) {
    // A change of size or weight alone keeps the flag, so AddLine searches fonts_ only after the
    // font name has changed.
    if (format.font != format_.font)
        fontListed_ = false;
    format_ = format;
}

void ReportDocument::AddLine(std::string text) {
    if (!fontListed_) {
        if (std::find(fonts_.begin(), fonts_.end(), format_.font) == fonts_.end())
            fonts_.push_back(format_.font);
        fontListed_ = true;
    }
    ReportParagraph paragraph;
    paragraph.format = format_;
    // The pointer is copied, not the vector, so every paragraph appended under one SetTabStops
    // call shares the same stops.
    paragraph.tabStops = tabStops_;
    if (!text.empty())
        paragraph.runs.push_back({std::move(text), format_});
    paragraphs_.push_back(std::move(paragraph));
}

void ReportDocument::AddLine(const TextFormat& format, std::string text) {
    SetFormat(format);
    AddLine(std::move(text));
}

void ReportDocument::AddEmptyLines(int count) {
    for (int k = 0; k < count; ++k)
        AddLine(std::string());
}

void ReportDocument::KeepLastWithNext() {
    if (!paragraphs_.empty())
        paragraphs_.back().keepWithNext = true;
}

void ReportDocument::Clear() {
    paragraphs_.clear();
    format_ = BodyFormat();
    tabStops_.reset();
    fonts_ = {BodyFormat().font};
    fontListed_ = true;
}

std::vector<std::string> ReportDocument::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(paragraphs_.size());
    for (const ReportParagraph& p : paragraphs_)
        lines.push_back(p.Text());
    return lines;
}

std::vector<double> FitTabStops(const std::vector<int>& stops,
                                const std::vector<std::vector<double>>& cellWidths) {
    // Example: stops 10 and 100 and a line with cells 30 and 20 points wide before a third cell:
    // stop 0 becomes max(10, 0 + 30 + 3) = 33, stop 1 max(100, 33 + 20 + 3) = 100.
    std::vector<double> fitted(stops.begin(), stops.end());
    for (size_t j = 0; j < fitted.size(); ++j) {
        // The start is the stop before, as already moved, so moving one stop can push the ones
        // after it.
        const double start = j == 0 ? 0.0 : fitted[j - 1];
        double widest = 0.0;
        // The last cell of a line has no stop after it and may run on.
        for (const std::vector<double>& cells : cellWidths)
            if (j + 1 < cells.size())
                widest = std::max(widest, cells[j]);
        // A cell that is empty on every line needs no room (the stop may
        // even lie left of the one before it, as the report's own stops do).
        if (widest > 0.0)
            fitted[j] = std::max(fitted[j], start + widest + TabStopGap);
    }
    return fitted;
}

} // namespace vrx
