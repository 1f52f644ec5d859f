// Start-up of the program with all its windows against the least Qt Widgets
// programs, all offscreen, started in turn A, B, C, A, B, C ... as processes
// of their own:
//   bare:  bench_minimal_qt, a QApplication and a QMainWindow shown, no text
//          drawn (the goal's reference);
//   text:  bench_minimal_qt --text, the same with a menu bar and a status
//          bar, whose first text pays for the font system's set-up as the
//          program's splash does.
//
// Each run is timed from the start of the process to the moment it reports
// on its standard output that its main window is shown and the event loop is
// idle (the program does so under VRX20_QUIT_WHEN_IDLE), and again to the end
// of the process. The program's fixed 200 ms splash pause is left out with
// VRX20_NO_SPLASH_PAUSE. The settings folder is a fresh temporary one whose
// config.r20 names a port that does not exist in an empty port folder, so no
// port is tried, and whose jazyk.r20 names the shipped English file.
//
//   bench_startup [rounds]      (15 rounds by default, after one warm-up)
//
// Goal: the program's median to idle at most 3 x the bare program's (aim:
// 2 x); the ratio to the program with text is printed beside it.
//
// Results on the 8-core build machine (RelWithDebInfo, shared and busy, so
// the ratios measured in the same run count more than the times), ms,
// median / min:
//   before: program 348.0 / 333.9, minimal 70.1 / 60.6 (15 rounds):
//           ratio of medians 4.96, of mins 5.51
//   after:  program 137.5 / 127.7, minimal 55.4 / 47.0 (21 rounds):
//           ratio of medians 2.48, of mins 2.72, median of the pairs 2.53
// With the bare program as the reference (three runs of 7 rounds each, the
// program before and after in turn, machine shared with seven other builds):
//   before: program 82.2-97.0 ms, bare 13.2-15.8 ms, with text 23.0-26.1 ms:
//           5.8-6.7 x the bare program, 3.4-3.9 x the one with text;
//           282 M instructions against the bare program's 46.5 M (6.1 x);
//   after:  program 72.5-78.1 ms, bare 14.2-15.3 ms, with text 23.1-24.7 ms:
//           4.8-5.2 x the bare program, 3.1-3.2 x the one with text;
//           222 M instructions (4.8 x; callgrind, steadier than the times
//           on a busy machine): the quality, about, file statistics, data
//           file header, voltage levels, EEPROM and SRAM windows build
//           their contents when first shown, and standard icons are decoded
//           when first drawn.
//   then:   every window with more than about 1 M instructions of controls
//           builds them when first shown or used, and the language file is
//           parsed once (the splash's peek hands its table to the load):
//           118 M instructions (2.5 x the bare program's 46.5 M, 1.85 x
//           the 63.8 M of the one with text); runs of 15 and 21 rounds:
//           program 43.6-50.4 ms, bare 14.5-15.2 ms, with text 24.2-25.0 ms:
//           3.0-3.45 x the bare program, 1.8-2.0 x the one with text (3.7 x
//           and 2.1 x in a run on a busier machine).
//   then:   the live meter and its harmonic table, the quality limits window,
//           the main window's monitor pictures and the phase shift window's
//           picture are made when first shown or used: 104.9 M instructions
//           (2.25 x the bare program's 46.6 M); three runs of 21 rounds,
//           each beside one of the program before (3.27-3.30 x): program
//           39.4-43.2 ms, bare 13.7-14.5 ms: 2.83-2.97 x the bare program
//           (median of pairs 2.75-3.01), 1.69-1.88 x the one with text.
//   What remains: the font system's set-up for the splash's first text
//   (36 M, which the program with text pays too, plus 9 M for the splash's
//   bold fonts), the main window (12.7 M: its menu bar 2.4 M, whose
//   extension button's icon loads Qt's image plug-ins; the first font engine
//   of the list's header 2.3 M, which the header's first painting would load
//   otherwise; 8 menu titles re-laid out once each by the first activation's
//   texts 2 M; the USB bus scan), the splash's picture and language peek
//   (4.4 M). In wall time also the dynamic loader (18.9 M against the bare
//   program's 15.2 M, nearly all of it in Qt's own libraries: linking with
//   -Wl,-O1, --gc-sections or -no-pie changed it by under 0.1 M, -z now
//   added 0.8 M, so none is used), the threads that Qt's raster painter
//   starts for its first large drawing and that libusb starts for each bus
//   scan, and 850 more page faults than the bare program.
// Where the time went: every file dialog was made with its window (ten of
// them: widget trees, icons, and file models whose folder reading and file
// typing then ran during the first device probe), the style's icons were
// decoded anew for every button, the live statistics window built four pages
// of tables and two pictures, the picture controls filled blank canvases.
// Now the dialogs are made when first used, the icons once, that window's
// pages and the about window's picture before they are first shown.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Run {
    double idleMs = 0; // start to "idle" on the standard output
    double exitMs = 0; // start to the end of the process
    bool ok = false;
};

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

