// The unified-file editor window: panel controls, layout, line-number gutters, panel toggles
// and window halves.
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QTreeWidget>

#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "csd_editor/LineNumberGutter.h"
#include "platform/LeditControl.h"
#include "platform/Twips.h"

namespace zs {

namespace {

// A caption picture of the explorer panel: our own artwork, a banner with its text.
QLabel* CaptionPicture(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral(
        "QLabel { color: white; font-weight: bold; padding-left: 4px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2f5f8f, stop:1 #8fb4d8); }"));
    return label;
}

TwRect RectOf(const QWidget* w) {
    const QRect g = w->geometry();
    return {double(PxToTwips(g.x())), double(PxToTwips(g.y())), double(PxToTwips(g.width())),
            double(PxToTwips(g.height()))};
}

QTreeWidget* MakeTree(QWidget* parent, const QString& name) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setRootIsDecorated(false);
    return tree;
}

}  // namespace

void FormCSD::BuildPanels() {
    TextOpcode = new QLineEdit(QStringLiteral("(Opcode)"), ClientArea);
    TextOpcode->setObjectName(QStringLiteral("TextOpcode"));
    TextOpcode->setReadOnly(true);
    TextParametri = new QLineEdit(QStringLiteral("(Parameters)"), ClientArea);
    TextParametri->setObjectName(QStringLiteral("TextParametri"));
    TextParametri->setReadOnly(true);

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
    ImageINSTR =
        CaptionPicture(Frame1, QStringLiteral("ImageINSTR"), QStringLiteral("Instrument Search"));
    Toolbar_INSTR = new QToolBar(Frame1);
    Toolbar_INSTR->setObjectName(QStringLiteral("Toolbar_INSTR"));
    Toolbar_INSTR->setMovable(false);
    Label1 = new QLabel(QStringLiteral("Go to:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    TextInstr = new QLineEdit(Frame1);
    TextInstr->setObjectName(QStringLiteral("TextInstr"));
    Toolbar2 = new QToolBar(Frame1);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->setMovable(false);
    // The instrument search keeps its own places inside the frame.
    ApplyPlacement(Toolbar_INSTR, {45, 285, 2055, 495});
    ApplyPlacement(Label1, {135, 870, 555, 255});
    ApplyPlacement(TextInstr, {720, 840, 855, 285});
    ApplyPlacement(Toolbar2, {1635, 810, 435, 360});
}

void FormCSD::ApplyPlacement(QWidget* control, const TwRect& r) {
    if (!control || r.width < 0 || r.height < 0) return;
    const QRect g(TwipsToPx(r.left), TwipsToPx(r.top), TwipsToPx(r.width), TwipsToPx(r.height));
    if (control->geometry() != g) control->setGeometry(g);
}

CsdControlRects FormCSD::CurrentRects() const {
    CsdControlRects r;
    r.TextOpcode = RectOf(TextOpcode);
    r.TextParametri = RectOf(TextParametri);
    r.LEDIT1 = RectOf(LEDIT1);
    r.LEDIT2 = RectOf(LEDIT2);
    r.PicNumeri = RectOf(PicNumeri);
    r.PicNumeri2 = RectOf(PicNumeri2);
    r.Tree = RectOf(Tree);
    r.Tree2 = RectOf(Tree2);
    r.List1 = RectOf(List1);
    r.LabelTags = RectOf(LabelTags);
    r.LabelBookmarks = RectOf(LabelBookmarks);
    r.LabelOwnBook = RectOf(LabelOwnBook);
    r.Frame1 = RectOf(Frame1);
    r.ImageINSTR = RectOf(ImageINSTR);
    return r;
}

void FormCSD::Form_Resize() {
    SharedState& m = Module1();
    // The menu bar sits above the client area, which everything else is measured in.
    const int menuHeight = MenuBar->sizeHint().height();
    MenuBar->setGeometry(0, 0, width(), menuHeight);
    ClientArea->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
    // The toolbar is docked along the top edge; the layout only reserves its band.
    Toolbar1->setGeometry(0, 0, ClientArea->width(), TwipsToPx(kToolbarBandTw));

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
        GutterTextWidth =
            PxToTwips(QFontMetrics(PicNumeri->Font()).horizontalAdvance(QStringLiteral("000000")));
        if (split) {
            PicNumeri2->SetFontFace(LEDIT1->FontName(), LEDIT1->FontSize());
            GutterTextWidth = PxToTwips(
                QFontMetrics(PicNumeri2->Font()).horizontalAdvance(QStringLiteral("000000")));
        }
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
    in.pixel = kTwipsPerPixel;
    const CsdLayoutResult out = ComputeCsdLayout(in);

    EditorTop = out.editorTop;
    EditorLeft = out.editorLeft;
    EditorWidth = out.editorWidth;
    EditorHeight = out.editorHeight;
    if (m.BookBarVisible) ExplorerHeight = out.explorerHeight;

    const CsdControlRects& r = out.rects;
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

    if (m.LineNumbersVisible) {
        DrawLineNumbers();
        if (split) DrawLineNumbers2();
    }
}

namespace {

// The numbers of the rows a pane shows, drawn into its gutter.
void PaintGutter(LeditControl* pane, LineNumberGutter* gutter) {
    SharedState& m = Module1();
    if (!m.LineNumbersVisible) return;
    m.GutterText.clear();
    m.GutterHeight = pane->height();
    m.GutterWidth = gutter->width();
    const int first = pane->FirstVisibleLine();
    gutter->SetFontFace(pane->FontName(), pane->FontSize());
    gutter->ClearDrawing();
    m.GutterRect = {0, 0, m.GutterWidth, m.GutterHeight};
    const int rowHeight = pane->UnitsVertical();
    m.GutterText = GutterNumbersText(first, m.GutterHeight, rowHeight);
    gutter->DrawText(m.GutterText, rowHeight);
}

// A gutter click selects the whole line beside it and gives the pane the focus.
void GutterClick(LeditControl* pane, int yTwips) {
    SharedState& m = Module1();
    m.ClickY = TwipsToPx(yTwips);
    const int line = GutterClickLine(m.ClickY, pane->UnitsVertical(), pane->FirstVisibleLine());
    pane->StartLine = line;
    pane->EndLine = line;
    pane->StartPos = 0;
    // A line too long for the end position keeps the end position it had.
    const int length = pane->GetLineLength(line);
    if (length <= 32767) pane->EndPos = length;
    pane->SetSelection();
    pane->SetFocus();
}

}  // namespace

void FormCSD::DrawLineNumbers() {
    PaintGutter(LEDIT1, PicNumeri);
}
void FormCSD::DrawLineNumbers2() {
    PaintGutter(LEDIT2, PicNumeri2);
}

void FormCSD::PicNumeri_MouseDown(int button, int shift, int x, int y) {
    (void)button;
    (void)shift;
    (void)x;
    GutterClick(LEDIT1, y);
}

void FormCSD::PicNumeri2_MouseDown(int button, int shift, int x, int y) {
    (void)button;
    (void)shift;
    (void)x;
    GutterClick(LEDIT2, y);
}

// ---- Panels ----

namespace {
void SetShown(std::initializer_list<QWidget*> controls, bool shown) {
    for (QWidget* c : controls)
        if (c) c->setVisible(shown);
}
}  // namespace

void FormCSD::ToggleLineNumbers() {
    bool& flag = Module1().LineNumbersVisible;
    flag = !flag;
    SetShown({PicNumeri}, flag);
    Form_Resize();
}

void FormCSD::ToggleExplorerPanel() {
    bool& flag = Module1().BookBarVisible;
    flag = !flag;
    SetShown({Tree, Tree2, List1, Frame1, LabelTags, LabelBookmarks, LabelOwnBook}, flag);
    Form_Resize();
}

void FormCSD::ToggleOpcodeBar() {
    bool& flag = Module1().OnLineHelpVisible;
    flag = !flag;
    SetShown({TextOpcode, TextParametri}, flag);
    Form_Resize();
}

void FormCSD::ToggleToolbar() {
    bool& flag = Module1().ToolbarVisible;
    flag = !flag;
    SetShown({Toolbar1}, flag);
    Form_Resize();
}

void FormCSD::ToggleAllPanels() {
    SharedState& m = Module1();
    if (!m.LineNumbersVisible && !m.BookBarVisible && !m.OnLineHelpVisible && !m.ToolbarVisible) {
        ShowAllPanels();
        return;
    }
    m.LineNumbersVisible = m.BookBarVisible = m.OnLineHelpVisible = m.ToolbarVisible = false;
    SetShown({PicNumeri, Tree, Tree2, List1, Frame1, LabelTags, LabelBookmarks, LabelOwnBook,
              TextOpcode, TextParametri, Toolbar1},
             false);
    Form_Resize();
}

void FormCSD::ShowAllPanels() {
    SharedState& m = Module1();
    m.LineNumbersVisible = m.BookBarVisible = m.OnLineHelpVisible = m.ToolbarVisible = true;
    SetShown({PicNumeri, Tree, Tree2, List1, Frame1, LabelTags, LabelBookmarks, LabelOwnBook,
              TextOpcode, TextParametri, Toolbar1},
             true);
    Form_Resize();
}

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
    SharedState& m = Module1();
    // The work area of the window's screen, measured from that screen's top-left corner.
    QRect screenRect;
    if (QScreen* s = screen()) {
        screenRect = s->geometry();
        const QRect work = s->availableGeometry();
        m.WorkAreaRect = {work.left() - screenRect.left(), work.top() - screenRect.top(),
                          work.left() + work.width() - screenRect.left(),
                          work.top() + work.height() - screenRect.top()};
    }
    const TwRect r = WindowHalfRect(half, m.WorkAreaRect.Right, m.WorkAreaRect.Bottom);
    if (IsMaximized()) setWindowState(windowState() & ~Qt::WindowMaximized);
    // The outer frame takes the half: the client area is the frame less its borders.
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const int borderLeft = client.left() - frame.left();
    const int borderTop = client.top() - frame.top();
    const int borderRight = frame.right() - client.right();
    const int borderBottom = frame.bottom() - client.bottom();
    const int width = TwipsToPx(r.width) - borderLeft - borderRight;
    const int height = TwipsToPx(r.height) - borderTop - borderBottom;
    if (width < 0 || height < 0) return;
    // Where the windowing system does not let a window place itself, only the size holds.
    setGeometry(screenRect.left() + TwipsToPx(r.left) + borderLeft,
                screenRect.top() + TwipsToPx(r.top) + borderTop, width, height);
}

}  // namespace zs
