/*
 * Registers the program for its data files for the current user. WriteFileAssociation writes a
 * MIME package and a desktop entry under the XDG data home, runs the refresh tools through the
 * given runner, and sets the default application with xdg-mime or, when that fails, by editing
 * mimeapps.list itself. Each file is written atomically and its path recorded in the result, and
 * the first write that fails stops the sequence with its reason in result.error. A tool that
 * reports 127 is listed as missing without failing the run. AssociateDataFiles turns the result
 * into one message.
 */
#include "shell/FileAssociation.h"

#include "shell/DesktopTemplates.h"
#include "shell/Language.h"
#include "shell/SafeFile.h"
#include "shell/UiHooks.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>

extern char** environ;

namespace fs = std::filesystem;

namespace vrx {
namespace {

std::string HomeFolder() {
    // An unset or empty HOME falls back to /tmp.
    const char* h = std::getenv("HOME");
    return h && *h ? std::string(h) : std::string("/tmp");
}

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    // The base-directory rules ignore a relative path.
    if (v && *v == '/') {
        std::string s = v;
        // Trailing slashes go, but a bare "/" is kept because the loop stops at size 1.
        while (s.size() > 1 && s.back() == '/')
            s.pop_back();
        return s;
    }
    return fallback;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    // The search resumes after the inserted text, so a replacement that contains `what` is not
    // replaced again: replacing "\" with "\\" turns a\b into a\\b once.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Sets `key` in the group [Default Applications] of a mimeapps.list text,
// keeping every other line as it was.
std::string WithDefaultApplication(const std::string& text, const std::string& key,
                                   const std::string& value) {
    const std::string group = "[Default Applications]";
    std::vector<std::string> lines = SplitLines(text);
    std::string out;
    bool inGroup = false, groupSeen = false, done = false;
    auto emit = [&](const std::string& l) { out += l + "\n"; };
    for (const std::string& l : lines) {
        if (!l.empty() && l.front() == '[') {
            // Leaving the group without having met the key puts the key at the group's end, before
            // the next heading.
            if (inGroup && !done) {
                emit(key + "=" + value);
                done = true;
            }
            inGroup = l == group;
            groupSeen = groupSeen || inGroup;
            emit(l);
            continue;
        }
        // The first matching line is replaced and any later duplicate of the key in the group is
        // dropped, because `done` is already true.
        if (inGroup && l.rfind(key + "=", 0) == 0) {
            if (!done)
                emit(key + "=" + value);
            done = true;
            continue;
        }
        emit(l);
    }
    // The key was not placed: either the group was last in the text (the key is appended), or it
    // never appeared. For empty text the result is "[Default Applications]\nkey=value\n", and
    // otherwise a blank line separates the new group.
    if (!done) {
        if (!groupSeen) {
            if (!out.empty() && out != "\n")
                out += "\n";
            emit(group);
        }
        emit(key + "=" + value);
    }
    return out;
}

bool WriteInto(const std::string& folder, const std::string& name, const std::string& text,
               AssociationResult& result) {
    std::error_code ec;
    // The folder is created first, and a path joins `written` only after its atomic write
    // succeeds.
    fs::create_directories(folder, ec);
    if (ec) {
        result.error = folder + ": " + ec.message();
        return false;
    }
    std::string path = folder + "/" + name, error;
    if (!WriteFileAtomic(path, text, &error)) {
        result.error = path + ": " + error;
        return false;
    }
    result.written.push_back(path);
    return true;
}

} // namespace

std::string XdgDataHome() {
    return EnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share");
}
std::string XdgConfigHome() {
    return EnvOr("XDG_CONFIG_HOME", HomeFolder() + "/.config");
}

std::string QuoteDesktopExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        const auto u = static_cast<unsigned char>(c);
        // A control character makes the whole result empty, which DesktopEntryText and then
        // WriteFileAssociation report as failure.
        if (u < 0x20 || u == 0x7F)
            return {};
        switch (c) {
        case '"':
        case '`':
        case '$':
            quoted += '\\';
            quoted += c;
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '%':
            quoted += "%%";
            break;
        default:
            // Example: /opt/a$b becomes "/opt/a\$b" here, and "/opt/a\\$b" after the second
            // escaping.
            quoted += c;
        }
    }
    quoted += '"';
    // The Exec key is a string value: its own backslash escape applies first
    // when it is read, so every backslash is doubled once more.
    return ReplaceAll(quoted, "\\", "\\\\");
}

