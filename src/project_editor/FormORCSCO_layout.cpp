// The project window: panel controls, the four pane layouts, the splitter grips, the line
// number gutters, the panel switches, the floating panels and the window halves.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Module1.h"
#include "editing/EditorPlacement.h"
#include "editing/LineNumberGutter.h"
#include "editing/PanelControls.h"
#include "platform/editor/LeditControl.h"
#include "platform/text/TextRules.h"
#include "platform/windows/Twips.h"
#include "project_editor/FormORCSCO.h"
#include "project_editor/ProjectControls.h"

namespace zs {

namespace {

// The toolbar is fixed in place, cannot float and uses 16-pixel icons. The caller places it and
// fills it.
QToolBar* MakeToolbar(QWidget* parent, const QString& name) {
    auto* toolbar = new QToolBar(parent);
    toolbar->setObjectName(name);
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setIconSize(QSize(16, 16));
    return toolbar;
}

// The new tree is handed back through the reference parameter so the caller can keep the pointer.
// The vertical layout with 4-pixel margins makes the tree fill the box.
QGroupBox* BookmarkFrame(QWidget* parent, const QString& name, const QString& caption,
                         QTreeWidget*& tree, const QString& treeName) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    tree = MakeTree(frame, treeName);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tree);
    return frame;
}

}  // namespace

// Creates the controls the layouts depend on, plus the two floating panels that the layouts never
// place. ConnectLayout and Form_Resize dereference these pointers, so this must run before them.
void FormORCSCO::BuildPanels() {
    MakeOpcodeBar(ClientArea, TextOpcode, TextParametri);
    Toolbar1 = MakeToolbar(ClientArea, QStringLiteral("Toolbar1"));
    Toolbar2 = MakeToolbar(ClientArea, QStringLiteral("Toolbar2"));
    Toolbar3 = MakeToolbar(ClientArea, QStringLiteral("Toolbar3"));

    SplitterH = new SplitterGrip(Qt::Horizontal, ClientArea);
    SplitterH->setObjectName(QStringLiteral("SplitterH"));
    // F9 is the shortcut that BuildMenus gives menuVisualizzaReset.
    SplitterH->setToolTip(QStringLiteral("Splitter - [F9] Reset to Normal position"));
    SplitterV = new SplitterGrip(Qt::Vertical, ClientArea);
    SplitterV->setObjectName(QStringLiteral("SplitterV"));
    SplitterV->setToolTip(QStringLiteral("Splitter - [F9] Reset to normal position"));

    // The floating bookmark panel, dragged by its title.
    PictureBookmarks = new QFrame(ClientArea);
    PictureBookmarks->setObjectName(QStringLiteral("PictureBookmarks"));
    PictureBookmarks->setAutoFillBackground(true);
    Shape2 = new QFrame(PictureBookmarks);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFrameShape(QFrame::Box);
    LabelBookmarks = CaptionPicture(PictureBookmarks, QStringLiteral("LabelBookmarks"),
                                    QStringLiteral("BOOKMARKS"));
    frameBookmarks1 = BookmarkFrame(PictureBookmarks, QStringLiteral("frameBookmarks1"),
                                    QStringLiteral("Orchestra:"), Tree1, QStringLiteral("Tree1"));
    frameBookmarks2 = BookmarkFrame(PictureBookmarks, QStringLiteral("frameBookmarks2"),
                                    QStringLiteral("Score:"), Tree2, QStringLiteral("Tree2"));
    // The rectangles are in twips as left, top, width, height. Shape2 covers the whole panel to
    // draw its border. The score frame starts at 2775, which is 330 + 2370 plus a 75-twip gap
    // below the orchestra frame.
    PlaceControl(PictureBookmarks, {0, 0, 4005, 5235});
    PlaceControl(Shape2, {0, 0, 4005, 5235});
    PlaceControl(LabelBookmarks, {0, 0, 4005, 285});
    PlaceControl(frameBookmarks1, {60, 330, 3885, 2370});
    PlaceControl(frameBookmarks2, {60, 2775, 3885, 2370});
    MakePanelDragHandle(LabelBookmarks, PictureBookmarks);

    // The floating instrument-search panel, dragged by its picture.
    PictureInstrument = new QFrame(ClientArea);
    PictureInstrument->setObjectName(QStringLiteral("PictureInstrument"));
    PictureInstrument->setFrameShape(QFrame::Box);
    PictureInstrument->setAutoFillBackground(true);
    // The parts of the instrument search are copied into the form's own members, so other handlers
    // can reach them directly.
    InstrumentSearch = BuildInstrumentSearch(PictureInstrument, QStringLiteral("Toolbar_INSTR_2"));
    ImageINSTR = InstrumentSearch.image;
    Toolbar_INSTR = InstrumentSearch.navigation;
    Label1 = InstrumentSearch.label;
    TextInstr = InstrumentSearch.number;
    Toolbar_INSTR_2 = InstrumentSearch.go;
    PlaceControl(PictureInstrument, {0, 0, 2175, 1335});
    PlaceControl(ImageINSTR, {0, 0, 2175, 265});
    MakePanelDragHandle(ImageINSTR, PictureInstrument);
}

