// Saves that replace a file only once the new bytes are on disk, tried on a small full file
// system, and reads that take only regular files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "SaveOverSupport.h"
#include "TestSupport.h"
#include "UnprivilegedChild.h"
#include "WaveFixtures.h"
#include "editing/CsdFileImport.h"
#include "editing/DocumentSave.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/FixedRecordFile.h"
#include "platform/files/ItemReader.h"
#include "platform/files/SafeFile.h"
#include "platform/sound/WavReader.h"
#include "platform/windows/RichTextBox.h"

using namespace zs;

namespace {

QByteArray Text(int bytes) {
    QByteArray text;
    for (int i = 0; text.size() < bytes; ++i) text += "line " + QByteArray::number(i) + "\n";
    return text.left(bytes);
}

// While it lives, every writer takes a temporary file with a name from the start (named true),
// as on a file system without unnamed files, or an unnamed one (the writers' own way here).
class TemporaryFiles {
  public:
    explicit TemporaryFiles(bool named) { SetUnnamedFilesForTest(!named); }
    ~TemporaryFiles() { SetUnnamedFilesForTest(true); }
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;
};

}  // namespace

TEST(SafeFile, NoSaveOnAFullDiskTouchesTheOldFileOrLeavesAnythingBehind) {
    test::SmallFileSystem disk(4096);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why().toStdString();
    const QString path = disk.file("x.csd");
    const QByteArray old = Text(2000);
    // A small text fails only when the last bytes are flushed; a large one already on a write
    // out of the writer's buffer. The temporary file unnamed, and named as where the file system
    // has no unnamed ones.
    for (const bool named : {false, true}) {
        const TemporaryFiles temporary(named);
        for (const int size : {3000, 40000, (1 << 20) + 40000}) {
            const QByteArray fresh = Text(size - 3) + "new";
            LeditControl pane;
            pane.SetText(QString::fromLatin1(fresh));
            RichTextBuffer buffer;
            buffer.SetText(QString::fromLatin1(fresh));
            // Each way the program saves a whole file.
            const std::vector<std::pair<const char*, std::function<bool()>>> writers = {
                {"atomic write", [&] { return WriteFileAtomically(path, fresh); }},
                {"editor pane", [&] { return pane.SaveToFile(path); }},
                {"text buffer", [&] { return buffer.SaveFile(path); }},
                {"pair, first file",
                 [&] {
                     return WriteFilePairAtomically(path, fresh, disk.file("x.sco"), "s").isEmpty();
                 }},
                {"pair, second file",
                 [&] {
                     return WriteFilePairAtomically(disk.file("x.orc"), "o", path, fresh).isEmpty();
                 }},
            };
            // No room at all, and room for about half the new text.
            for (const qint64 room : {qint64(0), qint64(size / 2)}) {
                for (const auto& [name, save] : writers) {
                    SCOPED_TRACE(std::string(name) + ", size " + std::to_string(size) + ", room " +
                                 std::to_string(room) + (named ? ", named" : ""));
                    ASSERT_TRUE(test::WriteFile(path, old));
                    ASSERT_TRUE(disk.Fill(room));
                    EXPECT_FALSE(save());
                    EXPECT_EQ(LastSaveError(), qt_error_string(ENOSPC));
                    EXPECT_EQ(test::ReadFile(path), old);
                    EXPECT_EQ(test::FolderEntries(disk.path()), ".filler,x.csd");
                    QFile::remove(disk.file(".filler"));
                }
            }
            // With room again the same save goes through.
            EXPECT_TRUE(pane.SaveToFile(path));
            EXPECT_EQ(test::ReadFile(path), fresh);
            EXPECT_EQ(test::FolderEntries(disk.path()), "x.csd");
        }
    }
}

TEST(SafeFile, SaveKeepsPermissionsAndLinksAndRefusesWhatIsNoRegularFile) {
    test::TempDir dir;
    const QString path = dir.file("song.csd");
    ASSERT_TRUE(test::WriteFile(path, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(path, QByteArray("new")));
    EXPECT_EQ(test::ReadFile(path), "new");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Through a link: the link stays, its target takes the text.
    const QString link = dir.file("link.csd");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(WriteFileAtomically(link, QByteArray("through")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::ReadFile(path), "through");

    // A folder or a FIFO is never replaced by a file.
    QDir().mkpath(dir.file("folder.csd"));
    EXPECT_FALSE(WriteFileAtomically(dir.file("folder.csd"), QByteArray("x")));
    EXPECT_TRUE(QFileInfo(dir.file("folder.csd")).isDir());
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("fifo.csd")).constData(), 0600), 0);
    EXPECT_FALSE(WriteFileAtomically(dir.file("fifo.csd"), QByteArray("x")));
    EXPECT_FALSE(QFileInfo(dir.file("fifo.csd")).isFile());

    // A writer dropped before its replace leaves nothing behind.
    {
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write(QByteArray("unfinished")));
    }
    EXPECT_EQ(test::ReadFile(path), "through");
    EXPECT_EQ(test::FolderEntries(dir.path()), "fifo.csd,folder.csd,link.csd,song.csd");
}

// The writer's last look before its rename: a target changed while the new file was written
// (here between the finished write, named by then, and the rename) is left as it is and the new
// file goes; one deleted meanwhile is written, and so is one that no check was asked for.
TEST(SafeFile, AWriterLeavesATargetChangedWhileItWrote) {
    test::TempDir dir;
    const QString path = dir.file("song.csd");
    const struct {
        const char* what;
        bool existed;
        std::function<void()> meanwhile;
        bool replaced;
        QByteArray after;
    } cases[] = {
        {"unchanged", true, [] {}, true, "new"},
        {"appended to", true, [&] { test::AppendFromOutside(path, "theirs\n"); }, false,
         "old\ntheirs\n"},
        // The same bytes in another file: what another program's save leaves.
        {"saved over", true, [&] { test::ReplaceFromOutside(path, "old\n"); }, false, "old\n"},
        {"deleted", true, [&] { QFile::remove(path); }, true, "new"},
        {"made where there was none", false, [&] { test::WriteFile(path, "theirs\n"); }, false,
         "theirs\n"},
        {"still none", false, [] {}, true, "new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        if (c.existed) {
            ASSERT_TRUE(test::WriteFile(path, "old\n"));
        }
        const std::optional<FileIdentity> found = CurrentFileIdentity(path);
        // The look comes last: the new file already has the name it is renamed from.
        bool named = false;
        SetBeforeReplaceHookForTest([&](const QString&) {
            named = test::FolderEntries(dir.path()).find(".zs-song.csd.") != std::string::npos;
            c.meanwhile();
        });
        AtomicFileWriter writer(path);
        writer.ReplaceOnlyIfUnchanged(found);
        ASSERT_TRUE(writer.Open() && writer.Write(QByteArray("new")) && writer.Finish());
        EXPECT_EQ(writer.Replace(), c.replaced);
        SetBeforeReplaceHookForTest({});
        EXPECT_TRUE(named);
        EXPECT_EQ(writer.TargetChanged(), !c.replaced);
        EXPECT_EQ(test::ReadFile(path), c.after);
        EXPECT_EQ(test::FolderEntries(dir.path()), "song.csd");
    }
    // Without a check the writer replaces whatever it finds.
    SetBeforeReplaceHookForTest([&](const QString&) { test::AppendFromOutside(path, "x\n"); });
    EXPECT_TRUE(WriteFileAtomically(path, QByteArray("new")));
    SetBeforeReplaceHookForTest({});
    EXPECT_EQ(test::ReadFile(path), "new");
}

