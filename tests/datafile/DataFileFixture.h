#pragma once
// A temporary settings folder, a recording UI, a language table whose text of
// id N reads "T<N>" (tests/support/Fixtures.h), and data files written by the
// generator.
#include "datafile/DataFileLoader.h"
#include "datafile/FileHistory.h"
#include "shell/Language.h"
#include "shell/ProgramDir.h"
#include "sim/datagen/DataGen.h"
#include "support/Fixtures.h"
#include "support/RecordingShell.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vrx::test {

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = settings_.Path();
        InstallNumberedLanguage();
        SetHistoryListShown(false);
        ReleaseLoadedDataFile();
    }
    void TearDown() override { ReleaseLoadedDataFile(); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string Write(const std::string& name, const vrxsim::Measurement& m) {
        std::string p = Path(name);
        EXPECT_TRUE(vrxsim::WriteDataFile(p, m));
        return p;
    }
    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string p = Path(name);
        EXPECT_TRUE(vrxsim::WriteBytes(p, bytes));
        return p;
    }

    TempSettingsFolder settings_;
    RecordingUi ui;
    std::string dir_;
};

} // namespace vrx::test
