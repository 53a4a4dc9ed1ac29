// Another running instance that holds the settings store's lock, as a stopped or frozen one
// does: flock(1) holds it in a child process until the test lets go.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <cerrno>
#include <memory>

#include "TestSupport.h"
#include "platform/settings/Registry.h"

namespace zs::test {

class StoreLockHolder {
  public:
    // Holds the lock of the root's store for at most capSeconds, so that a run of code that
    // waits for the lock until it is free still ends. Holding() tells whether it got it.
    explicit StoreLockHolder(RegRoot root = RegRoot::CurrentUser, int capSeconds = 20)
        : lockPath_(Registry::FilePath(root) + QStringLiteral(".lock")) {
        QDir().mkpath(QFileInfo(lockPath_).absolutePath());
        // -o: only flock itself holds the lock; cat ends when this process closes its input
        // (or ends), and flock then lets go.
        // The system's own tools, whatever the test put on PATH.
        const QStringList system = {QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"),
                                    QStringLiteral("/bin")};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), system.join(u':'));
        process_ = std::make_unique<ChildProcess>();
        process_->setProcessEnvironment(env);
        process_->start(
            QStandardPaths::findExecutable(QStringLiteral("flock"), system),
            {QStringLiteral("-x"), QStringLiteral("-o"), lockPath_, QStringLiteral("timeout"),
             QString::number(capSeconds), QStringLiteral("cat")});
        if (!process_->waitForStarted(10000)) return;
        const QDeadlineTimer deadline(10000);
        while (!Holding() && !deadline.hasExpired()) QThread::msleep(10);
    }
    ~StoreLockHolder() { Release(); }
    StoreLockHolder(const StoreLockHolder&) = delete;
    StoreLockHolder& operator=(const StoreLockHolder&) = delete;

    // Whether another open file description holds the lock now: probed from one of our own,
    // which conflicts with every other (a probe that gets it lets go at once).
    bool Holding() const {
        const int fd =
            ::open(QFile::encodeName(lockPath_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    }

    // Lets go of the lock and waits until it is free.
    void Release() {
        if (!process_) return;
        process_->closeWriteChannel();
        if (!process_->waitForFinished(10000)) {
            process_->kill();
            process_->waitForFinished(10000);
        }
        process_.reset();
    }

  private:
    QString lockPath_;
    std::unique_ptr<QProcess> process_;
};

}  // namespace zs::test