// Every file the program puts in place is told by the name it resolves to, however it was
// named: through a link to its folder, with ".." after such a link, through a link to the
// file (written through), or at a link a made name replaces. A refused write tells nothing.
TEST(SafeFile, EveryWriteTellsTheFileItPutInPlaceByItsResolvedName) {
    test::TempDir dir;
    const QString real = QFileInfo(dir.path()).canonicalFilePath() + "/deep/real";
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, dir.file("link")));
    ASSERT_TRUE(test::WriteFile(real + "/a.csd", "a"));
    ASSERT_TRUE(QFile::link(real + "/a.csd", dir.file("to-a.csd")));
    QStringList told;
    const FileWrittenListener before =
        SetFileWrittenListener([&](const QString& file, const FileIdentity& written) {
            told << file;
            EXPECT_EQ(CurrentFileIdentity(file), written);
        });
    LeditControl pane;
    RichTextBuffer buffer;
    const QString top = QFileInfo(dir.path()).canonicalFilePath();
    const struct {
        const char* what;
        std::function<bool()> write;
        QStringList told;
    } writes[] = {
        {"folder link",
         [&] { return WriteFileAtomically(dir.file("link/a.csd"), QByteArray("1")); },
         {real + "/a.csd"}},
        {"after a link, ..",
         [&] { return WriteFileAtomically(dir.file("link/../real/b.csd"), QByteArray("2")); },
         {real + "/b.csd"}},
        {"file link", [&] { return pane.SaveToFile(dir.file("to-a.csd")); }, {real + "/a.csd"}},
        {"text buffer", [&] { return buffer.SaveFile(dir.file("link/c.csd")); }, {real + "/c.csd"}},
        {"pair",
         [&] {
             return WriteFilePairAtomically(dir.file("link/p.orc"), "o", dir.file("p.sco"), "s")
                 .isEmpty();
         },
         {real + "/p.orc", top + "/p.sco"}},
        {"made name at a link",
         [&] {
             return WriteFileAtomically(dir.file("to-a.csd"), QByteArray("m"),
                                        LinkSave::ReplaceLink);
         },
         {top + "/to-a.csd"}},
        {"refused", [&] { return WriteFileAtomically(dir.file("link"), QByteArray("x")); }, {}},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        told.clear();
        EXPECT_EQ(w.write(), !w.told.isEmpty());
        EXPECT_EQ(told, w.told);
    }
    SetFileWrittenListener(before);
}

// A file whose name the program made (a bookmark side file) may find a link of that name, for
// example in a folder unpacked from an archive: the link is replaced, what it points to stays.
TEST(SafeFile, AMadeNameReplacesALinkAndNeverWritesThroughIt) {
    test::TempDir dir;
    const QString elsewhere = dir.file("elsewhere/notes.txt");
    ASSERT_TRUE(test::WriteFile(elsewhere, "precious"));
    const QString link = dir.file("song.bko");
    const QString dangling = dir.file("song.bks");
    const QString pairLink = dir.file("pair.sco");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    ASSERT_TRUE(QFile::link(dir.file("elsewhere/made.txt"), dangling));
    ASSERT_TRUE(QFile::link(elsewhere, pairLink));

    ASSERT_TRUE(WriteFileAtomically(link, QByteArray("marks"), LinkSave::ReplaceLink));
    ASSERT_TRUE(WriteFileAtomically(dangling, QByteArray("score marks"), LinkSave::ReplaceLink));
    ASSERT_TRUE(WriteFilePairAtomically(dir.file("pair.orc"), "orc", pairLink, "sco",
                                        LinkSave::Through, LinkSave::ReplaceLink)
                    .isEmpty());
    for (const QString& made : {link, dangling, pairLink}) {
        SCOPED_TRACE(made.toStdString());
        EXPECT_FALSE(QFileInfo(made).isSymLink());
        EXPECT_TRUE(QFileInfo(made).isFile());
    }
    EXPECT_EQ(test::ReadFile(link), "marks");
    EXPECT_EQ(test::ReadFile(dangling), "score marks");
    EXPECT_EQ(test::ReadFile(pairLink), "sco");
    EXPECT_EQ(test::ReadFile(elsewhere), "precious");
    EXPECT_EQ(test::FolderEntries(dir.file("elsewhere")), "notes.txt");

    // Removing a made name removes a link itself, never its target.
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(elsewhere, link));
    EXPECT_TRUE(RemoveFile(link));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::ReadFile(elsewhere), "precious");
    EXPECT_TRUE(RemoveFile(link));  // nothing left to remove
}

namespace {

// Each way the program replaces a whole file, writing bytes to path (a pair's other file is
// beside it, x.orc or x.sco).
std::vector<std::pair<const char*, std::function<bool()>>> WholeFileSaves(const QString& path,
                                                                          const QByteArray& bytes) {
    const auto pane = std::make_shared<LeditControl>();
    pane->SetText(QString::fromLatin1(bytes));
    const auto buffer = std::make_shared<RichTextBuffer>();
    buffer->SetText(QString::fromLatin1(bytes));
    const QString folder = QFileInfo(path).absolutePath();
    return {
        {"atomic write", [=] { return WriteFileAtomically(path, bytes); }},
        {"made name", [=] { return WriteFileAtomically(path, bytes, LinkSave::ReplaceLink); }},
        {"editor pane", [=] { return pane->SaveToFile(path); }},
        {"text buffer", [=] { return buffer->SaveFile(path); }},
        {"pair, first file",
         [=] { return WriteFilePairAtomically(path, bytes, folder + "/x.sco", "s").isEmpty(); }},
        {"pair, second file",
         [=] { return WriteFilePairAtomically(folder + "/x.orc", "o", path, bytes).isEmpty(); }},
    };
}

}  // namespace

