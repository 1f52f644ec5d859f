#include "quality/ReportRtf.h"

#include "shell/TextCodec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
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

// Bytes that stand for themselves in RTF text: printable ASCII but the
// backslash and the braces.
constexpr std::array<bool, 256> PlainBytes = [] {
    std::array<bool, 256> t{};
    for (int b = 0x20; b < 0x7F; ++b)
        t[static_cast<size_t>(b)] = b != '\\' && b != '{' && b != '}';
    return t;
}();

// Every input byte of the text becomes at most this many output bytes (a
// two-byte character as "\u-32768\'hh").
constexpr size_t MaxBytesPerTextByte = 6;

char* PutHex(char* out, uint8_t b) {
    static const char digits[] = "0123456789abcdef";
    *out++ = '\\';
    *out++ = '\'';
    *out++ = digits[b >> 4];
    *out++ = digits[b & 15];
    return out;
}

// \uN takes a signed 16-bit number.
char* PutUnicodeUnit(char* out, uint32_t unit) {
    *out++ = '\\';
    *out++ = 'u';
    return std::to_chars(out, out + 8, static_cast<int16_t>(static_cast<uint16_t>(unit))).ptr;
}

char* PutNonAscii(char* out, uint32_t cp) {
    if (cp > 0xFFFF) {
        cp -= 0x10000;
        out = PutUnicodeUnit(out, 0xD800 + (cp >> 10));
        *out++ = '?';
        out = PutUnicodeUnit(out, 0xDC00 + (cp & 0x3FF));
        *out++ = '?';
        return out;
    }
    out = PutUnicodeUnit(out, cp);
    if (const uint8_t b = Cp1250Byte(cp))
        return PutHex(out, b);
    *out++ = '?';
    return out;
}

// Writes the text escaped from `out` on (room for MaxBytesPerTextByte bytes
// per input byte) and returns the end.
char* PutRtfText(char* out, std::string_view utf8) {
    const char* const begin = utf8.data();
    const char* const end = begin + utf8.size();
    const char* p = begin;
    while (p < end) {
        // Plain characters in one piece.
        const char* plain = p;
        while (plain < end && PlainBytes[static_cast<uint8_t>(*plain)])
            ++plain;
        std::memcpy(out, p, static_cast<size_t>(plain - p));
        out += plain - p;
        p = plain;
        if (p == end)
            break;
        const char c = *p;
        if (static_cast<uint8_t>(c) < 0x80) {
            ++p;
            if (c == '\\' || c == '{' || c == '}') {
                *out++ = '\\';
                *out++ = c;
            } else if (c == '\t') {
                std::memcpy(out, "\\tab ", 5);
                out += 5;
            }
            // Other control characters are dropped.
            continue;
        }
        size_t pos = static_cast<size_t>(p - begin);
        out = PutNonAscii(out, NextCodePoint(utf8, pos));
        p = begin + pos;
    }
    return out;
}

// Collects the output in one buffer and hands it to the sink whenever it is full.
class RtfBuffer {
public:
    explicit RtfBuffer(const RtfSink& sink) : sink_(sink), buffer_(256 * 1024, '\0') {}
    // Room for `size` more bytes; Advance() then says how many were written.
    char* Room(size_t size) {
        if (used_ + size > buffer_.size()) {
            Flush();
            if (size > buffer_.size())
                buffer_.resize(size);
        }
        return buffer_.data() + used_;
    }
    void Advance(const char* end) { used_ = static_cast<size_t>(end - buffer_.data()); }
    void Put(std::string_view bytes) {
        char* out = Room(bytes.size());
        std::memcpy(out, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void PutText(std::string_view utf8) {
        Advance(PutRtfText(Room(utf8.size() * MaxBytesPerTextByte), utf8));
    }
    // False once the sink has refused a piece; nothing more is handed to it.
    bool Flush() {
        if (used_ > 0 && ok_)
            ok_ = sink_(std::string_view(buffer_.data(), used_));
        used_ = 0;
        return ok_;
    }

private:
    const RtfSink& sink_;
    std::string buffer_;
    size_t used_ = 0;
    bool ok_ = true;
};

const char* FontFamily(const std::string& name) {
    if (name == "Times New Roman")
        return "\\froman";
    if (name.rfind("Arial", 0) == 0)
        return "\\fswiss";
    return "\\fnil";
}

} // namespace

void AppendRtfText(std::string& out, std::string_view utf8) {
    const size_t size = out.size();
    out.resize(size + utf8.size() * MaxBytesPerTextByte);
    out.resize(static_cast<size_t>(PutRtfText(out.data() + size, utf8) - out.data()));
}

std::string WriteRtf(const ReportDocument& document) {
    std::string out;
    WriteRtf(document, [&out](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

bool WriteRtf(const ReportDocument& document, const RtfSink& sink) {
    const auto& paragraphs = document.Paragraphs();
    const std::vector<std::string>& fonts = document.Fonts();
    const auto fontIndex = [&](const std::string& name) {
        return static_cast<size_t>(std::find(fonts.begin(), fonts.end(), name) - fonts.begin());
    };

    RtfBuffer out(sink);
    std::string head = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1{\\fonttbl";
    for (size_t f = 0; f < fonts.size(); ++f) {
        head += "{\\f" + std::to_string(f) + FontFamily(fonts[f]) + "\\fcharset" +
                std::to_string(EasternEuropeCharset) + ' ';
        AppendRtfText(head, fonts[f]);
        head += ";}";
    }
    head += "}\r\n";
    // The paper, its margins and its orientation, for the whole document.
    const RtfPage& page = ReportRtfPage;
    head += "\\paperw" + std::to_string(page.paperWidth) + "\\paperh" + std::to_string(page.paperHeight) +
            "\\margl" + std::to_string(page.marginLeft) + "\\margr" + std::to_string(page.marginRight) +
            "\\margt" + std::to_string(page.marginTop) + "\\margb" + std::to_string(page.marginBottom) +
            (page.landscape ? "\\landscape" : "") + "\r\n";
    out.Put(head);

    const TextFormat* lastFormat = nullptr;
    std::string formatWords;
    const auto putFormat = [&](const TextFormat& format) {
        // Size and weight first: they tell most changes without comparing fonts.
        if (!lastFormat || format.size != lastFormat->size || format.bold != lastFormat->bold ||
            format.font != lastFormat->font) {
            lastFormat = &format;
            formatWords = "\\plain\\f" + std::to_string(fontIndex(format.font)) + "\\fs" +
                          std::to_string(format.size * 2); // half-points
            if (format.bold)
                formatWords += "\\b";
            formatWords += ' ';
        }
        out.Put(formatWords);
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
        out.Put(paragraphStart);
        // A word processor keeps the paragraph on the page of the next one.
        if (p.keepWithNext)
            out.Put("\\keepn");
        if (p.runs.empty())
            putFormat(p.format);
        for (const TextRun& r : p.runs) {
            putFormat(r.format);
            out.PutText(r.text);
        }
        out.Put("\\par\r\n");
    }
    out.Put("}\r\n");
    return out.Flush();
}

} // namespace vrx
