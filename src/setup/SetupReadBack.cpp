/*
 * Reads the set-up and then the recording ranges from the monitor, and puts the read set-up's
 * plain fields into a programming request. A failed set-up query stops everything, while a failed
 * range query only leaves rangesRead false.
 */
#include "setup/SetupReadBack.h"

#include "link/RangeCommands.h"
#include "link/SetupCommands.h"
#include "shell/DateTime.h"
#include "shell/UiHooks.h"

#include <algorithm>

namespace vrx {

namespace {
constexpr int CaptionSetup = 363;
constexpr int TextBadStart = 364;
} // namespace

SetupReadResult ReadSetupFromDevice() {
    SetupReadResult result;
    if (QueryMeasurementSetup(result.frame) < 0)
        return result;
    result.setupRead = true;
    const auto& t = result.frame.startTime; // year - 2000, month, day, hour, minute, second
    SetupStart start{2000 + t[0], t[1], t[2], t[3], t[4], t[5]};
    // Encoding serves as the validity check; a start such as month 13 leaves result.start empty.
    if (EncodeDateTime(
            DateTimeParts{start.year, start.month, start.day, start.hour, start.minute, start.second, 0}))
        result.start = start;
    else
        ShowMessage(CaptionSetup, TextBadStart, MsgIcon::Error);
    result.rangesRead = QueryRecordingConstants(result.ranges) >= 0;
    return result;
}

void ApplySetupFrame(const SetupReadResult& read, ProgrammingRequest& q) {
    if (!read.setupRead)
        return;
    const SetupFrame& f = read.frame;
    for (size_t i = 0; i < q.quantities.size(); ++i)
        q.quantities[i] = f.quantityFlags[i] != 0;
    q.clockSync = f.clockSync != 0;
    // The frame holds seconds: 30 s gives 0 minutes, raised to 1, and 5400 s gives 90, cut to 60.
    q.intervalMinutes = std::clamp(f.interval / 60, 1, 60);
    q.ringMemory = f.memoryMode == 1;
    if (read.start)
        q.start = *read.start;
    q.name = f.name;
    q.note = f.note;
    q.operatorName = f.operatorName;
    q.choices.phasePresentation = f.phaseFlag != 0;
    q.startAtTime = f.startMode != 1;
}

} // namespace vrx