// A file the user may not write is never replaced nor removed, though its folder would let the
// rename or the removal go round the file's own permission: every save and a removal fail with
// the system's reason and leave the file and the folder as they were. As root, the file is another
// user's, and the saves run as "nobody"; as an ordinary user, it is the user's own, made read-only.
TEST(SafeFile, AFileTheUserMayNotWriteIsNeverReplacedNorRemoved) {
    const auto expectRefused = [](const QString& folder) {
        const QString path = folder + "/theirs.csd";
        const std::string entries = test::FolderEntries(folder);
        for (const auto& [name, save] : WholeFileSaves(path, "mine")) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(save());
            EXPECT_EQ(LastSaveError(), qt_error_string(EACCES));
            EXPECT_EQ(test::ReadFile(path), "theirs");
            EXPECT_EQ(test::FolderEntries(folder), entries);
        }
        EXPECT_FALSE(RemoveFile(path));
        EXPECT_EQ(LastSaveError(), qt_error_string(EACCES));
        EXPECT_EQ(test::ReadFile(path), "theirs");
    };
    if (const test::UnprivilegedPart part; part) {
        expectRefused(part.Folder());
        return;
    }
    test::TempDir dir;
    const QString path = dir.file("theirs.csd");
    ASSERT_TRUE(test::WriteFile(path, "theirs"));
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        expectRefused(dir.path());
        return;
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    const test::UnprivilegedRun run = test::RunThisTestUnprivileged(dir.path());
    if (!run.skipped.isEmpty()) GTEST_SKIP() << run.skipped.toStdString();
    EXPECT_TRUE(run.Passed()) << run.output.toStdString();
    EXPECT_EQ(test::ReadFile(path), "theirs");
    EXPECT_EQ(test::StatOf(path).st_uid, 0u);
}

// Root saving over a file, every way and whatever its temporary file: the new file keeps the
// file's owner, group and mode, also where a new file there would get others (another user's
// file; root's own in a folder whose set-group-id bit gives its files the folder's group).
TEST(SafeFile, ARootSaveKeepsTheFilesOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may save over another user's file";
    test::TempDir dir;
    const QString shared = dir.file("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 0, 100), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02775), 0);
    const struct {
        const char* what;
        QString path;
        uid_t owner;
        gid_t group;
        mode_t mode;
    } files[] = {
        {"another user's file", dir.file("theirs.csd"), 65534, 65534, 0640},
        {"root's file in a set-group-id folder", shared + "/root.csd", 0, 0, 0644},
    };
    for (const bool named : {false, true}) {
        const TemporaryFiles temporary(named);
        for (const auto& file : files) {
            for (const auto& [name, save] : WholeFileSaves(file.path, "root's")) {
                SCOPED_TRACE(std::string(file.what) + ", " + name + (named ? ", named" : ""));
                const QByteArray path = QFile::encodeName(file.path);
                ASSERT_TRUE(test::WriteFile(file.path, "theirs"));
                ASSERT_EQ(::chown(path.constData(), file.owner, file.group), 0);
                ASSERT_EQ(::chmod(path.constData(), file.mode), 0);
                EXPECT_TRUE(save());
                EXPECT_EQ(test::ReadFile(file.path), "root's");
                const struct stat st = test::StatOf(file.path);
                EXPECT_EQ(st.st_uid, file.owner);
                EXPECT_EQ(st.st_gid, file.group);
                EXPECT_EQ(st.st_mode & 07777, file.mode);
            }
        }
    }
}

namespace {

// An access list in the system's form (system.posix_acl_access, or the default of a folder's,
// system.posix_acl_default): the owner, the user user and the mask get permission, the owning
// group and others other, as `setfacl -m u:<user>:<permission>` leaves it.
QByteArray AccessList(quint32 user, quint16 permission, quint16 other) {
    QByteArray list;
    const auto add = [&list](const void* value, std::size_t size) {
        list.append(static_cast<const char*>(value), static_cast<qsizetype>(size));
    };
    const quint32 version = 2;
    add(&version, sizeof version);
    const quint32 none = 0xffffffff;
    const struct {
        quint16 tag;
        quint16 permission;
        quint32 id;
    } entries[] = {
        {0x01, permission, none}, {0x02, permission, user}, {0x04, other, none},
        {0x10, permission, none}, {0x20, other, none},
    };
    for (const auto& e : entries) {
        add(&e.tag, sizeof e.tag);
        add(&e.permission, sizeof e.permission);
        add(&e.id, sizeof e.id);
    }
    return list;
}

constexpr char kAccessList[] = "system.posix_acl_access";

std::optional<QByteArray> Attribute(const QString& path, const char* name) {
    char value[256];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    if (size < 0) return std::nullopt;
    return QByteArray(value, size);
}

bool SetAttribute(const QString& path, const char* name, const QByteArray& value) {
    return ::setxattr(QFile::encodeName(path).constData(), name, value.constData(),
                      static_cast<std::size_t>(value.size()), 0) == 0;
}

}  // namespace

// A save keeps what the file carries besides its bytes, every way and whatever its temporary
// file: an access list (another user may write it) and an attribute of the user's. An access
// list the new file takes from its folder's default, where the file had none, goes: the file
// gives no one more than it did.
TEST(SafeFile, ASaveKeepsTheFilesAccessListAndAttributes) {
    test::TempDir dir;
    const QString folder = dir.file("songs");
    const QString listed = folder + "/listed.csd";
    const QString plain = folder + "/plain.csd";
    ASSERT_TRUE(test::WriteFile(listed, "old"));
    ASSERT_TRUE(test::WriteFile(plain, "old"));
    for (const QString& path : {listed, plain})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    if (!SetAttribute(listed, "user.zs.take", "3"))
        GTEST_SKIP() << "the test folder's file system takes no attribute of a user's: "
                     << std::strerror(errno);
    if (!SetAttribute(listed, kAccessList, AccessList(65534, 6, 4)) ||
        !SetAttribute(folder, "system.posix_acl_default", AccessList(65534, 7, 5)))
        GTEST_SKIP() << "the test folder's file system takes no access list: "
                     << std::strerror(errno);
    const QByteArray list = Attribute(listed, kAccessList).value_or("none");
    ASSERT_EQ(test::StatOf(listed).st_mode & 07777, 0664u);
    for (const bool named : {false, true}) {
        const TemporaryFiles temporary(named);
        for (const QString& path : {listed, plain}) {
            for (const auto& [name, save] : WholeFileSaves(path, "new")) {
                SCOPED_TRACE(QFileInfo(path).fileName().toStdString() + ", " + name +
                             (named ? ", named" : ""));
                ASSERT_TRUE(test::WriteFile(path, "old"));
                EXPECT_TRUE(save());
                EXPECT_EQ(test::ReadFile(path), "new");
                if (path == listed) {
                    EXPECT_EQ(Attribute(path, kAccessList).value_or("none"), list);
                    EXPECT_EQ(Attribute(path, "user.zs.take").value_or("none"), "3");
                    EXPECT_EQ(test::StatOf(path).st_mode & 07777, 0664u);
                } else {
                    EXPECT_FALSE(Attribute(path, kAccessList).has_value());
                    EXPECT_EQ(test::StatOf(path).st_mode & 07777, 0644u);
                }
            }
        }
    }
}

// A failed save or removal leaves the system's reason for the message that reports it.
TEST(SafeFile, AFailureLeavesTheSystemsReason) {
    test::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.file("folder.bkm")));
    ASSERT_TRUE(test::WriteFile(dir.file("plain"), "a file"));
    const std::vector<std::pair<std::function<bool()>, int>> failures = {
        {[&] { return WriteFileAtomically(dir.file("folder.bkm"), QByteArray("x")); }, EISDIR},
        {[&] {
             return WriteFileAtomically(dir.file("folder.bkm"), QByteArray("x"),
                                        LinkSave::ReplaceLink);
         },
         EISDIR},
        {[&] { return WriteFileAtomically(dir.file("plain/x.bkm"), QByteArray("x")); }, ENOTDIR},
        {[&] { return WriteFileAtomically(dir.file("none/x.bkm"), QByteArray("x")); }, ENOENT},
        {[&] {
             return WriteFilePairAtomically(dir.file("a.orc"), "o", dir.file("none/a.sco"), "s")
                 .isEmpty();
         },
         ENOENT},
        {[&] { return RemoveFile(dir.file("folder.bkm")); }, EISDIR},
    };
    for (const auto& [fail, error] : failures) {
        SCOPED_TRACE(error);
        ASSERT_TRUE(WriteFileAtomically(dir.file("ok.bkm"), QByteArray("x")));
        EXPECT_EQ(LastSaveError(), "");
        EXPECT_FALSE(fail());
        EXPECT_EQ(LastSaveError(), qt_error_string(error));
    }
    EXPECT_EQ(test::FolderEntries(dir.path()), "folder.bkm,ok.bkm,plain");
}

