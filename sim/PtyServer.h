#pragma once
// Serves an emulated monitor over a pseudo-terminal: the program opens the
// slave side ("/dev/pts/N") as its serial port. The server keeps a slave
// descriptor of its own open, so that the program may close and reopen the
// port between attempts without the terminal going away.
#include "sim/Monitor.h"
#include "sim/PtyPair.h"

#include <atomic>
#include <string>
#include <thread>

namespace vrxsim {

class PtyServer {
public:
    explicit PtyServer(Monitor& monitor);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Creates the pseudo-terminal. False with `error` set when it cannot.
    bool Open(std::string* error = nullptr);
    // Open (when not yet) and serve on a thread of its own.
    bool Start(std::string* error = nullptr);
    // Serves on the calling thread until Stop is called (from elsewhere or a signal).
    void Serve();
    void Stop();

    // "/dev/pts/N", and the port name the program stores ("pts/N").
    const std::string& SlavePath() const { return pty_.SlavePath(); }
    std::string PortName() const { return pty_.PortName(); }

    // Answers no faster than a serial line of `baud` (10 bits a byte) carries
    // the request and then the reply, the reply's bytes paced as they would
    // arrive; 0 (the default) answers at once.
    void SetBaudRate(uint32_t baud) { baud_ = baud; }
    // Bytes received from and sent to the program since the start.
    uint64_t BytesReceived() const { return received_; }
    uint64_t BytesSent() const { return sent_; }

private:
    void Loop();
    bool WriteAll(const std::vector<uint8_t>& bytes);
    // WriteAll at the baud rate: byte k leaves when the line would have
    // carried it, counted from `startNs` (steady clock).
    bool WritePaced(const std::vector<uint8_t>& bytes, int64_t startNs);
    bool PauseUntil(int64_t steadyNs); // false when stopped meanwhile
    bool Pause(int ms);                // false when stopped meanwhile

    Monitor& monitor_;
    PtyPair pty_;
    std::atomic<bool> stop_{false};
    std::atomic<uint32_t> baud_{0};
    std::atomic<uint64_t> received_{0}, sent_{0};
    std::thread thread_;
};

} // namespace vrxsim
