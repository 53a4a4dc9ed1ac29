// Settings store: export layout, typed values, case rules, deletes, damaged files and keys too
// deep for the registry, several values in one write, refused writes, concurrent writers in
// several processes, and reads and writes while another instance holds the lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <functional>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "StoreLockHolder.h"
#include "TestSupport.h"
#include "platform/files/FileIdentity.h"
#include "platform/settings/Registry.h"
#include "platform/settings/RegistryStore.h"

using namespace zs;

namespace {
constexpr auto HKCU = RegRoot::CurrentUser;
constexpr auto HKCR = RegRoot::ClassesRoot;

QString UserFile() {
    return test::ReadFile(Registry::FilePath(HKCU));
}

RegValue Typed(RegType type, const QString& text = {}, quint32 dword = 0,
               const QByteArray& binary = {}) {
    RegValue v;
    v.type = type;
    v.text = text;
    v.dword = dword;
    v.binary = binary;
    return v;
}

// The same test program, started again to play one role against the store in `config`.
QProcess* StartChild(const QString& test, const QString& role, const QString& config) {
    auto* p = new test::ChildProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZS_REGISTRY_ROLE", role);
    env.insert("ZS_REGISTRY_CONFIG", config);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Registry." + test});
    return p;
}

// In a child started by StartChild: the role it plays, with the parent's store in place.
QString ChildRole() {
    const QString role = qEnvironmentVariable("ZS_REGISTRY_ROLE");
    if (!role.isEmpty()) qputenv("XDG_CONFIG_HOME", qgetenv("ZS_REGISTRY_CONFIG"));
    return role;
}
}  // namespace

TEST(Registry, FilesAreInTheConfigFolder) {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    EXPECT_EQ(Registry::FilePath(HKCU), config + "/ZolvaneStudio/user.reg");
    EXPECT_EQ(Registry::FilePath(HKCR), config + "/ZolvaneStudio/classes.reg");
    test::TempDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Registry::FilePath(HKCU), home.path() + "/.config/ZolvaneStudio/user.reg");
    qputenv("HOME", oldHome);
}

TEST(Registry, ValuesOfEveryTypeInExportLayout) {
    const QString key = "Software\\Zolvane\\Settings\\";
    ASSERT_TRUE(Registry::WriteString(HKCU, key, "FileCsound", "/usr/bin/csound"));
    ASSERT_TRUE(Registry::WriteString(HKCU, key, "", "default text"));
    ASSERT_TRUE(Registry::WriteString(HKCU, key, "Path", "C:\\dir\\ \"quoted\""));
    ASSERT_TRUE(Registry::WriteString(HKCU, key, "Empty", ""));
    ASSERT_TRUE(Registry::WriteValue(HKCU, key, "Count", Typed(RegType::Dword, {}, 0x2A)));
    ASSERT_TRUE(
        Registry::WriteValue(HKCU, key, "Bytes", Typed(RegType::Binary, {}, 0, "\x01\xff")));
    ASSERT_TRUE(Registry::WriteValue(HKCU, key, "Expand", Typed(RegType::ExpandString, "%HOME%")));
    ASSERT_TRUE(Registry::WriteString(HKCR, ".csd", "", "ZolvaneStudio.csd"));

    EXPECT_EQ(UserFile(),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Zolvane]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Zolvane\\Settings]\n"
              "\"FileCsound\"=\"/usr/bin/csound\"\n"
              "@=\"default text\"\n"
              "\"Path\"=\"C:\\\\dir\\\\ \\\"quoted\\\"\"\n"
              "\"Empty\"=\"\"\n"
              "\"Count\"=dword:0000002a\n"
              "\"Bytes\"=hex:01,ff\n"
              "\"Expand\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\n\n");
    EXPECT_EQ(test::ReadFile(Registry::FilePath(HKCR)),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CLASSES_ROOT\\.csd]\n"
              "@=\"ZolvaneStudio.csd\"\n\n");

    EXPECT_EQ(Registry::ReadString(HKCU, key, "FileCsound"), "/usr/bin/csound");
    EXPECT_EQ(Registry::ReadString(HKCU, key, ""), "default text");
    EXPECT_EQ(Registry::ReadString(HKCU, key, "Path"), "C:\\dir\\ \"quoted\"");
    EXPECT_EQ(Registry::ReadString(HKCU, key, "Empty"), QString(""));
    EXPECT_EQ(Registry::ReadString(HKCR, ".csd", ""), "ZolvaneStudio.csd");
    // Values that are not plain text read as missing.
    for (const char* name : {"Count", "Bytes", "Expand", "Missing"})
        EXPECT_EQ(Registry::ReadString(HKCU, key, name), std::nullopt) << name;
    EXPECT_EQ(Registry::ReadString(HKCU, "Software\\Nowhere", "FileCsound"), std::nullopt);
    EXPECT_EQ(Registry::ReadString(HKCR, key, "FileCsound"), std::nullopt);

    EXPECT_EQ(Registry::ReadValue(HKCU, key, "Count")->dword, 0x2Au);
    EXPECT_EQ(Registry::ReadValue(HKCU, key, "Bytes")->binary, QByteArray("\x01\xff"));
    const auto expand = Registry::ReadValue(HKCU, key, "Expand");
    EXPECT_EQ(expand->type, RegType::ExpandString);
    EXPECT_EQ(expand->text, "%HOME%");

    // Long data goes on over lines, as exports wrap it.
    QByteArray big;
    for (int i = 0; i < 300; ++i) big.append(static_cast<char>(i * 7));
    ASSERT_TRUE(Registry::WriteValue(HKCU, key, "Big", Typed(RegType::Binary, {}, 0, big)));
    ASSERT_TRUE(
        Registry::WriteValue(HKCU, key, "Long", Typed(RegType::ExpandString, QString(200, 'x'))));
    EXPECT_EQ(Registry::ReadValue(HKCU, key, "Big")->binary, big);
    EXPECT_EQ(Registry::ReadValue(HKCU, key, "Long")->text, QString(200, 'x'));
    for (const QString& line : UserFile().split('\n')) EXPECT_LE(line.size(), 80);

    // A new type replaces the old one.
    ASSERT_TRUE(Registry::WriteString(HKCU, key, "Count", "7"));
    EXPECT_EQ(Registry::ReadString(HKCU, key, "Count"), "7");
}

TEST(Registry, EveryTextReadsBackExactly) {
    const QString texts[] = {
        "plain",
        " 255",
        "trailing blanks  ",
        "back\\slash\\",
        "\"",
        "@",
        "=\"x\"=",
        "caf\u00e9 \u20ac \U0001F3B5",
        QString("cut") + QChar(0) + "here",
        QString(QChar(0)),
        "two\r\nlines\n",
        QString("lone ") + QChar(0xD800),
        "\t tab",
        "[Not\\A\\Key]",
        QString(3000, u'x'),
    };
    int i = 0;
    for (const QString& t : texts) {
        const QString name = "Name" + QString::number(i++);
        ASSERT_TRUE(Registry::WriteString(HKCU, "K", name, t)) << name.toStdString();
        // Value names may be any text that stays on one line.
        if (!t.contains('\n') && !t.contains(QChar(0)) && t.isValidUtf16()) {
            ASSERT_TRUE(Registry::WriteString(HKCU, "K", "n" + t, "v"));
        }
    }
    i = 0;
    for (const QString& t : texts) {
        const QString name = "Name" + QString::number(i++);
        EXPECT_EQ(Registry::ReadString(HKCU, "K", name), t) << name.toStdString();
        if (!t.contains('\n') && !t.contains(QChar(0)) && t.isValidUtf16()) {
            EXPECT_EQ(Registry::ReadString(HKCU, "K", "n" + t), "v") << name.toStdString();
        }
    }
    // A text with a line break still takes one value line (continued by backslashes).
    for (const QString& line : UserFile().split('\n'))
        EXPECT_TRUE(line.isEmpty() || line.startsWith('[') || line.startsWith('"') ||
                    line.startsWith("  ") || line.startsWith("Windows Registry"))
            << line.toStdString();
}

