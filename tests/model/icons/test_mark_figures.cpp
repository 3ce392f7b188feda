// Figures of a vector icon: list edits, size rules, hit tests, rotation, arc angles.
#include <gtest/gtest.h>

#include <array>

#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/params/Params.h"

namespace {

// An icon over a small schema, released at the end of each test.
class MarkFigures : public ::testing::Test {
protected:
    // The members are initialised in the order they are declared, so Defs exists when the icon is
    // built on it.
    MarkFigures() : Defs(new TParams()), Mark(new TMapMark(Defs)) {}
    ~MarkFigures() override
    {
        // The icon goes first because it was built on the schema.
        Mark->Release();
        Defs->Release();
    }
    // Adds a figure with pen colour 0, no brush (-1) and pen width 1, and returns its index.
    // Points left out are stored as (0, 0), which matters to the tests on bounds and rotation.
    int Add(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3 = 0, int32_t y3 = 0,
            int32_t x4 = 0, int32_t y4 = 0)
    {
        return Mark->AddFigure(kind, x1, y1, x2, y2, x3, y3, x4, y4, 0, -1, 1);
    }
    TParams* Defs;
    TMapMark* Mark;
};

TEST_F(MarkFigures, AddAndDeleteResetTheSelectionAndIgnoreBadIndices)
{
    EXPECT_EQ(Mark->SelectedFigure(), -1);
    EXPECT_EQ(Add(mfLine, 0, 0, 5, 5), 0);
    TMapMarkFigure copy{mfRectangle, 1, 2, 3, 4, 5, 6, 7, 8, 0x123456, 0x654321, 3};
    EXPECT_EQ(Mark->AddFigureCopy(copy), 1);
    ASSERT_NE(Mark->Figure(1), nullptr);
    EXPECT_EQ(*Mark->Figure(1), copy);
    EXPECT_EQ(Mark->Figure(2), nullptr);
    EXPECT_EQ(Mark->Figure(-1), nullptr);

    Mark->SetSelectedFigure(1);
    // With two figures the valid indices are 0 and 1, so 2 and -1 are both ignored.
    Mark->DeleteFigure(2);
    Mark->DeleteFigure(-1);
    EXPECT_EQ(Mark->get_FiguresCount(), 2);
    EXPECT_EQ(Mark->SelectedFigure(), 1) << "an ignored delete keeps the selection";
    // The selected figure moves from index 1 to 0. The selection is dropped and does not follow
    // it.
    Mark->DeleteFigure(0);
    EXPECT_EQ(Mark->get_FiguresCount(), 1);
    EXPECT_EQ(Mark->SelectedFigure(), -1);
    EXPECT_EQ(*Mark->Figure(0), copy);

    Mark->SetSelectedFigure(0);
    Add(mfLine, 0, 0, 1, 1);
    EXPECT_EQ(Mark->SelectedFigure(), -1);
}

TEST_F(MarkFigures, SizeAndExtent)
{
    int32_t w = 0, h = 0;
    // An icon without figures still measures 1 x 1, so a caller never gets a zero side.
    Mark->GetSize(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    Mark->Extent(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);

    // The size counts the left and top margin twice, as if mirrored: 2 + 10 = 12 and 3 + 7 = 10.
    // The extent is the bare box: 10 - 2 = 8 and 7 - 3 = 4.
    Add(mfRectangle, 2, 3, 10, 7);
    Mark->GetSize(w, h);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 10);
    Mark->Extent(w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
}

TEST_F(MarkFigures, BoundsCountThirdAndFourthPointsOnlyForPolygons)
{
    // An ellipse's P3/P4 are ignored; the triangle's unused P4 (0, 0) counts.
    Add(mfEllipse, 5, 6, 9, 8, 100, 100, 100, 100);
    Add(mfTriangle, 4, 5, 7, 9, 6, 12);
    // The minima may come in unset, but the maxima must hold a value, because they take part in
    // the comparison. The figures reach only 12 in y, so the caller's 50 stands.
    int32_t minX, minY, maxX = 1, maxY = 50;
    Mark->GetBounds(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxX, 9);
    EXPECT_EQ(maxY, 50) << "the maxima grow from what the caller passes";
}

TEST_F(MarkFigures, BoundsOfAnEmptyIconAreDefined)
{
    // The 77s show that the minima are written even without figures, while the maxima stay as
    // passed.
    int32_t minX = 77, minY = 77, maxX = 5, maxY = 6;
    Mark->GetBounds(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxX, 5);
    EXPECT_EQ(maxY, 6);
}

TEST_F(MarkFigures, ZeroSidesBecomeOne)
{
    // The line has no width: 0 + 0 for the size and 0 - 0 for the extent, and both are raised to
    // 1. The height of 9 is untouched.
    Add(mfLine, 0, 0, 0, 9);
    int32_t w, h;
    Mark->GetSize(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 9);
    Mark->Extent(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 9);
}

// Figure_ and Handle are the expected answers of FigureAt and HandleAt for the point (X, Y).
struct HitCase {
    const char* What;
    TMapMarkFigure Figure;
    int32_t X, Y;
    bool Figure_, Handle;
};

TEST_F(MarkFigures, HitTests)
{
    // A handle is a square from 3 before its point up to, but not including, 3 past it: around 10,
    // 7 hits and 13 misses. A line is found as a figure only at its ends. Other known kinds are
    // tested by their area, whose right and bottom edges are outside for a rectangle. Which points
    // have handles depends on the kind.
    const HitCase cases[] = {
        {"line near its start", {mfLine, 0, 0, 20, 0}, 1, 1, true, true},
        {"line middle", {mfLine, 0, 0, 20, 0}, 10, 0, false, false},
        {"line square left/top edge in", {mfLine, 10, 10, 50, 50}, 7, 7, true, true},
        {"line square right edge out", {mfLine, 10, 10, 50, 50}, 13, 10, false, false},
        {"line square bottom edge out", {mfLine, 10, 10, 50, 50}, 10, 13, false, false},
        {"rectangle inside", {mfRectangle, 2, 3, 10, 7}, 5, 5, true, false},
        {"rectangle left/top corner", {mfRectangle, 2, 3, 10, 7}, 2, 3, true, true},
        {"rectangle right edge out of the region", {mfRectangle, 2, 30, 20, 70}, 20, 50, false, false},
        {"rectangle bottom edge out", {mfRectangle, 2, 3, 30, 70}, 15, 70, false, false},
        {"rectangle corners swapped", {mfRectangle, 10, 7, 2, 3}, 5, 5, true, false},
        {"ellipse centre", {mfEllipse, 0, 0, 20, 20}, 10, 10, true, false},
        {"ellipse box corner outside", {mfEllipse, 0, 0, 40, 40}, 4, 4, false, false},
        {"ellipse left extreme", {mfEllipse, 0, 0, 20, 20}, 0, 10, true, false},
        {"arc uses its ellipse", {mfArc, 0, 0, 20, 20, 20, 10, 10, 0}, 10, 10, true, false},
        {"arc handle at P4", {mfArc, 0, 0, 40, 40, 40, 20, 20, 0}, 20, -2, false, true},
        {"triangle inside", {mfTriangle, 0, 0, 20, 0, 0, 20}, 3, 3, true, false},
        {"triangle outside the hypotenuse", {mfTriangle, 0, 0, 20, 0, 0, 20}, 15, 15, false, false},
        {"triangle handle at P3", {mfTriangle, 0, 0, 40, 0, 0, 40}, 1, 37, true, true},
        {"triangle ignores P4 handle", {mfTriangle, 0, 0, 40, 0, 0, 40, 90, 90}, 90, 90, false, false},
        {"quadrangle inside", {mfQuadrangle, 0, 0, 20, 0, 20, 20, 0, 20}, 10, 10, true, false},
        {"quadrangle handle at P4", {mfQuadrangle, 0, 0, 20, 0, 20, 20, 0, 20}, -3, 22, false, true},
        {"self-crossing quadrangle, side lobe", {mfQuadrangle, 0, 0, 20, 20, 20, 0, 0, 20}, 3, 10, true, false},
        {"self-crossing quadrangle, open top", {mfQuadrangle, 0, 0, 20, 20, 20, 0, 0, 20}, 10, 3, false, false},
        {"ellipse ignores P3 handle", {mfEllipse, 0, 0, 10, 10, 50, 50}, 50, 50, false, false},
        {"unknown kind never found, its handles are", {9, 0, 0, 20, 20}, 1, 1, false, true},
    };
    for (const HitCase& c : cases) {
        while (Mark->get_FiguresCount()) Mark->DeleteFigure(0);
        // The icon was emptied just before, so the figure under test has index 0 and a hit can
        // only be 0.
        Mark->AddFigureCopy(c.Figure);
        EXPECT_EQ(Mark->FigureAt(c.X, c.Y), c.Figure_ ? 0 : -1) << c.What;
        EXPECT_EQ(Mark->HandleAt(c.X, c.Y), c.Handle ? 0 : -1) << c.What;
    }
}

TEST_F(MarkFigures, HitTestsFindTheTopmostFigure)
{
    Add(mfRectangle, 0, 0, 20, 20);
    Add(mfRectangle, 5, 5, 15, 15);
    Add(mfLine, 100, 100, 200, 200);
    // Both rectangles hold (10, 10), and the one added later wins. At (2, 2) only the first is
    // left.
    EXPECT_EQ(Mark->FigureAt(10, 10), 1);
    EXPECT_EQ(Mark->FigureAt(2, 2), 0);
    EXPECT_EQ(Mark->FigureAt(50, 50), -1);
    // The answer is the index of the figure that owns the handle, not the number of the point.
    EXPECT_EQ(Mark->HandleAt(5, 5), 1);
    EXPECT_EQ(Mark->HandleAt(0, 0), 0);
}

TEST_F(MarkFigures, RotateTurnsEveryPointAndReordersBoxes)
{
    // The size is 12 x 10 and a quarter turn takes (x, y) to (y, 12 - x). The corners become (3,
    // 10) and (7, 2), which are then sorted so that the first is again left and top.
    Add(mfRectangle, 2, 3, 10, 7);
    Mark->Rotate();
    const TMapMarkFigure& r = *Mark->Figure(0);
    EXPECT_EQ(r.X1, 3);
    EXPECT_EQ(r.Y1, 2);
    EXPECT_EQ(r.X2, 7);
    EXPECT_EQ(r.Y2, 10);
    // The unused points turn as well: (0, 0) -> (0, W).
    EXPECT_EQ(r.X3, 0);
    EXPECT_EQ(r.Y3, 12);
}

TEST_F(MarkFigures, RotateKeepsPointOrderOfLinesAndPolygons)
{
    Add(mfLine, 0, 0, 10, 4); // size 10 x 4
    Add(mfTriangle, 1, 1, 9, 1, 5, 3, 0, 0);
    Mark->Rotate();
    const TMapMarkFigure& l = *Mark->Figure(0);
    // Both figures turn by the width of the whole icon, 10: the line's (10, 4) goes to (4, 0), the
    // triangle's (5, 3) to (3, 5). The ends are not sorted, since their order is part of the
    // shape.
    EXPECT_EQ((std::array{l.X1, l.Y1, l.X2, l.Y2}), (std::array{0, 10, 4, 0}));
    const TMapMarkFigure& t = *Mark->Figure(1);
    EXPECT_EQ((std::array{t.X1, t.Y1, t.X2, t.Y2, t.X3, t.Y3}), (std::array{1, 9, 1, 1, 3, 5}));
    // Four quarter turns of a square icon come back to the start.
    while (Mark->get_FiguresCount()) Mark->DeleteFigure(0);
    Add(mfEllipse, 2, 2, 8, 6);
    // Spans 0 to 10 both ways, so the icon measures 10 x 10 after each turn. Its ends run
    // backwards to show that the direction survives as well.
    Add(mfLine, 10, 10, 0, 0);
    auto before = Mark->Figures();
    for (int i = 0; i < 4; ++i) Mark->Rotate();
    EXPECT_EQ(Mark->Figures(), before);
}

TEST(MarkArcAngles, QuadrantsAndSweep)
{
    // The box is (0, 0)-(10, 10) with its centre at (5, 5). P3 gives the start and P4 the end, in
    // whole degrees counted against the clock from the right. An end below the start gains a full
    // turn: from 360 to 90 the sweep is 90 + 360 - 360 = 90.
    struct Case {
        int32_t X3, Y3, X4, Y4;
        int32_t Start, Sweep;
    } cases[] = {
        {10, 5, 5, 0, 360, 90},  // right of the centre at its height reads 360
        {5, 0, 0, 5, 90, 90},    // top, then left: 180 - 0
        {0, 5, 5, 10, 180, 90},  // left (py <= cy), then bottom: 180 + 90
        {5, 10, 10, 5, 270, 90}, // bottom: 180 + 90; then 360
        {9, 2, 9, 8, 36, 288},   // 3-4-5: asin(0.6) = 36.87 truncates to 36; 360 - 36
        {9, 8, 9, 2, 324, 72},   // wrap: 360 - (324 - 36)
        {1, 8, 1, 2, 216, 288},  // left below: 180 + 36; left above: 180 - 36
        {5, 5, 5, 0, 0, 90},     // a radial point on the centre reads 0
    };
    for (const Case& c : cases) {
        TMapMarkFigure f{mfArc, 0, 0, 10, 10, c.X3, c.Y3, c.X4, c.Y4};
        EXPECT_EQ(MobileArcStartAngle(f), c.Start) << c.X3 << "," << c.Y3;
        EXPECT_EQ(MobileArcSweep(f), c.Sweep) << c.X3 << "," << c.Y3 << " " << c.X4 << "," << c.Y4;
    }
    // The centre halves toward zero: box (-3, 0)-(0, 10) has centre (-1, 5).
    TMapMarkFigure odd{mfArc, -3, 0, 0, 10, -1, 0, -1, 0};
    // P3 lies straight above a centre at x = -1. Rounding -1.5 down to -2 would put it one to the
    // right, and the angle would read 78.
    EXPECT_EQ(MobileArcStartAngle(odd), 90);
}

} // namespace