// Each gutter is repainted whenever its editor scrolls or its text area changes size, so the
// numbers stay lined up with the lines.
void FormORCSCO::ConnectLayout() {
    connect(SplitterH, &SplitterGrip::MouseDown, this, &FormORCSCO::SplitterH_MouseDown);
    connect(SplitterV, &SplitterGrip::MouseDown, this, &FormORCSCO::SplitterV_MouseDown);
    connect(SplitterH, &SplitterGrip::MouseMove, this, &FormORCSCO::SplitterH_MouseMove);
    connect(SplitterV, &SplitterGrip::MouseMove, this, &FormORCSCO::SplitterV_MouseMove);

    connect(LEDIT1, &LeditControl::VertScroll, this, &FormORCSCO::DrawLineNumbers1);
    connect(LEDIT2, &LeditControl::VertScroll, this, &FormORCSCO::DrawLineNumbers2);
    connect(LEDIT1, &LeditControl::TextAreaResized, this, &FormORCSCO::DrawLineNumbers1);
    connect(LEDIT2, &LeditControl::TextAreaResized, this, &FormORCSCO::DrawLineNumbers2);
    connect(PicNumeri1, &LineNumberGutter::MouseDown, this, &FormORCSCO::PicNumeri1_MouseDown);
    connect(PicNumeri2, &LineNumberGutter::MouseDown, this, &FormORCSCO::PicNumeri2_MouseDown);
}

// This is the single relayout entry point, used by the font, panel and reset handlers. It always
// replays the stored layout name.
void FormORCSCO::Form_Resize() {
    // The menu bar sits above the client area, which everything else is measured in.
    const int menuHeight = MenuBar->sizeHint().height();
    MenuBar->setGeometry(0, 0, width(), menuHeight);
    // std::max keeps the client height from going negative when the window is shorter than the
    // menu bar.
    ClientArea->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
    // The main toolbar is docked along the top edge; the layouts only reserve its band.
    Toolbar1->setGeometry(0, 0, ClientArea->width(), TwipsToPx(kMainToolbarBandTw));
    // If the stored name maps to PaneLayout::None, RunLayout returns at once and nothing below the
    // toolbar moves.
    RunLayout(PaneLayoutNamed(Module1().ProjectLayout));
}

void FormORCSCO::menuVisualizzaOrizzontale_Click() {
    RunLayout(PaneLayout::Horizontal);
}
void FormORCSCO::menuVisualizzaVerticale_Click() {
    RunLayout(PaneLayout::Vertical);
}
void FormORCSCO::menuVisualizzaOrchestra_Click() {
    RunLayout(PaneLayout::Orchestra);
}
void FormORCSCO::menuVisualizzaScore_Click() {
    RunLayout(PaneLayout::Score);
}
// Reset does not pick a layout of its own. It re-runs whichever layout is stored.
void FormORCSCO::menuVisualizzaReset_Click() {
    Form_Resize();
}

// Only these twelve controls are moved by layouts and splitter drags. Toolbar1 and the floating
// panels are placed elsewhere.
void FormORCSCO::PlaceControls(const ProjectControlRects& r) {
    const std::pair<QWidget*, const TwRect&> places[] = {{TextOpcode, r.TextOpcode},
                                                         {TextParametri, r.TextParametri},
                                                         {LEDIT1, r.LEDIT1},
                                                         {LEDIT2, r.LEDIT2},
                                                         {LabelOrchestra, r.LabelOrchestra},
                                                         {LabelScore, r.LabelScore},
                                                         {Toolbar2, r.Toolbar2},
                                                         {Toolbar3, r.Toolbar3},
                                                         {PicNumeri1, r.PicNumeri1},
                                                         {PicNumeri2, r.PicNumeri2},
                                                         {SplitterH, r.SplitterH},
                                                         {SplitterV, r.SplitterV}};
    for (const auto& [control, place] : places) PlaceControl(control, place);
}

