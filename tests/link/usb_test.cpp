// The USB side of the link: the FT_* status paths, the set-up of a bridge, the
// exchange through the emulated bridge and the search for a monitor.
#include "LinkFixture.h"

#include "link/IdentityCommands.h"
#include "link/PortSearch.h"
#include "link/UsbSearch.h"
#include "shell/SafeFile.h"

#include <algorithm>
#include <fcntl.h>

namespace vrx::test {
namespace {

using vrxsim::Fault;

class FtStatusTest : public UsbLinkTest, public ::testing::WithParamInterface<FT_STATUS> {};

// Each instance opens the link first so that it can see CheckFtStatus close it. With the show flag
// 1, a status above zero returns -1 and releases the bridge's one handle. Statuses up to 18 show a
// single error box with caption 90 and text 90 plus the status; for example FT_IO_ERROR (4) gives
// 94, as the later tests expect.
TEST_P(FtStatusTest, DriverErrorsCloseTheLink) {
    const FT_STATUS status = GetParam();
    ASSERT_EQ(OpenPort(), 0);
    ASSERT_EQ(bridge.OpenHandles(), 1);
    EXPECT_EQ(CheckFtStatus(status, 1), -1);
    EXPECT_FALSE(LinkIsOpen());
    EXPECT_EQ(bridge.OpenHandles(), 0);
    // Only statuses 1 to 18 have a text of their own; 19 and 25 close the link without any
    // message.
    if (status <= 18) {
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].captionId, 90);
        EXPECT_EQ(ui.shown[0].textId, 90 + static_cast<int>(status));
        EXPECT_EQ(ui.shown[0].icon, MsgIcon::Error);
    } else {
        EXPECT_TRUE(ui.shown.empty());
    }
}

// Range is end-exclusive, so this covers 1 to 19 and reaches one status past the last with a text.
// The Beyond instance adds 25, well past that, and keeps gtest's default index name.
INSTANTIATE_TEST_SUITE_P(Statuses, FtStatusTest, ::testing::Range<FT_STATUS>(1, 20),
                         [](const auto& info) { return "Status" + std::to_string(info.param); });
INSTANTIATE_TEST_SUITE_P(Beyond, FtStatusTest, ::testing::Values<FT_STATUS>(25));

// FT_OK returns 0 and leaves the link open. With the show flag 0, a failing status still closes
// the link but adds nothing to ui.shown.
TEST_F(UsbLinkTest, StatusesWithoutShowErrorsOrWithoutFault) {
    ASSERT_EQ(OpenPort(), 0);
    EXPECT_EQ(CheckFtStatus(FT_OK, 1), 0);
    EXPECT_TRUE(LinkIsOpen());
    EXPECT_EQ(CheckFtStatus(FT_IO_ERROR, 0), -1);
    EXPECT_FALSE(LinkIsOpen());
    EXPECT_TRUE(ui.shown.empty());
}

// The settings are read back from the emulated bridge after the open: 250000 baud, 8N1, RTS/CTS
// flow, RTS and DTR raised, 16 ms latency, 4096-byte in transfers and a 1200 ms read time-out.
TEST_F(UsbLinkTest, OpenSetsUpTheBridge) {
    ASSERT_EQ(OpenUsbPort(Location, 1), 0);
    EXPECT_TRUE(LinkIsOpen());
    EXPECT_TRUE(OpenLinkIsUsb());
    auto s = bridge.SettingsOf(Location);
    EXPECT_EQ(s.baud, 250000u);
    EXPECT_EQ(s.bits, FT_BITS_8);
    EXPECT_EQ(s.stopBits, FT_STOP_BITS_1);
    EXPECT_EQ(s.parity, FT_PARITY_NONE);
    EXPECT_EQ(s.flow, FT_FLOW_RTS_CTS);
    EXPECT_TRUE(s.rts);
    EXPECT_TRUE(s.dtr);
    EXPECT_EQ(s.latencyMs, 16);
    EXPECT_EQ(s.inTransferSize, 4096u);
    EXPECT_EQ(bridge.ReadTimeoutMs(Location), 1200u);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(UsbLinkTest, FailingSetUpStepClosesTheBridge) {
    // The failing step comes after FT_OpenEx, so the handle already opened must be closed again
    // for OpenHandles to reach 0. The report is text 94, that is 90 plus FT_IO_ERROR.
    bridge.FailCall("FT_SetLatencyTimer", FT_IO_ERROR);
    EXPECT_EQ(OpenUsbPort(Location, 1), -1);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{94}));
    EXPECT_EQ(bridge.OpenHandles(), 0);
    EXPECT_FALSE(LinkIsOpen());
}

