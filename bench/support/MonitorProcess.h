#pragma once
// The emulated monitor in a child process of the benchmark, serving a
// pseudo-terminal, so that the CPU time of every thread of the benchmark's
// process is the program's own (the monitor's thread is not counted) and the
// monitor's work does not take the program's processor. The parent asks it
// over a pipe for the bytes that crossed the line and sets its baud rate;
// closing the pipe ends it.
#include "sim/PtyServer.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace vrxbench {

class MonitorProcess {
public:
    MonitorProcess() = default;
    MonitorProcess(const MonitorProcess&) = delete;
    MonitorProcess& operator=(const MonitorProcess&) = delete;

    // Starts the monitor, its state made by `prepare` in the child. Call it
    // before the benchmark's process starts any thread (it forks).
    bool Start(const std::function<void(vrxsim::Monitor&)>& prepare, std::string& error) {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) {
            error = "no pipe";
            return false;
        }
        pid_ = fork();
        if (pid_ < 0) {
            error = "no fork";
            return false;
        }
        if (pid_ == 0) {
            close(down[1]);
            close(up[0]);
            Serve(prepare, down[0], up[1]);
            _exit(0);
        }
        close(down[0]);
        close(up[1]);
        ask_ = down[1];
        answer_ = up[0];
        std::string said;
        char c;
        while (read(answer_, &c, 1) == 1 && c != '\n')
            said += c;
        if (said.empty() || said[0] == '!') {
            error = said.empty() ? "the emulated monitor did not start" : said.substr(1);
            return false;
        }
        port_ = said;
        return true;
    }

    // "pts/N", as the program stores its port.
    const std::string& PortName() const { return port_; }

    // Bytes received from and sent to the program since the start.
    uint64_t WireBytes() const {
        uint64_t counts[2] = {};
        if (write(ask_, "c", 1) != 1 || read(answer_, counts, sizeof counts) != sizeof counts)
            return 0;
        return counts[0] + counts[1];
    }

    // The line's pace from now on (0: unthrottled).
    bool SetBaudRate(uint32_t baud) {
        char command[1 + sizeof baud] = {'b'};
        std::memcpy(command + 1, &baud, sizeof baud);
        char done = 0;
        return write(ask_, command, sizeof command) == sizeof command && read(answer_, &done, 1) == 1;
    }

    ~MonitorProcess() {
        if (pid_ > 0) {
            close(ask_);
            close(answer_);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    // The child: serves until the parent closes its end of the pipe.
    static void Serve(const std::function<void(vrxsim::Monitor&)>& prepare, int commands, int replies) {
        vrxsim::Monitor monitor;
        prepare(monitor);
        vrxsim::PtyServer server(monitor);
        std::string e;
        const std::string said = server.Start(&e) ? server.PortName() + "\n" : "!" + e + "\n";
        if (write(replies, said.data(), said.size()) < 0)
            return;
        char c;
        while (read(commands, &c, 1) == 1) {
            if (c == 'c') {
                const uint64_t counts[2] = {server.BytesReceived(), server.BytesSent()};
                if (write(replies, counts, sizeof counts) < 0)
                    break;
            } else if (c == 'b') {
                uint32_t baud = 0;
                if (read(commands, &baud, sizeof baud) != sizeof baud)
                    break;
                server.SetBaudRate(baud);
                if (write(replies, "k", 1) < 0)
                    break;
            }
        }
        server.Stop();
    }

    pid_t pid_ = -1;
    int ask_ = -1, answer_ = -1;
    std::string port_;
};

// The main of a benchmark against the emulated monitor: the monitor's
// process first, before any thread exists (`monitor` points to it while the
// benchmarks run), then the benchmarks.
inline int RunBenchmarksBesideMonitor(int argc, char** argv,
                                      const std::function<void(vrxsim::Monitor&)>& prepare,
                                      MonitorProcess*& monitor) {
    MonitorProcess process;
    std::string error;
    if (!process.Start(prepare, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    monitor = &process;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    monitor = nullptr;
    return 0;
}

} // namespace vrxbench
