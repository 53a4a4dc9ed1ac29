// The project window's bookmarks: fifteen per text, their commands on the focused editor, the
// list clicks and the side files of the orchestra (.bko) and the score (.bks).
#include <QTreeWidget>

#include "app/Module1.h"
#include "platform/editor/LeditControl.h"
#include "project_editor/FormORCSCO.h"

namespace zs {

void FormORCSCO::ConnectBookmarkLists() {
    OrcBookmarks.SetEdit(LEDIT1);
    ScoBookmarks.SetEdit(LEDIT2);
    connect(Tree1, &QTreeWidget::itemClicked, this, &FormORCSCO::Tree1_NodeClick);
    connect(Tree2, &QTreeWidget::itemClicked, this, &FormORCSCO::Tree2_NodeClick);
}

std::optional<FormORCSCO::TextSide> FormORCSCO::FocusedText() {
    LeditControl* focused = FocusedEditor();
    if (focused == LEDIT1) return Orchestra();
    if (focused == LEDIT2) return Score();
    return std::nullopt;
}

void FormORCSCO::menuPopupBookmark_Click() {
    const std::optional<TextSide> side = FocusedText();
    if (side && ToggleBookmarkAtCaret(side->bookmarks, *side->edit)) side->bookmarksChanged = true;
}

void FormORCSCO::menuPopupRemoveBookmark_Click() {
    const std::optional<TextSide> side = FocusedText();
    if (!side) return;
    side->edit->GetSelection();
    if (side->bookmarks.RemoveLine(side->edit->StartLine)) side->bookmarksChanged = true;
}

void FormORCSCO::menuPopupRemoveAllBookmarks_Click() {
    const std::optional<TextSide> side = FocusedText();
    if (!side) return;
    side->bookmarks.Clear();
    side->bookmarksChanged = true;
}

namespace {
// A used row selects its line in the list's own editor; the focus stays on the list.
void SelectBookmarkedLine(const BookmarkList& bookmarks, LeditControl* edit,
                          QTreeWidgetItem* node) {
    const int slot = bookmarks.SlotOfNode(node);
    if (slot < 1 || bookmarks.IsFree(slot)) return;
    edit->StartLine = bookmarks.LineOf(slot);
    edit->EndLine = edit->StartLine;
    edit->SetSelection();
}
}  // namespace

void FormORCSCO::Tree1_NodeClick(QTreeWidgetItem* node) {
    SelectBookmarkedLine(OrcBookmarks, LEDIT1, node);
}

void FormORCSCO::Tree2_NodeClick(QTreeWidgetItem* node) {
    SelectBookmarkedLine(ScoBookmarks, LEDIT2, node);
}

void FormORCSCO::SaveBookmarksOf(const TextSide& side) {
    // A side file that could not be written leaves the bookmarks marked as changed.
    if (SaveSideFile(side.bookmarks, side.path, side.sideExtension, side.freeLineText))
        side.bookmarksChanged = false;
}

void FormORCSCO::LoadBookmarksOf(const TextSide& side) {
    side.bookmarksChanged = false;
    LoadSideFile(side.bookmarks, side.path, side.sideExtension);
}

void FormORCSCO::SaveOrcBookmarks() {
    SaveBookmarksOf(Orchestra());
}
void FormORCSCO::SaveScoBookmarks() {
    SaveBookmarksOf(Score());
}
void FormORCSCO::LoadOrcBookmarks() {
    LoadBookmarksOf(Orchestra());
}
void FormORCSCO::LoadScoBookmarks() {
    LoadBookmarksOf(Score());
}
void FormORCSCO::ClearOrcBookmarks() {
    OrcBookmarks.Clear();
}
void FormORCSCO::ClearScoBookmarks() {
    ScoBookmarks.Clear();
}

}  // namespace zs