namespace {

// Renames a folder as another program would (a file manager, a shell's mv).
bool MoveFolder(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

// A folder moved away while a save writes into it (here between the finished write and the
// rename): every way of saving fails with the reason, whatever is at the folder's old path by
// then, the old file stays whole where the folder went, and no temporary file is left there or
// at the old path. A save that looks at its target again finds it changed in the moved folder
// and fails the same way, another program's change kept.
TEST(SafeFile, AFolderMovedDuringASaveKeepsItsFileWholeAndGetsNoTemporaryFile) {
    test::TempDir dir;
    const QString folder = dir.file("songs");
    const QString moved = dir.file("songsX");
    const QString path = folder + "/song.csd";
    const QByteArray old = Text(3000);
    const QByteArray fresh = Text(3 << 20);
    const struct {
        const char* what;
        std::function<void()> putAtOldPath;
        int error;
    } afterMoves[] = {
        {"nothing at the old path", [] {}, ENOENT},
        {"another folder there", [&] { QDir().mkpath(folder); }, ESTALE},
        {"a file there", [&] { test::WriteFile(folder, "a file"); }, ENOTDIR},
    };
    // Another program's change to the file in the moved folder, made with the move.
    bool theirs = false;
    auto saves = WholeFileSaves(path, fresh);
    saves.emplace_back("checked, changed meanwhile", [&] {
        AtomicFileWriter writer(path);
        writer.ReplaceOnlyIfUnchanged(CurrentFileIdentity(path));
        theirs = true;
        return writer.Open() && writer.Write(fresh) && writer.Commit();
    });
    for (const bool named : {false, true}) {
        const TemporaryFiles temporary(named);
        for (const auto& after : afterMoves) {
            for (const auto& [name, save] : saves) {
                SCOPED_TRACE(std::string(after.what) + ", " + name + (named ? ", named" : ""));
                QFile::remove(folder);
                QDir(folder).removeRecursively();
                QDir(moved).removeRecursively();
                ASSERT_TRUE(test::WriteFile(path, old));
                theirs = false;
                SetBeforeReplaceHookForTest([&](const QString&) {
                    if (QFileInfo(moved).exists() || !MoveFolder(folder, moved)) return;
                    after.putAtOldPath();
                    if (theirs) test::AppendFromOutside(moved + "/song.csd", "theirs\n");
                });
                const bool saved = save();
                SetBeforeReplaceHookForTest({});
                EXPECT_FALSE(saved);
                EXPECT_EQ(LastSaveError(), qt_error_string(after.error));
                EXPECT_EQ(test::ReadFile(moved + "/song.csd"), theirs ? old + "theirs\n" : old);
                EXPECT_EQ(test::FolderEntries(moved), "song.csd");
                if (QFileInfo(folder).isDir()) {
                    EXPECT_EQ(test::FolderEntries(folder), "");
                }
            }
        }
    }
}

// A writer dropped after its folder moved, or cancelled there, leaves nothing behind; until
// then its bytes go on into its temporary file where the folder went, and a printer that
// writes the file by its name reaches it there. The temporary file has no name in the folder
// while it is written, or, where the file system has no unnamed files, a hidden one.
TEST(SafeFile, AWriterWhoseFolderMovedLeavesNothingWhenDroppedOrCancelled) {
    test::TempDir dir;
    const QString folder = dir.file("songs");
    const QString moved = dir.file("songsX");
    const QString path = folder + "/song.csd";
    for (const bool named : {false, true}) {
        const TemporaryFiles temporary(named);
        for (const bool cancel : {false, true}) {
            SCOPED_TRACE(std::string(cancel ? "cancelled" : "dropped") + (named ? ", named" : ""));
            QDir(moved).removeRecursively();
            ASSERT_TRUE(test::WriteFile(path, "old"));
            {
                AtomicFileWriter writer(path);
                ASSERT_TRUE(writer.Open());
                ASSERT_TRUE(writer.Write(Text(3 << 20)));
                ASSERT_TRUE(MoveFolder(folder, moved));
                EXPECT_TRUE(writer.Write(Text(3 << 20)));
                QFile byName(writer.TemporaryPath());
                ASSERT_TRUE(byName.open(QIODevice::WriteOnly | QIODevice::Truncate));
                EXPECT_EQ(byName.write("printed"), 7);
                byName.close();
                const std::string entries = test::FolderEntries(moved);
                if (named) {
                    EXPECT_EQ(entries, QFileInfo(byName).fileName().toStdString() + ",song.csd");
                } else {
                    EXPECT_EQ(entries, "song.csd");
                }
                if (cancel) writer.Cancel();
            }
            EXPECT_EQ(test::FolderEntries(moved), "song.csd");
            EXPECT_EQ(test::ReadFile(moved + "/song.csd"), "old");
            EXPECT_FALSE(QFileInfo::exists(folder));
        }
    }
}

namespace {

// Sets or clears a folder's immutable flag (as chattr +i and -i do); false with errno set where
// the file system or the user's rights do not allow it.
bool SetImmutable(const QString& folder, bool immutable) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (set) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return set;
}

// Every way of saving over song.csd in folder, each while change makes the folder refuse new
// names after the save's first megabyte is written and before the rest: the save fails with the
// system's reason (error), the old file stays whole, and the folder holds nothing else.
// restore lets the folder take names again.
void ExpectAFolderChangedDuringTheWriteGetsNoFile(const QString& folder,
                                                  const std::function<bool()>& change,
                                                  const std::function<void()>& restore, int error) {
    const QString path = folder + "/song.csd";
    const QByteArray old = Text(3000);
    for (const auto& [name, save] : WholeFileSaves(path, Text((4 << 20) + 5))) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(test::WriteFile(path, old));
        bool changed = false;
        SetWriteHookForTest([&](std::string_view) { changed = changed || change(); });
        const bool saved = save();
        SetWriteHookForTest({});
        restore();
        EXPECT_TRUE(changed);
        EXPECT_FALSE(saved);
        EXPECT_EQ(LastSaveError(), qt_error_string(error));
        EXPECT_EQ(test::ReadFile(path), old);
        EXPECT_EQ(test::FolderEntries(folder), "song.csd");
    }
}

}  // namespace