TEST(Registry, NamesMatchWithoutCaseAndKeepTheirFirstCase) {
    ASSERT_TRUE(Registry::WriteString(HKCU, "Software\\Zolvane\\Colors\\", "colorText", " 0"));
    EXPECT_EQ(Registry::ReadString(HKCU, "SOFTWARE\\zolvane\\colors", "ColorText"), " 0");
    ASSERT_TRUE(Registry::WriteString(HKCU, "software\\ZOLVANE\\COLORS", "COLORTEXT", " 255"));
    ASSERT_TRUE(Registry::CreateKey(HKCU, "SOFTWARE\\zolvane\\Window"));
    const QString file = UserFile();
    EXPECT_TRUE(
        file.contains("[HKEY_CURRENT_USER\\Software\\Zolvane\\Colors]\n\"colorText\"=\" 255\"\n"))
        << file.toStdString();
    EXPECT_TRUE(file.contains("[HKEY_CURRENT_USER\\Software\\Zolvane\\Window]\n"));
    EXPECT_FALSE(file.contains("SOFTWARE")) << file.toStdString();
    EXPECT_FALSE(file.contains("COLORTEXT"));

    // Leading, trailing and doubled backslashes do not make another key.
    for (const char* path :
         {"Software\\Zolvane\\Colors", "Software\\Zolvane\\Colors\\",
          "\\Software\\\\Zolvane\\Colors\\\\", "software\\zolvane\\colors\\\\\\"})
        EXPECT_EQ(Registry::ReadString(HKCU, path, "colortext"), " 255") << path;
    EXPECT_EQ(UserFile().count("Colors]"), 1);

    // Case folds beyond ASCII too: the Kelvin sign folds to a k, in a key read from the file
    // and in one written.
    const QString kelvin = QString(QChar(0x212A));
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU),
                                "[HKEY_CURRENT_USER\\\xe2\x84\xaa\\Caf\xc3\xa9]\n\"A\"=\"1\"\n"
                                "[HKEY_CURRENT_USER\\k\\CAF\xc3\x89]\n\"B\"=\"2\"\n"));
    for (const QString& path : {kelvin + "\\caf\u00e9", QString("K\\CAF\u00c9")}) {
        EXPECT_EQ(Registry::ReadString(HKCU, path, "A"), "1") << path.toStdString();
        EXPECT_EQ(Registry::ReadString(HKCU, path, "B"), "2") << path.toStdString();
    }
    ASSERT_TRUE(Registry::WriteString(HKCU, "k\\caf\u00e9", "C", "3"));
    EXPECT_EQ(Registry::ReadString(HKCU, kelvin + "\\CAF\u00c9", "C"), "3");
    // The two section lines of the one key stay as written; the new value follows its last line.
    EXPECT_EQ(test::ReadFile(Registry::FilePath(HKCU)),
              "[HKEY_CURRENT_USER\\\xe2\x84\xaa\\Caf\xc3\xa9]\n\"A\"=\"1\"\n"
              "[HKEY_CURRENT_USER\\k\\CAF\xc3\x89]\n\"B\"=\"2\"\n\"C\"=\"3\"\n");
}

// A look-up passes over the lines of other names by their bytes; a name the file spells with
// escapes, in another case or beyond ASCII is still found, among many values of other names.
TEST(Registry, AValueNameIsFoundHoweverTheFileSpellsIt) {
    const struct {
        const char* line;
        QString name;
    } cases[] = {
        {"\"TabSize\"=\"1\"", "tabsize"},
        {"  \"TABSIZE\" = \"1\"", "TabSize"},
        {"\"T\\abSize\"=\"1\"", "TabSize"},
        {"\"Tab\\\"Size\"=\"1\"", "Tab\"Size"},
        {"\"\xe2\x84\xaa"
         "ey\"=\"1\"",
         "KEY"},
        {"\"Caf\xc3\xa9\"=\"1\"", "CAF\u00c9"},
        {"\"Caf\xe9\"=\"1\"", "caf\u00e9"},
        {"@=\"1\"", ""},
    };
    for (const auto& c : cases) {
        QByteArray file = "[HKEY_CURRENT_USER\\Software\\Zolvane\\Colors]\r\n";
        for (int i = 0; i < 100; ++i) file += "\"Tab" + QByteArray::number(i) + "\"=\"0\"\r\n";
        file += QByteArray(c.line) + "\r\n\"TabSizes\"=\"2\"\r\n@X=\"3\"\r\n";
        const RegistryStore store = RegistryStore::Parse(file, HKCU);
        const auto value = store.Value("software\\zolvane\\colors", c.name);
        ASSERT_TRUE(value) << c.line;
        EXPECT_EQ(value->text, "1") << c.line;
        EXPECT_FALSE(store.Value("software\\zolvane\\colors", c.name + "x")) << c.line;
    }
}

TEST(Registry, KeysAreCreatedWithParentsAndDeletedLeafFirst) {
    ASSERT_TRUE(Registry::CreateKey(HKCR, "ZolvaneStudio.csd\\shell\\open\\command"));
    ASSERT_TRUE(Registry::WriteString(HKCR, "ZolvaneStudio.csd\\shell\\open\\command", "", "x"));
    for (const char* k : {"", "ZolvaneStudio.csd", "zolvanestudio.CSD\\Shell",
                          "ZolvaneStudio.csd\\shell\\open\\command\\"})
        EXPECT_TRUE(Registry::KeyExists(HKCR, k)) << k;
    for (const char* k : {"ZolvaneStudio", "ZolvaneStudio.csd\\shell\\op", "Other"})
        EXPECT_FALSE(Registry::KeyExists(HKCR, k)) << k;
    EXPECT_FALSE(Registry::KeyExists(HKCU, "ZolvaneStudio.csd"));

    EXPECT_FALSE(Registry::DeleteKey(HKCR, "ZolvaneStudio.csd"));  // has subkeys
    EXPECT_FALSE(Registry::DeleteKey(HKCR, "ZolvaneStudio.csd\\shell\\open"));
    EXPECT_FALSE(Registry::DeleteKey(HKCR, "Missing"));
    EXPECT_FALSE(Registry::DeleteKey(HKCR, ""));
    EXPECT_TRUE(Registry::KeyExists(HKCR, "ZolvaneStudio.csd\\shell\\open\\command"));
    for (const char* k :
         {"ZOLVANESTUDIO.csd\\shell\\open\\command", "ZolvaneStudio.csd\\shell\\open",
          "ZolvaneStudio.csd\\shell", "ZolvaneStudio.csd\\"})
        EXPECT_TRUE(Registry::DeleteKey(HKCR, k)) << k;
    EXPECT_FALSE(Registry::KeyExists(HKCR, "ZolvaneStudio.csd"));
    EXPECT_EQ(Registry::ReadString(HKCR, "ZolvaneStudio.csd\\shell\\open\\command", ""),
              std::nullopt);

    ASSERT_TRUE(Registry::WriteString(HKCU, "K", "A", "1"));
    EXPECT_TRUE(Registry::DeleteValue(HKCU, "k", "a"));
    EXPECT_FALSE(Registry::DeleteValue(HKCU, "K", "A"));
    EXPECT_FALSE(Registry::DeleteValue(HKCU, "Missing", "A"));
    EXPECT_TRUE(Registry::KeyExists(HKCU, "K"));
}

