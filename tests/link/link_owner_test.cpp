// The link's owner: one activity state that every long operation takes, and a
// fresh link per test instead of values reset by hand.
#include "LinkFixture.h"

#include "link/DeviceStatus.h"
#include "link/Link.h"

#include <fcntl.h>

namespace vrx::test {
namespace {

constexpr LinkActivity EveryActivity[] = {
    LinkActivity::Exchange,  LinkActivity::Search,   LinkActivity::DialUp,      LinkActivity::StatusRefresh,
    LinkActivity::Download,  LinkActivity::Dump,     LinkActivity::Programming, LinkActivity::LiveRefresh,
    LinkActivity::ProbeTest, LinkActivity::Firmware,
};

TEST(LinkOwner, EveryLongOperationMakesTheLinkBusyWhileItsGuardLives) {
    ScopedLink link;
    for (LinkActivity what : EveryActivity) {
        SCOPED_TRACE(static_cast<int>(what));
        EXPECT_FALSE(LinkBusy());
        {
            LinkGuard outer(what);
            EXPECT_TRUE(LinkBusy());
            EXPECT_TRUE(LinkRunning(what));
            {
                // Guards nest: the operation's own exchanges run inside it.
                LinkGuard inner(what);
                EXPECT_TRUE(LinkRunning(what));
            }
            EXPECT_TRUE(LinkRunning(what));
        }
        EXPECT_FALSE(LinkRunning(what));
    }
    EXPECT_FALSE(LinkBusy());
}

TEST(LinkOwner, WorkOutsideTheLinkHoldsTimersBackToo) {
    ScopedLink link;
    bool loading = false;
    link->Activity().SetOutsideWork([&] { return loading; });
    EXPECT_FALSE(LinkBusy());
    loading = true;
    EXPECT_TRUE(LinkBusy());
    EXPECT_FALSE(link->Activity().PortInUse());
}

TEST(LinkOwner, AFreshLinkKeepsNothingOfTheOneBefore) {
    ScopedLink first;
    SetLinkPort("4113");
    SetSerialTimeouts({1, 2, 3});
    first->ModemConnected = 1;
    first->TryConfiguredPort = 0;
    LinkGuard running(LinkActivity::Download);
    {
        ScopedLink second;
        EXPECT_EQ(&Link(), &*second);
        EXPECT_EQ(LinkPortName(), "");
        EXPECT_FALSE(LinkIsUsb());
        EXPECT_EQ(GetSerialTimeouts().readTotalMs, SerialTimeouts{}.readTotalMs);
        EXPECT_EQ(second->ModemConnected, 0);
        EXPECT_EQ(second->TryConfiguredPort, 1);
        EXPECT_EQ(second->HardwareOptions[4], DeviceVersionUnknown);
        EXPECT_FALSE(LinkBusy());
    }
    EXPECT_EQ(&Link(), &*first);
    EXPECT_EQ(LinkPortName(), "4113");
    EXPECT_EQ(GetSerialTimeouts().readTotalMs, 2);
    EXPECT_TRUE(LinkRunning(LinkActivity::Download));
}

using LinkOwnerOnPty = PtyLinkTest;

TEST_F(LinkOwnerOnPty, ALinkLetGoClosesTheSerialPortItLeftOpen) {
    int fd = -1;
    {
        ScopedLink own;
        SetLinkPort(server.PortName());
        ASSERT_EQ(OpenPort(), 0);
        fd = LinkSerialHandle();
        ASSERT_GE(fd, 0);
    }
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    // The link in force again is the test's own, untouched.
    EXPECT_FALSE(LinkIsOpen());
}

// The status refresh waits only while the port is in use; an operation that
// holds the link between its exchanges (a live refresh, a download) may ask
// for one. A plain exchange is refused only inside another exchange.
TEST_F(LinkOwnerOnPty, EachOperationIsRefusedOnlyByWhatItMustWaitFor) {
    struct Case {
        LinkActivity running;
        bool refreshSkipped;
        bool exchangeRefused;
    };
    const Case cases[] = {
        {LinkActivity::Exchange, true, true},      {LinkActivity::Search, true, false},
        {LinkActivity::DialUp, true, false},       {LinkActivity::StatusRefresh, true, false},
        {LinkActivity::Download, false, false},    {LinkActivity::LiveRefresh, false, false},
        {LinkActivity::Programming, false, false}, {LinkActivity::Dump, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.running));
        LinkGuard running(c.running);
        monitor.ClearLog();
        EXPECT_EQ(RefreshDeviceStatusLink().skipped, c.refreshSkipped);
        EXPECT_EQ(Exchange("??") == -1, c.exchangeRefused);
        EXPECT_EQ(monitor.RequestLog().empty(), c.refreshSkipped && c.exchangeRefused);
        EXPECT_TRUE(ui.shown.empty());
    }
    EXPECT_FALSE(LinkBusy());
}

} // namespace
} // namespace vrx::test