// A folder made read-only while a save writes into it: the save fails with the reason and
// leaves nothing there, not even a file no one could remove any more. The permission binds
// only an ordinary user: as root, the saves run as "nobody".
TEST(SafeFile, AFolderMadeReadOnlyDuringASaveGetsNoFile) {
    const auto expectNoFile = [](const QString& folder) {
        const QByteArray name = QFile::encodeName(folder);
        ExpectAFolderChangedDuringTheWriteGetsNoFile(
            folder, [&] { return ::chmod(name.constData(), 0555) == 0; },
            [&] { ::chmod(name.constData(), 0755); }, EACCES);
    };
    if (const test::UnprivilegedPart part; part) {
        ASSERT_TRUE(QDir().mkpath(part.Folder() + "/mine"));
        expectNoFile(part.Folder() + "/mine");
        return;
    }
    test::TempDir dir;
    if (::geteuid() != 0) {
        expectNoFile(dir.path());
        return;
    }
    const test::UnprivilegedRun run = test::RunThisTestUnprivileged(dir.path());
    if (!run.skipped.isEmpty()) GTEST_SKIP() << run.skipped.toStdString();
    EXPECT_TRUE(run.Passed()) << run.output.toStdString();
}

// The same with a folder made immutable (chattr +i), which binds root too.
TEST(SafeFile, AFolderMadeImmutableDuringASaveGetsNoFile) {
    test::TempDir dir;
    const QString folder = dir.file("songs");
    ASSERT_TRUE(QDir().mkpath(folder));
    if (!SetImmutable(folder, true))
        GTEST_SKIP() << "a folder cannot be made immutable here: " << std::strerror(errno);
    // Whatever the test does, the folder can be removed at its end.
    struct Mutable {
        QString folder;
        ~Mutable() { SetImmutable(folder, false); }
    } mutableAtEnd{folder};
    ASSERT_TRUE(SetImmutable(folder, false));
    ExpectAFolderChangedDuringTheWriteGetsNoFile(
        folder, [&] { return SetImmutable(folder, true); }, [&] { SetImmutable(folder, false); },
        EPERM);
}

namespace {

// Every way of saving over song.csd in folder, where no file can be made but the file may be
// written: each writes the file itself, whole, larger and smaller than it was, and leaves
// nothing else there nor in the temporary folder where the new content waits. A save that finds
// the file changed, and one dropped before its replace, leave the file as it was.
void ExpectSavesInPlace(const QString& folder) {
    const QString path = folder + "/song.csd";
    const std::string entries = test::FolderEntries(folder);
    const std::string waiting = test::FolderEntries(QDir::tempPath());
    const struct stat file = test::StatOf(path);
    const auto expectWhole = [&](const QByteArray& text) {
        EXPECT_EQ(test::ReadFile(path), text);
        const struct stat now = test::StatOf(path);
        EXPECT_EQ(now.st_ino, file.st_ino);
        EXPECT_EQ(now.st_dev, file.st_dev);
        EXPECT_EQ(test::FolderEntries(folder), entries);
        EXPECT_EQ(test::FolderEntries(QDir::tempPath()), waiting);
    };
    for (const bool named : {false, true}) {
        const TemporaryFiles temporary(named);
        for (const QByteArray& text : {Text((3 << 20) + 5), QByteArray("short\n")}) {
            LeditControl pane;
            pane.SetText(QString::fromLatin1(text));
            RichTextBuffer buffer;
            buffer.SetText(QString::fromLatin1(text));
            const std::vector<std::pair<const char*, std::function<bool()>>> saves = {
                {"atomic write", [&] { return WriteFileAtomically(path, text); }},
                {"made name",
                 [&] { return WriteFileAtomically(path, text, LinkSave::ReplaceLink); }},
                {"editor pane", [&] { return pane.SaveToFile(path); }},
                {"text buffer", [&] { return buffer.SaveFile(path); }},
                {"written by its name",
                 [&] {
                     AtomicFileWriter writer(path);
                     if (!writer.Open()) return false;
                     QFile byName(writer.TemporaryPath());
                     if (!byName.open(QIODevice::WriteOnly) || byName.write(text) != text.size())
                         return false;
                     byName.close();
                     const bool saved = writer.Commit();
                     EXPECT_EQ(CurrentFileIdentity(path), writer.Written());
                     return saved;
                 }},
            };
            for (const auto& [name, save] : saves) {
                SCOPED_TRACE(std::string(name) + ", " + std::to_string(text.size()) + " bytes" +
                             (named ? ", named" : ""));
                EXPECT_TRUE(save()) << LastSaveError().toStdString();
                EXPECT_EQ(LastSaveError(), "");
                expectWhole(text);
            }
        }
        SCOPED_TRACE(named ? "named" : "unnamed");
        ASSERT_TRUE(test::WriteFile(path, "old\n"));
        {
            AtomicFileWriter dropped(path);
            ASSERT_TRUE(dropped.Open());
            ASSERT_TRUE(dropped.Write(QByteArray("dropped")));
            ASSERT_TRUE(dropped.Finish());
        }
        expectWhole("old\n");
        AtomicFileWriter checked(path);
        checked.ReplaceOnlyIfUnchanged(CurrentFileIdentity(path));
        ASSERT_TRUE(checked.Open() && checked.Write(QByteArray("new")) && checked.Finish());
        SetBeforeReplaceHookForTest([&](const QString&) { test::AppendFromOutside(path, "x\n"); });
        EXPECT_FALSE(checked.Replace());
        SetBeforeReplaceHookForTest({});
        EXPECT_TRUE(checked.TargetChanged());
        expectWhole("old\nx\n");
    }
}

}  // namespace

