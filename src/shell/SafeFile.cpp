#include "shell/SafeFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vrx {

namespace {

constexpr const char* TempInfix = ".";
constexpr const char* TempSuffix = ".part";
constexpr size_t TempRandomChars = 6; // the X's of the mkstemps pattern

// Whether `name` is `base` followed by ".", six letters or digits and
// ".part": the name of a temporary file that a writer of `base` made.
bool IsTempNameOf(const std::string& name, const std::string& base) {
    const std::string suffix = TempSuffix;
    const size_t prefix = base.size() + 1;
    if (name.size() != prefix + TempRandomChars + suffix.size() || name.compare(0, base.size(), base) != 0 ||
        name[base.size()] != '.' || name.compare(prefix + TempRandomChars, suffix.size(), suffix) != 0)
        return false;
    for (size_t i = prefix; i < prefix + TempRandomChars; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// Makes a new temporary file beside `path` under the name pattern that
// IsTempNameOf recognises; returns its descriptor (and its name in `temp`),
// or -1 with errno set.
int MakeTempBeside(const std::string& path, std::string& temp) {
    const std::string suffix = TempSuffix;
    std::string name = path + TempInfix + std::string(TempRandomChars, 'X') + suffix;
    const int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd >= 0)
        temp = name;
    return fd;
}

// The text of an error number. strerror may hand back a buffer that another
// thread's call overwrites; strerror_r fills one of the caller's own (the
// GNU variant may return a constant text instead, the XSI one an error).
[[maybe_unused]] const char* ChosenText(const char* text, const char*) {
    return text;
}
[[maybe_unused]] const char* ChosenText(int failed, const char* buffer) {
    return failed == 0 ? buffer : "unknown error";
}
std::string ErrorText(int errorNumber) {
    char buffer[256] = {};
    return ChosenText(strerror_r(errorNumber, buffer, sizeof buffer), buffer);
}

} // namespace

int RemoveStaleTempFiles(const std::string& target) {
    const std::filesystem::path p(target);
    return RemoveStaleTempFilesIn(p.has_parent_path() ? p.parent_path().string() : std::string("."),
                                  {p.filename().string()});
}

int RemoveStaleTempFilesIn(const std::string& folder, const std::vector<std::string>& targets) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (std::none_of(targets.begin(), targets.end(),
                         [&](const std::string& base) { return !base.empty() && IsTempNameOf(name, base); }))
            continue;
        const std::string path = folder + "/" + name;
        // Only a regular file of this user that no writer holds locked: a
        // save running in another copy of the program keeps its file.
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    closedir(dir);
    return removed;
}

AtomicFileWriter::~AtomicFileWriter() {
    Abandon();
}

bool AtomicFileWriter::Fail(int errorNumber) {
    if (!failed_) {
        failed_ = true;
        error_ = ErrorText(errorNumber);
    }
    return false;
}

bool AtomicFileWriter::Open(const std::string& target) {
    Abandon();
    target_ = target;
    // A settings file that is a symbolic link is written where the link
    // points, and the link stays: renaming over the link itself would
    // replace it by a plain file and leave the linked file stale.
    struct stat link {};
    if (lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(target, ec);
        if (!ec)
            target_ = real.string();
    }
    written_ = 0;
    handedToDisk_ = 0;
    failed_ = false;
    error_.clear();
    struct stat existing {};
    const bool targetExists = stat(target_.c_str(), &existing) == 0;
    if (targetExists && !S_ISREG(existing.st_mode)) {
        error_ = "not a regular file";
        return false;
    }
    RemoveStaleTempFiles(target_);
    fd_ = MakeTempBeside(target_, temp_);
    if (fd_ < 0) {
        Fail(errno);
        temp_.clear();
        return false;
    }
    // The lock marks the temporary file as in use for as long as this writer
    // (or this process) holds it; only unlocked ones count as left over.
    flock(fd_, LOCK_EX | LOCK_NB);
    // Keep the target's permissions when it exists, else the usual 0644.
    fchmod(fd_, targetExists ? (existing.st_mode & 07777) : 0644);
    return true;
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
    if (fd_ < 0 || failed_)
        return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        p += n;
        size -= static_cast<size_t>(n);
        written_ += static_cast<uint64_t>(n);
    }
    // A long file written piece by piece goes to the disk while the rest is
    // made: each full stretch is handed to the disk now (without waiting),
    // so that the sync at the end finds less left to write. The sync still
    // checks every byte; a failure here shows there.
    if (written_ - handedToDisk_ >= WriteBehindStretch) {
        sync_file_range(fd_, static_cast<off_t>(handedToDisk_), static_cast<off_t>(written_ - handedToDisk_),
                        SYNC_FILE_RANGE_WRITE);
        handedToDisk_ = written_;
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (fd_ < 0)
        return false;
    bool ok = !failed_;
    if (ok && fsync(fd_) != 0)
        ok = Fail(errno);
    if (::close(fd_) != 0 && ok)
        ok = Fail(errno);
    fd_ = -1;
    if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0)
        ok = Fail(errno);
    if (!ok)
        ::unlink(temp_.c_str());
    temp_.clear();
    return ok;
}

