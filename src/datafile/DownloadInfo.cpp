#include "datafile/DownloadInfo.h"

#include "datafile/DownloadPlan.h"
#include "link/IdentityCommands.h"
#include "link/MemoryCommands.h"
#include "link/RangeCommands.h"
#include "link/SetupCommands.h"
#include "shell/Format.h"
#include "shell/Language.h"

#include <algorithm>

namespace vrx {

namespace {

std::string Cell(const std::string& text) {
    return " " + text;
}

// Name of a quantity group in the lists of recorded quantities: U1, U2, U3,
// I0, I1, I2, I3, F1, F2, F3. The fourth input is named by its probe: a
// temperature sensor (13), an unknown probe ("?") or a current.
std::string GroupName(int group, uint8_t probeI0) {
    static const int texts[10] = {556, 557, 558, 559, 560, 561, 562, 563, 564, 565};
    if (group == 3) {
        const int8_t code = static_cast<int8_t>(probeI0);
        if (code == TemperatureProbeCode)
            return GetText(566);
        if (code > TemperatureProbeCode)
            return "?";
    }
    return GetText(texts[group]);
}

} // namespace

void FillSetupInfo(const MeasurementSetup& s, uint8_t probeI0, MeasurementInfo& info) {
    info.state = GetText(s.status == 0 || s.status == 2 ? 530 : 531);
    const auto& t = s.startTime; // year - 2000, month, day, hour, minute, second
    info.cells[0] =
        Cell(GetText(554) + " " +
             FormatDate(static_cast<int8_t>(t[2]), static_cast<int8_t>(t[1]), static_cast<int8_t>(t[0])) +
             " " + GetText(555) + " " +
             FormatTime(static_cast<int8_t>(t[3]), static_cast<int8_t>(t[4]), static_cast<int8_t>(t[5])));
    info.cells[1] = Cell(GetText(s.startMode <= 3 ? 532 + s.startMode : 536));
    info.cells[2] = Cell(IntToAnsiString(s.interval / 60) + " " + GetText(537));
    info.cells[3] = Cell(s.name);
    info.cells[4] = Cell(s.note);
    info.cells[5] = Cell(s.operatorName);
    if (s.status <= 3)
        info.cells[6] = Cell(GetText(538 + s.status));
    // Rows 7, 8, 9 list the groups whose maximum, minimum, mean is recorded.
    for (int kind = 0; kind < 3; ++kind) {
        std::string text = " ";
        for (int group = 0; group < 10; ++group)
            if (static_cast<int8_t>(s.quantityFlags[static_cast<size_t>(3 * group + kind)]) >= 1)
                text += GroupName(group, probeI0) + " ";
        info.cells[static_cast<size_t>(7 + kind)] = text;
    }
}

void FillMemoryInfo(const MemoryPointers& p, uint8_t status, MeasurementInfo& info) {
    const int R = static_cast<int8_t>(p.recordLength);
    info.cells[14] = Cell(IntToAnsiString(R) + " B");
    auto address = [](uint32_t a) {
        return Cell(std::to_string(a) + "  (" + GetText(542) + " " + std::to_string(a / 65536) + ")");
    };
    info.cells[10] = address(p.startAddress);
    info.cells[11] = address(p.writeAddress);
    info.cells[12] = Cell(GetText(p.ringFlag ? 543 : 544));
    info.cells[13] = Cell(GetText(p.fullFlag ? 545 : 546));
    if (p.fullFlag) {
        info.cells[15] = Cell(GetText(547));
        info.gauge = 100;
        info.timeLeft = Cell(GetText(548));
        return;
    }
    // The share of the 2 MiB written, in single precision as the monitor's
    // own display computes it.
    const float percent = static_cast<float>(p.writeAddress) * 100.0f * (1.0f / 2097152.0f);
    info.cells[15] = Cell(FormatNumber(percent, 2, true) + "%");
    info.gauge = static_cast<int>(percent);
    switch (status) {
    case 1: {
        if (CheckRecordLength(R) != RecordLengthCheck::Ok) {
            // Without a usable record length the free records are unknown.
            info.timeLeft = Cell(GetText(DialogText::RecordLengthUnknown));
            break;
        }
        const int64_t freeBytes = std::max<int64_t>(DataMemorySize - static_cast<int64_t>(p.writeAddress), 0);
        const int64_t records = freeBytes / R;
        int64_t minutes = int64_t{p.interval} * records / 60;
        int64_t hours = minutes / 60;
        minutes -= 60 * hours;
        const int64_t days = hours / 24;
        hours -= 24 * days;
        info.timeLeft = FormatDuration(static_cast<int32_t>(days), static_cast<int32_t>(hours),
                                       static_cast<int32_t>(minutes));
        break;
    }
    case 2:
        info.timeLeft = Cell(GetText(549));
        break;
    case 3:
        info.timeLeft = Cell(GetText(550));
        break;
    default:
        info.timeLeft = Cell(GetText(551));
        break;
    }
}

int ReadMeasurementInfo(MeasurementInfo& info) {
    MeasurementSetup setup;
    if (QueryMeasurementSetup(setup) < 0)
        return -1;
    InputRanges ranges;
    if (QueryRecordingConstants(ranges) < 0)
        return -1;
    FillSetupInfo(setup, ranges.probeCodes[FourthInput], info);
    MemoryPointers pointers;
    if (QueryMemoryPointers(pointers) < 0)
        return -1;
    FillMemoryInfo(pointers, setup.status, info);
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string identity;
    const CommandResult r = IdentifyDevice(serial, state, further, identity, 1);
    if (r == -2)
        info.deviceType = identity; // not a monitor of this family: its text, no serial number
    if (r < 0)
        return -1;
    info.serialNumber = IntToAnsiString(serial);
    info.deviceType = identity;
    return 0;
}

} // namespace vrx
