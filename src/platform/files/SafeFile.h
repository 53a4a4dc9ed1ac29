// Reading only regular files with a bound (a FIFO, a device or a kernel file never blocks or
// floods a loader, a document larger than the editors open is never read, one past the other
// limits of DocumentLimits.h is refused before it reaches a pane), and saves that replace a
// file only once every byte of its new content is on disk.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/DocumentLimits.h"
#include "platform/files/FileIdentity.h"

namespace zs {

// The bytes a file is read or written a piece at a time in: large enough that each system call
// is worth its cost, small enough to stay in a processor's caches and to be reused.
inline constexpr qint64 kFilePiece = qint64(1) << 20;

// Opens path for reading when it is a regular file that stores its bytes (symbolic links
// followed). A FIFO, device, socket or folder is refused at once, without waiting for a
// writer, and so is a file of a kernel's pseudo file system (/proc, /sys and their kind): its
// size says nothing of what a read gives, which may never end or may take messages from
// others. identity, when given, receives the opened file's identity (its size among it) at the
// open. The file's name stays empty: callers report the path they asked for.
bool OpenRegularFile(QFile& file, const QString& path, FileIdentity* identity = nullptr);

// OpenRegularFile for a document: a file larger than kMaxDocumentBytes is closed again unread
// (TooLarge), its size taken from the opened file itself. Its lines are not looked at.
DocumentRead OpenDocumentFile(QFile& file, const QString& path);

// A whole-file read bounded by the size the file had when it was opened: no more is ever read,
// and a file found to hold more (it grew while it was read) is refused, so a read neither
// blocks nor grows without end.
class BoundedFileReader {
  public:
    // OpenRegularFile on path.
    bool Open(const QString& path);
    // OpenDocumentFile on path.
    DocumentRead OpenDocument(const QString& path);
    qint64 Size() const { return size_; }
    // The next piece of at most max bytes: the count read, 0 at the end, -1 on a read error or
    // when the file holds more than its size said (Grew() then tells which).
    qint64 Read(char* into, qint64 max);
    // Read, for one of the pieces a whole file is read in (the piece hook sees each).
    qint64 ReadPiece(char* into, qint64 max);
    // To byte offset of the file, for another pass over it (or a part of it).
    bool Seek(qint64 offset);
    // Up to max bytes from offset, wherever the read stands (which it leaves where it was): the
    // count read, -1 on a read error.
    qint64 ReadAt(qint64 offset, char* into, qint64 max);
    // The rest of the file; nullopt as Read's -1.
    std::optional<QByteArray> ReadRest();
    // True once a read found more in the file than its size at the open.
    bool Grew() const { return grew_; }

    // Test hook: when set, called with the read file's identity at its open after each piece
    // ReadPiece reads and before the next, so a test can change a file at a point of its read.
    static void SetPieceHook(std::function<void(const FileIdentity& file)> hook);

  private:
    QFile file_;
    FileIdentity opened_;
    qint64 size_ = 0;
    qint64 done_ = 0;
    bool grew_ = false;
};

// A document read a piece at a time and measured as it goes, so that its bytes can go where they
// are wanted (an editor's own buffer) without a whole copy of them in between; once the bytes
// read pass a limit of lines or line length, the rest need only be measured.
//
// Its text, as a pane holds it, comes from NextText: UTF-8, without the byte-order mark a UTF-8
// file may begin with (a save writes it again). A file is taken for UTF-8 until a byte says
// otherwise; such a file is read to its end and measured all the same, and read again after a
// Restart as Windows-1252, each piece converted.
class DocumentStream {
  public:
    // Opens path as OpenDocumentFile does: a file past the size limit is refused unread.
    DocumentRead Open(const QString& path);
    // The next piece of the file, measured: empty at the end of the file (or of the part read);
    // nullopt when the read cannot go on (a read error, a file that grew or, read in part,
    // shrank), Finish then says why. The piece lies in the stream's own buffer until the next
    // call.
    std::optional<std::string_view> Next();
    // The next piece of the text. nullopt once this pass gives no more: at the end, when the
    // read cannot go on, and once the text read is of no use (it passes a limit, or the file
    // taken for UTF-8 is not). The piece lies in the stream's own buffers until the next call.
    std::optional<std::string_view> NextText();
    // The bytes of text a pass gives, as far as they are known before it: the file's size in a
    // pass that takes it for UTF-8, the measured text of a Windows-1252 one.
    qint64 TextBytes() const;
    // Whether the text read began with a byte-order mark (which it was given without).
    bool HadBom() const { return bom_; }
    // Whether the bytes read so far are UTF-8.
    bool Utf8SoFar() const { return measurer_->Utf8SoFar(); }
    // A limit the bytes read so far pass whatever follows (DocumentMeasurer::PassedSoFar).
    DocumentLimit PassedSoFar() const { return measurer_->PassedSoFar(); }
    // The first line end of the bytes read so far ("\n", "\r" or "\r\n"), empty while none is
    // known: a CR that ends them is the line end only once the file's end is read.
    std::string_view FirstLineEnd() const { return measurer_->FirstLineEnd(ended_); }
    // Reads what is left of the file, measuring it, and says how the read went: Read with the
    // document's figures, TooLarge with the limit passed, Changed or Unreadable. A pass over a
    // part of the file is not measured: Read when the part was read whole.
    DocumentRead Finish();
    // After Finish: the pass took for UTF-8 a file that is not, so its text is to be read again
    // (Restart) as Windows-1252.
    bool ReadAgain() const { return utf8_ && !foundUtf8_; }
    // Back to the start of the file, to read and measure it again, its text in the encoding the
    // last Finish found.
    bool Restart();
    // To byte from of the file, to read the bytes up to to, the text in the encoding the last
    // Finish found; nothing of this pass is measured.
    bool RestartAt(qint64 from, qint64 to);
    // Up to max bytes of the file from offset, the stream left where it stands (a piece given by
    // Next stays valid): empty on a read error.
    QByteArray ReadAt(qint64 offset, qint64 max);

