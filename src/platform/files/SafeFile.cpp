// Bounded regular-file reads and atomic saves on POSIX calls, so that every step's failure is
// seen.
#include "platform/files/SafeFile.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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

QByteArray RandomSuffix() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray out(8, 'x');
    for (char& c : out) c = kChars[QRandomGenerator::global()->bounded(62)];
    return out;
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

    struct stat old {};
    const int follow = links_ == LinkSave::Through ? 0 : AT_SYMLINK_NOFOLLOW;
    const bool exists = ::fstatat(dir_, name_.constData(), &old, follow) == 0;
    // A link to be replaced counts as no file: its target is neither written nor asked.
    const bool link = exists && S_ISLNK(old.st_mode);
    if (exists && S_ISDIR(old.st_mode)) return Fail(EISDIR);
    if (exists && !link && !S_ISREG(old.st_mode)) return Fail(EINVAL);
    // The rename would go round the file's own permission: a file the user may not write (one
    // of another user, or made read-only) keeps its bytes and its owner.
    if (exists && !link && ::faccessat(dir_, name_.constData(), W_OK, 0) != 0) return Fail(errno);

    // The new content goes into a file without a name, which gets one only once it is whole, so
    // a save that fails leaves nothing behind, whatever became of the folder meanwhile (moved,
    // made read-only or immutable). A file system without such files takes a hidden name.
    if (!OpenUnnamed() && (failed_ || !OpenNamed())) return false;
    if (exists && !link) {
        // The replaced file keeps its permissions (and its owner, where that is allowed).
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)!::fchown(fd_, old.st_uid, old.st_gid);
        ::fchmod(fd_, old.st_mode & 07777);
    }
    return true;
}

bool AtomicFileWriter::OpenUnnamed() {
    if (!UnnamedFilesAllowed()) return false;
    fd_ = ::openat(dir_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        // A file system (or kernel) without unnamed files says so in one of these ways; any
        // other refusal (no room, no permission) is the save's failure.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) Fail(errno);
        return false;
    }
    // The file gets its name through the process's own name of it, so that name must lead to it.
    struct stat st {};
    struct stat byName {};
    if (::fstat(fd_, &st) == 0 && ::stat(OwnNameOf(fd_).constData(), &byName) == 0 &&
        st.st_dev == byName.st_dev && st.st_ino == byName.st_ino)
        return true;
    ::close(std::exchange(fd_, -1));
    return false;
}

bool AtomicFileWriter::OpenNamed() {
    return TakeHiddenName([this](const char* name) {
        fd_ = ::openat(dir_, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd_ >= 0;
    });
}

bool AtomicFileWriter::TakeHiddenName(const std::function<bool(const char* name)>& make) {
    // Beside the target, short enough for any file name the target has.
    const QByteArray base = ".zs-" + name_.left(100) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = base + RandomSuffix();
        if (make(candidate.constData())) {
            tempName_ = candidate;
            return true;
        }
        if (errno != EEXIST) return Fail(errno);
    }
    return Fail(EEXIST);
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
    if (::fsync(fd_) != 0) return Fail(errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Fail(errno);
    written_ = IdentityOf(st);
    finished_ = true;
    // A file without a name lives only while it is open: it is closed once it has one.
    return tempName_.isEmpty() || Close();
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
    return TakeHiddenName([this](const char* name) {
               if (::linkat(AT_FDCWD, OwnNameOf(fd_).constData(), dir_, name, AT_SYMLINK_FOLLOW) ==
                   0)
                   return true;
               // Without the process's names of its files, the file itself is named, where the
               // system allows that.
               return errno == ENOENT && ::linkat(fd_, "", dir_, name, AT_EMPTY_PATH) == 0;
           }) &&
           Close();
}

void AtomicFileWriter::ReplaceOnlyIfUnchanged(const std::optional<FileIdentity>& found) {
    checkTarget_ = true;
    found_ = found;
}

bool AtomicFileWriter::Replace() {
    if (failed_ || !finished_) return false;
    if (const auto& hook = BeforeReplaceHook()) hook(target_);
    // The new file lands only at the path the caller named: the folder held since Open must
    // still be the one there. Nothing there is the folder gone; something else there, a file
    // or another folder, means the folder written into no longer has that name.
    struct stat folder {};
    if (::stat(folder_.constData(), &folder) != 0) return Fail(errno);
    if (!S_ISDIR(folder.st_mode)) return Fail(ENOTDIR);
    if (folder.st_dev != folderDevice_ || folder.st_ino != folderInode_) return Fail(ESTALE);
    if (checkTarget_) {
        // The last look before the rename: what another program wrote while the new file was
        // being written must not be lost.
        struct stat now {};
        const int follow = links_ == LinkSave::Through ? 0 : AT_SYMLINK_NOFOLLOW;
        if (::fstatat(dir_, name_.constData(), &now, follow) == 0 &&
            (!found_ || IdentityOf(now) != *found_)) {
            targetChanged_ = true;
            failed_ = true;
            lastSaveError.clear();
            Cancel();
            return false;
        }
    }
    if (tempName_.isEmpty() && !NameUnnamed()) return false;
    if (::renameat(dir_, tempName_.constData(), dir_, name_.constData()) != 0) return Fail(errno);
    tempName_.clear();
    finished_ = false;
    // The rename itself reaches the disk with the folder.
    if (dirSyncable_) ::fsync(dir_);
    ::close(dir_);
    dir_ = -1;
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
