// Bookmarks of one editor pane and their side file.
#include "editing/Bookmarks.h"

#include <QFile>
#include <QTreeWidget>

#include "app/Module1.h"
#include "app/SharedProcedures.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/FixedRecordFile.h"
#include "platform/files/Paths.h"
#include "platform/files/SafeFile.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextRules.h"

namespace zs {

// The dot is put in front of the extension here, so callers pass it bare ("bkm", not ".bkm").
QString BookmarkFileName(const QString& documentPath, const QString& extension) {
    return paths::ChangeLastExtension(documentPath, QLatin1Char('.') + extension);
}

// Only the first 16 characters are taken before trimming, so leading blanks count against them.
// The second trim removes what the first left at either end as a carriage return or tab, once it
// has become a blank.
QString BookmarkNodeText(const QString& lineText) {
    QString text = TrimBlanks(lineText.left(16));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return QStringLiteral("-> ") + TrimBlanks(text);
}

// Records go out in slot order, one 40-byte record of two 20-byte fields per slot, so slot n
// starts at (n-1)*40. That is the offset ParseBookmarkFile reads it from. All fifteen records are
// written, used or not.
QByteArray BookmarkFileBytes(const BookmarkEntries& entries, const QString& freeLineText) {
    QByteArray bytes;
    for (const BookmarkEntry& e : entries) {
        if (e.used()) {
            bytes += FixedRecordFile::Field(NumText(e.line), kBookmarkFieldLength);
            bytes += FixedRecordFile::Field(e.nodeText, kBookmarkFieldLength);
        } else {
            bytes += FixedRecordFile::Field(freeLineText, kBookmarkFieldLength);
            bytes += FixedRecordFile::Field(kNoBookmark, kBookmarkFieldLength);
        }
    }
    return bytes;
}

// Example: slot 3 (i = 2) reads its line text from bytes 80-99 and its list text from bytes
// 100-119. The first record that is cut short ends the loop, so it and every later slot stay free
// (line -1, empty list text).
BookmarkEntries ParseBookmarkFile(const QByteArray& bytes) {
    BookmarkEntries entries;
    for (int i = 0; i < kBookmarkSlotCount; ++i) {
        const qsizetype at = qsizetype(i) * kBookmarkRecordLength;
        if (at + kBookmarkRecordLength > bytes.size()) break;
        const QString lineText = FromAnsi(bytes.mid(at, kBookmarkFieldLength));
        const QString nodeText =
            FromAnsi(bytes.mid(at + kBookmarkFieldLength, kBookmarkFieldLength));
        if (TrimBlanks(nodeText) == kNoBookmark) continue;
        // A line number that cannot be represented leaves the slot free.
        const auto line = ToInt32(Val(lineText));
        if (!line) continue;
        entries[i].line = *line;
        entries[i].nodeText = nodeText;
    }
    return entries;
}

// A single used slot is enough to write the whole file. Otherwise the file is removed, and the
// result of that removal is returned.
bool WriteBookmarkFile(const QString& path, const BookmarkEntries& entries,
                       const QString& freeLineText) {
    bool any = false;
    for (const BookmarkEntry& e : entries) any = any || e.used();
    if (!any) return RemoveFile(path);
    // The name comes from the document's: a link found there is replaced, never written
    // through.
    return WriteFileAtomically(path, BookmarkFileBytes(entries, freeLineText),
                               LinkSave::ReplaceLink);
}

// The rows are added as top-level items in slot order. SetNode and SlotOfNode map slot n to
// top-level row n-1.
void AddFreeBookmarkRows(QTreeWidget* tree) {
    const QColor blue = ToQColor(RGB(0, 0, 255));
    for (int slot = 1; slot <= kBookmarkSlotCount; ++slot) {
        auto* node = new QTreeWidgetItem(tree, QStringList{kFreeBookmarkNode});
        node->setForeground(0, blue);
    }
}

// nodes_ must be filled before SetTree, which copies each slot's text into the tree rows.
BookmarkList::BookmarkList(LeditControl* edit, QTreeWidget* tree) : edit_(edit) {
    nodes_.fill(kFreeBookmarkNode);
    placed_.fill(-1);
    SetTree(tree);
}

// A newly given tree is brought up to the slots' current texts. A tree with fewer than fifteen
// rows shows only the slots that have rows.
void BookmarkList::SetTree(QTreeWidget* tree) {
    tree_ = tree;
    for (int slot = 1; slot <= kBookmarkSlotCount; ++slot) SetNode(slot, nodes_[slot - 1]);
}

QString BookmarkList::NodeText(int slot) const {
    if (slot < 1 || slot > kBookmarkSlotCount) return QString();
    return nodes_[slot - 1];
}

// A slot outside 1 to 15 has an empty text, so it counts as not free. The loops here only ask
// about 1 to 15.
bool BookmarkList::IsFree(int slot) const {
    return NodeText(slot) == kFreeBookmarkNode;
}

bool BookmarkList::AnyUsed() const {
    for (int slot = 1; slot <= kBookmarkSlotCount; ++slot)
        if (!IsFree(slot)) return true;
    return false;
}

// The pane moves its bookmarks as lines are inserted and deleted, so this is the current line, not
// the one stored in placed_.
int BookmarkList::LineOf(int slot) const {
    if (!edit_ || IsFree(slot)) return -1;
    return edit_->GetBookmarkLine(slot);
}

// Child nodes, a missing tree and rows past the fifteenth all give 0.
int BookmarkList::SlotOfNode(const QTreeWidgetItem* node) const {
    if (!tree_ || !node || node->parent()) return 0;
    const int index = tree_->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(node));
    return index >= 0 && index < kBookmarkSlotCount ? index + 1 : 0;
}

