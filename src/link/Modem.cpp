/*
 * Dials a monitor through an AT modem on a serial port, hangs the call up, and keeps a phone book
 * of dial strings. DialModem holds a LinkGuard and runs a DialUp, which validates the packet
 * length and the number, opens the modem's port, sends a fixed list of initialisation commands,
 * logs modem information, dials and waits for CONNECT, and then identifies the monitor over the
 * call. Link().DialAbort, set by HangUpModem, is polled between steps and inside the waits, so a
 * hang-up stops the dial-up at its next check. Link().ModemConnected records a finished connection
 * for HangUpModem and HangUpForClosing, and all modem I/O goes through the raw read and write of
 * the open port.
 */
#include "link/Modem.h"

#include "link/IdentityCommands.h"
#include "link/PortLayer.h"
#include "link/SerialPort.h"
#include "shell/Arithmetic.h"
#include "shell/Clock.h"
#include "shell/DateTime.h"
#include "shell/Language.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "shell/ShellEvents.h"
#include "shell/TextCodec.h"
#include "shell/UiHooks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vrx {

namespace {

// Identifies the monitor over the call, silently.
int IdentifyOverCall(std::string& text, uint16_t& serial) {
    // The state and further values are filled by the call and then discarded; only the text and
    // the serial number reach the log.
    uint8_t state = 0, further = 0;
    return IdentifyDevice(serial, state, further, text, 0);
}

constexpr size_t ReplyBufferBytes = 256;

// One reply of the modem: the bytes of one read into a cleared buffer.
struct ModemReply {
    // One byte beyond the largest possible read stays zero, so the bytes always end with a NUL for
    // ModemReplyText.
    uint8_t bytes[ReplyBufferBytes + 1] = {};
    size_t count = 0;
    std::string Text() const { return std::string(reinterpret_cast<const char*>(bytes), count); }
};

void Write(std::string_view command) {
    LinkWriteRaw(command.data(), command.size());
}

ModemReply Read(size_t upTo) {
    ModemReply r;
    // A read is never larger than the buffer: a request for 500 bytes is cut to ReplyBufferBytes.
    r.count = LinkReadRaw(r.bytes, std::min(upTo, ReplyBufferBytes));
    return r;
}

// Purging and the modem lines apply only to a serial port; when no serial descriptor is open,
// these helpers do nothing.
void PurgeReceive() {
    if (LinkSerialHandle() >= 0)
        SerialPurge(LinkSerialHandle(), true, false);
}

void RaiseDtr() {
    if (LinkSerialHandle() >= 0)
        SetModemLines(LinkSerialHandle(), true, true);
}

std::string Text(int id) {
    return GetText(id);
}

// Surrounding spaces and one sign are accepted, followed by at most nine digits, so std::stoi
// cannot overflow: " -42 " gives -42, while "4k" and "1234567890" give false.
bool ParseInteger(const std::string& text, int& value) {
    size_t b = text.find_first_not_of(' ');
    size_t e = text.find_last_not_of(' ');
    if (b == std::string::npos)
        return false;
    std::string t = text.substr(b, e - b + 1);
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size() || t.size() - i > 9)
        return false;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k])))
            return false;
    value = std::stoi(t);
    return true;
}

// The result words of a dial command, in the order they are looked for.
constexpr const char* FailureWords[] = {"NO DIALTONE", "BUSY", "NO CARRIER", "ERROR"};

// Log text of a reply from "CONNECT" on, on one line.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

class DialUp {
public:
    DialUp(const ModemView& v) : view(v) {}

    DialOutcome Run(const std::string& port, const std::string& number, const std::string& packetText);

private:
    void Log(const std::string& text) { view.addLogLine(TimedLogLine(text)); }
    void LogPlain(const std::string& text) { view.addLogLine(text); }
    DialOutcome AbortExit();
    // Hangs up; `why` unless the hang-up button stopped the dial-up.
    DialOutcome HangUpExit(DialOutcome why = DialOutcome::NoConnection);
    // Sends one initialisation command; false ends the dial-up.
    enum class Step { Next, Stop, Abort };
    Step Command(std::string_view command, bool dtr, bool purge, size_t readUpTo, bool needOk,
                 bool checkAbort);

