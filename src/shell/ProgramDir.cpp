#include "shell/ProgramDir.h"

#include <cstdlib>
#include <filesystem>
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

bool IsWritableDir(const std::string& d) {
    return !d.empty() && access(d.c_str(), W_OK) == 0;
}

} // namespace

void InitProgramDir(const std::string& executablePath) {
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
    if (ec || executablePath.empty()) {
        char buf[4096];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        exe = n > 0 ? fs::path(std::string(buf, static_cast<size_t>(n))) : fs::current_path();
    }
    exeDir = WithSlash(exe.parent_path().string());

    if (const char* home = std::getenv("VRX20_HOME"); home && *home) {
        programDir = WithSlash(home);
    } else if (IsWritableDir(exeDir)) {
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
    return programDir;
}
std::string SettingsPath(const std::string& name) {
    return programDir + name;
}
void SetProgramDir(const std::string& dir) {
    programDir = WithSlash(dir);
}
const std::string& ExecutableDir() {
    return exeDir;
}

std::string FindDataFile(const std::string& rel) {
    std::vector<std::string> roots;
    if (!exeDir.empty()) {
        roots.push_back(exeDir);
        roots.push_back(exeDir + "../share/vrx20/");
    }
    if (const char* d = std::getenv("VRX20_DATA"); d && *d)
        roots.insert(roots.begin(), WithSlash(d));
#ifdef VRX20_SOURCE_DIR
    roots.push_back(std::string(VRX20_SOURCE_DIR) + "/");
#endif
    roots.push_back("/usr/local/share/vrx20/");
    roots.push_back("/usr/share/vrx20/");
    std::error_code ec;
    for (const auto& r : roots)
        if (fs::exists(r + rel, ec))
            return r + rel;
    return {};
}

} // namespace vrx
