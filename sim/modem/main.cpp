// vrx20-sim-modem: an emulated Hayes modem on a pseudo-terminal with an
// emulated monitor at the far end of the line, for trying the link window's
// modem page by hand.
//
//   vrx20-sim-modem [--busy | --no-carrier | --no-dialtone | --no-answer]
//
// The first line of output is the terminal's path; choose it (without
// "/dev/") as the modem's port. Serves until interrupted.
#include "sim/Monitor.h"
#include "sim/modem/HayesModem.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using Outcome = vrxsim::ModemConfig::DialOutcome;
    vrxsim::ModemConfig config;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--busy")
            config.dialOutcome = Outcome::Busy;
        else if (a == "--no-carrier")
            config.dialOutcome = Outcome::NoCarrier;
        else if (a == "--no-dialtone")
            config.dialOutcome = Outcome::NoDialtone;
        else if (a == "--no-answer")
            config.dialOutcome = Outcome::NoAnswer;
        else {
            std::fprintf(stderr,
                         "usage: vrx20-sim-modem [--busy | --no-carrier | --no-dialtone | --no-answer]\n");
            return 2;
        }
    }
    vrxsim::Monitor monitor;
    monitor.State().clockFollowsHost = true;
    vrxsim::HayesModem modem(monitor);
    modem.Configure(config);
    return vrxsim::ServeUntilStopped("vrx20-sim-modem", modem);
}
