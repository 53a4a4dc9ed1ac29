// Shared procedures: long-path expansion, flag-number texts, the settings store procedures.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/SharedProcedures.h"
#include "app/modRegistry.h"
#include "platform/settings/Registry.h"

using namespace zs;

// Each case resolves a path against a start directory. A relative path is joined to the start
// directory, and ".." climbs one level: "/home/me/work" with "../x.orc" gives "/home/me/x.orc".
// Spaces and letter case are kept. Absolute paths and "//server" paths come back unchanged, and
// empty text stays empty.
TEST(SharedProcedures, ExpandLongPath) {
    struct Case {
        QString path, start, expected;
    } cases[] = {
        {"song.csd", "/home/me", "/home/me/song.csd"},
        {"My Songs/Song.CSD", "/home/me", "/home/me/My Songs/Song.CSD"},
        {"../x.orc", "/home/me/work", "/home/me/x.orc"},
        {"/abs/Path.csd", "/home/me", "/abs/Path.csd"},
        {"//server/share/a.csd", "/home/me", "//server/share/a.csd"},
        {"", "/home/me", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandLongPath(c.path, c.start), c.expected) << c.path.toStdString();
}

// The cases accept digits with one '.', a leading '-', a '/', and runs joined by '-', so "3-4-5"
// passes. Empty text counts as a flag number too. A second '.', an exponent, a leading '+', a
// space, or a non-ASCII letter makes the text fail.
TEST(SharedProcedures, IsFlagNumberText) {
    struct Case {
        QString text;
        bool ok;
    } cases[] = {{"", true},      {"-3", true},      {"0.5", true},  {"1/2", true},
                 {"3-4-5", true}, {"1.2.3", false},  {"1e3", false}, {"+1", false},
                 {"1 2", false},  {"\u00e91", false}};
    for (const Case& c : cases) EXPECT_EQ(IsFlagNumberText(c.text), c.ok) << c.text.toStdString();
}

// "/a/DISCO" has no extension yet gives "SCO", and ".orc" gives "ORC". So the kind is the final
// three characters upper-cased, whatever comes before them.
TEST(SharedProcedures, DocumentKindIsTheLastThreeCharacters) {
    EXPECT_EQ(DocumentKindOf("/a/b.orc"), "ORC");
    EXPECT_EQ(DocumentKindOf("/a/DISCO"), "SCO");
    EXPECT_EQ(DocumentKindOf("/a/b.csd"), "CSD");
}

TEST(SettingsStore, ValuesAreFoundWhateverTheLetterCase) {
    const QString key = "Software\\Zolvane\\Colors\\";
    ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, key, "colorText", " 255"));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, "ColorText", ""), " 255");
    ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, "Software\\Zolvane\\Settings\\", "FileCsound",
                             "/usr/bin/csound"));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, "software\\zolvane\\settings", "FileCSound", ""),
              "/usr/bin/csound");
    // Empty text round-trips; a missing value gives the default.
    ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, key, "Empty", ""));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, "Empty", "d"), "");
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, "Missing", "d"), "d");
    // A value that is not plain text reads as missing; text is cut at its first NUL.
    RegValue expand;
    expand.type = RegType::ExpandString;
    expand.text = "%HOME%";
    ASSERT_TRUE(Registry::WriteValue(RegRoot::CurrentUser, "Software\\Zolvane\\Settings\\",
                                     "TabSize", expand));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, "Software\\Zolvane\\Settings\\", "TabSize", ""), "");
    // The embedded QChar(0) splits "abcd", so only "ab" is read back.
    ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, key, "Nul", QString("ab") + QChar(0) + "cd"));
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, "Nul", ""), "ab");
}