// A key exists while it has a section or any subkey, however deep: a section line implies
// every parent of its key, a key with a subkey is not deleted, and the parents a deleted key
// alone implied go with it. A new key gets sections only for the parents that are no keys yet:
// a parent a deeper key implies is a key, and gets none.
TEST(Registry, DeeperKeysImplyTheirParentsAtEveryLevel) {
    enum Op { Exists, Delete, Set, Create };
    struct Step {
        Op op;
        const char* path;
        bool expected;  // Exists and Delete: their answer; Set and Create: whether it changed
    };
    const struct {
        const char* what;
        QByteArray file;
        std::vector<Step> steps;
        QByteArray written;  // the store's bytes after the steps
    } cases[] = {
        {"parents implied two and three levels up",
         "[HKEY_CURRENT_USER\\A\\B\\C\\D]\n\"v\"=\"1\"\n",
         {{Exists, "A", true},
          {Exists, "a\\b", true},
          {Exists, "A\\B\\C", true},
          {Exists, "A\\B\\C\\D\\E", false},
          {Exists, "B", false},
          {Delete, "A", false},
          {Delete, "A\\B\\C", false},
          {Create, "a\\B", false},
          {Delete, "A\\B\\C\\D", true},
          {Exists, "A", false},
          {Exists, "A\\B\\C", false}},
         ""},
        {"a key with a subkey two levels down is not deleted",
         "[HKEY_CURRENT_USER\\A]\n\"v\"=\"0\"\n[HKEY_CURRENT_USER\\A\\B\\C]\n",
         {{Delete, "A", false},
          {Delete, "A\\B", false},
          {Exists, "A", true},
          {Delete, "A\\B\\C", true},
          {Exists, "A\\B", false},
          {Exists, "A", true},
          {Set, "A", true},
          {Set, "A\\X", true},
          {Delete, "A", false},
          {Exists, "A\\X", true},
          {Delete, "A\\X", true},
          {Delete, "A", true},
          {Exists, "A", false}},
         ""},
        {"implied parents last as long as any of their subkeys",
         "[HKEY_CURRENT_USER\\A\\B\\C]\n[HKEY_CURRENT_USER\\A\\B\\D\\E]\n",
         {{Delete, "A\\B\\C", true},
          {Exists, "A\\B", true},
          {Exists, "A\\B\\D", true},
          {Delete, "A\\B\\D\\E", true},
          {Exists, "A\\B", false},
          {Exists, "A", false}},
         ""},
        {"a key added again below deleted ones gets a section for each",
         "[HKEY_CURRENT_USER\\A\\B\\C]\n\"v\"=\"1\"\n",
         {{Delete, "A\\B\\C", true}, {Set, "a\\b\\c\\d", true}, {Exists, "A\\B", true}},
         "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\a]\n\n"
         "[HKEY_CURRENT_USER\\a\\b]\n\n"
         "[HKEY_CURRENT_USER\\a\\b\\c]\n\n[HKEY_CURRENT_USER\\a\\b\\c\\d]\n\"v\"=\"1\"\n\n"},
        {"sections in a row, their paths spelt with empty parts",
         "[HKEY_CURRENT_USER\\A\\B\\]\n[HKEY_CURRENT_USER\\A\\B\\C]\n"
         "[HKEY_CURRENT_USER\\a\\\\b\\D]\n[HKEY_CURRENT_USER\\A\\B\\\\E]\n",
         {{Exists, "A\\B\\C", true},
          {Exists, "A\\B\\D", true},
          {Exists, "A\\B\\E", true},
          {Exists, "A\\C", false},
          {Exists, "A\\D", false},
          {Delete, "A\\B", false},
          {Delete, "A\\B\\C", true}},
         "[HKEY_CURRENT_USER\\A\\B\\]\n[HKEY_CURRENT_USER\\a\\\\b\\D]\n"
         "[HKEY_CURRENT_USER\\A\\B\\\\E]\n"},
        {"sections under two deep parents in turn",
         "[HKEY_CURRENT_USER\\A\\B\\C\\X]\n[HKEY_CURRENT_USER\\D\\E\\F\\Y]\n"
         "[HKEY_CURRENT_USER\\a\\b\\c\\Z]\n[HKEY_CURRENT_USER\\D\\E\\F\\W]\n"
         "[HKEY_CURRENT_USER\\A\\\\B\\C\\V]\n[HKEY_CURRENT_USER\\D\\E\\F]\n",
         {{Exists, "A\\B\\C\\Z", true},
          {Exists, "D\\E\\F\\W", true},
          {Exists, "A\\B\\C\\W", false},
          {Exists, "D\\E\\F\\Z", false},
          {Delete, "A\\B\\C\\X", true},
          {Delete, "A\\B\\C\\Z", true},
          {Exists, "A", true},
          {Delete, "A\\B\\C\\V", true},
          {Exists, "A", false},
          {Delete, "D\\E\\F", false},
          {Delete, "D\\E\\F\\W", true},
          {Delete, "D\\E\\F\\Y", true},
          {Delete, "D\\E\\F", true},
          {Exists, "D", false}},
         ""},
        {"parents implied by the program's own key get no sections",
         "[HKEY_CURRENT_USER\\Software\\Zolvane\\Settings]\r\n\"TabSize\"=\"4\"\r\n",
         {{Create, "Software", false},
          {Create, "SOFTWARE\\zolvane", false},
          {Set, "software\\zolvane\\Colors", true},
          {Create, "Software\\Zolvane\\Window", true},
          {Delete, "Software\\Zolvane", false},
          {Exists, "Software", true}},
         "[HKEY_CURRENT_USER\\Software\\Zolvane\\Settings]\r\n\"TabSize\"=\"4\"\r\n"
         "\r\n[HKEY_CURRENT_USER\\Software\\Zolvane\\Colors]\r\n\"v\"=\"1\"\r\n\r\n"
         "[HKEY_CURRENT_USER\\Software\\Zolvane\\Window]\r\n\r\n"},
    };
    for (const auto& c : cases) {
        RegistryStore store = RegistryStore::Parse(c.file, HKCU);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(std::string(c.what) + ": " + step.path);
            const quint64 changes = store.Changes();
            switch (step.op) {
                case Exists:
                    EXPECT_EQ(store.KeyExists(step.path), step.expected);
                    break;
                case Delete:
                    EXPECT_EQ(store.DeleteKey(step.path), step.expected);
                    break;
                case Set:
                    store.SetValue(step.path, "v", Typed(RegType::String, "1"));
                    break;
                case Create:
                    store.CreateKey(step.path);
                    break;
            }
            if (step.op == Set || step.op == Create) {
                EXPECT_EQ(store.Changes() != changes, step.expected);
            } else if (step.op == Exists) {
                // The answer holds in the store as written and read again.
                EXPECT_EQ(RegistryStore::Parse(store.Serialise(), HKCU).KeyExists(step.path),
                          step.expected);
            }
        }
        EXPECT_EQ(store.Serialise().toStdString(), c.written.toStdString()) << c.what;
    }
}

TEST(Registry, DamagedLinesAreSkipped) {
    const QByteArray file =
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "; a comment\r\n"
        "[HKEY_CURRENT_USER\\Software\\Zolvane\\Settings]\r\n"
        "\"TabSize\"=\"8\"\r\n"
        "\"Broken\"=\"no end\r\n"
        "\"NoValue\"\r\n"
        "garbage line\r\n"
        "\"BadDword\"=dword:xyz\r\n"
        "\"BadHex\"=hex:1,2,zz\r\n"
        "\"LongHex\"=hex:01,333333333333333333333333333333,02\r\n"
        "\"Odd\"=hex(2):41\r\n"
        "\"Removed\"=-\r\n"
        "\"Wrapped\"=hex:01,02,\\\r\n"
        "  03,04\r\n"
        "\"Multi\"=hex(7):41,00,00,00,00,00\r\n"
        "\"AfterQuote\"=\"a\" junk\r\n"
        "@=\"def\"\r\n"
        "\"First\"=\"1\"\r\n"
        "[HKEY_CURRENT_USER\\Software\\Zolvane\\Half\r\n"
        "\"Lost\"=\"belongs to no key\"\r\n"
        "[HKEY_LOCAL_MACHINE\\Software]\r\n"
        "\"Foreign\"=\"other root\"\r\n"
        "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n"
        "\"Gone\"=\"x\"\r\n"
        "[Software\\Zolvane\\Window]\r\n"
        "\"Toolbar\"=\"HIDE\"\r\n"
        "\"toolbar\"=\"\"\r\n"
        "[HKEY_CURRENT_USER\\Software\\Zolvane\\Settings]\r\n"
        "\"first\"=\"2\"\r\n";
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU), file));
    const QString s = "Software\\Zolvane\\Settings";
    EXPECT_EQ(Registry::ReadString(HKCU, s, "TabSize"), "8");
    EXPECT_EQ(Registry::ReadString(HKCU, s, ""), "def");
    EXPECT_EQ(Registry::ReadString(HKCU, s, "First"), "2");  // the later line wins
    EXPECT_EQ(Registry::ReadValue(HKCU, s, "Wrapped")->binary, QByteArray("\x01\x02\x03\x04"));
    EXPECT_EQ(Registry::ReadString(HKCU, "Software\\Zolvane\\Window", "TOOLBAR"), "");
    for (const char* name : {"Broken", "NoValue", "BadDword", "BadHex", "LongHex", "Odd", "Removed",
                             "Multi", "AfterQuote", "Lost", "Foreign", "Gone"})
        EXPECT_EQ(Registry::ReadValue(HKCU, s, name), std::nullopt) << name;
    EXPECT_FALSE(Registry::KeyExists(HKCU, "Software\\Zolvane\\Half"));
    EXPECT_FALSE(Registry::KeyExists(HKCU, "Software\\Gone"));

    // A write keeps every good value, and a value of a type not handled here as it was.
    ASSERT_TRUE(Registry::WriteString(HKCU, s, "New", "n"));
    EXPECT_EQ(Registry::ReadString(HKCU, s, "TabSize"), "8");
    EXPECT_EQ(Registry::ReadString(HKCU, s, "First"), "2");
    EXPECT_EQ(Registry::ReadValue(HKCU, s, "Wrapped")->binary, QByteArray("\x01\x02\x03\x04"));
    EXPECT_EQ(Registry::ReadString(HKCU, "Software\\Zolvane\\Window", "Toolbar"), "");
    EXPECT_TRUE(UserFile().contains("\"Multi\"=hex(7):41,00,00,00,00,00\r\n"));
    EXPECT_EQ(Registry::ReadString(HKCU, s, "New"), "n");

    // Not even a readable line: nothing found, and a write starts a good file.
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU), QByteArray("\0\xff[\"\n\"=\\", 8)));
    EXPECT_EQ(Registry::ReadString(HKCU, s, "TabSize"), std::nullopt);
    ASSERT_TRUE(Registry::WriteString(HKCU, s, "TabSize", "4"));
    EXPECT_EQ(Registry::ReadString(HKCU, s, "TabSize"), "4");
}

