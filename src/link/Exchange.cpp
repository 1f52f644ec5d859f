#include "link/Exchange.h"
#include "link/CommandSupport.h"

#include "link/Link.h"
#include "link/PortLayer.h"
#include "link/SerialPort.h"
#include "shell/Clock.h"
#include "shell/ShellEvents.h"
#include "shell/UiHooks.h"

#include <cstring>
#include <optional>

namespace vrx {

namespace {

// Language texts of the exchange's messages.
constexpr int CaptionLinkError = 109;
constexpr int TextCannotOpen = 111;
constexpr int TextNoReply = 114;
constexpr int TextChecksum = 115;
constexpr int TextShortWrite = 116;
constexpr int CaptionDeviceError = 119;

constexpr uint8_t LongFormMark = 0xFF;
constexpr int FourByteChecksumFrom = 255;
constexpr uint8_t HighestKnownErrorCode = 8;

void SetCommIndicator(uint8_t value) {
    Link().CommIndicator = value;
    Shell().ShowCommIndicator(value != 0);
}

// Text of an error reply's code (0, 2 .. 8).
int ErrorCodeText(uint8_t code) {
    static const int texts[] = {120, 0, 122, 123, 124, 125, 126, 139, 140};
    return texts[code];
}

// The error code of an "ER" reply, -1 for any other reply.
int ErrorReplyCode() {
    const uint8_t* reply = Link().ReplyBuffer;
    if (reply[1] != 'E' || reply[2] != 'R')
        return -1;
    return reply[3];
}

// One read of the reply: 0, -1 (driver error) or -2 (fewer bytes than asked).
CommandResult ReadReply(uint8_t* into, size_t count, uint8_t ShowErrors) {
    size_t received = 0;
    if (OpenLinkIsUsb()) {
        uint32_t got = 0;
        FT_STATUS status = FT_Read(LinkUsbHandle(), into, static_cast<uint32_t>(count), &got);
        if (CheckFtStatus(status, ShowErrors) != 0)
            return -1;
        received = got;
    } else {
        received = SerialRead(LinkSerialHandle(), into, count, GetSerialTimeouts());
    }
    if (received < count) {
        if (ShowErrors)
            ShowMessage(CaptionLinkError, TextNoReply, MsgIcon::Error);
        return -2;
    }
    return 0;
}

// Purges the link and writes the frame: the bytes written, or -1 when the
// driver failed (the link is then closed).
long WriteRequest(const uint8_t* frame, size_t size, uint8_t ShowErrors) {
    if (OpenLinkIsUsb()) {
        if (CheckFtStatus(FT_Purge(LinkUsbHandle(), FT_PURGE_RX | FT_PURGE_TX), ShowErrors) != 0)
            return -1;
        uint32_t written = 0;
        if (CheckFtStatus(FT_Write(LinkUsbHandle(), frame, static_cast<uint32_t>(size), &written),
                          ShowErrors) != 0)
            return -1;
        return written;
    }
    SerialPurge(LinkSerialHandle(), true, true);
    return static_cast<long>(SerialWrite(LinkSerialHandle(), frame, size, GetSerialTimeouts()));
}

// Reads of a drain before it gives up on a line that never falls quiet.
constexpr int MaxDrainReads = 64;

// Reads and throws away what arrives until the line has been quiet for one
// whole read time-out (each read below waits that long when nothing comes).
// True when anything arrived.
bool DrainLateReplies() {
    uint8_t sink[256];
    bool any = false;
    for (int reads = 0; reads < MaxDrainReads; ++reads) {
        size_t received = 0;
        if (OpenLinkIsUsb()) {
            uint32_t got = 0;
            if (FT_Read(LinkUsbHandle(), sink, sizeof sink, &got) != FT_OK)
                return any;
            received = got;
        } else {
            received = SerialRead(LinkSerialHandle(), sink, sizeof sink, GetSerialTimeouts());
        }
        if (received == 0)
            return any;
        any = true;
    }
    return any;
}

// Called with a reply in ReplyBuffer while a late reply may still have been
// on its way: the monitor answers in order, so when a second frame follows
// at once, the first was the late answer to an earlier request and the
// second is this request's answer. Without a second frame the first stands.
void SkipLateReply(MonitorLink& link) {
    link.lateReplyPossible = false;
    uint8_t first[ReplyBufferSize];
    std::memcpy(first, link.ReplyBuffer, sizeof first);
    const int firstLength = link.ReplyDataLength;
    if (ReceiveFrame(0) == 0)
        return;
    std::memcpy(link.ReplyBuffer, first, sizeof first);
    link.ReplyDataLength = firstLength;
}

// Waits on the calendar clock until its seconds count has moved past
// `seconds` (at most one second), without letting window events run.
void WaitPastSecond(int64_t seconds) {
    while (LocalSeconds() <= seconds)
        GetClock().SleepMs(10);
}

} // namespace

uint16_t RequestChecksum(const uint8_t* frame) {
    uint32_t sum = 0;
    for (int i = 1; i <= frame[0] - 2; ++i)
        sum += frame[i];
    return static_cast<uint16_t>(sum);
}

void PrepareRequest(char letter1, char letter2, size_t payloadSize) {
    uint8_t* RequestBuffer = Link().RequestBuffer;
    RequestBuffer[0] = static_cast<uint8_t>(payloadSize + 4);
    RequestBuffer[1] = static_cast<uint8_t>(letter1);
    RequestBuffer[2] = static_cast<uint8_t>(letter2);
}

CommandResult SendCommand(uint8_t ShowErrors) {
    // Only a window event handled inside a running exchange can get here; it
    // cannot wait for that exchange, so it is refused at once.
    MonitorLink& link = Link();
    if (link.Activity().Running(LinkActivity::Exchange))
        return -1;
    uint8_t* const RequestBuffer = link.RequestBuffer;

    // The request as the caller left it. The window events let run below may
    // start an exchange of their own (before this one is marked busy) or try
    // one that is refused after its command wrote its request: either would
    // overwrite RequestBuffer, so the frame sent is this copy.
    uint8_t frame[RequestBufferSize];
    std::memcpy(frame, RequestBuffer, sizeof frame);

    SetCommIndicator(0);
    ProcessPendingEvents();
    std::memcpy(RequestBuffer, frame, sizeof frame);
    std::optional<LinkGuard> busy(std::in_place, link, LinkActivity::Exchange);
    ++link.exchangesStarted;

    // A link opened anew has no reply of an earlier request on its way.
    if (!LinkIsOpen())
        link.lateReplyPossible = false;
    if (OpenPort() != 0) {
        if (ShowErrors)
            ShowMessage(CaptionLinkError, TextCannotOpen, MsgIcon::Error);
        return -3;
    }

    const int n = RequestBuffer[0];
    if (n < 4) {
        // Not a frame: there is no room for letters and checksum.
        return -1;
    }
    const uint16_t checksum = RequestChecksum(RequestBuffer);
    RequestBuffer[n - 1] = static_cast<uint8_t>(checksum >> 8);
    RequestBuffer[n] = static_cast<uint8_t>(checksum);
    const size_t frameSize = static_cast<size_t>(n) + 1;
    std::memcpy(frame, RequestBuffer, frameSize);

    SetCommIndicator(1);
    ProcessPendingEvents();

    CommandResult result = -1;
    bool previousBusy = false;
    int64_t previousStart = 0;
    for (int attempt = 0; attempt < ExchangeAttempts; ++attempt) {
        // Over a modem call the port stays open between attempts: closing it
        // would drop DTR and end the call, and reopening would not use the
        // modem's speed. The purge before each write clears the line. The
        // port reopened is the one that was open: a search's candidate stays
        // the port asked.
        if (attempt > 0 && !(link.ModemConnected && LinkIsOpen())) {
            if (ReopenPort() != 0) {
                result = -1;
                break;
            }
        }
        if (previousBusy)
            WaitPastSecond(previousStart);
        previousStart = LocalSeconds();
        previousBusy = false;

        // A late reply that arrives now is thrown away; one that is later
        // still is told apart when it comes (SkipLateReply).
        if (link.lateReplyPossible && LinkIsOpen() && DrainLateReplies())
            link.lateReplyPossible = false;
        long written = WriteRequest(frame, frameSize, ShowErrors);
        if (written < 0)
            continue;
        if (static_cast<size_t>(written) < frameSize) {
            if (ShowErrors)
                ShowMessage(CaptionLinkError, TextShortWrite, MsgIcon::Error);
            continue;
        }

        CommandResult received = ReceiveFrame(ShowErrors);
        if (received == -2) {
            link.lateReplyPossible = true;
            result = -2;
            break;
        }
        if (received < 0)
            continue;
        if (link.lateReplyPossible)
            SkipLateReply(link);

        if (CheckErrorReply(0) == -(1 + BusyErrorCode)) {
            previousBusy = true;
            continue;
        }
        CommandResult error = CheckErrorReply(ShowErrors);
        if (error == 0)
            result = 0;
        else if (ErrorReplyCode() > HighestKnownErrorCode)
            result = -1; // a refusal whose reason the program does not know
        else
            result = error - 10;
        break;
    }

    std::memcpy(RequestBuffer, frame, frameSize); // as sent, whatever a refused request wrote
    busy.reset();
    SetCommIndicator(0);
    // The caller unpacks ReplyBuffer after this returns; an exchange started
    // by the events handled here would leave its own reply there instead, so
    // this exchange's reply is put back afterwards.
    uint8_t keptReply[ReplyBufferSize];
    const int keptDataLength = link.ReplyDataLength;
    const unsigned startedBefore = link.exchangesStarted;
    std::memcpy(keptReply, link.ReplyBuffer, sizeof keptReply);
    ProcessPendingEvents();
    if (link.exchangesStarted != startedBefore) {
        std::memcpy(link.ReplyBuffer, keptReply, sizeof keptReply);
        std::memcpy(RequestBuffer, frame, frameSize);
        link.ReplyDataLength = keptDataLength;
    }
    return result;
}

CommandResult ReceiveFrame(uint8_t ShowErrors) {
    if (!LinkIsOpen())
        return -1;
    MonitorLink& link = Link();
    uint8_t* const ReplyBuffer = link.ReplyBuffer;
    std::memset(ReplyBuffer, 0, ReplyBufferSize);
    link.ReplyDataLength = 0;

    if (CommandResult r = ReadReply(ReplyBuffer, 1, ShowErrors))
        return r;
    int length = ReplyBuffer[0];
    const bool longForm = length == LongFormMark;
    if (longForm) {
        // The 16-bit length, high byte first, in two reads; it is not stored.
        uint8_t high = 0, low = 0;
        if (CommandResult r = ReadReply(&high, 1, ShowErrors))
            return r;
        if (CommandResult r = ReadReply(&low, 1, ShowErrors))
            return r;
        length = high << 8 | low;
    }
    if (length > MaxReplyBody)
        return -1; // the purge before the next request throws the rest away

    if (CommandResult r = ReadReply(ReplyBuffer + 1, static_cast<size_t>(length), ShowErrors))
        return r;

    const int checksumBytes = longForm && length >= FourByteChecksumFrom ? 4 : 2;
    const int covered = length - checksumBytes;
    if (covered < 0)
        return -1;
    uint32_t sum = 0;
    for (int i = 1; i <= covered; ++i)
        sum += ReplyBuffer[i];
    uint32_t expected = 0;
    for (int i = 0; i < checksumBytes; ++i)
        expected = expected << 8 | ReplyBuffer[covered + 1 + i];
    if (checksumBytes == 2)
        sum &= 0xFFFF;
    if (sum != expected) {
        if (ShowErrors)
            ShowMessage(CaptionLinkError, TextChecksum, MsgIcon::Error);
        return -1;
    }
    link.ReplyDataLength = covered >= 2 ? covered - 2 : 0;
    return 0;
}

CommandResult detail::CheckRecordReply(int recordBytes, uint8_t ShowErrors) {
    if (Link().ReplyDataLength >= recordBytes)
        return 0;
    if (ShowErrors)
        ShowMessage(CaptionLinkError, TextNoReply, MsgIcon::Error);
    return -1;
}

CommandResult CheckErrorReply(uint8_t ShowErrors) {
    const int code = ErrorReplyCode();
    if (code < 0)
        return 0;
    if (code > HighestKnownErrorCode)
        return -1; // no text exists for it
    if (ShowErrors && code != BusyErrorCode)
        ShowMessage(CaptionDeviceError, ErrorCodeText(static_cast<uint8_t>(code)), MsgIcon::Error);
    return -1 - code;
}

} // namespace vrx
