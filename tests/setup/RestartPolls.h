#pragma once
// The restart's polls after programming: those the emulated monitor leaves
// unanswered get a short time-out (silence costs the same whatever the
// load), every other exchange the link fixture's time-outs, long enough for a
// loaded machine to answer.
#include "link/LinkFixture.h"
#include "sim/Monitor.h"

namespace vrx::test {

class RestartPolls {
public:
    // The monitor leaves the first `count` polls of every restart unanswered
    // (a poll is one request: its time-out ends it).
    void LeaveUnanswered(vrxsim::Monitor& monitor, int count) {
        monitor.Edit([count](vrxsim::MonitorState& s) { s.restartSilentRequests = count; });
        silent_ = count;
    }
    // Called as a poll begins (its number counted from 1 in each run).
    void PollBegins(int number) const {
        SetSerialTimeouts(number <= silent_ ? SerialTimeouts{30, 30, 60} : TestTimeouts());
    }

private:
    int silent_ = 0;
};

// A programming view whose restart polls take their time-outs from `polls`.
template <class View> class QuietRestart : public View {
public:
    explicit QuietRestart(const RestartPolls& polls) : polls_(polls) {}
    void ShowWait(bool shown) override {
        View::ShowWait(shown);
        if (shown)
            begun_ = 0;
    }
    void ShowPoll(bool shown) override {
        View::ShowPoll(shown);
        if (shown)
            polls_.PollBegins(++begun_);
    }

private:
    const RestartPolls& polls_;
    int begun_ = 0;
};

} // namespace vrx::test
