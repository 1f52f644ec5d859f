#pragma once
// The GSM functions as the GSM window holds them: the settings of "g?"/"gw",
// GSM files (*.gsm, 166 bytes beginning with "gsm"), the text filters of the
// message text and the SMS number, and the reads and writes against the
// monitor.
#include "link/DeviceRecords.h"

#include <array>
#include <string>

namespace vrx {

constexpr int GsmFileSize = 166;
constexpr int GsmLimitCount = 10;
constexpr int GsmLimitMaximum = 129; // percent; 0 switches a limit off
constexpr int GsmPeriodMinimum = 1;  // hours
constexpr int GsmPeriodMaximum = 255;

struct GsmControls {
    std::string text;   // message text, UTF-8, at most 64 characters
    std::string email;  // hidden in the window; travels unchanged
    std::string number; // SMS number, at most 13 characters
    bool sendSms = false;
    bool sendEmail = false; // hidden in the window; travels unchanged
    bool regular = false;
    int period = 12; // hours
    // Limits in percent, in the order of the wire and the file: rise of U1,
    // U2, U3, drop of U1, U2, U3, rise of I1, I2, I3, I0.
    std::array<int, GsmLimitCount> limits{};
    int hour = 12, minute = 0, second = 0; // time of the regular message
};

// The record of a "g?" reply as controls, or false (and `out` untouched) when
// its time of day is impossible (hour above 23, minute or second above 59).
// Limits above 129 show as 129, a period of 0 as 1, as the spin edits hold
// them.
bool GsmControlsFromSettings(const GsmSettings& settings, GsmControls& out);
// The record that "gw" sends.
GsmSettings GsmSettingsFromControls(const GsmControls& controls);

// The 166 bytes of a GSM file. Texts are Windows-1250, cut to their fields
// and zero-padded; the time is a date-time double of that time of day.
std::string GsmFileBytes(const GsmControls& controls);

enum class GsmFileStatus {
    Ok,
    CannotOpen, // the file cannot be read
    NotGsmFile, // it does not begin with "gsm"
    Damaged,    // wrong size, or its time is no date-time
    CannotWrite,
};
// The language id of the message for a status (0 for Ok).
int GsmFileMessageId(GsmFileStatus status);

// Decodes a GSM file's bytes; `out` changes only when the whole file is
// sound.
GsmFileStatus ParseGsmFile(const std::string& bytes, GsmControls& out);
GsmFileStatus ReadGsmFile(const std::string& path, GsmControls& out);
// Writes the file through a temporary file renamed into place, so that a
// failure leaves any former file as it was.
GsmFileStatus WriteGsmFile(const std::string& path, const GsmControls& controls,
                           std::string* error = nullptr);

// The message text after the filter: accented letters of code page 1250 lose
// their accents (one beep each), every other character above 127 is removed
// (two beeps: one for the attempt, one for the removal), at most 64
// characters stay.
struct FilteredText {
    std::string text;
    int removed = 0; // characters taken out before the caret's end position
    int beeps = 0;
};
FilteredText FilterMessageText(const std::string& text);
// The SMS number after the filter: a "+" or a digit first, digits after it;
// each other character is removed with a beep; at most 13 characters.
FilteredText FilterSmsNumber(const std::string& text);
// An e-mail address needs exactly one "@" and at least one ".".
bool IsPlausibleEmail(const std::string& address);
// The modem's identification as one line: CR and LF become blanks.
std::string ModemIdentityLine(const std::string& text);

// The monitor's side. Each first asks "hw" (with messages) and needs the GSM
// option (byte 8 equal to 1).
enum class GsmLinkOutcome {
    Done,
    NoAnswer,    // "hw" failed: the exchange reported it
    NoGsmOption, // the monitor has no GSM modem
    Failed,      // the GSM command itself failed
    BadReply,    // "g?" answered with values that cannot be shown
};
GsmLinkOutcome ReadGsmFromMonitor(GsmControls& out);
GsmLinkOutcome WriteGsmToMonitor(const GsmControls& controls);
GsmLinkOutcome ReadModemIdentity(std::string& line);

} // namespace vrx
