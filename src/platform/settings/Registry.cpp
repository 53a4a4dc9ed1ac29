// Settings store: registry-export files read without a lock and parsed once per change of the
// file, rewritten atomically under an exclusive lock that a write waits for a bounded time.
#include "platform/settings/Registry.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/files/SafeFile.h"
#include "platform/settings/RegistryStore.h"

namespace zs {

namespace {

// The longest a write waits for the store's lock. A write of another running instance holds it
// for milliseconds; a holder that keeps it longer is stopped or frozen, and the write fails with
// a reason instead of hanging the window that made it.
constexpr int kLockWaitMs = 2000;

// ---- Locking ------------------------------------------------------------------------------

// The lock files whose lock a write of this process last waited for in vain, with when the wait
// ran out (monotonic milliseconds). A write that follows within kLockWaitMs of that does not
// wait again: it takes the lock only when it is free at once, so a burst of writes (a window's
// close storing its panels) costs one wait in all, not one each. Only a wait that ran out
// starts the period: a write that tries once (the start-up's) and finds the lock busy says
// nothing of how long it stays held. A write that gets the lock ends the period. Only used
// while WriteMutex is held.
QHash<QByteArray, qint64>& FoundHeld() {
    static QHash<QByteArray, qint64> held;
    return held;
}
qint64 MonotonicMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The exclusive lock on "<file>.lock" that a read-modify-write holds. The system releases it
// when its holder ends, so a program that died holding it blocks no one. Reads take no lock:
// every writer replaces the file whole by rename, so a read sees one whole file.
//
// A write that finds the lock held waits for it, trying again every millisecond or two. Such
// tries are not fair: when several instances write in turn, one of them may find the lock
// taken by another at each try. So the bound is on one holder, not on the whole wait: each
// write that takes the lock counts itself in the lock file, and a waiter that sees the count
// move knows the lock went from one write to the next and starts its wait anew. It gives up
// only when the same holder kept the lock for the whole kLockWaitMs (a holder that counts
// nothing, such as another program, counts as one).
class StoreLock {
  public:
    StoreLock(const QString& storePath, RegLockWait wait)
        : path_(QFile::encodeName(storePath + QStringLiteral(".lock"))) {
        fd_ = ::open(path_.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        int waitMs = wait == RegLockWait::None ? 0 : kLockWaitMs;
        const auto found = FoundHeld().constFind(path_);
        if (found != FoundHeld().cend() && MonotonicMs() - *found < kLockWaitMs) waitMs = 0;
        QDeadlineTimer deadline(waitMs);
        quint64 holder = Taken();
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            error_ = errno;
            if (error_ == EINTR) continue;
            if (error_ != EWOULDBLOCK) return;
            if (waitMs > 0) {
                const quint64 now = Taken();
                if (now != holder) {
                    holder = now;
                    deadline.setRemainingTime(waitMs);
                }
            }
            if (deadline.hasExpired()) {
                if (waitMs > 0) FoundHeld().insert(path_, MonotonicMs());
                return;
            }
            QThread::usleep(500 + QRandomGenerator::global()->bounded(2000));
        }
        error_ = 0;
        held_ = true;
        FoundHeld().remove(path_);
        const quint64 next = Taken() + 1;
        // Only a sign of progress for the waiters: a count that could not be written costs a
        // waiter no more than its bound.
        [[maybe_unused]] const ssize_t counted = ::pwrite(fd_, &next, sizeof next, 0);
    }
    ~StoreLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool Held() const { return held_; }
    // Why it is not held: another holds it, or the system's reason.
    QString Error() const {
        return error_ == EWOULDBLOCK
                   ? QStringLiteral("Another running ZolvaneStudio holds the settings store.")
                   : qt_error_string(error_);
    }

  private:
    // How many writes took the lock so far, as the lock file counts them (0 for an empty file).
    quint64 Taken() const {
        quint64 count = 0;
        return ::pread(fd_, &count, sizeof count, 0) == sizeof count ? count : 0;
    }

