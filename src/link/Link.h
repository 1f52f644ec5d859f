#pragma once
// The program's link to the monitor as one object: everything the port
// layer, the exchange, the modem, the searches and the device status keep
// between two calls lives in a MonitorLink, and nowhere else. The functions
// of the link library work on the link in force, reached through Link();
// a test builds a fresh one with ScopedLink instead of resetting values.
//
// The link also holds the one activity state of the program's long
// operations. Every exchange, search, dial-up, status refresh, download,
// dump, programming, live refresh, probe test and firmware transfer holds a
// LinkGuard while it runs; a timer tick or a menu command that finds the
// link busy (LinkBusy()) skips or refuses its work.
#include "link/FtApi.h"
#include "link/SerialPort.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vrx {

// Baud rate of USB links, and of a serial link when config.r20 is missing.
constexpr uint32_t DefaultBaudRate = 250000;
// Bytes per long memory read of the download: 4000 at start and after the
// link window's OK, down to 20 over a modem call.
constexpr int MinPacketLength = 20;
constexpr int MaxPacketLength = 4000;
constexpr int DefaultPacketLength = 4000;

constexpr size_t RequestBufferSize = 256;
constexpr size_t ReplyBufferSize = 5000;

constexpr size_t MainHardwareOptionCount = 5;
// Byte 4 of the options: the device version (0 DIN rail, 1 portable, 2 panel).
constexpr uint8_t DeviceVersionUnknown = 255;

// The long operations that hold the link.
enum class LinkActivity : uint8_t {
    Exchange,      // one request and its reply
    Search,        // a search of USB bridges or serial ports
    DialUp,        // a modem dial-up
    StatusRefresh, // the main window's device status refresh
    Download,
    Dump,        // FLASH, EEPROM or SRAM dump
    Programming, // programming a measurement
    LiveRefresh, // a refresh of the live meter or the live statistics
    ProbeTest,
    Firmware, // reading, writing or verifying the firmware
};
constexpr size_t LinkActivityCount = 10;

// What runs on the link. Guards nest (a download runs exchanges, a status
// refresh a search), so each kind is counted.
class LinkActivityState {
public:
    // True while any long operation runs, or while work outside the link
    // that the link must wait for runs (a data file load, see SetOutsideWork).
    bool Busy() const;
    bool Running(LinkActivity what) const { return held_[Index(what)] > 0; }
    // True while an exchange, a search, a dial-up or a status refresh uses
    // the port at this moment. A status refresh waits only for these: a
    // running operation may ask for one between its own exchanges.
    bool PortInUse() const;
    // Work of other areas that timers wait for as for the link's own (the
    // hub installs the data file loader's "loading"; the link cannot see it).
    void SetOutsideWork(std::function<bool()> running) { outside_ = std::move(running); }

private:
    friend class LinkGuard;
    static size_t Index(LinkActivity what) { return static_cast<size_t>(what); }
    std::array<int, LinkActivityCount> held_{};
    std::function<bool()> outside_;
};

// The chosen port (as config.r20 stores it) with its baud rate and the
// packet length of long memory reads.
struct ChosenPort {
    std::string name;
    bool usb = false; // derived from the name when it is set
    uint32_t baud = DefaultBaudRate;
    int packetLength = DefaultPacketLength;
};

// The port that is open, or was opened last.
struct OpenedPort {
    bool open = false;
    bool usb = false;
    int fd = -1;
    FT_HANDLE handle = nullptr;
    std::string name; // of the port opened last, also after it was closed
    uint32_t baud = DefaultBaudRate;
    SerialSettings found; // a serial port's settings before it was opened
};

class MonitorLink {
public:
    MonitorLink();
    // Closes a serial port still open, with its settings put back (a bridge
    // belongs to its back end).
    ~MonitorLink();
    MonitorLink(const MonitorLink&) = delete;
    MonitorLink& operator=(const MonitorLink&) = delete;

    LinkActivityState& Activity() { return activity_; }

