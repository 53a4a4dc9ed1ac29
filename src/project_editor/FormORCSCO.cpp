// The project window: controls, load handler, panel keys, modified marks, closing, Exit,
// placement hand-over and the mouse wheel.
#include "project_editor/FormORCSCO.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "editing/DocumentSave.h"
#include "editing/EditorPanes.h"
#include "editing/EditorPlacement.h"
#include "editing/LineNumberGutter.h"
#include "editing/PanelValues.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"
#include "platform/Paths.h"
#include "platform/TextRules.h"
#include "project_editor/ProjectControls.h"

namespace zs {

QString FindPartnerFile(const QString& path, const QString& newKind) {
    // A hidden file does not count as a partner.
    return paths::ExistingFileInAnyCase(
        paths::ChangeLastExtension(path, QLatin1Char('.') + newKind), false);
}

FormORCSCO::FormORCSCO() {
    setObjectName(QStringLiteral("FormORCSCO"));
    SetKeyPreview(true);
    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    BuildMenus();

    // The labels lie under the editors, which overlap their lowest part.
    LabelOrchestra = new QLabel(QStringLiteral("File Orchestra:"), ClientArea);
    LabelOrchestra->setObjectName(QStringLiteral("LabelOrchestra"));
    LabelScore = new QLabel(QStringLiteral("File Score:"), ClientArea);
    LabelScore->setObjectName(QStringLiteral("LabelScore"));
    LEDIT1 = new LeditControl(ClientArea);
    LEDIT1->setObjectName(QStringLiteral("LEDIT1"));
    LEDIT2 = new LeditControl(ClientArea);
    LEDIT2->setObjectName(QStringLiteral("LEDIT2"));
    PicNumeri1 = new LineNumberGutter(ClientArea);
    PicNumeri1->setObjectName(QStringLiteral("PicNumeri1"));
    PicNumeri2 = new LineNumberGutter(ClientArea);
    PicNumeri2->setObjectName(QStringLiteral("PicNumeri2"));
    BuildPanels();
    BuildToolbars();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    resize(800, 600);

    OrcBookmarks.SetEdit(LEDIT1);
    ScoBookmarks.SetEdit(LEDIT2);
    ConnectWindowCommands();
    ConnectFileCommands();
    ConnectEditingCommands();
    ConnectLayoutCommands();
    ConnectToolCommands();
}

FormORCSCO::~FormORCSCO() = default;

void FormORCSCO::ConnectWindowCommands() {
    connect(Timer1, &QTimer::timeout, this, &FormORCSCO::Timer1_Timer);
    // Colouring, opcode hint and the wheel of both editors and gutters.
    LEDIT1->SetControlHighlight(
        [this](int code, int value, const QString& text, OleColor& bk, OleColor& fore,
               int& response) { LEDIT1_ControlHighlight(code, value, text, bk, fore, response); });
    LEDIT2->SetControlHighlight(
        [this](int code, int value, const QString& text, OleColor& bk, OleColor& fore,
               int& response) { LEDIT2_ControlHighlight(code, value, text, bk, fore, response); });
    connect(LEDIT1, &LeditControl::Change, this, &FormORCSCO::LEDIT1_Change);
    connect(LEDIT1, &LeditControl::Wheel, this, [this](int d) { WheelORCSCO(d, LEDIT1); });
    connect(LEDIT2, &LeditControl::Wheel, this, [this](int d) { WheelORCSCO(d, LEDIT2); });
    connect(PicNumeri1, &LineNumberGutter::Wheel, this, [this](int d) { WheelORCSCO(d, LEDIT1); });
    connect(PicNumeri2, &LineNumberGutter::Wheel, this, [this](int d) { WheelORCSCO(d, LEDIT2); });
    if (QAction* exit = Action(QStringLiteral("menuFileEsci")))
        connect(exit, &QAction::triggered, this, &FormORCSCO::menuFileEsci_Click);
}

void FormORCSCO::Form_Load() {
    SharedState& m = Module1();
    m.ProjectLayout = PaneLayoutName(PaneLayout::Horizontal);
    setWindowTitle(kAppVersionTitle);
    m.OrcBookmarksChanged = false;
    m.ScoBookmarksChanged = false;
    m.ExitRequested = false;
    PictureInstrument->hide();
    PictureBookmarks->hide();
    if (const auto tab = ToInt32(Val(m.TabSizeSetting))) {
        LEDIT1->SetTabStopSize(*tab);
        LEDIT2->SetTabStopSize(*tab);
    }
    LEDIT1->ClearModify(2);
    LEDIT2->ClearModify(2);
    ApplyPaneColours(*LEDIT1);
    ApplyPaneColours(*LEDIT2);

    // Key texts beside the Edit and Window items; the keys themselves are served elsewhere.
    const std::pair<const char*, const char*> editCaptions[] = {
        {"menuModificaIncolla", "Paste\t(Ctrl+V)"},
        {"menuModificaCopia", "Copy\t(Ctrl+C)"},
        {"menuModificaUndo", "Undo\t(Ctrl+Z)"},
        {"menuModificaRedo", "Redo\t(Ctrl+Alt+Z)"},
        {"menuModificaTaglia", "Cut\t(Ctrl+X)"},
        {"menuModificaSelezionaTutto", "Select All\t(Ctrl+A)"},
        {"menuModificaTrova", "Find\t(CTRL+F)"},
        {"menuModificaSostituisci", "Find and Replace\t(CTRL+H)"},
        {"menuModificaTrovaRiga", "Find line number\t(CTRL+G)"},
    };
    for (const auto& [name, caption] : editCaptions)
        if (QAction* a = Action(QLatin1String(name))) a->setText(QLatin1String(caption));
    const char* windowItems[] = {
        "menuWindowLineNumbers", "menuWindowBarraBook", "menuWindowHelp",      "menuWindowToolbar",
        "menuWindowAllTools",    "menuWindowRestore",   "menuWindowInstrument"};
    for (int i = 0; i < 7; ++i)
        actions_.AppendKeyText(QLatin1String(windowItems[i]), QStringLiteral("CTRL+%1").arg(i + 1));

    // Font sizes 6 to 20; the default size setting carries the check mark.
    FillFontSizeMenu(actions_, menuFontSize, [this](int i) { menuFontSize_Click(i); });
    if (const auto index = ToInt32(Val(m.DefaultFontSizeSetting) - 6))
        CheckFontSize(menuFontSize, *index);

    ShowRecentFileCaptions(menuLastFile);

    // Panels: each toggle inverts its flag, so a panel ends shown unless stored as "HIDE".
    const StoredPanels stored = ReadStoredPanels();
    m.LineNumbersVisible = stored.lineNumbersHidden;
    m.OnLineHelpVisible = stored.onLineHelpHidden;
    m.ToolbarVisible = stored.toolbarHidden;
    ToggleLineNumbers();
    ToggleOpcodeBar();
    ToggleToolbar();

    // Fonts: the gutters and the stored editor face follow what the orchestra editor took.
    for (LeditControl* edit : {LEDIT1, LEDIT2}) edit->SetFontName(m.DefaultFontNameSetting);
    // A size of 0 or less (a hand-edited store) is not applied.
    if (m.EditorFontSize > 0)
        for (LeditControl* edit : {LEDIT1, LEDIT2}) edit->SetFontSize(m.EditorFontSize);
    for (LineNumberGutter* gutter : {PicNumeri1, PicNumeri2})
        gutter->SetFontFace(LEDIT1->FontName(), LEDIT1->FontSize());
    m.EditorFontName = LEDIT1->FontName();

    Form_Resize();

    const bool autoIndent = Val(m.AutoIndentSetting) == 1;
    LEDIT1->SetAutoIndent(autoIndent);
    LEDIT2->SetAutoIndent(autoIndent);

    // Bookmark lists: "..." marks a free slot.
    const QColor blue = ToQColor(RGB(0, 0, 255));
    for (QTreeWidget* tree : {Tree1, Tree2}) {
        for (int i = 0; i < 15; ++i) {
            auto* node = new QTreeWidgetItem(tree, QStringList{QStringLiteral("...")});
            node->setForeground(0, blue);
        }
    }
    OrcBookmarks.SetTree(Tree1);
    ScoBookmarks.SetTree(Tree2);

    ApplyWindowPlacement(*this, m.WindowPlacement);
    Form_Resize();

    if (!m.OrcFilePath.isEmpty()) {
        OpenProjectFile(m.OrcFilePath);
    } else if (!m.ScoFilePath.isEmpty()) {
        OpenProjectFile(m.ScoFilePath);
    } else {
        m.OrcFilePath = kUntitled;
        m.ScoFilePath = kUntitled;
        // A new project: typing starts in the orchestra.
        FocusMainPane(*LEDIT1);
    }
    Timer1->start();
}

void FormORCSCO::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    // The key still reaches the focused control.
    switch (PanelShortcutDigit(keyCode, shift)) {
        case 1:
            ToggleLineNumbers();
            break;
        case 2:
            menuWindowBarraBook_Click();
            break;
        case 3:
            ToggleOpcodeBar();
            break;
        case 4:
            ToggleToolbar();
            break;
        case 5:
            ToggleAllPanels();
            break;
        case 6:
            ShowAllPanels();
            break;
        case 7:
            menuWindowInstrument_Click();
            break;
        default:
            break;
    }
}

void FormORCSCO::Timer1_Timer() {
    // The mark is only added here; rewriting a label after a load or save drops it.
    const std::pair<LeditControl*, QLabel*> texts[] = {{LEDIT1, LabelOrchestra},
                                                       {LEDIT2, LabelScore}};
    for (const auto& [edit, label] : texts)
        if (edit->IsModified(2) && !label->text().endsWith(QLatin1Char('*')))
            label->setText(label->text() + QLatin1Char('*'));
}

void FormORCSCO::TrovaPosForm() {
    StoreWindowPlacement(*this, Module1().WindowPlacement);
}

void FormORCSCO::WheelORCSCO(int32_t wParam, LeditControl* editor) {
    if (!editor || editor->isHidden()) return;
    ScrollByWheel(*editor, wParam);
}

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
    if (!m.RootFolder.isEmpty()) QFile::remove(m.RootFolder + QStringLiteral("tmp.txt"));
    Timer1->stop();
}

}  // namespace zs
