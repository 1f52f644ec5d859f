// Settings files that are named pipes (or folders) are refused at once by
// every settings reader: nothing waits for a writer that never comes.
#include "datafile/FileHistory.h"
#include "datafile/RepairCopy.h"
#include "link/Modem.h"
#include "link/PortLayer.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "support/FileFaults.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace vrx::test {
namespace {

// A fresh settings folder for the test's lifetime.
struct PipeSettings {
    PipeSettings() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vrx20-pipes-XXXXXX").string();
        path = mkdtemp(pattern.data());
        SetProgramDir(path + "/");
    }
    ~PipeSettings() { std::filesystem::remove_all(path); }
    std::string File(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Runs `read` and fails when it has not returned within a few seconds; a
// writer is then opened on the pipe so that the blocked reader comes back.
template <class F> void ReturnsPromptly(const std::string& pipe, F read) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "reading " << pipe << " waits for a writer";
        int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            close(fd);
    }
    done.wait();
}

TEST(SettingsPipes, EveryReaderRefusesANamedPipe) {
    PipeSettings settings;
    for (const char* name : {"config.r20", "history.r20", "phones.r20", "jazyk.r20"})
        ASSERT_EQ(mkfifo(settings.File(name).c_str(), 0600), 0) << name;

    ReturnsPromptly(settings.File("config.r20"), [] { EXPECT_FALSE(LoadConfig()); });
    ReturnsPromptly(settings.File("history.r20"), [] {
        EXPECT_FALSE(ReadFileHistory().hasOption);
        AddToFileHistory("/nowhere/a.vrx");
    });
    ReturnsPromptly(settings.File("phones.r20"), [] { EXPECT_TRUE(LoadPhoneBook().empty()); });
    ReturnsPromptly(settings.File("jazyk.r20"), [&] {
        std::string text;
        std::string error;
        EXPECT_FALSE(ReadWholeFile(settings.File("jazyk.r20"), text, &error));
        EXPECT_FALSE(error.empty());
    });
    struct stat st {};
    ASSERT_EQ(stat(settings.File("history.r20").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is left as it is";

    std::string text;
    EXPECT_FALSE(ReadWholeFile(settings.path, text)) << "a folder";
}

// Every reader refuses a file larger than its format allows before reading
// a byte of it: nothing is read into memory and nothing is rewritten.
TEST(SettingsSizes, EveryReaderRefusesAFileLargerThanItsFormat) {
    PipeSettings settings;
    RecordingUi ui;
    struct Case {
        std::string path;
        uint64_t size;
        std::function<void()> read;
    };
    const std::string source = settings.File("big.vrx");
    const std::vector<Case> cases{
        {settings.File("config.r20"), PortConfigLimit + 1,
         [] {
             std::string name;
             uint32_t baud = 0;
             EXPECT_FALSE(ReadStoredPort(name, baud));
         }},
        {settings.File("phones.r20"), PhoneBookLimit + 1,
         [] {
             EXPECT_TRUE(LoadPhoneBook().empty());
             EXPECT_FALSE(AddToPhoneBook("5551234"));
         }},
        {source, MaxDataFileSize + 1,
         [&] {
             EXPECT_EQ(WriteRepairedFile(source, settings.File("copy.vrx"), RepairOptions{}),
                       RepairStatus::SourceTooLarge);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(MakeSparseFile(c.path, c.size));
        FileReadWatch watch(c.path);
        ASSERT_TRUE(watch.Watching());
        c.read();
        EXPECT_EQ(watch.Reads(), 0);
        EXPECT_EQ(std::filesystem::file_size(c.path), c.size);
    }
}

} // namespace
} // namespace vrx::test
