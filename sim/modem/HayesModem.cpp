/*
 * Emulates a modem on one background thread that Start launches and Stop joins. Loop polls the
 * pseudo-terminal's master side and a wake descriptor. In command mode it passes received bytes to
 * CommandByte, which collects a line until CR and hands it to RunCommandLine. In data mode it
 * passes them to DataBytes, which forwards them to the monitor but holds back '+' characters, and
 * the poll timeout in Loop decides whether those become an escape or ordinary data. All modem
 * state sits under mutex_, which the query methods also take, and output queued in out_ is written
 * after the lock is released.
 */
#include "sim/modem/HayesModem.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace vrxsim {

namespace {

// Bytes of a frame that stay incomplete this long are thrown away, as the
// monitor on a direct line does.
constexpr int PartialRequestTimeoutMs = 300;
// Fewer than three '+' followed by a pause are ordinary data.
constexpr int LonePlusTimeoutMs = 50;

// Uses the steady clock, so a change of the wall clock cannot shorten or stretch the guard time;
// only differences between two readings are used.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Casts each char to unsigned char first, because passing a negative char to toupper is undefined.
std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Numeric result codes of the words (ATV0).
constexpr int CodeOk = 0, CodeConnect = 1, CodeNoCarrier = 3, CodeError = 4, CodeNoDialtone = 6, CodeBusy = 7;

} // namespace

HayesModem::HayesModem(Monitor& remote) : remote_(remote) {}

// Stop also works when Start never ran, since thread_ is then not joinable.
HayesModem::~HayesModem() {
    Stop();
}

// If the terminal cannot be opened, no thread is started. Resetting stop_ before the thread starts
// lets a later Start run Loop again after a Stop.
bool HayesModem::Start(std::string* error) {
    if (!pty_.Open(error))
        return false;
    stop_ = false;
    thread_ = std::thread([this] { Loop(); });
    return true;
}

// The wake is needed because Loop may be blocked in poll with no timeout; without it the join
// could wait forever.
void HayesModem::Stop() {
    stop_ = true;
    pty_.Wake();
    if (thread_.joinable())
        thread_.join();
}

void HayesModem::Configure(const ModemConfig& config) {
    std::lock_guard lock(mutex_);
    config_ = config;
}

std::vector<std::string> HayesModem::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}
std::string HayesModem::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}
bool HayesModem::CallUp() const {
    std::lock_guard lock(mutex_);
    return callUp_;
}
bool HayesModem::DataMode() const {
    std::lock_guard lock(mutex_);
    return dataMode_;
}
int HayesModem::Escapes() const {
    std::lock_guard lock(mutex_);
    return escapes_;
}
int HayesModem::HangUps() const {
    std::lock_guard lock(mutex_);
    return hangUps_;
}
// S12 counts fiftieths of a second, so the default 50 gives 1000 ms.
int HayesModem::GuardTimeMs() const {
    std::lock_guard lock(mutex_);
    return s12_ * 20;
}

// Waits on the wake descriptor rather than sleeping, so Stop cuts a pause short; false tells the
// caller to give up.
bool HayesModem::Pause(int ms) {
    pty_.WaitForWake(ms);
    return !stop_;
}

// Called with mutex_ held. Empty text is dropped, so an empty info string queues nothing.
void HayesModem::Send(const std::string& text) {
    if (!text.empty())
        out_.push_back({0, text});
}

// Verbose gives "\r\nOK\r\n"; numeric gives the code and CR, e.g. "0\r".
void HayesModem::Result(int code, const std::string& word) {
    Send(verbose_ ? "\r\n" + word + "\r\n" : std::to_string(code) + "\r");
}

// Resets only echo, result format and S12. The call state and the configuration stay as they are.
void HayesModem::FactoryDefaults() {
    echo_ = true;
    verbose_ = true;
    s12_ = 50;
}

// Echo covers every byte, including CR, LF and backspace. LF is ignored so that CRLF line endings
// add nothing to the line.
void HayesModem::CommandByte(char c) {
    if (echo_)
        Send(std::string(1, c));
    if (c == '\n')
        return;
    if (c == '\b' || c == 0x7F) {
        if (!line_.empty())
            line_.pop_back();
        return;
    }
    if (c != '\r') {
        line_ += c;
        return;
    }
    // A command line starts at its last "AT"; whatever came before it (a
    // stray "+++" sent in command mode, noise) is not part of it.
    std::string upper = Upper(line_);
    // Searches the upper-cased copy, so "at" and "At" are found too; "+++ATH" yields "ATH". A line
    // with no AT is dropped without any result.
    size_t at = upper.rfind("AT");
    std::string command = at == std::string::npos ? std::string() : line_.substr(at);
    line_.clear();
    if (!command.empty())
        RunCommandLine(command);
}

