// Where save dialogs start and the file name offered for a printout.
#include "shell/FileDialogPlaces.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace vrx;

namespace {

TEST(FileDialogPlaces, ASaveDialogStartsBesideTheDataFileElseWhereTheUserLastWasElseAtHome) {
    const std::set<std::string> folders = {"/data/week", "/home/ann", "/home/ann/reports"};
    const auto isFolder = [&](const std::string& path) { return folders.count(path) > 0; };
    struct Case {
        const char* dataFile;
        const char* last;
        const char* home;
        const char* start;
    };
    const Case cases[] = {
        {"/data/week/monday.vrx", "/home/ann/reports", "/home/ann", "/data/week"},
        {"", "/home/ann/reports", "/home/ann", "/home/ann/reports"},
        {"", "", "/home/ann", "/home/ann"},
        // A folder that is gone (or a medium taken out) is passed over.
        {"/media/stick/day.vrx", "/home/ann/reports", "/home/ann", "/home/ann/reports"},
        {"/media/stick/day.vrx", "/tmp/removed", "/home/ann", "/home/ann"},
        // Nothing known: the dialog decides.
        {"", "", "", ""},
        {"", "", "/nowhere", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveDialogStartFolder(c.dataFile, c.last, c.home, isFolder), c.start)
            << c.dataFile << " | " << c.last << " | " << c.home;
}

TEST(FileDialogPlaces, EachDialogRemembersItsOwnFolder) {
    // No data file in force, and a home folder that exists.
    SetDialogDataFile("");
    setenv("HOME", "/", 1);
    EXPECT_EQ(SaveDialogStart("Form_a/SaveDialog1"), "/");
    RememberDialogChoice("Form_a/SaveDialog1", "/tmp/report.rtf");
    EXPECT_EQ(SaveDialogStart("Form_a/SaveDialog1"), "/tmp");
    EXPECT_EQ(SaveDialogStart("Form_b/SaveDialog1"), "/");
    // The data file's folder comes first.
    SetDialogDataFile("/usr/week.vrx");
    EXPECT_EQ(SaveDialogStart("Form_a/SaveDialog1"), "/usr");
    SetDialogDataFile("");
}

TEST(FileDialogPlaces, APrintoutsTitleMakesASafeFileName) {
    struct Case {
        const char* title;
        const char* name;
    };
    const Case cases[] = {
        {"Summary report", "Summary report.pdf"},
        {"Energy 7.12.2026 0:00 - 14.12.2026 0:00", "Energy 7.12.2026 0_00 - 14.12.2026 0_00.pdf"},
        {"a/b\\c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i.pdf"},
        {"  Souhrnná \n  zpráva\t ", "Souhrnná zpráva.pdf"},
        {"..hidden..", "hidden.pdf"},
        {"", "VRX20.pdf"},
        {" . ", "VRX20.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileNameFromTitle(c.title, ".pdf"), c.name) << c.title;

    // A long title is cut, never inside a letter.
    std::string title;
    for (int k = 0; k < 100; ++k)
        title += "č";
    const std::string name = FileNameFromTitle(title, ".pdf");
    EXPECT_LE(name.size(), 124u);
    EXPECT_EQ(name.substr(name.size() - 4), ".pdf");
    EXPECT_EQ((name.size() - 4) % 2, 0u); // whole two-byte letters
}

} // namespace
