#include "shell/Clock.h"

#include "shell/DateTime.h"
#include "shell/UiHooks.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace vrx {
namespace {

class SystemClock : public Clock {
public:
    int64_t MonotonicMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    double Now() override { return CurrentLocalDateTime(); }
    void SleepMs(int ms) override {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

SystemClock systemClock;
Clock* current = &systemClock;

} // namespace

Clock& GetClock() {
    return *current;
}
void SetClock(Clock* clock) {
    current = clock ? clock : &systemClock;
}

bool WaitMs(int ms, bool processEvents, const std::function<bool()>& cancel) {
    Clock& c = GetClock();
    const int64_t end = c.MonotonicMs() + ms;
    for (;;) {
        if (cancel && cancel())
            return false;
        int64_t left = end - c.MonotonicMs();
        if (left <= 0)
            return true;
        if (processEvents)
            ProcessPendingEvents();
        c.SleepMs(static_cast<int>(left < 20 ? left : 20));
    }
}

int64_t LocalSeconds() {
    return static_cast<int64_t>(std::floor(GetClock().Now() * 86400.0 + 1e-6));
}

bool WaitSeconds(int n, bool processEvents, const std::function<bool()>& cancel) {
    Clock& c = GetClock();
    const int seconds = n > 0 ? n : 1;
    const int64_t target = LocalSeconds() + seconds;
    // The local time can jump back (end of summer time, a clock set by
    // hand); the wait then still ends when the monotonic clock has run for
    // the longest time the wait can take, not an hour later.
    const int64_t deadline = c.MonotonicMs() + (static_cast<int64_t>(seconds) + 1) * 1000;
    for (;;) {
        if (cancel && cancel())
            return false;
        if (LocalSeconds() >= target || c.MonotonicMs() >= deadline)
            return true;
        if (processEvents)
            ProcessPendingEvents();
        c.SleepMs(10);
    }
}

} // namespace vrx