TEST(Registry, ARewriteKeepsEveryLineItDoesNotChange) {
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU),
                                "Windows Registry Editor Version 5.00\r\n\r\n"
                                "; kept by hand\r\n"
                                "[HKEY_CURRENT_USER\\K]\r\n"
                                "\"A\"=\"1\"\r\n"
                                "\"Broken\"=\"no end\r\n"
                                "\"Wrapped\"=hex:01,\\\r\n"
                                "  zz\r\n"
                                "[HKEY_CURRENT_USER\\Half\r\n"
                                "\"Lost\"=\"under a damaged section line\"\r\n"
                                "[HKEY_LOCAL_MACHINE\\Software]\r\n"
                                "\"Foreign\"=\"other root\"\r\n"
                                "[HKEY_CURRENT_USER\\K]\r\n"
                                "\"B\"=\"2\"\r\n"));
    const QByteArray before = test::ReadFile(Registry::FilePath(HKCU));
    ASSERT_TRUE(Registry::WriteString(HKCU, "K", "C", "3"));
    // Every line stays as it was; the new value follows the key's last line, with its line end.
    EXPECT_EQ(test::ReadFile(Registry::FilePath(HKCU)), before + "\"C\"=\"3\"\r\n");
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "B"), "2");
    EXPECT_EQ(Registry::ReadValue(HKCU, "K", "Wrapped"), std::nullopt);
    EXPECT_EQ(Registry::ReadValue(HKCU, "Half", "Lost"), std::nullopt);
}

TEST(Registry, WhatCannotBeReadIsWrittenBackAsTheBytesItWas) {
    // Lines that cannot be read among values: bytes that are not UTF-8, control characters and
    // NULs, line ends of CR LF and CR CR LF, blank lines between, damaged values (one going on
    // over two lines), a line ending with a backslash before a value; a damaged section line and
    // another root's, with the lines under them; a last line without a line end.
    const QByteArray inKey = QByteArray("; caf\xe9 \x01\x7f\r\n\r\n \t \r\n\x80\xfe\xff", 20) +
                             QByteArray(1, '\0') + "junk\r\r\n" +
                             QByteArray("\0 starts with a NUL\n", 21) +
                             "\"Broken\"=\"no end\n"
                             "\"Hex\"=hex:0g,\\\r\n"
                             "  zz\r\n"
                             "ends with a backslash \\\n";
    const QByteArray underDamaged =
        "[HKEY_CURRENT_USER\\Half\r\n\"Lost\"=\"x\"\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software]\n\"Foreign\"=\"y\"\n";
    const QByteArray last = "last line \xff";
    const QByteArray file =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\K]\r\n\"Before\"=\"b\"\r\n" +
        inKey + "\"Among\"=dword:0000002a\r\n\r\n" + underDamaged +
        "\r\n[HKEY_CURRENT_USER\\K2]\r\n\"After\"=\"caf\xe9\"\r\n" + last;
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU), file));

    const auto readable = [] {
        EXPECT_EQ(Registry::ReadString(HKCU, "K", "Before"), "b");
        EXPECT_EQ(Registry::ReadValue(HKCU, "K", "Among")->dword, 42u);
        EXPECT_EQ(Registry::ReadString(HKCU, "K2", "After"), "caf\u00e9");
        for (const char* name : {"Broken", "Hex", "Lost", "Foreign"})
            EXPECT_EQ(Registry::ReadValue(HKCU, "K", name), std::nullopt) << name;
        EXPECT_FALSE(Registry::KeyExists(HKCU, "Half"));
    };
    readable();
    ASSERT_TRUE(Registry::WriteString(HKCU, "K", "New", "n"));
    readable();
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "New"), "n");
    const QByteArray written = test::ReadFile(Registry::FilePath(HKCU));
    EXPECT_EQ(written.count(inKey), 1);
    EXPECT_EQ(written.count(underDamaged), 1);
    EXPECT_TRUE(written.endsWith("\n" + last));

    // A store of random bytes, then a key: the bytes come back whole and the store grows by
    // no more than what was written.
    std::mt19937 random(5);
    QByteArray junk(256 * 1024, Qt::Uninitialized);
    for (char& c : junk) c = static_cast<char>(random());
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU),
                                junk + "\n[HKEY_CURRENT_USER\\K]\n\"A\"=\"1\"\n"));
    ASSERT_TRUE(Registry::WriteString(HKCU, "K", "B", "2"));
    const QByteArray rewritten = test::ReadFile(Registry::FilePath(HKCU));
    EXPECT_EQ(rewritten.count(junk), 1);
    EXPECT_LE(rewritten.size(), junk.size() + 100);
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "A"), "1");
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "B"), "2");
}

TEST(Registry, AByteThatIsNotUtf8GarblesOnlyItsOwnLine) {
    // UTF-8 values and a comment and a value written by hand in Latin-1 (byte E9).
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU),
                                "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\Software\\Zolvane\\Settings]\n"
                                "; caf\xe9\n"
                                "\"WorkingDirectory\"=\"/home/b\xc3\xafn\"\n"
                                "\"Hand\"=\"caf\xe9\"\n"));
    const QString key = "Software\\Zolvane\\Settings";
    EXPECT_EQ(Registry::ReadString(HKCU, key, "WorkingDirectory"), "/home/b\u00efn");
    EXPECT_EQ(Registry::ReadString(HKCU, key, "Hand"), "caf\u00e9");
    // The next write adds its line and leaves the others as the bytes they were: the Latin-1
    // value still names the same file for whoever wrote it.
    ASSERT_TRUE(Registry::WriteString(HKCU, key, "TabSize", "4"));
    EXPECT_EQ(test::ReadFile(Registry::FilePath(HKCU)),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software\\Zolvane\\Settings]\n"
              "; caf\xe9\n"
              "\"WorkingDirectory\"=\"/home/b\xc3\xafn\"\n"
              "\"Hand\"=\"caf\xe9\"\n"
              "\"TabSize\"=\"4\"\n");
    EXPECT_EQ(Registry::ReadString(HKCU, key, "WorkingDirectory"), "/home/b\u00efn");
    EXPECT_EQ(Registry::ReadString(HKCU, key, "Hand"), "caf\u00e9");
}

