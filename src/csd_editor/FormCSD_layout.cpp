// The unified-file editor window: panel controls, layout, line-number gutters, panel toggles
// and window halves.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTreeWidget>

#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "editing/EditorPlacement.h"
#include "editing/LineNumberGutter.h"
#include "editing/PanelControls.h"
#include "platform/editor/LeditControl.h"
#include "platform/windows/Twips.h"

namespace zs {

// The opcode bar, the three captioned lists and the instrument search frame are all children of
// ClientArea, where Form_Resize measures and places them. The search frame's controls come back in
// one struct and are stored in the window's fields.
void FormCSD::BuildPanels() {
    MakeOpcodeBar(ClientArea, TextOpcode, TextParametri);

    LabelBookmarks = CaptionPicture(ClientArea, QStringLiteral("LabelBookmarks"),
                                    QStringLiteral("CSD Bookmarks"));
    Tree = MakeTree(ClientArea, QStringLiteral("Tree"));
    LabelOwnBook =
        CaptionPicture(ClientArea, QStringLiteral("LabelOwnBook"), QStringLiteral("My Bookmarks"));
    Tree2 = MakeTree(ClientArea, QStringLiteral("Tree2"));
    LabelTags =
        CaptionPicture(ClientArea, QStringLiteral("LabelTags"), QStringLiteral("CSD Tag Insert"));
    List1 = new QListWidget(ClientArea);
    List1->setObjectName(QStringLiteral("List1"));

    Frame1 = new QFrame(ClientArea);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    const InstrumentSearchControls search =
        BuildInstrumentSearch(Frame1, QStringLiteral("Toolbar2"));
    ImageINSTR = search.image;
    Toolbar_INSTR = search.navigation;
    Label1 = search.label;
    TextInstr = search.number;
    Toolbar2 = search.go;
}

void FormCSD::ApplyPlacement(QWidget* control, const TwRect& r) {
    PlaceControl(control, r);
}

// A snapshot of every placed control, passed to ComputeCsdLayout as its starting rectangles.
CsdControlRects FormCSD::CurrentRects() const {
    CsdControlRects r;
    r.TextOpcode = ControlRect(TextOpcode);
    r.TextParametri = ControlRect(TextParametri);
    r.LEDIT1 = ControlRect(LEDIT1);
    r.LEDIT2 = ControlRect(LEDIT2);
    r.PicNumeri = ControlRect(PicNumeri);
    r.PicNumeri2 = ControlRect(PicNumeri2);
    r.Tree = ControlRect(Tree);
    r.Tree2 = ControlRect(Tree2);
    r.List1 = ControlRect(List1);
    r.LabelTags = ControlRect(LabelTags);
    r.LabelBookmarks = ControlRect(LabelBookmarks);
    r.LabelOwnBook = ControlRect(LabelOwnBook);
    r.Frame1 = ControlRect(Frame1);
    r.ImageINSTR = ControlRect(ImageINSTR);
    return r;
}

// Places the menu bar and client area, copies fonts to the second pane and the gutters, and
// computes every control's rectangle in twips. It then applies them and repaints the gutters. A
// font or panel change becomes visible only through this call.
void FormCSD::Form_Resize() {
    SharedState& m = Module1();
    // The menu bar sits above the client area, which everything else is measured in.
    const int menuHeight = MenuBar->sizeHint().height();
    MenuBar->setGeometry(0, 0, width(), menuHeight);
    // Clamped at zero so a window shorter than the menu bar gives an empty client area, not a
    // negative height.
    ClientArea->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
    // The toolbar is docked along the top edge; the layout only reserves its band.
    Toolbar1->setGeometry(0, 0, ClientArea->width(), TwipsToPx(kToolbarBandTw));

    // Split means the second pane is shown, and only then is it given fonts and room.
    const bool split = !LEDIT2->isHidden();
    if (split) {
        // A font change made on the main pane reaches the second pane here.
        LEDIT2->SetFont(LEDIT1->Font());
        LEDIT2->SetFontSize(LEDIT1->FontSize());
        LEDIT2->SetFontName(m.EditorFontName);
        LEDIT2->SetFontBold(false);
        LEDIT2->SetFontUnderline(false);
        LEDIT2->SetFontItalic(false);
        LEDIT2->SetFontStrikethru(false);
        PicNumeri2->SetFontFace(PicNumeri2->Font().family(), PicNumeri2->Font().pointSizeF());
    }
    if (m.LineNumbersVisible) {
        PicNumeri->SetFontFace(LEDIT1->FontName(), LEDIT1->FontSize());
        if (split) PicNumeri2->SetFontFace(LEDIT1->FontName(), LEDIT1->FontSize());
        // Stored so that DrawLineNumbers can tell when the text has outgrown or shrunk from this
        // width.
        GutterTextWidth = NeededGutterWidth();
    }

    CsdLayoutInput in;
    in.scaleWidth = PxToTwips(ClientArea->width());
    in.scaleHeight = PxToTwips(ClientArea->height());
    in.bookBarVisible = m.BookBarVisible;
    in.lineNumbersVisible = m.LineNumbersVisible;
    in.onLineHelpVisible = m.OnLineHelpVisible;
    in.toolbarVisible = m.ToolbarVisible;
    in.split = split;
    in.gutterTextWidth = GutterTextWidth;
    in.current = CurrentRects();
    // The layout works in twips and gets the size of one pixel in twips to convert back.
    in.pixel = kTwipsPerPixel;
    const CsdLayoutResult out = ComputeCsdLayout(in);

    EditorTop = out.editorTop;
    EditorLeft = out.editorLeft;
    EditorWidth = out.editorWidth;
    EditorHeight = out.editorHeight;
    // Kept only while the bookmark panel shows, so its last height survives a hide.
    if (m.BookBarVisible) ExplorerHeight = out.explorerHeight;

    const CsdControlRects& r = out.rects;
    // The second gutter's visibility changes only when the layout reports Show or Hide.
    if (out.picNumeri2 == GutterChange::Show) PicNumeri2->show();
    if (out.picNumeri2 == GutterChange::Hide) PicNumeri2->hide();
    ApplyPlacement(PicNumeri, r.PicNumeri);
    ApplyPlacement(PicNumeri2, r.PicNumeri2);
    ApplyPlacement(TextOpcode, r.TextOpcode);
    ApplyPlacement(TextParametri, r.TextParametri);
    ApplyPlacement(LEDIT1, r.LEDIT1);
    ApplyPlacement(LEDIT2, r.LEDIT2);
    ApplyPlacement(Frame1, r.Frame1);
    ApplyPlacement(Tree, r.Tree);
    ApplyPlacement(Tree2, r.Tree2);
    ApplyPlacement(List1, r.List1);
    ApplyPlacement(LabelTags, r.LabelTags);
    ApplyPlacement(LabelBookmarks, r.LabelBookmarks);
    ApplyPlacement(LabelOwnBook, r.LabelOwnBook);
    ApplyPlacement(ImageINSTR, r.ImageINSTR);

    // Repainted after placement, since the gutters' size and font may have changed.
    if (m.LineNumbersVisible) {
        DrawLineNumbers();
        if (split) DrawLineNumbers2();
    }
}

// Measured for the main pane and, while shown, the second pane, so both gutters get the one width.
double FormCSD::NeededGutterWidth() const {
    QList<const LeditControl*> panes{LEDIT1};
    if (!LEDIT2->isHidden()) panes << LEDIT2;
    return GutterWidthTw(PicNumeri->Font(), panes);
}

// Scrolling and a resized text area repaint the pane's gutter; a click on a gutter selects the
// line there.
void FormCSD::ConnectGutters() {
    connect(LEDIT1, &LeditControl::VertScroll, this, &FormCSD::DrawLineNumbers);
    connect(LEDIT2, &LeditControl::VertScroll, this, &FormCSD::DrawLineNumbers2);
    connect(LEDIT1, &LeditControl::TextAreaResized, this, &FormCSD::DrawLineNumbers);
    connect(LEDIT2, &LeditControl::TextAreaResized, this, &FormCSD::DrawLineNumbers2);
    connect(PicNumeri, &LineNumberGutter::MouseDown, this, &FormCSD::PicNumeri_MouseDown);
    connect(PicNumeri2, &LineNumberGutter::MouseDown, this, &FormCSD::PicNumeri2_MouseDown);
}

// A text that has outgrown the gutters' width (or shrunk back) gets a new layout first.
void FormCSD::DrawLineNumbers() {
    // This does not recurse again: Form_Resize stores NeededGutterWidth in GutterTextWidth, so its
    // own call back here finds them equal.
    if (Module1().LineNumbersVisible && NeededGutterWidth() != GutterTextWidth) Form_Resize();
    PaintLineNumbers(*LEDIT1, *PicNumeri);
}
void FormCSD::DrawLineNumbers2() {
    if (Module1().LineNumbersVisible && NeededGutterWidth() != GutterTextWidth) Form_Resize();
    PaintLineNumbers(*LEDIT2, *PicNumeri2);
}

// Only the vertical position matters: it picks the line to select.
void FormCSD::PicNumeri_MouseDown(int button, int shift, int x, int y) {
    (void)button;
    (void)shift;
    (void)x;
    SelectGutterLine(*LEDIT1, y);
}

void FormCSD::PicNumeri2_MouseDown(int button, int shift, int x, int y) {
    (void)button;
    (void)shift;
    (void)x;
    SelectGutterLine(*LEDIT2, y);
}

// ---- Panels ----

void FormCSD::ToggleLineNumbers() {
    // The shared flag goes to TogglePanel by reference with the controls it governs, and the
    // layout then runs with the new flag.
    TogglePanel(Module1().LineNumbersVisible, {PicNumeri});
    Form_Resize();
}

void FormCSD::ToggleExplorerPanel() {
    TogglePanel(Module1().BookBarVisible,
                {Tree, Tree2, List1, Frame1, LabelTags, LabelBookmarks, LabelOwnBook});
    Form_Resize();
}

void FormCSD::ToggleOpcodeBar() {
    TogglePanel(Module1().OnLineHelpVisible, {TextOpcode, TextParametri});
    Form_Resize();
}

void FormCSD::ToggleToolbar() {
    TogglePanel(Module1().ToolbarVisible, {Toolbar1});
    Form_Resize();
}

// Acts on all four panels at once: when none shows, all are shown; when any shows, all are hidden.
// With only the toolbar shown, the toolbar goes too.
void FormCSD::ToggleAllPanels() {
    SharedState& m = Module1();
    if (!m.LineNumbersVisible && !m.BookBarVisible && !m.OnLineHelpVisible && !m.ToolbarVisible) {
        ShowAllPanels();
        return;
    }
    m.LineNumbersVisible = m.BookBarVisible = m.OnLineHelpVisible = m.ToolbarVisible = false;
    ShowControls({PicNumeri, Tree, Tree2, List1, Frame1, LabelTags, LabelBookmarks, LabelOwnBook,
                  TextOpcode, TextParametri, Toolbar1},
                 false);
    Form_Resize();
}

void FormCSD::ShowAllPanels() {
    SharedState& m = Module1();
    m.LineNumbersVisible = m.BookBarVisible = m.OnLineHelpVisible = m.ToolbarVisible = true;
    ShowControls({PicNumeri, Tree, Tree2, List1, Frame1, LabelTags, LabelBookmarks, LabelOwnBook,
                  TextOpcode, TextParametri, Toolbar1},
                 true);
    Form_Resize();
}

// Run each time the Window menu opens, so its check marks follow the shared flags.
void FormCSD::menuWindow_Click() {
    const SharedState& m = Module1();
    const std::pair<const char*, bool> marks[] = {
        {"menuWindowLineNumbers", m.LineNumbersVisible},
        {"menuWindowBarraBook", m.BookBarVisible},
        {"menuWindowHelp", m.OnLineHelpVisible},
        {"menuWindowToolbar", m.ToolbarVisible},
    };
    for (const auto& [name, on] : marks)
        if (QAction* a = Action(QLatin1String(name))) a->setChecked(on);
}

// ---- Window halves ----

void FormCSD::SnapWindowHalf(WindowHalf half) {
    zs::SnapWindowHalf(*this, half);
}

}  // namespace zs
