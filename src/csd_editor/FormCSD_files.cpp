// Commands of the unified-file editor window: documents (new, open, save, close and Exit, drop,
// properties, the file dialogs' default folder, hand-over) and recent files.
#include <Qsci/qsciscintilla.h>

#include <QAbstractItemView>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "app/FormNew.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "app/SharedProcedures.h"
#include "app/modRegistry.h"
#include "csd_editor/FormCSD.h"
#include "editing/DocumentSave.h"
#include "editing/FileDrops.h"
#include "editing/LineNumberGutter.h"
#include "editing/OpcodeHint.h"
#include "editing/PanelValues.h"
#include "editing/RecentFiles.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/text/TextRules.h"
#include "project_editor/FormORCSCO.h"
#include "runs/RunJobs.h"

namespace zs {

namespace {

// Line break placed between the two sentences of each save prompt, so the question sits on a line
// of its own below the reason.
const QString kCrLf = QStringLiteral("\r\n");
// Caption and pattern pairs joined by bars; the first pair offers all three Csound kinds together,
// and an .orc or .sco picked through it is handed to the project window rather than loaded here.
const QString kOpenFilter = QStringLiteral(
    "CSound Files (*.csd;*.orc;*.sco)|*.csd;*.orc;*.sco|Csd Files (*.csd)|*.csd|Orc/Sco Files "
    "(*.orc;*.sco)|*.orc;*.sco|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
// The .csd pair comes first; the text is written under whatever name the dialog returns.
const QString kSaveFilter =
    QStringLiteral("Csound CSD (*.csd)|*.csd|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

// True only for paths that DocumentKindOf classes as ORC or SCO. The open, drop and recent-file
// commands send such files to the project window through HandOver instead of loading them into
// this pane.
bool IsOtherKind(const QString& path) {
    const QString kind = DocumentKindOf(path);
    return kind == QLatin1String("ORC") || kind == QLatin1String("SCO");
}

}  // namespace

// Every control that can lie under the pointer is registered, so a file dropped anywhere on the
// window opens. For scroll views the viewport is added as well, because in Qt it is the viewport
// that receives a scroll area's drag and drop events.
void FormCSD::ConnectFileDrops() {
    // Drops: the window, its panels and captions, and the panes.
    QList<QWidget*> targets{this,         ClientArea, PicNumeri,  LabelBookmarks,
                            LabelOwnBook, LabelTags,  TextOpcode, TextParametri,
                            TextInstr,    Frame1,     Label1,     Toolbar1};
    // Null entries are skipped, so this only depends on whichever views exist.
    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{List1, Tree, Tree2}) {
        if (!view) continue;
        targets.push_back(view);
        targets.push_back(view->viewport());
    }
    // The panes and their editing engines are added, with the engine's viewport, so drops over the
    // text itself are caught too.
    for (LeditControl* pane : {LEDIT1, LEDIT2}) {
        if (!pane) continue;
        targets.push_back(pane);
        if (QsciScintilla* engine = pane->Engine()) {
            targets.push_back(engine);
            targets.push_back(engine->viewport());
        }
    }
    // A dropped path goes through OpenFileByName, so it gets the same save prompt, bookmark save
    // and ORC/SCO hand-over as any other open.
    AcceptFileDrops(this, targets, [this](const QString& path) { OpenFileByName(path); });
}

// ---- The save prompt, loading and hand-over -----------------------------------------------------

FormCSD::SavePrompt FormCSD::AskToSave(const QString& firstLine, const QString& title) {
    // Returns Go at once for an unmodified main pane. Otherwise Stop tells the caller to keep the
    // current document, Declined means its changes are dropped, and Go means it was saved.
    if (!LEDIT1->IsModified(2)) return SavePrompt::Go;
    const int answer =
        MsgBox(firstLine + kCrLf + QStringLiteral("Do you want to save it?"), 51, title);
    if (answer == vbCancel) return SavePrompt::Stop;
    // No continues without saving: the caller replaces the text and its edits are lost.
    if (answer == vbNo) return SavePrompt::Declined;
    // Yes: a cancelled Save As or a failed save keeps the text, as Cancel does.
    return menuFileSalvaOrchestra_Click() ? SavePrompt::Go : SavePrompt::Stop;
}

// Returns false, and changes nothing, when the file cannot be read. On success it adopts the path,
// clears the modified flag and the undo history, rebuilds the navigator and bookmarks, and syncs
// the second pane. fromRecentList marks a reopen from the recent-files menu.
bool FormCSD::LoadDocument(const QString& path, bool fromRecentList) {
    SharedState& m = Module1();
    // An unreadable file is not adopted: a later Save must not overwrite it with this text. The
    // pane keeps the document it showed (nothing of a file is loaded until all of it is read).
    if (!LoadPaneText(*LEDIT1, path, CsdFileState)) return false;
    m.CsdFilePath = path;
    // A reopen from the recent list points the file dialog at the current folder.
    if (fromRecentList) CommonDialog1.InitDir = CommonDialog::CurrentFolder();
    ResetCsdFileAttributes();
    ResetNavigatorTrees();
    LEDIT1->ClearModify(2);
    // Without this, undo could step back into the text of the previous document.
    LEDIT1->EmptyUndoBuffer();
    SetCaption(m.CsdFilePath);
    DrawLineNumbers();
    LoadBookmarks();
    // A recent-list reopen leaves the list in its order; any other open moves the path to the
    // front.
    if (!fromRecentList) UpdateRecentFiles(m.CsdFilePath);
    // A shown second pane gets the new text so both panes show the one document.
    if (!LEDIT2->isHidden()) CopyMainPaneToSecond();
    return true;
}

// Both shared paths are cleared first, then the one matching the file's kind is set. An empty
// path, as from New ORC/SCO, leaves both empty. The modified flag is cleared so Form_Unload does
// not ask again. HandingOver stops it from saving bookmarks, and ExitRequested being false keeps
// the opcode table open.
void FormCSD::HandOver(const QString& path) {
    SharedState& m = Module1();
    m.OrcFilePath.clear();
    m.ScoFilePath.clear();
    const QString kind = DocumentKindOf(path);
    if (kind == QLatin1String("ORC"))
        m.OrcFilePath = path;
    else if (kind == QLatin1String("SCO"))
        m.ScoFilePath = path;
    TrovaPosForm();
    LEDIT1->ClearModify(2);
    // The close handler must not write this document's bookmarks under the other path.
    HandingOver = true;
    // The project window is shown before this one unloads.
    FormInstance<FormORCSCO>::Get().Show();
    Unload(UnloadMode::Program);
}

// Unlike LoadDocument, a file that cannot be read leaves an empty untitled document, with its
// saved file state forgotten, rather than the previous text.
void FormCSD::LoadCurrentFile(const QString& path) {
    SharedState& m = Module1();
    if (!LoadPaneText(*LEDIT1, path, CsdFileState)) {
        LEDIT1->Clear();
        m.CsdFilePath = kUntitled;
        CsdFileState.Forget();
        SetCaption(m.CsdFilePath);
        LEDIT1->ClearModify(2);
        return;
    }
    m.CsdFilePath = path;
    ResetCsdFileAttributes();
    SetCaption(path);
    ResetNavigatorTrees();
    LoadBookmarks();
    LEDIT1->ClearModify(2);
    LEDIT1->EmptyUndoBuffer();
    UpdateRecentFiles(path);
    CommonDialog1.InitDir = path;
    if (!LEDIT2->isHidden()) CopyMainPaneToSecond();
}

void FormCSD::ResetCsdFileAttributes() {
    MakeFileNormal(Module1().CsdFilePath);
}

// The iterator walks every item at every depth, so a tree with 3 top-level items holding 2
// children in all gives a count of 5. Each caption becomes "..." and the pane's own bookmarks are
// emptied.
void FormCSD::ResetNavigatorTrees() {
    SharedState& m = Module1();
    int count = 0;
    if (Tree) {
        for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
            (*it)->setText(0, QStringLiteral("..."));
            ++count;
        }
    }
    m.CsdTreeNodeCount = count;
    Bookmarks.Clear();
}

// ---- File commands ------------------------------------------------------------------------------

void FormCSD::menuFileNuovaOrchestra_Click() {
    SharedState& m = Module1();
    // Stop covers Cancel and a save that did not happen; the current text and focus stay.
    if (AskToSave(QStringLiteral("File has changed!"), QStringLiteral("New File")) ==
        SavePrompt::Stop) {
        LEDIT1->SetFocus();
        return;
    }
    // Pending bookmarks are written under the old document's path before it is replaced.
    if (m.CsdBookmarksChanged) SaveBookmarks();
    // Cleared so that closing the chooser without a choice leaves it empty, and nothing further
    // happens.
    m.NewDocumentKind.clear();
    FormInstance<FormNew>::Get().Show(true, this);
    if (m.NewDocumentKind.isEmpty()) return;
    // A new ORC/SCO pair empties both panes and hands over with no path, so the project window
    // starts with neither file.
    if (m.NewDocumentKind == QLatin1String("NEWORCSCO")) {
        LEDIT1->Clear();
        LEDIT2->Clear();
        HandOver(QString());
        return;
    }
    // Any kind other than the two handled here is ignored.
    if (m.NewDocumentKind != QLatin1String("NEWCSD")) return;
    LEDIT1->Clear();
    LEDIT2->Clear();
    ResetNavigatorTrees();
    m.CsdFilePath = kUntitled;
    CsdFileState.Forget();
    LEDIT1->SetFocus();
    ResetOpcodeBar(*TextOpcode, *TextParametri);
    SetCaption(m.CsdFilePath);
    DrawLineNumbers();
    LEDIT1->ClearModify(2);
    // The second pane is hidden, emptied and reset before the view is unsplit, so it keeps no text
    // or undo history from the last document.
    LEDIT2->hide();
    LEDIT2->SetText(QString());
    LEDIT2->Clear();
    LEDIT2->ClearModify(2);
    LEDIT2->EmptyUndoBuffer();
    UnsplitView();
}

void FormCSD::menuFileApriOrchestra_Click() {
    SharedState& m = Module1();
    if (AskToSave(QStringLiteral("File has changed!"), QStringLiteral("Open File")) ==
        SavePrompt::Stop) {
        LEDIT1->SetFocus();
        return;
    }
    if (m.CsdBookmarksChanged) SaveBookmarks();
    const QString path = AskFileName(CommonDialog1, this, FileDialogKind::Open,
                                     QStringLiteral("Open File"), kOpenFilter);
    // A cancelled dialog leaves the current document as it was, even when its changes were
    // declined.
    if (path.isEmpty()) return;
    if (IsOtherKind(path)) {
        // The shared CSD path takes the ORC/SCO path before the hand-over.
        m.CsdFilePath = path;
        HandOver(path);
        return;
    }
    // A failed load keeps the previous document shown under its previous path.
    LoadDocument(path, false);
}

// Returns whether the text reached disk; AskToSave and Form_Unload keep the window when it is
// false. An untitled document goes through Save As.
bool FormCSD::menuFileSalvaOrchestra_Click() {
    SharedState& m = Module1();
    if (IsUnnamed(m.CsdFilePath)) return menuFileSalvaOrchestraNome_Click();
    if (!SavePaneText(*LEDIT1, m.CsdFilePath, QStringLiteral("Save File"), CsdFileState))
        return false;
    SaveBookmarksWithText();
    SetCaption(m.CsdFilePath);
    LEDIT1->ClearModify(2);
    return true;
}

bool FormCSD::menuFileSalvaOrchestraNome_Click() {
    SharedState& m = Module1();
    const QString path = AskFileName(CommonDialog1, this, FileDialogKind::Save,
                                     QStringLiteral("Save File As ..."), kSaveFilter);
    // A cancelled dialog counts as not saved.
    if (path.isEmpty()) return false;
    // The document takes the new name only once it is written there.
    if (!SavePaneText(*LEDIT1, path, QStringLiteral("Save File As ..."), CsdFileState)) {
        CommonDialog1.SaveFailed();
        return false;
    }
    // The path changes only after the write succeeds, so a failed Save As keeps the old name and
    // the modified flag.
    m.CsdFilePath = path;
    SaveBookmarksWithText();
    SetCaption(m.CsdFilePath);
    LEDIT1->SetFocus();
    LEDIT1->ClearModify(2);
    return true;
}

// The flag is set before unloading so Form_Unload closes the opcode table, as on a real exit.
void FormCSD::menuFileEsci_Click() {
    Module1().ExitRequested = true;
    // A window kept open by Cancel is not exiting: a later hand-over must leave the program's
    // files open for the project window.
    if (!Unload(UnloadMode::Program)) Module1().ExitRequested = false;
}

void FormCSD::Form_Unload(bool& cancel) {
    SharedState& m = Module1();
    // Set only when the user answers No; the bookmarks and the panel layout are then not stored.
    bool declined = false;
    if (LEDIT1->IsModified(2)) {
        const int answer = MsgBox(QStringLiteral("File CSD has changed!") + kCrLf +
                                      QStringLiteral("Do you want to save it?"),
                                  51, QStringLiteral("Exit Program"));
        // Cancel, and Yes whose save did not happen, keep the window and its text.
        if (answer == vbCancel || (answer == vbYes && !menuFileSalvaOrchestra_Click())) {
            cancel = true;
            return;
        }
        declined = answer == vbNo;
    }
    if (!declined) {
        // During a hand-over the bookmarks belong to the path being left behind, so they are not
        // written.
        if (m.CsdBookmarksChanged && !HandingOver) SaveBookmarks();
        if (m.RememberLayout == QLatin1String("YES")) StorePanelValues(true);
    }
    // A hand-over leaves the program's files open for the project window.
    if (!(UnloadingByProgram() && !m.ExitRequested)) CloseOpcodeTable();
    // The Csound log under the root folder is deleted on every unload, unless the root folder is
    // empty.
    if (!m.RootFolder.isEmpty()) QFile::remove(CsoundLogPath(m.RootFolder));
}

void FormCSD::menuFileProprieta_Click() {
    const QString& path = Module1().CsdFilePath;
    // Only an empty path is refused; an untitled document's name passes through to
    // ShowFileProperties.
    if (path.isEmpty()) {
        MsgBox(QStringLiteral("Cannot find File!"), 48);
        return;
    }
    ShowFileProperties(path, this);
}

void FormCSD::OpenFileByName(const QString& path) {
    SharedState& m = Module1();
    if (AskToSave(QStringLiteral("File has changed!"), QStringLiteral("Save File")) ==
        SavePrompt::Stop) {
        LEDIT1->SetFocus();
        return;
    }
    // Unlike the menu commands, bookmarks are saved whether or not they changed.
    SaveBookmarks();
    m.OpenRequestPath = path;
    if (IsOtherKind(path)) {
        HandOver(path);
        return;
    }
    // Focus returns to the pane only when the file loaded.
    if (LoadDocument(m.OpenRequestPath, false)) LEDIT1->SetFocus();
}

void FormCSD::buttonDefaultDir_Click() {
    CommonDialog1.InitDir = Module1().DefaultDirectory;
}

// ---- Recent files -------------------------------------------------------------------------------

void FormCSD::UpdateRecentFiles(const QString& path) {
    // Captions are redrawn only when PushRecentFile reports that the list changed.
    if (PushRecentFile(path)) ShowRecentFileCaptions();
}

void FormCSD::ShowRecentFileCaptions() {
    zs::ShowRecentFileCaptions(menuLastFile);
}

void FormCSD::menuLastFile_Click(int index) {
    SharedState& m = Module1();
    // Indices outside 0 to kRecentFileCount minus 1 are ignored, and a "..." caption marks an
    // empty slot.
    if (index < 0 || index >= kRecentFileCount) return;
    if (menuLastFile[index] && menuLastFile[index]->text() == QLatin1String("...")) return;
    // The menu shows shortened captions: the path comes from the store.
    const QString path = ReadRecentFiles()[index];
    // A missing file is reported before the save prompt, so the current document is never touched
    // for it.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        MsgBox(QStringLiteral("File not found!"), 48, QStringLiteral("File Error"));
        return;
    }
    if (AskToSave(QStringLiteral("File has changed!"), QStringLiteral("Save File")) ==
        SavePrompt::Stop) {
        LEDIT1->SetFocus();
        return;
    }
    if (m.CsdBookmarksChanged) SaveBookmarks();
    if (IsOtherKind(path)) {
        m.CsdFilePath = path;
        HandOver(path);
        return;
    }
    // true keeps the recent list in its order and sets the dialog's folder.
    LoadDocument(path, true);
}

}  // namespace zs
