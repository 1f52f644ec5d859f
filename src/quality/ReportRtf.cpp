#include "quality/ReportRtf.h"

#include "shell/TextCodec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace vrx {

namespace {

constexpr int TwipsPerPoint = 20;
constexpr uint8_t EasternEuropeCharset = 238;

// Decodes one UTF-8 character at `pos` and advances past it; an invalid
// sequence yields U+FFFD and skips one byte.
uint32_t NextCodePoint(std::string_view s, size_t& pos) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    const int extra = b0 >= 0xF0 && b0 < 0xF5   ? 3
                      : b0 >= 0xE0 && b0 < 0xF0 ? 2
                      : b0 >= 0xC2 && b0 < 0xE0 ? 1
                                                : -1;
    if (extra < 0 || pos + static_cast<size_t>(extra) >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    uint32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = byte(pos + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = cp << 6 | (b & 0x3F);
    }
    pos += static_cast<size_t>(extra) + 1;
    return cp;
}

// The Windows-1250 bytes 0x80..0xFF by their Unicode value, sorted.
const std::array<std::pair<uint32_t, uint8_t>, 128>& Cp1250High() {
    static const auto table = [] {
        std::array<std::pair<uint32_t, uint8_t>, 128> t{};
        for (int b = 0x80; b <= 0xFF; ++b) {
            const std::string utf8 = Cp1250ToUtf8(std::string(1, static_cast<char>(b)));
            size_t pos = 0;
            const uint32_t cp = utf8.empty() ? 0 : NextCodePoint(utf8, pos);
            // Unassigned bytes map to nothing a character can match.
            t[static_cast<size_t>(b - 0x80)] = {cp < 0x80 || cp == 0xFFFD ? 0xFFFFFFFFu : cp,
                                                static_cast<uint8_t>(b)};
        }
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

// The Windows-1250 byte of a character, or 0 where the code page has none.
uint8_t Cp1250Byte(uint32_t cp) {
    const auto& t = Cp1250High();
    const auto it = std::lower_bound(t.begin(), t.end(), std::make_pair(cp, uint8_t{0}));
    return it != t.end() && it->first == cp ? it->second : 0;
}

void AppendHex(std::string& out, uint8_t b) {
    static const char digits[] = "0123456789abcdef";
    out += "\\'";
    out += digits[b >> 4];
    out += digits[b & 15];
}

// \uN takes a signed 16-bit number.
void AppendUnicodeUnit(std::string& out, uint32_t unit) {
    out += "\\u";
    out += std::to_string(static_cast<int16_t>(static_cast<uint16_t>(unit)));
}

void AppendNonAscii(std::string& out, uint32_t cp) {
    if (cp > 0xFFFF) {
        cp -= 0x10000;
        AppendUnicodeUnit(out, 0xD800 + (cp >> 10));
        out += '?';
        AppendUnicodeUnit(out, 0xDC00 + (cp & 0x3FF));
        out += '?';
        return;
    }
    AppendUnicodeUnit(out, cp);
    if (const uint8_t b = Cp1250Byte(cp))
        AppendHex(out, b);
    else
        out += '?';
}

const char* FontFamily(const std::string& name) {
    if (name == "Times New Roman")
        return "\\froman";
    if (name.rfind("Arial", 0) == 0)
        return "\\fswiss";
    return "\\fnil";
}

} // namespace

void AppendRtfText(std::string& out, std::string_view utf8) {
    size_t pos = 0;
    while (pos < utf8.size()) {
        // Plain characters in one piece.
        size_t plain = pos;
        while (plain < utf8.size()) {
            const auto b = static_cast<uint8_t>(utf8[plain]);
            if (b < 0x20 || b >= 0x7F || b == '\\' || b == '{' || b == '}')
                break;
            ++plain;
        }
        out.append(utf8.data() + pos, plain - pos);
        pos = plain;
        if (pos == utf8.size())
            break;
        const char c = utf8[pos];
        if (static_cast<uint8_t>(c) < 0x80) {
            ++pos;
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
                out += c;
            } else if (c == '\t') {
                out += "\\tab ";
            } else if (static_cast<uint8_t>(c) >= 0x20 && c != 0x7F) {
                out += c;
            }
            continue;
        }
        AppendNonAscii(out, NextCodePoint(utf8, pos));
    }
}

std::string WriteRtf(const ReportDocument& document) {
    const auto& paragraphs = document.Paragraphs();
    std::vector<std::string> fonts;
    const auto fontIndex = [&](const std::string& name) {
        const auto it = std::find(fonts.begin(), fonts.end(), name);
        if (it != fonts.end())
            return static_cast<size_t>(it - fonts.begin());
        fonts.push_back(name);
        return fonts.size() - 1;
    };
    fontIndex(BodyFormat().font);
    for (const ReportParagraph& p : paragraphs) {
        fontIndex(p.format.font);
        for (const TextRun& r : p.runs)
            fontIndex(r.format.font);
    }

    std::string out;
    size_t textSize = 0;
    for (const ReportParagraph& p : paragraphs)
        for (const TextRun& r : p.runs)
            textSize += r.text.size();
    out.reserve(512 + textSize * 2 + paragraphs.size() * 64);
    out += "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1{\\fonttbl";
    for (size_t f = 0; f < fonts.size(); ++f) {
        out += "{\\f" + std::to_string(f) + FontFamily(fonts[f]) + "\\fcharset" +
               std::to_string(EasternEuropeCharset) + ' ';
        AppendRtfText(out, fonts[f]);
        out += ";}";
    }
    out += "}\r\n";

    const TextFormat* lastFormat = nullptr;
    std::string formatWords;
    const auto appendFormat = [&](const TextFormat& format) {
        if (!lastFormat || !(format == *lastFormat)) {
            lastFormat = &format;
            formatWords = "\\plain\\f" + std::to_string(fontIndex(format.font)) + "\\fs" +
                          std::to_string(format.size * 2); // half-points
            if (format.bold)
                formatWords += "\\b";
            formatWords += ' ';
        }
        out += formatWords;
    };
    // Neighbouring paragraphs mostly share their tab stops and format, so
    // the control words in front of their text are built once for each run of them.
    const std::vector<int>* lastStops = nullptr;
    std::string paragraphStart;
    for (const ReportParagraph& p : paragraphs) {
        if (p.tabStops.get() != lastStops || paragraphStart.empty()) {
            lastStops = p.tabStops.get();
            paragraphStart = "\\pard";
            for (int stop : p.TabStops()) {
                paragraphStart += "\\tx";
                paragraphStart += std::to_string(stop * TwipsPerPoint);
            }
        }
        out += paragraphStart;
        if (p.runs.empty())
            appendFormat(p.format);
        for (const TextRun& r : p.runs) {
            appendFormat(r.format);
            AppendRtfText(out, r.text);
        }
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

} // namespace vrx
