#pragma once
// Serves an emulated monitor over a pseudo-terminal: the program opens the
// slave side ("/dev/pts/N") as its serial port. The server keeps a slave
// descriptor of its own open, so that the program may close and reopen the
// port between attempts without the terminal going away.
#include "sim/Monitor.h"

#include <atomic>
#include <string>
#include <thread>

namespace vrxsim {

class PtyServer {
public:
    explicit PtyServer(Monitor &monitor);
    ~PtyServer();
    PtyServer(const PtyServer &) = delete;
    PtyServer &operator=(const PtyServer &) = delete;

    // Creates the pseudo-terminal. False with `error` set when it cannot.
    bool Open(std::string *error = nullptr);
    // Open (when not yet) and serve on a thread of its own.
    bool Start(std::string *error = nullptr);
    // Serves on the calling thread until Stop is called (from elsewhere or a signal).
    void Serve();
    void Stop();

    // "/dev/pts/N", and the port name the program stores ("pts/N").
    const std::string &SlavePath() const { return slavePath_; }
    std::string PortName() const;

private:
    void Loop();
    bool WriteAll(const std::vector<uint8_t> &bytes);
    bool Pause(int ms); // false when stopped meanwhile

    Monitor &monitor_;
    int master_ = -1;
    int slave_ = -1;
    int wake_[2] = {-1, -1};
    std::string slavePath_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace vrxsim
