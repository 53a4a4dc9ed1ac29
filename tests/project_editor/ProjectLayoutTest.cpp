// Placement rules of the project window: the four layouts, the splitter drags and the label
// captions, in twips.
#include <gtest/gtest.h>

#include "project_editor/ProjectLayout.h"

using namespace zs;

namespace {

// Builds the common input: a 12000 by 9000 twip client area with the given gutter text width, so
// every expected place below is exact. The toolbar, help bar and line numbers keep the input's
// defaults, which match the 1400 top and 960 left of the horizontal case with all three shown.
ProjectLayoutInput Input(PaneLayout layout, double gutter = 600) {
    ProjectLayoutInput in;
    in.layout = layout;
    in.scaleWidth = 12000;
    in.scaleHeight = 9000;
    in.gutterTextWidth = gutter;
    in.pixel = 0;  // exact twips
    return in;
}

}  // namespace

// The four names map one to one. Any other text, including a different case, a trailing space or a
// near spelling, yields None, and each layout's own name parses back to that layout.
TEST(ProjectLayout, NamesAreComparedExactly) {
    EXPECT_EQ(PaneLayoutNamed("orizzontale"), PaneLayout::Horizontal);
    EXPECT_EQ(PaneLayoutNamed("verticale"), PaneLayout::Vertical);
    EXPECT_EQ(PaneLayoutNamed("orchestra"), PaneLayout::Orchestra);
    EXPECT_EQ(PaneLayoutNamed("score"), PaneLayout::Score);
    for (const char* other : {"", "Orizzontale", "score ", "vertical"})
        EXPECT_EQ(PaneLayoutNamed(other), PaneLayout::None) << other;
    for (PaneLayout l :
         {PaneLayout::Horizontal, PaneLayout::Vertical, PaneLayout::Orchestra, PaneLayout::Score})
        EXPECT_EQ(PaneLayoutNamed(PaneLayoutName(l)), l);
}

TEST(ProjectLayout, HorizontalPlacesOrchestraAboveScore) {
    const ProjectLayoutResult out = ComputeProjectLayout(Input(PaneLayout::Horizontal));
    const ProjectControlRects& r = out.rects;
    // 960 is the 360 twip toolbar column plus the 600 twip gutter; 1400 is the top of the editor
    // area with the toolbar and help bar both shown.
    EXPECT_EQ(out.layoutLeft, 960);
    EXPECT_EQ(out.layoutTop, 1400);
    EXPECT_EQ(r.TextOpcode, (TwRect{50, 400, 11900, 340}));
    EXPECT_EQ(r.TextParametri, (TwRect{50, 700, 11900, 330}));
    // The two editors split what is left after 1680 twips are taken, so each is (9000 - 1680) / 2
    // = 3660 high. The score starts 300 below the orchestra's end, at 1400 + 3660 + 300 = 5360.
    EXPECT_EQ(r.LEDIT1, (TwRect{960, 1400, 11040, (9000 - 1680) / 2.0}));
    EXPECT_EQ(r.LEDIT2, (TwRect{960, 5360, 11040, 3660}));
    EXPECT_EQ(r.LEDIT2.top + r.LEDIT2.height, 9020);  // 20 below the client area
    // Each label sits 220 above its editor (1400 - 220 = 1180, 5360 - 220 = 5140), and the
    // horizontal grip shares the score label's top.
    EXPECT_EQ(r.LabelOrchestra, (TwRect{410, 1180, 12000, 300}));
    EXPECT_EQ(r.LabelScore, (TwRect{410, 5140, 12000, 300}));
    // The button strips start 50 below their editors' tops and, with no own height, are 1000 high.
    EXPECT_EQ(r.Toolbar2, (TwRect{0, 1450, 360, 1000}));
    EXPECT_EQ(r.Toolbar3, (TwRect{0, 5410, 360, 1000}));
    EXPECT_EQ(r.PicNumeri1, (TwRect{360, 1400, 600, 3660}));
    EXPECT_EQ(r.PicNumeri2, (TwRect{360, 5360, 600, 3660}));
    EXPECT_EQ(r.SplitterH, (TwRect{11725, 5140, 225, 195}));
    EXPECT_TRUE(out.orchestraShown && out.scoreShown && out.gutter1Shown && out.gutter2Shown);
    EXPECT_TRUE(out.splitterHShown);
    EXPECT_FALSE(out.splitterVShown);
    EXPECT_TRUE(out.toolbarsInColumn);
    EXPECT_EQ(out.focus, PaneFocus::Unchanged);

    // A column of buttons longer than the strip lengthens it, as far as its editor reaches.
    ProjectLayoutInput in = Input(PaneLayout::Horizontal);
    in.toolbar2OwnHeight = 2500;
    // Toolbar2's own 2500 fits beside its 3660 editor and is kept; 90000 is cut to the editor's
    // height less the 50 twip offset, 3610.
    in.toolbar3OwnHeight = 90000;
    const ProjectLayoutResult longer = ComputeProjectLayout(in);
    EXPECT_EQ(longer.rects.Toolbar2.height, 2500);
    EXPECT_EQ(longer.rects.Toolbar3.height, 3660 - 50);
}

