// Placement rules of the unified-file editor window, in twips.
#include "csd_editor/CsdLayout.h"

#include <cmath>

#include "platform/text/TextRules.h"

namespace zs {

namespace {

// The opcode bar pushes the editor down to 1150 with the toolbar, or 720 without it. With no
// opcode bar the editor starts below the toolbar band (430) or at 0.
double EditorTopFor(bool onLineHelp, bool toolbar) {
    if (onLineHelp) return toolbar ? 1150 : 720;
    return toolbar ? kToolbarBandTw : 0;
}

}  // namespace

CsdLayoutResult ComputeCsdLayout(const CsdLayoutInput& in) {
    CsdLayoutResult out;
    out.rects = in.current;
    CsdControlRects& r = out.rects;
    const TwipsPlacer placer(in.pixel);
    const double sw = in.scaleWidth;
    const double sh = in.scaleHeight;
    // The explorer controls span 30 to 2180, so with the panel shown, the gutters and editor start
    // at 2200.
    const double c = in.bookBarVisible ? 2200 : 30;

    // Gutters, first pass: beside the panes as they stood before this run.
    if (in.lineNumbersVisible) {
        // The panes have not been placed yet in this run, so the gutters take LEDIT1's and
        // LEDIT2's old tops and heights. The second pass levels them.
        placer.Place(r.PicNumeri, c, r.LEDIT1.top, in.gutterTextWidth, r.LEDIT1.height);
        out.editorLeft = in.gutterTextWidth + c;
        if (in.split) {
            out.picNumeri2 = GutterChange::Show;
            placer.Place(r.PicNumeri2, c, r.LEDIT2.top, in.gutterTextWidth, r.LEDIT2.height);
            out.editorLeft = in.gutterTextWidth + c;
        }
    } else {
        // Hiding the line numbers flags only the second gutter; PicNumeri is left as it stands.
        out.picNumeri2 = GutterChange::Hide;
        out.editorLeft = c;
    }

    out.editorTop = EditorTopFor(in.onLineHelpVisible, in.toolbarVisible);

    if (in.onLineHelpVisible) {
        if (in.toolbarVisible) {
            placer.Place(r.TextOpcode, 50, 440, sw - 100, 340);
            placer.Place(r.TextParametri, 50, 740, sw - 100, 330);
        } else {
            placer.Place(r.TextOpcode, 50, 0, sw - 100, 340);
            placer.Place(r.TextParametri, 50, 300, sw - 100, 330);
        }
    }

    // Example: width 12000, gutter 600 and the panel shown give editorLeft 2800 and width 12000 -
    // 2800 - 50 = 9150.
    out.editorWidth = sw - out.editorLeft - 50;
    out.editorHeight = sh - out.editorTop - 10;

    if (!in.split) {
        placer.Place(r.LEDIT1, out.editorLeft, out.editorTop, out.editorWidth, out.editorHeight);
    } else {
        placer.Place(r.LEDIT1, out.editorLeft, out.editorTop, out.editorWidth,
                     out.editorHeight / 2);
        // LEDIT2 is placed from LEDIT1's read-back place, so after pixel rounding both panes have
        // the same height and LEDIT2 starts where LEDIT1 ends.
        placer.Place(r.LEDIT2, r.LEDIT1.left, r.LEDIT1.top + r.LEDIT1.height, r.LEDIT1.width,
                     r.LEDIT1.height);
    }

    // Gutters, second pass: level with their panes.
    if (in.lineNumbersVisible) {
        // Only the gutters' vertical place changes in this pass; their left edge and width stay as
        // the first pass set them.
        placer.Place(r.PicNumeri, r.PicNumeri.left, r.LEDIT1.top, r.PicNumeri.width,
                     r.LEDIT1.height);
        if (in.split)
            placer.Place(r.PicNumeri2, r.PicNumeri2.left, r.LEDIT2.top, r.PicNumeri2.width,
                         r.LEDIT2.height);
    }

    if (in.bookBarVisible) {
        // When the conversion gives nothing, explorerHeight stays 0. Example: editorHeight 8000
        // gives 6900, and the Tree then gets 0.35 * 6900 - 260 = 2155.
        const auto shared = ToInt32(out.editorHeight - 1100);
        if (shared) out.explorerHeight = *shared;
        const double eh = out.explorerHeight;
        // Frame1 is anchored to the bottom of the client area, 1200 tall with 10 to spare below
        // it.
        placer.Place(r.Frame1, 30, sh - 1210, 2150, 1200);
        placer.Place(r.Tree, 30, out.editorTop + 260, 2150, 0.35 * eh - 260);
        placer.Place(r.Tree2, 30, r.Tree.top + r.Tree.height + 300, 2150, 0.35 * eh - 300);
        placer.Place(r.List1, 30, r.Tree2.top + r.Tree2.height + 300, 2150, 0.28 * eh - 300);
        // Each label sits just above its list and is placed from that list's read-back top, so the
        // lists must be placed first.
        placer.Place(r.LabelTags, 30, r.List1.top - 255, 2150, 260);
        placer.Place(r.LabelBookmarks, 30, r.Tree.top - 250, 2150, 260);
        placer.Place(r.LabelOwnBook, 30, r.Tree2.top - 250, 2150, 260);
        // This position is relative to Frame1, not to the client area.
        placer.Place(r.ImageINSTR, 0, 0, 2150, 265);
    }
    return out;
}

}  // namespace zs
