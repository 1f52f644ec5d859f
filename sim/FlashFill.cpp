/*
 * Writes a generated measurement into an emulated monitor's flash and settings, edits flash
 * blocks, and lets tests change the state while the program talks to the monitor. FillFlash builds
 * the image with BuildFlash, then copies its pointers and the measurement's set-up into the memory
 * and settings state. RequestHooks wraps the handlers of chosen letters so registered hooks run
 * under the list's mutex before the original handler. ContinueRecording and OnNthRequest build
 * such hooks, each keeping its counters in shared state captured by the returned function.
 */
#include "sim/FlashFill.h"

#include <algorithm>

namespace vrxsim {

FlashImage FillFlash(MonitorState& state, const Measurement& m, int startBlock) {
    FlashImage image = BuildFlash(m, startBlock);
    LoadFlashImage(state, image.bytes);
    MemoryState& mem = state.commands.memory;
    mem.recordLength = static_cast<uint8_t>(image.recordLength);
    mem.startAddress = image.startAddress;
    mem.writeAddress = image.writeAddress;
    mem.ringFlag = m.memoryMode;
    mem.fullFlag = image.full ? 1 : 0;
    mem.interval = static_cast<uint16_t>(m.intervalSeconds);
    SettingsState& k = state.commands.settings;
    k.quantityFlags.fill(0);
    // Quantity numbers index quantityFlags directly, so each must be below the array's size;
    // quantities not listed keep the 0 from the fill above.
    for (int q : m.quantities)
        k.quantityFlags[static_cast<size_t>(q)] = 1;
    k.interval = static_cast<uint16_t>(m.intervalSeconds);
    k.memoryMode = m.memoryMode;
    // The set-up the recording was programmed with: its start, texts and
    // voltage mode.
    k.startDay = static_cast<uint8_t>(m.start.day);
    k.startMonth = static_cast<uint8_t>(m.start.month);
    // The year is stored in one byte as its offset from 2000.
    k.startYear = static_cast<uint8_t>(m.start.year - 2000);
    k.startHour = static_cast<uint8_t>(m.start.hour);
    k.startMinute = static_cast<uint8_t>(m.start.minute);
    k.startSecond = static_cast<uint8_t>(m.start.second);
    k.startMode = m.startMode;
    k.clockSync = m.clockSync;
    k.phaseFlag = m.phaseFlag;
    // Texts are cut to 19 bytes so the 20-byte field keeps at least one trailing zero; a
    // 25-character name keeps its first 19.
    auto copyText = [](std::array<uint8_t, 20>& field, const std::string& text) {
        field.fill(0);
        std::copy_n(text.begin(), std::min(text.size(), field.size() - 1), field.begin());
    };
    copyText(k.name, m.texts[0]);
    copyText(k.note, m.texts[1]);
    copyText(k.operatorName, m.texts[2]);
    return image;
}

// Block b covers the FlashBlockSize bytes from b times FlashBlockSize; block must lie within the
// flash.
void EraseFlashBlock(MonitorState& state, int block) {
    auto& flash = state.commands.memory.flash;
    auto at = flash.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(block) * FlashBlockSize);
    std::fill(at, at + static_cast<std::ptrdiff_t>(FlashBlockSize), 0xFF);
}

// Keeps slots below firstErased and sets the rest of the block to 0xFF. The start is clamped to
// the block's end, so a firstErased past the last slot erases nothing. With R 16 and firstErased
// 3, erasing starts at byte 48 of the block.
void CutBlock(MonitorState& state, int block, int firstErased, int recordLength) {
    auto& flash = state.commands.memory.flash;
    const size_t base = static_cast<size_t>(block) * FlashBlockSize;
    const size_t from = base + static_cast<size_t>(firstErased) * static_cast<size_t>(recordLength);
    std::fill(flash.begin() + static_cast<std::ptrdiff_t>(std::min(from, base + FlashBlockSize)),
              flash.begin() + static_cast<std::ptrdiff_t>(base + FlashBlockSize), 0xFF);
}

