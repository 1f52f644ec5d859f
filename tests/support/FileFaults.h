#pragma once
// Files that readers and writers must survive: a watch that counts the reads
// of a file, a large file that takes no space, a file changed in place, and
// a disk that is almost full.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vrx::test {

// Counts the reads of one file while the watch lives (inotify access events,
// queued by the kernel as the read happens): a reader that refuses a file
// before reading it leaves the count at 0, whatever the machine's speed.

class FileReadWatch {
public:
    explicit FileReadWatch(const std::string& path) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            watch_ = inotify_add_watch(fd_, path.c_str(), IN_ACCESS);
    }
    ~FileReadWatch() {
        if (fd_ >= 0)
            close(fd_);
    }
    FileReadWatch(const FileReadWatch&) = delete;
    FileReadWatch& operator=(const FileReadWatch&) = delete;

    bool Watching() const { return fd_ >= 0 && watch_ >= 0; }
    // The reads seen since the last call.
    int Reads() {
        int reads = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t length;
        while ((length = read(fd_, buffer, sizeof buffer)) > 0)
            for (char* p = buffer; p < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->mask & IN_ACCESS)
                    ++reads;
                p += sizeof(inotify_event) + event->len;
            }
        return reads;
    }

private:
    int fd_ = -1, watch_ = -1;
};

// A file of `size` bytes that takes no space (zeros throughout).
inline bool MakeSparseFile(const std::string& path, uint64_t size) {
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
    close(fd);
    return ok;
}

// Writes `bytes` into the file itself (the same inode, cut to nothing
// first), as a copy over it does; a rename would put another file there.
inline bool OverwriteInPlace(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// Dates the file's last modification a day back, as that of a data file
// downloaded earlier: a change now gives it another modification time even
// where the file system's clock is coarser than the test's steps.
inline bool DateBack(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec - 86400, st.st_mtim.tv_nsec}};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// No file of this process may grow beyond `bytes` while it lives: a disk
// that is almost full, as a write sees it (the write fails, no signal).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

} // namespace vrx::test