    QByteArray path_;
    int fd_ = -1;
    bool held_ = false;
    int error_ = 0;
};

// ---- The parsed store, kept while the file does not change ------------------------------

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileId& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileId IdOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

qint64 Nanoseconds(const timespec& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct CachedStore {
    FileId id;
    qint64 readAt = 0;  // wall-clock nanoseconds when the file was last read
    // The file's bytes, when the store was parsed from them (the store keeps the same bytes);
    // a store this process wrote has none: its Write gives them.
    bool parsed = true;
    QByteArray bytes;
    std::shared_ptr<RegistryStore> store;
};

QMutex& CacheMutex() {
    static QMutex m;
    return m;
}

QHash<QString, CachedStore>& Cache() {
    static QHash<QString, CachedStore> cache;
    return cache;
}

qint64 Now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// File times move in steps (a clock tick of a few milliseconds; whole seconds on some file
// systems, seen as times without nanoseconds): a file changed within one step of our read may
// have changed again without a new time, so its bytes are compared instead.
qint64 TimeMarginNs(const timespec& modified) {
    return modified.tv_nsec == 0 ? 2500 * 1000000LL : 25 * 1000000LL;
}

struct Loaded {
    std::shared_ptr<RegistryStore> store;  // null: the file exists but cannot be read
    int error = 0;                         // why it cannot be read
    // For a writer: the store is its own to change (no one else holds it), and what the
    // cache knew of the file, to put back when the store stays as it was.
    bool own = false;
    std::optional<CachedStore> entry;
};

Loaded Unreadable(int error) {
    Loaded loaded;
    loaded.error = error;
    return loaded;
}
Loaded Shared(std::shared_ptr<RegistryStore> store) {
    Loaded loaded;
    loaded.store = std::move(store);
    return loaded;
}
Loaded Own(std::shared_ptr<RegistryStore> store, std::optional<CachedStore> entry) {
    Loaded loaded;
    loaded.store = std::move(store);
    loaded.own = true;
    loaded.entry = std::move(entry);
    return loaded;
}

// The file's bytes; expected is its size as last seen, so a large store is read into one buffer.
bool ReadAll(int fd, qint64 expected, QByteArray& out) {
    QByteArray bytes;
    bytes.reserve(expected + 1);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;  // errno tells why
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    out = std::move(bytes);
    return true;
}

// Whether the file open as fd holds exactly the bytes the store was parsed from or written
// as. The file is read a piece at a time into one buffer, no larger than the file, so a check
// of a large store costs no memory of its size.
bool HoldsTheSame(int fd, const CachedStore& known) {
    const auto size =
        static_cast<size_t>(std::clamp<qint64>(known.id.size, 1, RegistryStore::kWritePiece));
    const std::unique_ptr<char[]> piece(new char[size]);
    off_t offset = 0;
    const auto same = [&](std::string_view expected) {
        while (!expected.empty()) {
            const ssize_t n = ::pread(fd, piece.get(), std::min(expected.size(), size), offset);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || std::memcmp(piece.get(), expected.data(), size_t(n)) != 0) return false;
            expected.remove_prefix(size_t(n));
            offset += n;
        }
        return true;
    };
    const bool equal = known.parsed ? same({known.bytes.constData(), size_t(known.bytes.size())})
                                    : known.store->Write(same);
    if (!equal) return false;
    char more = 0;
    ssize_t n = 0;
    do {
        n = ::pread(fd, &more, 1, offset);
    } while (n < 0 && errno == EINTR);
    return n == 0;
}

// The cached store for a reader, or for a writer (take) the store itself, taken out of the
// cache when no one else holds it. Called with CacheMutex held.
Loaded Use(QHash<QString, CachedStore>::iterator cached, bool take) {
    if (take && cached->store.use_count() == 1) {
        std::shared_ptr<RegistryStore> store = cached->store;
        Loaded loaded = Own(std::move(store), std::move(*cached));
        Cache().erase(cached);
        return loaded;
    }
    return Shared(cached->store);
}

// The store as the file holds it now: a writer calls it under the lock (take), a reader
// without. The file is opened directly (a missing file is an empty store), once more when it
// vanished between the two steps, and parsed only when it changed since the last parse.
Loaded Load(RegRoot root, const QString& path, bool take = false) {
    const QByteArray encoded = QFile::encodeName(path);
    int fd = -1;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno != ENOENT) return Unreadable(errno);
    }
    if (fd < 0) return Own(std::make_shared<RegistryStore>(root), std::nullopt);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return Unreadable(error);
    }
    const FileId id = IdOf(st);
    const qint64 lastTouched = std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
    QMutexLocker locker(&CacheMutex());
    auto cached = Cache().find(path);
    if (cached != Cache().end() && cached->id == id &&
        cached->readAt - lastTouched > TimeMarginNs(st.st_mtim)) {
        ::close(fd);
        return Use(cached, take);
    }
    // A file of the cached store's size may hold the same bytes (touched within one step of
    // the last read, or replaced by the same content): compared, not parsed again.
    std::optional<CachedStore> known;
    if (cached != Cache().end() && cached->id.size == st.st_size) known = *cached;
    locker.unlock();
    const qint64 readAt = Now();
    if (known && HoldsTheSame(fd, *known)) {
        locker.relock();
        cached = Cache().find(path);
        if (cached != Cache().end() && cached->store == known->store) {
            ::close(fd);
            cached->id = id;
            cached->readAt = readAt;
            known.reset();  // no holder but the cache, for a writer to take it
            return Use(cached, take);
        }
        locker.unlock();
    }
    known.reset();
    QByteArray bytes;
    const bool ok = ReadAll(fd, st.st_size, bytes);
    const int error = errno;
    ::close(fd);
    if (!ok) return Unreadable(error);
    auto store = std::make_shared<RegistryStore>(RegistryStore::Parse(bytes, root));
    CachedStore entry{id, readAt, true, std::move(bytes), store};
    if (take) return Own(store, std::move(entry));
    locker.relock();
    Cache().insert(path, std::move(entry));
    return Shared(store);
}

