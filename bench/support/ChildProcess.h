#pragma once
// Benchmarks that start processes: the program or a reference started as a
// fresh process, its standard output read by the benchmark. Figures that a
// process has only once (its start, its first open of a window, its peak
// resident size) are measured this way.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace vrxbench {

// Starts `program` with `arguments` (the environment passed on, the standard
// error dropped); returns the read end of its standard output, -1 when it
// could not start.
inline int Spawn(const std::string& program, const std::vector<std::string>& arguments, pid_t& pid) {
    int out[2];
    if (pipe(out) != 0)
        return -1;
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    return out[0];
}

// Waits for the end of a process that Spawn started: true when it ended
// cleanly (exit status 0).
inline bool EndedCleanly(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs this program again with `arguments` and returns its standard output;
// false when it could not start or did not end cleanly.
inline bool RunSelf(const std::vector<std::string>& arguments, std::string& output) {
    output.clear();
    pid_t pid = 0;
    const int out = Spawn("/proc/self/exe", arguments, pid);
    if (out < 0)
        return false;
    char buf[256];
    ssize_t n;
    while ((n = read(out, buf, sizeof buf)) > 0)
        output.append(buf, static_cast<size_t>(n));
    close(out);
    return EndedCleanly(pid);
}

} // namespace vrxbench