// A file the user may write, in a folder where the user may make no file (root's, the file
// another user's that everyone may write), is saved in place, every way. As root, the saves
// run as "nobody"; as an ordinary user, the folder is the user's own, made read-only.
TEST(SafeFile, AFileTheUserMayWriteInAFolderOfAnothersIsSavedInPlace) {
    if (const test::UnprivilegedPart part; part) {
        ExpectSavesInPlace(part.Folder() + "/locked");
        return;
    }
    test::TempDir dir;
    const QString folder = dir.file("locked");
    const QString path = folder + "/song.csd";
    ASSERT_TRUE(test::WriteFile(path, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    const QByteArray name = QFile::encodeName(folder);
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(name.constData(), 0555), 0);
        // Whatever the test does, the folder can be removed at its end.
        struct Writable {
            QByteArray name;
            ~Writable() { ::chmod(name.constData(), 0755); }
        } writableAtEnd{name};
        ExpectSavesInPlace(folder);
        return;
    }
    ASSERT_EQ(::chmod(name.constData(), 0755), 0);
    const test::UnprivilegedRun run = test::RunThisTestUnprivileged(dir.path());
    if (!run.skipped.isEmpty()) GTEST_SKIP() << run.skipped.toStdString();
    EXPECT_TRUE(run.Passed()) << run.output.toStdString();
    const struct stat st = test::StatOf(path);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(test::FolderEntries(folder), "song.csd");
}

// The same in a folder made immutable (chattr +i), which binds root too.
TEST(SafeFile, AFileInAnImmutableFolderIsSavedInPlace) {
    test::TempDir dir;
    const QString folder = dir.file("songs");
    ASSERT_TRUE(test::WriteFile(folder + "/song.csd", "old"));
    if (!SetImmutable(folder, true))
        GTEST_SKIP() << "a folder cannot be made immutable here: " << std::strerror(errno);
    struct Mutable {
        QString folder;
        ~Mutable() { SetImmutable(folder, false); }
    } mutableAtEnd{folder};
    ExpectSavesInPlace(folder);
}

// A save removes the hidden files that saves of its document which died (killed between naming
// their file and the rename) left in its folder, and nothing else: neither a file a running
// save holds (a writer of this program's, whose file has its name, and a file held locked as
// another program's save holds it) nor another document's, nor a name a save does not give, nor
// what is no regular file of the user's. Every way of saving, whatever its temporary file.
TEST(SafeFile, ASaveRemovesWhatDeadSavesOfItsDocumentLeftThere) {
    test::TempDir dir;
    const QString folder = dir.file("songs");
    const QString path = folder + "/song.csd";
    const auto at = [&](const char* name) { return folder + '/' + QString::fromLatin1(name); };
    // There, a link as well.
    const auto present = [&](const char* name) {
        struct stat st {};
        return ::lstat(QFile::encodeName(at(name)).constData(), &st) == 0;
    };
    const char* const dead[] = {".zs-song.csd.Ab3dE5gh", ".zs-song.csd.zZ09Yy8x"};
    const char* const locked = ".zs-song.csd.L0ckedBy";
    std::vector<const char*> kept = {".zs-other.csd.Ab3dE5gh", ".zs-song.csd.Ab3dE5g",
                                     ".zs-song.csd.Ab3dE5g-",  ".zs-song.csd.Ab3dE5ghi",
                                     "zs-song.csd.Ab3dE5gh",   ".zs-song.csd.F0lder00",
                                     ".zs-song.csd.L1nk0000"};
    if (::geteuid() == 0) kept.push_back(".zs-song.csd.N0b0dy00");
    for (const bool named : {false, true}) {
        const TemporaryFiles temporary(named);
        for (const auto& [name, oneSave] : WholeFileSaves(path, "saved")) {
            // A copy the hook below can capture (clang 14 captures no structured binding).
            const std::function<bool()> save = oneSave;
            SCOPED_TRACE(std::string(name) + (named ? ", named" : ""));
            ASSERT_TRUE(QDir(folder).removeRecursively());
            ASSERT_TRUE(test::WriteFile(path, "old"));
            for (const char* file : dead) ASSERT_TRUE(test::WriteFile(at(file), "dead"));
            for (const char* file : kept) ASSERT_TRUE(test::WriteFile(at(file), "kept"));
            ASSERT_TRUE(QFile::remove(at(".zs-song.csd.F0lder00")));
            ASSERT_TRUE(QDir().mkpath(at(".zs-song.csd.F0lder00")));
            ASSERT_TRUE(QFile::remove(at(".zs-song.csd.L1nk0000")));
            ASSERT_TRUE(QFile::link(at(dead[0]), at(".zs-song.csd.L1nk0000")));
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(QFile::encodeName(at(".zs-song.csd.N0b0dy00")).constData(), 65534,
                                  65534),
                          0);
            }
            ASSERT_TRUE(test::WriteFile(at(locked), "running"));
            const int lock =
                ::open(QFile::encodeName(at(locked)).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(lock, 0);
            ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

            // The save runs while a writer of this program has its file named and is about to
            // put it in place.
            AtomicFileWriter running(path);
            ASSERT_TRUE(running.Open() && running.Write(QByteArray("running")) && running.Finish());
            QString runningName;
            bool saved = false;
            bool runningKept = false;
            SetBeforeReplaceHookForTest([&](const QString&) {
                if (!runningName.isEmpty()) return;
                runningName = QFileInfo(running.TemporaryPath()).fileName();
                saved = save();
                runningKept = present(runningName.toLatin1().constData());
            });
            const bool replaced = running.Replace();
            SetBeforeReplaceHookForTest({});
            EXPECT_TRUE(runningName.startsWith(".zs-song.csd.")) << runningName.toStdString();
            EXPECT_TRUE(saved);
            EXPECT_TRUE(runningKept);
            EXPECT_TRUE(replaced);
            EXPECT_EQ(test::ReadFile(path), "running");
            for (const char* file : dead) EXPECT_FALSE(present(file)) << file;
            for (const char* file : kept) EXPECT_TRUE(present(file)) << file;
            EXPECT_TRUE(present(locked));
            // Once the save that held it is gone, the next save removes its file too.
            ::close(lock);
            EXPECT_TRUE(WriteFileAtomically(path, QByteArray("next")));
            EXPECT_FALSE(present(locked));
            for (const char* file : kept) EXPECT_TRUE(present(file)) << file;
        }
    }
}