TEST(Registry, ParsingAndWritingGivesBackTheBytes) {
    // Parse then write gives back the bytes, whatever they are.
    QByteArray utf16("\xff\xfe");
    for (const QChar c : QString("[HKEY_CURRENT_USER\\K]\r\n\"N\"=\"") + QChar(0xD800) + "\"\r\n")
        utf16 += QByteArray(reinterpret_cast<const char*>(&c), 2);
    const QByteArray inputs[] = {
        "[HKEY_CURRENT_USER\\K]\n\"a\"=hex:zz,\\\n\n\"b\"=\"ok\"\n",
        "[HKEY_CURRENT_USER\\K]\n\"a\"=hex:zz,\\\n\"b\"=\"ok\"\n",
        "[HKEY_CURRENT_USER\\K]\n\"a\"=hex:01,\\\n\n  02\n",
        "junk first\nWindows Registry Editor Version 5.00\n[K]\n\"x\"=dword:1\n[]\n@=\"r\"\n",
        "Windows Registry Editor Version 5.00\nWindows Registry Editor Version 5.00\n",
        "[HKEY_CURRENT_USER\\K\\\\L]\r\r\n\"n\"  =  \"v\"  \r\n\"n\"=hex(1):41,00\n",
        "[HKEY_CURRENT_USER\\K]\n\"s\"=hex(1):41,00,0a,00,00,00\n\"t\"=hex(7):\n",
        QByteArray("\0\xff[\"\n\"=\\", 8),
        QByteArray("[HKEY_CURRENT_USER\\K\0]\n\"a\0\"=\"\0\"\n", 19),
        utf16,
    };
    for (const QByteArray& input : inputs) {
        EXPECT_EQ(RegistryStore::Parse(input, HKCU).Serialise(), input) << input.toStdString();
        EXPECT_EQ(RegistryStore::Parse(input, HKCR).Serialise(), input) << input.toStdString();
    }
}

// What a start and the settings dialog write, into a store that other tools share: every line
// outside the lines they change stays as the bytes it was, in its place.
TEST(Registry, AWriteKeepsEveryLineOutsideItsOwnByteForByte) {
    const QByteArray other =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "; written by another tool\r\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
        "\"Path\"=\"C:\\\\M\xfasica\\\\b\xe9la.csd\"\r\n"
        "\"Shared\"=\"first\"\r\n"
        "[not a section\r\n"
        "\"Hidden\"=\"under a junk line\"\r\n"
        "\r\n";
    const QByteArray settings = "[HKEY_CURRENT_USER\\Software\\Zolvane\\Settings]\n";
    const QByteArray tab = "\"TabSize\"=\"4\"\n";
    const QByteArray junk = QByteArray("\0\0junk with NULs\n\n", 18) +
                            "[ another junk line\r; a comment with CR line ends\r\r"
                            "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                            "\"shared\"=\"second\"\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Zolvane\\Settings]\r\n"
                            "\"WorkingDirectory\"=\"/home/b\xe9la\"\r\n";
    const QByteArray colors = "[HKEY_CURRENT_USER\\Software\\Zolvane\\Colors]\r";
    const QByteArray last = "\r; the end\r\n";
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU), other + settings + tab + junk + colors +
                                                              "\"colorText\"=\" 0\"\r" + last));

    // Values come from both section lines of a key; a name given in both reads as the later.
    const QString s = "Software\\Zolvane\\Settings";
    EXPECT_EQ(Registry::ReadString(HKCU, s, "TabSize"), "4");
    EXPECT_EQ(Registry::ReadString(HKCU, s, "WorkingDirectory"), "/home/b\u00e9la");
    EXPECT_EQ(Registry::ReadString(HKCU, "Software\\Other", "Path"),
              "C:\\M\u00fasica\\b\u00e9la.csd");
    EXPECT_EQ(Registry::ReadString(HKCU, "Software\\Other", "SHARED"), "second");
    EXPECT_EQ(Registry::ReadString(HKCU, "Software\\Other", "Hidden"), std::nullopt);
    EXPECT_EQ(Registry::ReadString(HKCU, "Software\\Zolvane\\Colors", "colorText"), " 0");

    // The start records what is missing; the dialog stores a changed setting and colour.
    ASSERT_TRUE(Registry::Transact(
        HKCU,
        [&](RegistryStore& store) {
            if (!store.Value(s, "FileCsound"))
                store.SetValue(s, "FileCsound", Typed(RegType::String, "/usr/bin/csound"));
            return true;
        },
        RegLockWait::None));
    ASSERT_NE(
        Registry::WriteValues(
            HKCU, {{s, "tabsize", Typed(RegType::String, "6")},
                   {s, "WorkingDirectory", Typed(RegType::String, "x"), RegWrite::WhereMissing},
                   {"Software\\Zolvane\\Colors", "colorText", Typed(RegType::String, " 255")},
                   {"Software\\Zolvane\\RecentFiles", "File1", Typed(RegType::String, "/a.csd")}}),
        nullptr);
    EXPECT_EQ(
        test::ReadFile(Registry::FilePath(HKCU)).toStdString(),
        (other + settings + "\"TabSize\"=\"6\"\n" + junk +
         "\"FileCsound\"=\"/usr/bin/csound\"\r\n" + colors + "\"colorText\"=\" 255\"\r" + last +
         "\r\n[HKEY_CURRENT_USER\\Software\\Zolvane\\RecentFiles]\r\n\"File1\"=\"/a.csd\"\r\n\r\n")
            .toStdString());
    EXPECT_EQ(Registry::ReadString(HKCU, s, "TabSize"), "6");
    EXPECT_EQ(Registry::ReadString(HKCU, s, "FileCsound"), "/usr/bin/csound");
}

// A key whose section line appears twice is one key: a write changes the line the value is read
// from, a delete takes every line of the value, and of the key every section line with the
// lines under it.
TEST(Registry, AKeyOfTwoSectionsIsChangedWhereItsLinesAre) {
    const QByteArray first = "[HKEY_CURRENT_USER\\K]\n\"A\"=\"1\"\n\"B\"=\"b\"\n";
    const QByteArray between = "[HKEY_CURRENT_USER\\L]\n\"C\"=\"c\"\n[junk\n\"D\"=\"d\"\n";
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU),
                                first + between + "[HKEY_CURRENT_USER\\k]\n\"a\"=\"2\"\n"));
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "A"), "2");
    ASSERT_TRUE(Registry::WriteString(HKCU, "K", "A", "3"));
    EXPECT_EQ(UserFile(), first + between + "[HKEY_CURRENT_USER\\k]\n\"a\"=\"3\"\n");
    ASSERT_TRUE(Registry::DeleteValue(HKCU, "K", "a"));
    EXPECT_EQ(UserFile(),
              "[HKEY_CURRENT_USER\\K]\n\"B\"=\"b\"\n" + between + "[HKEY_CURRENT_USER\\k]\n");
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "A"), std::nullopt);
    ASSERT_TRUE(Registry::DeleteKey(HKCU, "K"));
    EXPECT_EQ(UserFile(), between);
    EXPECT_FALSE(Registry::KeyExists(HKCU, "K"));
    EXPECT_EQ(Registry::ReadString(HKCU, "L", "C"), "c");
}

TEST(Registry, ADamagedLineHidesNoSettingAfterIt) {
    // Hex data goes on over lines of hex bytes and commas alone, after a line that ends with a
    // backslash; any other line is no part of it.
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU),
                                "[HKEY_CURRENT_USER\\K]\n"
                                "\"bad\"=hex:zz,\\\n"
                                "\"Real\"=\"value\"\n"
                                "\"Text\"=\"no end\\\n"
                                "@=\"default\"\n"
                                "\"Wrapped\"=HEX:0a,\\\n"
                                "  0B ,\\  \n"
                                "\t0c\n"
                                "\"Broken\"=hex:01,\\\n"
                                "\n"
                                "  02\n"
                                "\"After\"=dword:00000001\n"));
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "Real"), "value");
    EXPECT_EQ(Registry::ReadString(HKCU, "K", ""), "default");
    EXPECT_EQ(Registry::ReadValue(HKCU, "K", "Wrapped")->binary, QByteArray("\x0a\x0b\x0c"));
    EXPECT_EQ(Registry::ReadValue(HKCU, "K", "After")->dword, 1u);
    for (const char* name : {"bad", "Text", "Broken"})
        EXPECT_EQ(Registry::ReadValue(HKCU, "K", name), std::nullopt) << name;
    // A value written over one that goes on over lines takes all of them.
    ASSERT_TRUE(Registry::WriteString(HKCU, "K", "Wrapped", "w"));
    EXPECT_TRUE(UserFile().contains("@=\"default\"\n\"Wrapped\"=\"w\"\n\"Broken\"=hex:01,\\\n"));
}

