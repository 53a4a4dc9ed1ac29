// The project window's documents: new, open, save and save as of the project and of each
// text, opening a project from one path with its partner text, the hand-over to the
// unified-file editor, attributes, file properties, recent files, and closing with Exit.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>

#include "app/FormNew.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "app/SharedProcedures.h"
#include "csd_editor/FormCSD.h"
#include "editing/DocumentSave.h"
#include "editing/FileDrops.h"
#include "editing/LineNumberGutter.h"
#include "editing/OpcodeHint.h"
#include "editing/PanelValues.h"
#include "editing/RecentFiles.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/Paths.h"
#include "project_editor/FormORCSCO.h"
#include "runs/RunJobs.h"

namespace zs {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kProjectFilter = QStringLiteral(
    "CSound Files (*.csd;*.orc)|*.csd;*.orc|Orc/Sco Files (*.orc & *.sco)|*.orc|"
    "Csd Files (*.csd)|*.csd|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
const QString kProjectChanged = QStringLiteral("Project has changed!");
const QString kProjectSaveFilter = QStringLiteral("Csound files (orc & sco)|*.orc");

// The score of a project named by its orchestra: the orchestra's extension replaced by
// ".sco"; a name without one gets ".sco" appended.
QString ProjectScorePath(const QString& orchestra) {
    return paths::ChangeLastExtension(orchestra, QStringLiteral(".sco"));
}

}  // namespace

QString FindPartnerFile(const QString& path, const QString& newKind) {
    // A hidden file does not count as a partner.
    return paths::ExistingFileInAnyCase(
        paths::ChangeLastExtension(path, QLatin1Char('.') + newKind), false);
}

void FormORCSCO::ConnectFileDrops() {
    // Files dropped on the window's own background, its gutters, hint bar, labels and
    // toolbars; the editors, lists and panels take none.
    AcceptFileDrops(
        this,
        QList<QWidget*>{ClientArea, PicNumeri1, PicNumeri2, TextOpcode, TextParametri,
                        LabelOrchestra, LabelScore, Toolbar1, Toolbar2, Toolbar3},
        [this](const QString& path) { OpenFileByName(path); },
        [this](QWidget* target, const QPoint& at) {
            return target == ClientArea && ClientArea->childAt(at) != nullptr;
        });
}

FormORCSCO::TextSide FormORCSCO::Orchestra() {
    SharedState& m = Module1();
    return {LEDIT1,
            m.OrcFilePath,
            LabelOrchestra,
            QStringLiteral("File Orchestra: "),
            QStringLiteral("File Orchestra has changed!"),
            QStringLiteral("Orchestra"),
            QStringLiteral("Csound Orchestra (*.orc)|*.orc|All Files (*.*)|*.*"),
            QStringLiteral(
                "Csound Orchestra (*.orc)|*.orc|Text Files (*.txt)|*.txt|All Files (*.*)|*.*"),
            m.OrcBookmarksChanged,
            OrcBookmarks,
            QStringLiteral("bko"),
            kNoBookmark,
            &FormORCSCO::menuFileSalvaOrchestra_Click,
            &FormORCSCO::menuFileSalvaOrchestraNome_Click,
            &FormORCSCO::ResetOrcFileAttributes,
            OrcFileState};
}

FormORCSCO::TextSide FormORCSCO::Score() {
    SharedState& m = Module1();
    return {
        LEDIT2,
        m.ScoFilePath,
        LabelScore,
        QStringLiteral("File Score: "),
        QStringLiteral("File Score has changed!"),
        QStringLiteral("Score"),
        QStringLiteral("Csound Score (*.sco)|*.sco|All Files (*.*)|*.*"),
        QStringLiteral("Csound Score (*.sco)|*.sco|Text Files (*.txt)|*.txt|All Files (*.*)|*.*"),
        m.ScoBookmarksChanged,
        ScoBookmarks,
        QStringLiteral("bks"),
        QStringLiteral("---"),
        &FormORCSCO::menuFileSalvaScore_Click,
        &FormORCSCO::menuFileSalvaScoreNome_Click,
        &FormORCSCO::ResetScoFileAttributes,
        ScoFileState};
}

// ---- Prompts, loading, writing ------------------------------------------------------------------

FormORCSCO::SavePrompt FormORCSCO::AskToSaveProject(const QString& firstLine,
                                                    const QString& title) {
    SharedState& m = Module1();
    if (LEDIT1->IsModified(2) || LEDIT2->IsModified(2)) {
        const int answer =
            MsgBox(firstLine + kCrLf + QStringLiteral("Do you want to save it?"), 51, title);
        // Yes whose save does not complete keeps the texts, as Cancel does.
        if (answer == vbCancel || (answer == vbYes && !menuFileSalvaProgetto_Click())) {
            LEDIT1->SetFocus();
            return SavePrompt::Stop;
        }
    }
    if (m.OrcBookmarksChanged) SaveOrcBookmarks();
    if (m.ScoBookmarksChanged) SaveScoBookmarks();
    return SavePrompt::Go;
}

FormORCSCO::SavePrompt FormORCSCO::AskToSaveText(const TextSide& side, const QString& title) {
    if (side.edit->IsModified(2)) {
        const int answer =
            MsgBox(side.changedLine + kCrLf + QStringLiteral("Do you want to save it?"), 51, title);
        if (answer == vbCancel || (answer == vbYes && !(this->*side.save)())) {
            side.edit->SetFocus();
            return SavePrompt::Stop;
        }
    }
    if (side.bookmarksChanged) SaveBookmarksOf(side);
    return SavePrompt::Go;
}

void FormORCSCO::ShowLabel(const TextSide& side) {
    side.label->setText(side.caption + side.path);
    // A text still modified gets its mark back at the next tick.
    WakeMarks();
}

bool FormORCSCO::LoadText(const TextSide& side, const QString& path) {
    side.edit->Clear();
    if (!LoadPaneText(*side.edit, path, side.file)) {
        // Not adopted: a later save must not overwrite the file with what was not read.
        side.edit->Clear();
        side.path = kUntitled;
        side.file.Forget();
        ShowLabel(side);
        side.edit->ClearModify(2);
        return false;
    }
    side.path = path;
    ShowLabel(side);
    (this->*side.resetAttributes)();
    side.edit->ClearModify(2);
    return true;
}

bool FormORCSCO::WriteText(const TextSide& side, const QString& path, const QString& title) {
    if (!SavePaneText(*side.edit, path, title, side.file)) return false;
    side.path = path;
    if (SideFileDueOnSave(side.bookmarks, side.bookmarksChanged, side.path, side.sideExtension))
        SaveBookmarksOf(side);
    side.edit->ClearModify(2);
    ShowLabel(side);
    return true;
}

void FormORCSCO::MakeEmptyProject() {
    SharedState& m = Module1();
    ClearOrcBookmarks();
    ClearScoBookmarks();
    m.OrcFilePath = kUntitled;
    m.ScoFilePath = kUntitled;
    OrcFileState.Forget();
    ScoFileState.Forget();
    LabelOrchestra->setText(QStringLiteral("File Orchestra: [Untitled]"));
    LabelScore->setText(QStringLiteral("File Score: [Untitled]"));
    ResetOpcodeBar(*TextOpcode, *TextParametri);
    LEDIT1->Clear();
    LEDIT2->Clear();
    DrawLineNumbers1();
    DrawLineNumbers2();
    LEDIT1->ClearModify(2);
    LEDIT2->ClearModify(2);
    LEDIT1->SetFocus();
}

void FormORCSCO::HandOverToCsd(const QString& path) {
    SharedState& m = Module1();
    m.CsdFilePath = path;
    m.OrcFilePath.clear();
    m.ScoFilePath.clear();
    TrovaPosForm();
    FormInstance<FormCSD>::Get().Show();
    // Nothing left to save: the closing shows no prompt.
    LEDIT1->ClearModify(2);
    LEDIT2->ClearModify(2);
    Unload(UnloadMode::Program);
}

// ---- Project commands ---------------------------------------------------------------------------

void FormORCSCO::menuFileNuovoProgetto_Click() {
    SharedState& m = Module1();
    if (AskToSaveProject(kProjectChanged, QStringLiteral("New Project")) == SavePrompt::Stop)
        return;
    m.NewDocumentKind.clear();
    FormInstance<FormNew>::Get().Show(true, this);
    if (m.NewDocumentKind == QLatin1String("NEWCSD")) {
        LEDIT1->Clear();
        LEDIT2->Clear();
        HandOverToCsd(QString());
    } else if (m.NewDocumentKind == QLatin1String("NEWORCSCO")) {
        MakeEmptyProject();
    }
}

void FormORCSCO::menuFileApriProgetto_Click() {
    if (AskToSaveProject(kProjectChanged, QStringLiteral("Open Project")) == SavePrompt::Stop)
        return;
    const QString path = AskFileName(CommonDialog1, this, FileDialogKind::Open,
                                     QStringLiteral("Open Project"), kProjectFilter);
    if (path.isEmpty()) return;
    if (DocumentKindOf(path) != QLatin1String("ORC")) {
        HandOverToCsd(path);
        return;
    }
    const QString described = ProjectScorePath(path);
    const QString score = paths::ExistingFileInAnyCase(described, false);
    if (score.isEmpty()) {
        MsgBox(QStringLiteral("File Score: ") + described + QStringLiteral(" hasn't found!"), 48);
        MakeEmptyProject();
        return;
    }
    // Both files are read, or nothing changes.
    if (!CheckDocument(path) || !CheckDocument(score)) return;
    LoadText(Orchestra(), path);
    LoadText(Score(), score);
    ClearOrcBookmarks();
    ClearScoBookmarks();
    LoadOrcBookmarks();
    LoadScoBookmarks();
    LEDIT1->SetFocus();
    DrawLineNumbers1();
    DrawLineNumbers2();
    UpdateRecentFiles(Module1().OrcFilePath);
    UpdateRecentFiles(Module1().ScoFilePath);
}

bool FormORCSCO::menuFileSalvaProgetto_Click() {
    SharedState& m = Module1();
    // A text without a file (also a partner that was missing) needs names first.
    if (IsUnnamed(m.OrcFilePath) || IsUnnamed(m.ScoFilePath))
        return menuFileSalvaProgettoNome_Click();
    const QString title = QStringLiteral("Save Project");
    const bool orchestra = WriteText(Orchestra(), m.OrcFilePath, title);
    const bool score = WriteText(Score(), m.ScoFilePath, title);
    return orchestra && score;
}

bool FormORCSCO::menuFileSalvaProgettoNome_Click() {
    const QString title = QStringLiteral("Save Project As ... (*.ORC / *.SCO)");
    const QString path =
        AskFileName(CommonDialog1, this, FileDialogKind::Save, title, kProjectSaveFilter);
    if (path.isEmpty()) return false;
    QString orchestra = path;
    const QString score = ProjectScorePath(path);
    // A name chosen as the score would have both texts written to one file.
    if (score == orchestra) orchestra = paths::ChangeLastExtension(path, QStringLiteral(".orc"));
    if (!WriteText(Orchestra(), orchestra, title)) {
        CommonDialog1.SaveFailed();
        return false;
    }
    const bool written = WriteText(Score(), score, title);
    if (!written) CommonDialog1.SaveFailed();
    LEDIT1->SetFocus();
    return written;
}

// ---- Commands of one text -----------------------------------------------------------------------

void FormORCSCO::NewText(const TextSide& side) {
    if (AskToSaveText(side, QStringLiteral("New ") + side.name) == SavePrompt::Stop) return;
    side.bookmarks.Clear();
    side.path = kUntitled;
    side.file.Forget();
    side.edit->Clear();
    side.edit->SetFocus();
    ResetOpcodeBar(*TextOpcode, *TextParametri);
    ShowLabel(side);
    side.edit->ClearModify(2);
}

void FormORCSCO::OpenText(const TextSide& side) {
    if (AskToSaveText(side, QStringLiteral("Open ") + side.name) == SavePrompt::Stop) return;
    const QString upper =
        side.name == QLatin1String("Score") ? QStringLiteral("SCO") : QStringLiteral("ORC");
    const QString path =
        AskFileName(CommonDialog1, this, FileDialogKind::Open,
                    QStringLiteral("Open %1 (*.%2)").arg(side.name, upper), side.openFilter);
    if (path.isEmpty()) return;
    // A file that cannot be read leaves the text as it is.
    if (!CheckDocument(path)) return;
    const bool loaded = LoadText(side, path);
    if (Module1().EditorFontSize > 0) side.edit->SetFontSize(Module1().EditorFontSize);
    side.bookmarks.Clear();
    if (loaded) LoadBookmarksOf(side);
    DrawLineNumbers1();
    DrawLineNumbers2();
    if (loaded) UpdateRecentFiles(side.path);
}

bool FormORCSCO::SaveText(const TextSide& side) {
    if (IsUnnamed(side.path)) return (this->*side.saveAs)();
    return WriteText(side, side.path, QStringLiteral("Save ") + side.name);
}

bool FormORCSCO::SaveTextAs(const TextSide& side) {
    const QString upper =
        side.name == QLatin1String("Score") ? QStringLiteral("SCO") : QStringLiteral("ORC");
    const QString title = QStringLiteral("Save %1 As ... (*.%2)").arg(side.name, upper);
    const QString path =
        AskFileName(CommonDialog1, this, FileDialogKind::Save, title, side.saveFilter);
    if (path.isEmpty()) return false;
    // The text takes the new name only once it is written there.
    if (!WriteText(side, path, title)) {
        CommonDialog1.SaveFailed();
        return false;
    }
    side.edit->SetFocus();
    return true;
}

void FormORCSCO::menuFileNuovaOrchestra_Click() {
    NewText(Orchestra());
}
void FormORCSCO::menuFileApriOrchestra_Click() {
    OpenText(Orchestra());
}
bool FormORCSCO::menuFileSalvaOrchestra_Click() {
    return SaveText(Orchestra());
}
bool FormORCSCO::menuFileSalvaOrchestraNome_Click() {
    return SaveTextAs(Orchestra());
}
void FormORCSCO::menuFileNuovaScore_Click() {
    NewText(Score());
}
void FormORCSCO::menuFileApriScore_Click() {
    OpenText(Score());
}
bool FormORCSCO::menuFileSalvaScore_Click() {
    return SaveText(Score());
}
bool FormORCSCO::menuFileSalvaScoreNome_Click() {
    return SaveTextAs(Score());
}

// ---- Opening from one path ----------------------------------------------------------------------

void FormORCSCO::OpenProjectFile(const QString& requested) {
    SharedState& m = Module1();
    // A copy: the path given is often one of the path variables this changes.
    const QString path = requested;
    m.OpenRequestPath = path;
    UpdateRecentFiles(path);
    const QString kind = DocumentKindOf(path);
    const bool orchestra = kind == QLatin1String("ORC");
    if (!orchestra && kind != QLatin1String("SCO")) return;
    const TextSide main = orchestra ? Orchestra() : Score();
    const TextSide partner = orchestra ? Score() : Orchestra();

    LEDIT1->Clear();
    LEDIT2->Clear();
    if (LoadText(main, path)) LoadBookmarksOf(main);
    const QString found =
        FindPartnerFile(path, orchestra ? QStringLiteral("sco") : QStringLiteral("orc"));
    if (found.isEmpty()) {
        // No partner: its path stays empty and its label as it was.
        partner.path.clear();
        partner.file.Forget();
    } else if (LoadText(partner, found)) {
        LoadBookmarksOf(partner);
    } else {
        // A partner that cannot be read counts as missing.
        partner.path.clear();
        partner.file.Forget();
        ShowLabel(partner);
    }
    // The next file dialogs start in the project's folder.
    CommonDialog1.InitDir = paths::FolderOf(path);
    LEDIT1->ClearModify(2);
    LEDIT2->ClearModify(2);
    main.edit->SetFocus();
}

void FormORCSCO::ResetOrcFileAttributes() {
    MakeFileNormal(Module1().OrcFilePath);
}

void FormORCSCO::ResetScoFileAttributes() {
    MakeFileNormal(Module1().ScoFilePath);
}

// ---- File properties, recent files --------------------------------------------------------------

void FormORCSCO::menuFileProprieta_Click() {
    const SharedState& m = Module1();
    // The focus tells which text is meant.
    if (LEDIT1->HasFocus()) {
        if (m.OrcFilePath.isEmpty())
            MsgBox(QStringLiteral("Cannot find File Orchestra"), 48);
        else
            ShowFileProperties(m.OrcFilePath, this);
    } else if (LEDIT2->HasFocus()) {
        if (m.ScoFilePath.isEmpty())
            MsgBox(QStringLiteral("Cannot find File Score!"), 48);
        else
            ShowFileProperties(m.ScoFilePath, this);
    }
}

void FormORCSCO::UpdateRecentFiles(const QString& path) {
    if (PushRecentFile(path)) ShowRecentFileCaptions(menuLastFile);
}

void FormORCSCO::menuLastFile_Click(int index) {
    if (index < 0 || index >= kRecentFileCount) return;
    if (menuLastFile[index]->text() == QLatin1String("...")) return;
    // The menu shows captions: the path comes from the store again.
    const QString path = ReadRecentFiles()[index];
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        MsgBox(QStringLiteral("File not found!"), 48, QStringLiteral("File Error"));
        return;
    }
    const QString kind = DocumentKindOf(path);
    if (kind == QLatin1String("CSD")) {
        // Both texts are asked about before the work goes to the unified-file editor.
        for (const TextSide& side : {Orchestra(), Score()}) {
            if (AskToSaveText(side, QStringLiteral("Save ") + side.name) == SavePrompt::Stop) {
                LEDIT1->SetFocus();
                return;
            }
        }
        HandOverToCsd(path);
        return;
    }
    if (kind != QLatin1String("ORC") && kind != QLatin1String("SCO")) return;
    // A recent text replaces only its own side of the project.
    const TextSide side = kind == QLatin1String("ORC") ? Orchestra() : Score();
    if (AskToSaveText(side, QStringLiteral("Save ") + side.name) == SavePrompt::Stop) return;
    if (!CheckDocument(path)) return;
    LoadText(side, path);
    side.bookmarks.Clear();
    LoadBookmarksOf(side);
    side.edit->SetFocus();
    side.edit->ClearModify(2);
}