// Every save writes its bytes to the file through one buffer of the writer's own, reused, at
// most a megabyte at a time, however large the pieces it is handed: some kernels reach a large
// range of memory slowly. The file gets every byte, in order.
TEST(SafeFile, EverySaveWritesThroughOneSmallReusedBuffer) {
    test::TempDir dir;
    const QString path = dir.file("song.csd");
    const QByteArray text = Text((5 << 20) + 123);
    LeditControl pane;
    pane.SetText(QString::fromLatin1(text));
    // A key typed in the middle: the pane then hands its text over in two large pieces.
    const int line = pane.LineCount() / 2;
    pane.StartLine = pane.EndLine = line;
    pane.SetSelection();
    pane.SetSelText(QStringLiteral(";"));
    qsizetype typed = 0;
    for (int l = 1; l < line; ++l) typed = text.indexOf('\n', typed) + 1;
    const QByteArray paneText = text.left(typed) + ";" + text.mid(typed);
    const struct {
        const char* what;
        std::function<bool()> save;
        QByteArray saved;
    } saves[] = {
        {"editor pane", [&] { return pane.SaveToFile(path); }, paneText},
        {"one piece", [&] { return WriteFileAtomically(path, text); }, text},
        {"pieces of every size",
         [&] {
             AtomicFileWriter writer(path);
             if (!writer.Open()) return false;
             for (qsizetype at = 0, n = 1; at < text.size(); at += n, n = n * 3 + 1)
                 if (!writer.Write(text.mid(at, n))) return false;
             return writer.Commit();
         },
         text},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.what);
        // Where each write took its bytes from, and how many.
        std::vector<std::pair<const void*, std::size_t>> writes;
        SetWriteHookForTest(
            [&](std::string_view bytes) { writes.emplace_back(bytes.data(), bytes.size()); });
        const bool saved = s.save();
        SetWriteHookForTest({});
        ASSERT_TRUE(saved);
        EXPECT_EQ(test::ReadFile(path), s.saved);
        ASSERT_FALSE(writes.empty());
        qsizetype total = 0;
        for (const auto& [from, size] : writes) {
            EXPECT_EQ(from, writes.front().first);
            EXPECT_LE(size, std::size_t(1) << 20);
            total += static_cast<qsizetype>(size);
        }
        EXPECT_EQ(total, s.saved.size());
    }
}

TEST(SafeFile, ReadsTakeOnlyRegularFilesAndNeverWaitOnAFifo) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir.file("plain.txt"), "bytes"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("x.csd")).constData(), 0600), 0);
    QDir().mkpath(dir.file("x.wav"));

    EXPECT_EQ(ReadRegularFile(dir.file("plain.txt")).value_or("missing"), "bytes");
    for (const QString& path : {dir.file("x.csd"), dir.file("x.wav"), QString("/dev/zero"),
                                dir.file("missing"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(ReadRegularFile(path).has_value());
        EXPECT_FALSE(IsRegularFile(path));
        LeditControl pane;
        EXPECT_FALSE(pane.LoadFromFile(path));
    }
    // Nothing above waited for a writer of the FIFO (a blocked open would never return).
    EXPECT_TRUE(IsRegularFile(dir.file("plain.txt")));
}

TEST(SafeFile, EveryLoaderRefusesAFifoInsteadOfWaitingForAWriter) {
    test::TempDir dir;
    // What a writer would give a loader that waited on the FIFO: a small valid WAV, which is
    // text to the text loaders too.
    const QByteArray fed = test::Riff({test::Chunk("fmt ", test::FmtBody(1, 1, 8000, 16)),
                                       test::Chunk("data", QByteArray(800, '\0'))});
    const QString fifo = dir.file("x.csd");
    test::FifoFeeder feeder(fifo, fed);
    ASSERT_TRUE(feeder.Made());
    const std::vector<std::pair<const char*, std::function<bool()>>> loaders = {
        {"editor pane",
         [&] {
             LeditControl pane;
             return static_cast<bool>(pane.LoadFromFile(fifo));
         }},
        {"log box",
         [&] {
             RichTextBox box;
             return box.LoadFile(fifo);
         }},
        {"unified file's sections",
         [&] {
             CsdFileImport import;
             return static_cast<bool>(import.Read(fifo));
         }},
        {"data table",
         [&] {
             ItemReader reader;
             return reader.Open(fifo);
         }},
        {"record file",
         [&] {
             FixedRecordFile file;
             return file.Open(fifo, 2);
         }},
        {"wave header", [&] { return ReadWavInfo(fifo).valid; }},
    };
    for (const auto& [name, load] : loaders) EXPECT_FALSE(load()) << name;
}

TEST(SafeFile, KernelFilesAreRefusedBeforeAnythingIsRead) {
    test::TempDir dir;
    // A document link to a kernel file that never ends: read on, it would fill the memory.
    ASSERT_TRUE(QFile::link("/proc/self/pagemap", dir.file("p.csd")));
    QStringList kernelFiles = {dir.file("p.csd"), "/proc/self/status", "/proc/self/ns/net"};
    if (QFileInfo::exists("/sys/devices/system/cpu/online"))
        kernelFiles << "/sys/devices/system/cpu/online";
    const std::vector<std::pair<const char*, std::function<bool(const QString&)>>> loaders = {
        {"bytes", [](const QString& path) { return ReadRegularFile(path).has_value(); }},
        {"editor pane",
         [](const QString& path) {
             LeditControl pane;
             pane.SetText("kept");
             const bool loaded = static_cast<bool>(pane.LoadFromFile(path));
             EXPECT_EQ(pane.Text(), "kept");
             return loaded;
         }},
        {"unified file's sections",
         [](const QString& path) {
             CsdFileImport import;
             return static_cast<bool>(import.Read(path));
         }},
        {"data table",
         [](const QString& path) {
             ItemReader reader;
             return reader.Open(path);
         }},
        {"wave header", [](const QString& path) { return ReadWavInfo(path).valid; }},
    };
    for (const QString& path : kernelFiles)
        for (const auto& [name, load] : loaders)
            EXPECT_FALSE(load(path)) << path.toStdString() << ": " << name;
}

TEST(SafeFile, AReadEndsAtTheSizeTheOpenGaveAndRefusesAFileThatGrew) {
    test::TempDir dir;
    const QString path = dir.file("grows.csd");
    const auto append = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    ASSERT_TRUE(test::WriteFile(path, "abcdef"));
    BoundedFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.Size(), 6);
    char piece[8];
    EXPECT_EQ(reader.Read(piece, 4), 4);
    EXPECT_EQ(reader.Read(piece, 4), 2);
    EXPECT_EQ(reader.Read(piece, 4), 0);
    EXPECT_FALSE(reader.Grew());
    append("more");
    EXPECT_EQ(reader.Read(piece, 4), -1);
    EXPECT_TRUE(reader.Grew());

    // The whole rest, read after the file grew, is refused as well.
    ASSERT_TRUE(reader.Open(path));
    append("and more");
    EXPECT_FALSE(reader.ReadRest().has_value());
    EXPECT_TRUE(reader.Grew());

    // A file that shrank while it was read ends where it ends now.
    ASSERT_TRUE(reader.Open(path));
    ASSERT_TRUE(QFile::resize(path, 3));
    EXPECT_EQ(reader.ReadRest().value_or("refused"), "abc");
    EXPECT_FALSE(reader.Grew());
}