TEST(ProjectLayout, EditorAreaFollowsThePanelsShown) {
    struct Case {
        bool toolbar, help;
        double horizontalTop, otherTop;
    };
    // From a top of 220 when nothing is shown, the toolbar adds 400 and the help bar 780; every
    // layout other than horizontal adds a further 450.
    const Case cases[] = {{true, true, 1400, 1850},
                          {true, false, 620, 1070},
                          {false, true, 1000, 1450},
                          {false, false, 220, 670}};
    for (const Case& c : cases) {
        for (PaneLayout layout : {PaneLayout::Horizontal, PaneLayout::Vertical,
                                  PaneLayout::Orchestra, PaneLayout::Score}) {
            for (bool numbers : {true, false}) {
                ProjectLayoutInput in = Input(layout);
                in.toolbarVisible = c.toolbar;
                in.onLineHelpVisible = c.help;
                in.lineNumbersVisible = numbers;
                const ProjectLayoutResult out = ComputeProjectLayout(in);
                const bool horizontal = layout == PaneLayout::Horizontal;
                SCOPED_TRACE(testing::Message() << int(layout) << c.toolbar << c.help << numbers);
                EXPECT_EQ(out.layoutTop, horizontal ? c.horizontalTop : c.otherTop);
                // Only the horizontal layout has the 360 toolbar column at the left, and the 600
                // gutter counts only when line numbers are on.
                EXPECT_EQ(out.layoutLeft, (horizontal ? 360 : 0) + (numbers ? 600 : 0));
                // The single-text layouts drop the other side's gutter: Score never shows the
                // orchestra gutter, and Orchestra never shows the score gutter.
                EXPECT_EQ(out.gutter1Shown, numbers && layout != PaneLayout::Score);
                EXPECT_EQ(out.gutter2Shown, numbers && layout != PaneLayout::Orchestra);
                // The help bar keeps its place when hidden.
                if (!c.help) {
                    EXPECT_EQ(out.rects.TextOpcode, TwRect{});
                }
            }
        }
    }
}

TEST(ProjectLayout, VerticalPlacesTheTextsSideBySide) {
    ProjectLayoutInput in = Input(PaneLayout::Vertical, 600);
    in.lineNumbersVisible = false;
    in.toolbar2OwnHeight = in.toolbar3OwnHeight = 420;
    // A sentinel place for a gutter that will be hidden, checked below to come back untouched.
    in.current.PicNumeri1 = {1, 2, 3, 4};
    ProjectLayoutResult out = ComputeProjectLayout(in);
    const ProjectControlRects* r = &out.rects;
    // Each editor takes half the 12000 width and runs from 1850 to the bottom, 9000 - 1850 = 7150
    // high. The labels sit 650 above, at 1200, and are 10 narrower than their half.
    EXPECT_EQ(r->LEDIT1, (TwRect{0, 1850, 6000, 7150}));
    EXPECT_EQ(r->LEDIT2, (TwRect{6000, 1850, 6000, 7150}));
    EXPECT_EQ(r->LabelOrchestra, (TwRect{50, 1200, 5990, 300}));
    EXPECT_EQ(r->LabelScore, (TwRect{6000, 1200, 5990, 300}));
    EXPECT_EQ(r->Toolbar2, (TwRect{0, 1450, 6000, 420}));
    EXPECT_EQ(r->Toolbar3, (TwRect{6000, 1450, 6000, 420}));
    // The vertical grip stands 250 left of the boundary at 6000, on the labels' row.
    EXPECT_EQ(r->SplitterV, (TwRect{5750, 1200, 225, 195}));
    EXPECT_EQ(r->PicNumeri1, (TwRect{1, 2, 3, 4}));  // hidden gutters are not placed
    EXPECT_FALSE(out.gutter1Shown || out.gutter2Shown || out.splitterHShown);
    EXPECT_TRUE(out.splitterVShown);
    EXPECT_FALSE(out.toolbarsInColumn);

    // With line numbers the score gutter stands between the editors.
    in.lineNumbersVisible = true;
    out = ComputeProjectLayout(in);
    r = &out.rects;
    // The orchestra gutter takes the first 600 of the left half and the score gutter the first 600
    // of the right, so each editor narrows to 5400 while the boundary stays at 6000.
    EXPECT_EQ(r->LEDIT1, (TwRect{600, 1850, 5400, 7150}));
    EXPECT_EQ(r->PicNumeri1, (TwRect{0, 1850, 600, 7150}));
    EXPECT_EQ(r->PicNumeri2, (TwRect{6000, 1850, 600, 7150}));
    EXPECT_EQ(r->LEDIT2, (TwRect{6600, 1850, 5400, 7150}));
    EXPECT_EQ(r->SplitterV.left, 5750);
}

