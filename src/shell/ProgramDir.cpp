#include "shell/ProgramDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace vrx {
namespace {
std::string programDir;
std::string exeDir;

std::string WithSlash(std::string s) {
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

// The running program file (empty when /proc cannot tell).
fs::path RunningExecutable() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

bool IsWritableDir(const std::string& d) {
    return !d.empty() && access(d.c_str(), W_OK) == 0;
}

// An installed program keeps its shipped files in <prefix>/share/vrx20
// beside <prefix>/bin. Its folder is no place for settings even where it can
// be written (a program installed into a folder of the user's, or run by
// root): they go to the per-user folder.
bool IsInstalledProgramDir(const std::string& d) {
    std::error_code ec;
    return !d.empty() && fs::is_directory(d + "../share/vrx20", ec);
}

} // namespace

void InitProgramDir(const std::string& executablePath) {
    // A path names the program file; a bare name ("vrx20") was found through
    // PATH, so it says nothing about the folder: the running executable does.
    std::error_code ec;
    fs::path exe;
    if (executablePath.find('/') != std::string::npos && fs::is_regular_file(executablePath, ec))
        exe = fs::weakly_canonical(fs::path(executablePath), ec);
    if (exe.empty() || ec)
        exe = RunningExecutable();
    if (exe.empty())
        exe = fs::current_path(ec) / "vrx20";
    exeDir = WithSlash(exe.parent_path().string());

    if (const char* home = std::getenv("VRX20_HOME"); home && *home) {
        programDir = WithSlash(home);
    } else if (IsWritableDir(exeDir) && !IsInstalledProgramDir(exeDir)) {
        programDir = exeDir;
    } else {
        std::string base;
        if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
            base = x;
        else if (const char* h = std::getenv("HOME"); h && *h)
            base = std::string(h) + "/.config";
        else
            base = "/tmp";
        programDir = WithSlash(base + "/vrx20");
    }
    fs::create_directories(programDir, ec);
}

const std::string& ProgramDir() {
    if (programDir.empty())
        throw std::logic_error("the settings folder was asked for before it was set");
    return programDir;
}
std::string SettingsPath(const std::string& name) {
    if (programDir.empty())
        throw std::logic_error("the settings file " + name +
                               " was asked for before the settings folder was set");
    return programDir + name;
}
bool ProgramDirKnown() {
    return !programDir.empty();
}
void SetProgramDir(const std::string& dir) {
    programDir = dir.empty() ? std::string() : WithSlash(dir);
}
const std::string& ExecutableDir() {
    return exeDir;
}

std::vector<std::string> DataFolders() {
    std::string exe = exeDir;
    // Before InitProgramDir (tests, tools): the running executable's folder.
    if (exe.empty())
        if (const fs::path self = RunningExecutable(); !self.empty())
            exe = WithSlash(self.parent_path().string());
    std::vector<std::string> roots;
    if (const char* d = std::getenv("VRX20_DATA"); d && *d)
        roots.push_back(WithSlash(d));
    if (!exe.empty()) {
        roots.push_back(exe);                        // a portable copy
        roots.push_back(exe + "share/vrx20/");       // the build folder
        roots.push_back(exe + "../share/vrx20/");    // an installed prefix (bin/..)
        roots.push_back(exe + "../../share/vrx20/"); // tests and tools of the build folder
    }
    roots.push_back("/usr/local/share/vrx20/");
    roots.push_back("/usr/share/vrx20/");
    return roots;
}

std::string FindDataFile(const std::string& rel) {
    std::error_code ec;
    for (const auto& r : DataFolders())
        if (fs::exists(r + rel, ec))
            return fs::path(r + rel).lexically_normal().string();
    return {};
}

} // namespace vrx
