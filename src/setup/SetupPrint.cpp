/*
 * Lays out the one printed page of the set-up as positioned texts. Distances are given in units of
 * a 300-dots-per-inch page and scaled to the printer's resolution. Captions pass through a
 * lower-casing that works on Windows-1250 bytes. A running y position moves down through the name
 * block, the level and current table, the quantities and the start section.
 */
#include "setup/SetupPrint.h"

#include "shell/Language.h"
#include "shell/TextCodec.h"

namespace vrx {

namespace {

// The boxes of one kind of the quantity list (maxima; minima and means are
// one and two boxes further) in the order the printout names them: U1, U2,
// U3, I1, I2, I3, I0, angles L1, L2, L3; with the texts of their short names.
constexpr int KindFirstBox[10] = {0, 3, 6, 12, 15, 18, 9, 21, 24, 27};
constexpr int KindShortName[10] = {556, 557, 558, 560, 561, 562, 559, 563, 564, 565};

// ASCII capitals and the bytes 0xC0 to 0xDE except 0xD7 move up by 0x20, and a few single bytes
// map to fixed partners. Every other byte, digits and punctuation included, comes back unchanged.
uint8_t LowerCp1250(uint8_t c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<uint8_t>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<uint8_t>(c + 0x20);
    switch (c) {
    case 0x8A:
    case 0x8C:
    case 0x8D:
    case 0x8E:
    case 0x8F:
        return static_cast<uint8_t>(c + 0x10);
    case 0xA3:
        return 0xB3;
    case 0xA5:
        return 0xB9;
    case 0xAA:
        return 0xBA;
    case 0xAF:
        return 0xBF;
    case 0xBC:
        return 0xBE;
    default:
        return c;
    }
}

// kind is added to each maxima box, so with kind 1 the fourth name (text 560) tests box 13. Each
// ticked name gets a trailing space, and none ticked gives an empty string.
std::string QuantityNames(const std::array<bool, SetupQuantityCount>& ticked, int kind) {
    std::string names;
    for (int i = 0; i < 10; ++i)
        if (ticked[static_cast<size_t>(KindFirstBox[i] + kind)])
            names += GetText(KindShortName[i]) + " ";
    return names;
}

} // namespace

std::string LowerCaseText(const std::string& utf8) {
    // Converting to single bytes lets the table act on one character at a time.
    std::string bytes = Utf8ToCp1250(utf8);
    for (char& c : bytes)
        c = static_cast<char>(LowerCp1250(static_cast<uint8_t>(c)));
    return Cp1250ToUtf8(bytes);
}

std::vector<SetupPrintItem> PlanSetupPrint(const SetupPrintTexts& t, int dpiX, int dpiY) {
    // Multiplying before dividing keeps precision. At 600 dpi the label column sits at 600 dots
    // and the values at 2400, one and four inches in.
    const int left = dpiX * 300 / 300;
    const int value = dpiX * 1200 / 300;
    const int third = left + value; // the probes' column
    const int top = dpiY * 150 / 300;
    const int line = dpiY * 60 / 300;
    const int gap = dpiY * 200 / 300;

    std::vector<SetupPrintItem> items;
    auto add = [&](int x, int y, int points, bool bold, bool underline, std::string text) {
        items.push_back(SetupPrintItem{x, y, points, bold, underline, std::move(text)});
    };
    add(left, 2 * top, 20, true, true, "VRX20 - " + LowerCaseText(GetText(300)));

    // At 300 dpi y starts at 150 + 400 + 60 = 610 dots, below the title placed at 300.
    int y = top + 2 * gap + line;
    auto heading = [&](int id) {
        add(left, y, 13, true, true, GetText(id));
        y += gap / 4 + line;
    };
    // An empty label or text is skipped but y still advances, so an empty name still leaves its
    // line.
    auto entry = [&](const std::string& label, const std::string& text, int advance, bool bold = false) {
        if (!label.empty())
            add(left, y, 12, bold, false, label);
        if (!text.empty())
            add(value, y, 12, bold, false, text);
        y += advance;
    };
    entry(GetText(316), t.name, line, true);
    entry(GetText(317), t.note, line, true);
    entry(GetText(318), t.operatorName, line + gap, true);
    heading(372);
    entry(GetText(304), t.nominalVoltage, line);
    entry(GetText(392), LowerCaseText(GetText(t.phasePresentation ? 303 : 302)), gap / 2 + line);

    // Unlike entry, this leaves y alone; the caller advances it after each row.
    auto columns = [&](const std::string& label, const std::string& current, bool currentShown,
                       const std::string& probe, bool probeShown) {
        if (!label.empty())
            add(left, y, 12, false, false, label);
        if (currentShown)
            add(value, y, 12, false, false, current);
        if (probeShown)
            add(third, y, 12, false, false, probe);
    };
    columns("", GetText(379), t.currentHeadingShown, GetText(380), t.probeHeadingShown);
    y += line;
    for (size_t i = 0; i < SetupInputCount; ++i) {
        // Without different currents, every input row repeats the first box's current, probe and
        // visibility.
        const size_t box = t.differentCurrents ? i : 0;
        columns(GetText(374 + static_cast<int>(i)) + ": ", t.currentTexts[box], t.currentShown[box],
                t.probeTexts[box], t.probeShown[box]);
        // The last input row also leaves the gap before the next heading.
        y += i + 1 < SetupInputCount ? line : line + gap;
    }

    heading(319);
    entry(GetText(351) + ": ", QuantityNames(t.quantities, 0), line);
    entry(GetText(352) + ": ", QuantityNames(t.quantities, 1), line);
    entry(GetText(353) + ": ", QuantityNames(t.quantities, 2), line + gap);

    heading(311);
    std::string start = t.startAtTime ? LowerCaseText(GetText(310)) + "  " + t.startDate + " " + t.startTime
                                      : LowerCaseText(GetText(309));
    entry(GetText(308) + ": ", start, line);
    // Clock sync adds a line with no label and a double advance; when it is off, nothing is added.
    if (t.clockSync)
        entry("", LowerCaseText(GetText(314)), 2 * line);
    entry(GetText(393), LowerCaseText(GetText(t.ringMemory ? 313 : 312)), line);
    entry(GetText(350) + ": ", std::to_string(t.intervalMinutes), line + gap);
    return items;
}

} // namespace vrx
