// The desktop's side of an association: type names, the Exec line and the program link, the
// default-application list kept byte for byte, install and removal against the user's
// (temporary) folders, and xdg-open starting the program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "RunSupport.h"
#include "TestSupport.h"
#include "platform/desktop/DesktopAssociation.h"

using namespace zs;
using namespace zs::desktop;

TEST(DesktopAssociation, TypeNamesFollowClassAndExtension) {
    const struct {
        const char *progId, *ext, *mime;
    } cases[] = {
        {"CSoundCSD", ".csd", "text/x-csound-csd"},
        {"CSoundORC", ".orc", "text/x-csound-orc"},
        {"CSoundSCO", ".SCO", "text/x-csound-sco"},
        {"MyType", ".abc", "text/x-mytype"},
        {"csd", ".csd", "text/x-csd"},
    };
    for (const auto& c : cases) EXPECT_EQ(MimeTypeFor(c.progId, c.ext), c.mime) << c.progId;
}

TEST(DesktopAssociation, ExecLineQuotesAProgramWithReservedCharactersAndPassesOneFile) {
    const struct {
        const char *program, *exec;
    } cases[] = {
        {"/usr/bin/ZolvaneStudio", R"(/usr/bin/ZolvaneStudio %f)"},
        {"/home/me/My Programs/ZolvaneStudio", R"("/home/me/My Programs/ZolvaneStudio" %f)"},
        // '"', '$' and '`' take a backslash inside the quotes; the backslash itself is then
        // escaped once more as a string value; '%' is doubled.
        {"/opt/a\"b$c`d/Z", R"("/opt/a\\"b\\$c\\`d/Z" %f)"},
        {"/opt/back\\slash/Z", R"("/opt/back\\\\slash/Z" %f)"},
        {"/opt/100%/Z", R"(/opt/100%%/Z %f)"},
        {"/opt/a'b/Z", R"("/opt/a'b/Z" %f)"},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopExecLine(c.program), c.exec) << c.program;
}

TEST(DesktopAssociation, DefaultApplicationListKeepsWhatIsNotOurs) {
    const QString id = "zolvanestudio.desktop";
    const QString type = "text/x-csound-csd";
    const struct {
        const char *before, *added, *removedAgain;
    } cases[] = {
        {"", "[Default Applications]\ntext/x-csound-csd=zolvanestudio.desktop;\n",
         "[Default Applications]\n"},
        {"[Added Associations]\ntext/plain=gedit.desktop;\n",
         "[Added Associations]\ntext/plain=gedit.desktop;\n[Default Applications]\n"
         "text/x-csound-csd=zolvanestudio.desktop;\n",
         "[Added Associations]\ntext/plain=gedit.desktop;\n[Default Applications]\n"},
        {"[Default Applications]\ntext/plain=gedit.desktop;\n\n[Other]\nx=y\n",
         "[Default Applications]\ntext/plain=gedit.desktop;\n"
         "text/x-csound-csd=zolvanestudio.desktop;\n\n[Other]\nx=y\n",
         "[Default Applications]\ntext/plain=gedit.desktop;\n\n[Other]\nx=y\n"},
        // Another program was the default: ours goes first, theirs stays behind it.
        {"[Default Applications]\ntext/x-csound-csd=other.desktop\n",
         "[Default Applications]\ntext/x-csound-csd=zolvanestudio.desktop;other.desktop;\n",
         "[Default Applications]\ntext/x-csound-csd=other.desktop;\n"},
    };
    for (const auto& c : cases) {
        const QByteArray added = WithDefaultApp(c.before, type, id);
        EXPECT_EQ(added.toStdString(), c.added) << c.before;
        EXPECT_EQ(WithDefaultApp(added, type, id), added) << "twice";
        EXPECT_EQ(WithoutDefaultApp(added, type, id).toStdString(), c.removedAgain) << c.before;
    }
    // A default naming another program only is left exactly as it was.
    const QByteArray theirs = "[Default Applications]\r\ntext/x-csound-csd=other.desktop;";
    EXPECT_EQ(WithoutDefaultApp(theirs, type, id), theirs);
}

namespace {
FileTypeAssociation Csd(const QString& icon) {
    return {"text/x-csound-csd", ".csd", "CSound CSD file", icon, "/opt/my apps/ZolvaneStudio"};
}

// XDG_DATA_HOME, for one test, at a folder whose path Exec can name bare, as the program link's
// folder must be (the temporary folder's path may hold a blank): a private folder of this test
// program's in /tmp, which the next test program removes should this one be killed.
class BareDataHome {
  public:
    BareDataHome() : old_(qgetenv("XDG_DATA_HOME")) {
        QByteArray folder = test::TestProgramFolderPattern("/tmp", "data");
        if (!::mkdtemp(folder.data())) return;
        path_ = QFile::decodeName(folder);
        qputenv("XDG_DATA_HOME", folder);
    }
    ~BareDataHome() {
        qputenv("XDG_DATA_HOME", old_);
        if (!path_.isEmpty()) test::RemoveTree(path_);
    }
    BareDataHome(const BareDataHome&) = delete;
    BareDataHome& operator=(const BareDataHome&) = delete;
    bool Made() const { return !path_.isEmpty(); }

  private:
    QByteArray old_;
    QString path_;
};
}  // namespace

TEST(DesktopAssociation, InstallAndRemoveTouchOnlyTheUsersOwnFiles) {
    const BareDataHome bare;
    ASSERT_TRUE(bare.Made());
    test::TempDir dir;
    const QString icon = dir.file("csd.svg");
    ASSERT_TRUE(test::WriteFile(icon, "<svg/>"));
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_TRUE(test::WriteFile(config + "/mimeapps.list",
                                "[Default Applications]\ntext/plain=gedit.desktop;\n"));

    ASSERT_TRUE(InstallAssociation(Csd(icon)));
    FileTypeAssociation orc{"text/x-csound-orc", ".orc", "CSound ORC <file> & co", QString(),
                            "/opt/my apps/ZolvaneStudio"};
    ASSERT_TRUE(InstallAssociation(orc));

    EXPECT_EQ(MimePackagePath("text/x-csound-csd"),
              data + "/mime/packages/zolvanestudio-text-x-csound-csd.xml");
    const QString package = test::ReadFile(MimePackagePath("text/x-csound-csd"));
    EXPECT_TRUE(package.contains(R"(<mime-type type="text/x-csound-csd">)"))
        << package.toStdString();
    EXPECT_TRUE(package.contains(R"(<glob pattern="*.csd"/>)"));
    EXPECT_TRUE(package.contains("<comment>CSound CSD file</comment>"));
    EXPECT_TRUE(package.contains(R"(<icon name="text-x-csound-csd"/>)"));
    EXPECT_TRUE(test::ReadFile(MimePackagePath("text/x-csound-orc"))
                    .contains("<comment>CSound ORC &lt;file&gt; &amp; co</comment>"));
    EXPECT_EQ(test::ReadFile(data + "/icons/hicolor/scalable/mimetypes/text-x-csound-csd.svg"),
              "<svg/>");

    // The program's path holds a blank: the entry names a link to it.
    const QString entry = test::ReadFile(data + "/applications/zolvanestudio.desktop");
    EXPECT_TRUE(entry.contains("\nExec=" + ProgramLinkPath() + " %f\n")) << entry.toStdString();
    EXPECT_EQ(QFileInfo(ProgramLinkPath()).symLinkTarget(), "/opt/my apps/ZolvaneStudio");
    EXPECT_TRUE(entry.contains("\nMimeType=text/x-csound-csd;text/x-csound-orc;\n"));
    EXPECT_EQ(test::ReadFile(config + "/mimeapps.list"),
              "[Default Applications]\ntext/plain=gedit.desktop;\n"
              "text/x-csound-csd=zolvanestudio.desktop;\n"
              "text/x-csound-orc=zolvanestudio.desktop;\n");

    ASSERT_TRUE(RemoveAssociation("text/x-csound-csd"));
    EXPECT_FALSE(QFile::exists(MimePackagePath("text/x-csound-csd")));
    EXPECT_FALSE(QFile::exists(data + "/icons/hicolor/scalable/mimetypes/text-x-csound-csd.svg"));
    EXPECT_TRUE(QFile::exists(MimePackagePath("text/x-csound-orc")));
    EXPECT_TRUE(test::ReadFile(data + "/applications/zolvanestudio.desktop")
                    .contains("\nMimeType=text/x-csound-orc;\n"));

    EXPECT_TRUE(QFileInfo(ProgramLinkPath()).isSymLink());

    ASSERT_TRUE(RemoveAssociation("text/x-csound-orc"));
    EXPECT_FALSE(QFile::exists(data + "/applications/zolvanestudio.desktop"));
    EXPECT_FALSE(QFileInfo(ProgramLinkPath()).isSymLink());
    EXPECT_EQ(test::ReadFile(config + "/mimeapps.list"),
              "[Default Applications]\ntext/plain=gedit.desktop;\n");
    // Removing again finds nothing of ours and changes nothing.
    EXPECT_TRUE(RemoveAssociation("text/x-csound-orc"));
}

TEST(DesktopAssociation, AnotherProgramsLinesAreKeptByteForByte) {
    // Lines other programs wrote in Latin-1, one of them in the type's own entry.
    const QByteArray theirs =
        "[Added Associations]\r\ntext/plain=caf\xe9.desktop;\r\n# r\xe9sum\xe9\n"
        "[Default Applications]\ntext/x-csound-csd=\xe9"
        "diteur.desktop;\n";
    const QString list = MimeAppsListPath();
    ASSERT_TRUE(test::WriteFile(list, theirs));
    ASSERT_TRUE(InstallAssociation(Csd(QString())));
    EXPECT_EQ(test::ReadFile(list),
              QByteArray("[Added Associations]\r\ntext/plain=caf\xe9.desktop;\r\n# r\xe9sum\xe9\n"
                         "[Default Applications]\n"
                         "text/x-csound-csd=zolvanestudio.desktop;\xe9"
                         "diteur.desktop;\n"));
    ASSERT_TRUE(RemoveAssociation("text/x-csound-csd"));
    EXPECT_EQ(test::ReadFile(list), theirs);
}

TEST(DesktopAssociation, TheProgramLinkIsOnlyMadeWhenNeededAndOnlyOursIsTakenAway) {
    const BareDataHome bare;
    ASSERT_TRUE(bare.Made());
    const QString link = ProgramLinkPath();
    FileTypeAssociation plain = Csd(QString());
    plain.program = "/usr/bin/ZolvaneStudio";
    ASSERT_TRUE(InstallAssociation(plain));
    EXPECT_TRUE(test::ReadFile(DesktopEntryPath()).contains("\nExec=/usr/bin/ZolvaneStudio %f\n"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());

    // Installed again from a folder with a blank, then again from a plain one: the link comes
    // and goes with the need for it.
    ASSERT_TRUE(InstallAssociation(Csd(QString())));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), "/opt/my apps/ZolvaneStudio");
    ASSERT_TRUE(InstallAssociation(plain));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    ASSERT_TRUE(RemoveAssociation("text/x-csound-csd"));

    // A file of someone else's in the link's place is neither replaced nor removed.
    ASSERT_TRUE(test::WriteFile(link, "not ours"));
    EXPECT_FALSE(InstallAssociation(Csd(QString())));
    ASSERT_TRUE(InstallAssociation(plain));
    ASSERT_TRUE(RemoveAssociation("text/x-csound-csd"));
    EXPECT_EQ(test::ReadFile(link), "not ours");

    // Where the link's own path could not stand bare either, Exec quotes the program.
    test::TempDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.file("my data")));
    ASSERT_TRUE(InstallAssociation(Csd(QString())));
    EXPECT_TRUE(
        test::ReadFile(DesktopEntryPath()).contains("\nExec=\"/opt/my apps/ZolvaneStudio\" %f\n"));
    EXPECT_FALSE(QFileInfo(ProgramLinkPath()).isSymLink());
    ASSERT_TRUE(RemoveAssociation("text/x-csound-csd"));
}

