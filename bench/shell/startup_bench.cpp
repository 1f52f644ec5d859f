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
//   then:   the splash draws its title (the window font in bold, magnified)
//           and its footer (that font) with the one font engine that the
//           main window's list header loads for its measurements anyway,
//           instead of two engines of their own; the splash picture is kept
//           in the window's pixel format and the monitor is drawn where it
//           shows, so the splash's painting starts none of the worker
//           threads that Qt's raster painter starts for large blends; the
//           splash is painted once, not again after the event round painted
//           it; the main window applies its run-time texts before it is
//           shown (its menu bar lays out its titles once, not once per
//           changed title) and measures its no-device label only in the text
//           it shows; the menu bar's extension button and the flash dump's
//           picture get their icons when first drawn (no image file is read
//           and no image decoder or plug-in set up before idle); the
//           no-device picture draws the monitor in grey at once; the USB
//           listings share one libftdi context (one USB library thread
//           instead of one per listing); the hardware options, channel
//           switch and download windows make their controls when first
//           shown or used: 90.2 M instructions against 104.7 M before (1.94 x
//           the bare program's 46.6 M, 1.41 x the 63.9 M of the one with
//           text). Wall times, five runs of 21 rounds on the shared machine:
//           program 25.0-31.7 ms, bare 9.9-13.2 ms: ratio of medians
//           2.33-2.51, median of pairs 2.38-2.58, of mins 2.26-2.56;
//           1.41-1.45 x the program with text (three runs). In two of the
//           runs the program before took the place of the one with text:
//           36.1 and 38.7 ms, 2.82 and 2.93 x the bare program, where the
//           program after was 2.47 and 2.37 x.
//   What remains (90.2 M): the font system's set-up for the first text
//   (35.3 M of font configuration and font list, 2.7 M of fallback families,
//   4.5 M for the two engines, the first text shaping 1.7 M; the program
//   with text pays nearly all of it), the dynamic loader (19.0 M against the
//   bare program's 15.2 M; the program's own share is its 3383 symbolic
//   relocations, nearly all vtable entries of its window classes that point
//   into Qt), the splash (its JPEG picture 2.3 M, the language file parsed
//   once for the footer and handed on to the load 2.2 M, its texts and
//   monitors 2.6 M), the main window (6.2 M to make: the list and its
//   header 3.6 M, the menus 1.3 M, the first device probe; 5.3 M to show it
//   and 2.6 M for its first activation: the no-device picture 1.8 M, the
//   USB listing), the other 46 windows 4.0 M (1.7 M of it the first text
//   shaped, in the first spin box), QApplication 1.9 M. At exit the windows'
//   destruction 1.3 M. In wall time also about 780 more page faults than
//   the bare program, and the one USB library thread.
// Where the time went: every file dialog was made with its window (ten of
// them: widget trees, icons, and file models whose folder reading and file
// typing then ran during the first device probe), the style's icons were
// decoded anew for every button, the live statistics window built four pages
// of tables and two pictures, the picture controls filled blank canvases.
// Now the dialogs are made when first used, the icons once, that window's
// pages and the about window's picture before they are first shown.
#include "bench/support/ChildProcess.h"
#include "bench/support/Interleaved.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const int out = vrxbench::Spawn(
        program, argument ? std::vector<std::string>{argument} : std::vector<std::string>{}, pid);
    if (out < 0)
        return run;
    std::string said;
    char buf[64];
    ssize_t n;
    while (said.find("idle\n") == std::string::npos && (n = read(out, buf, sizeof buf)) > 0)
        said.append(buf, static_cast<size_t>(n));
    run.idleMs = Ms(Clock::now() - start);
    const bool ended = vrxbench::EndedCleanly(pid);
    run.exitMs = Ms(Clock::now() - start);
    close(out);
    run.ok = said.find("idle\n") != std::string::npos && ended;
    return run;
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
        std::printf("%s  to idle %7.1f / %7.1f   to exit %7.1f / %7.1f\n", names[p],
                    vrxbench::Median(idle[p]), Min(idle[p]), vrxbench::Median(exit[p]), Min(exit[p]));
    for (int p = 1; p < Count; ++p) {
        const double medianRatio = vrxbench::Median(idle[0]) / vrxbench::Median(idle[p]);
        std::printf("program against the %s: ratio to idle of medians %.2f, of mins %.2f, median of pairs "
                    "%.2f%s\n",
                    p == 1 ? "bare program (goal <= 3, aim 2)" : "program with text", medianRatio,
                    Min(idle[0]) / Min(idle[p]), vrxbench::Median(ratio[p]),
                    p == 1 ? (medianRatio <= 3 ? "  goal met" : "  NOT MET") : "");
    }
    return 0;
}