    const ModemView& view;
};

// The dial-up opens the modem's port by its name; the chosen port of the
// link stays as it is, so that when the call ends (or never comes) the next
// exchange goes to the chosen port again, not to the modem.
DialOutcome DialUp::AbortExit() {
    // Closes the port the dial-up opened and enables dialling again; every path that reaches this
    // runs before ATD is sent, so nothing has been dialled.
    Log(GetTextOr(DialCancelledTextId, "Vytáčení zrušeno, číslo nebylo vytočeno."));
    ClosePort();
    view.enableDial(true);
    return DialOutcome::Aborted;
}

// Switches the modem to command mode with "+++" and a pause, then hangs up with ATH; if DialAbort
// was set in the meantime, the outcome is Aborted instead of `why`.
DialOutcome DialUp::HangUpExit(DialOutcome why) {
    WaitSeconds(0, false);
    Log(Text(1449));
    ProcessPendingEvents();
    Write("+++");
    Read(10);
    WaitSeconds(2, false);
    Write("ATH\r");
    Read(10);
    Log(Text(1443));
    ProcessPendingEvents();
    ClosePort();
    view.enableDial(true);
    return Link().DialAbort ? DialOutcome::Aborted : why;
}

DialUp::Step DialUp::Command(std::string_view command, bool dtr, bool purge, size_t readUpTo, bool needOk,
                             bool checkAbort) {
    if (dtr)
        RaiseDtr();
    if (purge)
        PurgeReceive();
    std::string line = std::string(command) + "\r";
    size_t written = LinkWriteRaw(line.data(), line.size());
    ModemReply reply = Read(readUpTo);
    ProcessPendingEvents();
    // Only a short write of the first command is treated as a dead port; the later commands rely
    // on their OK check instead.
    if (command == "AT" && written < line.size()) {
        ClosePort();
        Log(Text(1446));
        view.enableDial(true);
        return Step::Stop;
    }
    // A missing OK closes the port without a hang-up sequence, because no call exists yet.
    if (needOk && !ReplyHasOk(reply.Text())) {
        ClosePort();
        Log(Text(1452));
        view.enableDial(true);
        return Step::Stop;
    }
    if (checkAbort && Link().DialAbort)
        return Step::Abort;
    return Step::Next;
}

