/*
 * Checks a monitor before the RC-LOOP probe test and advances the test one exchange at a time.
 * PrepareProbeTest identifies the monitor, requires hardware option 7, and stops a monitor that is
 * not idle after asking. ProbeTestRun keeps the next (input, range) between calls to Step. It
 * skips unticked inputs, and after the last range it moves to the next input.
 */
#include "service/ProbeTest.h"

#include "link/DeviceRecords.h"
#include "link/IdentityCommands.h"
#include "link/Link.h"
#include "link/RangeCommands.h"
#include "shell/UiHooks.h"

#include <string>

namespace vrx {

namespace {
// Hardware option byte: the monitor can control RC-LOOP probes.
constexpr size_t RcLoopControlOption = 7;
} // namespace

bool PrepareProbeTest() {
    uint16_t serial = 0;
    uint8_t state = 0, further = 0;
    std::string text;
    if (IdentifyDeviceQuiet(serial, state, further, text, 1) < 0)
        return false;
    HardwareOptionBytes options{};
    if (QueryHardwareOptions(options, 1) != 0 || options[RcLoopControlOption] != 1) {
        ShowMessage(40, 2615, MsgIcon::Error);
        return false;
    }
    if (state != 0) {
        if (ShowMessage(38, 2614, MsgIcon::Information, BtnYes | BtnNo, 1) != MsgAnswer::Yes)
            return false;
        SetDeviceMode(0, 1); // reports its own outcome; the test goes on
    }
    return true;
}

bool ProbeTestRun::Step(ProbeTestView& view) {
    LinkGuard busy(LinkActivity::ProbeTest);
    // Inputs are only skipped at range 0, when a new input begins. If four inputs in a row are
    // unticked, none is ticked.
    for (int tried = 0; range_ == 0 && !view.InputTicked(input_); ++tried) {
        if (tried == ProbeInputs)
            return false;
        input_ = (input_ + 1) % ProbeInputs;
    }
    const int input = input_, range = range_;
    view.ShowProbeStatus(input, range, ProbeStatus::Communicating);
    ProcessPendingEvents();
    const bool ok = SendProbeTest(static_cast<uint8_t>(input), static_cast<uint8_t>(range)) == 0;
    view.ShowProbeStatus(input, range, ok ? ProbeStatus::Ok : ProbeStatus::Error);
    if (++range_ == ProbeRanges) {
        range_ = 0;
        input_ = (input_ + 1) % ProbeInputs;
    }
    return true;
}

} // namespace vrx
