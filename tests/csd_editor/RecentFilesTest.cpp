// The recent-files list in the settings store: newest first, four entries, listed paths keep
// their place.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/modRegistry.h"
#include "csd_editor/RecentFiles.h"

using namespace zs;

namespace {
std::array<QString, 4> List(const char* a, const char* b, const char* c, const char* d) {
    return {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c), QString::fromUtf8(d)};
}
}  // namespace

TEST(RecentFiles, NewestFirstFourKept) {
    EXPECT_EQ(ReadRecentFiles(), List("", "", "", ""));
    EXPECT_TRUE(PushRecentFile("/w/a.csd"));
    EXPECT_EQ(ReadRecentFiles(), List("/w/a.csd", "", "", ""));
    for (const char* p : {"/w/b.csd", "/w/c.orc", "/w/d.csd", "/w/e.sco"}) PushRecentFile(p);
    EXPECT_EQ(ReadRecentFiles(), List("/w/e.sco", "/w/d.csd", "/w/c.orc", "/w/b.csd"));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, "Software\\Zolvane\\RecentFiles", "File1", "x"),
              "/w/e.sco");
}

TEST(RecentFiles, ListedPathKeepsItsPlace) {
    for (const char* p : {"/w/a.csd", "/w/b.csd", "/w/c.csd"}) PushRecentFile(p);
    // Listed already (blanks around it do not count): nothing moves.
    EXPECT_FALSE(PushRecentFile("  /w/a.csd "));
    EXPECT_EQ(ReadRecentFiles(), List("/w/c.csd", "/w/b.csd", "/w/a.csd", ""));
    // Letter case counts: another entry, stored trimmed.
    EXPECT_TRUE(PushRecentFile(" /w/A.csd"));
    EXPECT_EQ(ReadRecentFiles(), List("/w/A.csd", "/w/c.csd", "/w/b.csd", "/w/a.csd"));
}