TEST(ProjectLayout, SingleTextLayoutsShowOneEditorAndFocusIt) {
    ProjectLayoutInput in = Input(PaneLayout::Score);
    // Only the score strip gets its own height here, since the Score layout hides the orchestra
    // side.
    in.toolbar3OwnHeight = 420;
    in.current.LEDIT1 = {7, 7, 7, 7};
    in.current.PicNumeri1 = {8, 8, 8, 8};
    ProjectLayoutResult out = ComputeProjectLayout(in);
    // The one shown editor spans the whole width after its 600 gutter.
    EXPECT_EQ(out.rects.LEDIT2, (TwRect{600, 1850, 11400, 7150}));
    EXPECT_EQ(out.rects.PicNumeri2, (TwRect{0, 1850, 600, 7150}));
    EXPECT_EQ(out.rects.LabelScore, (TwRect{50, 1200, 12000, 300}));
    EXPECT_EQ(out.rects.Toolbar3, (TwRect{0, 1450, 12000, 420}));
    EXPECT_EQ(out.rects.LEDIT1, (TwRect{7, 7, 7, 7}));  // the hidden side keeps its places
    EXPECT_EQ(out.rects.PicNumeri1, (TwRect{8, 8, 8, 8}));
    EXPECT_FALSE(out.orchestraShown || out.gutter1Shown || out.splitterHShown ||
                 out.splitterVShown);
    EXPECT_TRUE(out.scoreShown && out.gutter2Shown);
    // A single-text layout asks for focus on its one editor, whereas the two-text layouts leave
    // focus Unchanged.
    EXPECT_EQ(out.focus, PaneFocus::Score);

    in.layout = PaneLayout::Orchestra;
    out = ComputeProjectLayout(in);
    EXPECT_EQ(out.rects.LEDIT1, (TwRect{600, 1850, 11400, 7150}));
    EXPECT_EQ(out.focus, PaneFocus::Orchestra);
    EXPECT_FALSE(out.scoreShown);
}

TEST(ProjectLayout, NegativeSizesKeepOldPlacesAndNoLayoutChangesNothing) {
    // A window made very small: the editors' heights come out negative.
    ProjectLayoutInput in = Input(PaneLayout::Horizontal);
    // With no height the editors would be (0 - 1680) / 2 = -840 high, so LEDIT1 keeps the place
    // given in current.
    in.scaleHeight = 0;
    in.current.LEDIT1 = {960, 1400, 500, 600};
    const ProjectLayoutResult out = ComputeProjectLayout(in);
    EXPECT_EQ(out.rects.LEDIT1, (TwRect{960, 1400, 500, 600}));
    // Later steps read the old place.
    EXPECT_EQ(out.rects.LEDIT2, (TwRect{960, 1400 + 600 + 300, 11040, 600}));
    // Without any width, the help bar keeps its place too.
    in.scaleWidth = 0;
    in.current.TextOpcode = {1, 1, 1, 1};
    EXPECT_EQ(ComputeProjectLayout(in).rects.TextOpcode, (TwRect{1, 1, 1, 1}));

    // None places nothing, so the editors come back exactly as given in current.
    in.layout = PaneLayout::None;
    in.scaleWidth = 12000;
    const ProjectLayoutResult none = ComputeProjectLayout(in);
    EXPECT_EQ(none.rects.LEDIT1, in.current.LEDIT1);
    EXPECT_EQ(none.rects.LEDIT2, in.current.LEDIT2);
}

