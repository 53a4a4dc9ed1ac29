// Bounded regular-file reads and atomic saves on POSIX calls, so that every step's failure is
// seen.
#include "platform/files/SafeFile.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/falloc.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/text/TextCodec.h"

namespace zs {

namespace {

// File systems whose files the kernel makes up as they are read: a size of 0 or 4096 whatever
// they give, reads that never end (/proc/self/pagemap), block (/proc/kmsg) or change the
// system's state. None holds a document.
bool IsPseudoFileSystem(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case BPF_FS_MAGIC:
        case NSFS_MAGIC:
        case SELINUX_MAGIC:
        case SMACK_MAGIC:
        case BINFMTFS_MAGIC:
        case EFIVARFS_MAGIC:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool OpenRegularFile(QFile& file, const QString& path, FileIdentity* identity) {
    if (path.isEmpty()) return false;
    // Without O_NONBLOCK the open of a FIFO waits for a writer that may never come. What was
    // opened is checked, not the path, which may have changed in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || IsPseudoFileSystem(fd)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    if (identity) *identity = IdentityOf(st);
    return true;
}

DocumentRead OpenDocumentFile(QFile& file, const QString& path) {
    DocumentRead read;
    FileIdentity identity;
    if (!OpenRegularFile(file, path, &identity)) return read;
    read = DocumentOfSize(identity.size);
    read.identity = identity;
    if (!read) file.close();
    return read;
}

namespace {

std::function<void(const FileIdentity&)>& PieceHook() {
    static std::function<void(const FileIdentity&)> hook;
    return hook;
}

}  // namespace

void BoundedFileReader::SetPieceHook(std::function<void(const FileIdentity&)> hook) {
    PieceHook() = std::move(hook);
}

bool BoundedFileReader::Open(const QString& path) {
    file_.close();
    size_ = 0;
    done_ = 0;
    grew_ = false;
    if (!OpenRegularFile(file_, path, &opened_)) return false;
    size_ = opened_.size;
    return true;
}

DocumentRead BoundedFileReader::OpenDocument(const QString& path) {
    file_.close();
    size_ = 0;
    done_ = 0;
    grew_ = false;
    const DocumentRead read = OpenDocumentFile(file_, path);
    opened_ = read.identity;
    if (read) size_ = read.size;
    return read;
}

qint64 BoundedFileReader::Read(char* into, qint64 max) {
    if (!file_.isOpen()) return -1;
    if (done_ >= size_) {
        // At the size the open gave: one more byte means the file holds more than it said.
        char more;
        const qint64 got = file_.read(&more, 1);
        if (got > 0) grew_ = true;
        return got == 0 ? 0 : -1;
    }
    const qint64 got = file_.read(into, std::min(max, size_ - done_));
    if (got > 0) done_ += got;
    return got;
}

qint64 BoundedFileReader::ReadPiece(char* into, qint64 max) {
    const qint64 got = Read(into, max);
    if (got > 0 && PieceHook()) PieceHook()(opened_);
    return got;
}

bool BoundedFileReader::Seek(qint64 offset) {
    if (!file_.isOpen() || offset < 0 || offset > size_ || !file_.seek(offset)) return false;
    done_ = offset;
    return true;
}

qint64 BoundedFileReader::ReadAt(qint64 offset, char* into, qint64 max) {
    if (!file_.isOpen() || offset < 0) return -1;
    qint64 filled = 0;
    while (filled < max) {
        const ssize_t got = ::pread(file_.handle(), into + filled,
                                    static_cast<size_t>(max - filled), offset + filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        filled += got;
    }
    return filled;
}

std::optional<QByteArray> BoundedFileReader::ReadRest() {
    QByteArray bytes(size_ - done_, Qt::Uninitialized);
    qint64 filled = 0;
    // A piece at a time, so that a file that grows while it is read is seen growing.
    for (;;) {
        const qint64 got =
            ReadPiece(bytes.data() + filled, std::min(kFilePiece, bytes.size() - filled));
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        filled += got;
    }
    bytes.truncate(filled);  // a file that shrank meanwhile ends early
    return bytes;
}

DocumentRead DocumentStream::Open(const QString& path) {
    read_ = reader_.OpenDocument(path);
    failed_ = !read_;
    return read_;
}

std::optional<std::string_view> DocumentStream::Next() {
    if (failed_) return std::nullopt;
    if (buffer_.size() < kFilePiece) buffer_.resize(kFilePiece);
    const qint64 max = end_ < 0 ? kFilePiece : std::min(kFilePiece, end_ - at_);
    const qint64 got = max > 0 ? reader_.ReadPiece(buffer_.data(), max) : 0;
    // A part of the file that ends early: the file is not what it was when it was measured.
    if (got < 0 || (got == 0 && max > 0 && end_ >= 0)) {
        failed_ = true;
        return std::nullopt;
    }
    at_ += got;
    if (got == 0 && end_ < 0) ended_ = true;
    const std::string_view piece(buffer_.constData(), static_cast<std::size_t>(got));
    if (measuring_) measurer_->Add(piece);
    return piece;
}

std::optional<std::string_view> DocumentStream::NextText() {
    if (textEnded_) return std::nullopt;
    const qint64 start = at_;
    const std::optional<std::string_view> piece = Next();
    // Past a limit, or no UTF-8 after all, the rest of the pass is only measured (Finish).
    textEnded_ =
        !piece || piece->empty() || PassedSoFar() != DocumentLimit::None || (utf8_ && !Utf8SoFar());
    if (textEnded_) return std::nullopt;
    std::string_view text = *piece;
    if (utf8_) {
        if (start == 0) bom_ = TakeUtf8Bom(text);
        return text;
    }
    converted_.clear();
    AppendAnsiAsUtf8(text, converted_);
    return std::string_view(converted_.constData(), static_cast<std::size_t>(converted_.size()));
}

qint64 DocumentStream::TextBytes() const {
    return utf8_ ? read_.size : foundTextBytes_;
}

DocumentRead DocumentStream::Finish() {
    // The figures are those of the whole file, also where its text was not needed.
    while (measuring_) {
        const std::optional<std::string_view> piece = Next();
        if (!piece || piece->empty()) break;
    }
    DocumentRead read = read_;
    if (!read) return read;
    if (failed_) {
        // What was read is not what the file holds (it grew meanwhile), or the read failed.
        read.outcome =
            reader_.Grew() ? DocumentReadOutcome::Changed : DocumentReadOutcome::Unreadable;
        return read;
    }
    if (!measuring_) return read;
    TakeMeasure(read, measurer_->Finish());
    foundUtf8_ = read.measure.utf8;
    foundTextBytes_ = read.measure.textBytes;
    return read;
}

bool DocumentStream::Restart() {
    return Begin(0, -1, true);
}

bool DocumentStream::RestartAt(qint64 from, qint64 to) {
    return Begin(from, std::max(from, to), false);
}

bool DocumentStream::Begin(qint64 from, qint64 to, bool measure) {
    measurer_ = std::make_unique<DocumentMeasurer>();
    measuring_ = measure;
    at_ = from;
    end_ = to;
    ended_ = textEnded_ = bom_ = false;
    utf8_ = foundUtf8_;
    failed_ = !read_ || !reader_.Seek(from);
    return !failed_;
}

QByteArray DocumentStream::ReadAt(qint64 offset, qint64 max) {
    QByteArray bytes(max, Qt::Uninitialized);
    const qint64 got = reader_.ReadAt(offset, bytes.data(), max);
    bytes.truncate(std::max<qint64>(got, 0));
    return bytes;
}

std::optional<QByteArray> ReadRegularFile(const QString& path) {
    BoundedFileReader reader;
    if (!reader.Open(path)) return std::nullopt;
    return reader.ReadRest();
}

bool IsRegularFile(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
           S_ISREG(st.st_mode);
}

namespace {

// The file a save replaces: a symbolic link's final target, so the link itself stays.
QString SaveTarget(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

constexpr int kSuffixLength = 8;

QByteArray RandomSuffix() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray out(kSuffixLength, 'x');
    for (char& c : out) c = kChars[QRandomGenerator::global()->bounded(62)];
    return out;
}

// What every hidden name a save of the file name gives its temporary file begins with: short
// enough for any file name the target has, where a file system allows less than 255 bytes.
QByteArray HiddenNameBase(const QByteArray& name) {
    return ".zs-" + name.left(100) + ".";
}

// Whether entry is a hidden name that RandomSuffix completes from base.
bool IsHiddenName(const char* entry, const QByteArray& base) {
    const auto length = static_cast<qsizetype>(std::strlen(entry));
    if (length != base.size() + kSuffixLength ||
        std::memcmp(entry, base.constData(), static_cast<std::size_t>(base.size())) != 0)
        return false;
    for (const char* c = entry + base.size(); *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file descriptor closed when it goes.
class HeldFd {
  public:
    explicit HeldFd(int fd) : fd_(fd) {}
    ~HeldFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    HeldFd(const HeldFd&) = delete;
    HeldFd& operator=(const HeldFd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// Removes the file name in the folder dir when it is what a save that died left there: a
// regular file of this user's that no one holds locked. A save writing it holds its lock from
// the moment the name leads to its file until the name is gone; the name is looked at again
// under the lock here, as a save looks at it once it has the lock, so a file is never taken from
// a save that just made it.
void RemoveIfDead(int dir, const char* name) {
    struct stat named {};
    if (::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != ::geteuid())
        return;
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(dir, name, O_RDONLY | kFlags);
    // The file of a document the user may write but not read.
    if (fd < 0 && errno == EACCES) fd = ::openat(dir, name, O_WRONLY | kFlags);
    const HeldFd file(fd);
    struct stat held {};
    struct stat again {};
    if (file.get() >= 0 && ::fstat(file.get(), &held) == 0 && SameFile(held, named) &&
        ::flock(file.get(), LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dir, name, &again, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(again, held))
        ::unlinkat(dir, name, 0);
}

// Removes what saves that died left in the folder dir of a document whose hidden names begin
// with base (HiddenNameBase). A folder that cannot be listed keeps them.
void RemoveDeadSaves(int dir, const QByteArray& base) {
    const int listFd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* listing = ::fdopendir(listFd);
    if (!listing) {
        ::close(listFd);
        return;
    }
    std::vector<QByteArray> found;
    while (const dirent* entry = ::readdir(listing))
        if (IsHiddenName(entry->d_name, base)) found.emplace_back(entry->d_name);
    ::closedir(listing);
    for (const QByteArray& name : found) RemoveIfDead(dir, name.constData());
}

// What read gives, where read(nullptr, 0) tells the size to give it room for (as listxattr and
// getxattr do); nullopt with errno set when it fails.
std::optional<QByteArray> ReadSized(const std::function<ssize_t(char*, std::size_t)>& read) {
    // The size may grow between the two calls; a few tries are enough for any real change.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) return std::nullopt;
        if (size == 0) return QByteArray();
        QByteArray out(size, Qt::Uninitialized);
        const ssize_t got = read(out.data(), static_cast<std::size_t>(out.size()));
        if (got >= 0) {
            out.resize(got);
            return out;
        }
        if (errno != ERANGE) return std::nullopt;
    }
    errno = ERANGE;
    return std::nullopt;
}

constexpr char kAccessList[] = "system.posix_acl_access";

// Adds the extended attributes of the file path leads to, each that the system lets this user
// read, to into; noAccessList tells whether the file has no access list, as far as that can be
// told. Left out: the kernel's measures of the old content (integrity), which would tell against
// the new one.
void ReadAttributes(const QByteArray& path, std::vector<std::pair<QByteArray, QByteArray>>& into,
                    bool& noAccessList) {
    const std::optional<QByteArray> names = ReadSized(
        [&](char* list, std::size_t size) { return ::listxattr(path.constData(), list, size); });
    // A file system without attributes has no access list either.
    noAccessList = names || errno == ENOTSUP;
    if (!names) return;
    for (const QByteArray& name : names->split('\0')) {
        if (name.isEmpty() || name == "security.ima" || name == "security.evm") continue;
        if (name == kAccessList) noAccessList = false;
        const std::optional<QByteArray> value = ReadSized([&](char* bytes, std::size_t size) {
            return ::getxattr(path.constData(), name.constData(), bytes, size);
        });
        if (value) into.emplace_back(name, *value);
    }
}

// The name this process has for a file it holds open: it leads to the file itself, wherever the
// file went and whether or not it has a name of its own.
QByteArray OwnNameOf(int fd) {
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// The buffer an AtomicFileWriter's bytes go through: a piece, as a document is read in.
constexpr std::size_t kWriteBuffer = static_cast<std::size_t>(kFilePiece);

// Why the last whole-file save or removal of this thread failed.
thread_local QString lastSaveError;

FileWrittenListener& WrittenListener() {
    static FileWrittenListener listener;
    return listener;
}

std::function<void(const QString&)>& BeforeReplaceHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void(std::string_view)>& WriteHook() {
    static std::function<void(std::string_view)> hook;
    return hook;
}

std::atomic<bool> unnamedFilesAllowed{true};

bool UnnamedFilesAllowed() {
    return unnamedFilesAllowed.load(std::memory_order_relaxed);
}

}  // namespace

QString ResolvedSavePath(const QString& path, LinkSave links) {
    if (path.isEmpty()) return path;
    const QString target = links == LinkSave::Through ? SaveTarget(path) : path;
    // The system resolves the folder as it is written: a ".." after a link leads to the
    // link's target's parent, which a clean-up of the text would get wrong.
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    const QString name = target.mid(slash + 1);
    const QByteArray folder = QFile::encodeName(slash < 0    ? QStringLiteral(".")
                                                : slash == 0 ? QStringLiteral("/")
                                                             : target.left(slash));
    char* resolved = ::realpath(folder.constData(), nullptr);
    if (!resolved) return QDir::cleanPath(QDir::current().absoluteFilePath(target));
    QString file = QFile::decodeName(resolved);
    ::free(resolved);
    if (!file.endsWith(QLatin1Char('/'))) file += QLatin1Char('/');
    return file + name;
}

FileWrittenListener SetFileWrittenListener(FileWrittenListener listener) {
    return std::exchange(WrittenListener(), std::move(listener));
}

void SetBeforeReplaceHookForTest(std::function<void(const QString& target)> hook) {
    BeforeReplaceHook() = std::move(hook);
}

void SetWriteHookForTest(std::function<void(std::string_view bytes)> hook) {
    WriteHook() = std::move(hook);
}

void SetUnnamedFilesForTest(bool allowed) {
    unnamedFilesAllowed.store(allowed, std::memory_order_relaxed);
}

AtomicFileWriter::AtomicFileWriter(const QString& path, LinkSave links)
    : target_(links == LinkSave::Through ? SaveTarget(path) : path), links_(links) {}

AtomicFileWriter::~AtomicFileWriter() {
    Cancel();
}

bool AtomicFileWriter::Fail(int errorNumber) {
    if (error_.isEmpty()) error_ = qt_error_string(errorNumber);
    // Also for a writer used on its own, a message about the failed save gives this reason.
    lastSaveError = error_;
    failed_ = true;
    Cancel();
    return false;
}

bool AtomicFileWriter::Open() {
    if (failed_ || fd_ >= 0 || dir_ >= 0) return Fail(EINVAL);
    if (target_.isEmpty()) return Fail(ENOENT);
    inPlace_ = false;
    carried_.reset();
    const QByteArray target = QFile::encodeName(target_);
    const qsizetype slash = target.lastIndexOf('/');
    folder_ = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    name_ = target.mid(slash + 1);
    // Read access lets the folder be synced after the rename; a folder the user may enter and
    // write but not list is held all the same, and its rename reaches the disk with the next
    // sync of the file system.
    dir_ = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    dirSyncable_ = dir_ >= 0;
    if (dir_ < 0) dir_ = ::open(folder_.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir_ < 0) return Fail(errno);
    struct stat folder {};
    if (::fstat(dir_, &folder) != 0) return Fail(errno);
    folderDevice_ = folder.st_dev;
    folderInode_ = folder.st_ino;
    if (name_.isEmpty()) return Fail(EISDIR);

    // The old file itself, held so that what it carries is read from the file looked at.
    struct stat old {};
    const int follow = links_ == LinkSave::Through ? 0 : O_NOFOLLOW;
    const HeldFd oldFile(::openat(dir_, name_.constData(), O_PATH | O_CLOEXEC | follow));
    const bool exists = oldFile.get() >= 0 && ::fstat(oldFile.get(), &old) == 0;
    // A link to be replaced counts as no file: its target is neither written nor asked.
    const bool link = exists && S_ISLNK(old.st_mode);
    if (exists && S_ISDIR(old.st_mode)) return Fail(EISDIR);
    if (exists && !link && !S_ISREG(old.st_mode)) return Fail(EINVAL);
    // The rename would go round the file's own permission: a file the user may not write (one
    // of another user, or made read-only) keeps its bytes and its owner.
    if (exists && !link && ::faccessat(dir_, name_.constData(), W_OK, 0) != 0) return Fail(errno);

    // The new content goes into a file without a name, which gets one only once it is whole, so
    // a save that fails leaves nothing behind, whatever became of the folder meanwhile (moved,
    // made read-only or immutable). A file system without such files takes a hidden name. A new
    // file that is to carry what an old one does is private until it does.
    const bool carries = exists && !link;
    const unsigned mode = carries ? 0600 : 0666;
    int error = OpenUnnamed(mode);
    if (error < 0) error = OpenNamed(mode);
    // A folder where no file can be made (another user's, an immutable one) may hold a file the
    // user may write all the same: that file is written in place. A read-only file system has
    // refused the file itself already.
    if ((error == EACCES || error == EPERM) && carries) {
        inPlace_ = true;
        return OpenWaiting();
    }
    if (error != 0) return Fail(error);
    if (carries) {
        Carried carried{old.st_uid, old.st_gid, old.st_mode & 07777, false, {}};
        // Without the process's names of its files, the old file is read by its path.
        QByteArray path = OwnNameOf(oldFile.get());
        if (::access(path.constData(), F_OK) != 0)
            path = folder_ + (folder_.endsWith('/') ? "" : "/") + name_;
        ReadAttributes(path, carried.attributes, carried.dropAccessList);
        carried_ = std::move(carried);
    }
    if (dirSyncable_) RemoveDeadSaves(dir_, HiddenNameBase(name_));
    return true;
}

int AtomicFileWriter::OpenUnnamed(unsigned mode) {
    if (!UnnamedFilesAllowed()) return -1;
    fd_ = ::openat(dir_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ < 0) {
        // A file system (or kernel) without unnamed files says so in one of these ways; any
        // other refusal (no room, no permission) is the save's failure.
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? -1 : errno;
    }
    // The file gets its name through the process's own name of it, so that name must lead to it.
    struct stat st {};
    struct stat byName {};
    if (::fstat(fd_, &st) != 0 || ::stat(OwnNameOf(fd_).constData(), &byName) != 0 ||
        !SameFile(st, byName)) {
        ::close(std::exchange(fd_, -1));
        return -1;
    }
    // No one else reaches the file before it has a name; its lock then holds from the name on.
    // A file system without locks gives another save no lock to take either: none removes it.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        lock_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        if (lock_ < 0) {
            const int error = errno;
            ::close(std::exchange(fd_, -1));
            return error;
        }
    }
    return 0;
}

int AtomicFileWriter::OpenNamed(unsigned mode) {
    return TakeHiddenName([this, mode](const char* name) {
        fd_ = ::openat(dir_, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ < 0) return false;
        if (LockAsNamed(name)) return true;
        // Taken for a dead save's by another save (which removes it) before the lock was
        // taken, or no lock to hold it with: another name.
        const int error = errno;
        ::close(std::exchange(fd_, -1));
        errno = error;
        return false;
    });
}

bool AtomicFileWriter::LockAsNamed(const char* name) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK || errno == EINTR) {
            errno = EEXIST;
            return false;
        }
        // A file system without locks gives another save no lock to take either.
        return true;
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(fd_, &held) != 0 || ::fstatat(dir_, name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(held, named)) {
        errno = EEXIST;
        return false;
    }
    // A named file is closed before its rename; the lock stays with a copy of its descriptor.
    lock_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (lock_ >= 0) return true;
    const int error = errno;
    ::unlinkat(dir_, name, 0);
    errno = error;
    return false;
}

bool AtomicFileWriter::OpenWaiting() {
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    if (UnnamedFilesAllowed()) {
        fd_ = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ >= 0) return true;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Fail(errno);
    }
    // A name for as long as it takes to open the file.
    QByteArray name = folder + "/.zs-waiting.XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return Fail(errno);
    ::unlink(name.constData());
    return true;
}

int AtomicFileWriter::TakeHiddenName(const std::function<bool(const char* name)>& make) {
    const QByteArray base = HiddenNameBase(name_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = base + RandomSuffix();
        if (make(candidate.constData())) {
            tempName_ = candidate;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
    if (failed_ || fd_ < 0 || finished_) return false;
    if (!buffer_) buffer_.reset(new char[kWriteBuffer]);
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), kWriteBuffer - buffered_);
        std::memcpy(buffer_.get() + buffered_, bytes.data(), n);
        buffered_ += n;
        bytes.remove_prefix(n);
        if (buffered_ == kWriteBuffer && !Flush()) return false;
    }
    return true;
}

bool AtomicFileWriter::Flush() {
    const char* p = buffer_.get();
    std::size_t left = buffered_;
    buffered_ = 0;
    while (left > 0) {
        if (const auto& hook = WriteHook()) hook(std::string_view(p, left));
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(errno);
        }
        if (n == 0) return Fail(EIO);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Finish() {
    if (failed_ || fd_ < 0 || finished_) return false;
    if (!Flush()) return false;
    struct stat st {};
    if (inPlace_) {
        // What waits to be written in place needs no sync: the written file gets one.
        if (::fstat(fd_, &st) != 0) return Fail(errno);
        waiting_ = st.st_size;
        finished_ = true;
        return true;
    }
    CarryOver();
    if (::fsync(fd_) != 0) return Fail(errno);
    if (::fstat(fd_, &st) != 0) return Fail(errno);
    written_ = IdentityOf(st);
    finished_ = true;
    // A file without a name lives only while it is open: it is closed once it has one.
    return tempName_.isEmpty() || Close();
}

void AtomicFileWriter::CarryOver() {
    if (!carried_) return;
    const Carried& old = *carried_;
    struct stat now {};
    if (::fstat(fd_, &now) != 0) return;
    // Each as far as the system lets this user: an ordinary user may give the file a group of
    // the user's own, never another owner. Hence the group on its own, first.
    if (now.st_gid != old.group) (void)!::fchown(fd_, static_cast<uid_t>(-1), old.group);
    if (now.st_uid != old.owner) (void)!::fchown(fd_, old.owner, static_cast<gid_t>(-1));
    if (old.dropAccessList) ::fremovexattr(fd_, kAccessList);
    for (const auto& [name, value] : old.attributes)
        ::fsetxattr(fd_, name.constData(), value.constData(), static_cast<size_t>(value.size()), 0);
    // Last: a change of owner clears the set-id bits, and the permissions set the access list's
    // mask as the old file's did.
    ::fchmod(fd_, old.mode);
}

bool AtomicFileWriter::Close() {
    const int fd = std::exchange(fd_, -1);
    // close reports the last delayed write error on some file systems.
    if (::close(fd) != 0 && errno != EINTR) return Fail(errno);
    return true;
}

bool AtomicFileWriter::NameUnnamed() {
    // The rename that puts the file in place needs a name to move: a hidden one, given only now,
    // right before the rename, and taken away again should that fail.
    const int error = TakeHiddenName([this](const char* name) {
        return ::linkat(AT_FDCWD, OwnNameOf(fd_).constData(), dir_, name, AT_SYMLINK_FOLLOW) == 0;
    });
    if (error != 0) return Fail(error);
    return Close();
}

void AtomicFileWriter::ReplaceOnlyIfUnchanged(const std::optional<FileIdentity>& found) {
    checkTarget_ = true;
    found_ = found;
}

bool AtomicFileWriter::FolderStillThere() {
    // The new file lands only at the path the caller named: the folder held since Open must
    // still be the one there. Nothing there is the folder gone; something else there, a file
    // or another folder, means the folder written into no longer has that name.
    struct stat folder {};
    if (::stat(folder_.constData(), &folder) != 0) return Fail(errno);
    if (!S_ISDIR(folder.st_mode)) return Fail(ENOTDIR);
    if (folder.st_dev != folderDevice_ || folder.st_ino != folderInode_) return Fail(ESTALE);
    return true;
}

bool AtomicFileWriter::MayReplace(const struct stat* now) {
    // What another program wrote while the new file was being written must not be lost.
    if (!checkTarget_ || !now || (found_ && IdentityOf(*now) == *found_)) return true;
    targetChanged_ = true;
    failed_ = true;
    lastSaveError.clear();
    Cancel();
    return false;
}

bool AtomicFileWriter::Replace() {
    if (failed_ || !finished_) return false;
    if (inPlace_) return ReplaceInPlace();
    if (tempName_.isEmpty() && !NameUnnamed()) return false;
    if (const auto& hook = BeforeReplaceHook()) hook(target_);
    if (!FolderStillThere()) return false;
    // The last look at the target, right before the rename.
    struct stat now {};
    const int follow = links_ == LinkSave::Through ? 0 : AT_SYMLINK_NOFOLLOW;
    const bool there = ::fstatat(dir_, name_.constData(), &now, follow) == 0;
    if (!MayReplace(there ? &now : nullptr)) return false;
    if (::renameat(dir_, tempName_.constData(), dir_, name_.constData()) != 0) return Fail(errno);
    tempName_.clear();
    finished_ = false;
    // The rename itself reaches the disk with the folder.
    if (dirSyncable_) ::fsync(dir_);
    Cancel();
    lastSaveError.clear();
    if (const auto& listener = WrittenListener())
        listener(ResolvedSavePath(target_, LinkSave::ReplaceLink), written_);
    return true;
}

bool AtomicFileWriter::ReplaceInPlace() {
    if (const auto& hook = BeforeReplaceHook()) hook(target_);
    if (!FolderStillThere()) return false;
    const int follow = links_ == LinkSave::Through ? 0 : O_NOFOLLOW;
    // Whatever is there now must not keep the save waiting: a FIFO is refused at once.
    HeldFd target(
        ::openat(dir_, name_.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | follow));
    if (target.get() < 0) return Fail(errno);
    struct stat now {};
    if (::fstat(target.get(), &now) != 0) return Fail(errno);
    if (!S_ISREG(now.st_mode)) return Fail(EINVAL);
    // The last look at the target, right before the write, at the file to be written itself.
    if (!MayReplace(&now)) return false;
    // Room for the whole content first, where the file system can promise it: a disk too full
    // for it fails the save before a byte of the old content is lost.
    if (waiting_ > 0 && ::fallocate(target.get(), FALLOC_FL_KEEP_SIZE, 0, waiting_) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
        return Fail(errno);
    if (!buffer_) buffer_.reset(new char[kWriteBuffer]);
    for (qint64 at = 0; at < waiting_;) {
        const auto piece = static_cast<std::size_t>(std::min<qint64>(kFilePiece, waiting_ - at));
        const ssize_t n = ::pread(fd_, buffer_.get(), piece, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(errno);
        if (n == 0) return Fail(EIO);
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(target.get(), buffer_.get() + done,
                                       static_cast<std::size_t>(n - done), at + done);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return Fail(errno);
            if (w == 0) return Fail(EIO);
            done += w;
        }
        at += n;
    }
    if (::ftruncate(target.get(), waiting_) != 0 || ::fsync(target.get()) != 0 ||
        ::fstat(target.get(), &now) != 0)
        return Fail(errno);
    written_ = IdentityOf(now);
    if (::close(target.release()) != 0 && errno != EINTR) return Fail(errno);
    finished_ = false;
    Cancel();
    lastSaveError.clear();
    if (const auto& listener = WrittenListener())
        listener(ResolvedSavePath(target_, LinkSave::ReplaceLink), written_);
    return true;
}

QString AtomicFileWriter::TemporaryPath() const {
    if (dir_ < 0) return QString();
    if (tempName_.isEmpty()) return fd_ < 0 ? QString() : QFile::decodeName(OwnNameOf(fd_));
    // The held folder's own name in this process, when the system gives one that leads to it.
    const QByteArray held = OwnNameOf(dir_);
    struct stat st {};
    if (::stat(held.constData(), &st) == 0 && st.st_dev == folderDevice_ &&
        st.st_ino == folderInode_)
        return QFile::decodeName(held + '/' + tempName_);
    return QFile::decodeName(folder_ + (folder_.endsWith('/') ? "" : "/") + tempName_);
}

void AtomicFileWriter::Cancel() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (dir_ >= 0) {
        if (!tempName_.isEmpty()) ::unlinkat(dir_, tempName_.constData(), 0);
        ::close(dir_);
        dir_ = -1;
    }
    // Only once the name is gone: until then the lock tells other saves the file is no dead one.
    if (lock_ >= 0) {
        ::close(lock_);
        lock_ = -1;
    }
    tempName_.clear();
    buffered_ = 0;
    finished_ = false;
}

bool WriteFileAtomically(const QString& path, std::string_view bytes, LinkSave links,
                         FileIdentity* written) {
    AtomicFileWriter writer(path, links);
    const bool ok = writer.Open() && writer.Write(bytes) && writer.Commit();
    lastSaveError = writer.ErrorString();
    if (ok && written) *written = writer.Written();
    return ok;
}

QString WriteFilePairAtomically(const QString& firstPath, const QByteArray& firstBytes,
                                const QString& secondPath, const QByteArray& secondBytes,
                                LinkSave firstLinks, LinkSave secondLinks) {
    AtomicFileWriter first(firstPath, firstLinks);
    AtomicFileWriter second(secondPath, secondLinks);
    const auto failed = [](const AtomicFileWriter& writer, const QString& path) {
        lastSaveError = writer.ErrorString();
        return path;
    };
    if (!first.Open() || !first.Write(firstBytes) || !first.Finish())
        return failed(first, firstPath);
    if (!second.Open() || !second.Write(secondBytes) || !second.Finish())
        return failed(second, secondPath);
    if (!first.Replace()) return failed(first, firstPath);
    if (!second.Replace()) return failed(second, secondPath);
    lastSaveError.clear();
    return QString();
}

bool RemoveFile(const QString& path) {
    lastSaveError.clear();
    if (path.isEmpty()) return true;
    const QByteArray name = QFile::encodeName(path);
    // As a save does, a removal leaves a file the user may not write alone (a link is removed
    // itself, whatever it points to).
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(name.constData(), W_OK) != 0) {
        lastSaveError = qt_error_string(errno);
        return false;
    }
    if (::unlink(name.constData()) == 0 || errno == ENOENT) return true;
    lastSaveError = qt_error_string(errno);
    return false;
}

QString LastSaveError() {
    return lastSaveError;
}

}  // namespace zs
