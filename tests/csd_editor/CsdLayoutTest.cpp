// Layout arithmetic of the unified-file editor window, and the window halves.
#include <gtest/gtest.h>

#include "csd_editor/CsdLayout.h"

using namespace zs;

namespace {

CsdLayoutInput Input(double sw, double sh, double gutter = 540) {
    CsdLayoutInput in;
    in.scaleWidth = sw;
    in.scaleHeight = sh;
    in.gutterTextWidth = gutter;
    in.pixel = 0;  // fractions kept, as the worked figures are given
    return in;
}

}  // namespace

TEST(CsdLayout, AllPanelsShownMatchesTheWorkedFigures) {
    CsdLayoutInput in = Input(12000, 8000);
    // The pane stood elsewhere before: the first gutter pass follows that old place.
    in.current.LEDIT1 = {2740, 1150, 9210, 6840};
    const CsdLayoutResult out = ComputeCsdLayout(in);
    const CsdControlRects& r = out.rects;
    EXPECT_EQ(out.editorLeft, 2740);
    EXPECT_EQ(out.editorTop, 1150);
    EXPECT_EQ(out.editorWidth, 9210);
    EXPECT_EQ(out.editorHeight, 6840);
    EXPECT_EQ(out.explorerHeight, 5740);
    EXPECT_EQ(r.TextOpcode, (TwRect{50, 440, 11900, 340}));
    EXPECT_EQ(r.TextParametri, (TwRect{50, 740, 11900, 330}));
    EXPECT_EQ(r.LEDIT1, (TwRect{2740, 1150, 9210, 6840}));
    EXPECT_EQ(r.PicNumeri, (TwRect{2200, 1150, 540, 6840}));
    EXPECT_EQ(r.Frame1, (TwRect{30, 6790, 2150, 1200}));
    // Fractions of the shares are computed in double precision.
    EXPECT_EQ(r.Tree.top, 1410);
    EXPECT_NEAR(r.Tree.height, 1749, 1e-6);
    EXPECT_NEAR(r.Tree2.top, 3459, 1e-6);
    EXPECT_NEAR(r.Tree2.height, 1709, 1e-6);
    EXPECT_NEAR(r.List1.top, 5468, 1e-6);
    EXPECT_NEAR(r.List1.height, 1307.2, 1e-6);
    EXPECT_EQ(r.LabelBookmarks.top, 1160);
    EXPECT_NEAR(r.LabelOwnBook.top, 3209, 1e-6);
    EXPECT_NEAR(r.LabelTags.top, 5213, 1e-6);
    EXPECT_EQ(r.ImageINSTR, (TwRect{0, 0, 2150, 265}));
    EXPECT_EQ(out.picNumeri2, GutterChange::Untouched);
}

