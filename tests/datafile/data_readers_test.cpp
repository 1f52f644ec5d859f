// The readers of data files and other files the user names, fed what is not
// a plain file that fits: a named pipe in the file's place, also one put
// there between the reader's look at the path and its open, is refused
// without waiting for a writer, and a data file that does not fit into
// memory is reported as the loader reports it instead of ending the
// program.
#include "datafile/DataFileLoader.h"
#include "datafile/RepairCopy.h"
#include "evaluation/DatabaseExport.h"
#include "evaluation/IntervalTable.h"
#include "service/CorrectionFile.h"
#include "shell/SafeFile.h"
#include "sim/datagen/DataGen.h"
#include "support/FileFaults.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

namespace vrx::test {
namespace {

// A named pipe that takes a file's place at a chosen moment: at once, or
// the moment a reader has looked at the path (its stat), as another program
// may put it there between a reader's look and its open. A reader that then
// opens the path without waiting refuses the pipe; one that waits for a
// writer would hang, and fails here after a few seconds instead.
class PipeInPlace {
public:
    PipeInPlace(const std::string& folder, const std::string& path)
        : regular_(folder + "/regular"), pipe_(folder + "/pipe"), staged_(folder + "/staged"), path_(path) {
        // Not a data file: a read that gets the regular file ends at its header.
        std::ofstream(regular_, std::ios::binary) << std::string(1500, 'x');
        mkfifo(pipe_.c_str(), 0600);
    }
    // Puts the regular file at the path; `pipeAfterLook` arms the pipe for
    // the first look at it.
    void Reset(bool pipeAfterLook) {
        Put(regular_);
        armed = pipeAfterLook ? this : nullptr;
    }
    void PutPipe() { Put(pipe_); }
    // Lets a reader that waits for a writer on the pipe come back.
    void OpenWriter() const {
        const int fd = open(pipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            close(fd);
    }
    const std::string& Path() const { return path_; }

    // The pipe waiting for a look at its path, if any.
    static std::atomic<PipeInPlace*> armed;

private:
    // A second name renamed over the path (a rename between two names of
    // one file does nothing: the second name is removed then).
    void Put(const std::string& file) {
        ::unlink(staged_.c_str());
        ::link(file.c_str(), staged_.c_str());
        std::rename(staged_.c_str(), path_.c_str());
        ::unlink(staged_.c_str());
    }
    std::string regular_, pipe_, staged_, path_;
};
std::atomic<PipeInPlace*> PipeInPlace::armed{nullptr};

} // namespace
} // namespace vrx::test

// Every look at a path in this test program goes through here: the real
// look, then the armed pipe put in the place of the path looked at.
extern "C" int stat(const char* __restrict path, struct stat* __restrict st) noexcept {
    using Stat = int (*)(const char*, struct stat*);
    static const auto real = reinterpret_cast<Stat>(dlsym(RTLD_NEXT, "stat"));
    const int result = real(path, st);
    vrx::test::PipeInPlace* pipe = vrx::test::PipeInPlace::armed;
    if (pipe && pipe->Path() == path && vrx::test::PipeInPlace::armed.compare_exchange_strong(pipe, nullptr))
        pipe->PutPipe();
    return result;
}

namespace vrx::test {
namespace {

// Every reader that opens a file the user names, with a named pipe in the
// file's place from the start and put there right after the reader looked
// at the path: none waits for a writer.
TEST(DataReaders, ANamedPipeInTheFilesPlaceIsRefusedWithoutWaiting) {
    TempSettingsFolder settings;
    PipeInPlace pipe(settings.Path(), settings.File("data.vrx"));
    const std::string& path = pipe.Path();
    const std::string target = settings.File("export.txt");
    struct Reader {
        const char* what;
        std::function<void()> read;
    } readers[] = {
        {"the loader", [&] { OpenDataFile(path); }},
        {"the header reader",
         [&] {
             DataFileHeader header;
             ReadDataFileHeader(path, header);
         }},
        {"the database export", [&] { WriteDatabaseExport(path, target); }},
        {"the interval table", [&] { ReadIntervalFile(path, 0); }},
        {"the repair copy",
         [&] {
             std::vector<uint8_t> source;
             ReadRepairSource(path, source);
         }},
        {"the correction file",
         [&] {
             CorrectionTable table{};
             LoadCorrectionFile(path, table);
         }},
    };
    for (const Reader& r : readers)
        for (bool afterLook : {false, true}) {
            SCOPED_TRACE(std::string(r.what) + (afterLook ? ", the pipe put there after a look" : ""));
            pipe.Reset(afterLook);
            if (!afterLook)
                pipe.PutPipe();
            auto done = std::async(std::launch::async, r.read);
            if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                ADD_FAILURE() << "the reader waits for a writer on a named pipe";
                while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
                    pipe.OpenWriter();
            }
            PipeInPlace::armed = nullptr;
            EXPECT_FALSE(std::filesystem::exists(target));
        }
}

// Whether an address-space limit can make an allocation fail: the
// sanitizers reserve far more address space than the program uses.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool AddressLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool AddressLimitWorks = false;
#else
constexpr bool AddressLimitWorks = true;
#endif
#else
constexpr bool AddressLimitWorks = true;
#endif

// The address space this process holds now, in bytes.
uint64_t AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// Runs `body` in a child process that may take only `room` bytes of address
// space more than it holds, and gives back what the body said, the
// exception it let out (which would end the program), or how the child
// ended when it did not end by itself.
std::string WithAddressRoom(uint64_t room, const std::function<std::string()>& body) {
    int channel[2];
    if (pipe(channel) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const rlimit limit{AddressSpaceInUse() + room, RLIM_INFINITY};
        std::string said = "no limit";
        // What the body lets out would end the program: it must not reach
        // the test runner of this copy of the process.
        try {
            if (setrlimit(RLIMIT_AS, &limit) == 0)
                said = body();
        } catch (const std::exception& e) {
            said = std::string("let out ") + e.what();
        }
        const ssize_t ignored = write(channel[1], said.data(), said.size());
        (void)ignored;
        _exit(0);
    }
    close(channel[1]);
    std::string said;
    char buffer[256];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) +
               ")";
    return said;
}

// Data files in a process with too little memory for them: a whole file is
// read in no more than its size (a read that grows its buffer as it fills
// needs half as much again), and a read or a copy that does not fit is
// reported with the loader's out-of-memory outcome; nothing is written.
TEST(DataReaders, ADataFileThatDoesNotFitIntoMemoryIsReportedNotThrown) {
    if (!AddressLimitWorks)
        GTEST_SKIP() << "a sanitizer reserves address space beyond any limit";
    TempSettingsFolder settings;
    InstallNumberedLanguage();
    constexpr uint64_t MiB = 1 << 20;
    // A data file's header and records of zeros (sparse: they take no space).
    auto dataFile = [&](const std::string& name, uint64_t size) {
        vrxsim::Measurement m;
        m.quantities = {U1pru};
        m.recordCount = 0;
        const std::string path = settings.File(name);
        EXPECT_TRUE(vrxsim::WriteDataFile(path, m));
        std::filesystem::resize_file(path, size);
        return path;
    };
    const std::string largest = dataFile("largest.vrx", MaxDataFileSize);
    const std::string quarter = dataFile("quarter.vrx", MaxDataFileSize / 4);
    const std::string eighth = dataFile("eighth.vrx", MaxDataFileSize / 8);
    const std::string target = settings.File("copy.vrx");
    ASSERT_TRUE(WriteFileAtomic(target, "old"));

    struct Case {
        const char* what;
        uint64_t room;
        std::function<std::string()> body;
        std::string expected;
    } cases[] = {
        {"a whole file read in the room of its size", 80 * MiB,
         [&] {
             std::vector<uint8_t> bytes;
             const ReadOutcome read = ReadFileUpTo(quarter, bytes, MaxDataFileSize);
             return read == ReadOutcome::Read && bytes.size() == MaxDataFileSize / 4 ? "read" : "not read";
         },
         "read"},
        {"the loader", 100 * MiB,
         [&] { return OpenDataFile(largest).status == LoadStatus::OutOfMemory ? "out of memory" : "other"; },
         "out of memory"},
        {"the repair window's read of its source", 100 * MiB,
         [&] {
             std::vector<uint8_t> source;
             return ReadRepairSource(largest, source) == RepairStatus::OutOfMemory ? "out of memory"
                                                                                   : "other";
         },
         "out of memory"},
        {"the repaired copy of a source that is read", 50 * MiB,
         [&] {
             return WriteRepairedFile(eighth, target, RepairOptions{}) == RepairStatus::OutOfMemory
                        ? "out of memory"
                        : "other";
         },
         "out of memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WithAddressRoom(c.room, c.body), c.expected);
    }
    std::string kept;
    ASSERT_TRUE(ReadWholeFile(target, kept));
    EXPECT_EQ(kept, "old");
}

} // namespace
} // namespace vrx::test