// This reads back the same twelve controls in twips. The result is the starting geometry for both
// the layout computation and the splitter drags.
ProjectControlRects FormORCSCO::CurrentRects() const {
    ProjectControlRects r;
    r.TextOpcode = ControlRect(TextOpcode);
    r.TextParametri = ControlRect(TextParametri);
    r.LEDIT1 = ControlRect(LEDIT1);
    r.LEDIT2 = ControlRect(LEDIT2);
    r.LabelOrchestra = ControlRect(LabelOrchestra);
    r.LabelScore = ControlRect(LabelScore);
    r.Toolbar2 = ControlRect(Toolbar2);
    r.Toolbar3 = ControlRect(Toolbar3);
    r.PicNumeri1 = ControlRect(PicNumeri1);
    r.PicNumeri2 = ControlRect(PicNumeri2);
    r.SplitterH = ControlRect(SplitterH);
    r.SplitterV = ControlRect(SplitterV);
    return r;
}

// The height comes from the size hint, so it depends on the orientation RunLayout has just set.
double FormORCSCO::ToolbarOwnHeight(QToolBar* toolbar) const {
    return PxToTwips(toolbar->sizeHint().height());
}

// A layout sets the toolbar orientation, the check marks, the captions and the gutter width. It
// then hands every measurement to ComputeProjectLayout and applies the visibility, the rectangles
// and the focus that come back.
void FormORCSCO::RunLayout(PaneLayout layout) {
    if (layout == PaneLayout::None) return;
    SharedState& m = Module1();
    const bool horizontal = layout == PaneLayout::Horizontal;

    // The per-editor toolbars: a column beside the editor, or a row above it.
    for (QToolBar* toolbar : {Toolbar2, Toolbar3})
        toolbar->setOrientation(horizontal ? Qt::Vertical : Qt::Horizontal);
    // The layout's own View item and main-toolbar button are marked.
    const std::pair<PaneLayout, const char*> marks[] = {{PaneLayout::Horizontal, "Orizzontale"},
                                                        {PaneLayout::Vertical, "Verticale"},
                                                        {PaneLayout::Orchestra, "Orchestra"},
                                                        {PaneLayout::Score, "Score"}};
    // For every layout, both its menuVisualizza item and its button action get a check state, and
    // missing actions are skipped. For example, Vertical checks menuVisualizzaVerticale and
    // buttonVerticale and unchecks the other six.
    for (const auto& [kind, suffix] : marks) {
        for (const char* prefix : {"menuVisualizza", "button"})
            if (QAction* a = Action(QLatin1String(prefix) + QLatin1String(suffix))) {
                a->setCheckable(true);
                a->setChecked(kind == layout);
            }
    }
    LabelOrchestra->setText(OrchestraLabelCaption(layout, m.OrcFilePath, LabelOrchestra->text()));
    LabelScore->setText(ScoreLabelCaption(layout, m.ScoFilePath, LabelScore->text()));
    WakeMarks();
    // Storing the name makes every later Form_Resize replay this layout.
    m.ProjectLayout = PaneLayoutName(layout);

    // The gutters take the orchestra editor's font, and are wide enough for the largest number
    // either editor can show.
    if (m.LineNumbersVisible) {
        // The gutter fonts are set before NeededGutterWidth measures with PicNumeri1's font. While
        // the gutters are hidden, LayoutGutterWidth keeps its previous value.
        for (LineNumberGutter* gutter : {PicNumeri1, PicNumeri2})
            gutter->SetFontFace(LEDIT1->FontName(), LEDIT1->FontSize());
        LayoutGutterWidth = NeededGutterWidth();
    }

    ProjectLayoutInput in;
    in.layout = layout;
    // The client size is converted to twips, and in.pixel passes the number of twips per pixel.
    in.scaleWidth = PxToTwips(ClientArea->width());
    in.scaleHeight = PxToTwips(ClientArea->height());
    in.lineNumbersVisible = m.LineNumbersVisible;
    in.onLineHelpVisible = m.OnLineHelpVisible;
    in.toolbarVisible = m.ToolbarVisible;
    in.gutterTextWidth = LayoutGutterWidth;
    in.toolbar2OwnHeight = ToolbarOwnHeight(Toolbar2);
    in.toolbar3OwnHeight = ToolbarOwnHeight(Toolbar3);
    in.current = CurrentRects();
    in.pixel = kTwipsPerPixel;
    const ProjectLayoutResult out = ComputeProjectLayout(in);
    LayoutLeft = out.layoutLeft;
    LayoutTop = out.layoutTop;
    LayoutWidth = out.layoutWidth;
    LayoutHeight = out.layoutHeight;

    // Visibility is set before the rectangles are applied. A hidden editor hides its caption label
    // and its toolbar with it.
    ShowControls({LEDIT1, LabelOrchestra, Toolbar2}, out.orchestraShown);
    ShowControls({LEDIT2, LabelScore, Toolbar3}, out.scoreShown);
    ShowControls({PicNumeri1}, out.gutter1Shown);
    ShowControls({PicNumeri2}, out.gutter2Shown);
    ShowControls({SplitterH}, out.splitterHShown);
    ShowControls({SplitterV}, out.splitterVShown);

    PlaceControls(out.rects);

    // Only shown editors have their gutters redrawn. Focus moves only when the result names a
    // pane.
    if (out.orchestraShown) DrawLineNumbers1();
    if (out.scoreShown) DrawLineNumbers2();
    if (out.focus == PaneFocus::Orchestra) LEDIT1->SetFocus();
    if (out.focus == PaneFocus::Score) LEDIT2->SetFocus();
}

