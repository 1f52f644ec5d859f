#include "shell/SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vrx {

AtomicFileWriter::~AtomicFileWriter() {
    Abandon();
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
    temp_ = target_ + ".XXXXXX.part";
    std::vector<char> name(temp_.begin(), temp_.end());
    name.push_back('\0');
    fd_ = mkstemps(name.data(), 5);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        temp_.clear();
        return false;
    }
    temp_ = name.data();
    // Keep the target's permissions when it exists, else the usual 0644.
    struct stat st {};
    mode_t mode = stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    fchmod(fd_, mode);
    return true;
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
    if (fd_ < 0 || failed_)
        return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error_ = std::strerror(errno);
            failed_ = true;
            return false;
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
    if (ok && fsync(fd_) != 0) {
        error_ = std::strerror(errno);
        ok = false;
    }
    if (::close(fd_) != 0 && ok) {
        error_ = std::strerror(errno);
        ok = false;
    }
    fd_ = -1;
    if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = std::strerror(errno);
        ok = false;
    }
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

namespace {
// Opens regular files only: the open does not wait (a named pipe would
// block it until a writer comes), and anything that is not a regular file
// (pipe, device, folder) is refused before a byte is read.
FILE* OpenRegularFile(const std::string& path, std::string* error) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = "not a regular file";
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        if (error)
            *error = std::strerror(errno);
        close(fd);
    }
    return f;
}

template <class Container> bool ReadInto(const std::string& path, Container& out, std::string* error) {
    FILE* f = OpenRegularFile(path, error);
    if (!f)
        return false;
    Container data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.insert(data.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    if (!ok && error)
        *error = std::strerror(errno);
    std::fclose(f);
    if (ok)
        out.swap(data);
    return ok;
}
} // namespace

bool ReadWholeFile(const std::string& path, std::string& out, std::string* error) {
    return ReadInto(path, out, error);
}
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string* error) {
    return ReadInto(path, out, error);
}

bool WriteWithBackup(const std::string& path, std::string_view bytes, std::string* error) {
    // Write the new content aside first; only then move the old file to .bak
    // and the new one into place.
    AtomicFileWriter w;
    if (!w.Open(path) || !w.Write(bytes)) {
        if (error)
            *error = w.Error();
        return false;
    }
    std::filesystem::path p(path);
    std::string bak = (p.parent_path() / p.stem()).string() + ".bak";
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::filesystem::remove(bak, ec);
        std::filesystem::copy_file(path, bak, std::filesystem::copy_options::overwrite_existing, ec);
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
