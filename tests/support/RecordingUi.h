#pragma once
// UI hooks for tests: answers scripted questions in order and records every
// message shown.
#include "shell/UiHooks.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vrx::test {

class RecordingUi : public UiHooks {
public:
    RecordingUi() { SetUiHooks(this); }
    ~RecordingUi() override { SetUiHooks(nullptr); }

    MsgAnswer Message(const MessageRequest& r) override {
        shown.push_back(r);
        if (!answers.empty()) {
            MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        if (r.buttons & BtnYes)
            return MsgAnswer::Yes;
        return MsgAnswer::Ok;
    }
    void ProcessEvents() override {
        ++eventRuns;
        if (onEvents)
            onEvents();
    }
    void Beep() override { ++beeps; }

    // Text ids of the messages shown, in order.
    std::vector<int> TextIds() const {
        std::vector<int> ids;
        for (auto& m : shown)
            ids.push_back(m.textId);
        return ids;
    }

    std::vector<MessageRequest> shown;
    std::deque<MsgAnswer> answers;
    int eventRuns = 0;
    int beeps = 0;
    std::function<void()> onEvents;
};

} // namespace vrx::test
