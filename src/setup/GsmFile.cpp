/*
 * Converts GsmControls to and from the two forms it travels in. GsmSettings holds three texts plus
 * the 17 option bytes exchanged with the monitor, and the GSM file is a fixed-size byte image that
 * starts with the letters gsm. Values are clamped to their ranges in both directions, except that
 * a time out of range in a monitor reply makes the whole reply unusable. The three link functions
 * first ask the monitor whether it has the GSM option and only then query or send. Also holds the
 * input filters for the message text and the SMS number, the e-mail check and the one-line form of
 * the modem identification.
 */
#include "setup/GsmFile.h"

#include "link/RangeCommands.h"
#include "link/SetupCommands.h"
#include "shell/Arithmetic.h"
#include "shell/DateTime.h"
#include "shell/SafeFile.h"
#include "shell/TextCodec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace vrx {

namespace {

// Positions in the 17 option bytes of the GSM record.
enum GsmOption {
    OptSendSms = 0,
    OptSendEmail = 1,
    OptPeriod = 2,
    OptFirstLimit = 3, // ten limits in the order of GsmControls::limits
    // The ten limits fill bytes 3..12, so the regular flag follows at 13.
    OptRegular = 13,
    OptHour = 14,
    OptMinute = 15,
    OptSecond = 16,
};

// Offsets of the GSM file.
constexpr char GsmMagic[] = "gsm";
// Text at 3, e-mail at 67, number at 131, the period at 144, the eight time bytes at 145..152,
// three flags at 153..155 and ten limit bytes from 156 to 165.
constexpr size_t FileText = 3;
constexpr size_t FileEmail = 67;
constexpr size_t FileNumber = 131;
constexpr size_t FilePeriod = 144;
constexpr size_t FileTime = 145; // little-endian double
constexpr size_t FileSendSms = 153;
constexpr size_t FileSendEmail = 154;
constexpr size_t FileRegular = 155;
constexpr size_t FileFirstLimit = 156;

constexpr size_t MessageTextLimit = GsmTextLength;
constexpr size_t SmsNumberLimit = GsmNumberLength;

// Index into the hardware option bytes; the monitor has the GSM option only when that byte is
// exactly 1.
constexpr uint8_t HardwareGsmByte = 8;

// Cuts a stored limit down to GsmLimitMaximum; a byte is never negative, so there is no lower
// bound.
int Limit(uint8_t value) {
    return std::min<int>(value, GsmLimitMaximum);
}
int Period(uint8_t value) {
    return std::clamp<int>(value, GsmPeriodMinimum, GsmPeriodMaximum);
}
// Clamps before narrowing, so a control value out of range is stored as the nearest bound instead
// of wrapping.
uint8_t Byte(int value, int lo, int hi) {
    return static_cast<uint8_t>(std::clamp(value, lo, hi));
}

// A text field: Windows-1250 up to the first zero or the field's end.
std::string FieldText(const std::string& bytes, size_t offset, size_t size) {
    // offset + size must lie inside bytes; ParseGsmFile checks the exact file size before any
    // field is read. A field with no zero is taken whole, since find returns npos and substr then
    // keeps everything.
    std::string_view field(bytes.data() + offset, size);
    return Cp1250ToUtf8(field.substr(0, field.find('\0')));
}
void PutField(std::string& bytes, size_t offset, size_t size, const std::string& utf8) {
    const std::string text = Utf8ToCp1250(utf8);
    // Copies at most size bytes and adds no terminator: a shorter text is followed by the zeros
    // already in the buffer, and a longer one is cut.
    std::memcpy(bytes.data() + offset, text.data(), std::min(text.size(), size));
}

bool MonitorHasGsm(GsmLinkOutcome& outcome) {
    HardwareOptionBytes options{};
    // Any nonzero return counts as no answer.
    if (QueryHardwareOptions(options, 1) != 0) {
        outcome = GsmLinkOutcome::NoAnswer;
        return false;
    }
    // outcome is set only on failure, so callers start it at Done.
    if (options[HardwareGsmByte] != 1) {
        outcome = GsmLinkOutcome::NoGsmOption;
        return false;
    }
    return true;
}

} // namespace

bool GsmControlsFromSettings(const GsmSettings& s, GsmControls& out) {
    const auto& o = s.options;
    // Rejects the reply before touching out, so out keeps its value on failure; the other bytes
    // are clamped instead.
    if (o[OptHour] > 23 || o[OptMinute] > 59 || o[OptSecond] > 59)
        return false;
    GsmControls c;
    c.text = s.text;
    c.email = s.email;
    c.number = s.number;
    c.sendSms = o[OptSendSms] != 0;
    c.sendEmail = o[OptSendEmail] != 0;
    c.period = Period(o[OptPeriod]);
    for (int i = 0; i < GsmLimitCount; ++i)
        c.limits[static_cast<size_t>(i)] = Limit(o[static_cast<size_t>(OptFirstLimit + i)]);
    c.regular = o[OptRegular] != 0;
    c.hour = o[OptHour];
    c.minute = o[OptMinute];
    c.second = o[OptSecond];
    out = c;
    return true;
}