    // ---- The exchange (link/Exchange.h). The one request and the one reply
    // buffer; bytes beyond the current request keep what earlier requests
    // left there.
    uint8_t RequestBuffer[RequestBufferSize] = {};
    uint8_t ReplyBuffer[ReplyBufferSize] = {};
    // Data bytes (after the two letters, before the checksum) of the last
    // reply that passed its checks; 0 while a reply is read and after one
    // that failed.
    int ReplyDataLength = 0;
    // 1 while a request is being sent and its reply awaited.
    uint8_t CommIndicator = 0;
    // Set when a request was given up because its reply did not come in
    // time: that reply may still arrive, and must not be taken for the
    // answer to the next request.
    bool lateReplyPossible = false;
    // Exchanges that got past the re-entry check, so that the end of an
    // exchange can tell whether another one ran while its events were handled.
    unsigned exchangesStarted = 0;

    // ---- The port (link/LinkState.h, link/PortLayer.h).
    ChosenPort chosen;
    OpenedPort opened;
    // Time-outs of every serial read and write (tests shorten them).
    SerialTimeouts serialTimeouts;

    // ---- The modem (link/Modem.h).
    // 1 while a modem call is up.
    uint8_t ModemConnected = 0;
    // Set by the hang-up button; a running dial-up polls it and hangs up.
    uint8_t DialAbort = 0;

    // ---- The link window's port search: set by the abort button, polled
    // before each port, cleared when a search starts.
    uint8_t PortSearchCancel = 0;

    // ---- The device status (link/DeviceStatus.h).
    // Copy of bytes 0 .. 4 of the last "hw" reply: 0 display screens, 1
    // RC-LOOP connectable, 2 230/400 V ranges, 3 user voltage levels, 4
    // device version (255 while not read).
    std::array<uint8_t, MainHardwareOptionCount> HardwareOptions = {0, 0, 0, 0, DeviceVersionUnknown};
    // 1 when byte 1 of the last "hw" reply was 1 (RC-LOOP probes connectable).
    uint8_t HardwareOptionFlag = 0;
    // 1: the refresh identifies on the stored port before it searches the
    // USB bridges; 0 once a stored serial port has not answered (until the
    // link check or a chosen port answers).
    uint8_t TryConfiguredPort = 1;

    // ---- The USB back end: the one set (tests, the emulated monitor), else
    // the libftdi1 back end of this link, made when first used.
    void SetFtBackend(FtBackend* backend) { ftBackend_ = backend; }
    FtBackend& Ft();

private:
    LinkActivityState activity_;
    FtBackend* ftBackend_ = nullptr;
    std::unique_ptr<FtBackend> libftdi_;
};

// The link in force: the program's own, or the one a ScopedLink installed.
MonitorLink& Link();

// Installs a fresh link for its lifetime (a test's own), then restores the
// link that was in force.
class ScopedLink {
public:
    ScopedLink();
    ~ScopedLink();
    ScopedLink(const ScopedLink&) = delete;
    ScopedLink& operator=(const ScopedLink&) = delete;
    MonitorLink& operator*() { return link_; }
    MonitorLink* operator->() { return &link_; }

private:
    MonitorLink link_;
    MonitorLink* previous_;
};

// Marks a long operation as running on a link for its lifetime. Whether the
// operation may start is asked before it is taken (LinkBusy(), Running()).
class LinkGuard {
public:
    explicit LinkGuard(LinkActivity what) : LinkGuard(Link(), what) {}
    LinkGuard(MonitorLink& link, LinkActivity what);
    ~LinkGuard();
    LinkGuard(const LinkGuard&) = delete;
    LinkGuard& operator=(const LinkGuard&) = delete;

private:
    LinkActivityState& state_;
    LinkActivity what_;
};

// True while the link in force is busy (LinkActivityState::Busy): timers
// skip their tick, menu commands that need the link do nothing.
inline bool LinkBusy() {
    return Link().Activity().Busy();
}
inline bool LinkRunning(LinkActivity what) {
    return Link().Activity().Running(what);
}

// The libftdi1 back end (real bridges), one per link.
std::unique_ptr<FtBackend> MakeLibftdiBackend();

} // namespace vrx
