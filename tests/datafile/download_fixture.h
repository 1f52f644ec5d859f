#pragma once
// The download against the emulated monitor over a pseudo-terminal: a FLASH
// filled from a described measurement, a recording download view, and the
// oracle of the file a download must write.
#include "datafile/DownloadEngine.h"
#include "datafile/DownloadGlobals.h"
#include "link/LinkFixture.h"
#include "sim/FlashFill.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vrx::test {

using Bytes = std::vector<uint8_t>;

// The download window as the engine sees it, recorded.
class RecordingDownloadView : public DownloadView {
public:
    void ClearLog() override { log.clear(); }
    void AddLogLine(const std::string& line) override { log.push_back(line); }
    void AppendToLastLogLine(const std::string& text) override {
        if (log.empty())
            log.emplace_back();
        log.back() += text;
    }
    void SetProgressShown(bool shown) override { progressShown = shown; }
    void SetBlockProgress(int percent) override { blockProgress.push_back(percent); }
    void SetTotalProgress(int percent) override { totalProgress.push_back(percent); }
    void SetButtonText(const std::string& text) override { button = text; }

    // Log lines that end with `text` (timed lines carry the time in front).
    int CountEndingWith(const std::string& text) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0;
        }));
    }
    bool Contains(const std::string& text) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    std::vector<std::string> log;
    bool progressShown = false;
    std::vector<int> blockProgress, totalProgress;
    std::string button;
};

inline Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Names of the files in a folder.
inline std::vector<std::string> FolderEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The records a download of the chosen blocks must write, found the simple
// way: a block holds records when its slot 0 does; its records are the slots
// up to the last written one; the oldest chosen block has the earliest first
// record (the lower number on a tie); blocks follow in ring order.
inline Bytes OracleRecords(const Bytes& flash, int R, const std::array<uint8_t, 32>& chosen) {
    const int S = 65536 / R;
    auto slot = [&](int b, int k) {
        return flash.data() + static_cast<size_t>(b) * 65536 + static_cast<size_t>(k) * R;
    };
    auto written = [&](int b, int k) { return slot(b, k)[R - 1] != 0xFF; };
    auto key = [&](int b) {
        const uint8_t* t = slot(b, 0) + R - 6; // day, month, year, hour, minute
        return ((t[2] * 16 + t[1]) * 32 + t[0]) * 1440 + t[3] * 60 + t[4];
    };
    int oldest = -1;
    for (int b = 0; b < 32; ++b)
        if (chosen[static_cast<size_t>(b)] && written(b, 0) && (oldest < 0 || key(b) < key(oldest)))
            oldest = b;
    Bytes out;
    if (oldest < 0)
        return out;
    for (int i = 0; i < 32; ++i) {
        const int b = (oldest + i) % 32;
        if (!chosen[static_cast<size_t>(b)] || !written(b, 0))
            continue;
        int last = S - 1;
        while (!written(b, last))
            --last;
        out.insert(out.end(), slot(b, 0), slot(b, last) + R);
    }
    return out;
}

// A measurement of the given quantities, 10-minute records.
inline vrxsim::Measurement MakeMeasurement(int quantities, int records, int memoryMode = 0) {
    vrxsim::Measurement m;
    m.quantities.clear();
    for (int q = 0; q < quantities; ++q)
        m.quantities.push_back(q);
    m.recordCount = records;
    m.memoryMode = static_cast<uint8_t>(memoryMode);
    return m;
}

// The emulated monitor's own handler of a command.
inline vrxsim::Handler RegisteredHandler(const std::string& letters) {
    vrxsim::HandlerTable table;
    vrxsim::AddRegisteredHandlers(table);
    return *table.Find(letters);
}

inline void InstallDownloadTexts() {
    InstallNumberedLanguage(2900);
}

inline std::string T(int id) {
    return "T" + std::to_string(id);
}

class DownloadTest : public PtyLinkTest {
protected:
    void SetUp() override {
        PtyLinkTest::SetUp();
        InstallDownloadTexts();
        DataFileName = Out();
        SetLinkPacketLength(DefaultPacketLength);
        DownloadSelection.fill(0);
    }
    void TearDown() override {
        PtyLinkTest::TearDown();
        SetLinkPacketLength(DefaultPacketLength);
        DownloadSelection.fill(0);
    }

    std::string Out() const { return files.Path() + "/out.vrx"; }

    vrxsim::FlashImage Fill(const vrxsim::Measurement& m, int startBlock = 0) {
        return monitor.Edit([&](vrxsim::MonitorState& s) { return vrxsim::FillFlash(s, m, startBlock); });
    }
    Bytes Flash() { return monitor.Snapshot().commands.memory.flash; }
    int RecordLength() { return monitor.Snapshot().commands.memory.recordLength; }

    void Choose(std::initializer_list<int> blocks) {
        DownloadSelection.fill(0);
        for (int b : blocks)
            DownloadSelection[static_cast<size_t>(b)] = 1;
    }
    std::array<uint8_t, 32> Chosen() const { return DownloadSelection; }

    DownloadOutcome Download() { return DownloadToDataFile(view); }

    // "FE" lengths asked for, in order.
    std::vector<int> ChunkLengths() {
        std::vector<int> lengths;
        for (const auto& e : monitor.RequestLog())
            if (e.request.letters == "FE")
                lengths.push_back(e.request.Byte(3) << 8 | e.request.Byte(4));
        return lengths;
    }

    RecordingDownloadView view;
    TempDir files;
};

} // namespace vrx::test
