#pragma once
// The modem link: a monitor far away is dialled through a Hayes modem on a
// serial port; once it answers, every device command runs over the call as
// over a direct serial link. This unit holds the dial-up, the hang-up, the
// phone book (phones.r20) and the hang-up of the closing sequence. The window
// (the link window's modem page) only shows what these report.
#include "link/Link.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vrx {

// The modem's state is the link's (link/Link.h): Link().ModemConnected is 1
// while a modem call is up (set when the monitor answered over the call,
// cleared by the hang-up and at the start of every dial-up);
// Link().DialAbort is set by the hang-up button, and a running dial-up polls
// it and hangs up. A dial-up holds the link's DialUp guard.

constexpr const char* PhoneBookFileName = "phones.r20";
// A phone book larger than this is not read (nor added to).
constexpr uint64_t PhoneBookLimit = 1u << 20;
// A number to dial holds at most this many characters.
constexpr size_t MaxDialStringLength = 17;
constexpr uint32_t ModemBaudRate = 115200;
// Text shown when a number holds characters that are not dial characters.
constexpr int DialStringTextId = 1456;
// Log text of a dial-up that the hang-up button stopped before the number
// was dialled.
constexpr int DialCancelledTextId = 2511;

// True for a number that the modem can dial and nothing else: 1 to 17
// characters, each a digit, '*', '#', ',', '+', a blank, 'T', 'P' or 'W'. Any
// other character could end the dial command and start another.
bool IsValidDialString(std::string_view number);
// The message shown for a refused number.
void ShowDialStringRefused();

// The phone book's numbers from the bytes of phones.r20: lines end in CR LF
// or LF (a line loses only a CR before its LF); empty lines give no number.
std::vector<std::string> ParsePhoneBook(std::string_view bytes);
// The numbers of phones.r20 in the settings folder (none without the file).
std::vector<std::string> LoadPhoneBook();
// Appends a number (CR LF before it when the book is not empty). An empty
// number or a file error beeps; a number that is no dial string is refused
// with its message. True when the number was stored.
bool AddToPhoneBook(const std::string& number);
// Deletes phones.r20 (the whole book); beeps when there is none.
void DeletePhoneBook();

// True when a modem reply contains "OK" or "ok".
bool ReplyHasOk(std::string_view reply);
// The text of an information reply (the first `count` bytes of the reply
// buffer): it ends 3 characters before the last CR (dropping the final "OK"
// line of a verbose reply) and never reaches past the bytes received; CR and
// LF among its first 64 characters become blanks. Without a CR the text is
// all that was received.
std::string ModemReplyText(const uint8_t* reply, size_t count);

// What the dial-up shows: the link window's modem page implements it.
struct ModemView {
    std::function<void()> clearLog;
    std::function<void(const std::string&)> addLogLine;
    std::function<void(bool)> enableDial;
    std::function<void(const std::string&)> setPacketLengthText;
    std::function<void()> focusPacketLength;
};

// A log line: the time of day ("9:05:03") and four blanks before the text.
std::string TimedLogLine(const std::string& text);

// The dial-up: opens `port` at 115200 Bd, initialises the modem, asks its
// information, operator and signal, dials `number`, waits for the result,
// identifies the monitor over the call. `packetLengthText` is the modem
// page's packet length; it becomes the link's packet length (limited to
// 20 .. 4000). When the call is up the hub comes to the front and shows the
// link (Shell()): ModemConnected 1, the link open on the modem's port, the
// chosen port unchanged. The log on the modem page says how a dial-up ended.
enum class DialOutcome {
    Connected,       // the call is up and the monitor answered over it
    BadPacketLength, // the packet length is no number (its message shown); nothing sent
    BadNumber,       // the number holds more than dial characters (its message shown); nothing sent
    PortFailed,      // the modem's port did not open
    ModemFailed,     // the modem did not take an initialisation command
    NoConnection,    // busy, no carrier, no dial tone or no answer; hung up
    NoMonitor,       // connected, but no monitor answered over the call; hung up
    Aborted,         // the hang-up button stopped the dial-up (before the dial: logged, nothing dialled)
};
DialOutcome DialModem(const std::string& port, const std::string& number, const std::string& packetLengthText,
                      const ModemView& view);
// The hang-up button: asks a running dial-up to stop; with a call up, "+++",
// "ATH0" and CR, then the link is closed (the next exchange opens the chosen
// port, not the modem's).
void HangUpModem(const ModemView& view);
// The closing sequence with a call up: "+++" after up to a second of quiet,
// about 3 s later "ATH" and CR, then the link is closed. `progress` gets 10,
// 20, 35, 50, 80 and 100. False (and nothing sent) when no call is up.
bool HangUpForClosing(const std::function<void(int)>& progress);

} // namespace vrx
