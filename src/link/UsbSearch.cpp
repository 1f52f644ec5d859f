#include "link/UsbSearch.h"

#include "link/FtApi.h"
#include "link/IdentityCommands.h"
#include "link/Link.h"
#include "link/PortLayer.h"
#include "shell/ShellEvents.h"
#include "shell/UiHooks.h"

#include <algorithm>
#include <optional>
#include <string>

namespace vrx {

bool ListUsbLocations(std::vector<uint32_t>& locations) {
    // The listing gives the number attached too: no separate count (each
    // asks the USB stack to walk the whole bus).
    uint32_t listing[MaxUsbDevices] = {};
    uint32_t listed = MaxUsbDevices; // capacity in, number attached out
    FT_STATUS status = FT_ListDevices(listing, &listed, FT_LIST_ALL | FT_OPEN_BY_LOCATION);
    ProcessPendingEvents();
    if (status != FT_OK)
        return false;
    locations.assign(listing, listing + std::min<uint32_t>(listed, MaxUsbDevices));
    return true;
}

std::string OpenUsbDescription() {
    FT_DEVICE type = 0;
    uint32_t id = 0;
    char serialNumber[16] = {}, description[64] = {};
    FT_GetDeviceInfo(LinkUsbHandle(), &type, &id, serialNumber, description, nullptr);
    description[sizeof description - 1] = 0;
    return description;
}

namespace {

// Tries each bridge with "??" (silently): the last one that answered.
std::optional<uint32_t> LastAnsweringBridge(const std::vector<uint32_t>& locations) {
    LinkGuard busy(LinkActivity::Search);
    std::optional<uint32_t> answered;
    for (const uint32_t location : locations) {
        if (OpenUsbPort(location, 0) != 0)
            continue;
        OpenUsbDescription();
        Shell().ShowSearchPort("USB(" + std::to_string(location) + ")");
        ProcessPendingEvents();
        uint16_t deviceSerial = 0;
        uint8_t state = 0, further = 0;
        std::string text;
        const bool found = IdentifyDevice(deviceSerial, state, further, text, 0) == 0;
        ProcessPendingEvents();
        if (found)
            answered = location;
        ClosePort();
    }
    return answered;
}

} // namespace

int FindUsbDevice() {
    std::vector<uint32_t> locations;
    if (!ListUsbLocations(locations))
        return -1;

    // The candidates are opened in turn as the link; the serial port that
    // may be open now must not stay open behind them.
    ClosePort();
    const std::optional<uint32_t> answered = LastAnsweringBridge(locations);
    if (!answered)
        return -1;
    OpenUsbPort(*answered, 0);
    SetLinkPort(std::to_string(*answered));
    SaveConfig();
    return 0;
}

} // namespace vrx
