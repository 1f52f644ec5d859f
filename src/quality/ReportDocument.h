#pragma once
// The summary report as a document of its own: paragraphs of text runs, each
// run with its font, size and weight, and each paragraph with its tab stops.
// The report's sections write it line by line in the way a rich-text box is
// filled (set the format, set the tab stops, append a line); the window shows
// it and the RTF writer saves it. Texts are UTF-8.
#include <memory>
#include <string>
#include <vector>

namespace vrx {

inline constexpr char ReportTab = '\t';

struct TextFormat {
    std::string font;
    int size = 12; // points
    bool bold = false;
    bool operator==(const TextFormat&) const = default;
};

// The three formats of the report.
inline constexpr int HeadingSize = 14;
inline constexpr int BodySize = 12;
inline constexpr int TableSize = 8;
TextFormat HeadingFormat(); // "Times New Roman" 14 bold
TextFormat BodyFormat();    // "Times New Roman" 12
TextFormat TableFormat();   // "Arial Narrow" 8

struct TextRun {
    std::string text; // no line break
    TextFormat format;
};

struct ReportParagraph {
    std::vector<TextRun> runs; // one run per appended line; none for an empty line
    TextFormat format;         // the format in force (an empty line keeps its height)
    // Points from the left edge of the text; shared by the paragraphs
    // appended under one setting.
    std::shared_ptr<const std::vector<int>> tabStops;
    // The paragraph goes on the page of the paragraph after it (a heading,
    // the line under it, a table's heading line), as a word processor's
    // "keep with next" does.
    bool keepWithNext = false;
    const std::vector<int>& TabStops() const;
    std::string Text() const;
};

class ReportDocument {
public:
    // The format and the tab stops of the lines appended next.
    void SetFormat(const TextFormat& format);
    void SetTabStops(std::vector<int> points) {
        tabStops_ = std::make_shared<const std::vector<int>>(std::move(points));
    }
    const TextFormat& Format() const { return format_; }
    // Appends one line (a paragraph) in the format and tab stops in force.
    void AddLine(std::string text);
    // Sets the format, then appends the line.
    void AddLine(const TextFormat& format, std::string text);
    void AddEmptyLines(int count);
    // Keeps the paragraph appended last on one page with the one appended after it.
    void KeepLastWithNext();
    void Clear();
    // Room for `count` paragraphs in all, so that a long list is appended
    // without moving the paragraphs before it again and again.
    void Reserve(size_t count) { paragraphs_.reserve(count); }

    const std::vector<ReportParagraph>& Paragraphs() const { return paragraphs_; }
    bool Empty() const { return paragraphs_.empty(); }
    // The text of every paragraph, in order.
    std::vector<std::string> Lines() const;
    // Every font of the paragraphs and their runs in the order of first use,
    // the body font first (whether used or not), each once.
    const std::vector<std::string>& Fonts() const { return fonts_; }

private:
    std::vector<ReportParagraph> paragraphs_;
    TextFormat format_ = BodyFormat();
    std::vector<std::string> fonts_{BodyFormat().font};
    bool fontListed_ = true; // the font of format_ is in fonts_
    std::shared_ptr<const std::vector<int>> tabStops_;
};

// Least room between the end of a cell and the tab stop after it, in points.
inline constexpr double TabStopGap = 3.0;

// Tab stops that hold for the lines laid out under them in a font whose
// widths differ from the report's own (a substitute for a missing font).
// `cellWidths[line][j]` is the width in points of the line's cell j (cell 0
// stands before the first TAB, cell j after TAB j). A stop moves right
// until every cell before it ends at least TabStopGap before it; stops
// that already leave room stay where they are. A line's last cell, with no
// TAB after it, may run on.
std::vector<double> FitTabStops(const std::vector<int>& stops,
                                const std::vector<std::vector<double>>& cellWidths);

} // namespace vrx