GsmSettings GsmSettingsFromControls(const GsmControls& c) {
    GsmSettings s;
    s.text = c.text;
    s.email = c.email;
    s.number = c.number;
    auto& o = s.options;
    o[OptSendSms] = c.sendSms ? 1 : 0;
    o[OptSendEmail] = c.sendEmail ? 1 : 0;
    o[OptPeriod] = Byte(c.period, GsmPeriodMinimum, GsmPeriodMaximum);
    for (int i = 0; i < GsmLimitCount; ++i)
        o[static_cast<size_t>(OptFirstLimit + i)] =
            Byte(c.limits[static_cast<size_t>(i)], 0, GsmLimitMaximum);
    o[OptRegular] = c.regular ? 1 : 0;
    o[OptHour] = Byte(c.hour, 0, 23);
    o[OptMinute] = Byte(c.minute, 0, 59);
    o[OptSecond] = Byte(c.second, 0, 59);
    return s;
}

std::string GsmFileBytes(const GsmControls& c) {
    // Zero-filled, so the unused bytes of each text field read back as the end of the text.
    std::string bytes(GsmFileSize, '\0');
    std::memcpy(bytes.data(), GsmMagic, 3);
    PutField(bytes, FileText, GsmTextLength, c.text);
    PutField(bytes, FileEmail, GsmEmailLength, c.email);
    PutField(bytes, FileNumber, GsmNumberLength, c.number);
    bytes[FilePeriod] = static_cast<char>(Byte(c.period, GsmPeriodMinimum, GsmPeriodMaximum));
    // The time parts are clamped and encoded as one double; if EncodeTime gives no value, 0.0 is
    // stored.
    const double time =
        EncodeTime(std::clamp(c.hour, 0, 23), std::clamp(c.minute, 0, 59), std::clamp(c.second, 0, 59))
            .value_or(0.0);
    const uint64_t bits = std::bit_cast<uint64_t>(time);
    // Byte i holds bits 8i..8i+7 of the double, lowest first, and ParseGsmFile puts them back
    // together in the same order.
    for (size_t i = 0; i < 8; ++i)
        bytes[FileTime + i] = static_cast<char>(bits >> (8 * i) & 0xFF);
    bytes[FileSendSms] = c.sendSms ? 1 : 0;
    bytes[FileSendEmail] = c.sendEmail ? 1 : 0;
    bytes[FileRegular] = c.regular ? 1 : 0;
    for (size_t i = 0; i < GsmLimitCount; ++i)
        bytes[FileFirstLimit + i] = static_cast<char>(Byte(c.limits[i], 0, GsmLimitMaximum));
    return bytes;
}

int GsmFileMessageId(GsmFileStatus status) {
    switch (status) {
    case GsmFileStatus::Ok:
        return 0;
    case GsmFileStatus::CannotOpen:
        return 2695;
    case GsmFileStatus::NotGsmFile:
        return 2694;
    case GsmFileStatus::Damaged:
        return 2697;
    case GsmFileStatus::CannotWrite:
        return 2696;
    }
    return 0;
}

GsmFileStatus ParseGsmFile(const std::string& bytes, GsmControls& out) {
    // The magic is checked before the size, so a file that does not start with gsm is NotGsmFile
    // whatever its length, while a gsm file of the wrong length is Damaged.
    if (bytes.size() < 3 || bytes.compare(0, 3, GsmMagic) != 0)
        return GsmFileStatus::NotGsmFile;
    if (bytes.size() != GsmFileSize)
        return GsmFileStatus::Damaged;
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i)
        bits |= uint64_t(static_cast<uint8_t>(bytes[FileTime + i])) << (8 * i);
    DateTimeParts time;
    // A time that does not decode marks the file as damaged; only its hours, minutes and seconds
    // are used.
    if (!DecodeDateTime(std::bit_cast<double>(bits), time))
        return GsmFileStatus::Damaged;
    auto byte = [&bytes](size_t offset) { return static_cast<uint8_t>(bytes[offset]); };
    GsmControls c;
    c.text = FieldText(bytes, FileText, GsmTextLength);
    c.email = FieldText(bytes, FileEmail, GsmEmailLength);
    c.number = FieldText(bytes, FileNumber, GsmNumberLength);
    c.period = Period(byte(FilePeriod));
    c.hour = time.hour;
    c.minute = time.minute;
    c.second = time.second;
    c.sendSms = byte(FileSendSms) != 0;
    c.sendEmail = byte(FileSendEmail) != 0;
    c.regular = byte(FileRegular) != 0;
    for (size_t i = 0; i < GsmLimitCount; ++i)
        c.limits[i] = Limit(byte(FileFirstLimit + i));
    out = c;
    return GsmFileStatus::Ok;
}

