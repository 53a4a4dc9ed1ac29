// The project window: controls, load handler, window keys, modified marks, placement and the
// settings dialog.
#include "project_editor/FormORCSCO.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "app/FormImpostazioni.h"
#include "app/Module1.h"
#include "editing/EditorPanes.h"
#include "editing/EditorPlacement.h"
#include "editing/LineNumberGutter.h"
#include "editing/PanelValues.h"
#include "platform/editor/LeditControl.h"
#include "platform/text/TextRules.h"
#include "project_editor/ProjectControls.h"

namespace zs {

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
    connect(Timer1, &QTimer::timeout, this, &FormORCSCO::Timer1_Timer);
    for (LeditControl* edit : {LEDIT1, LEDIT2})
        connect(edit, &LeditControl::Modified, this, &FormORCSCO::WakeMarks);
    resize(800, 600);

    // The menus and the toolbars connected their items as they made them; the other controls'
    // events, each in the file of its handlers.
    ConnectColouring();
    ConnectKeys();
    ConnectLayout();
    ConnectBookmarkLists();
    ConnectFileDrops();
    ConnectEditingControls();
    ConnectInstrumentButtons();
}

FormORCSCO::~FormORCSCO() = default;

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
    AppendPanelKeyTexts(actions_, PanelMenuItems());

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
    for (QTreeWidget* tree : {Tree1, Tree2}) AddFreeBookmarkRows(tree);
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
    WakeMarks();
}

void FormORCSCO::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    RunPanelShortcut(*this, PanelMenuItems(), keyCode, shift);
}

void FormORCSCO::Timer1_Timer() {
    // The mark is only added here; rewriting a label after a load or save drops it.
    const std::pair<LeditControl*, QLabel*> texts[] = {{LEDIT1, LabelOrchestra},
                                                       {LEDIT2, LabelScore}};
    for (const auto& [edit, label] : texts)
        if (edit->IsModified(2) && !label->text().endsWith(QLatin1Char('*')))
            label->setText(label->text() + QLatin1Char('*'));
    // Both marks are as the texts are: nothing to do until one of them changes.
    Timer1->stop();
}

void FormORCSCO::WakeMarks() {
    // Not restarted when it runs: keys faster than its ticks would put the marks off.
    if (Timer1 && !Timer1->isActive()) Timer1->start();
}

void FormORCSCO::TrovaPosForm() {
    StoreWindowPlacement(*this, Module1().WindowPlacement);
}

void FormORCSCO::menuFilePreferenze_Click() {
    // The settings dialog applies tab size, auto-indent and colours to this window's editors.
    Module1().ActiveEditorKind = QStringLiteral("ORCSCO");
    FormInstance<FormImpostazioni>::Get().Show(true, this);
}

void FormORCSCO::ApplySettings(const PaneSettings& settings) {
    for (LeditControl* pane : {LEDIT1, LEDIT2}) ApplyPaneSettings(*pane, settings);
}

}  // namespace zs
