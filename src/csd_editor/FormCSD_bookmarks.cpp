// The unified-file editor window's bookmarks: their commands on the main pane, the list's clicks
// and the side file (.bkm).
#include <QTreeWidget>

#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/editor/LeditControl.h"

namespace zs {

namespace {
// Saving, the due check and loading all pass this one extension, so they name the same side file
// beside CsdFilePath.
const QString kSideFileExtension = QStringLiteral("bkm");
}  // namespace

void FormCSD::ConnectBookmarkList() {
    Bookmarks.SetEdit(LEDIT1);
    Bookmarks.SetTree(Tree2);
    connect(Tree2, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { Tree2_NodeClick(node); });
}

void FormCSD::menuPopupBookmark_Click() {
    if (ToggleBookmarkAtCaret(Bookmarks, *LEDIT1)) Module1().CsdBookmarksChanged = true;
}

void FormCSD::menuPopupRemoveBookmark_Click() {
    // GetSelection refreshes StartLine before it is read, so the bookmark removed is the one on
    // the selection's first line; the changed flag is set only when one was there.
    LEDIT1->GetSelection();
    if (Bookmarks.RemoveLine(LEDIT1->StartLine)) Module1().CsdBookmarksChanged = true;
}

void FormCSD::menuPopupRemoveAllBookmarks_Click() {
    Bookmarks.Clear();
    // The flag is set even when the list was already empty.
    Module1().CsdBookmarksChanged = true;
}

void FormCSD::Tree2_NodeClick(QTreeWidgetItem* node) {
    const int slot = Bookmarks.SlotOfNode(node);
    // A node with no slot above zero, or a freed slot, leaves the caret alone and only returns
    // focus to the pane.
    if (slot > 0 && !Bookmarks.IsFree(slot)) {
        const int line = Bookmarks.LineOf(slot);
        LEDIT1->StartLine = line;
        LEDIT1->EndLine = line;
        LEDIT1->SetSelection();
    }
    LEDIT1->SetFocus();
}

void FormCSD::SaveBookmarks() {
    SharedState& m = Module1();
    // The flag clears only when the side file was written, so after a failed save it stays due.
    if (SaveSideFile(Bookmarks, m.CsdFilePath, kSideFileExtension)) m.CsdBookmarksChanged = false;
}

void FormCSD::SaveBookmarksWithText() {
    const SharedState& m = Module1();
    if (SideFileDueOnSave(Bookmarks, m.CsdBookmarksChanged, m.CsdFilePath, kSideFileExtension))
        SaveBookmarks();
}

void FormCSD::LoadBookmarks() {
    SharedState& m = Module1();
    if (LoadSideFile(Bookmarks, m.CsdFilePath, kSideFileExtension)) m.CsdBookmarksChanged = false;
}

}  // namespace zs
