// Part of a test run as an ordinary user when the tests run as root (as CI runs them): the test
// program starts itself again for that one test, and the child gives up root's rights for those
// of "nobody" before it does its part. So another user's file, and the permission the system
// checks for it, are real.
#pragma once

#include <errno.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TestSupport.h"

namespace zs::test {

// How a child run went, seen from the parent.
struct UnprivilegedRun {
    QString skipped;  // why no child could run as "nobody" (the test skips); empty when it ran
    int exitCode = -1;
    QString output;
    // The child ran the test, and it passed.
    bool Passed() const {
        return exitCode == 0 && output.contains(QStringLiteral("[  PASSED  ] 1 test."));
    }
};

namespace unprivileged_detail {
inline constexpr char kFolderVariable[] = "ZS_UNPRIVILEGED_FOLDER";
inline constexpr int kCannotDrop = 77;
inline constexpr int kNoFolder = 78;
}  // namespace unprivileged_detail

// The part itself. In the child, while it lives, the process runs as "nobody" (real and
// effective user and group, no other groups, no root rights in effect), with its settings,
// data, cache and runtime folders inside the folder the parent shares, made there as its own;
// at its end root's rights come back, so the test's clean-up can remove what root made. A child
// that cannot give up root's rights ends with a code the parent reads as a skip; one that finds
// the folder gone ends, saying so. Either way the child ends when its parent does. In the parent
// it does nothing and is false.
class UnprivilegedPart {
  public:
    UnprivilegedPart() : folder_(qEnvironmentVariable(unprivileged_detail::kFolderVariable)) {
        if (folder_.isEmpty()) return;
        if (::geteuid() == 0) {
            // Root stays the saved user only, to come back at the end: rights are checked for
            // the real and effective user alone.
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody || ::setgroups(0, nullptr) != 0 ||
                ::setresgid(nobody->pw_gid, nobody->pw_gid, 0) != 0 ||
                ::setresuid(nobody->pw_uid, nobody->pw_uid, 0) != 0 || ::geteuid() == 0) {
                std::printf("cannot run as nobody\n");
                std::fflush(stdout);
                std::_Exit(unprivileged_detail::kCannotDrop);
            }
            dropped_ = true;
            // The change of user undid the tie to the parent's end.
            EndWithStartingProgram();
        }
        // Without the parent's folder there is no part to play, and nowhere to play it.
        if (!QFileInfo(folder_).isDir() || !QDir().mkpath(folder_ + "/.nobody/tmp")) {
            std::printf("the folder the parent shares, %s, is gone\n", qPrintable(folder_));
            std::fflush(stdout);
            std::_Exit(unprivileged_detail::kNoFolder);
        }
        UseXdgFoldersUnder(folder_ + "/.nobody");
        // The test program's own temporary folder is root's.
        oldTemporary_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(folder_ + "/.nobody/tmp"));
    }
    ~UnprivilegedPart() {
        if (!folder_.isEmpty()) qputenv("TMPDIR", oldTemporary_);
        if (dropped_ && (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0))
            std::printf("root's rights did not come back\n");
        if (dropped_) EndWithStartingProgram();
    }
    UnprivilegedPart(const UnprivilegedPart&) = delete;
    UnprivilegedPart& operator=(const UnprivilegedPart&) = delete;
    explicit operator bool() const { return !folder_.isEmpty(); }
    // The folder the parent shares.
    const QString& Folder() const { return folder_; }

  private:
    QString folder_;
    QByteArray oldTemporary_;
    bool dropped_ = false;
};

// The test's folder where "nobody" can reach it. The folder itself when every folder above it
// lets others pass; otherwise (the test program's own temporary folder is private, and so may
// TMPDIR be) the same folder mounted, for as long as this lives, in a fresh folder of the
// system's temporary folder that others may pass but not list, with a name no one can foresee.
// Path() is empty where neither can be, and Why() says why.
class FolderForNobody {
  public:
    FolderForNobody(const QString& folder, const passwd& nobody) {
        if (PassableAbove(folder, nobody)) {
            path_ = folder;
            return;
        }
        if (!PassableAbove(QStringLiteral("/tmp/x"), nobody)) {
            why_ = "nobody can reach neither the test's folder nor /tmp";
            return;
        }
        QByteArray share =
            TestProgramFolderPattern(QStringLiteral("/tmp"), QStringLiteral("share"));
        if (!::mkdtemp(share.data())) {
            why_ = QStringLiteral("cannot make a folder in /tmp: ") + strerror(errno);
            return;
        }
        share_ = share;
        const QByteArray point = share + "/folder";
        if (::chmod(share.constData(), 0711) != 0 || ::mkdir(point.constData(), 0700) != 0 ||
            ::mount(QFile::encodeName(folder).constData(), point.constData(), nullptr, MS_BIND,
                    nullptr) != 0) {
            why_ = QStringLiteral(
                       "nobody cannot reach the test's folder (a folder above it is private) "
                       "and it cannot be mounted where nobody can: ") +
                   strerror(errno);
            return;
        }
        path_ = QFile::decodeName(point);
    }
    ~FolderForNobody() {
        if (share_.isEmpty()) return;
        const QByteArray point = share_ + "/folder";
        if (!path_.isEmpty()) ::umount2(point.constData(), MNT_DETACH);
        ::rmdir(point.constData());
        ::rmdir(share_.constData());
    }
    FolderForNobody(const FolderForNobody&) = delete;
    FolderForNobody& operator=(const FolderForNobody&) = delete;
    const QString& Path() const { return path_; }
    const QString& Why() const { return why_; }

  private:
    // Whether the user may pass every folder above path.
    static bool PassableAbove(const QString& path, const passwd& user) {
        for (QString above = QFileInfo(QDir::cleanPath(QDir(path).absolutePath())).path();;
             above = QFileInfo(above).path()) {
            struct stat st {};
            if (::stat(QFile::encodeName(above).constData(), &st) != 0) return false;
            const mode_t pass = st.st_uid == user.pw_uid   ? S_IXUSR
                                : st.st_gid == user.pw_gid ? S_IXGRP
                                                           : S_IXOTH;
            if (!(st.st_mode & pass)) return false;
            if (above == QStringLiteral("/")) return true;
        }
    }

    QString path_;
    QString why_;
    QByteArray share_;
};

// In the parent, run as root: the current test again in a child process that runs as "nobody"
// and works in folder (made writable for everyone here, without the sticky bit, so the child
// may replace any file in it as far as the folder's permission goes). Waits no longer
// than the test has left. Not root, or no user "nobody": skipped says why.
inline UnprivilegedRun RunThisTestUnprivileged(const QString& folder) {
    using namespace unprivileged_detail;
    UnprivilegedRun run;
    if (::geteuid() != 0) {
        run.skipped = "runs as an ordinary user already: no file of another user can be made";
        return run;
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) {
        run.skipped = "no user \"nobody\" to run as";
        return run;
    }
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    const FolderForNobody shared(folder, *nobody);
    if (shared.Path().isEmpty()) {
        run.skipped = shared.Why();
        return run;
    }
    ChildProcess child;
    StartThisTestAgain(child, {{QString::fromLatin1(kFolderVariable), shared.Path()}});
    if (!child.waitForFinished(TestTimeLeftMs())) {
        child.kill();
        child.waitForFinished(10000);
        run.output = "the child did not end before the test's deadline\n";
    }
    run.output += QString::fromLocal8Bit(child.readAll());
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    if (run.exitCode == kCannotDrop) run.skipped = "this system does not let root become nobody";
    return run;
}

}  // namespace zs::test
