/*
 * Turns the monitor's answers into the information sheet's texts and lays the sheet out for the
 * clipboard and the printer. FillDeviceInformation queries the hardware options, then the
 * identity, then the memory pointers. A failed identity or memory query returns at once, and the
 * texts of the later steps keep what they held. A failed options query only skips the hardware
 * texts, and the relay value then shows "-". DeviceInfoGroups gathers the texts into three
 * captioned groups, which the clipboard text and the print layout both walk in order.
 */
#include "service/DeviceInformation.h"

#include "link/IdentityCommands.h"
#include "link/MemoryCommands.h"
#include "link/RangeCommands.h"
#include "shell/DateTime.h"
#include "shell/Format.h"
#include "shell/Language.h"

#include <cctype>
#include <utility>

namespace vrx {

namespace {

// The Czech "unknown" word each value shows until the first fill.
constexpr const char* Unknown = "Neznámé";

std::string Lower(std::string text) {
    // The language texts are UTF-8; only ASCII letters change case here,
    // which covers the words of the fourth input's kinds.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Text 174 for yes, 175 for no.
std::string YesNo(bool yes) {
    return GetText(yes ? 174 : 175);
}

// States 0 to 3 map to texts 161 to 164; any other state gives an empty text.
std::string ModeText(uint8_t state) {
    switch (state) {
    case 0:
        return GetText(161);
    case 1:
        return GetText(162);
    case 2:
        return GetText(163);
    case 3:
        return GetText(164);
    default:
        return {};
    }
}

} // namespace

// The heading is the fixed word "Stav" rather than a language text until a fill gets past the
// memory query and replaces it.
DeviceInfoSheet UnknownDeviceInfo() {
    DeviceInfoSheet s;
    for (std::string* t : {&s.identification, &s.serialNumber, &s.version, &s.display, &s.relayFitted,
                           &s.voltageInputs, &s.currentInputs, &s.fourthInput, &s.rcLoopControl, &s.gsm,
                           &s.mode, &s.relay, &s.memoryMode, &s.occupancy, &s.timeLeft, &s.port})
        *t = Unknown;
    s.stateHeading = "Stav";
    return s;
}

std::string VersionText(uint8_t version) {
    switch (version) {
    case 0:
        return GetText(197);
    case 1:
        return GetText(196);
    case 2:
        return GetText(198);
    default:
        return GetText(199);
    }
}

// Any byte other than 0 or 1 shows "?".
std::string YesNoOrUnknown(uint8_t value) {
    if (value == 1 || value == 0)
        return YesNo(value == 1);
    return "?";
}

// Each voltage family appears only when its byte is exactly 1, and two families are joined by two
// spaces; with neither, the text is "?".
std::string VoltageInputsText(uint8_t ranges230, uint8_t ranges57) {
    std::string text;
    if (ranges230 == 1)
        text = "230V/400V";
    if (ranges57 == 1) {
        if (!text.empty())
            text += "  ";
        text += "57V/100V";
    }
    return text.empty() ? "?" : text;
}

std::string FourthInputText(uint8_t kindBits) {
    // The kinds the input measures, joined by "/"; a monitor without a
    // fourth input says so rather than leaving the line empty.
    std::string text;
    // Bits 1, 2 and 4 map to texts 1817, 1816 and 1818, in that order, and other bits are ignored.
    // For example, kindBits 5 gives text 1817 and text 1818 in lower case, joined by "/".
    for (auto [bit, id] : {std::pair{1, 1817}, {2, 1816}, {4, 1818}})
        if (kindBits & bit)
            text += (text.empty() ? "" : "/") + Lower(GetText(id));
    return text.empty() ? GetTextOr(2917, "není osazen") : text;
}

std::string PortDisplayText(const std::string& portName) {
    // "COM3" is shown as it is. "\\.\COM3" has "COM" at position 4, so substr(4) gives "COM3"; the
    // size test keeps compare inside the string.
    if (portName.compare(0, 3, "COM") == 0)
        return portName;
    if (portName.size() >= 7 && portName.compare(4, 3, "COM") == 0)
        return portName.substr(4);
    // A name made only of digits counts as a USB location id, so "1234" shows as "USB(1234)"; an
    // empty name is returned unchanged.
    const bool locationId =
        !portName.empty() && portName.find_first_not_of("0123456789") == std::string::npos;
    // A serial port's name under /dev is shown as it is.
    return locationId ? "USB(" + portName + ")" : portName;
}

std::string OccupancyText(bool fullFlag, uint32_t writeAddress) {
    if (fullFlag)
        return GetText(169);
    // For example, a write address of 1048576 gives 50.00 %.
    return FormatNumber(static_cast<double>(writeAddress) * 100.0 / DataFlashSize, 2, true) + " %";
}

TimeLeft TimeLeftOfMemory(uint32_t writeAddress, int8_t recordLength, uint16_t intervalSeconds) {
    int32_t recordsLeft = 0;
    // recordsLeft stays 0 for a non-positive length or an address past the FLASH end, so the
    // unsigned difference is taken only when it cannot wrap.
    if (recordLength > 0 && writeAddress <= DataFlashSize)
        recordsLeft =
            static_cast<int32_t>((DataFlashSize - writeAddress) / static_cast<uint32_t>(recordLength));
    // 32-bit arithmetic as the monitor's own time-left estimate; the product
    // of an interval of at most 65535 s and at most 2^21 / 1 records fits in
    // 64 bits, and the minutes are then within 32 bits.
    const int64_t totalMinutes = static_cast<int64_t>(intervalSeconds) * recordsLeft / 60;
    // For example, a 600 s interval with 1000 records left gives 10000 minutes, which is 166 h 40
    // min, or 6 days 22 h 40 min.
    TimeLeft t;
    int64_t hours = totalMinutes / 60;
    t.minutes = static_cast<int32_t>(totalMinutes % 60);
    t.days = static_cast<int32_t>(hours / 24);
    t.hours = static_cast<int32_t>(hours % 24);
    return t;
}

std::string TimeLeftText(bool ring, uint8_t deviceState, const TimeLeft& left) {
    // A ring memory takes precedence over the recording state.
    if (ring)
        return GetText(171);
    if (deviceState == DeviceStateRecording)
        return FormatDuration(left.days, left.hours, left.minutes);
    return GetText(170);
}

void FillDeviceInformation(DeviceInfoSheet& sheet, const std::string& portName, double now) {
    HardwareOptionBytes options{};
    // On a nonzero answer the hardware texts keep their previous values, but the fill goes on.
    const bool haveOptions = QueryHardwareOptions(options, 1) == 0;
    if (haveOptions) {
        sheet.version = VersionText(options[4]);
        sheet.display = YesNoOrUnknown(options[0]);
        sheet.relayFitted = YesNoOrUnknown(options[5]);
        sheet.voltageInputs = VoltageInputsText(options[2], options[3]);
        sheet.currentInputs = options[1] == 1 ? "RC, RC-AXI, RC-Loop" : "5 A";
        sheet.fourthInput = FourthInputText(options[6]);
        sheet.rcLoopControl = YesNo(options[7] == 1);
        sheet.gsm = YesNo(options[8] == 1);
    }

    uint16_t serial = 0;
    uint8_t state = 0, relayState = 0;
    std::string identity;
    // A negative result stops the fill before the serial, mode, relay, port and memory texts
    // change.
    if (IdentifyDevice(serial, state, relayState, identity, 1) < 0)
        return;
    sheet.serialNumber = std::to_string(serial);
    sheet.mode = ModeText(state);
    sheet.identification = identity;
    // The relay state is shown only when the options were read and byte 5 reports a relay: state 0
    // gives text 165, any other state text 166.
    sheet.relay = haveOptions && options[5] == 1 ? GetText(relayState == 0 ? 165 : 166) : "-";
    sheet.port = PortDisplayText(portName);

    MemoryPointers pointers;
    // A nonzero result ends the fill, and the memory texts and the heading keep what they held.
    if (QueryMemoryPointers(pointers) != 0)
        return;
    sheet.memoryMode = GetText(pointers.ringFlag ? 167 : 168);
    sheet.occupancy = OccupancyText(pointers.fullFlag != 0, pointers.writeAddress);
    const TimeLeft left = TimeLeftOfMemory(pointers.writeAddress, static_cast<int8_t>(pointers.recordLength),
                                           pointers.interval);
    sheet.timeLeft = TimeLeftText(pointers.ringFlag != 0, state, left);

    DateTimeParts p;
    // Reset to text 188 on each fill that gets this far. The date and time are appended only when
    // DecodeDateTime succeeds, with the year given as its last two digits (year - 2000).
    sheet.stateHeading = GetText(188);
    if (DecodeDateTime(now, p))
        sheet.stateHeading += " " +
                              FormatDate(static_cast<int8_t>(p.day), static_cast<int8_t>(p.month),
                                         static_cast<int8_t>(p.year - 2000)) +
                              " " +
                              FormatTime(static_cast<int8_t>(p.hour), static_cast<int8_t>(p.minute),
                                         static_cast<int8_t>(p.second));
}

// The group order is identity, hardware, then present state; the print layout bolds only the rows
// of the first group.
std::vector<InfoGroup> DeviceInfoGroups(const DeviceInfoSheet& s) {
    return {
        {GetText(187), {{GetText(172), s.identification}, {GetText(173), s.serialNumber}}},
        {GetText(189),
         {{GetText(190), s.version},
          {GetText(191), s.display},
          {GetText(192), s.relayFitted},
          {GetText(193), s.voltageInputs},
          {GetText(194), s.currentInputs},
          {GetText(195), s.fourthInput},
          {GetText(178), s.rcLoopControl},
          {GetText(2641), s.gsm}}},
        {s.stateHeading,
         {{GetText(179), s.mode},
          {GetText(180), s.relay},
          {GetText(181), s.memoryMode},
          {GetText(182), s.occupancy},
          {GetText(183), s.timeLeft},
          {GetText(184), s.port}}},
    };
}

std::string DeviceInfoClipboardText(const std::string& title, const std::vector<InfoGroup>& groups) {
    // The title is followed by a blank line. Each row is caption, tab, value, and each group ends
    // with a blank line, all with CR LF line ends.
    std::string out = title + "\r\n\r\n";
    for (const InfoGroup& g : groups) {
        out += g.heading + "\r\n";
        for (const InfoRow& r : g.rows)
            out += r.caption + "\t" + r.value + "\r\n";
        out += "\r\n";
    }
    return out;
}

std::vector<PrintedText> DeviceInfoPrintLayout(const std::string& title,
                                               const std::vector<InfoGroup>& groups) {
    constexpr int TopMargin = 150, LineStep = 60, GroupGap = 100, LabelColumn = 100, ValueColumn = 600;
    // The heading's extra 30 printer pixels, at 300 pixels per inch.
    constexpr int HeadingExtra = 30;
    std::vector<PrintedText> page;
    // Traced: the title sits at 150, the first heading at 310, and that group's first row at 400;
    // each further row adds 60.
    int y = TopMargin;
    page.push_back({title, LabelColumn, y, 15, true});
    y += LineStep + GroupGap;
    for (size_t g = 0; g < groups.size(); ++g) {
        page.push_back({groups[g].heading, LabelColumn, y, 12, true});
        y += LineStep + HeadingExtra;
        const bool bold = g == 0; // the identity rows keep the heading's bold
        for (const InfoRow& r : groups[g].rows) {
            page.push_back({r.caption, LabelColumn, y, 10, bold});
            page.push_back({r.value, ValueColumn, y, 10, bold});
            y += LineStep;
        }
        // The gap falls only between groups, so nothing is added after the last one.
        if (g + 1 < groups.size())
            y += GroupGap;
    }
    return page;
}

} // namespace vrx
