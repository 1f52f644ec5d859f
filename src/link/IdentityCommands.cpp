/*
 * Builds the monitor's identity, mode, clock and reset requests in the link's request buffer,
 * sends each one with SendCommand, and reads the answers at fixed positions in the link's reply
 * buffer. Every command starts with PrepareRequest. Reply fields are read only after the exchange
 * has passed and, for record replies, after CheckRecordReply has passed. SyncDeviceClock chains
 * three exchanges: it identifies the monitor to learn whether it records, reads its clock, and
 * then sends the computer's time.
 */
#include "link/IdentityCommands.h"

#include "link/CommandPacking.h"
#include "link/CommandSupport.h"

#include "shell/Clock.h"
#include "shell/DateTime.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/TextCodec.h"
#include "shell/UiHooks.h"

#include <cmath>
#include <cstring>

namespace vrx {

namespace {

constexpr int CaptionLinkError = 109;
constexpr int TextNotVrx = 118;
constexpr int TextBadMode = 127;
constexpr int TextModeNoReply = 128;
constexpr int TextCommFailed = 129;
constexpr int CaptionModeDone = 130;
constexpr int TextModeDoneFirst = 131; // 131 .. 134 for modes 0 .. 3
constexpr int TextClockUnknown = 135;
constexpr int TextClockSet = 136;
constexpr int CaptionClockRefused = 137;
constexpr int TextClockRefused = 138;
constexpr int CaptionClockInvalid = 142;
constexpr int TextClockInvalid = 143;

// Reply positions of "??".
constexpr int IdentityTextAt = 3;
// The serial number is two bytes, high byte first, at reply bytes 18 and 19.
constexpr int SerialNumberAt = 18;
constexpr int StateAt = 20;
constexpr int FurtherAt = 21;

// The identification text of the reply: its 15 bytes up to a first NUL.
std::string ReplyIdentityText() {
    // strnlen stops after 15 bytes even when there is no NUL, so a full 15-letter text never reads
    // past its field; the CP1250 bytes are then turned into UTF-8.
    const char* raw = reinterpret_cast<const char*>(Link().ReplyBuffer + IdentityTextAt);
    return Cp1250ToUtf8(std::string_view(raw, strnlen(raw, IdentityTextLength)));
}

CommandResult Identify(uint16_t& serialNumber, uint8_t& state, uint8_t& further, std::string& text,
                       uint8_t ShowErrors, bool reportForeign,
                       std::array<uint8_t, IdentityTextLength>* textBytes = nullptr) {
    PrepareRequest('?', '?');
    // Either failure returns -1 before any output parameter is changed.
    if (SendCommand(ShowErrors) < 0 || detail::CheckRecordReply(IdentityReplyBytes, ShowErrors) < 0)
        return -1;
    // The text and raw bytes are set before the mark test, so a foreign device still reports what
    // it calls itself while the numeric outputs keep their old values.
    text = ReplyIdentityText();
    if (textBytes)
        std::memcpy(textBytes->data(), Link().ReplyBuffer + IdentityTextAt, IdentityTextLength);
    if (std::memcmp(Link().ReplyBuffer + IdentityTextAt, IdentityMark, 3) != 0) {
        if (ShowErrors && reportForeign)
            ShowMessage(CaptionLinkError, TextNotVrx, MsgIcon::Error);
        return -2;
    }
    // Example: bytes 0x01 and 0x2C give 0x012C = 300.
    serialNumber = static_cast<uint16_t>(Link().ReplyBuffer[SerialNumberAt] << 8 |
                                         Link().ReplyBuffer[SerialNumberAt + 1]);
    state = Link().ReplyBuffer[StateAt];
    further = Link().ReplyBuffer[FurtherAt];
    return 0;
}

} // namespace

CommandResult IdentifyDevice(uint16_t& serialNumber, uint8_t& state, uint8_t& further, std::string& text,
                             uint8_t ShowErrors, std::array<uint8_t, IdentityTextLength>* textBytes) {
    return Identify(serialNumber, state, further, text, ShowErrors, true, textBytes);
}

CommandResult IdentifyDeviceQuiet(uint16_t& serialNumber, uint8_t& state, uint8_t& further, std::string& text,
                                  uint8_t ShowErrors) {
    return Identify(serialNumber, state, further, text, ShowErrors, false);
}

CommandResult QueryIdentityText(std::string& text) {
    PrepareRequest('?', '?');
    if (SendCommand(0) < 0 || detail::CheckRecordReply(IdentityTextReplyBytes, 0) < 0)
        return -1;
    text = ReplyIdentityText();
    return 0;
}

CommandResult SetDeviceMode(int8_t mode, uint8_t confirm) {
    if (mode < 0 || mode > 3) {
        ShowPlainMessage(GetText(TextBadMode));
        return -1;
    }
    PrepareRequest('S', static_cast<char>('0' + mode));
    CommandResult result = SendCommand(0);
    // Results below -10 are handed back without a message; -2 gets its own no-reply message, and
    // any other failure gets the general one, both returning -1.
    if (result < -10)
        return result;
    if (result == -2) {
        ShowMessage(CaptionLinkError, TextModeNoReply, MsgIcon::Error);
        return -1;
    }
    if (result < 0) {
        ShowMessage(CaptionLinkError, TextCommFailed, MsgIcon::Error);
        return -1;
    }
    // The message is chosen by mode: mode 2 gives text 131 + 2 = 133.
    if (confirm && Link().ReplyBuffer[1] == 'O' && Link().ReplyBuffer[2] == 'K')
        ShowMessage(CaptionModeDone, TextModeDoneFirst + mode, MsgIcon::Information);
    return 0;
}

CommandResult QueryClock(uint8_t& day, uint8_t& month, uint8_t& year, uint8_t& unused, uint8_t& hour,
                         uint8_t& minute, uint8_t& second) {
    PrepareRequest('t', '?');
    if (SendCommand(0) < 0 || detail::CheckRecordReply(ClockReplyBytes, 0) < 0)
        return -1;
    // The fields sit at reply bytes 3 to 9 in this order.
    day = Link().ReplyBuffer[3];
    month = Link().ReplyBuffer[4];
    year = Link().ReplyBuffer[5];
    unused = Link().ReplyBuffer[6];
    hour = Link().ReplyBuffer[7];
    minute = Link().ReplyBuffer[8];
    second = Link().ReplyBuffer[9];
    return 0;
}

void DeviceClockText(std::string& text) {
    uint8_t day, month, year, unused, hour, minute, second;
    if (QueryClock(day, month, year, unused, hour, minute, second) != 0) {
        text = GetText(TextClockUnknown);
        return;
    }
    text = FormatDeviceDateTime(day, month, year, hour, minute, second);
}

CommandResult SyncDeviceClock(uint8_t confirm) {
    uint16_t serialNumber = 0;
    uint8_t state = 0, further = 0;
    std::string identity;
    // The identification is needed only for `state`, which decides below whether a large clock
    // difference blocks the update.
    if (IdentifyDevice(serialNumber, state, further, identity, 0) != 0) {
        ShowMessage(CaptionLinkError, TextCommFailed, MsgIcon::Error);
        return -1;
    }
    uint8_t day, month, year, unused, hour, minute, second;
    if (QueryClock(day, month, year, unused, hour, minute, second) != 0) {
        ShowMessage(CaptionLinkError, TextCommFailed, MsgIcon::Error);
        return -1;
    }

    DateTimeParts device;
    // The year byte is read as signed and added to 2000, so 25 gives 2025.
    device.year = 2000 + static_cast<int8_t>(year);
    device.month = month;
    device.day = day;
    device.hour = hour;
    device.minute = minute;
    device.second = second;
    if (std::optional<double> deviceTime = EncodeDateTime(device)) {
        // Compared in whole milliseconds, so that the limit itself still counts as close.
        const double differenceDays = std::fabs(*deviceTime - GetClock().Now());
        // The difference is in days, and multiplying by 86,400,000 gives ms. Example: 0.05 days is
        // 4,320,000 ms, over the 4,200,000 ms tolerance, so a recording monitor is refused.
        const auto differenceMs = static_cast<int64_t>(std::llround(differenceDays * 86400000.0));
        if (differenceMs > RecordingClockToleranceMs && state == DeviceStateRecording) {
            ShowMessage(CaptionClockRefused, TextClockRefused, MsgIcon::Error);
            return -2;
        }
    } else {
        // An unreadable device date only warns; the clock is still set below.
        ShowMessage(CaptionClockInvalid, TextClockInvalid, MsgIcon::Warning);
    }

    DateTimeParts now;
    DecodeDateTime(GetClock().Now(), now);
    // Only the last two digits of the year are sent: 2025 becomes 25.
    const uint8_t yearByte = static_cast<uint8_t>(now.year % 100);
    // Seven data bytes fill request bytes 3 to 9, in the same order as the "t?" reply.
    PrepareRequest('t', 's', 7);
    Link().RequestBuffer[3] = static_cast<uint8_t>(now.day);
    Link().RequestBuffer[4] = static_cast<uint8_t>(now.month);
    Link().RequestBuffer[5] = yearByte;
    Link().RequestBuffer[6] = 1; // constant the monitor expects
    Link().RequestBuffer[7] = static_cast<uint8_t>(now.hour);
    Link().RequestBuffer[8] = static_cast<uint8_t>(now.minute);
    Link().RequestBuffer[9] = static_cast<uint8_t>(now.second);
    // This send passes 1, where every other send in this file passes 0.
    if (SendCommand(1) < 0)
        return -1;
    if (confirm)
        ShowPlainMessage(GetText(TextClockSet) + " " +
                         FormatTime(static_cast<int8_t>(now.hour), static_cast<int8_t>(now.minute),
                                    static_cast<int8_t>(now.second)) +
                         "  " +
                         FormatDate(static_cast<int8_t>(now.day), static_cast<int8_t>(now.month),
                                    static_cast<int8_t>(yearByte)));
    return 0;
}

CommandResult ResetDevice() {
    // There is one data byte, set to 1 on the next line.
    PrepareRequest('r', 's', 1);
    Link().RequestBuffer[3] = 1;
    return SendCommand(0) < 0 ? -1 : 0;
}

} // namespace vrx
