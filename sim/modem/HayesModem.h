#pragma once
// An emulated Hayes modem on a pseudo-terminal, with an emulated monitor at
// the far end of its line. The program opens the terminal as the modem's
// serial port. In command mode the modem answers AT commands (echo, verbose or
// numeric result codes); the dial command ends as configured: CONNECT, BUSY,
// NO CARRIER, NO DIALTONE, ERROR or no answer at all. Once connected, every
// byte goes through to the monitor and its replies come back, until "+++"
// followed by the guard time (S12, in 1/50 s) returns the modem to command
// mode; "ATH" hangs up.
#include "sim/Monitor.h"
#include "sim/PtyPair.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vrxsim {

struct ModemConfig {
    enum class DialOutcome { Connect, Busy, NoCarrier, NoDialtone, Error, NoAnswer };
    DialOutcome dialOutcome = DialOutcome::Connect;
    std::string connectText = "CONNECT 9600"; // the result line of a call that is up
    int dialDelayMs = 0;                      // from the dial command to its result
    bool silent = false;                      // a switched-off modem: answers nothing
    std::string identity = "SimModem 56k V.92";
    std::string operatorName = "Sample Net";
    int signalQuality = 21; // +CSQ
};

// Output waiting to be written by the serving thread.
struct PendingOutput {
    int delayMs; // pause before the bytes
    std::string bytes;
};

class HayesModem {
public:
    explicit HayesModem(Monitor& remote);
    ~HayesModem();
    HayesModem(const HayesModem&) = delete;
    HayesModem& operator=(const HayesModem&) = delete;

    bool Start(std::string* error = nullptr);
    void Stop();

    void Configure(const ModemConfig& config);
    // "/dev/pts/N" and the port name the program uses ("pts/N").
    const std::string& SlavePath() const { return pty_.SlavePath(); }
    std::string PortName() const { return pty_.PortName(); }

    // Command lines received in command mode (without "AT" case changes, without CR).
    std::vector<std::string> Commands() const;
    // Every byte received on the line, in both modes, in order.
    std::string Received() const;
    bool CallUp() const;     // a call is connected (in data or command mode)
    bool DataMode() const;   // bytes go through to the monitor
    int Escapes() const;     // times "+++" returned to command mode
    int HangUps() const;     // calls ended by ATH
    int GuardTimeMs() const; // S12 x 20 ms

private:
    void Loop();
    void Send(const std::string& text);
    void Result(int code, const std::string& word);
    void CommandByte(char c);
    void RunCommandLine(const std::string& line);
    void DataBytes(const uint8_t* data, size_t size);
    void ToMonitor(const uint8_t* data, size_t size);
    void FactoryDefaults();
    bool Pause(int ms);

    Monitor& remote_;
    PtyPair pty_;
    std::atomic<bool> stop_{false};
    std::thread thread_;

    mutable std::mutex mutex_;
    ModemConfig config_;
    std::vector<std::string> commands_;
    std::string received_;
    std::string line_;
    bool echo_ = true, verbose_ = true;
    int s12_ = 50;
    bool callUp_ = false, dataMode_ = false;
    int pendingPlus_ = 0;
    int64_t plusSinceMs_ = 0;
    int escapes_ = 0, hangUps_ = 0;
    std::vector<PendingOutput> out_;
};

} // namespace vrxsim
