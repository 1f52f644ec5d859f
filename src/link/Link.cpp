/*
 * Keeps track of which MonitorLink is in force, counts the long operations running on a link, and
 * creates the libftdi USB back end on first use.
 */
#include "link/Link.h"

#include "link/SerialPort.h"

namespace vrx {

namespace {

// The link in force; null while the program's own is in force.
MonitorLink* installed = nullptr;

// A function-local static, so the program's own link is built on the first call.
MonitorLink& ProgramLink() {
    static MonitorLink link;
    return link;
}

} // namespace

bool LinkActivityState::Busy() const {
    for (int held : held_)
        if (held > 0)
            return true;
    // The counts are checked first; the outside callback is asked only when no count is held and a
    // callback was set.
    return outside_ && outside_();
}

bool LinkActivityState::PortInUse() const {
    return Running(LinkActivity::Exchange) || Running(LinkActivity::Search) ||
           Running(LinkActivity::DialUp) || Running(LinkActivity::StatusRefresh);
}

MonitorLink::MonitorLink() = default;

MonitorLink::~MonitorLink() {
    if (opened.open && opened.fd >= 0)
        CloseSerialDevice(opened.fd, opened.found);
}

// A back end set with SetFtBackend wins; the libftdi one is made once and kept, even while another
// is set.
FtBackend& MonitorLink::Ft() {
    if (ftBackend_)
        return *ftBackend_;
    if (!libftdi_)
        libftdi_ = MakeLibftdiBackend();
    return *libftdi_;
}

MonitorLink& Link() {
    return installed ? *installed : ProgramLink();
}

// The link that was in force is kept, so nested scopes restore the links in reverse order.
ScopedLink::ScopedLink() : previous_(installed) {
    installed = &link_;
}

ScopedLink::~ScopedLink() {
    installed = previous_;
}

// Holds a reference to the link's activity state, so the guard must end before its link does.
LinkGuard::LinkGuard(MonitorLink& link, LinkActivity what) : state_(link.Activity()), what_(what) {
    ++state_.held_[LinkActivityState::Index(what_)];
}

LinkGuard::~LinkGuard() {
    --state_.held_[LinkActivityState::Index(what_)];
}

// Reads the link in force, so a ScopedLink has its own time-outs.
const SerialTimeouts& GetSerialTimeouts() {
    return Link().serialTimeouts;
}

void SetSerialTimeouts(const SerialTimeouts& timeouts) {
    Link().serialTimeouts = timeouts;
}

} // namespace vrx
