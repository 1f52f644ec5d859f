#pragma once
// Every file the program writes goes to a temporary file in the same folder
// and is renamed into place only when it is complete, so that a failure never
// leaves a good file half overwritten.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrx {

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter(); // abandons an uncommitted file
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file beside `target`.
    bool Open(const std::string& target);
    bool Write(const void* data, size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Flushes, syncs and renames over the target. False on any failure (the
    // target is then untouched and the temporary file removed).
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Abandon();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }
    const std::string& TempPath() const { return temp_; }
    uint64_t BytesWritten() const { return written_; }

private:
    int fd_ = -1;
    std::string target_, temp_, error_;
    uint64_t written_ = 0;
    uint64_t handedToDisk_ = 0; // bytes whose writing to the disk has begun
    static constexpr uint64_t WriteBehindStretch = 1 << 20;
    bool failed_ = false;
};

// Writes the whole content through AtomicFileWriter.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// Reads a whole regular file. False (and `out` untouched) when it cannot be
// read; a named pipe, a device or a folder is refused at once, without
// waiting for a writer. Every settings reader reads through this.
bool ReadWholeFile(const std::string& path, std::string& out, std::string* error = nullptr);
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string* error = nullptr);
// Keeps the old file as its backup (same name, extension .bak) and writes the
// new content; the old file survives any failure of the write.
bool WriteWithBackup(const std::string& path, std::string_view bytes, std::string* error = nullptr);
bool FileExists(const std::string& path);

// Splits a text file into lines, accepting CR LF and LF line ends (a line
// loses only its CR). A last line without line end is kept.
std::vector<std::string> SplitLines(std::string_view text);

} // namespace vrx