void FormORCSCO::OpenFileByName(const QString& path) {
    SharedState& m = Module1();
    if (AskToSaveProject(QStringLiteral("File has changed!"), QStringLiteral("Save File")) ==
        SavePrompt::Stop)
        return;
    m.OpenRequestPath = path;
    const QString kind = DocumentKindOf(path);
    if (kind != QLatin1String("ORC") && kind != QLatin1String("SCO")) {
        HandOverToCsd(m.OpenRequestPath);
        return;
    }
    OpenProjectFile(m.OpenRequestPath);
    ClearOrcBookmarks();
    ClearScoBookmarks();
    LoadOrcBookmarks();
    LoadScoBookmarks();
}

// ---- Closing ------------------------------------------------------------------------------------

void FormORCSCO::menuFileEsci_Click() {
    Module1().ExitRequested = true;
    // A window kept open by Cancel is not exiting: a later hand-over must leave the program's
    // files open for the unified-file editor.
    if (!Unload(UnloadMode::Program)) Module1().ExitRequested = false;
}

void FormORCSCO::Form_Unload(bool& cancel) {
    SharedState& m = Module1();
    bool scoreDeclined = false;
    for (const TextSide& side : {Orchestra(), Score()}) {
        int answer = vbYes;
        if (side.edit->IsModified(2)) {
            answer = MsgBox(side.changedLine + QStringLiteral("\r\nDo you want to save it?"), 51,
                            QStringLiteral("Exit Program"));
            if (answer == vbCancel) {
                cancel = true;
                return;
            }
            // Yes whose save does not complete (a cancelled name, a failed write) keeps the
            // window and its text, as Cancel does.
            const auto save = side.path.isEmpty() ? side.saveAs : side.save;
            if (answer == vbYes && !(this->*save)()) {
                cancel = true;
                return;
            }
        }
        if (answer == vbNo) {
            scoreDeclined = side.edit == LEDIT2;
            continue;
        }
        if (side.bookmarksChanged) SaveBookmarksOf(side);
    }
    if (!scoreDeclined && m.RememberLayout == QLatin1String("YES")) StorePanelValues(false);
    // A hand-over leaves the program's files open for the unified-file editor.
    if (!UnloadingByProgram() || m.ExitRequested) CloseOpcodeTable();
    if (!m.RootFolder.isEmpty()) QFile::remove(CsoundLogPath(m.RootFolder));
    Timer1->stop();
}

}  // namespace zs