// The used slots are counted first, so with all fifteen in use Full is returned before the line is
// looked at.
BookmarkList::Toggle BookmarkList::ToggleLine(int line) {
    int used = 0;
    for (int slot = 1; slot <= kBookmarkSlotCount; ++slot)
        if (!IsFree(slot)) ++used;
    if (used >= kBookmarkSlotCount) return Toggle::Full;
    if (RemoveLine(line)) return Toggle::Removed;
    for (int slot = 1; slot <= kBookmarkSlotCount; ++slot) {
        if (!IsFree(slot)) continue;
        // Without a pane the text is empty, and Mark then changes nothing.
        const QString text = edit_ ? edit_->GetLine(line) : QString();
        Mark(slot, line, BookmarkNodeText(text));
        break;
    }
    return Toggle::Inserted;
}

// Every slot on the line is freed, not just the first, so a line held by two slots loses both.
bool BookmarkList::RemoveLine(int line) {
    bool removed = false;
    for (int slot = 1; slot <= kBookmarkSlotCount; ++slot) {
        if (IsFree(slot) || LineOf(slot) != line) continue;
        FreeSlot(slot);
        removed = true;
    }
    return removed;
}

// Emptying sideFile_ makes SideFileDueOnSave see a mismatch with any document name.
void BookmarkList::Clear() {
    for (int slot = 1; slot <= kBookmarkSlotCount; ++slot) FreeSlot(slot);
    sideFile_.clear();
}

// Free slots keep the defaults (line -1, empty text), so their used() is false when written.
BookmarkEntries BookmarkList::Entries() const {
    BookmarkEntries entries;
    for (int slot = 1; slot <= kBookmarkSlotCount; ++slot) {
        if (IsFree(slot)) continue;
        entries[slot - 1].line = LineOf(slot);
        entries[slot - 1].nodeText = NodeText(slot);
    }
    return entries;
}

// placed_ holds the line at the last save, load or command. The pane's current line differing from
// it means edits shifted the bookmark.
bool BookmarkList::MovedByEdits() const {
    for (int slot = 1; slot <= kBookmarkSlotCount; ++slot)
        if (!IsFree(slot) && LineOf(slot) != placed_[slot - 1]) return true;
    return false;
}

// placed_ and sideFile_ change only after a successful write. After a failed save, MovedByEdits
// and SideFile still report the old state.
bool BookmarkList::Save(const QString& path, const QString& freeLineText) {
    const BookmarkEntries entries = Entries();
    if (!WriteBookmarkFile(path, entries, freeLineText)) return false;
    for (int slot = 1; slot <= kBookmarkSlotCount; ++slot)
        placed_[slot - 1] = entries[slot - 1].line;
    sideFile_ = path;
    return true;
}