// Originals come from a fresh table of registered handlers, not the monitor's current ones; a
// letter with no registered handler gets a wrapper that only runs the hooks and leaves the reply
// as passed in.
RequestHooks::RequestHooks(Monitor& monitor, const std::vector<std::string>& letters)
    : list_(std::make_shared<List>()) {
    HandlerTable registered;
    AddRegisteredHandlers(registered);
    for (const std::string& l : letters) {
        const Handler* found = registered.Find(l);
        Handler original = found ? *found : Handler{};
        // The wrapper captures the shared list, not this object, so hooks added later still run
        // and the wrapper keeps working after this object is destroyed.
        monitor.SetHandler(
            l, [list = list_, original](MonitorState& state, const Request& request, Reply& reply) {
                {
                    // The lock is released before the original handler runs. A hook must not call
                    // Add on the same list, since std::mutex is not recursive.
                    std::lock_guard lock(list->mutex);
                    for (auto& hook : list->hooks)
                        hook(state, request);
                }
                if (original)
                    original(state, request, reply);
            });
    }
}

void RequestHooks::Add(Hook hook) {
    std::lock_guard lock(list_->mutex);
    list_->hooks.push_back(std::move(hook));
}

// Record k goes to block start plus k / S, wrapping in circular mode, at slot k % S. With S 10,
// start 2 and 25 records written, the next firing writes record 25 to block 4, slot 5.
RequestHooks::Hook ContinueRecording(const Measurement& m, const FlashImage& image, int everyRequests,
                                     int startBlock) {
    struct Recording {
        Measurement m;
        int64_t next = 0; // index of the next record
        int64_t requests = 0;
        int every = 1;
        int start = 0;
        int R = 0, S = 0;
    };
    auto r = std::make_shared<Recording>();
    r->m = m;
    r->next = image.recordsWritten;
    // An interval below 1 becomes 1, so the hook then writes on every request.
    r->every = std::max(everyRequests, 1);
    r->start = startBlock;
    r->R = image.recordLength;
    r->S = image.slotsPerBlock;
    return [r](MonitorState& state, const Request&) {
        if (++r->requests % r->every != 0)
            return;
        const int64_t fill = r->next / r->S;
        const bool circular = r->m.memoryMode != 0;
        // In stop mode writing ends once the next record would fall past the last block; in
        // circular mode the block index wraps to 0.
        if (!circular && r->start + fill >= static_cast<int64_t>(FlashSize / FlashBlockSize))
            return; // stop mode: the memory is full
        const int block =
            static_cast<int>((r->start + fill) % static_cast<int64_t>(FlashSize / FlashBlockSize));
        const int slot = static_cast<int>(r->next % r->S);
        // A block is erased only when its first slot is about to be written, so earlier records
        // stay intact until the recording wraps onto their block.
        if (slot == 0)
            EraseFlashBlock(state, block);
        const auto record = BuildRecord(r->m, static_cast<int>(r->next));
        const size_t at = static_cast<size_t>(block) * FlashBlockSize + static_cast<size_t>(slot) * r->R;
        std::copy(record.begin(), record.end(),
                  state.commands.memory.flash.begin() + static_cast<std::ptrdiff_t>(at));
        ++r->next;
        // The write pointer is left at the byte just after the record written.
        state.commands.memory.writeAddress = static_cast<uint32_t>(at + static_cast<size_t>(r->R));
    };
}

// Copies of the returned function share the counter and so count together; the action runs only on
// the call where the count equals nth, and never if nth is below 1.
RequestHooks::Hook OnNthRequest(int nth, std::function<void(MonitorState& state)> action) {
    auto seen = std::make_shared<int>(0);
    return [seen, nth, action = std::move(action)](MonitorState& state, const Request&) {
        if (++*seen == nth)
            action(state);
    };
}

} // namespace vrxsim
