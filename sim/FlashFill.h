#pragma once
// The emulated monitor's data memory filled from a described measurement
// (the generator of datagen/), and a recording that goes on while the
// program reads the memory.
#include "sim/Monitor.h"
#include "sim/datagen/DataGen.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vrxsim {

// The memory, the pointers of "*p" and the set-up of "k?" (quantity flags,
// interval, memory mode) as the monitor has them after recording `m` from
// block `startBlock` on. Returns the image written.
FlashImage FillFlash(MonitorState& state, const Measurement& m, int startBlock = 0);
// Erases a block: all its bytes read 0xFF.
void EraseFlashBlock(MonitorState& state, int block);
// Erases the slots of a block from slot `firstErased` on (record length R).
void CutBlock(MonitorState& state, int block, int firstErased, int recordLength);

// Hooks that run before the monitor answers a request of the given letters
// (their handlers are wrapped once, when this object is made; the wrap stays
// with the monitor). A hook sees the state under the monitor's lock.
class RequestHooks {
public:
    using Hook = std::function<void(MonitorState& state, const Request& request)>;
    RequestHooks(Monitor& monitor, const std::vector<std::string>& letters);
    void Add(Hook hook);

private:
    struct List {
        std::mutex mutex;
        std::vector<Hook> hooks;
    };
    std::shared_ptr<List> list_;
};

// A recording that goes on: every `everyRequests` requests the monitor
// writes the next record of `m` after the `image`'s records, in the next
// slot, or in the next block (erased first) when a block is full; in
// circular mode block 0 follows block 31, in stop mode the recording ends
// with the memory. The write pointer of "*p" follows.
RequestHooks::Hook ContinueRecording(const Measurement& m, const FlashImage& image, int everyRequests,
                                     int startBlock = 0);
// Runs `action` once, before the `nth` request (1 = the first) seen.
RequestHooks::Hook OnNthRequest(int nth, std::function<void(MonitorState& state)> action);

} // namespace vrxsim
