// Program, user and private folders, and the parts of a path.
#include "platform/files/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef ZS_INSTALL_DATADIR
#define ZS_INSTALL_DATADIR "/usr/local/share/zolvanestudio"
#endif

namespace zs::paths {

namespace {
// An XDG folder variable: only an absolute path counts; otherwise the default under home.
QString XdgFolder(const char* name, const QString& homeDefault) {
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + "/" + homeDefault);
}

QString WithSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Makes a folder with mode 0700, or accepts the existing one when it is a real folder of ours.
// With mustBePrivate, an existing folder must also be 0700; otherwise it must merely not be
// writable by others.
bool MakeOwnFolder(const QString& path, bool mustBePrivate) {
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0700) == 0) {
        ::chmod(p.constData(), 0700);  // in case the umask took bits away from the owner
    } else if (errno != EEXIST) {
        return false;
    }
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    const mode_t others = mustBePrivate ? 077 : 022;
    return (st.st_mode & others) == 0;
}

// Makes the missing folders of a path, each new one 0700; existing ones are left as they are.
bool MakeParents(const QString& path) {
    if (QDir(path).exists()) return true;
    const QString parent = QDir::cleanPath(path + "/..");
    if (parent != path && !MakeParents(parent)) return false;
    const QByteArray p = QFile::encodeName(path);
    return ::mkdir(p.constData(), 0700) == 0 || errno == EEXIST;
}

struct RootState {
    QMutex mutex;
    QString base;               // the environment's place the current folder was made for
    QString folder;             // current private folder, ending with "/"
    std::vector<QString> made;  // every folder made, for removal at exit
    std::vector<int> holds;     // the open folders whose shared locks say they are in use
};

RootState& Root() {
    static RootState state;
    return state;
}

// Removes the entry name of the open folder dirFd and, when it is a folder, all it holds.
// Links are removed, never followed: folders are opened without following a link, through
// the descriptor of the folder that holds them.
void RemoveTree(int dirFd, const char* name, int depth) {
    if (::unlinkat(dirFd, name, 0) == 0 || (errno != EISDIR && errno != EPERM) || depth > 64)
        return;
    const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    if (DIR* dir = ::fdopendir(fd)) {
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            RemoveTree(fd, entry->d_name, depth + 1);
        }
        ::closedir(dir);
    } else {
        ::close(fd);
    }
    ::unlinkat(dirFd, name, AT_REMOVEDIR);
}

// Marks a private folder as in use for as long as the program runs: a shared lock on it, which
// the system drops when the program ends, however it ends. -1 when it cannot be held.
int HoldFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The private folders of instances that ended without removing theirs (killed, or crashed):
// in the shared parent, each real folder of ours named by the id of a process that no longer
// exists and held by no one. A folder of a running process, of one this user may not signal,
// or held by an instance whose process cannot be seen from here (on another machine that
// shares the folder, or with process ids of its own), is kept.
void RemoveStaleRootFolders(const QString& parent) {
    const int parentFd = ::open(QFile::encodeName(parent).constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (parentFd < 0) return;
    const int listFd = ::dup(parentFd);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0) ::close(listFd);
        ::close(parentFd);
        return;
    }
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        // Only the names this program gives: a process id as it is written, never our own.
        if (!number || pid <= 0 || pid > 0x7fffffff || QByteArray::number(pid) != name ||
            name == self)
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const int fd =
            ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            RemoveTree(parentFd, name.constData(), 0);
        ::close(fd);
    }
    ::closedir(dir);
    ::close(parentFd);
}

QString MakeRootFolder(const QString& base, std::vector<int>& holds) {
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString parent = base + QStringLiteral("/zolvanestudio");
    const QString folder = parent + u'/' + pid;
    if (MakeParents(base) && MakeOwnFolder(parent, false) && MakeOwnFolder(folder, true)) {
        if (const int hold = HoldFolder(folder); hold >= 0) holds.push_back(hold);
        RemoveStaleRootFolders(parent);
        return WithSlash(folder);
    }
    // The usual place is not safe: a fresh folder with a random name cannot be taken over.
    // Where the temporary folder is gone Qt names it "": nothing is made under an empty path.
    const QString temporary = QDir::tempPath();
    if (temporary.isEmpty()) return {};
    QByteArray pattern =
        QFile::encodeName(temporary + QStringLiteral("/zolvanestudio-") + pid) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return WithSlash(QFile::decodeName(pattern));
}
}  // namespace

QString ProgramDataFile(const QString& name) {
    const QString beside = QCoreApplication::applicationDirPath() + u'/' + name;
    if (QFile::exists(beside)) return beside;
    const QString installed = QStringLiteral(ZS_INSTALL_DATADIR) + u'/' + name;
    if (QFile::exists(installed)) return installed;
    return beside;
}

QString DataHome() {
    return XdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString ConfigHome() {
    return XdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString UserDataFolder() {
    const QString folder = DataHome() + QStringLiteral("/ZolvaneStudio");
    QDir().mkpath(folder);
    return WithSlash(folder);
}

QString UserDataFile(const QString& name) {
    return UserDataFolder() + name;
}

QString RootFolder() {
    const QString base = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") ||
                                 !QDir::isAbsolutePath(qEnvironmentVariable("XDG_RUNTIME_DIR"))
                             ? XdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache"))
                             : QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    RootState& s = Root();
    QMutexLocker lock(&s.mutex);
    if (s.base == base && !s.folder.isEmpty() && QDir(s.folder).exists()) return s.folder;
    s.base = base;
    s.folder = MakeRootFolder(base, s.holds);
    if (!s.folder.isEmpty()) s.made.push_back(s.folder);
    return s.folder;
}

void RemoveRootFolder() {
    RootState& s = Root();
    QMutexLocker lock(&s.mutex);
    for (const QString& folder : s.made) {
        QDir(folder).removeRecursively();
        // The shared parent goes too once no other instance uses it (rmdir refuses otherwise).
        const QString parent = QDir::cleanPath(folder + "/..");
        if (parent.endsWith(QStringLiteral("/zolvanestudio")))
            ::rmdir(QFile::encodeName(parent).constData());
    }
    s.made.clear();
    for (const int hold : s.holds) ::close(hold);
    s.holds.clear();
    s.folder.clear();
    s.base.clear();
}

void UseExistingTemporaryFolder() {
    const QByteArray named = qgetenv("TMPDIR");
    if (named.isEmpty() || QFileInfo(QFile::decodeName(named)).isDir()) return;
    std::fprintf(stderr,
                 "ZolvaneStudio: the temporary folder TMPDIR=%s is not a folder; /tmp is used\n",
                 named.constData());
    qputenv("TMPDIR", "/tmp");
}

QString FileUrl(const QString& path) {
    return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
}

QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString FileNameOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QString FolderNameOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QString() : path.left(slash).section(u'/', -1);
}

bool HasExtension(const QString& path) {
    return path.lastIndexOf(u'.') > path.lastIndexOf(u'/');
}

QString ChangeLastExtension(const QString& path, const QString& newExt) {
    if (!HasExtension(path)) return path + newExt;
    return path.left(path.lastIndexOf(u'.')) + newExt;
}

QString ExistingFileInAnyCase(const QString& path, bool hiddenCounts) {
    const QFileInfo info(path);
    if (info.isFile() && (hiddenCounts || !info.isHidden())) return path;
    QDir::Filters filter = QDir::Files;
    if (hiddenCounts) filter |= QDir::Hidden;
    for (const QString& name : info.absoluteDir().entryList(filter))
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return info.path() + QLatin1Char('/') + name;
    return QString();
}

}  // namespace zs::paths
