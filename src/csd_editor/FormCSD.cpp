// The unified-file editor window: controls, load handler, caption, placement, window keys and
// the settings dialog.
#include "csd_editor/FormCSD.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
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

namespace zs {

FormCSD::FormCSD() {
    setObjectName(QStringLiteral("FormCSD"));
    SetKeyPreview(true);
    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    BuildMenus();
    BuildToolbar();
    BuildPanels();

    LEDIT1 = new LeditControl(ClientArea);
    LEDIT1->setObjectName(QStringLiteral("LEDIT1"));
    LEDIT2 = new LeditControl(ClientArea);
    LEDIT2->setObjectName(QStringLiteral("LEDIT2"));
    LEDIT2->hide();
    PicNumeri = new LineNumberGutter(ClientArea);
    PicNumeri->setObjectName(QStringLiteral("PicNumeri"));
    PicNumeri2 = new LineNumberGutter(ClientArea);
    PicNumeri2->setObjectName(QStringLiteral("PicNumeri2"));
    PicNumeri2->hide();
    resize(800, 600);

    // The menus and the main toolbar connected their items as they made them; the other
    // controls' events, each in the file of its handlers.
    ConnectColouring();
    ConnectGutters();
    ConnectKeys();
    ConnectBookmarkList();
    ConnectFileDrops();
    ConnectSplitView();
    ConnectEditingControls();
    ConnectInstrumentButtons();
    ConnectSections();
}

FormCSD::~FormCSD() = default;

QAction* FormCSD::Action(const QString& name) const {
    return actions_.Action(name);
}

void FormCSD::Form_Load() {
    SharedState& m = Module1();
    m.TagTimerCursor = 0;
    m.CsdBookmarksChanged = false;
    m.ExitRequested = false;
    LEDIT1->ClearModify(2);

    // Key texts shown beside the Edit and Window items; the keys themselves are served
    // elsewhere.
    const std::pair<const char*, const char*> keyTexts[] = {
        {"menuModificaIncolla", "(Ctrl+V)"},   {"menuModificaCopia", "(Ctrl+C)"},
        {"menuModificaUndo", "(Ctrl+Z)"},      {"menuModificaRedo", "(Ctrl+Alt+Z)"},
        {"menuModificaTaglia", "(Ctrl+X)"},    {"menuModificaSelezionaTutto", "(Ctrl+A)"},
        {"menuModificaTrova", "(Ctrl+F)"},     {"menuModificaSostituisci", "(Ctrl+H)"},
        {"menuModificaTrovaRiga", "(Ctrl+G)"},
    };
    for (const auto& [name, keys] : keyTexts)
        actions_.AppendKeyText(QLatin1String(name), QLatin1String(keys));
    AppendPanelKeyTexts(actions_, PanelMenuItems());

    // Tab size: the second pane takes what the first reports back.
    if (const auto tab = ToInt32(Val(m.TabSizeSetting))) LEDIT1->SetTabStopSize(*tab);
    LEDIT2->SetTabStopSize(LEDIT1->TabStopSize());

    // Recent files: the entries become their menu captions.
    ShowRecentFileCaptions();

    ApplyPaneColours(*LEDIT1);
    ApplyPaneColours(*LEDIT2);

    // Panels: each toggle inverts its flag, so a panel ends shown unless stored as "HIDE".
    const StoredPanels stored = ReadStoredPanels();
    m.LineNumbersVisible = stored.lineNumbersHidden;
    m.BookBarVisible = stored.bookBarHidden;
    m.OnLineHelpVisible = stored.onLineHelpHidden;
    m.ToolbarVisible = stored.toolbarHidden;
    ToggleLineNumbers();
    ToggleExplorerPanel();
    ToggleOpcodeBar();
    ToggleToolbar();

    // Font sizes 6 to 20; the default size carries the check mark.
    FillFontSizeMenu(actions_, menuFontSize, [this](int i) { menuFontSize_Click(i); });
    if (const auto index = ToInt32(Val(m.DefaultFontSizeSetting) - 6))
        CheckFontSize(menuFontSize, *index);

    // Fonts: the gutters and the stored editor face follow what the panes report back.
    LEDIT1->SetFontName(m.DefaultFontNameSetting);
    if (m.EditorFontSize > 0) LEDIT1->SetFontSize(m.EditorFontSize);
    PicNumeri->SetFontFace(LEDIT1->FontName(), LEDIT1->FontSize());
    LEDIT2->SetFontName(m.DefaultFontNameSetting);
    if (m.EditorFontSize > 0) LEDIT2->SetFontSize(m.EditorFontSize);
    PicNumeri2->SetFontFace(LEDIT2->FontName(), LEDIT2->FontSize());
    m.EditorFontName = LEDIT1->FontName();

    Form_Resize();

    const bool autoIndent = Val(m.AutoIndentSetting) == 1;
    LEDIT1->SetAutoIndent(autoIndent);
    LEDIT2->SetAutoIndent(autoIndent);

    // Section tree and tag list; the section timer later writes the tags found.
    const QColor blue = ToQColor(RGB(0, 0, 255));
    for (qsizetype i = 1; i < m.CsdKeywords.size(); ++i) {
        auto* node = new QTreeWidgetItem(Tree, QStringList{QStringLiteral("...")});
        node->setForeground(0, blue);
        List1->addItem(m.CsdKeywords[i]);
    }
    // Bookmark list: "..." marks a free slot.
    AddFreeBookmarkRows(Tree2);

    ApplyWindowPlacement(*this, m.WindowPlacement);

    Form_Resize();

    if (!m.CsdFilePath.isEmpty())
        LoadCurrentFile(m.CsdFilePath);
    else
        m.CsdFilePath = kUntitled;
    SetCaption(m.CsdFilePath);
    FocusMainPane(*LEDIT1);
}

void FormCSD::SetCaption(const QString& path) {
    setWindowTitle(kAppVersionTitle + QStringLiteral(" - ") + path);
}

void FormCSD::TrovaPosForm() {
    StoreWindowPlacement(*this, Module1().WindowPlacement);
}

void FormCSD::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    RunPanelShortcut(*this, PanelMenuItems(), keyCode, shift);
}

void FormCSD::menuFilePreferenze_Click() {
    Module1().ActiveEditorKind = QStringLiteral("CSD");
    FormInstance<FormImpostazioni>::Get().Show(true, this);
}

void FormCSD::ApplySettings(const PaneSettings& settings) {
    for (LeditControl* pane : {LEDIT1, LEDIT2}) ApplyPaneSettings(*pane, settings);
}

}  // namespace zs