// The caller guarantees the line starts with "AT". The original line is logged, and the
// upper-cased body is parsed left to right. Query answers collect in info and go out just before
// the final OK. An unknown letter answers ERROR at once: info is discarded, but settings already
// applied stay.
void HayesModem::RunCommandLine(const std::string& line) {
    commands_.push_back(line);
    const std::string body = Upper(line.substr(2));
    std::string info;
    size_t i = 0;
    // Reads at most one digit, so a bare "E" means "E0".
    auto digit = [&](int fallback) {
        if (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i])))
            return body[i++] - '0';
        return fallback;
    };
    // Reads a run of digits; with none it returns 0, so "S=5" addresses register 0.
    auto number = [&] {
        int n = 0;
        while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i])))
            n = n * 10 + (body[i++] - '0');
        return n;
    };
    while (i < body.size()) {
        char c = body[i++];
        if (c == ' ')
            continue;
        if (c == 'E') {
            echo_ = digit(0) != 0;
        } else if (c == 'V') {
            verbose_ = digit(0) != 0;
        } else if (c == 'X' || c == 'Q' || c == 'M' || c == 'L') {
            digit(0);
        } else if (c == 'Z') {
            digit(0);
            FactoryDefaults();
        } else if (c == '&' && i < body.size()) {
            char what = body[i++];
            if (what == 'F')
                FactoryDefaults();
            digit(0);
        } else if (c == 'S') {
            int reg = number();
            if (i < body.size() && body[i] == '=') {
                ++i;
                int value = number();
                // Only S12 is stored: "ATS12=25" gives a 500 ms guard time. Writes to other
                // registers are accepted and ignored, and they read back as 0.
                if (reg == 12)
                    s12_ = value;
            } else if (i < body.size() && body[i] == '?') {
                ++i;
                info += "\r\n" + std::to_string(reg == 12 ? s12_ : 0) + "\r\n";
            }
        } else if (c == 'I') {
            int k = digit(0);
            // I0 answers "56000", I3 the configured identity, I4 a firmware line; other digits add
            // nothing but still end in OK.
            if (k == 0 || k == 3)
                info += "\r\n" + (k == 0 ? std::string("56000") : config_.identity) + "\r\n";
            else if (k == 4)
                info += "\r\nfirmware 1.0\r\n";
        } else if (c == '+') {
            std::string rest = body.substr(i);
            // Only "+COPS?" and "+CSQ" are understood; anything else after '+' ends the line with
            // ERROR.
            if (rest.rfind("COPS?", 0) == 0) {
                info += "\r\n+COPS: 0,0,\"" + config_.operatorName + "\"\r\n";
                i += 5;
            } else if (rest.rfind("CSQ", 0) == 0) {
                info += "\r\n+CSQ: " + std::to_string(config_.signalQuality) + ",99\r\n";
                i += 3;
            } else {
                Result(CodeError, "ERROR");
                return;
            }
        } else if (c == 'H') {
            digit(0);
            // Counts a hang-up only when a call was up; ATH without a call still answers OK.
            if (callUp_)
                ++hangUps_;
            callUp_ = dataMode_ = false;
        } else if (c == 'O') {
            // Returns to data mode on a call that is still up; characters after O are not parsed.
            if (!callUp_) {
                Result(CodeNoCarrier, "NO CARRIER");
                return;
            }
            Send(info);
            dataMode_ = true;
            Result(CodeConnect, config_.connectText);
            return;
        } else if (c == 'D') {
            // The rest of the line is the number.
            Send(info);
            using D = ModemConfig::DialOutcome;
            // The result is queued with the dial delay, so Loop pauses before writing it. On
            // Connect the state changes at once, before the delayed CONNECT is sent, and pending
            // pluses are cleared. NoAnswer queues nothing. The return keeps the dialled number
            // from being parsed as commands.
            const int delay = config_.dialDelayMs;
            auto later = [&](int code, const std::string& word) {
                std::string text = verbose_ ? "\r\n" + word + "\r\n" : std::to_string(code) + "\r";
                out_.push_back({delay, text});
            };
            switch (config_.dialOutcome) {
            case D::Connect:
                callUp_ = dataMode_ = true;
                pendingPlus_ = 0;
                later(CodeConnect, config_.connectText);
                break;
            case D::Busy:
                later(CodeBusy, "BUSY");
                break;
            case D::NoCarrier:
                later(CodeNoCarrier, "NO CARRIER");
                break;
            case D::NoDialtone:
                later(CodeNoDialtone, "NO DIALTONE");
                break;
            case D::Error:
                later(CodeError, "ERROR");
                break;
            case D::NoAnswer:
                break;
            }
            return;
        } else {
            Result(CodeError, "ERROR");
            return;
        }
    }
    Send(info);
    Result(CodeOk, "OK");
}

