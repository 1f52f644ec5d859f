#pragma once
// Reads back the RTF the summary report writer gives, as a word processor
// lays out its lines: the page its header names, each paragraph's tab stops
// and runs, and the right end of each line measured in fonts with the
// report's font metrics (fonts-liberation).
#include "shell/TextCodec.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace vrx::test {

struct RtfRun {
    std::string text; // UTF-8; TAB between cells
    int font = 0;
    int halfPoints = 24;
    bool bold = false;
};
struct RtfLine {
    std::vector<int> tabStops; // twips
    std::vector<RtfRun> runs;
};
struct RtfReading {
    // The RTF's defaults for a header that names no page: US Letter upright
    // with margins of 1.25 inches.
    int paperWidth = 12240, paperHeight = 15840, marginLeft = 1800, marginRight = 1800;
    bool landscape = false;
    std::map<int, std::string> fonts;
    std::vector<RtfLine> lines;
};

// Reads the RTF the report writer gives: a font table in the header, then
// paragraphs of \pard, \tx, \plain, \f, \fs, \b, \tab, \uN with one fallback
// character, \'hh and escaped characters.
inline RtfReading ReadRtf(const std::string& rtf) {
    RtfReading out;
    RtfLine line;
    RtfRun run;
    int depth = 0;
    std::string fontName;
    int fontNumber = -1;
    bool inFontTable = false;
    auto putText = [&](const std::string& text) {
        if (inFontTable)
            fontName += text;
        else
            run.text += text;
    };
    auto endRun = [&] {
        if (!run.text.empty())
            line.runs.push_back(run);
        run.text.clear();
    };
    for (size_t i = 0; i < rtf.size();) {
        const char c = rtf[i];
        if (c == '{' || c == '}') {
            depth += c == '{' ? 1 : -1;
            if (c == '}' && inFontTable && depth == 2 && fontNumber >= 0) {
                out.fonts[fontNumber] = fontName.substr(0, fontName.find(';'));
                fontName.clear();
                fontNumber = -1;
            }
            if (c == '}' && depth < 2)
                inFontTable = false;
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            putText(std::string(1, c));
            ++i;
            continue;
        }
        // A control symbol: an escaped character or a code-page byte.
        const char next = rtf[i + 1];
        if (next == '\\' || next == '{' || next == '}') {
            putText(std::string(1, next));
            i += 2;
            continue;
        }
        if (next == '\'') {
            putText(Cp1250ToUtf8(
                std::string(1, static_cast<char>(std::stoi(rtf.substr(i + 2, 2), nullptr, 16)))));
            i += 4;
            continue;
        }
        // A control word, its number and the blank that ends it.
        size_t k = i + 1;
        while (k < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[k])))
            ++k;
        const std::string word = rtf.substr(i + 1, k - i - 1);
        size_t n = k;
        if (n < rtf.size() && (rtf[n] == '-' || std::isdigit(static_cast<unsigned char>(rtf[n]))))
            ++n;
        while (n < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[n])))
            ++n;
        const int value = n > k ? std::stoi(rtf.substr(k, n - k)) : 0;
        i = n < rtf.size() && rtf[n] == ' ' ? n + 1 : n;
        if (word == "fonttbl")
            inFontTable = true;
        else if (word == "f" && inFontTable)
            fontNumber = value;
        else if (word == "paperw")
            out.paperWidth = value;
        else if (word == "paperh")
            out.paperHeight = value;
        else if (word == "margl")
            out.marginLeft = value;
        else if (word == "margr")
            out.marginRight = value;
        else if (word == "landscape")
            out.landscape = true;
        else if (word == "pard")
            line.tabStops.clear();
        else if (word == "tx")
            line.tabStops.push_back(value);
        else if (word == "plain" || word == "f" || word == "fs" || word == "b") {
            endRun();
            if (word == "plain")
                run = RtfRun{};
            else if (word == "f")
                run.font = value;
            else if (word == "fs")
                run.halfPoints = value;
            else
                run.bold = n == k || value != 0;
        } else if (word == "tab")
            run.text += '\t';
        else if (word == "u") {
            const char16_t unit = static_cast<char16_t>(static_cast<uint16_t>(static_cast<int16_t>(value)));
            run.text += QString(QChar(unit)).toStdString();
            // The one fallback character after it.
            i += rtf[i] == '\\' && rtf[i + 1] == '\'' ? 4 : 1;
        } else if (word == "par") {
            endRun();
            out.lines.push_back(line);
            line.runs.clear();
        }
    }
    return out;
}

// Fonts with the metrics of the report's fonts (fonts-liberation).
inline QFont MetricFont(const std::string& name, bool bold) {
    QFont font(name == "Times New Roman" ? "Liberation Serif" : "Liberation Sans Narrow");
    font.setPixelSize(1000); // widths in thousandths of the size
    font.setBold(bold);
    font.setKerning(false);
    return font;
}

// The right end of a line in twips: each run's text from where the last tab
// took it, a tab to the next stop to its right (past the last stop, to the
// next multiple of the default 720 twips).
inline double LineEnd(const RtfLine& line, const std::map<int, std::string>& fonts) {
    double x = 0, end = 0;
    for (const RtfRun& run : line.runs) {
        const QFont font = MetricFont(fonts.at(run.font), run.bold);
        const QFontMetricsF metrics(font);
        const double twipsPerUnit = run.halfPoints / 2.0 * 20 / 1000;
        const QStringList cells = QString::fromStdString(run.text).split('\t');
        for (int c = 0; c < cells.size(); ++c) {
            if (c > 0) {
                double stop = std::ceil((x + 1) / 720) * 720;
                for (int t : line.tabStops)
                    if (t > x) {
                        stop = t;
                        break;
                    }
                x = stop;
            }
            x += metrics.horizontalAdvance(cells[c]) * twipsPerUnit;
            end = std::max(end, x);
        }
    }
    return end;
}

} // namespace vrx::test
