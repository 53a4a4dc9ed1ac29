// File-type associations: the class keys written and removed, the desktop told, refusals
// reported, and another program's association left alone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "TestSupport.h"
#include "app/modAssociate.h"
#include "platform/desktop/DesktopAssociation.h"
#include "platform/settings/Registry.h"

using namespace zs;

namespace {
QString Classes(const QString& key) {
    // An absent key reads as "<missing>", which shows plainly in a failed comparison.
    return Registry::ReadString(RegRoot::ClassesRoot, key, QString()).value_or("<missing>");
}
bool ClassKey(const QString& key) {
    return Registry::KeyExists(RegRoot::ClassesRoot, key);
}
QString DataHome() {
    // The refusal test places a plain file in this folder to block the desktop step.
    return qEnvironmentVariable("XDG_DATA_HOME");
}
QString ProgramPath() {
    return QCoreApplication::applicationDirPath() + "/ZolvaneStudio";
}
}  // namespace

TEST(Association, OpenCommandQuotesTheProgramAndTheFile) {
    // The folder ends in a slash and is joined directly to the program name inside quotes. With no
    // extra text, "%1" is added in quotes; extra text is trimmed of its outer blanks and kept as
    // written.
    EXPECT_EQ(AssociationOpenCommand("/opt/My Apps/", "ZolvaneStudio", ""),
              R"("/opt/My Apps/ZolvaneStudio" "%1")");
    EXPECT_EQ(AssociationOpenCommand("/opt/My Apps/", "ZolvaneStudio", "  -x \"%1\"  "),
              R"("/opt/My Apps/ZolvaneStudio" -x "%1")");
}

TEST(Association, ThreeTypesWriteTheirClassKeysAndTheDesktopsAssociation) {
    // Each extension key must name its class, the class carries the description, an open command
    // and an existing icon, and the desktop gets a MIME package and a theme icon.
    ASSERT_TRUE(RegisterCsoundFileTypes());
    const struct {
        const char *progId, *ext, *description, *icon, *mime;
    } types[] = {
        {"CSoundCSD", ".csd", "CSound CSD file", "csd.svg", "text/x-csound-csd"},
        {"CSoundORC", ".orc", "CSound ORC file", "orc.svg", "text/x-csound-orc"},
        {"CSoundSCO", ".sco", "CSound SCO file", "sco.svg", "text/x-csound-sco"},
    };
    const QString command = '"' + ProgramPath() + "\" \"%1\"";
    for (const auto& t : types) {
        const QString id = t.progId;
        EXPECT_EQ(Classes(t.ext), id);
        EXPECT_EQ(Classes(id), t.description);
        EXPECT_EQ(Classes(id + "\\shell\\open\\command"), command);
        const QString icon = Classes(id + "\\DefaultIcon");
        EXPECT_TRUE(icon.endsWith(QStringLiteral("/Icons/") + t.icon)) << icon.toStdString();
        EXPECT_TRUE(QFileInfo(icon).isFile()) << icon.toStdString();
        EXPECT_TRUE(QFile::exists(desktop::MimePackagePath(t.mime)));
        EXPECT_TRUE(QFile::exists(desktop::IconThemePath(t.mime, "svg")));
    }
    // The single desktop entry runs the program and lists all three MIME types.
    const QString entry = test::ReadFile(desktop::DesktopEntryPath());
    EXPECT_TRUE(entry.contains("\nExec=" + desktop::DesktopExecLine(ProgramPath()) + "\n"))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains("MimeType=text/x-csound-csd;text/x-csound-orc;text/x-csound-sco;"));

    // Removal deletes both keys, the MIME package and icon for each type, and the desktop entry,
    // and drops the program from the MIME apps list.
    ASSERT_TRUE(UnregisterCsoundFileTypes());
    for (const auto& t : types) {
        for (const QString& key : {QString(t.ext), QString(t.progId)})
            EXPECT_FALSE(ClassKey(key)) << key.toStdString();
        EXPECT_FALSE(QFile::exists(desktop::MimePackagePath(t.mime)));
        EXPECT_FALSE(QFile::exists(desktop::IconThemePath(t.mime, "svg")));
    }
    EXPECT_FALSE(QFile::exists(desktop::DesktopEntryPath()));
    EXPECT_FALSE(test::ReadFile(desktop::MimeAppsListPath()).contains("zolvanestudio"));
}

