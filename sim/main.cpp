// vrx20-sim: an emulated VRX20 monitor on a pseudo-terminal.
//
//   vrx20-sim [--demo]                         serve until killed; the first line
//                                              of output is the terminal's path
//   vrx20-sim --write-config <path> <port>     write a config.r20 naming <port>
#include "sim/DemoMonitor.h"
#include "sim/Monitor.h"
#include "sim/PtyServer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr uint32_t LinkBaud = 250000;

int WriteConfig(const std::string& path, const std::string& port) {
    // 10 bytes of port name (NUL-padded, no NUL when it fills them), then the
    // baud rate as 32-bit little-endian.
    char bytes[14] = {};
    std::memcpy(bytes, port.data(), port.size() < 10 ? port.size() : 10);
    for (int i = 0; i < 4; ++i)
        bytes[10 + i] = static_cast<char>((LinkBaud >> (8 * i)) & 0xFF);
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes, sizeof bytes);
        if (!out.flush()) {
            std::fprintf(stderr, "vrx20-sim: cannot write %s\n", temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::perror("vrx20-sim: rename");
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string first = argc > 1 ? argv[1] : "";
    if (first == "--write-config") {
        if (argc != 4) {
            std::fprintf(stderr, "usage: vrx20-sim --write-config <path> <port>\n");
            return 2;
        }
        return WriteConfig(argv[2], argv[3]);
    }
    if (!first.empty() && first != "--demo") {
        std::fprintf(stderr, "usage: vrx20-sim [--demo] | --write-config <path> <port>\n");
        return 2;
    }

    vrxsim::Monitor monitor;
    if (first == "--demo")
        vrxsim::SetUpDemoMonitor(monitor.State());
    else
        monitor.State().clockFollowsHost = true;
    vrxsim::PtyServer server(monitor);
    return vrxsim::ServeUntilStopped("vrx20-sim", server);
}