DialOutcome DialUp::Run(const std::string& port, const std::string& number, const std::string& packetText) {
    // The maximum is set first, so a packet length that is refused still leaves the link at
    // MaxPacketLength.
    SetLinkPacketLength(MaxPacketLength);
    std::string text = packetText;
    // An empty field is filled with "4000" and shown back to the user before it is parsed.
    if (text.empty()) {
        text = "4000";
        view.setPacketLengthText(text);
    }
    int length = 0;
    if (!ParseInteger(text, length)) {
        ShowMessage(1459, 1460, MsgIcon::Error);
        view.focusPacketLength();
        Link().ModemConnected = 0;
        return DialOutcome::BadPacketLength;
    }
    SetLinkPacketLength(length); // limited to 20 .. 4000 by the link
    // Only dial characters go into the dial command: anything else could end
    // it and give the modem commands of its own.
    if (!IsValidDialString(number)) {
        ShowDialStringRefused();
        Link().ModemConnected = 0;
        return DialOutcome::BadNumber;
    }

    // The flags are reset only after validation; clearing DialAbort here keeps a stale hang-up
    // from an earlier call from cancelling this one.
    Link().ModemConnected = 0;
    view.enableDial(false);
    Link().DialAbort = 0;
    view.clearLog();
    ProcessPendingEvents();

    Log(Text(1437));
    // Whatever port is open is closed first, so that the modem's port can be opened in its place.
    ClosePort();
    if (OpenSerialPort(port, 1, ModemBaudRate) != 0) {
        Log(Text(1444));
        view.enableDial(true);
        Link().ModemConnected = 0;
        return DialOutcome::PortFailed;
    }
    Log(Text(1445) + ": " + port);
    if (Link().DialAbort)
        return AbortExit();
    Log(Text(1447) + ": " + std::to_string(ModemBaudRate));

    struct Init {
        const char* command;
        bool dtr, purge;
        size_t readUpTo;
        bool needOk, checkAbort;
    };
    // The columns are: command, raise DTR, purge input, bytes to read, OK required, check abort;
    // ATS12=2 is the one entry that neither needs OK nor checks for an abort.
    static constexpr Init init[] = {
        {"AT", false, false, 10, false, true},     {"AT&F", false, true, 10, true, true},
        {"ATV1", false, true, 11, true, true},     {"AT&D2", true, true, 11, true, true},
        {"ATS12=2", true, true, 15, false, false}, {"ATX1", true, true, 15, true, true},
    };
    for (const Init& i : init) {
        Step s = Command(i.command, i.dtr, i.purge, i.readUpTo, i.needOk, i.checkAbort);
        if (s == Step::Stop)
            return DialOutcome::ModemFailed;
        if (s == Step::Abort)
            return AbortExit();
    }

    ProcessPendingEvents();
    LogPlain("");
    Log(Text(1461));
    // The information queries answer quickly: shorter time-outs, never longer
    // than those in force.
    const SerialTimeouts kept = GetSerialTimeouts();
    // For example, if the kept time-outs are 50, 2000 and 2000 ms, the queries run with 50, 500
    // and 500, and the kept values are restored afterwards.
    SetSerialTimeouts({std::min(kept.readIntervalMs, 100), std::min(kept.readTotalMs, 500),
                       std::min(kept.writeTotalMs, 500)});
    auto info = [&](const std::string& command, size_t upTo, int blanks) {
        RaiseDtr();
        PurgeReceive();
        Write(command + "\r");
        ModemReply r = Read(upTo);
        if (ReplyHasOk(r.Text()))
            LogPlain(std::string(static_cast<size_t>(blanks), ' ') + ModemReplyText(r.bytes, r.count));
        ProcessPendingEvents();
    };
    info("ATI", 200, 13);
    // ATI0 to ATI9 follow ATI; a hang-up ends this loop early and is acted on only after the
    // time-outs are restored.
    for (int k = 0; k <= 9 && !Link().DialAbort; ++k)
        info("ATI" + std::to_string(k), 250, 11);
    SetSerialTimeouts(kept);
    if (Link().DialAbort)
        return AbortExit();

    LogPlain("");
    // The waits before the dial let a click on the hang-up button through
    // and end at once when it comes (mend: they let nothing run, so a
    // hang-up pressed during them was seen only after the number was
    // dialled).
    auto abortWait = [] { return Link().DialAbort != 0; };
    if (!WaitSeconds(0, true, abortWait))
        return AbortExit();

    RaiseDtr();
    PurgeReceive();
    Write("AT+COPS?\r");
    ModemReply cops = Read(150);
    ProcessPendingEvents();
    if (ReplyHasOk(cops.Text())) {
        std::string t = ModemReplyText(cops.bytes, cops.count);
        // The operator part starts at the first quote; without a quote, logging starts at the
        // first CR, and if there is no CR either, the logged part is empty.
        size_t from = t.find('"');
        if (from == std::string::npos)
            from = std::min(t.find('\r'), t.size());
        Log(Text(1463) + " " + t.substr(from));
    }
    if (Link().DialAbort)
        return AbortExit();

    ProcessPendingEvents();
    if (!WaitSeconds(0, true, abortWait))
        return AbortExit();

    RaiseDtr();
    PurgeReceive();
    Write("AT+CSQ\r");
    ModemReply csq = Read(150);
    ProcessPendingEvents();
    if (ReplyHasOk(csq.Text()))
        Log(Text(1462) + " " + ExtractNumber(csq.Text()));
    if (Link().DialAbort)
        return AbortExit();

    ProcessPendingEvents();
    if (!WaitSeconds(2, true, abortWait))
        return AbortExit();

    // The last moment a hang-up can keep the call from being made.
    ProcessPendingEvents();
    if (Link().DialAbort)
        return AbortExit();
    Log(Text(1450) + ":  " + number);
    // Input is purged before ATD, so that leftover initialisation replies are not taken for the
    // dial result.
    PurgeReceive();
    Write("ATD" + number + "\r");
    Log(Text(1451));
    ProcessPendingEvents();

    bool connected = false, failed = false;
    // There are at most six reads, each followed by a wait of up to 5 s unless it decided the
    // outcome, so roughly 30 s pass before TIMEOUT!. The failure words are checked before CONNECT,
    // in the order of FailureWords.
    for (int read = 0; read < 6 && !connected && !failed; ++read) {
        ModemReply r = Read(50);
        std::string reply = r.Text();
        for (const char* word : FailureWords) {
            if (reply.find(word) != std::string::npos) {
                Log(word);
                failed = true;
                break;
            }
        }
        if (failed)
            break;
        size_t at = reply.find("CONNECT");
        if (at != std::string::npos) {
            Log(OneLine(reply.substr(at)));
            connected = true;
            break;
        }
        // Once ATD has been sent, a hang-up must go through HangUpExit, so that the modem actually
        // drops the line.
        if (!WaitMs(5000, true, abortWait) || Link().DialAbort)
            return HangUpExit();
    }
    if (!connected) {
        if (!failed)
            Log("TIMEOUT!");
        return HangUpExit();
    }

    if (!WaitMs(3000, true, abortWait) || Link().DialAbort)
        return HangUpExit();
    Log(Text(1440));
    std::string identity;
    uint16_t serial = 0;
    bool found = false;
    // There are three attempts with 3 s between them, and the loop ends at the first success.
    for (int attempt = 0; attempt < 3 && !found; ++attempt) {
        if (IdentifyOverCall(identity, serial) == 0) {
            found = true;
            break;
        }
        LogPlain(std::string(19, ' ') + "...");
        WaitMs(3000, false);
    }
    if (!found) {
        LogPlain(" ");
        Log(Text(1453));
        return HangUpExit(DialOutcome::NoMonitor);
    }
    Log(Text(1441));
    Log(identity + "   s.n.:" + std::to_string(serial));
    Shell().BringHubToFront();
    // ModemConnected is set only after the monitor has answered; the NoMonitor path has already
    // hung up and closed the port through HangUpExit.
    Link().ModemConnected = 1;
    Shell().ShowLinkStatus(port, identity, Text(1417) + " " + std::to_string(serial));
    return DialOutcome::Connected;
}

} // namespace

