#include "sim/DemoMonitor.h"

#include "sim/FlashFill.h"

#include <ctime>

namespace vrxsim {

void SetUpDemoMonitor(MonitorState& s) {
    s.identity = "VRX20 demo 3.2 ";
    s.serialNumber = 2024;
    s.deviceState = 0;
    s.clockFollowsHost = true;

    std::time_t weekAgo = std::time(nullptr) - 7 * 24 * 3600;
    std::tm t{};
    localtime_r(&weekAgo, &t);
    Measurement m;
    m.quantities = AllQuantities();
    m.intervalSeconds = 600;
    m.start = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min / 10 * 10, 0};
    m.recordCount = 7 * 144;
    m.overloadEvery = 251;
    m.missingEvery = 397;
    m.events = {{100, 0x02}, {500, 0x04}};
    m.serialNumber = s.serialNumber;
    m.texts = {"Demo substation", "Feeder 1", "Engineer"};
    FillFlash(s, m, 3);
    // Phase voltages of a 230 V network, as the set-up's voltage mode says.
    s.commands.ranges.recNominalVoltage = m.voltageRange;
    s.commands.ranges.meterNominalVoltage = m.voltageRange;
    s.commands.ranges.meterPhaseFlag = m.phaseFlag;
}

} // namespace vrxsim