TEST(Association, TheDesktopOpensTheTypesWithTheProgramUntilRemoved) {
    const QString gio = QStandardPaths::findExecutable("gio");
    // The test needs the desktop tools gio and update-mime-database; without them it is skipped.
    if (gio.isEmpty() || QStandardPaths::findExecutable("update-mime-database").isEmpty())
        GTEST_SKIP() << "no desktop tools";
    test::TempDir dir;
    // The upper-case extension .CSD must still be recognised as a unified file.
    const QString song = dir.file("My Song.CSD");
    ASSERT_TRUE(test::WriteFile(song, "<CsoundSynthesizer>\r\n</CsoundSynthesizer>\r\n"));
    auto ask = [&](const QStringList& args) {
        test::ChildProcess p;
        p.start(gio, args);
        // Only standard output is read, after waiting up to 30 seconds.
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    ASSERT_TRUE(RegisterCsoundFileTypes());
    EXPECT_TRUE(ask({"info", "-a", "standard::content-type", song}).contains("text/x-csound-csd"));
    EXPECT_TRUE(ask({"mime", "text/x-csound-sco"}).contains("zolvanestudio.desktop"));
    ASSERT_TRUE(UnregisterCsoundFileTypes());
    // After removal, the desktop no longer gives the file a Csound type, and the program is no
    // longer the handler.
    EXPECT_FALSE(ask({"info", "-a", "standard::content-type", song}).contains("csound"));
    EXPECT_FALSE(ask({"mime", "text/x-csound-sco"}).contains("zolvanestudio"));
}

TEST(Association, RemovalLeavesAnotherProgramsAssociation) {
    ASSERT_TRUE(RegisterCsoundFileTypes());
    // Meanwhile another program took the orchestra extension and is the desktop's default
    // for unified files besides us.
    ASSERT_TRUE(Registry::WriteString(RegRoot::ClassesRoot, ".orc", "", "OtherEditor.orc"));
    QString list = test::ReadFile(desktop::MimeAppsListPath());
    list.replace("text/x-csound-csd=zolvanestudio.desktop;",
                 "text/x-csound-csd=zolvanestudio.desktop;other.desktop;");
    ASSERT_TRUE(test::WriteFile(desktop::MimeAppsListPath(), list.toUtf8()));

    ASSERT_TRUE(UnregisterCsoundFileTypes());
    // .orc keeps the other program's class while our own CSoundORC class is gone. From the list,
    // only our entry is dropped and other.desktop stays.
    EXPECT_EQ(Classes(".orc"), "OtherEditor.orc");
    EXPECT_FALSE(ClassKey(".csd"));
    EXPECT_FALSE(ClassKey("CSoundORC"));
    list = test::ReadFile(desktop::MimeAppsListPath());
    EXPECT_TRUE(list.contains("text/x-csound-csd=other.desktop;")) << list.toStdString();
    EXPECT_FALSE(list.contains("zolvanestudio"));
}

TEST(Association, NothingToDoForAnEmptyClassOrATypeNeverRegistered) {
    // An empty class name writes nothing yet reports success, and removing a type never registered
    // also succeeds. No store file, desktop entry or MIME apps list may appear.
    EXPECT_TRUE(RegisterFileType("", ".csd", "x", "", "ZolvaneStudio", ""));
    EXPECT_TRUE(UnregisterFileType("", ".csd"));
    EXPECT_TRUE(UnregisterFileType("CSoundCSD", ".csd"));
    EXPECT_FALSE(QFile::exists(Registry::FilePath(RegRoot::ClassesRoot)));
    EXPECT_FALSE(QFile::exists(desktop::DesktopEntryPath()));
    EXPECT_FALSE(QFile::exists(desktop::MimeAppsListPath()));
}

TEST(Association, ARefusedStepIsReportedAndStopsTheRest) {
    // The settings store cannot be written: a plain file stands where its folder belongs.
    const QString store = QFileInfo(Registry::FilePath(RegRoot::ClassesRoot)).absolutePath();
    // A plain file where the store's folder belongs makes the first write fail. The desktop entry
    // is then never written.
    ASSERT_TRUE(test::WriteFile(store, "not a folder"));
    EXPECT_FALSE(RegisterCsoundFileTypes());
    EXPECT_FALSE(QFile::exists(desktop::DesktopEntryPath()));
    ASSERT_TRUE(QFile::remove(store));

    // The desktop's folder cannot be written.
    ASSERT_TRUE(test::WriteFile(DataHome() + "/applications", "not a folder"));
    EXPECT_FALSE(RegisterCsoundFileTypes());
    // The .csd class was written before the desktop step refused.
    EXPECT_EQ(Classes(".csd"), "CSoundCSD");
    EXPECT_FALSE(ClassKey("CSoundORC"));  // the first refusal ended the command
    ASSERT_TRUE(QFile::remove(DataHome() + "/applications"));

    // A file of ours that cannot be removed.
    ASSERT_TRUE(RegisterCsoundFileTypes());
    ASSERT_TRUE(QFile::remove(desktop::MimePackagePath("text/x-csound-csd")));
    // Our MIME package is replaced by a non-empty folder of the same name, so removing it fails
    // and removal reports false.
    ASSERT_TRUE(test::WriteFile(desktop::MimePackagePath("text/x-csound-csd") + "/keep", "x"));
    EXPECT_FALSE(UnregisterCsoundFileTypes());
}