bool IsValidDialString(std::string_view number) {
    // Only digits and the dial characters * # , + space T P W are allowed, up to
    // MaxDialStringLength of them; an empty string is refused.
    if (number.empty() || number.size() > MaxDialStringLength)
        return false;
    return std::all_of(number.begin(), number.end(), [](char c) {
        return (c >= '0' && c <= '9') || std::strchr("*#,+ TPW", c) != nullptr;
    });
}

void ShowDialStringRefused() {
    ShowMessage(1435, DialStringTextId, MsgIcon::Error);
}

std::vector<std::string> ParsePhoneBook(std::string_view bytes) {
    std::vector<std::string> numbers;
    // Empty lines are dropped, and each remaining line is converted from CP1250 to UTF-8.
    for (const std::string& line : SplitLines(bytes))
        if (!line.empty())
            numbers.push_back(Cp1250ToUtf8(line));
    return numbers;
}

std::vector<std::string> LoadPhoneBook() {
    std::string bytes;
    if (ReadFileUpTo(SettingsPath(PhoneBookFileName), bytes, PhoneBookLimit) != ReadOutcome::Read)
        return {};
    return ParsePhoneBook(bytes);
}

bool AddToPhoneBook(const std::string& number) {
    if (number.empty()) {
        Beep();
        return false;
    }
    if (!IsValidDialString(number)) {
        ShowDialStringRefused();
        return false;
    }
    const std::string path = SettingsPath(PhoneBookFileName);
    std::string bytes;
    // A missing file is not an error: the book is then started from the new number alone.
    if (EntryExists(path) && ReadFileUpTo(path, bytes, PhoneBookLimit) != ReadOutcome::Read) {
        Beep();
        return false;
    }
    // A CRLF is added only when the existing text does not already end its last line, so no blank
    // lines build up; the new number itself gets no line end.
    if (!bytes.empty() && bytes.back() != '\n')
        bytes += "\r\n";
    bytes += Utf8ToCp1250(number);
    // The whole book, the old text plus the new number, is rewritten through WriteFileAtomic.
    if (!WriteFileAtomic(path, bytes)) {
        Beep();
        return false;
    }
    return true;
}