std::string DesktopEntryText(const std::string& executablePath) {
    std::string exec = QuoteDesktopExecArgument(executablePath);
    // An empty path still quotes to "" (not empty), so it is checked on its own.
    if (exec.empty() || executablePath.empty())
        return {};
    return ReplaceAll(DesktopEntryTemplate, "{EXEC}", exec);
}

std::string MimePackageText() {
    return MimePackageTemplate;
}

int RunTool(const std::vector<std::string>& argv) {
    if (argv.empty())
        return 127;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tool's standard input, output and error all go to /dev/null, so it cannot block on the
    // terminal or write to it.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return rc == ENOENT ? 127 : 126;
    int status = 0;
    // The wait is retried when a signal interrupts it, and a child ended by a signal counts as
    // 126.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return 126;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}

AssociationResult WriteFileAssociation(const std::string& executablePath, const ToolRunner& run) {
    AssociationResult result;
    const std::string entry = DesktopEntryText(executablePath);
    if (entry.empty()) {
        result.error = "the program path cannot be named in a desktop entry";
        return result;
    }
    const std::string dataHome = XdgDataHome();
    const std::string mimeFolder = dataHome + "/mime";
    const std::string applications = dataHome + "/applications";
    // The MIME package is written before the desktop entry, and a failure in either returns at
    // once with `ok` still false.
    if (!WriteInto(mimeFolder + "/packages", "vrx20.xml", MimePackageText(), result) ||
        !WriteInto(applications, DesktopEntryName, entry, result))
        return result;

    auto tool = [&](const std::vector<std::string>& argv) {
        int rc = run(argv);
        // Only 127 marks a tool as missing; other failing statuses of the refresh tools are
        // ignored.
        if (rc == 127)
            result.missingTools.push_back(argv.front());
        return rc;
    };
    tool({"update-mime-database", mimeFolder});
    tool({"update-desktop-database", applications});
    // xdg-mime knows where the desktop in use keeps its defaults; without it
    // (or when it fails) the default goes into the standard mimeapps.list.
    if (tool({"xdg-mime", "default", DesktopEntryName, DataFileMimeType}) != 0) {
        const std::string configHome = XdgConfigHome();
        const std::string list = configHome + "/mimeapps.list";
        std::string old;
        // The list holds the user's other default applications: one that
        // exists but cannot be read is never replaced.
        if (EntryExists(list) && ReadFileUpTo(list, old, MimeAppsListLimit) != ReadOutcome::Read) {
            result.error = list + ": cannot be read; it is left as it was";
            return result;
        }
        // The list's value is a list of desktop entries, each ending with a semicolon.
        std::string text = WithDefaultApplication(old, DataFileMimeType, std::string(DesktopEntryName) + ";");
        if (!WriteInto(configHome, "mimeapps.list", text, result))
            return result;
    }
    result.ok = true;
    return result;
}

void AssociateDataFiles(const std::string& executablePath, const ToolRunner& run) {
    AssociationResult r = WriteFileAssociation(executablePath, run);
    MessageRequest m;
    if (r.ok) {
        m.captionId = 50;
        m.textId = 2831;
        m.icon = MsgIcon::Information;
        m.text = GetText(2831);
        // The missing tools are named in one line, separated by commas, after a blank line.
        if (!r.missingTools.empty()) {
            m.text += "\n\n(";
            for (size_t i = 0; i < r.missingTools.size(); ++i)
                m.text += (i ? ", " : "") + r.missingTools[i];
            m.text += ": not installed; the files are written and take effect at the next login.)";
        }
    } else {
        m.captionId = 90;
        m.textId = 2832;
        m.icon = MsgIcon::Error;
        m.text = GetText(2832) + "\n\n" + r.error;
    }
    m.caption = GetText(m.captionId);
    Ui().Message(m);
}

} // namespace vrx
