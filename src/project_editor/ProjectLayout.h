// Placement rules of the project window, in twips: the four pane layouts (orchestra above
// score, side by side, orchestra alone, score alone) and the drags of the two splitter grips.
#pragma once

#include <QString>

#include "editing/TwipsLayout.h"

namespace zs {

enum class PaneLayout { None, Horizontal, Vertical, Orchestra, Score };

// The layout a stored name selects: "orizzontale", "verticale", "orchestra" or "score",
// compared exactly; any other text selects none.
PaneLayout PaneLayoutNamed(const QString& name);
QString PaneLayoutName(PaneLayout layout);

// Every control a layout or a splitter drag places, in the window's client area.
struct ProjectControlRects {
    TwRect TextOpcode, TextParametri;
    TwRect LEDIT1, LEDIT2;
    TwRect LabelOrchestra, LabelScore;
    TwRect Toolbar2, Toolbar3;
    TwRect PicNumeri1, PicNumeri2;
    TwRect SplitterH, SplitterV;
};

// Size of a splitter grip (its picture).
inline constexpr double kSplitterWidthTw = 225;
inline constexpr double kSplitterHeightTw = 195;
// The main toolbar's band and the width of the per-editor toolbar strip.
inline constexpr double kMainToolbarBandTw = 400;
inline constexpr double kEditorToolbarStripTw = 360;

struct ProjectLayoutInput {
    PaneLayout layout = PaneLayout::Horizontal;
    double scaleWidth = 0;   // client area width W (twips)
    double scaleHeight = 0;  // client area height H (twips)
    bool lineNumbersVisible = true;
    bool onLineHelpVisible = true;
    bool toolbarVisible = true;
    double gutterTextWidth = 0;  // G: the gutters' width (twips), as GutterWidthTw gives it
    // Height each per-editor toolbar takes by itself in the arrangement of this layout: its
    // buttons in one row, or in a column for the horizontal layout.
    double toolbar2OwnHeight = 0;
    double toolbar3OwnHeight = 0;
    ProjectControlRects current;  // where the controls stand before this run
    // Size of one device pixel in twips: a placed control reads back its place rounded to
    // whole pixels. 0 keeps fractions.
    double pixel = 15;
};

enum class PaneFocus { Unchanged, Orchestra, Score };

struct ProjectLayoutResult {
    ProjectControlRects rects;  // every control's place after the run (unplaced ones unchanged)
    double layoutLeft = 0;
    double layoutTop = 0;
    double layoutWidth = 0;
    double layoutHeight = 0;
    // What the layout shows: each editor with its label and toolbar, each gutter, each grip.
    bool orchestraShown = true;
    bool scoreShown = true;
    bool gutter1Shown = false;
    bool gutter2Shown = false;
    bool splitterHShown = false;
    bool splitterVShown = false;
    bool toolbarsInColumn = false;  // per-editor toolbars as a column at the editor's left
    PaneFocus focus = PaneFocus::Unchanged;
};

// One run of a layout from the client size and the panel flags; nothing of an earlier run is
// kept but the places of the controls the layout hides. A placement whose size comes out
// negative is not applied: that control keeps its place and later steps read the old one.
// PaneLayout::None changes nothing.
ProjectLayoutResult ComputeProjectLayout(const ProjectLayoutInput& in);

// The file labels' captions of a layout: "File Orchestra: " / "File Score: " and the path,
// or in the side-by-side layout the path's first three characters, " ~ /" and its file name
// (a text without a file keeps the caption it shows).
QString OrchestraLabelCaption(PaneLayout layout, const QString& path, const QString& shown);
QString ScoreLabelCaption(PaneLayout layout, const QString& path, const QString& shown);

// A drag step of the horizontal grip to top `n` (twips): false, with nothing moved, outside
// LEDIT1's top + 800 to H - 1000 (both limits accepted); otherwise the grip, the editors,
// labels, toolbars (columns, with their own heights) and gutters follow it.
bool DragSplitterH(ProjectControlRects& r, double n, double scaleWidth, double scaleHeight,
                   double toolbar2OwnHeight = 0, double toolbar3OwnHeight = 0, double pixel = 15);
// A drag step of the vertical grip to left `n`: false outside 800 to W - 1200. The score
// editor starts after the score gutter when that is shown.
bool DragSplitterV(ProjectControlRects& r, double n, double scaleWidth, bool gutter2Shown,
                   double pixel = 15);

}  // namespace zs
