// Bookmarks of one editor pane: fifteen slots, their list texts, and the side file that keeps
// them next to the document (shared by the unified-file and the project editor).
#pragma once

#include <QByteArray>
#include <QString>
#include <array>

class QTreeWidget;
class QTreeWidgetItem;

namespace zs {

class LeditControl;

inline constexpr int kBookmarkSlotCount = 15;
inline constexpr int kBookmarkRecordLength = 40;
inline constexpr int kBookmarkFieldLength = 20;
// List text of a free slot.
inline const QString kFreeBookmarkNode = QStringLiteral("...");
// Record text of a free slot.
inline const QString kNoBookmark = QStringLiteral("[NONE]");

// Colours of a bookmarked line (0x00BBGGRR): white on red.
inline constexpr int kBookmarkBackColor = 0x0000F0;
inline constexpr int kBookmarkForeColor = 0xFFFFFF;

// The side file of a document: the path up to and including the last "." of its file name,
// then extension ("bkm", "bko" or "bks"). A file name without "." gets "." and the extension
// appended, so a dot in a folder name never decides the name.
QString BookmarkFileName(const QString& documentPath, const QString& extension);

// List text of a bookmarked line: its first 16 characters trimmed of blanks, carriage returns
// and tabs made blanks, trimmed again, behind "-> ".
QString BookmarkNodeText(const QString& lineText);

// One slot as the side file keeps it: the line and the list text; a free slot has an empty
// node text.
struct BookmarkEntry {
    int line = -1;
    QString nodeText;
    bool used() const { return !nodeText.isEmpty(); }
};
using BookmarkEntries = std::array<BookmarkEntry, kBookmarkSlotCount>;

// The fifteen 40-byte records (Windows-1252) of the entries; a free slot gets freeLineText
// ("[NONE]", or "---" in a score's side file) and "[NONE]".
QByteArray BookmarkFileBytes(const BookmarkEntries& entries, const QString& freeLineText);
// Entries of the records in bytes: a record whose list text, trimmed, is "[NONE]" is free; so is
// a record cut short. The list text is kept as read (all 20 characters).
BookmarkEntries ParseBookmarkFile(const QByteArray& bytes);

// Writes the side file: when no slot is used, an existing file is deleted and none written;
// otherwise the records replace the file through a temporary file. A symbolic link at the
// side file's name is itself replaced or deleted, never written through. False when the file
// could not be written (or an unused one not deleted).
bool WriteBookmarkFile(const QString& path, const BookmarkEntries& entries,
                       const QString& freeLineText = kNoBookmark);

// Adds a list's rows, one per slot, each in blue showing a free slot.
void AddFreeBookmarkRows(QTreeWidget* tree);

class BookmarkList;

// Writes the bookmarks of a document into its side file (the extension "bkm", "bko" or
// "bks"); with no bookmark the old side file goes and none is written. True only when a side
// file with bookmarks was written, so a caller's changed flag is cleared only then. A side file
// that cannot be written or deleted shows "Cannot save the file!", its path and the reason
// (style 48). A document without a name (empty, "[Untitled]") has no side file: nothing is
// deleted or written.
bool SaveSideFile(BookmarkList& list, const QString& documentPath, const QString& extension,
                  const QString& freeLineText = kNoBookmark);
// Reads the side file of a named document into the list; false when there is none.
bool LoadSideFile(BookmarkList& list, const QString& documentPath, const QString& extension);

// Whether writing the text under documentPath must bring that name's side file up to date
// (write the bookmarks, or remove the file when there are none): the bookmarks changed, edits
// moved them, or they were not read from or written to that side file. The last is a text
// saved under another document's name, or one that replaced the text whose bookmarks were
// loaded (import, New): a side file found there describes another text. A document opened and
// saved under its own name keeps its side file. A document without a name has none.
bool SideFileDueOnSave(const BookmarkList& list, bool changed, const QString& documentPath,
                       const QString& extension);

// A text an export writes carries no bookmarks: a side file found under its name described
// the text it replaced, so it goes (reported as a failed save when it cannot be deleted).
void DropSideFileOfExportedText(const QString& documentPath, const QString& extension);

// Insert Bookmark on the caret's line of the list's pane (a toggle: a marked line loses its
// bookmark). With all fifteen slots in use "You can insert max 15 Bookmarks!" is shown and
// nothing changes. True when a slot changed.
bool ToggleBookmarkAtCaret(BookmarkList& list, LeditControl& pane);

// The bookmarks of one pane. The slots' list texts are the record of which slots are in use;
// a list control, when given, shows them as its first fifteen top-level nodes.
class BookmarkList {
  public:
    enum class Toggle { Inserted, Removed, Full };

    explicit BookmarkList(LeditControl* edit = nullptr, QTreeWidget* tree = nullptr);
    void SetEdit(LeditControl* edit) { edit_ = edit; }
    void SetTree(QTreeWidget* tree);

    QString NodeText(int slot) const;  // slots 1 to 15
    bool IsFree(int slot) const;
    bool AnyUsed() const;
    // The line of a used slot as the pane keeps it (it moves with edits); -1 for a free slot.
    int LineOf(int slot) const;
    // Slot of a list node (1 to 15), 0 when the node is none of the first fifteen.
    int SlotOfNode(const QTreeWidgetItem* node) const;

    // Inserts a bookmark on the line into the lowest free slot, or removes it when the line
    // carries one; Full (nothing changed) when all fifteen slots are used.
    Toggle ToggleLine(int line);
    // Frees every slot on the line; false when none carried it.
    bool RemoveLine(int line);
    // Frees all slots (colours, pane bookmarks, list texts); the list then belongs to no side
    // file until one is read or written.
    void Clear();

    // Whether an edit of the text has moved a bookmarked line since the side file was last
    // written or read (the pane's bookmarks move with the lines they are on).
    bool MovedByEdits() const;
    // The side file the slots were last read from or written to (also one found missing);
    // empty after Clear.
    const QString& SideFile() const { return sideFile_; }

    BookmarkEntries Entries() const;
    // Writes the side file of the used slots (see WriteBookmarkFile); the lines written are
    // where the bookmarks stand from then on.
    bool Save(const QString& path, const QString& freeLineText = kNoBookmark);
    // Fills the used slots of the side file into the pane and the list; a line the pane does
    // not hold leaves its slot free. False when there is no file or it cannot be read; slots
    // the file leaves free are not freed.
    bool Load(const QString& path);

  private:
    void SetNode(int slot, const QString& text);
    void FreeSlot(int slot);
    void Mark(int slot, int line, const QString& text);

    LeditControl* edit_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    std::array<QString, kBookmarkSlotCount> nodes_;
    // The line of each slot as last written, read or set by a command (-1: free).
    std::array<int, kBookmarkSlotCount> placed_;
    QString sideFile_;
};

}  // namespace zs