TEST(Registry, AKeyPartThatStartsWithAByteOrderMarkIsAKeyOfItsOwn) {
    // The file's own mark is no part of its first line.
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU),
                                "\xef\xbb\xbf[HKEY_CURRENT_USER\\\xef\xbb\xbfK]\n\"A\"=\"mark\"\n"
                                "[HKEY_CURRENT_USER\\K]\n\"A\"=\"plain\"\n"
                                "[HKEY_CURRENT_USER\\K\\\xef\xbb\xbfSub]\n\"B\"=\"mark\"\n"));
    const QString mark(QChar(0xFEFF));
    EXPECT_EQ(Registry::ReadString(HKCU, mark + "K", "A"), "mark");
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "A"), "plain");
    EXPECT_EQ(Registry::ReadString(HKCU, "K\\" + mark + "Sub", "B"), "mark");
    EXPECT_FALSE(Registry::KeyExists(HKCU, "K\\Sub"));
}

TEST(Registry, AUtf16ExportIsWrittenBackInUtf16KeepingItsUnits) {
    const auto utf16 = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    const QString head =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\K]\r\n\"A\"=\"caf\u00e9 \U0001F3B5\"\r\n";
    // A comment holding half of a pair, and an odd last byte.
    const QString tail = QString("; ") + QChar(0xD800) + " half\r\n";
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU),
                                "\xff\xfe" + utf16(head + tail) + QByteArray(1, 'x')));
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "A"), "caf\u00e9 \U0001F3B5");
    ASSERT_TRUE(Registry::WriteString(HKCU, "K", "B", "\u00fc"));
    EXPECT_EQ(test::ReadFile(Registry::FilePath(HKCU)),
              "\xff\xfe" + utf16(head + "\"B\"=\"\u00fc\"\r\n" + tail) + QByteArray(1, 'x'));
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "B"), "\u00fc");

    // An export larger than the blocks it is written in: characters of two, three and four
    // bytes in UTF-8 and half a pair, shifted so that a block ends within each of their bytes
    // in turn.
    QString run;
    for (int i = 0; i < 200000; ++i) run += QString("\u00e9\u20ac\U0001F3B5") + QChar(0xDC00);
    for (int shift = 0; shift < 12; ++shift) {
        const QString text = QString("; ") + QString(shift, 'x') + run + "\r\n" + head;
        const QByteArray file = "\xff\xfe" + utf16(text);
        RegistryStore store = RegistryStore::Parse(file, HKCU);
        ASSERT_GT(store.Serialise().size(), RegistryStore::kWritePiece);
        EXPECT_TRUE(store.Serialise() == file) << shift;
        store.SetValue("K", "B", Typed(RegType::String, "\u00fc"));
        EXPECT_TRUE(store.Serialise() == "\xff\xfe" + utf16(text + "\"B\"=\"\u00fc\"\r\n"))
            << shift;
    }
}

TEST(Registry, AKeyDeeperThanTheRegistryHoldsIsKeptAsTextAndARewriteDoesNotGrow) {
    // The registry holds keys 512 levels deep; a section line naming a deeper one is no key.
    auto section = [](int parts) {
        QByteArray line = "[HKEY_CURRENT_USER";
        for (int i = 0; i < parts; ++i) line += "\\k";
        return line + "]";
    };
    QByteArray deepest, deeper;
    for (int i = 0; i < 512; ++i) deepest += "k\\";
    deeper = deepest + "k";
    const QByteArray file = "Windows Registry Editor Version 5.00\n\n" + section(512) +
                            "\n\"A\"=\"512\"\n\n" + section(513) + "\n\"A\"=\"513\"\n\n" +
                            section(3000) + "\n\"A\"=\"3000\"\n\n" + section(100000) +
                            "\n\"A\"=\"100000\"\n\n"
                            "[HKEY_CURRENT_USER\\Software\\Zolvane\\Settings]\n\"TabSize\"=\"5\"\n";
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU), file));

    EXPECT_EQ(Registry::ReadString(HKCU, "Software\\Zolvane\\Settings", "TabSize"), "5");
    EXPECT_EQ(Registry::ReadString(HKCU, QString::fromLatin1(deepest), "A"), "512");
    EXPECT_TRUE(Registry::KeyExists(HKCU, QString::fromLatin1(deepest)));
    EXPECT_EQ(Registry::ReadValue(HKCU, QString::fromLatin1(deeper), "A"), std::nullopt);
    EXPECT_FALSE(Registry::KeyExists(HKCU, QString::fromLatin1(deeper)));
    EXPECT_FALSE(Registry::WriteString(HKCU, QString::fromLatin1(deeper), "B", "1"));

    // A write keeps every section as it was, once; the parents the file leaves out stay left
    // out.
    ASSERT_TRUE(Registry::WriteString(HKCU, "Software\\Zolvane\\Settings", "TabSize", "6"));
    const QByteArray written = test::ReadFile(Registry::FilePath(HKCU));
    for (const int parts : {513, 3000, 100000}) {
        const QByteArray kept =
            "\n" + section(parts) + "\n\"A\"=\"" + QByteArray::number(parts) + "\"\n";
        EXPECT_EQ(written.count(kept), 1) << parts;
    }
    EXPECT_EQ(written.count("\n["), 5);
    EXPECT_EQ(Registry::ReadString(HKCU, "Software\\Zolvane\\Settings", "TabSize"), "6");
    EXPECT_EQ(Registry::ReadString(HKCU, QString::fromLatin1(deepest), "A"), "512");
}

TEST(Registry, SeveralValuesAreWrittenInOneStep) {
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU),
                                "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\K]\n\"A\"=\"old\"\n\"B\"=\"theirs\"\n"));
    const std::vector<RegWrite> writes = {
        {"K\\", "a", Typed(RegType::String, "new")},
        {"K\\Sub", "C", Typed(RegType::Dword, {}, 7)},
        {"K", "B", Typed(RegType::String, "mine"), RegWrite::WhereMissing},
        {"K", "D", Typed(RegType::String, "d"), RegWrite::WhereMissing},
    };
    const auto store = Registry::WriteValues(HKCU, writes);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(Registry::LastWriteError(), QString());
    // The store as written, and the file.
    for (const auto& s : {store, Registry::Read(HKCU)}) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Value("K", "A")->text, "new");
        EXPECT_EQ(s->Value("K", "B")->text, "theirs");
        EXPECT_EQ(s->Value("K\\Sub", "C")->dword, 7u);
        EXPECT_EQ(s->Value("K", "D")->text, "d");
    }
    EXPECT_TRUE(
        UserFile().contains("[HKEY_CURRENT_USER\\K]\n\"A\"=\"new\"\n\"B\"=\"theirs\"\n"
                            "\"D\"=\"d\"\n"));

    // One write that cannot stand in the file refuses them all.
    EXPECT_EQ(Registry::WriteValues(HKCU, {{"K", "E", Typed(RegType::String, "e")},
                                           {"K", "F\nG", Typed(RegType::String, "f")}}),
              nullptr);
    EXPECT_EQ(Registry::ReadValue(HKCU, "K", "E"), std::nullopt);

    // A store that cannot be replaced: the system's reason is told.
    ASSERT_TRUE(QFile::remove(Registry::FilePath(HKCU)));
    ASSERT_TRUE(QDir().mkpath(Registry::FilePath(HKCU)));
    EXPECT_EQ(Registry::WriteValues(HKCU, {{"K", "E", Typed(RegType::String, "e")}}), nullptr);
    EXPECT_EQ(Registry::LastWriteError(), qt_error_string(EISDIR));
    EXPECT_FALSE(Registry::WriteString(HKCU, "K", "E", "e"));
    EXPECT_EQ(Registry::LastWriteError(), qt_error_string(EISDIR));
}