TEST(ProjectLayout, PlacesReadBackInWholePixels) {
    ProjectLayoutInput in = Input(PaneLayout::Horizontal);
    in.scaleHeight = 9010;  // half of 7330 is no whole pixel
    // A pixel of 15 twips snaps places to multiples of 15: the 3665 twip height reads back as 244
    // whole pixels, 3660.
    in.pixel = 15;
    const ProjectLayoutResult out = ComputeProjectLayout(in);
    EXPECT_EQ(out.rects.LEDIT1.height, 3660);
    // 5360 twips is no whole pixel either: the score editor reads back 5355.
    EXPECT_EQ(out.rects.LEDIT2.top, 5355);
    // The score's height likewise reads back as 3660.
    EXPECT_EQ(out.rects.LEDIT2.height, 3660);
}

TEST(ProjectLayout, HorizontalGripMovesTheBoundaryWithinItsLimits) {
    ProjectControlRects r = ComputeProjectLayout(Input(PaneLayout::Horizontal)).rects;
    const ProjectControlRects start = r;

    // No move: the editors stay, but the score now ends at the client area's bottom.
    ASSERT_TRUE(DragSplitterH(r, start.SplitterH.top, 12000, 9000, 0, 0, 0));
    // The grip's own top is accepted. The orchestra is unchanged, while the score's height is
    // recomputed as 9000 - 5360 = 3640, so it no longer reaches 20 below the area.
    EXPECT_EQ(r.LEDIT1, start.LEDIT1);
    EXPECT_EQ(r.LEDIT2.top, start.LEDIT2.top);
    EXPECT_EQ(r.LEDIT2.height, 9000 - start.LEDIT2.top);

    // Moving the grip 300 down grows the orchestra by 300 and moves the score, its label, strip
    // and gutter down with it. The label stays 220 above the score's top and the strip 50 below
    // it.
    ASSERT_TRUE(DragSplitterH(r, start.SplitterH.top + 300, 12000, 9000, 0, 0, 0));
    EXPECT_EQ(r.SplitterH.top, start.SplitterH.top + 300);
    EXPECT_EQ(r.LEDIT1.height, start.LEDIT1.height + 300);
    EXPECT_EQ(r.LEDIT2.top, start.LEDIT2.top + 300);
    EXPECT_EQ(r.LEDIT2.height, 9000 - r.LEDIT2.top);
    EXPECT_EQ(r.LabelScore, (TwRect{410, r.LEDIT2.top - 220, 12000, 300}));
    EXPECT_EQ(r.Toolbar3, (TwRect{0, r.LEDIT2.top + 50, 360, 1000}));
    EXPECT_EQ(r.PicNumeri2, (TwRect{360, r.LEDIT2.top, 600, r.LEDIT2.height}));
    EXPECT_EQ(r.PicNumeri1.height, r.LEDIT1.height);

    // Both limits are accepted; beyond them nothing moves.
    const double top = r.LEDIT1.top;
    // The orchestra's bottom stays 80 above the grip, so a grip at 1400 + 800 = 2200 leaves 2200 -
    // 80 - 1400 = 720, the smallest height accepted. One twip higher is refused and leaves every
    // place as it was.
    EXPECT_TRUE(DragSplitterH(r, top + 800, 12000, 9000, 0, 0, 0));
    EXPECT_EQ(r.LEDIT1.height, 720);
    const ProjectControlRects atLimit = r;
    EXPECT_FALSE(DragSplitterH(r, top + 799, 12000, 9000, 0, 0, 0));
    EXPECT_EQ(r.SplitterH, atLimit.SplitterH);
    EXPECT_EQ(r.LEDIT1, atLimit.LEDIT1);
    // The score's top is 220 below the grip, so a grip at 8000 leaves 9000 - 8220 = 780 for the
    // score; one twip lower is refused.
    EXPECT_TRUE(DragSplitterH(r, 8000, 12000, 9000, 0, 0, 0));
    EXPECT_EQ(r.LEDIT2.height, 780);
    EXPECT_FALSE(DragSplitterH(r, 8001, 12000, 9000, 0, 0, 0));
    EXPECT_EQ(r.SplitterH.top, 8000);
}

