// The unified-file editor window: controls, load handler, caption, placement and window keys.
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

#include "app/Module1.h"
#include "csd_editor/EditorPanes.h"
#include "csd_editor/EditorPlacement.h"
#include "csd_editor/LineNumberGutter.h"
#include "csd_editor/PanelValues.h"
#include "csd_editor/RecentFileCaption.h"
#include "platform/LeditControl.h"
#include "platform/TextRules.h"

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

    ConnectWindowCommands();
    ConnectFileCommands();
    ConnectEditingCommands();
    ConnectSectionCommands();
    ConnectRunCommands();
    ConnectPlayerCommands();
}

FormCSD::~FormCSD() = default;

QAction* FormCSD::Action(const QString& name) const {
    return actions_.value(name, nullptr);
}

void FormCSD::Form_Load() {
    SharedState& m = Module1();
    m.TagTimerCursor = 0;
    m.CsdBookmarksChanged = false;
    m.ExitRequested = false;
    LEDIT1->ClearModify(2);

    // Key texts shown beside the menu items; the keys themselves are served elsewhere.
    ChangeCaptionTab(QStringLiteral("menuModificaIncolla"), QStringLiteral("(Ctrl+V)"));
    ChangeCaptionTab(QStringLiteral("menuModificaCopia"), QStringLiteral("(Ctrl+C)"));
    ChangeCaptionTab(QStringLiteral("menuModificaUndo"), QStringLiteral("(Ctrl+Z)"));
    ChangeCaptionTab(QStringLiteral("menuModificaRedo"), QStringLiteral("(Ctrl+Alt+Z)"));
    ChangeCaptionTab(QStringLiteral("menuModificaTaglia"), QStringLiteral("(Ctrl+X)"));
    ChangeCaptionTab(QStringLiteral("menuModificaSelezionaTutto"), QStringLiteral("(Ctrl+A)"));
    ChangeCaptionTab(QStringLiteral("menuModificaTrova"), QStringLiteral("(Ctrl+F)"));
    ChangeCaptionTab(QStringLiteral("menuModificaSostituisci"), QStringLiteral("(Ctrl+H)"));
    ChangeCaptionTab(QStringLiteral("menuModificaTrovaRiga"), QStringLiteral("(Ctrl+G)"));
    ChangeCaptionTab(QStringLiteral("menuWindowLineNumbers"), QStringLiteral("CTRL+1"));
    ChangeCaptionTab(QStringLiteral("menuWindowBarraBook"), QStringLiteral("CTRL+2"));
    ChangeCaptionTab(QStringLiteral("menuWindowHelp"), QStringLiteral("CTRL+3"));
    ChangeCaptionTab(QStringLiteral("menuWindowToolbar"), QStringLiteral("CTRL+4"));
    ChangeCaptionTab(QStringLiteral("menuWindowAllTools"), QStringLiteral("CTRL+5"));
    ChangeCaptionTab(QStringLiteral("menuWindowRestore"), QStringLiteral("CTRL+6"));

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
    if (menuFontSize[0]) menuFontSize[0]->setText(QStringLiteral("6"));
    QMenu* sizeMenu = menuFontSize[0] ? qobject_cast<QMenu*>(menuFontSize[0]->parent()) : nullptr;
    for (int i = 1; i < 15; ++i) {
        if (menuFontSize[i] || !sizeMenu) continue;
        menuFontSize[i] =
            AddAction(sizeMenu, QStringLiteral("menuFontSize(%1)").arg(i), QString::number(i + 6));
        menuFontSize[i]->setCheckable(true);
        connect(menuFontSize[i], &QAction::triggered, this, [this, i] { menuFontSize_Click(i); });
    }
    if (const auto index = ToInt32(Val(m.DefaultFontSizeSetting) - 6)) SetFontSizeCheck(*index);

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
    for (int i = 0; i < 15; ++i) {
        auto* node = new QTreeWidgetItem(Tree2, QStringList{QStringLiteral("...")});
        node->setForeground(0, blue);
    }

    ApplyWindowPlacement(*this, m.WindowPlacement);

    Form_Resize();

    if (!m.CsdFilePath.isEmpty())
        LoadCurrentFile(m.CsdFilePath);
    else
        m.CsdFilePath = kUntitled;
    SetCaption(m.CsdFilePath);
}

void FormCSD::SetCaption(const QString& path) {
    setWindowTitle(kAppVersionTitle + QStringLiteral(" - ") + path);
}

void FormCSD::ChangeCaptionTab(const QString& name, const QString& keys) {
    if (QAction* a = Action(name)) a->setText(a->text() + QLatin1Char('\t') + keys);
}

void FormCSD::TrovaPosForm() {
    StoreWindowPlacement(*this, Module1().WindowPlacement);
}

void FormCSD::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    // Control alone, main-keyboard digits only.
    if (shift & Qt::KeypadModifier) return;
    const Qt::KeyboardModifiers held =
        shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::ControlModifier) return;
    switch (keyCode) {
        case Qt::Key_1:
            ToggleLineNumbers();
            break;
        case Qt::Key_2:
            ToggleExplorerPanel();
            break;
        case Qt::Key_3:
            ToggleOpcodeBar();
            break;
        case Qt::Key_4:
            ToggleToolbar();
            break;
        case Qt::Key_5:
            ToggleAllPanels();
            break;
        case Qt::Key_6:
            ShowAllPanels();
            break;
        default:
            break;
    }
}

}  // namespace zs
