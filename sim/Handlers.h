#pragma once
// The dispatch table of the emulated monitor: two command letters to a handler.
//
// A handler file registers its commands with
//
//     VRXSIM_HANDLERS(Memory) {
//         table.Add("F?", QueryFlash);
//         table.Add("FE", ReadFlash);
//     }
//
// and is listed in sim/CMakeLists.txt; every Monitor starts with all
// registered handlers. Tests may replace a handler on one monitor
// (Monitor::SetHandler).
#include "sim/FrameCodec.h"
#include "sim/MonitorState.h"

#include <functional>
#include <map>
#include <string>

namespace vrxsim {

// Fills `reply` (letters default to those of the request) from `state`. Leave
// `reply.silent` set for a command the monitor does not answer.
using Handler = std::function<void(MonitorState& state, const Request& request, Reply& reply)>;

class HandlerTable {
public:
    void Add(const std::string& letters, Handler handler) { handlers_[letters] = std::move(handler); }
    void Remove(const std::string& letters) { handlers_.erase(letters); }
    const Handler* Find(const std::string& letters) const {
        auto it = handlers_.find(letters);
        return it == handlers_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Handler> handlers_;
};

using HandlerSet = void (*)(HandlerTable& table);
// Remembers a set of handlers for every monitor made later. Returns true (for
// use in a static initialiser).
bool RegisterHandlerSet(HandlerSet set);
// Adds every registered set to `table`.
void AddRegisteredHandlers(HandlerTable& table);

} // namespace vrxsim

#define VRXSIM_HANDLERS(name)                                                                                \
    static void VrxsimHandlers_##name(::vrxsim::HandlerTable& table);                                        \
    [[maybe_unused]] static const bool vrxsimHandlersRegistered_##name =                                     \
        ::vrxsim::RegisterHandlerSet(&VrxsimHandlers_##name);                                                \
    static void VrxsimHandlers_##name(::vrxsim::HandlerTable& table)