TEST(Registry, ReadsDoNotWaitWhileAnotherInstanceHoldsTheLock) {
    ASSERT_TRUE(Registry::WriteString(HKCU, "Software\\Zolvane\\Settings\\", "TabSize", "5"));
    ASSERT_TRUE(Registry::WriteString(HKCU, "Software\\Zolvane\\RecentFiles", "File1", "/a.csd"));
    test::StoreLockHolder other;
    ASSERT_TRUE(other.Holding());
    EXPECT_EQ(Registry::ReadString(HKCU, "software\\zolvane\\settings", "TabSize"), "5");
    EXPECT_EQ(Registry::ReadString(HKCU, "Software\\Zolvane\\RecentFiles", "File1"), "/a.csd");
    EXPECT_TRUE(Registry::KeyExists(HKCU, "Software\\Zolvane"));
    const auto store = Registry::Read(HKCU);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Value("Software\\Zolvane\\Settings", "tabsize")->text, "5");
    // The reads came while the lock was still held: they did not wait for it to be let go.
    EXPECT_TRUE(other.Holding());
}

TEST(Registry, AWriteWhileAnotherInstanceHoldsTheLockFailsWithItsReasonAndLosesNothing) {
    const std::string reason = "Another running ZolvaneStudio holds the settings store.";
    ASSERT_TRUE(Registry::WriteString(HKCU, "K\\Sub", "A", "1"));
    ASSERT_TRUE(Registry::WriteString(HKCU, "K", "B", "2"));
    const QByteArray before = test::ReadFile(Registry::FilePath(HKCU));
    test::StoreLockHolder other;
    ASSERT_TRUE(other.Holding());

    // Every kind of write fails, with the reason, and leaves the file as it was.
    const std::function<bool()> writes[] = {
        [] { return Registry::WriteString(HKCU, "K", "New", "x"); },
        [] {
            return Registry::WriteValues(HKCU, {{"K", "B", Typed(RegType::String, "3")}}) !=
                   nullptr;
        },
        [] { return Registry::CreateKey(HKCU, "K\\Other"); },
        [] { return Registry::DeleteValue(HKCU, "K", "B"); },
        [] { return Registry::DeleteKey(HKCU, "K\\Sub"); },
        [] { return Registry::Transact(HKCU, [](RegistryStore&) { return true; }); },
    };
    for (size_t i = 0; i < std::size(writes); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(writes[i]());
        EXPECT_EQ(Registry::LastWriteError().toStdString(), reason);
        EXPECT_EQ(test::ReadFile(Registry::FilePath(HKCU)).toStdString(), before.toStdString());
    }
    // The writes gave up while the lock was still held.
    EXPECT_TRUE(other.Holding());

    // The other instance stores a value of its own before it lets go; a write after that goes
    // into the store as it is then.
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU), before + "[HKEY_CURRENT_USER\\K]\n"
                                                                   "\"Theirs\"=\"t\"\n"));
    other.Release();
    EXPECT_TRUE(Registry::WriteString(HKCU, "K", "New", "x"));
    EXPECT_TRUE(Registry::LastWriteError().isEmpty());
    EXPECT_EQ(Registry::ReadString(HKCU, "K\\Sub", "A"), "1");
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "B"), "2");
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "Theirs"), "t");
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "New"), "x");
}

// The start-up's write tries the lock once and gives up when it is busy: that says nothing of
// how long it stays held, so the next write still waits for it and gets it when it is let go.
TEST(Registry, AOnceOnlyTryThatFindsTheLockBusyLeavesTheNextWriteItsWait) {
    ASSERT_TRUE(Registry::WriteString(HKCU, "K", "A", "1"));
    // Another holder: an open file description of its own conflicts with the store's.
    const int other = ::open(QFile::encodeName(Registry::FilePath(HKCU) + ".lock").constData(),
                             O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(Registry::Transact(
        HKCU, [](RegistryStore&) { return true; }, RegLockWait::None));

    // The holder lets go as soon as the next write opens the lock file to wait for it.
    const int opens = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(opens, 0);
    ASSERT_GE(
        ::inotify_add_watch(
            opens, QFile::encodeName(Registry::FilePath(HKCU) + ".lock").constData(), IN_OPEN),
        0);
    std::thread release([other, opens] {
        pollfd opened{opens, POLLIN, 0};
        ::poll(&opened, 1, test::kWaitMs);
        ::close(other);
    });
    const bool written = Registry::WriteString(HKCU, "K", "B", "2");
    release.join();
    ::close(opens);
    EXPECT_TRUE(written) << Registry::LastWriteError().toStdString();
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "A"), "1");
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "B"), "2");
}

// Writes of other instances that take the lock one after another, each for less than the bound
// but for longer than it all together, keep a write waiting, not failing: it gives up only on
// one holder that keeps the lock for the whole bound.
TEST(Registry, AWriteWaitsWhileOtherWritesTakeTheLockInTurn) {
    ASSERT_TRUE(Registry::WriteString(HKCU, "K", "A", "1"));
    const int fd = ::open(QFile::encodeName(Registry::FilePath(HKCU) + ".lock").constData(),
                          O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // Each write that takes the lock counts itself in the lock file; the next write takes it
    // over at once, as the lock's next waiter does when it is let go.
    std::thread others([fd] {
        for (int write = 0; write < 4; ++write) {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            quint64 count = 0;
            if (::pread(fd, &count, sizeof count, 0) != sizeof count) count = 0;
            ++count;
            EXPECT_EQ(::pwrite(fd, &count, sizeof count, 0), ssize_t(sizeof count));
        }
        ::close(fd);
    });
    const bool written = Registry::WriteString(HKCU, "K", "B", "2");
    others.join();
    EXPECT_TRUE(written) << Registry::LastWriteError().toStdString();
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "A"), "1");
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "B"), "2");
}

TEST(Registry, AReadWithoutTheLockSeesOneWholeWriteOrTheOneBefore) {
    constexpr int kValues = 40;
    constexpr int kGenerations = 60;
    auto generation = [](int g) {
        std::vector<RegWrite> writes;
        for (int i = 0; i < kValues; ++i)
            writes.push_back({"Software\\Churn\\Key" + QString::number(i % 4),
                              "V" + QString::number(i),
                              Typed(RegType::String, QString::number(g) + QString(2000, 'p'))});
        return writes;
    };
    if (ChildRole() == "churn") {  // a child: rewrite every value, generation after generation
        for (int g = 1; g <= kGenerations; ++g)
            ASSERT_NE(Registry::WriteValues(HKCU, generation(g)), nullptr);
        return;
    }
    ASSERT_NE(Registry::WriteValues(HKCU, generation(0)), nullptr);
    std::unique_ptr<QProcess> child(StartChild("AReadWithoutTheLockSeesOneWholeWriteOrTheOneBefore",
                                               "churn", qEnvironmentVariable("XDG_CONFIG_HOME")));
    int reads = 0;
    int last = 0;
    while (child->state() != QProcess::NotRunning || reads == 0) {
        const auto store = Registry::Read(HKCU);
        ASSERT_NE(store, nullptr);
        const auto first = store->Value("Software\\Churn\\Key0", "V0");
        ASSERT_TRUE(first.has_value());
        const QString text = first->text;
        for (int i = 1; i < kValues; ++i) {
            const auto v = store->Value("Software\\Churn\\Key" + QString::number(i % 4),
                                        "V" + QString::number(i));
            ASSERT_TRUE(v.has_value()) << i;
            ASSERT_EQ(v->text, text) << "value " << i << " of a write not whole";
        }
        const int g = text.left(text.indexOf('p')).toInt();
        EXPECT_GE(g, last);
        last = g;
        ++reads;
        child->waitForFinished(1);
    }
    EXPECT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
    EXPECT_GT(reads, 1);
}

TEST(Registry, AStoreThatIsAFifoIsNeitherWaitedOnNorReplaced) {
    const QString store = Registry::FilePath(HKCU);
    QDir().mkpath(QFileInfo(store).absolutePath());
    test::FifoFeeder feeder(store, "[HKEY_CURRENT_USER\\K]\n\"A\"=\"fed\"\n");
    ASSERT_TRUE(feeder.Made());
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "A"), std::nullopt);
    EXPECT_FALSE(Registry::WriteString(HKCU, "K", "B", "1"));
    EXPECT_FALSE(QFileInfo(store).isFile());
}