GsmFileStatus ReadGsmFile(const std::string& path, GsmControls& out) {
    std::string bytes;
    // Reading stops at GsmFileSize, so a larger file comes back as TooLarge and is reported as
    // damaged.
    switch (ReadFileUpTo(path, bytes, GsmFileSize)) {
    case ReadOutcome::Read:
        return ParseGsmFile(bytes, out);
    case ReadOutcome::TooLarge:
        return GsmFileStatus::Damaged;
    case ReadOutcome::CannotOpen:
        break;
    }
    return GsmFileStatus::CannotOpen;
}

GsmFileStatus WriteGsmFile(const std::string& path, const GsmControls& controls, std::string* error) {
    return WriteFileAtomic(path, GsmFileBytes(controls), error) ? GsmFileStatus::Ok
                                                                : GsmFileStatus::CannotWrite;
}

FilteredText FilterMessageText(const std::string& text) {
    FilteredText f;
    // Cuts to MessageTextLimit bytes first; the characters cut there are neither counted as
    // removed nor beeped.
    const std::string bytes = Utf8ToCp1250(text).substr(0, MessageTextLimit);
    for (char ch : bytes) {
        const auto c = static_cast<uint8_t>(ch);
        if (c <= 127) {
            f.text += ch;
            continue;
        }
        // Each byte above 127 beeps once and is replaced by its plain form from StripDiacritics.
        // When that gives 255 there is no plain form, so it beeps a second time and is dropped,
        // which moves the caret back by one.
        ++f.beeps;
        const uint8_t plain = StripDiacritics(c);
        if (plain == 255) {
            ++f.beeps;
            ++f.removed;
        } else {
            f.text += static_cast<char>(plain);
        }
    }
    return f;
}

FilteredText FilterSmsNumber(const std::string& text) {
    FilteredText f;
    for (char ch : Utf8ToCp1250(text)) {
        const bool digit = ch >= '0' && ch <= '9';
        // A '+' is kept only as the first kept character, and nothing is kept past SmsNumberLimit;
        // for example, '+42a0' gives '+420' with one removal and one beep, and '1+2' gives '12'.
        if ((digit || (ch == '+' && f.text.empty())) && f.text.size() < SmsNumberLimit) {
            f.text += ch;
        } else {
            ++f.removed;
            ++f.beeps;
        }
    }
    return f;
}

bool IsPlausibleEmail(const std::string& address) {
    return std::count(address.begin(), address.end(), '@') == 1 && address.find('.') != std::string::npos;
}

std::string ModemIdentityLine(const std::string& text) {
    std::string line = text;
    // Each CR and LF becomes a space, so the reply fits the one-line Edit4; for example, 'AB\r\nC'
    // becomes 'AB  C'.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

GsmLinkOutcome ReadGsmFromMonitor(GsmControls& out) {
    GsmLinkOutcome outcome = GsmLinkOutcome::Done;
    if (!MonitorHasGsm(outcome))
        return outcome;
    GsmSettings settings;
    // A failed query after a successful option check is reported as Failed, not NoAnswer.
    if (QueryGsmSettings(settings) != 0)
        return GsmLinkOutcome::Failed;
    // A reply with an impossible time of day is reported as BadReply.
    if (!GsmControlsFromSettings(settings, out))
        return GsmLinkOutcome::BadReply;
    return GsmLinkOutcome::Done;
}

GsmLinkOutcome WriteGsmToMonitor(const GsmControls& controls) {
    GsmLinkOutcome outcome = GsmLinkOutcome::Done;
    if (!MonitorHasGsm(outcome))
        return outcome;
    // Any nonzero result of the send counts as Failed.
    return SendGsmSettings(GsmSettingsFromControls(controls)) == 0 ? GsmLinkOutcome::Done
                                                                   : GsmLinkOutcome::Failed;
}

GsmLinkOutcome ReadModemIdentity(std::string& line) {
    GsmLinkOutcome outcome = GsmLinkOutcome::Done;
    if (!MonitorHasGsm(outcome))
        return outcome;
    std::string text;
    if (QueryModemIdentity(text) != 0)
        return GsmLinkOutcome::Failed;
    line = ModemIdentityLine(text);
    return GsmLinkOutcome::Done;
}

} // namespace vrx