TEST_F(UsbLinkTest, MissingBridge) {
    // No bridge is attached at location 999. The second call, with the show flag 0, fails the same
    // way but shows nothing.
    EXPECT_EQ(OpenUsbPort(999, 1), -1);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{92})); // FT_DEVICE_NOT_FOUND
    ui.shown.clear();
    EXPECT_EQ(OpenUsbPort(999, 0), -1);
    EXPECT_TRUE(ui.shown.empty());
}

// A second OpenPort on an open link makes no driver call at all, so the bridge counts one open.
TEST_F(UsbLinkTest, OpenPortWhenOpenTouchesNothing) {
    ASSERT_EQ(OpenPort(), 0);
    bridge.ClearCalls();
    EXPECT_EQ(OpenPort(), 0);
    EXPECT_TRUE(bridge.Calls().empty());
    EXPECT_EQ(bridge.OpenCount(Location), 1);
}

TEST_F(UsbLinkTest, NameThatIsNoNumberCannotBeOpened) {
    // A USB port name is taken as a location number, and 99999999999 does not fit 32 bits, so the
    // open is refused.
    SetLinkPort("99999999999"); // beyond 32 bits
    EXPECT_EQ(OpenPort(), -1);
    EXPECT_FALSE(LinkIsOpen());
}

// Each identity field comes through the bridge from the monitor's state: the serial number, the
// device state and the status byte (into further). The starting 9s show that both bytes are
// overwritten.
TEST_F(UsbLinkTest, ExchangeThroughTheBridge) {
    uint16_t serial = 0;
    uint8_t state = 9, further = 9;
    std::string text;
    monitor.State().serialNumber = 40001;
    monitor.State().deviceState = 1;
    monitor.State().statusByte = 7;
    ASSERT_EQ(IdentifyDevice(serial, state, further, text, 1), 0);
    EXPECT_EQ(serial, 40001);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(further, 7);
    EXPECT_EQ(text, monitor.State().identity);
}

TEST_F(UsbLinkTest, BusyOnEveryAttemptReopensTheBridgeBetween) {
    // The monitor answers busy to three requests. The exchange makes three attempts and then gives
    // up silently. The test clock only counts sleeps, so at most two waits of up to 1010 ms fall
    // between the attempts.
    monitor.AddFault(Fault::Busy(3));
    EXPECT_EQ(Exchange("S0", {}, 1), -1);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(monitor.RequestLog().size(), 3u);
    EXPECT_EQ(bridge.OpenCount(Location), 3); // closed and opened again before attempts 2 and 3
    EXPECT_LE(clock.TotalSleptMs(), 2 * 1010);
}

TEST_F(UsbLinkTest, DriverErrorOnWriteIsRetriedOnAReopenedLink) {
    // Only the first FT_Write fails. Its error is shown once, the link is reopened (two opens),
    // and the retried request is the only one the monitor logs, because the failed write delivered
    // nothing.
    bridge.FailCall("FT_Write", FT_IO_ERROR);
    EXPECT_EQ(Exchange("??", {}, 1), 0);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{94}));
    EXPECT_EQ(bridge.OpenCount(Location), 2);
    EXPECT_EQ(monitor.RequestLog().size(), 1u);
}

TEST_F(UsbLinkTest, DriverErrorOnReadFails) {
    // FT_Read fails three times. Each failure shows text 94, and after the third the exchange
    // returns -1 with the link closed.
    bridge.FailCall("FT_Read", FT_IO_ERROR, 3);
    EXPECT_EQ(Exchange("??", {}, 1), -1);
    EXPECT_EQ(ui.TextIds(), (std::vector<int>{94, 94, 94}));
    EXPECT_FALSE(LinkIsOpen());
}

TEST_F(UsbLinkTest, DroppedBridgeCannotBeReopened) {
    ASSERT_EQ(OpenPort(), 0);
    // While the link is dropped, the exchange fails and closes the link. After RestoreLink,
    // Exchange opens the link again by itself and succeeds.
    monitor.DropLink();
    EXPECT_EQ(Exchange("??", {}, 0), -1);
    EXPECT_FALSE(LinkIsOpen());
    monitor.RestoreLink();
    EXPECT_EQ(Exchange("??", {}, 0), 0);
}