void DeletePhoneBook() {
    std::error_code ec;
    if (!std::filesystem::remove(SettingsPath(PhoneBookFileName), ec))
        Beep();
}

bool ReplyHasOk(std::string_view reply) {
    // Only these two spellings are matched, so "Ok" is not found.
    return reply.find("OK") != std::string_view::npos || reply.find("ok") != std::string_view::npos;
}

std::string ModemReplyText(const uint8_t* reply, size_t count) {
    std::string text(reinterpret_cast<const char*>(reply), count);
    text.resize(std::strlen(text.c_str())); // a C text ends at its first NUL
    size_t lastCr = text.rfind('\r');
    // The reply is cut three characters before its last CR. For example, "X\r\nOK\r\n" has its
    // last CR at index 5 and becomes "X\r", which the loop below turns into "X ".
    if (lastCr != std::string::npos)
        text.resize(lastCr >= 3 ? lastCr - 3 : 0);
    // Only the first 64 characters have their CR and LF turned into spaces.
    for (size_t i = 0; i < text.size() && i < 64; ++i)
        if (text[i] == '\r' || text[i] == '\n')
            text[i] = ' ';
    return text;
}

std::string TimedLogLine(const std::string& text) {
    DateTimeParts p;
    char time[16] = "";
    // If the clock cannot be decoded, the time part stays empty and the line starts with the four
    // spaces.
    if (DecodeDateTime(GetClock().Now(), p))
        std::snprintf(time, sizeof time, "%d:%02d:%02d", p.hour, p.minute, p.second);
    return std::string(time) + "    " + text;
}

DialOutcome DialModem(const std::string& port, const std::string& number, const std::string& packetLengthText,
                      const ModemView& view) {
    LinkGuard busy(LinkActivity::DialUp);
    DialUp d(view);
    return d.Run(port, number, packetLengthText);
}

void HangUpModem(const ModemView& view) {
    // DialAbort is raised even when no call is up, so that a dial-up still in progress stops at
    // its next check.
    Link().DialAbort = 1;
    if (!Link().ModemConnected)
        return;
    WaitSeconds(0, false);
    view.addLogLine(TimedLogLine(Text(1449)));
    ProcessPendingEvents();
    Write("+++");
    Read(10);
    WaitSeconds(3, false);
    Write("ATH0\r");
    Read(10);
    view.addLogLine(TimedLogLine(Text(1443)));
    ProcessPendingEvents();
    ClosePort();
    view.enableDial(true);
    Link().ModemConnected = 0;
}

bool HangUpForClosing(const std::function<void(int)>& progress) {
    // Returns false, without any progress report, when no call is up.
    if (!Link().ModemConnected)
        return false;
    const int64_t start = LocalSeconds();
    WaitSeconds(1, false);
    progress(10);
    ProcessPendingEvents();
    Write("+++");
    progress(20);
    Read(10);
    // Progress goes to 10 and 20, then rises by 15 at each new clock second until three seconds
    // after the start, then reaches 80 after ATH and 100 once the port is closed.
    int shown = 20;
    int64_t second = LocalSeconds();
    for (;;) {
        const int64_t now = LocalSeconds();
        if (now != second) {
            second = now;
            shown += 15;
            progress(shown);
        }
        if (now >= start + 3)
            break;
        ProcessPendingEvents();
        GetClock().SleepMs(10);
    }
    Write("ATH\r");
    progress(80);
    Read(10);
    ClosePort();
    progress(100);
    return true;
}

} // namespace vrx