// The name is recorded before the open, so a missing file still counts as this document's side
// file.
bool BookmarkList::Load(const QString& path) {
    // No side file there is what that name's side file says too: no bookmarks.
    sideFile_ = path;
    QFile file;
    if (!OpenRegularFile(file, path)) return false;
    // At most fifteen records (600 bytes) are read; anything past them is ignored.
    const BookmarkEntries entries =
        ParseBookmarkFile(file.read(qint64(kBookmarkSlotCount) * kBookmarkRecordLength));
    for (int slot = 1; slot <= kBookmarkSlotCount; ++slot) {
        const BookmarkEntry& e = entries[slot - 1];
        if (!e.used()) continue;
        // A line the text does not hold (the file was edited elsewhere) is left out.
        if (!edit_ || e.line < 1 || e.line > edit_->LineCount()) continue;
        Mark(slot, e.line, e.nodeText);
    }
    return true;
}

// nodes_ is always updated, since it alone records which slots are used. The tree row is updated
// only when it exists.
void BookmarkList::SetNode(int slot, const QString& text) {
    nodes_[slot - 1] = text;
    if (!tree_ || slot > tree_->topLevelItemCount()) return;
    if (QTreeWidgetItem* item = tree_->topLevelItem(slot - 1)) item->setText(0, text);
}

// The pane's colours and bookmark are removed before the list text is reset, so the slot reads
// free only once the pane holds nothing for it.
void BookmarkList::FreeSlot(int slot) {
    if (edit_) {
        edit_->RemoveBookmarkBackColor(slot);
        edit_->RemoveBookmarkForeColor(slot);
        edit_->SetBookmark(slot, -1);
    }
    SetNode(slot, kFreeBookmarkNode);
    placed_[slot - 1] = -1;
}

// When the pane refuses the line, the slot keeps its previous colours, text and placed_ line.
void BookmarkList::Mark(int slot, int line, const QString& text) {
    if (!edit_ || !edit_->SetBookmark(slot, line)) return;
    edit_->SetBookmarkBackColor(slot, kBookmarkBackColor);
    edit_->SetBookmarkForeColor(slot, kBookmarkForeColor);
    SetNode(slot, text);
    placed_[slot - 1] = line;
}

// AnyUsed is taken before Save. So a successful save with no bookmarks, which deletes the file,
// returns false, and a caller's changed flag stays set.
bool SaveSideFile(BookmarkList& list, const QString& documentPath, const QString& extension,
                  const QString& freeLineText) {
    if (IsUnnamed(documentPath)) return false;
    const bool any = list.AnyUsed();
    const QString path = BookmarkFileName(documentPath, extension);
    if (list.Save(path, freeLineText)) return any;
    // Reported as every failed write is: the bookmarks would otherwise be lost unseen.
    MsgBox(CannotSaveMessage(path), 48);
    return false;
}

// An unnamed document is skipped, as there is no side file name to derive.
void DropSideFileOfExportedText(const QString& documentPath, const QString& extension) {
    if (IsUnnamed(documentPath)) return;
    const QString path = BookmarkFileName(documentPath, extension);
    if (!RemoveFile(path)) MsgBox(CannotSaveMessage(path), 48);
}

// Inserted and Removed both return true; only Full shows the message and returns false.
bool ToggleBookmarkAtCaret(BookmarkList& list, LeditControl& pane) {
    pane.GetSelection();
    if (list.ToggleLine(pane.StartLine) != BookmarkList::Toggle::Full) return true;
    MsgBox(QStringLiteral("You can insert max 15 Bookmarks!"), 64,
           QStringLiteral("Bookmark informations"));
    return false;
}

// Load records the side file's name even when it is missing, so a later SideFileDueOnSave under
// the same name compares equal.
bool LoadSideFile(BookmarkList& list, const QString& documentPath, const QString& extension) {
    if (IsUnnamed(documentPath)) return false;
    return list.Load(BookmarkFileName(documentPath, extension));
}

// Example: bookmarks loaded from a.bkm and the text saved as b.csd. SideFile() is a.bkm and the
// computed name is b.bkm, so the side file is due.
bool SideFileDueOnSave(const BookmarkList& list, bool changed, const QString& documentPath,
                       const QString& extension) {
    if (IsUnnamed(documentPath)) return false;
    return changed || list.MovedByEdits() ||
           list.SideFile() != BookmarkFileName(documentPath, extension);
}

}  // namespace zs