TEST(DesktopAssociation, XdgOpenOutsideADesktopSessionStartsAProgramWhosePathHoldsABlank) {
    const QString xdgOpen = QStandardPaths::findExecutable("xdg-open");
    if (xdgOpen.isEmpty() || QStandardPaths::findExecutable("update-mime-database").isEmpty() ||
        QStandardPaths::findExecutable("mimetype").isEmpty())
        GTEST_SKIP() << "no xdg-utils, shared-mime-info or mimetype";
    test::TempDir dir;
    const QString record = dir.file("record.txt");
    FileTypeAssociation csd = Csd(QString());
    csd.program = test::WriteRecorder(dir.file("My Prog/ZolvaneStudio"), record);
    const QString song = dir.file("My song.csd");
    ASSERT_TRUE(test::WriteFile(song, "<CsoundSynthesizer>\n</CsoundSynthesizer>\n"));
    ASSERT_TRUE(InstallAssociation(csd));
    ASSERT_TRUE(NotifyAssociationsChanged());

    // A display but no desktop: xdg-open reads the desktop entry itself.
    QProcessEnvironment env;
    for (const char* name : {"PATH", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        env.insert(name, qEnvironmentVariable(name));
    env.insert("HOME", dir.path());
    env.insert("DISPLAY", ":99");
    test::ChildProcess open;
    open.setProcessEnvironment(env);
    open.setStandardInputFile(QProcess::nullDevice());
    open.start(xdgOpen, {song});
    ASSERT_TRUE(open.waitForFinished(test::kWaitMs));
    ASSERT_EQ(open.exitCode(), 0) << open.readAllStandardError().toStdString();
    EXPECT_TRUE(test::WaitForRecord(record).contains("[" + song + "]"));
}

TEST(DesktopAssociation, AFolderThatCannotBeWrittenIsReported) {
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A plain file where the applications folder should be: nothing can go in it.
    ASSERT_TRUE(test::WriteFile(data + "/applications", "not a folder"));
    EXPECT_FALSE(InstallAssociation(Csd(QString())));

    // A file of ours that cannot be removed (a folder with content in its place).
    ASSERT_TRUE(test::WriteFile(MimePackagePath("text/x-csound-sco") + "/keep", "x"));
    EXPECT_FALSE(RemoveAssociation("text/x-csound-sco"));
}

TEST(DesktopAssociation, TheDesktopDatabasesLearnTheType) {
    if (!QFileInfo::exists("/usr/bin/update-mime-database")) GTEST_SKIP();
    ASSERT_TRUE(InstallAssociation(Csd(QString())));
    ASSERT_TRUE(NotifyAssociationsChanged());
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    EXPECT_TRUE(test::ReadFile(data + "/mime/globs2").contains("text/x-csound-csd:*.csd"));
    ASSERT_TRUE(RemoveAssociation("text/x-csound-csd"));
    ASSERT_TRUE(NotifyAssociationsChanged());
    EXPECT_FALSE(test::ReadFile(data + "/mime/globs2").contains("text/x-csound-csd"));
}
