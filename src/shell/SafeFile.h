#pragma once
// Every file the program writes goes to a temporary file in the same folder
// and is renamed into place only when it is complete, so that a failure never
// leaves a good file half overwritten.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vrx {

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter(); // abandons an uncommitted file
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file beside `target`. A target that exists but
    // is not a regular file (a named pipe, a device, a folder) is refused:
    // it is never replaced.
    bool Open(const std::string& target);
    // Writes bytes into the temporary file at once, on the caller's thread.
    // A long file written piece by piece is handed to the disk a stretch at
    // a time as it grows (without waiting), so that Commit's sync finds
    // little left to write. After a failure every later Write and Commit
    // fail too: the file never gets a later piece without an earlier one.
    bool Write(const void* data, size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Flushes, syncs and renames over the target. False on any failure (the
    // target is then untouched and the temporary file removed).
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Abandon();
    bool IsOpen() const { return fd_ >= 0; }
    // The reason of the first failure since Open; empty while none.
    const std::string& Error() const { return error_; }
    const std::string& TempPath() const { return temp_; }
    // The bytes in the temporary file: every byte of every accepted Write,
    // and of a failed one what reached the file.
    uint64_t BytesWritten() const { return written_; }

private:
    // Keeps the first failure and its reason (the text of `errorNumber`);
    // returns false.
    bool Fail(int errorNumber);

    int fd_ = -1;
    std::string target_, temp_, error_;
    uint64_t written_ = 0;
    uint64_t handedToDisk_ = 0; // bytes whose writing to the disk has begun
    static constexpr uint64_t WriteBehindStretch = 1 << 20;
    bool failed_ = false;
};

// Writes the whole content through AtomicFileWriter.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// What tells one state of a file from another: the file itself (device and
// inode), its size and when it was last written (to the nanosecond where the
// file system keeps it).
struct FileIdentity {
    uint64_t device = 0, inode = 0;
    int64_t size = -1;
    int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
// An open regular file for reading, closed when destroyed. The open does
// not wait (a named pipe would block it until a writer comes) and refuses
// anything that is not a regular file (pipe, device, folder); closed on exec.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(ReadOnlyFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), opened_(other.opened_) {}
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Not open when the file cannot be opened or is no regular file; the
    // reason then goes to `error`.
    static ReadOnlyFile Open(const std::string& path, std::string* error = nullptr);
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // The file as it was when it was opened.
    const FileIdentity& OpenedAs() const { return opened_; }
    // Whether the open file has been written, cut or grown since it was
    // opened (true too when that cannot be asked). A file put in its place
    // by a rename is another file: this one has not changed.
    bool ChangedSinceOpen() const;
    // Reads up to `size` bytes at `offset`: fewer at the end of the file or
    // on an error.
    size_t ReadAt(int64_t offset, void* data, size_t size) const;

private:
    explicit ReadOnlyFile(int fd) : fd_(fd) {}
    int fd_ = -1;
    FileIdentity opened_;
};

enum class ReadOutcome {
    Read,
    CannotOpen, // missing, unreadable, or not a regular file
    TooLarge,   // larger than the format allows: nothing was read
};
// Reads a whole regular file of at most `maxBytes` bytes. Anything else
// leaves `out` untouched: a named pipe, a device or a folder is refused at
// once, without waiting for a writer, and a larger file before a byte of it
// is read. Every reader of a file format reads through this with the limit
// of its format, or opens the file as a ReadOnlyFile. The memory for the
// whole file is taken at once, before the read: a file that does not fit
// throws std::bad_alloc (the one exception), which the one who asked for a
// read of a large file (a data file) catches and reports.
ReadOutcome ReadFileUpTo(const std::string& path, std::string& out, uint64_t maxBytes,
                         std::string* error = nullptr);
ReadOutcome ReadFileUpTo(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes,
                         std::string* error = nullptr);
// The same without a limit, for callers that checked the size themselves.
bool ReadWholeFile(const std::string& path, std::string& out, std::string* error = nullptr);
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string* error = nullptr);
// The backup name of a settings file: same folder and name, extension .bak.
std::string BackupPathOf(const std::string& path);
// Makes the backup hold the content of `path` without touching `path`: a
// second name for the same file where the file system allows it (it needs no
// space), else a complete copy. The old backup is replaced only by a complete
// new one; false (with the reason) when it cannot be made.
bool KeepBackup(const std::string& path, std::string* error = nullptr);
// Keeps the old file as its backup and writes the new content. The old file
// survives any failure; a backup that cannot be made stops the save (false,
// with `backupFailed` set).
bool WriteWithBackup(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                     bool* backupFailed = nullptr);
// Removes the temporary files that interrupted saves of `target` left beside
// it (its name, six letters or digits, ".part"): only regular files of this
// user that no running save holds. Returns how many were removed.
int RemoveStaleTempFiles(const std::string& target);
// The same for several files of one folder (their names), in one pass over
// the folder.
int RemoveStaleTempFilesIn(const std::string& folder, const std::vector<std::string>& targets);
// A regular file (or a link to one) is at `path`.
bool FileExists(const std::string& path);
// Anything is at `path`: a file, a folder, a named pipe, a device, a link.
bool EntryExists(const std::string& path);

// Splits a text file into lines, accepting CR LF and LF line ends (a line
// loses only its CR). A last line without line end is kept.
std::vector<std::string> SplitLines(std::string_view text);

} // namespace vrx