TEST(Registry, TheWholeStoreIsReadOnceOrToldUnreadable) {
    // A missing file is an empty store.
    const auto empty = Registry::Read(HKCU);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->KeyExists("K"));

    ASSERT_TRUE(Registry::WriteString(HKCU, "K\\", "A", "1"));
    ASSERT_TRUE(Registry::WriteString(HKCU, "K", "B", "2"));
    const auto store = Registry::Read(HKCU);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->Value("K", "a").has_value());
    EXPECT_EQ(store->Value("K", "a")->text, "1");
    EXPECT_EQ(store->Value("K", "B")->text, "2");

    // A store that exists but cannot be read is told apart from an empty one.
    ASSERT_TRUE(QFile::remove(Registry::FilePath(HKCU)));
    ASSERT_TRUE(QDir().mkpath(Registry::FilePath(HKCU)));
    EXPECT_EQ(Registry::Read(HKCU), nullptr);
}

TEST(Registry, WhatIsReadChangesOnlyWithAWriteOfTheFile) {
    RegValue two;
    two.text = "2";
    ASSERT_TRUE(Registry::WriteString(HKCU, "K", "A", "1"));
    const auto ino = [] { return CurrentFileIdentity(Registry::FilePath(HKCU)).value().inode; };
    const auto writtenAs = ino();

    // A change that its step refuses is not seen, nor is the file written.
    for (int held = 0; held < 2; ++held) {
        const auto before = held ? Registry::Read(HKCU) : nullptr;
        EXPECT_FALSE(Registry::Transact(HKCU, [&](RegistryStore& s) {
            s.SetValue("K", "A", two);
            s.DeleteValue("K", "A");
            return false;
        }));
        EXPECT_EQ(Registry::ReadString(HKCU, "K", "A"), "1") << held;
    }
    // Nor is a value set to what it holds.
    ASSERT_TRUE(Registry::WriteString(HKCU, "K\\", "a", "1"));
    EXPECT_EQ(ino(), writtenAs);

    // A store read before a write stays as it was read.
    const auto before = Registry::Read(HKCU);
    ASSERT_TRUE(Registry::WriteValue(HKCU, "K", "A", two));
    EXPECT_NE(ino(), writtenAs);
    EXPECT_EQ(before->Value("K", "A")->text, "1");
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "A"), "2");
}

TEST(Registry, ExportsInUtf16AndAnsiAreRead) {
    const QString text = QChar(0xFEFF) +
                         QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n") +
                         QStringLiteral(
                             "[HKEY_CURRENT_USER\\Software\\Zolvane\\InstallPath]\r\n"
                             "\"First\"=\"1\"\r\n\"Name\"=\"caf\u00e9\"\r\n");
    QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    ASSERT_TRUE(test::WriteFile(Registry::FilePath(HKCU), utf16));
    EXPECT_EQ(Registry::ReadString(HKCU, "Software\\Zolvane\\InstallPath\\", "First"), "1");
    EXPECT_EQ(Registry::ReadString(HKCU, "Software\\Zolvane\\InstallPath\\", "Name"), "caf\u00e9");

    ASSERT_TRUE(
        test::WriteFile(Registry::FilePath(HKCU),
                        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"Name\"=\"caf\xe9\"\r\n"));
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "Name"), "caf\u00e9");
}

TEST(Registry, RefusedWritesReportFailureAndChangeNothing) {
    // The config folder cannot be made: a file stands where a folder should be.
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir.file("plainfile"), "x"));
    qputenv("XDG_CONFIG_HOME", dir.file("plainfile/config").toLocal8Bit());
    EXPECT_FALSE(Registry::WriteString(HKCU, "K", "A", "1"));
    EXPECT_FALSE(Registry::WriteValue(HKCR, "K", "A", Typed(RegType::Dword, {}, 1)));
    EXPECT_FALSE(Registry::CreateKey(HKCU, "K"));
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "A"), std::nullopt);
    EXPECT_FALSE(Registry::KeyExists(HKCU, "K"));

    // A store that exists but cannot be read is never overwritten.
    qputenv("XDG_CONFIG_HOME", dir.file("config").toLocal8Bit());
    ASSERT_TRUE(QDir().mkpath(Registry::FilePath(HKCU)));
    EXPECT_FALSE(Registry::WriteString(HKCU, "K", "A", "1"));
    EXPECT_TRUE(QFileInfo(Registry::FilePath(HKCU)).isDir());

    // Names that cannot stand in one line of the file.
    qputenv("XDG_CONFIG_HOME", dir.file("config2").toLocal8Bit());
    EXPECT_FALSE(Registry::WriteString(HKCU, "K\nX", "A", "1"));
    EXPECT_FALSE(Registry::WriteString(HKCU, "K", "A\r\nB", "1"));
    EXPECT_FALSE(Registry::WriteString(HKCU, "K", QString("A") + QChar(0), "1"));
    EXPECT_FALSE(Registry::WriteString(HKCU, "K", QString("A") + QChar(0xD800), "1"));
    EXPECT_FALSE(Registry::KeyExists(HKCU, "K"));
}

TEST(Registry, ConcurrentWritersInSeveralProcessesLoseNothing) {
    constexpr int kPerWriter = 100;
    const QString role = ChildRole();
    if (!role.isEmpty()) {  // a child: write our share of values, then end
        for (int i = 0; i < kPerWriter; ++i)
            ASSERT_TRUE(Registry::WriteString(HKCU, "Software\\Race",
                                              role + "_" + QString::number(i), QString::number(i)));
        return;
    }
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QStringList childRoles = {"p1", "p2", "p3"};
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString& r : childRoles)
        children.emplace_back(
            StartChild("ConcurrentWritersInSeveralProcessesLoseNothing", r, config));
    // Two threads of this process write at the same time.
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (const QString r : {"t1", "t2"}) {
        threads.emplace_back([r, &failures] {
            for (int i = 0; i < kPerWriter; ++i)
                if (!Registry::WriteString(HKCU, "Software\\Race", r + "_" + QString::number(i),
                                           QString::number(i)))
                    ++failures;
        });
    }
    for (auto& t : threads) t.join();
    for (auto& c : children) {
        ASSERT_TRUE(c->waitForFinished(test::TestTimeLeftMs()));
        EXPECT_EQ(c->exitCode(), 0) << c->readAll().toStdString();
    }
    EXPECT_EQ(failures, 0);
    for (const QString& r : childRoles + QStringList{"t1", "t2"})
        for (int i = 0; i < kPerWriter; ++i)
            ASSERT_EQ(Registry::ReadString(HKCU, "software\\race", r + "_" + QString::number(i)),
                      QString::number(i))
                << r.toStdString() << i;
}

TEST(Registry, AWriterThatDiedHoldingTheLockBlocksNoOne) {
    if (ChildRole() == "hold") {  // a child: take the lock, say so, and wait to be killed
        QDir().mkpath(QFileInfo(Registry::FilePath(HKCU)).absolutePath());
        const int fd = ::open(QFile::encodeName(Registry::FilePath(HKCU) + ".lock").constData(),
                              O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        printf("LOCKED\n");
        fflush(stdout);
        QThread::msleep(test::kWaitMs);  // left alone, it ends on its own
        return;
    }
    ASSERT_TRUE(Registry::WriteString(HKCU, "K", "Before", "1"));
    std::unique_ptr<QProcess> child(StartChild("AWriterThatDiedHoldingTheLockBlocksNoOne", "hold",
                                               qEnvironmentVariable("XDG_CONFIG_HOME")));
    QByteArray out;
    while (!out.contains("LOCKED") && child->waitForReadyRead(test::kWaitMs))
        out += child->readAll();
    ASSERT_TRUE(out.contains("LOCKED")) << out.toStdString();
    child->kill();
    child->waitForFinished();
    EXPECT_TRUE(QFileInfo::exists(Registry::FilePath(HKCU) + ".lock"));
    EXPECT_TRUE(Registry::WriteString(HKCU, "K", "After", "2"));
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "Before"), "1");
    EXPECT_EQ(Registry::ReadString(HKCU, "K", "After"), "2");
}
