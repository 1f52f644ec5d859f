#include "quality/ReportDocument.h"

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
    return tabStops ? *tabStops : none;
}

std::string ReportParagraph::Text() const {
    std::string text;
    for (const TextRun& run : runs)
        text += run.text;
    return text;
}

void ReportDocument::AddLine(std::string text) {
    ReportParagraph paragraph;
    paragraph.format = format_;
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

void ReportDocument::Clear() {
    paragraphs_.clear();
    format_ = BodyFormat();
    tabStops_.reset();
}

std::vector<std::string> ReportDocument::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(paragraphs_.size());
    for (const ReportParagraph& p : paragraphs_)
        lines.push_back(p.Text());
    return lines;
}

} // namespace vrx
