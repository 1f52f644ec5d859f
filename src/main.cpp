// The program's entry: hands the command line to the shell's start-up.
#include "hub/Startup.h"

int main(int argc, char** argv) {
    return vrx::RunProgram(argc, argv);
}
