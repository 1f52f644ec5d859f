// Identification, clock, mode switching and reset of the emulated monitor,
// and the emulator's own test hook for long replies.
#include "sim/Handlers.h"

#include <ctime>

namespace vrxsim {

namespace {

constexpr size_t IdentityLength = 15;

void Identify(MonitorState& s, const Request&, Reply& r) {
    r.AddText(s.identity, IdentityLength);
    r.AddWord(s.serialNumber);
    r.Add(s.deviceState);
    r.Add(s.statusByte);
}

// "S0" stops, "S1" starts recording now, "S2" shows the live display
// without recording, "S3" waits for the programmed start; the state byte of
// "??" is then the mode's digit.
void SetMode(MonitorState& s, const Request& q, Reply& r) {
    int mode = q.letters[1] - '0';
    s.lastMode = mode;
    s.deviceState = static_cast<uint8_t>(mode);
    if (mode == 1 || mode == 3)
        s.restartSilenceLeft = s.restartSilentRequests;
    r.letters = "OK";
}

std::tm HostLocalTime(int64_t offsetSeconds) {
    std::time_t now = std::time(nullptr) + static_cast<std::time_t>(offsetSeconds);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

void QueryClock(MonitorState& s, const Request&, Reply& r) {
    DeviceClock c = s.clock;
    if (s.clockFollowsHost) {
        std::tm t = HostLocalTime(s.clockOffsetSeconds);
        c.day = static_cast<uint8_t>(t.tm_mday);
        c.month = static_cast<uint8_t>(t.tm_mon + 1);
        c.year = static_cast<uint8_t>(t.tm_year % 100);
        c.extra = static_cast<uint8_t>(t.tm_wday + 1);
        c.hour = static_cast<uint8_t>(t.tm_hour);
        c.minute = static_cast<uint8_t>(t.tm_min);
        c.second = static_cast<uint8_t>(t.tm_sec);
    }
    for (uint8_t b : {c.day, c.month, c.year, c.extra, c.hour, c.minute, c.second})
        r.Add(b);
}

void SetClock(MonitorState& s, const Request& q, Reply& r) {
    DeviceClock c;
    c.day = q.Byte(0);
    c.month = q.Byte(1);
    c.year = q.Byte(2);
    c.extra = q.Byte(3);
    c.hour = q.Byte(4);
    c.minute = q.Byte(5);
    c.second = q.Byte(6);
    s.clock = c;
    if (s.clockFollowsHost) {
        std::tm t{};
        t.tm_mday = c.day;
        t.tm_mon = c.month - 1;
        t.tm_year = 100 + c.year;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        t.tm_isdst = -1;
        std::time_t set = std::mktime(&t);
        if (set != static_cast<std::time_t>(-1))
            s.clockOffsetSeconds = static_cast<int64_t>(set) - static_cast<int64_t>(std::time(nullptr));
    }
    r.letters = "OK";
}

void Reset(MonitorState& s, const Request&, Reply& r) {
    ++s.resetCount;
    r.letters = "OK";
}

// Test hook "#L": count (16 bits, high byte first) data bytes, byte i = i mod 256.
void LongReply(MonitorState&, const Request& q, Reply& r) {
    size_t count = static_cast<size_t>(q.Byte(0) << 8 | q.Byte(1));
    for (size_t i = 0; i < count; ++i)
        r.Add(static_cast<uint8_t>(i));
}

} // namespace

VRXSIM_HANDLERS(Core) {
    table.Add("??", Identify);
    for (const char* mode : {"S0", "S1", "S2", "S3"})
        table.Add(mode, SetMode);
    table.Add("t?", QueryClock);
    table.Add("ts", SetClock);
    table.Add("rs", Reset);
    table.Add("#L", LongReply);
}

} // namespace vrxsim
