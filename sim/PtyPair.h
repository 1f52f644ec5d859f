#pragma once
// The pseudo-terminal of an emulated device: the master side for the serving
// thread, raw mode, a slave descriptor of its own kept open (so that the
// program may close and reopen the port without the terminal going away), and
// a wake pipe that interrupts the serving thread's waits.
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <string>

namespace vrxsim {

class PtyPair {
public:
    PtyPair() = default;
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Creates the pseudo-terminal (true at once when it is open already).
    // False with `error` set when it cannot.
    bool Open(std::string* error = nullptr);

    int Master() const { return master_; }
    int WakeReader() const { return wake_[0]; }
    // "/dev/pts/N", and the port name the program stores ("pts/N").
    const std::string& SlavePath() const { return slavePath_; }
    std::string PortName() const;

    // Makes a wait of the serving thread return.
    void Wake();
    // Reads away what Wake wrote.
    void DrainWake();
    // Waits `ms` milliseconds or until Wake.
    void WaitForWake(int ms);
    // Writes to the master side until all is written, `stop` is set or the
    // write fails; a full terminal is waited for. Gives the bytes written.
    size_t WriteAll(const void* data, size_t size, const std::atomic<bool>& stop);

private:
    int master_ = -1;
    int slave_ = -1;
    int wake_[2] = {-1, -1};
    std::string slavePath_;
};

// SIGINT and SIGTERM end a device served from the command line. They are
// blocked in the calling thread, and so in the serving thread started later,
// which must not take them; Wait returns once one arrives.
class StopSignals {
public:
    StopSignals();
    void Wait();

private:
    sigset_t set_;
};

// Starts `server` (Start(&error), SlavePath(), Stop()), prints the terminal's
// path as the first line of output and serves until SIGINT or SIGTERM.
// 0, or 1 with the message on stderr when it cannot start.
template <class Server> int ServeUntilStopped(const char* program, Server& server) {
    StopSignals stopSignals;
    std::string error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 1;
    }
    std::printf("%s\n", server.SlavePath().c_str());
    std::fflush(stdout);
    stopSignals.Wait();
    server.Stop();
    return 0;
}

} // namespace vrxsim