TEST(ProjectLayout, VerticalGripMovesTheBoundaryWithinItsLimits) {
    for (bool numbers : {false, true}) {
        SCOPED_TRACE(numbers);
        ProjectLayoutInput in = Input(PaneLayout::Vertical);
        in.lineNumbersVisible = numbers;
        ProjectControlRects r = ComputeProjectLayout(in).rects;
        const ProjectControlRects start = r;
        const double gutter = numbers ? 600 : 0;

        // In both forms the boundary between the editors is 250 right of the grip's left edge.
        ASSERT_TRUE(DragSplitterV(r, start.SplitterV.left, 12000, numbers, 0));
        EXPECT_EQ(r.LEDIT1, start.LEDIT1);  // no jump at the first step
        EXPECT_EQ(r.LEDIT2, start.LEDIT2);

        // Moving the grip 1000 left narrows the orchestra by 1000. The score gutter starts at the
        // new boundary, and the score editor follows it to the right edge.
        ASSERT_TRUE(DragSplitterV(r, start.SplitterV.left - 1000, 12000, numbers, 0));
        EXPECT_EQ(r.LEDIT1.width, start.LEDIT1.width - 1000);
        const double middle = r.LEDIT1.left + r.LEDIT1.width;
        EXPECT_EQ(r.LEDIT2.left, middle + gutter);
        EXPECT_EQ(r.LEDIT2.width, 12000 - r.LEDIT2.left);
        EXPECT_EQ(r.PicNumeri2.left, middle);
        // The score label follows the boundary, 650 above its editor and still 5990 wide.
        EXPECT_EQ(r.LabelScore, (TwRect{middle, r.LEDIT2.top - 650, 5990, 300}));
        EXPECT_EQ(r.Toolbar3.left, middle);
        EXPECT_EQ(r.Toolbar3.width, 6000);  // keeps its half-window width

        // A grip at 800 puts the boundary at 1050, the narrowest orchestra accepted. A grip at
        // 10800 puts it at 11050, leaving 950 for the score side, and one twip beyond either limit
        // is refused.
        EXPECT_TRUE(DragSplitterV(r, 800, 12000, numbers, 0));
        EXPECT_EQ(r.LEDIT1.left + r.LEDIT1.width, 1050);
        EXPECT_FALSE(DragSplitterV(r, 799, 12000, numbers, 0));
        EXPECT_TRUE(DragSplitterV(r, 10800, 12000, numbers, 0));
        EXPECT_EQ(12000 - (r.LEDIT1.left + r.LEDIT1.width), 950);
        EXPECT_FALSE(DragSplitterV(r, 10801, 12000, numbers, 0));
        EXPECT_EQ(r.SplitterV.left, 10800);
    }
}

TEST(ProjectLayout, LabelCaptionsOfEachLayout) {
    struct Case {
        PaneLayout layout;
        const char* path;
        const char* orchestra;
        const char* score;
    };
    // Only the vertical layout shortens the path: the path with three folders shows only the last,
    // then " ~ " and the slash and name, and a lone leading slash is dropped. "[Untitled]" there,
    // and every path under None, return the caption passed in; the other layouts prefix the path
    // with the pane's name.
    const Case cases[] = {
        {PaneLayout::Horizontal, "/work/tune.orc", "File Orchestra: /work/tune.orc",
         "File Score: /work/tune.orc"},
        {PaneLayout::Score, "[Untitled]", "File Orchestra: [Untitled]", "File Score: [Untitled]"},
        {PaneLayout::Orchestra, "", "File Orchestra: ", "File Score: "},
        {PaneLayout::Vertical, "/home/ann/work/tune.sco", "work ~ /tune.sco", "work ~ /tune.sco"},
        {PaneLayout::Vertical, "/tune.sco", "tune.sco", "tune.sco"},
        {PaneLayout::Vertical, "tune.sco", "tune.sco", "tune.sco"},
        {PaneLayout::Vertical, "[Untitled]", "shown", "shown"},
        {PaneLayout::None, "/work/tune.orc", "shown", "shown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrchestraLabelCaption(c.layout, c.path, "shown"), c.orchestra) << c.path;
        EXPECT_EQ(ScoreLabelCaption(c.layout, c.path, "shown"), c.score) << c.path;
    }
}

TEST(ProjectLayout, TextsWithoutAFileKeepTheirCaptionSideBySide) {
    // "[Untitled]" and the empty path of a partner that was missing are both texts without a
    // file: the side-by-side layout has no folder and name to show for them.
    for (const char* path : {"[Untitled]", ""}) {
        // In the vertical layout an empty path, like "[Untitled]", returns the given caption
        // unchanged.
        EXPECT_EQ(OrchestraLabelCaption(PaneLayout::Vertical, path, "File Orchestra: "),
                  "File Orchestra: ")
            << path;
        EXPECT_EQ(ScoreLabelCaption(PaneLayout::Vertical, path, "File Score: "), "File Score: ")
            << path;
    }
}
