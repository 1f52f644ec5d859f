// vrx20-sim: an emulated VRX20 monitor on a pseudo-terminal.
//
//   vrx20-sim [--demo]                         serve until killed; the first line
//                                              of output is the terminal's path
//   vrx20-sim --write-config <path> <port>     write a config.r20 naming <port>
#include "sim/FlashFill.h"
#include "sim/Monitor.h"
#include "sim/PtyServer.h"

#include <cstdio>
#include <cstring>
#include <ctime>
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

// A monitor back from a week in the field: every quantity recorded at
// 10-minute intervals for the last seven days, with a few overloads, missing
// values and events, the recording stopped.
void DemoState(vrxsim::MonitorState& s) {
    s.identity = "VRX20 demo 3.2 ";
    s.serialNumber = 2024;
    s.deviceState = 0;
    s.clockFollowsHost = true;

    std::time_t weekAgo = std::time(nullptr) - 7 * 24 * 3600;
    std::tm t{};
    localtime_r(&weekAgo, &t);
    vrxsim::Measurement m;
    m.quantities = vrxsim::AllQuantities();
    m.intervalSeconds = 600;
    m.start = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min / 10 * 10, 0};
    m.recordCount = 7 * 144;
    m.overloadEvery = 251;
    m.missingEvery = 397;
    m.events = {{100, 0x02}, {500, 0x04}};
    m.serialNumber = s.serialNumber;
    m.texts = {"Demo substation", "Feeder 1", "Engineer"};
    vrxsim::FillFlash(s, m, 3);
    // Phase voltages of a 230 V network, as the set-up's voltage mode says.
    s.commands.ranges.recNominalVoltage = m.voltageRange;
    s.commands.ranges.meterNominalVoltage = m.voltageRange;
    s.commands.ranges.meterPhaseFlag = m.phaseFlag;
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
        DemoState(monitor.State());
    else
        monitor.State().clockFollowsHost = true;
    vrxsim::PtyServer server(monitor);
    return vrxsim::ServeUntilStopped("vrx20-sim", server);
}
