// Placement rules of the project window.
#include "project_editor/ProjectLayout.h"

#include <algorithm>

#include "app/Module1.h"
#include "platform/files/Paths.h"

namespace zs {

namespace {

// PaneLayoutNamed and PaneLayoutName share these strings, so a stored name maps back to the same
// layout.
const QString kHorizontal = QStringLiteral("orizzontale");
const QString kVertical = QStringLiteral("verticale");
const QString kOrchestra = QStringLiteral("orchestra");
const QString kScore = QStringLiteral("score");

// The height of a per-editor toolbar standing as a column beside its editor: the strip's own
// 1000 twips, longer when its buttons need it and the editor leaves room.
double ColumnHeight(double ownHeight, double editorHeight) {
    // Example: own height 2400 and editor 3000 give min(2400, 2950) = 2400. An editor of 900 gives
    // 850, which the max raises to 1000, so the column can reach past a short editor.
    return std::max(1000.0, std::min(ownHeight, editorHeight - 50));
}

// The side-by-side caption of a path: where the file is, " ~ /" and its file name. A drive
// said where a file was; here the name of its folder does (the name alone when there is none).
QString ShortCaption(const QString& path) {
    const QString folder = paths::FolderNameOf(path);
    return folder.isEmpty() ? paths::FileNameOf(path)
                            : folder + QStringLiteral(" ~ /") + paths::FileNameOf(path);
}

// No layout keeps the shown caption. The horizontal and single-editor layouts show the prefix and
// the full path. Side by side, an unnamed text keeps the shown caption and a named one gets the
// short caption.
QString LabelCaption(PaneLayout layout, const QString& prefix, const QString& path,
                     const QString& shown) {
    if (layout == PaneLayout::None) return shown;
    if (layout != PaneLayout::Vertical) return prefix + path;
    if (IsUnnamed(path)) return shown;
    return ShortCaption(path);
}

}  // namespace

PaneLayout PaneLayoutNamed(const QString& name) {
    if (name == kHorizontal) return PaneLayout::Horizontal;
    if (name == kVertical) return PaneLayout::Vertical;
    if (name == kOrchestra) return PaneLayout::Orchestra;
    if (name == kScore) return PaneLayout::Score;
    return PaneLayout::None;
}

// None gives an empty string, which PaneLayoutNamed maps back to None.
QString PaneLayoutName(PaneLayout layout) {
    switch (layout) {
        case PaneLayout::Horizontal:
            return kHorizontal;
        case PaneLayout::Vertical:
            return kVertical;
        case PaneLayout::Orchestra:
            return kOrchestra;
        case PaneLayout::Score:
            return kScore;
        case PaneLayout::None:
            break;
    }
    return QString();
}

QString OrchestraLabelCaption(PaneLayout layout, const QString& path, const QString& shown) {
    return LabelCaption(layout, QStringLiteral("File Orchestra: "), path, shown);
}

QString ScoreLabelCaption(PaneLayout layout, const QString& path, const QString& shown) {
    return LabelCaption(layout, QStringLiteral("File Score: "), path, shown);
}

ProjectLayoutResult ComputeProjectLayout(const ProjectLayoutInput& in) {
    ProjectLayoutResult out;
    // Starting from the current rects lets every control this layout does not place keep its
    // place. For None, the result is returned at once with the result struct's defaults.
    out.rects = in.current;
    if (in.layout == PaneLayout::None) return out;
    ProjectControlRects& r = out.rects;
    const TwipsPlacer placer(in.pixel);
    const double w = in.scaleWidth;
    const double h = in.scaleHeight;
    const bool horizontal = in.layout == PaneLayout::Horizontal;
    const bool vertical = in.layout == PaneLayout::Vertical;
    const double g = in.gutterTextWidth;

    out.toolbarsInColumn = horizontal;
    out.orchestraShown = in.layout != PaneLayout::Score;
    out.scoreShown = in.layout != PaneLayout::Orchestra;
    out.gutter1Shown = out.orchestraShown && in.lineNumbersVisible;
    out.gutter2Shown = out.scoreShown && in.lineNumbersVisible;
    out.splitterHShown = horizontal;
    out.splitterVShown = vertical;
    // Focus moves only when a layout shows a single editor; otherwise it stays Unchanged.
    if (in.layout == PaneLayout::Orchestra) out.focus = PaneFocus::Orchestra;
    if (in.layout == PaneLayout::Score) out.focus = PaneFocus::Score;

    // The editor area: right of the toolbar strip (horizontal only) and the gutters, below the
    // main toolbar, the help bar and (but for the horizontal layout) the label row.
    out.layoutLeft = horizontal ? kEditorToolbarStripTw : 0;
    out.layoutTop = 0;
    if (in.lineNumbersVisible) out.layoutLeft += g;
    if (in.toolbarVisible) out.layoutTop += kMainToolbarBandTw;
    if (in.onLineHelpVisible) {
        placer.Place(r.TextOpcode, 50, out.layoutTop, w - 100, 340);
        // The parameters box is placed from TextOpcode's top as Place left it, so a refused or
        // rounded opcode placement carries over.
        placer.Place(r.TextParametri, 50, r.TextOpcode.top + 300, w - 100, 330);
        // The help band takes 1000 twips; without it, 220 still stays free above the editors.
        out.layoutTop += 1000;
    } else {
        out.layoutTop += 220;
    }
    // Outside the horizontal layout, 450 more twips leave room for the label, placed 650 above the
    // editor, and the toolbar row, placed 400 above it.
    if (!horizontal) out.layoutTop += 450;
    if (horizontal) {
        out.layoutWidth = w - out.layoutLeft;
        // The score editor then reaches 20 twips below the client area.
        out.layoutHeight = h - out.layoutTop - 280;
    } else if (vertical) {
        // Both side-by-side editors have a gutter, so the left margin is taken twice. Example: W =
        // 12000 and gutter 500 give width 11000; LEDIT1 spans 500..6000 and LEDIT2 starts at 6500,
        // ending at 12000.
        out.layoutWidth = w - 2 * out.layoutLeft;
        out.layoutHeight = h - out.layoutTop;
    } else {
        out.layoutWidth = w - out.layoutLeft;
        out.layoutHeight = h - out.layoutTop;
    }
    const double left = out.layoutLeft;
    const double top = out.layoutTop;

    switch (in.layout) {
        case PaneLayout::Horizontal: {
            placer.Place(r.LEDIT1, left, top, out.layoutWidth, out.layoutHeight / 2);
            // The score editor starts 300 below the orchestra editor's bottom as placed and copies
            // its height.
            placer.Place(r.LEDIT2, left, r.LEDIT1.top + r.LEDIT1.height + 300, out.layoutWidth,
                         r.LEDIT1.height);
            placer.Place(r.LabelOrchestra, 410, r.LEDIT1.top - 220, w, 300);
            placer.Place(r.LabelScore, 410, r.LEDIT2.top - 220, w, 300);
            // Each toolbar column starts 50 below its editor's top and keeps to the strip width
            // left free at the left edge.
            placer.Place(r.Toolbar2, 0, r.LEDIT1.top + 50, kEditorToolbarStripTw,
                         ColumnHeight(in.toolbar2OwnHeight, r.LEDIT1.height));
            placer.Place(r.Toolbar3, 0, r.LEDIT2.top + 50, kEditorToolbarStripTw,
                         ColumnHeight(in.toolbar3OwnHeight, r.LEDIT2.height));
            if (in.lineNumbersVisible) {
                placer.Place(r.PicNumeri1, kEditorToolbarStripTw, r.LEDIT1.top, g, r.LEDIT1.height);
                placer.Place(r.PicNumeri2, kEditorToolbarStripTw, r.LEDIT2.top, g, r.LEDIT2.height);
            }
            // The horizontal grip sits 50 twips in from the right edge, at the score label's top,
            // in the gap between the editors.
            placer.Place(r.SplitterH, w - (kSplitterWidthTw + 50), r.LabelScore.top,
                         kSplitterWidthTw, kSplitterHeightTw);
            break;
        }
        case PaneLayout::Vertical: {
            placer.Place(r.LEDIT1, left, top, out.layoutWidth / 2, out.layoutHeight);
            // middle is LEDIT1's right edge as placed, and it anchors the score side's label,
            // toolbar and gutter.
            const double middle = r.LEDIT1.left + r.LEDIT1.width;
            placer.Place(r.LEDIT2, middle + left, r.LEDIT1.top, out.layoutWidth / 2,
                         r.LEDIT1.height);
            placer.Place(r.LabelOrchestra, 50, r.LEDIT1.top - 650, w / 2 - 10, 300);
            placer.Place(r.LabelScore, middle, r.LEDIT2.top - 650, w / 2 - 10, 300);
            placer.Place(r.Toolbar2, 0, r.LEDIT1.top - 400, w / 2, in.toolbar2OwnHeight);
            placer.Place(r.Toolbar3, middle, r.LEDIT2.top - 400, w / 2, in.toolbar3OwnHeight);
            if (in.lineNumbersVisible) {
                placer.Place(r.PicNumeri1, 0, r.LEDIT1.top, g, r.LEDIT1.height);
                placer.Place(r.PicNumeri2, middle, r.LEDIT2.top, g, r.LEDIT2.height);
            }
            // The grip stands 250 left of middle. DragSplitterV adds the same 250 back when it
            // sizes LEDIT1.
            placer.Place(r.SplitterV, middle - 250, r.LabelScore.top, kSplitterWidthTw,
                         kSplitterHeightTw);
            break;
        }
        case PaneLayout::Orchestra:
        case PaneLayout::Score: {
            const bool orchestra = in.layout == PaneLayout::Orchestra;
            // A reference to the shown editor's rect, so the label, toolbar and gutter below read
            // its top and height after Place.
            TwRect& edit = orchestra ? r.LEDIT1 : r.LEDIT2;
            placer.Place(edit, left, top, out.layoutWidth, out.layoutHeight);
            placer.Place(orchestra ? r.LabelOrchestra : r.LabelScore, 50, edit.top - 650, w, 300);
            placer.Place(orchestra ? r.Toolbar2 : r.Toolbar3, 0, edit.top - 400, w,
                         orchestra ? in.toolbar2OwnHeight : in.toolbar3OwnHeight);
            if (in.lineNumbersVisible)
                placer.Place(orchestra ? r.PicNumeri1 : r.PicNumeri2, 0, edit.top, g, edit.height);
            break;
        }
        case PaneLayout::None:
            break;
    }
    return out;
}

bool DragSplitterH(ProjectControlRects& r, double n, double scaleWidth, double scaleHeight,
                   double toolbar2OwnHeight, double toolbar3OwnHeight, double pixel) {
    // Example: LEDIT1 top 1850 and H 9000 accept n from 2650 to 8000.
    if (n < r.LEDIT1.top + 800 || n > scaleHeight - 1000) return false;
    const TwipsPlacer placer(pixel);
    const double w = scaleWidth;
    placer.Place(r.SplitterH, r.SplitterH.left, n, r.SplitterH.width, r.SplitterH.height);
    placer.Place(r.LEDIT1, r.LEDIT1.left, r.LEDIT1.top, r.LEDIT1.width,
                 r.SplitterH.top - r.LEDIT1.top - 80);
    placer.Place(r.LEDIT2, r.LEDIT2.left, r.SplitterH.top + 220, r.LEDIT2.width, r.LEDIT2.height);
    // This second placement reads the top set by the first one and stretches the score editor to
    // the client area's bottom.
    placer.Place(r.LEDIT2, r.LEDIT2.left, r.LEDIT2.top, r.LEDIT2.width, scaleHeight - r.LEDIT2.top);
    placer.Place(r.LabelOrchestra, 410, r.LEDIT1.top - 220, w, 300);
    placer.Place(r.LabelScore, 410, r.LEDIT2.top - 220, w, 300);
    placer.Place(r.Toolbar2, 0, r.LEDIT1.top + 50, kEditorToolbarStripTw,
                 ColumnHeight(toolbar2OwnHeight, r.LEDIT1.height));
    placer.Place(r.Toolbar3, 0, r.LEDIT2.top + 50, kEditorToolbarStripTw,
                 ColumnHeight(toolbar3OwnHeight, r.LEDIT2.height));
    // The gutters keep their left and width and only follow the editors' top and height. They are
    // placed whether or not they are shown.
    placer.Place(r.PicNumeri1, r.PicNumeri1.left, r.LEDIT1.top, r.PicNumeri1.width,
                 r.LEDIT1.height);
    placer.Place(r.PicNumeri2, r.PicNumeri2.left, r.LEDIT2.top, r.PicNumeri2.width,
                 r.LEDIT2.height);
    return true;
}

bool DragSplitterV(ProjectControlRects& r, double n, double scaleWidth, bool gutter2Shown,
                   double pixel) {
    if (n < 800 || n > scaleWidth - 1200) return false;
    const TwipsPlacer placer(pixel);
    const double w = scaleWidth;
    placer.Place(r.SplitterV, n, r.SplitterV.top, r.SplitterV.width, r.SplitterV.height);
    // LEDIT1's right edge ends up 250 past the grip's left, the same offset the vertical layout
    // uses.
    placer.Place(r.LEDIT1, r.LEDIT1.left, r.LEDIT1.top, r.SplitterV.left - r.LEDIT1.left + 250,
                 r.LEDIT1.height);
    const double middle = r.LEDIT1.left + r.LEDIT1.width;
    // When the score gutter is shown, the score editor starts after it; the next placement then
    // stretches the editor to the right edge.
    placer.Place(r.LEDIT2, middle + (gutter2Shown ? r.PicNumeri2.width : 0), r.LEDIT2.top,
                 r.LEDIT2.width, r.LEDIT2.height);
    placer.Place(r.LEDIT2, r.LEDIT2.left, r.LEDIT2.top, w - r.LEDIT2.left, r.LEDIT2.height);
    placer.Place(r.LabelOrchestra, 50, r.LEDIT1.top - 650, w / 2 - 10, 300);
    placer.Place(r.LabelScore, middle, r.LEDIT2.top - 650, w / 2 - 10, 300);
    // In a vertical drag the toolbars keep their current heights and only move with the editors.
    placer.Place(r.Toolbar2, 0, r.LEDIT1.top - 400, w / 2, r.Toolbar2.height);
    placer.Place(r.Toolbar3, middle, r.LEDIT2.top - 400, w / 2, r.Toolbar3.height);
    placer.Place(r.PicNumeri1, r.PicNumeri1.left, r.LEDIT1.top, r.PicNumeri1.width,
                 r.LEDIT1.height);
    placer.Place(r.PicNumeri2, middle, r.LEDIT2.top, r.PicNumeri2.width, r.LEDIT2.height);
    return true;
}

}  // namespace zs
