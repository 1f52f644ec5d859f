#pragma once
// Everything the emulated monitor remembers. Handlers of the two-letter
// commands read and change it; other handler files add the fields they need
// (memories, set-up records, live values ...) below the ones here.
#include "sim/CommandSetState.h"

#include <cstdint>
#include <string>

namespace vrxsim {

// The monitor's clock as "t?" reports it and "ts" sets it.
struct DeviceClock {
    uint8_t day = 1;
    uint8_t month = 1;
    uint8_t year = 9;  // year - 2000
    uint8_t extra = 1; // the byte between year and hour ("ts" sends 1 there)
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
};

struct MonitorState {
    // Identity: the text of "??" (15 characters, blank-padded) and the serial number.
    std::string identity = "VRX20 v3.2     ";
    uint16_t serialNumber = 1234;
    // 0 idle, 1 recording, 2 live display (measuring without recording),
    // 3 waiting for the programmed start.
    uint8_t deviceState = 0;
    uint8_t statusByte = 0; // the further byte of "??"

    // The clock: either the stored fields, or (clockFollowsHost) the host's
    // local time shifted by clockOffsetSeconds, which "ts" then adjusts.
    DeviceClock clock;
    bool clockFollowsHost = false;
    int64_t clockOffsetSeconds = 0;

    // Counters of mode switches and resets, for tests.
    int lastMode = -1; // digit of the last "S0".."S3"
    // After "S1" or "S3" the monitor restarts its recording and answers
    // nothing for this many requests (each attempt counts); 0: no pause.
    int restartSilentRequests = 0;
    int restartSilenceLeft = 0;
    int resetCount = 0;

    // Commands without a handler are answered with "ER" and this code.
    uint8_t unknownCommandCode = 0;

    // Memories, live values, statistics, settings and constants.
    CommandSetState commands;
};

} // namespace vrxsim