// Keeps each reply's delay so that Loop pauses before writing it. Replies with neither bytes nor
// delay are dropped.
void HayesModem::ToMonitor(const uint8_t* data, size_t size) {
    for (const Response& r : remote_.Feed(data, size))
        if (!r.bytes.empty() || r.delayMs > 0)
            out_.push_back({r.delayMs, std::string(r.bytes.begin(), r.bytes.end())});
}

// Forwards runs of non-'+' bytes as slices starting at start, and withholds and counts each '+'. A
// later non-'+' releases the held pluses as data, in order. A fourth '+' releases three and stays
// held as a count of one. plusSinceMs_ marks the last '+', so the guard time counts from it. For
// "ab+c" the monitor gets "ab", then "+", then "c".
void HayesModem::DataBytes(const uint8_t* data, size_t size) {
    const uint8_t plus = '+';
    size_t start = 0;
    for (size_t k = 0; k < size; ++k) {
        if (data[k] != plus) {
            if (pendingPlus_ > 0) {
                ToMonitor(data + start, k - start);
                start = k;
                // The held-back pluses were data after all.
                std::vector<uint8_t> pluses(static_cast<size_t>(pendingPlus_), plus);
                pendingPlus_ = 0;
                ToMonitor(pluses.data(), pluses.size());
            }
            continue;
        }
        ToMonitor(data + start, k - start);
        start = k + 1;
        if (pendingPlus_ == 3) {
            std::vector<uint8_t> pluses(3, plus);
            ToMonitor(pluses.data(), pluses.size());
            pendingPlus_ = 0;
        }
        ++pendingPlus_;
        plusSinceMs_ = NowMs();
    }
    ToMonitor(data + start, size - start);
}

// The timeout depends on what is held. With three pluses it is the rest of the guard time: with
// S12 = 50, a last plus at 1000 and now at 1200, it is 800 ms. With fewer pluses it is 50 ms, with
// a partial monitor frame 300 ms; otherwise there is no timeout.
void HayesModem::Loop() {
    uint8_t buffer[4096];
    std::vector<PendingOutput> out;
    while (!stop_) {
        int timeout = -1;
        {
            std::lock_guard lock(mutex_);
            if (dataMode_ && pendingPlus_ == 3)
                timeout = static_cast<int>(std::max<int64_t>(0, plusSinceMs_ + s12_ * 20 - NowMs()));
            else if (dataMode_ && pendingPlus_ > 0)
                timeout = LonePlusTimeoutMs;
            else if (dataMode_ && remote_.ReceiverPending())
                timeout = PartialRequestTimeoutMs;
        }
        pollfd p[2] = {{pty_.Master(), POLLIN, 0}, {pty_.WakeReader(), POLLIN, 0}};
        int ready = poll(p, 2, timeout);
        if (stop_)
            break;
        if (ready < 0 && errno != EINTR)
            break;
        if (p[1].revents & POLLIN)
            pty_.DrainWake();
        // A timeout can only come from one of the cases set up above, so the final branch is a
        // partial frame that went stale.
        if (ready == 0) {
            std::lock_guard lock(mutex_);
            if (dataMode_ && pendingPlus_ == 3) {
                // "+++" and then the guard time of silence: command mode.
                pendingPlus_ = 0;
                dataMode_ = false;
                ++escapes_;
                line_.clear();
                Result(CodeOk, "OK");
            } else if (dataMode_ && pendingPlus_ > 0) {
                std::vector<uint8_t> pluses(static_cast<size_t>(pendingPlus_), '+');
                pendingPlus_ = 0;
                ToMonitor(pluses.data(), pluses.size());
            } else {
                remote_.ResetReceiver();
            }
        } else if (ready > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t n = read(pty_.Master(), buffer, sizeof buffer);
            // EIO is what a pty master reports while no program has the terminal open. The 20 ms
            // pause keeps the loop from spinning until one does.
            if (n <= 0) {
                if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO)
                    break;
                if (!Pause(20))
                    break;
                continue;
            }
            std::lock_guard lock(mutex_);
            // The log records bytes even when the modem is silent.
            received_.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
            if (config_.silent) {
                // A modem without power hears nothing.
            } else if (dataMode_) {
                DataBytes(buffer, static_cast<size_t>(n));
            } else {
                for (ssize_t k = 0; k < n; ++k)
                    CommandByte(static_cast<char>(buffer[k]));
            }
        }
        {
            // Swapping under the lock and writing outside it keeps delays from blocking the query
            // methods and Configure. Output queued during a pause waits for the next round. A stop
            // abandons the rest of the batch.
            std::lock_guard lock(mutex_);
            out.swap(out_);
        }
        for (const PendingOutput& o : out) {
            if (o.delayMs > 0 && !Pause(o.delayMs))
                break;
            pty_.WriteAll(o.bytes.data(), o.bytes.size(), stop_);
        }
        out.clear();
    }
}

} // namespace vrxsim