TEST_F(UsbLinkTest, CountUsbDevices) {
    // A failed listing leaves count at its old value, 77, and shows no message.
    uint32_t count = 77;
    ASSERT_EQ(CountUsbDevices(count), 0);
    EXPECT_EQ(count, 1u);
    bridge.FailCall("FT_ListDevices", FT_IO_ERROR);
    count = 77;
    EXPECT_EQ(CountUsbDevices(count), -1);
    EXPECT_EQ(count, 77u);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(UsbLinkTest, ListingNeverOverrunsItsArray) {
    for (uint32_t i = 1; i <= 5; ++i)
        bridge.Attach(100 + i, nullptr);
    uint32_t ids[3] = {};
    // count 2 limits how many ids are written. The total, 6, still comes back, and the third slot
    // of the array stays 0, which shows that nothing was written past the limit.
    uint32_t count = 2;
    ASSERT_EQ(FT_ListDevices(ids, &count, FT_LIST_ALL | FT_OPEN_BY_LOCATION), FT_OK);
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(ids[0], Location);
    EXPECT_EQ(ids[1], 101u);
    EXPECT_EQ(ids[2], 0u);
}

// The EEPROM calls act on the open link's handle. The emulated bridge records one erasure, the
// programmed flag and the serial number passed in.
TEST_F(UsbLinkTest, BridgeIdentityCalls) {
    ASSERT_EQ(OpenPort(), 0);
    EXPECT_EQ(FT_EraseEE(LinkUsbHandle()), FT_OK);
    uint32_t size = 0;
    EXPECT_EQ(FT_EE_UASize(LinkUsbHandle(), &size), FT_OK);
    FT_PROGRAM_DATA data;
    data.VendorId = 0x0403;
    data.ProductId = 0x6001;
    data.SerialNumber = "65535";
    EXPECT_EQ(FT_EE_Program(LinkUsbHandle(), &data), FT_OK);
    auto identity = bridge.IdentityOf(Location);
    EXPECT_TRUE(identity.programmed);
    EXPECT_EQ(identity.erasures, 1);
    EXPECT_EQ(identity.serialNumber, "65535");
    EXPECT_EQ(identity.data.Signature2, 0xFFFFFFFFu);
}

// --- The search for a monitor on the bridges ------------------------------

class UsbSearchTest : public LinkTestBase {
protected:
    // The emulated bridge becomes the FT back end. ttyS0 is the port to which a failed search must
    // leave the link. The foreign monitor gets an identity text of its own, so it answers but is
    // not taken as a monitor.
    void SetUp() override {
        LinkTestBase::SetUp();
        SetFtBackend(&bridge);
        SetLinkPort("ttyS0");
        foreign.State().identity = "XYZ other dev  ";
    }
    // An empty result means that nothing was stored: either config.r20 is missing or it cannot be
    // decoded into a port name.
    std::string StoredPort() {
        std::string bytes, name;
        uint32_t baud = 0;
        if (!ReadWholeFile(SettingsPath("config.r20"), bytes) || !DecodePortConfig(bytes, name, baud))
            return "";
        return name;
    }

    vrxsim::EmulatedBridge bridge;
    vrxsim::Monitor first, second, foreign;
};

// With no bridge attached, the search fails and neither the port name nor the stored settings
// change.
TEST_F(UsbSearchTest, NoBridgeAttached) {
    EXPECT_EQ(FindUsbDevice(), -1);
    EXPECT_EQ(LinkPortName(), "ttyS0");
    EXPECT_EQ(StoredPort(), "");
}

TEST_F(UsbSearchTest, OneAnsweringBridgeBecomesTheLink) {
    bridge.Attach(4113, &first);
    RecordingShell shell;
    ASSERT_EQ(FindUsbDevice(), 0);
    EXPECT_EQ(LinkPortName(), "4113");
    EXPECT_TRUE(LinkIsUsb());
    EXPECT_TRUE(LinkIsOpen());
    EXPECT_EQ(bridge.OpenHandles(), 1);
    EXPECT_EQ(StoredPort(), "4113");
    EXPECT_EQ(shell.searchPorts, (std::vector<std::string>{"USB(4113)"}));
    EXPECT_EQ(first.RequestLetters(), (std::vector<std::string>{"??"}));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(UsbSearchTest, SeveralBridgesKeepTheLastThatAnswers) {
    // Bridge 17 receives no request because its FT_OpenEx fails. 18 is silent, and 20 answers but
    // is rejected. Of those that answer, 19 is the last accepted, and it alone keeps a handle
    // open.
    bridge.Attach(17, &first);
    bridge.Attach(18, nullptr); // nothing behind it answers
    bridge.Attach(19, &second);
    bridge.Attach(20, &foreign);                        // answers, but is no VRX
    bridge.FailCall("FT_OpenEx", FT_DEVICE_NOT_OPENED); // the first bridge cannot be opened
    ASSERT_EQ(FindUsbDevice(), 0);
    EXPECT_EQ(LinkPortName(), "19");
    EXPECT_EQ(StoredPort(), "19");
    EXPECT_EQ(bridge.OpenHandles(), 1);
    EXPECT_TRUE(LinkIsOpen());
    EXPECT_TRUE(first.RequestLog().empty());
    EXPECT_EQ(second.RequestLog().size(), 1u);
    EXPECT_EQ(foreign.RequestLog().size(), 1u);
    EXPECT_TRUE(ui.shown.empty());
    // The open link is the bridge kept.
    EXPECT_EQ(Exchange("??"), 0);
    EXPECT_EQ(second.RequestLog().size(), 2u);
}

// When two bridges answer, the later location, 4114, wins.
TEST_F(UsbSearchTest, TwoAnsweringBridgesKeepTheSecond) {
    bridge.Attach(4113, &first);
    bridge.Attach(4114, &second);
    ASSERT_EQ(FindUsbDevice(), 0);
    EXPECT_EQ(LinkPortName(), "4114");
    EXPECT_EQ(StoredPort(), "4114");
}

// No bridge is accepted, so every handle is closed again and the serial port name stays.
TEST_F(UsbSearchTest, NoneAnswering) {
    bridge.Attach(17, nullptr);
    bridge.Attach(18, &foreign);
    EXPECT_EQ(FindUsbDevice(), -1);
    EXPECT_EQ(LinkPortName(), "ttyS0");
    EXPECT_FALSE(LinkIsUsb());
    EXPECT_EQ(bridge.OpenHandles(), 0);
    EXPECT_EQ(StoredPort(), "");
}

TEST_F(UsbSearchTest, ListingFailure) {
    bridge.Attach(17, &first);
    // The listing fails on both of its first two calls, and the search ends with -1 without
    // touching the port name.
    bridge.FailCall("FT_ListDevices", FT_IO_ERROR, 2);
    EXPECT_EQ(FindUsbDevice(), -1);
    EXPECT_EQ(LinkPortName(), "ttyS0");
}

// The open serial link is closed before the search. Its old descriptor no longer answers fcntl,
// and the serial handle reads -1.
TEST_F(UsbSearchTest, OpenSerialLinkIsClosedFirst) {
    vrxsim::Monitor onSerial;
    vrxsim::PtyServer server(onSerial);
    ASSERT_TRUE(server.Start());
    SetLinkPort(server.PortName());
    ASSERT_EQ(OpenPort(), 0);
    const int serialFd = LinkSerialHandle();
    bridge.Attach(4113, &first);
    ASSERT_EQ(FindUsbDevice(), 0);
    EXPECT_EQ(LinkSerialHandle(), -1);
    EXPECT_EQ(fcntl(serialFd, F_GETFD), -1); // the descriptor is closed
    EXPECT_EQ(LinkPortName(), "4113");
    ClosePort();
    server.Stop();
}

} // namespace
} // namespace vrx::test