TEST(CsdLayout, PanelFlagsMoveTheEditorArea) {
    struct Case {
        const char* what;
        bool bookBar, lineNumbers, onLineHelp, toolbar;
        double left, top;  // expected editor place
    };
    const Case cases[] = {
        {"all shown", true, true, true, true, 2740, 1150},
        {"toolbar hidden", true, true, true, false, 2740, 720},
        {"opcode bar hidden", true, true, false, true, 2740, 430},
        {"both bands hidden", true, true, false, false, 2740, 0},
        {"explorer hidden", false, true, true, true, 570, 1150},
        {"gutters hidden", true, false, true, true, 2200, 1150},
        {"explorer and gutters hidden", false, false, true, true, 30, 1150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CsdLayoutInput in = Input(12000, 8000);
        in.bookBarVisible = c.bookBar;
        in.lineNumbersVisible = c.lineNumbers;
        in.onLineHelpVisible = c.onLineHelp;
        in.toolbarVisible = c.toolbar;
        const CsdLayoutInput before = in;
        const CsdLayoutResult out = ComputeCsdLayout(in);
        EXPECT_EQ(out.rects.LEDIT1,
                  (TwRect{c.left, c.top, 12000 - c.left - 50, 8000 - c.top - 10}));
        if (c.lineNumbers) {
            EXPECT_EQ(out.rects.PicNumeri, (TwRect{c.left - 540, c.top, 540, 8000 - c.top - 10}));
        } else {
            EXPECT_EQ(out.rects.PicNumeri, before.current.PicNumeri);
            EXPECT_EQ(out.picNumeri2, GutterChange::Hide);
        }
        if (c.onLineHelp) {
            EXPECT_EQ(out.rects.TextOpcode.top, c.toolbar ? 440 : 0);
            EXPECT_EQ(out.rects.TextParametri.top, c.toolbar ? 740 : 300);
        } else {
            EXPECT_EQ(out.rects.TextOpcode, before.current.TextOpcode);
        }
        if (!c.bookBar) {
            EXPECT_EQ(out.rects.Tree, before.current.Tree);
        }
    }
}

TEST(CsdLayout, SplitViewStacksTwoEqualPanesFromRoundedValues) {
    // Odd editor height: the first pane gets the half as a fraction, which it rounds to whole
    // pixels; the second pane sits under that rounded bottom, as high.
    CsdLayoutInput in = Input(12000, 8005);
    in.pixel = 15;
    in.split = true;
    const CsdLayoutResult out = ComputeCsdLayout(in);
    EXPECT_EQ(out.editorHeight, 6845);
    const TwRect& a = out.rects.LEDIT1;
    const TwRect& b = out.rects.LEDIT2;
    EXPECT_EQ(a.height, 3420);  // 3422.5 twips is 228.17 pixels
    EXPECT_EQ(b.top, a.top + a.height);
    EXPECT_EQ(b.height, a.height);
    EXPECT_EQ(b.left, a.left);
    EXPECT_EQ(b.width, a.width);
    EXPECT_EQ(a.top, 1155);  // 1150 twips read back as 77 pixels
    EXPECT_EQ(b.top, 4575);
    EXPECT_EQ(out.picNumeri2, GutterChange::Show);
    // 2200 twips is 146.67 pixels: the gutter reads back 147 pixels.
    EXPECT_EQ(out.rects.PicNumeri2, (TwRect{2205, b.top, 540, b.height}));

    in.lineNumbersVisible = false;
    EXPECT_EQ(ComputeCsdLayout(in).picNumeri2, GutterChange::Hide);
}

TEST(CsdLayout, NegativeSizesKeepTheOldPlaceAndLaterStepsReadIt) {
    // A low window: the section tree would get a negative height.
    CsdLayoutInput in = Input(12000, 2500);
    const TwRect oldTree{30, 1000, 2150, 800};
    in.current.Tree = oldTree;
    in.current.LEDIT1 = {1, 2, 3, 4};
    const CsdLayoutResult out = ComputeCsdLayout(in);
    EXPECT_EQ(out.explorerHeight, 2500 - 1150 - 10 - 1100);
    EXPECT_EQ(out.rects.Tree, oldTree);
    EXPECT_EQ(out.rects.LabelBookmarks, (TwRect{30, oldTree.top - 250, 2150, 260}));
    // The bookmark list would be lower still: it stays too, and its caption follows it.
    EXPECT_EQ(out.rects.Tree2, in.current.Tree2);
    EXPECT_EQ(out.rects.LabelOwnBook.top, in.current.Tree2.top - 250);
    // Negative tops are applied.
    EXPECT_EQ(out.rects.Frame1.top, 2500 - 1210);

    // A minimised window: nothing with a size is moved, not even the panes.
    CsdLayoutInput tiny = Input(0, 0);
    tiny.current.LEDIT1 = {1, 2, 3, 4};
    tiny.current.TextOpcode = {5, 6, 7, 8};
    const CsdLayoutResult none = ComputeCsdLayout(tiny);
    EXPECT_EQ(none.rects.LEDIT1, tiny.current.LEDIT1);
    EXPECT_EQ(none.rects.TextOpcode, tiny.current.TextOpcode);
}

TEST(CsdLayout, ExplorerHeightRoundsHalfToEven) {
    for (const auto& [sh, expected] : {std::pair{8000.5, 5740}, std::pair{8001.5, 5742}}) {
        CsdLayoutInput in = Input(12000, sh);
        EXPECT_EQ(ComputeCsdLayout(in).explorerHeight, expected) << sh;
    }
}

TEST(CsdLayout, WindowHalvesOfTheWorkArea) {
    struct Case {
        WindowHalf half;
        TwRect expected;
    };
    // Work area 1920 x 1050 pixels (a task bar along the bottom).
    const Case cases[] = {
        {WindowHalf::Up, {0, 0, 28800, 7875}},
        {WindowHalf::Down, {0, 7875, 28800, 7875}},
        {WindowHalf::Left, {0, 0, 14400, 15750}},
        {WindowHalf::Right, {14400, 0, 14400, 15750}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowHalfRect(c.half, 1920, 1050), c.expected) << int(c.half);
    // Halves are fractions, not rounded down.
    EXPECT_EQ(WindowHalfRect(WindowHalf::Up, 1921, 1051).height, 15765 / 2.0);
}