// ---- Splitters --------------------------------------------------------------------------------

void FormORCSCO::SplitterH_MouseDown(const QPoint& cursor) {
    // The grab offset is the distance from the grip's top to the cursor. For example, a grip at
    // 3000 twips pressed at 3060 gives 60, so a cursor at 4060 later puts the grip at 4000.
    SplitterHGrabOffset = PxToTwips(cursor.y()) - PxToTwips(SplitterH->y());
}

void FormORCSCO::SplitterV_MouseDown(const QPoint& cursor) {
    SplitterVGrabOffset = PxToTwips(cursor.x()) - PxToTwips(SplitterV->x());
}

void FormORCSCO::SplitterH_MouseMove(Qt::MouseButtons buttons, const QPoint& cursor) {
    DragSplitter(Qt::Horizontal, buttons, cursor);
}

void FormORCSCO::SplitterV_MouseMove(Qt::MouseButtons buttons, const QPoint& cursor) {
    DragSplitter(Qt::Vertical, buttons, cursor);
}

// DragSplitterH or DragSplitterV edits r in place and reports whether anything moved. The
// horizontal grip uses the cursor's y and both toolbar heights, while the vertical grip uses x and
// whether the score gutter is shown.
void FormORCSCO::DragSplitter(Qt::Orientation grip, Qt::MouseButtons buttons,
                              const QPoint& cursor) {
    // Only the left button alone drags; the grip keeps its distance to the cursor.
    if (buttons != Qt::LeftButton) return;
    ProjectControlRects r = CurrentRects();
    const double w = PxToTwips(ClientArea->width());
    const bool moved =
        grip == Qt::Horizontal
            ? DragSplitterH(r, PxToTwips(cursor.y()) - SplitterHGrabOffset, w,
                            PxToTwips(ClientArea->height()), ToolbarOwnHeight(Toolbar2),
                            ToolbarOwnHeight(Toolbar3), kTwipsPerPixel)
            : DragSplitterV(r, PxToTwips(cursor.x()) - SplitterVGrabOffset, w,
                            !PicNumeri2->isHidden(), kTwipsPerPixel);
    // When nothing moved, no control is placed again and no gutter is repainted.
    if (!moved) return;
    PlaceControls(r);
    DrawLineNumbers1();
    DrawLineNumbers2();
}

// ---- Gutters ----------------------------------------------------------------------------------

double FormORCSCO::NeededGutterWidth() const {
    // One width serves both gutters. It is measured with gutter 1's font over both editors.
    return GutterWidthTw(PicNumeri1->Font(), {LEDIT1, LEDIT2});
}

// A text that has outgrown the gutters' width (or shrunk back) gets a new layout first.
void FormORCSCO::DrawLineNumbers1() {
    // The doubles are compared exactly, so any change forces a full relayout before painting.
    // RunLayout stores the new width before it redraws, so the nested call normally finds the two
    // equal.
    if (Module1().LineNumbersVisible && NeededGutterWidth() != LayoutGutterWidth) Form_Resize();
    PaintLineNumbers(*LEDIT1, *PicNumeri1);
}
void FormORCSCO::DrawLineNumbers2() {
    if (Module1().LineNumbersVisible && NeededGutterWidth() != LayoutGutterWidth) Form_Resize();
    PaintLineNumbers(*LEDIT2, *PicNumeri2);
}