// The store for a read, without the lock: a writer that holds it (or a stopped instance that
// still does) never delays a read, and the rename that replaces the file keeps what is read
// whole.
std::shared_ptr<const RegistryStore> LoadForReading(RegRoot root) {
    return Load(root, Registry::FilePath(root)).store;
}

QMutex& WriteMutex() {
    static QMutex m;
    return m;
}

// Why the last write of this thread failed.
thread_local QString lastWriteError;

// Read-modify-write under the exclusive lock: the store as written (or as found, when the
// change left it as it was); null when the store could not be written, and when change()
// refused, which leaves the file as it is. The store is changed in place when no reader holds
// it, and written to the file a piece at a time.
std::shared_ptr<const RegistryStore> Modify(RegRoot root,
                                            const std::function<bool(RegistryStore&)>& change,
                                            RegLockWait wait = RegLockWait::Bounded) {
    lastWriteError.clear();
    auto fail = [](int error) {
        lastWriteError = qt_error_string(error);
        return nullptr;
    };
    const QString path = Registry::FilePath(root);
    errno = 0;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return fail(errno ? errno : EACCES);

    QMutexLocker inProcess(&WriteMutex());
    StoreLock lock(path, wait);
    if (!lock.Held()) {
        lastWriteError = lock.Error();
        return nullptr;
    }
    Loaded before = Load(root, path, true);
    // Never replace a file that could not be read.
    if (!before.store) return fail(before.error);
    const std::shared_ptr<RegistryStore> s =
        before.own ? before.store : std::make_shared<RegistryStore>(*before.store);
    const quint64 changes = s->Changes();
    const bool accepted = change(*s);
    if (s->Changes() == changes) {
        // Nothing changed: the store goes back to the cache as it was.
        if (before.entry) {
            QMutexLocker locker(&CacheMutex());
            Cache().insert(path, std::move(*before.entry));
        }
        return accepted ? before.store : nullptr;
    }
    // A store changed and then refused is dropped: the file is parsed again when next read.
    if (!accepted) return nullptr;
    AtomicFileWriter writer(path);
    const bool written = writer.Open() && s->Write([&writer](std::string_view piece) {
        return writer.Write(piece);
    }) && writer.Commit();
    if (!written) {
        lastWriteError = writer.ErrorString();
        return nullptr;
    }

    struct stat st {};
    QMutexLocker locker(&CacheMutex());
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        Cache().insert(path, {IdOf(st), Now(), false, QByteArray(), s});
    } else {
        Cache().remove(path);
    }
    return s;
}