// A document that grows while it is read, after its first piece, is refused by every reader of
// documents with the reason; other files read meanwhile are left alone.
TEST(SafeFile, ADocumentThatGrowsWhileItIsReadIsRefusedAsChanged) {
    test::TempDir dir;
    const QString path = dir.file("song.csd");
    ASSERT_TRUE(test::WriteFile(dir.file("other.txt"), "other"));
    const std::vector<std::pair<const char*, std::function<DocumentRead()>>> readers = {
        {"measured read",
         [&] {
             DocumentStream stream;
             EXPECT_TRUE(stream.Open(path));
             return stream.Finish();
         }},
        {"editor pane",
         [&] {
             LeditControl pane;
             pane.SetText("kept");
             const DocumentRead read = pane.LoadFromFile(path);
             EXPECT_EQ(pane.Text(), "kept");
             return read;
         }},
        {"unified file's sections",
         [&] {
             CsdFileImport import;
             return import.Read(path);
         }},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        test::GrowingFile growing(path, "instr 1\nendin\n", "; one line more\n");
        ASSERT_TRUE(growing.Made());
        EXPECT_EQ(ReadRegularFile(dir.file("other.txt")).value_or(""), "other");
        EXPECT_FALSE(growing.Grew());
        EXPECT_EQ(read().outcome, DocumentReadOutcome::Changed);
        EXPECT_TRUE(growing.Grew());
    }
}

TEST(SafeFile, ADocumentLargerThanTheLimitIsRefusedBeforeAByteIsRead) {
    EXPECT_TRUE(IsOpenableDocumentSize(kMaxDocumentBytes));
    EXPECT_FALSE(IsOpenableDocumentSize(kMaxDocumentBytes + 1));

    test::TempDir dir;
    const QString at = dir.file("at.csd");
    const QString over = dir.file("over.csd");
    const QString huge = dir.file("huge.csd");
    ASSERT_TRUE(test::WriteSparseFile(at, kMaxDocumentBytes));
    ASSERT_TRUE(test::WriteSparseFile(over, kMaxDocumentBytes + 1));
    ASSERT_TRUE(test::WriteSparseFile(huge, qint64(8) << 30));

    // The size comes from the opened file, which is closed again unread.
    for (const auto& [path, size] :
         {std::pair{over, kMaxDocumentBytes + 1}, std::pair{huge, qint64(8) << 30}}) {
        SCOPED_TRACE(path.toStdString());
        QFile file;
        const DocumentRead opened = OpenDocumentFile(file, path);
        EXPECT_EQ(opened.outcome, DocumentReadOutcome::TooLarge);
        EXPECT_EQ(opened.size, size);
        EXPECT_FALSE(file.isOpen());
    }
    DocumentStream stream;
    const DocumentRead read = stream.Open(over);
    EXPECT_EQ(read.outcome, DocumentReadOutcome::TooLarge);
    EXPECT_EQ(read.size, kMaxDocumentBytes + 1);
    EXPECT_EQ(read.limit, DocumentLimit::Size);

    // The editor pane keeps its text; a file of exactly the limit is opened to be read.
    LeditControl pane;
    pane.SetText("kept");
    const DocumentRead refused = pane.LoadFromFile(over);
    EXPECT_EQ(refused.outcome, DocumentReadOutcome::TooLarge);
    EXPECT_EQ(refused.size, kMaxDocumentBytes + 1);
    EXPECT_EQ(pane.Text(), "kept");
    QFile opened;
    EXPECT_EQ(OpenDocumentFile(opened, at).outcome, DocumentReadOutcome::Read);
    EXPECT_TRUE(opened.isOpen());

    // A file that cannot be opened is no document of any size.
    QFile file;
    EXPECT_EQ(OpenDocumentFile(file, dir.file("missing.csd")).outcome,
              DocumentReadOutcome::Unreadable);
    EXPECT_EQ(OpenDocumentFile(file, dir.path()).outcome, DocumentReadOutcome::Unreadable);
}