void FormORCSCO::PicNumeri1_MouseDown(int button, int shift, int x, int y) {
    (void)button;
    (void)shift;
    (void)x;
    // Only the height of the click is used, to pick the line to select.
    SelectGutterLine(*LEDIT1, y);
}

void FormORCSCO::PicNumeri2_MouseDown(int button, int shift, int x, int y) {
    (void)button;
    (void)shift;
    (void)x;
    SelectGutterLine(*LEDIT2, y);
}

// ---- Panels -----------------------------------------------------------------------------------

void FormORCSCO::ToggleLineNumbers() {
    // The following Form_Resize re-runs the layout, so the editors take up or give back the
    // gutters' space.
    TogglePanel(Module1().LineNumbersVisible, {PicNumeri1, PicNumeri2});
    Form_Resize();
}

void FormORCSCO::ToggleOpcodeBar() {
    TogglePanel(Module1().OnLineHelpVisible, {TextOpcode, TextParametri});
    Form_Resize();
}

void FormORCSCO::ToggleToolbar() {
    TogglePanel(Module1().ToolbarVisible, {Toolbar1});
    Form_Resize();
}

void FormORCSCO::ToggleAllPanels() {
    SharedState& m = Module1();
    // All panels are shown only when every one is hidden. If any single one is visible, all of
    // them are hidden: for example, with only the toolbar showing, one call hides the toolbar.
    if (!m.LineNumbersVisible && !m.OnLineHelpVisible && !m.ToolbarVisible) {
        ShowAllPanels();
        return;
    }
    m.LineNumbersVisible = m.OnLineHelpVisible = m.ToolbarVisible = false;
    ShowControls({PicNumeri1, PicNumeri2, TextOpcode, TextParametri, Toolbar1}, false);
    Form_Resize();
}

void FormORCSCO::ShowAllPanels() {
    SharedState& m = Module1();
    m.LineNumbersVisible = m.OnLineHelpVisible = m.ToolbarVisible = true;
    ShowControls({PicNumeri1, PicNumeri2, TextOpcode, TextParametri, Toolbar1}, true);
    Form_Resize();
}

// A second use hides the panel. Opening it always places it 400 twips in from the window frame's
// right edge and 33 twips below the orchestra editor's top.
void FormORCSCO::menuWindowBarraBook_Click() {
    if (!PictureBookmarks->isHidden()) {
        PictureBookmarks->hide();
        return;
    }
    // At its starting place whatever place it was dragged to: right, below the orchestra's top.
    const double width = PxToTwips(frameGeometry().width());
    PlaceControl(PictureBookmarks,
                 {width - (PxToTwips(PictureBookmarks->width()) + 400),
                  PxToTwips(LEDIT1->y()) + 33.0, double(PxToTwips(PictureBookmarks->width())),
                  double(PxToTwips(PictureBookmarks->height()))});
    PictureBookmarks->show();
    PictureBookmarks->raise();
}

void FormORCSCO::menuWindowInstrument_Click() {
    if (!PictureInstrument->isHidden()) {
        PictureInstrument->hide();
        return;
    }
    const double width = PxToTwips(frameGeometry().width());
    // The instrument panel always reopens 150 twips in from the right edge and 50 twips from the
    // top.
    PlaceControl(PictureInstrument, {width - (PxToTwips(PictureInstrument->width()) + 150), 50.0,
                                     double(PxToTwips(PictureInstrument->width())),
                                     double(PxToTwips(PictureInstrument->height()))});
    PictureInstrument->show();
    PictureInstrument->raise();
}

// Connected to the Window menu's aboutToShow, so the five check marks are refreshed from the flags
// and the panels' visibility on every opening.
void FormORCSCO::menuWindow_Click() {
    const SharedState& m = Module1();
    const std::pair<const char*, bool> marks[] = {
        {"menuWindowLineNumbers", m.LineNumbersVisible},
        {"menuWindowBarraBook", !PictureBookmarks->isHidden()},
        {"menuWindowHelp", m.OnLineHelpVisible},
        {"menuWindowToolbar", m.ToolbarVisible},
        {"menuWindowInstrument", !PictureInstrument->isHidden()},
    };
    for (const auto& [name, on] : marks)
        if (QAction* a = Action(QLatin1String(name))) a->setChecked(on);
}

void FormORCSCO::SnapWindowHalf(WindowHalf half) {
    zs::SnapWindowHalf(*this, half);
}

}  // namespace zs
