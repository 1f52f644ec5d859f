#pragma once
// The Qt implementation of the UI hooks: real message boxes, the event loop,
// the system beep.
#include "shell/UiHooks.h"

namespace vrx {

class QtUiHooks : public UiHooks {
public:
    MsgAnswer Message(const MessageRequest& request) override;
    void ProcessEvents() override;
    void Beep() override;
};

// Installs a QtUiHooks instance as the hooks in force.
void InstallQtUiHooks();

} // namespace vrx