Run RunOnce(const char* program, const char* argument) {
    Run run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    std::string said;
    char buf[64];
    ssize_t n;
    while (said.find("idle\n") == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0)
        said.append(buf, static_cast<size_t>(n));
    run.idleMs = Ms(Clock::now() - start);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitMs = Ms(Clock::now() - start);
    close(out[0]);
    run.ok = said.find("idle\n") != std::string::npos && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Min(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
    return static_cast<bool>(f);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    char pattern[] = "/tmp/vrx20-startup-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const fs::path home = pattern;
    fs::create_directories(home / "ports");
    // The stored port: 10 bytes of name, the baud rate little-endian.
    if (!WriteFile(home / "config.r20",
                   std::string("nosuchtty\0", 10) + std::string("\x00\xC2\x01\x00", 4)) ||
        !WriteFile(home / "jazyk.r20", std::string(VRX20_SOURCE_DIR) + "/lang/english.lng")) {
        std::fprintf(stderr, "cannot write the settings\n");
        return 1;
    }
    setenv("VRX20_HOME", home.c_str(), 1);
    setenv("VRX20_PORT_DIR", (home / "ports").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("VRX20_QUIT_WHEN_IDLE", "1", 1);
    setenv("VRX20_NO_SPLASH_PAUSE", "1", 1);

    constexpr int Count = 3;
    const char* programs[Count] = {VRX20_PROGRAM, VRX20_MINIMAL_PROGRAM, VRX20_MINIMAL_PROGRAM};
    const char* arguments[Count] = {nullptr, nullptr, "--text"};
    std::vector<double> idle[Count], exit[Count], ratio[Count];
    for (int round = -1; round < rounds; ++round) { // round -1 warms up
        Run runs[Count];
        for (int p = 0; p < Count; ++p) {
            runs[p] = RunOnce(programs[p], arguments[p]);
            if (!runs[p].ok) {
                std::fprintf(stderr, "%s did not report idle and end cleanly\n", programs[p]);
                fs::remove_all(home);
                return 1;
            }
        }
        if (round < 0)
            continue;
        for (int p = 0; p < Count; ++p) {
            idle[p].push_back(runs[p].idleMs);
            exit[p].push_back(runs[p].exitMs);
            ratio[p].push_back(runs[0].idleMs / runs[p].idleMs);
        }
    }
    fs::remove_all(home);

    std::printf("%d rounds, offscreen, milliseconds (median / min)\n", rounds);
    const char* names[Count] = {"program (47 windows)", "bare Qt program     ", "Qt program with text"};
    for (int p = 0; p < Count; ++p)
        std::printf("%s  to idle %7.1f / %7.1f   to exit %7.1f / %7.1f\n", names[p], Median(idle[p]),
                    Min(idle[p]), Median(exit[p]), Min(exit[p]));
    for (int p = 1; p < Count; ++p) {
        const double medianRatio = Median(idle[0]) / Median(idle[p]);
        std::printf("program against the %s: ratio to idle of medians %.2f, of mins %.2f, median of pairs "
                    "%.2f%s\n",
                    p == 1 ? "bare program (goal <= 3, aim 2)" : "program with text", medianRatio,
                    Min(idle[0]) / Min(idle[p]), Median(ratio[p]),
                    p == 1 ? (medianRatio <= 3 ? "  goal met" : "  NOT MET") : "");
    }
    return 0;
}
