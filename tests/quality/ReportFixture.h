#pragma once
// Data files written by the generator and decoded into a model of their own,
// a numbered language ("T<id>") and a pinned number locale, for the report's
// section tests (without Qt).
#include "datafile/DataFileLoader.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "sim/datagen/DataGen.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vrx::test {

// A fresh folder, removed with everything in it at the end.
class ReportFolder {
public:
    ReportFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vrx20-report-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~ReportFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageTable table;
        for (int id = 1; id <= 3000; ++id)
            table.texts.push_back("T" + std::to_string(id));
        SetLanguageTable(std::move(table), true);
        SetNumberLocale({".", ","});
    }
    // Writes the file and decodes it into `model`; returns its path.
    std::string Load(const std::string& name, const vrxsim::Measurement& m, LoadedDataFile& model) {
        const std::string path = dir.File(name);
        EXPECT_TRUE(vrxsim::WriteDataFile(path, m));
        const std::vector<uint8_t> bytes = vrxsim::BuildDataFile(m);
        EXPECT_EQ(DecodeDataFile(bytes, model).status, DecodeStatus::Ok);
        model.DataFilePath = path;
        return path;
    }
    static std::vector<std::string> Slice(const std::vector<std::string>& lines, size_t from, size_t count) {
        return {lines.begin() + static_cast<long>(from), lines.begin() + static_cast<long>(from + count)};
    }

    ReportFolder dir;
    RecordingUi ui;
};

} // namespace vrx::test
