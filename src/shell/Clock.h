#pragma once
// The one clock of the program. Every wait (whole seconds, retry pauses,
// restart polling, modem pauses) goes through it so that tests can run them
// instantly with a FakeClock.
#include <cstdint>
#include <functional>

namespace vrx {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds, for time-outs and pauses.
    virtual int64_t MonotonicMs() = 0;
    // Local wall-clock time as days since 1899-12-30 (with the fraction of the day).
    virtual double Now() = 0;
    virtual void SleepMs(int ms) = 0;
};

Clock& GetClock();
void SetClock(Clock* clock); // nullptr restores the system clock

// Waits `ms` milliseconds; with `processEvents` pending window events run
// about every 20 ms meanwhile. `cancel` (optional) ends the wait early when it
// returns true. Returns false when cancelled.
bool WaitMs(int ms, bool processEvents, const std::function<bool()>& cancel = {});
// Local time in whole seconds since the epoch of Now().
int64_t LocalSeconds();
// Waits until the local seconds count has advanced by `n` (n = 0: until the
// next change of the count, the "next whole second").
bool WaitSeconds(int n, bool processEvents, const std::function<bool()>& cancel = {});

// A clock for tests: time stands still until slept or advanced.
class FakeClock : public Clock {
public:
    explicit FakeClock(double now = 45000.5) : now_(now) {}
    int64_t MonotonicMs() override { return mono_; }
    double Now() override { return now_; }
    void SleepMs(int ms) override { Advance(ms); }
    void Advance(int64_t ms) {
        mono_ += ms;
        now_ += static_cast<double>(ms) / 86400000.0;
        slept_ += ms;
    }
    void SetNow(double now) { now_ = now; }
    int64_t TotalSleptMs() const { return slept_; }

private:
    int64_t mono_ = 1000000;
    double now_;
    int64_t slept_ = 0;
};

} // namespace vrx