// The value with only the field of its type kept.
RegValue OfItsType(const RegValue& value) {
    RegValue v;
    v.type = value.type;
    if (v.type == RegType::String || v.type == RegType::ExpandString) v.text = value.text;
    if (v.type == RegType::Dword) v.dword = value.dword;
    if (v.type == RegType::Binary) v.binary = value.binary;
    return v;
}

}  // namespace

QString Registry::FilePath(RegRoot root) {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/ZolvaneStudio/") +
           (root == RegRoot::ClassesRoot ? QStringLiteral("classes.reg")
                                         : QStringLiteral("user.reg"));
}

std::optional<RegValue> Registry::ReadValue(RegRoot root, const QString& keyPath,
                                            const QString& valueName) {
    const auto path = RegistryStore::NormalisePath(keyPath);
    if (!path) return std::nullopt;
    const auto s = LoadForReading(root);
    if (!s) return std::nullopt;
    return s->Value(*path, valueName);
}

std::shared_ptr<const RegistryStore> Registry::Read(RegRoot root) {
    return LoadForReading(root);
}

std::optional<QString> Registry::ReadString(RegRoot root, const QString& keyPath,
                                            const QString& valueName) {
    const auto v = ReadValue(root, keyPath, valueName);
    if (!v || v->type != RegType::String) return std::nullopt;
    return v->text;
}

bool Registry::WriteValue(RegRoot root, const QString& keyPath, const QString& valueName,
                          const RegValue& value) {
    return WriteValues(root, {{keyPath, valueName, value}}) != nullptr;
}

std::shared_ptr<const RegistryStore> Registry::WriteValues(RegRoot root,
                                                           const std::vector<RegWrite>& writes) {
    std::vector<RegWrite> usable;
    usable.reserve(writes.size());
    for (const RegWrite& w : writes) {
        const auto path = RegistryStore::NormalisePath(w.keyPath);
        if (!path || !RegistryStore::UsableName(w.valueName)) {
            lastWriteError = qt_error_string(EINVAL);
            return nullptr;
        }
        usable.push_back({*path, w.valueName, OfItsType(w.value), w.mode});
    }
    return Modify(root, [&](RegistryStore& s) {
        for (const RegWrite& w : usable)
            if (w.mode == RegWrite::Always || !s.Value(w.keyPath, w.valueName))
                s.SetValue(w.keyPath, w.valueName, w.value);
        return true;
    });
}

bool Registry::WriteString(RegRoot root, const QString& keyPath, const QString& valueName,
                           const QString& text) {
    RegValue v;
    v.type = RegType::String;
    v.text = text;
    return WriteValue(root, keyPath, valueName, v);
}

bool Registry::CreateKey(RegRoot root, const QString& keyPath) {
    const auto path = RegistryStore::NormalisePath(keyPath);
    if (!path) {
        lastWriteError = qt_error_string(EINVAL);
        return false;
    }
    if (path->isEmpty()) return true;  // the root always exists
    return Modify(root, [&](RegistryStore& s) {
               s.CreateKey(*path);
               return true;
           }) != nullptr;
}

bool Registry::KeyExists(RegRoot root, const QString& keyPath) {
    const auto path = RegistryStore::NormalisePath(keyPath);
    if (!path) return false;
    if (path->isEmpty()) return true;
    const auto s = LoadForReading(root);
    return s && s->KeyExists(*path);
}

bool Registry::DeleteKey(RegRoot root, const QString& keyPath) {
    const auto path = RegistryStore::NormalisePath(keyPath);
    if (!path || path->isEmpty()) return false;
    return Modify(root, [&](RegistryStore& s) { return s.DeleteKey(*path); }) != nullptr;
}

bool Registry::DeleteValue(RegRoot root, const QString& keyPath, const QString& valueName) {
    const auto path = RegistryStore::NormalisePath(keyPath);
    if (!path) return false;
    return Modify(root, [&](RegistryStore& s) { return s.DeleteValue(*path, valueName); }) !=
           nullptr;
}

bool Registry::Transact(RegRoot root, const std::function<bool(RegistryStore&)>& change,
                        RegLockWait wait) {
    return Modify(root, change, wait) != nullptr;
}

QString Registry::LastWriteError() {
    return lastWriteError;
}

}  // namespace zs