  private:
    bool Begin(qint64 from, qint64 to, bool measure);

    BoundedFileReader reader_;
    std::unique_ptr<DocumentMeasurer> measurer_ = std::make_unique<DocumentMeasurer>();
    DocumentRead read_;
    QByteArray buffer_;     // a piece of the file
    QByteArray converted_;  // a piece of Windows-1252 text as UTF-8
    qint64 at_ = 0;         // where the next piece starts in the file
    qint64 end_ = -1;       // where a pass over a part of the file ends; -1 for a whole pass
    bool failed_ = false;
    bool measuring_ = true;
    bool ended_ = false;      // the whole pass read the file's end
    bool textEnded_ = false;  // NextText gave its last piece of this pass
    bool utf8_ = true;        // the pass takes the file for UTF-8
    bool foundUtf8_ = true;   // what the last Finish found
    qint64 foundTextBytes_ = 0;
    bool bom_ = false;
};

// The whole content of a regular file, read as BoundedFileReader reads it; nullopt when it is
// missing, not a regular file, cannot be read or grows while it is read.
std::optional<QByteArray> ReadRegularFile(const QString& path);

// True when path names an existing regular file (symbolic links followed).
bool IsRegularFile(const QString& path);

// What a save does with a symbolic link standing at the name it writes.
enum class LinkSave {
    // A file the user named (an opened document): the link stays and the file it points to
    // takes the new content.
    Through,
    // A file whose name the program made from a document's (a bookmark side file): the link
    // itself is replaced by the new file, and whatever it points to is never written. A folder
    // unpacked from an archive may hold such a link, pointing anywhere.
    ReplaceLink,
};

// The file a save to path replaces, named without a symbolic link or ".." in its folders (and,
// for LinkSave::Through, with a link at the name itself followed to the file it names): every
// name of one file gives the same path. Where the folder cannot be resolved (it does not
// exist), the path made absolute and clean.
QString ResolvedSavePath(const QString& path, LinkSave links = LinkSave::Through);

// A save of one file: the new content goes to a fresh temporary file in the target's folder,
// every write is checked, and the old file is replaced by a rename only after the temporary
// file has been flushed and synced without an error. The new file carries what the old one
// did, as far as the system lets this user give it: its permissions, its owner and group, and
// its extended attributes (access lists, the user's own attributes, security labels), an
// attribute the system refuses left out; an access list the new file took from its folder's
// default, where the old file had none, is dropped. A symbolic link is handled as links says (a
// replaced link's target gives nothing). An existing file that the user may not write is never
// replaced, though the folder would allow the rename: Open fails with the system's reason. A
// writer that is destroyed before Replace removes its temporary file.
//
// An existing file the user may write, in a folder where the user may make no file (another
// user's folder, an immutable one), is written in place: the only save that is not all or
// nothing. Its new content waits until Replace in an unnamed file of the temporary folder
// (TMPDIR), so a save that fails or is dropped before leaves the file as it was; Replace then
// writes it over the old content, cuts the file to its length and syncs it, every failure
// reported. The file keeps its owner, permissions and attributes, and its other names. Nothing
// is written in place of a link to be replaced (LinkSave::ReplaceLink), nor made where there
// was no file.
//
// The temporary file has no name (O_TMPFILE) where the file system allows that: it gets one,
// hidden beside the target, only in Replace, once it is whole, right before the rename. A save
// that fails or is dropped then leaves nothing behind whatever became of the folder meanwhile,
// even one made read-only or immutable while the file was written. Elsewhere the temporary
// file has that hidden name from the start.
//
// A temporary file with a hidden name is held locked (flock) by its writer while it has that
// name. A save that died while its file had one (killed, its machine stopped) leaves the file:
// Open removes such files of the same document in its folder, those of exactly the hidden name
// a save gives it that are regular files of this user's and that no one holds locked.
//
// The writer holds the target's folder open from Open on and makes, renames and removes its
// temporary file in that folder, not by its path: a save that fails, is declined or is dropped
// leaves nothing behind, wherever the folder was moved meanwhile. The new file lands only at
// the path named: a folder no longer at that path when the file is to replace the old one fails
// the save with the reason ("No such file or directory" when nothing is there).
//
// Bytes written go through one buffer of the writer's own, reused, and reach the file a
// megabyte at a time: some kernels (often on virtual machines) reach a large range of a
// program's memory page by page so slowly that copying it straight into a file costs seconds,
// while a small buffer they have reached once costs them nothing more. A write that fails is
// reported by the Write that sends it, at the latest by Finish.
class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(const QString& path, LinkSave links = LinkSave::Through);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file. False when the target is not a regular file (a folder, a
    // FIFO), is one the user may not write, or no temporary file can be made beside it (nor, for
    // a file to be written in place, in the temporary folder).
    bool Open();
    // Appends bytes; false (and every later step false) once a write fails. Bytes still in
    // the writer's buffer are written at the latest by Finish.
    bool Write(std::string_view bytes);
    bool Write(const QByteArray& bytes) {
        return Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    // Writes what the buffer holds, gives the temporary file what the old file carries and
    // syncs it (closing a named one): true when all bytes are on disk. A file written in place
    // reaches the disk only in Replace.
    bool Finish();
    // The written file's identity: that of the finished temporary file, which the replaced file
    // has from the rename on, or of a file written in place once Replace wrote it.
    FileIdentity Written() const { return written_; }
    // Replace puts the new file in place only while the target is as a check found it: found
    // is the file then there, nullopt when there was none. A target found otherwise just
    // before the rename, or before a write in place (other content, another file, a file where
    // there was none), is left as it was: Replace fails, the temporary file is removed and
    // TargetChanged() holds. A target deleted since counts as unchanged: nothing of anyone's is
    // lost by writing it (a file to be written in place fails to be found, with the reason).
    void ReplaceOnlyIfUnchanged(const std::optional<FileIdentity>& found);
    // Names the finished temporary file where it has no name yet, renames it over the target
    // while the target's folder is still the one Open found at its path, syncs the folder, and
    // tells the written-file listener (SetFileWrittenListener). A file written in place is
    // written and synced now, in the folder Open found at its path.
    bool Replace();
    // Finish then Replace.
    bool Commit() { return Finish() && Replace(); }
    // Drops the temporary file; the target is left as it was.
    void Cancel();

    // The system's words for the first failure (empty while none happened, and after a
    // Replace refused because the target changed).
    QString ErrorString() const { return error_; }
    // Whether Replace found the target changed since the check (ReplaceOnlyIfUnchanged).
    bool TargetChanged() const { return targetChanged_; }
    // The temporary file, for a writer that writes it by its name (a printer) in place of
    // Write; empty before Open and after Replace or Cancel. The name is this process's own name
    // of the file, or of the held folder (/proc/self/fd), so it reaches the temporary file
    // wherever the folder went.
    QString TemporaryPath() const;

  private:
    // What the replaced file carries over to the new one.
    struct Carried {
        quint32 owner = 0;
        quint32 group = 0;
        quint32 mode = 0;
        // The old file had no access list, as far as it could be told: one the new file took
        // from its folder's default goes.
        bool dropAccessList = false;
        std::vector<std::pair<QByteArray, QByteArray>> attributes;  // name, value
    };

    bool Fail(int errorNumber);
    // Opens a temporary file without a name: 0 when it did, -1 where the file system has none
    // (or it cannot be named later), else the system's reason for the failure.
    int OpenUnnamed(unsigned mode);
    // Opens a temporary file of a hidden name: 0 or the system's reason.
    int OpenNamed(unsigned mode);
    // Opens the unnamed file of the temporary folder a file written in place waits in.
    bool OpenWaiting();
    // Gives the temporary file a hidden name beside the target: make makes the file of the name
    // it is given, true when it did, false with errno set when it did not. 0 or the system's
    // reason.
    int TakeHiddenName(const std::function<bool(const char* name)>& make);
    // Takes the lock that keeps the temporary file from being taken for a dead save's, now
    // that it has the name in the folder: false when that name no longer leads to it.
    bool LockAsNamed(const char* name);
    // Gives the new file the owner, group, attributes and permissions of the old one.
    void CarryOver();
    // Names the unnamed temporary file, then closes it.
    bool NameUnnamed();
    // Whether the folder Open found is still at its path; Fail when it is not.
    bool FolderStillThere();
    // Whether the target as it is now (nullptr: none there) may be replaced; when not, drops
    // the save as refused for a changed target.
    bool MayReplace(const struct stat* now);
    // Replace for a file written in place.
    bool ReplaceInPlace();
    // Writes what the buffer holds.
    bool Flush();
    bool Close();

    QString target_;
    LinkSave links_;
    QByteArray folder_;    // encoded path of the target's folder
    QByteArray name_;      // encoded name of the target in it
    QByteArray tempName_;  // encoded name of the temporary file in it; empty while it has none
    int dir_ = -1;         // the folder, held from Open until Replace or Cancel
    bool dirSyncable_ = false;
    quint64 folderDevice_ = 0;
    quint64 folderInode_ = 0;
    int fd_ = -1;
    int lock_ = -1;         // holds the lock on a temporary file with a name until it is gone
    bool inPlace_ = false;  // the target is written in place in Replace
    qint64 waiting_ = 0;    // the bytes waiting to be written in place
    std::optional<Carried> carried_;
    std::unique_ptr<char[]> buffer_;
    std::size_t buffered_ = 0;
    bool failed_ = false;
    bool finished_ = false;
    bool checkTarget_ = false;
    bool targetChanged_ = false;
    std::optional<FileIdentity> found_;
    FileIdentity written_;
    QString error_;
};

// How a save that looks at its target again before the rename went.
enum class SaveOutcome {
    Saved,
    Failed,         // nothing replaced; LastSaveError says why
    TargetChanged,  // nothing replaced: the target changed since the check
};

// Told of every file an AtomicFileWriter put in place (also through the functions below), in
// the thread that wrote it: the written file's ResolvedSavePath and its identity. One listener
// for the process (an empty function for none); the one it replaces is returned.
using FileWrittenListener = std::function<void(const QString& file, const FileIdentity& written)>;
FileWrittenListener SetFileWrittenListener(FileWrittenListener listener);

// For tests: called with the target's path by every Replace, once the new file is finished and
// before the target is looked at again (the unnamed file then has its hidden name), so that a
// test can change the target or its folder at that moment.
void SetBeforeReplaceHookForTest(std::function<void(const QString& target)> hook);

// For tests: called with the bytes of every write an AtomicFileWriter makes to its temporary
// file, just before the write, so that a test can see where they are written from.
void SetWriteHookForTest(std::function<void(std::string_view bytes)> hook);

// For tests: false makes every AtomicFileWriter write a named temporary file, as on a file
// system without unnamed ones; true (the start value) lets them use unnamed ones again.
void SetUnnamedFilesForTest(bool allowed);

// Writes bytes to path through an AtomicFileWriter; written, when given, receives the new
// file's identity.
bool WriteFileAtomically(const QString& path, std::string_view bytes,
                         LinkSave links = LinkSave::Through, FileIdentity* written = nullptr);
inline bool WriteFileAtomically(const QString& path, const QByteArray& bytes,
                                LinkSave links = LinkSave::Through,
                                FileIdentity* written = nullptr) {
    return WriteFileAtomically(
        path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), links,
        written);
}

// Writes two files that belong together: each old file is replaced only once both new ones are
// wholly on disk. Returns the path that could not be written, or an empty text on success.
QString WriteFilePairAtomically(const QString& firstPath, const QByteArray& firstBytes,
                                const QString& secondPath, const QByteArray& secondBytes,
                                LinkSave firstLinks = LinkSave::Through,
                                LinkSave secondLinks = LinkSave::Through);

// Removes the file at path; a symbolic link is removed itself, never what it points to. A
// missing file counts as removed; a folder is refused, and so is a file the user may not write
// (as AtomicFileWriter refuses to replace it).
bool RemoveFile(const QString& path);

// The system's words for why the last of the saves and removals above, or of the
// AtomicFileWriters, failed in this thread ("No space left on device"); empty after one of the
// saves, removals and replaces that succeeded, and after a replace refused because the target
// changed.
QString LastSaveError();

}  // namespace zs