namespace vrx::test {
namespace {

using UsbHandBackTest = UsbSearchTest;

// Counts the entries of the call log that equal name exactly.
int CountCalls(const std::vector<std::string>& calls, const std::string& name) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

// Every bridge a search opens is closed again: the ones that do not answer,
// the one whose set-up fails, and those of the link window's search, which
// keeps none. (With the libftdi1 back end the close is what gives a bridge
// back to the kernel's serial driver; that back end needs a real bridge.)
TEST_F(UsbHandBackTest, EveryBridgeTriedIsClosedAgain) {
    bridge.Attach(17, nullptr);
    bridge.Attach(18, &foreign);
    bridge.Attach(19, &first);
    bridge.Attach(20, nullptr);
    // Clearing the log after these set-ups means that it holds only the search's own calls, so the
    // open and close counts compare one search.
    bridge.FailCall("FT_SetBaudRate", FT_IO_ERROR); // the set-up of bridge 17 fails
    bridge.ClearCalls();
    ASSERT_EQ(FindUsbDevice(), 0);
    EXPECT_EQ(bridge.OpenHandles(), 1); // the one that answered is the link
    ClosePort();
    EXPECT_EQ(bridge.OpenHandles(), 0);
    const std::vector<std::string> calls = bridge.Calls();
    EXPECT_EQ(CountCalls(calls, "FT_Close"), CountCalls(calls, "FT_OpenEx"));

    // The search through SearchPorts uses view callbacks that do nothing. It finds one row and
    // leaves no handle open, with one FT_Close for each FT_OpenEx.
    bridge.ClearCalls();
    std::vector<FoundPort> rows;
    PortSearchView view{[](const std::string&) {}, [](const FoundPort&) {}};
    ASSERT_EQ(SearchPorts(true, false, view, rows), SearchOutcome::Searched);
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(bridge.OpenHandles(), 0);
    EXPECT_EQ(CountCalls(bridge.Calls(), "FT_Close"), CountCalls(bridge.Calls(), "FT_OpenEx"));
}

} // namespace
} // namespace vrx::test