void AtomicFileWriter::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    AtomicFileWriter w;
    bool ok = w.Open(path) && w.Write(bytes) && w.Commit();
    if (!ok && error)
        *error = w.Error();
    return ok;
}

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        opened_ = other.opened_;
    }
    return *this;
}

namespace {
FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity id;
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    id.size = static_cast<int64_t>(st.st_size);
    id.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    id.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return id;
}
} // namespace

ReadOnlyFile ReadOnlyFile::Open(const std::string& path, std::string* error) {
    ReadOnlyFile file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen()) {
        if (error)
            *error = ErrorText(errno);
        return {};
    }
    struct stat st {};
    if (fstat(file.fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = "not a regular file";
        return {};
    }
    file.opened_ = IdentityOf(st);
    return file;
}

bool ReadOnlyFile::ChangedSinceOpen() const {
    struct stat st {};
    return fd_ < 0 || fstat(fd_, &st) != 0 || !(IdentityOf(st) == opened_);
}

size_t ReadOnlyFile::ReadAt(int64_t offset, void* data, size_t size) const {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd_, static_cast<char*>(data) + done, size - done,
                                static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

namespace {

template <class Container>
ReadOutcome ReadInto(const std::string& path, Container& out, uint64_t maxBytes, std::string* error) {
    ReadOnlyFile file = ReadOnlyFile::Open(path, error);
    if (!file.IsOpen())
        return ReadOutcome::CannotOpen;
    const auto tooLarge = [error] {
        if (error)
            *error = "file too large";
        return ReadOutcome::TooLarge;
    };
    const auto size = static_cast<uint64_t>(file.OpenedAs().size);
    if (size > maxBytes)
        return tooLarge();
    // The whole file's room is taken before the read, and the file read
    // straight into it: growing a buffer as it fills would need half as
    // much again at its last step.
    Container data;
    data.resize(static_cast<size_t>(size));
    size_t done = 0;
    char more[65536];
    for (;;) {
        // Into the room while there is some; after that a file that grows
        // while it is read is taken in pieces, up to the limit.
        const bool inRoom = done < data.size();
        char* const into = inRoom ? reinterpret_cast<char*>(data.data()) + done : more;
        const ssize_t n = ::read(file.Fd(), into, inRoom ? data.size() - done : sizeof more);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (error)
                *error = ErrorText(errno);
            return ReadOutcome::CannotOpen;
        }
        if (n == 0)
            break;
        if (inRoom) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (static_cast<uint64_t>(n) > maxBytes - data.size())
            return tooLarge();
        data.insert(data.end(), more, more + n);
        done = data.size();
    }
    data.resize(done); // a file cut short while it was read
    out.swap(data);
    return ReadOutcome::Read;
}

} // namespace

std::string BackupPathOf(const std::string& path) {
    const std::filesystem::path p(path);
    return (p.parent_path() / p.stem()).string() + ".bak";
}

bool KeepBackup(const std::string& path, std::string* error) {
    const std::string bak = BackupPathOf(path);
    std::string temp;
    const int fd = MakeTempBeside(bak, temp);
    if (fd < 0) {
        if (error)
            *error = bak + ": " + ErrorText(errno);
        return false;
    }
    ::close(fd);
    ::unlink(temp.c_str());
    if (linkat(AT_FDCWD, path.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        if (std::rename(temp.c_str(), bak.c_str()) == 0)
            return true;
        if (error)
            *error = bak + ": " + ErrorText(errno);
        ::unlink(temp.c_str());
        return false;
    }
    std::string old;
    if (!ReadWholeFile(path, old, error))
        return false;
    std::string why;
    if (WriteFileAtomic(bak, old, &why))
        return true;
    if (error)
        *error = bak + ": " + why;
    return false;
}

ReadOutcome ReadFileUpTo(const std::string& path, std::string& out, uint64_t maxBytes, std::string* error) {
    return ReadInto(path, out, maxBytes, error);
}
ReadOutcome ReadFileUpTo(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes,
                         std::string* error) {
    return ReadInto(path, out, maxBytes, error);
}
bool ReadWholeFile(const std::string& path, std::string& out, std::string* error) {
    return ReadInto(path, out, UINT64_MAX, error) == ReadOutcome::Read;
}
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string* error) {
    return ReadInto(path, out, UINT64_MAX, error) == ReadOutcome::Read;
}

bool WriteWithBackup(const std::string& path, std::string_view bytes, std::string* error,
                     bool* backupFailed) {
    if (backupFailed)
        *backupFailed = false;
    // The new content is written aside first; then the old file is kept as
    // the backup, and only then is the new one renamed into place. A backup
    // that cannot be made stops the save: the old file stays as it was.
    AtomicFileWriter w;
    if (!w.Open(path) || !w.Write(bytes)) {
        if (error)
            *error = w.Error();
        return false;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && !KeepBackup(path, error)) {
        if (backupFailed)
            *backupFailed = true;
        return false;
    }
    bool ok = w.Commit();
    if (!ok && error)
        *error = w.Error();
    return ok;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EntryExists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        size_t end = lf == std::string_view::npos ? text.size() : lf;
        size_t e = end;
        if (e > start && text[e - 1] == '\r')
            --e;
        lines.emplace_back(text.substr(start, e - start));
        if (lf == std::string_view::npos)
            break;
        start = lf + 1;
    }
    return lines;
}

} // namespace vrx
