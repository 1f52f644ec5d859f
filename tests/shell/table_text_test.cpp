// The two text forms of tables: the clipboard's and the export's.
#include "shell/TableText.h"

#include <gtest/gtest.h>

namespace vrx::test {
namespace {

TEST(TableText, ClipboardUsesTabsAndCrLf) {
    EXPECT_EQ(ClipboardText({{"a", "b"}, {"", "c"}}), "a\tb\r\n\tc\r\n");
    EXPECT_EQ(ClipboardText({}), "");
}

TEST(TableText, ExportCellsEndInSemicolonOrBlank) {
    EXPECT_EQ(ExportText({{"1", "2"}, {"3"}}, true), "1;2;\r3;\r");
    EXPECT_EQ(ExportRow({"1", "2"}, false), "1 2 \r");
    for (const char* csv : {"a.csv", "/x/B.CSV", "c.Csv"})
        EXPECT_TRUE(IsCsvFileName(csv)) << csv;
    for (const char* other : {"a.txt", "csv", "a.csvx", ""})
        EXPECT_FALSE(IsCsvFileName(other)) << other;
}

} // namespace
} // namespace vrx::test
