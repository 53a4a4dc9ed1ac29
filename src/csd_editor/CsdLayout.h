// Placement rules of the unified-file editor window, in twips: the editor area, the opcode
// bar, the gutters and the explorer panel.
#pragma once

#include "editing/TwipsLayout.h"

namespace zs {

// The places of every control the layout moves (explorer panel controls in the client area,
// ImageINSTR inside Frame1).
struct CsdControlRects {
    TwRect TextOpcode, TextParametri;
    TwRect LEDIT1, LEDIT2;
    TwRect PicNumeri, PicNumeri2;
    TwRect Tree, Tree2, List1;
    TwRect LabelTags, LabelBookmarks, LabelOwnBook;
    TwRect Frame1, ImageINSTR;
};

struct CsdLayoutInput {
    double scaleWidth = 0;   // client area width (twips)
    double scaleHeight = 0;  // client area height (twips)
    bool bookBarVisible = true;
    bool lineNumbersVisible = true;
    bool onLineHelpVisible = true;
    bool toolbarVisible = true;
    bool split = false;          // the second pane is shown
    double gutterTextWidth = 0;  // the gutters' width (twips), as GutterWidthTw gives it
    CsdControlRects current;     // where the controls stand before this run
    // Size of one device pixel in twips: a placed control reads back its place rounded to
    // whole pixels. 0 keeps fractions (no rounding).
    double pixel = 15;
};

enum class GutterChange { Untouched, Show, Hide };

struct CsdLayoutResult {
    CsdControlRects rects;  // every control's place after the run (unplaced ones unchanged)
    GutterChange picNumeri2 = GutterChange::Untouched;
    double editorTop = 0;
    double editorLeft = 0;
    double editorWidth = 0;
    double editorHeight = 0;
    int explorerHeight = 0;
};

// Band reserved at the top of the client area for the main toolbar.
inline constexpr double kToolbarBandTw = 430;

// One run of the window layout. A placement whose width or height comes out negative is not
// applied: that control keeps its place, and later steps read the old one.
CsdLayoutResult ComputeCsdLayout(const CsdLayoutInput& in);

}  // namespace zs
