// Drawing of vector icons: figure kinds, pens and brushes, the two modes, the
// handles of the selected figure.
#include <gtest/gtest.h>

#include "tests/model/render/test_draw_support.h"

namespace {

// Every kind gets the same four points, P1 (1, 2), P2 (3, 4), P3 (5, 6) and P4 (7, 8), so the
// recorded numbers show which points a kind reads. A colour of -1 means no pen or no brush; the
// defaults are a black pen one unit wide and no fill.
TDrawRef<TMapMark> OneFigure(int32_t kind, int32_t penColor = 0, int32_t brushColor = -1, int32_t penWidth = 1)
{
    TDrawRef<TMapMark> mark(new TMapMark(nullptr));
    mark->AddFigure(kind, 1, 2, 3, 4, 5, 6, 7, 8, penColor, brushColor, penWidth);
    return mark;
}

// Offset (5, 10) at zoom 200: a point (x, y) lands on ((5 + x) * 2, (10 + y) * 2).
TEST(MarkDraw, EachKindDrawsItsFigureThroughTheTransform)
{
    struct TCase {
        int32_t Kind;
        TDrawOp Op;
        std::vector<TPoint> Points;
        TRect Rect;
    };
    // The factor is 2, so P1 lands on ((5 + 1) * 2, (10 + 2) * 2) = (12, 24), P2 on (16, 28), P3
    // on (20, 32) and P4 on (24, 36). The arc is recorded with both a box, P1 to P2, and two
    // radial points, P3 and P4.
    const TCase cases[] = {
        {mfLine, TDrawOp::LineTo, {{12, 24}, {16, 28}}, {}},
        {mfRectangle, TDrawOp::Rectangle, {}, {12, 24, 16, 28}},
        {mfEllipse, TDrawOp::Ellipse, {}, {12, 24, 16, 28}},
        {mfQuadrangle, TDrawOp::Polygon, {{12, 24}, {16, 28}, {20, 32}, {24, 36}}, {}},
        {mfTriangle, TDrawOp::Polygon, {{12, 24}, {16, 28}, {20, 32}}, {}},
        {mfArc, TDrawOp::Arc, {{20, 32}, {24, 36}}, {12, 24, 16, 28}},
    };
    for (const TCase& c : cases) {
        const auto mark = OneFigure(c.Kind);
        QImage img = MakeImage(50, 50);
        TDeviceContext dc(img);
        dc.StartRecording();
        mark->Draw(dc, 5, 10, 200, 0);
        ASSERT_EQ(dc.Records().size(), 1u) << c.Kind;
        const TDrawRecord& r = dc.Records()[0];
        EXPECT_EQ(r.Op, c.Op) << c.Kind;
        EXPECT_EQ(r.Points, c.Points) << c.Kind;
        EXPECT_EQ(r.Rect, c.Rect) << c.Kind;
    }
    // Kinds outside the six above must leave no record at all, rather than fall back to some
    // default shape.
    for (int32_t kind : {0, 7, -1}) {
        const auto mark = OneFigure(kind);
        QImage img = MakeImage(50, 50);
        TDeviceContext dc(img);
        dc.StartRecording();
        mark->Draw(dc, 5, 10, 200, 1);
        EXPECT_TRUE(dc.Records().empty()) << kind;
    }
}

TEST(MarkDraw, PenAndBrushFollowTheFigureAndTheMode)
{
    struct TCase {
        int32_t Kind, PenColor, BrushColor, PenWidth;
        float Zoom;
        int Mode;
        TLogPen Pen;
        int BrushStyle;
    };
    // Colours are COLORREF values, so 0x0000FF is red. The pen width is scaled and truncated: 3 at
    // zoom 50 gives 1.5 and so 1, and 1 at zoom 50 gives 0. At 0 a rectangle keeps its pen in mode
    // 1, while a line gets a null pen there. That line is still sent to the context, so it counts
    // as one record too.
    const TCase cases[] = {
        {mfRectangle, -1, 0x00FF00, 3, 100, 1, TLogPen::Null(), BS_SOLID},
        {mfRectangle, 0x0000FF, -1, 3, 50, 1, TLogPen::Solid(1, 0x0000FF), BS_NULL},
        // Thin lines vanish when zoomed out in the normal drawing only.
        {mfLine, 0x0000FF, -1, 1, 50, 1, TLogPen::Null(), BS_NULL},
        {mfLine, 0x0000FF, -1, 1, 50, 0, TLogPen::Solid(0, 0x0000FF), BS_NULL},
        {mfRectangle, 0x0000FF, -1, 1, 50, 1, TLogPen::Solid(0, 0x0000FF), BS_NULL},
        {mfLine, 0x0000FF, -1, 4, 250, 1, TLogPen::Solid(10, 0x0000FF), BS_NULL},
    };
    for (const TCase& c : cases) {
        const auto mark = OneFigure(c.Kind, c.PenColor, c.BrushColor, c.PenWidth);
        QImage img = MakeImage(50, 50);
        TDeviceContext dc(img);
        dc.StartRecording();
        mark->Draw(dc, 0, 0, c.Zoom, c.Mode);
        ASSERT_EQ(dc.Records().size(), 1u);
        const TDrawRecord& r = dc.Records()[0];
        EXPECT_EQ(r.Pen, c.Pen) << c.Kind << " zoom " << c.Zoom << " mode " << c.Mode;
        EXPECT_EQ(r.Brush.Style, c.BrushStyle);
        if (c.BrushStyle == BS_SOLID) {
            EXPECT_EQ(r.Brush.Color, COLORREF(c.BrushColor));
        }
    }
}

TEST(MarkDraw, AOnePixelLineAtHalfZoomShowsOnlyInModeZero)
{
    TDrawRef<TMapMark> mark(new TMapMark(nullptr));
    mark->AddFigure(mfLine, 0, 10, 40, 10, 0, 0, 0, 0, 0x0000FF, -1, 1);
    QImage normal = MakeImage(40, 20), pixel = MakeImage(40, 20);
    {
        TDeviceContext dc(normal);
        // Paint takes no mode; the result expected of it is that of mode 1 in the table above. The
        // inner scope ends the context before the pixels are counted.
        mark->Paint(dc, 0, 0, 50);
    }
    {
        TDeviceContext dc(pixel);
        mark->Draw(dc, 0, 0, 50, 0);
    }
    EXPECT_EQ(CountOf(normal, kRed), 0);
    // The line (0, 10)-(40, 10) is halved to (0, 5)-(20, 5). A GDI line leaves out its end point,
    // so columns 0 to 19 of row 5 are red, and the box's far edges are exclusive.
    EXPECT_EQ(BoxOf(pixel, kRed), TRect(0, 5, 20, 6));
}

TEST(MarkDraw, FiguresLandWhereTheZoomPutsThemAndTheContextKeepsItsObjects)
{
    TDrawRef<TMapMark> mark(new TMapMark(nullptr));
    mark->AddFigure(mfRectangle, 1, 1, 5, 4, 0, 0, 0, 0, -1, 0x0000FF, 0);
    mark->AddFigure(mfRectangle, 6, 1, 9, 4, 0, 0, 0, 0, 0xFF0000, -1, 0);
    QImage img = MakeImage(30, 20);
    TDeviceContext dc(img);
    const TLogPen pen = TLogPen::Solid(3, 0x00FF00);
    const TLogBrush brush = TLogBrush::Hatched(HS_CROSS, 0x00FF00);
    dc.SelectPen(pen);
    dc.SelectBrush(brush);
    mark->Draw(dc, 0, 0, 200, 1);
    dc.Flush();
    // Without a pen the fill is one pixel smaller each way: (2, 2)-(10, 8) fills 2..8 x 2..6.
    EXPECT_EQ(BoxOf(img, kRed), TRect(2, 2, 9, 7));
    // With a pen the outline reaches the last pixel inside the far edges: (6, 1)-(9, 4) doubles to
    // (12, 2)-(18, 8) and colours columns 12 to 17 and rows 2 to 7.
    EXPECT_EQ(BoxOf(img, kBlue), TRect(12, 2, 18, 8));
    EXPECT_EQ(dc.GetPen(), pen);
    EXPECT_EQ(dc.GetBrush(), brush);
}

// The handles: +-3 pixels added before truncation, blue pen and red brush, on
// P1 and P2, P3 for kinds 4 to 6, P4 for kinds 4 and 6.
TEST(MarkDraw, TheSelectedFigureGetsHandlesOnItsVertices)
{
    struct TCase {
        int32_t Kind;
        size_t Handles;
    };
    const TCase cases[] = {{mfLine, 2},       {mfRectangle, 2}, {mfEllipse, 2},
                           {mfQuadrangle, 4}, {mfTriangle, 3},  {mfArc, 4}};
    for (const TCase& c : cases) {
        TDrawRef<TMapMark> mark(new TMapMark(nullptr));
        mark->AddFigure(mfRectangle, 0, 0, 2, 2, 0, 0, 0, 0, 0, -1, 1);
        mark->AddFigure(c.Kind, 1, 1, 3, 3, 5, 5, 7, 7, 0, -1, 1);
        mark->SetSelectedFigure(1);
        QImage img = MakeImage(50, 50);
        TDeviceContext dc(img);
        dc.StartRecording();
        mark->Draw(dc, 0, 0, 150, 0);
        std::vector<TDrawRecord> handles;
        // The figures' own rectangles are recorded under the same operation but with a black pen,
        // so the pen is what singles out the handles.
        for (const TDrawRecord& r : RecordsOf(dc, TDrawOp::Rectangle))
            if (r.Pen == TLogPen::Solid(1, 0xFF0000)) handles.push_back(r);
        ASSERT_EQ(handles.size(), c.Handles) << c.Kind;
        // P1 = (1, 1) lands on 1.5: trunc(1.5 - 3) = -1, trunc(1.5 + 3) = 4.
        EXPECT_EQ(handles[0].Rect, TRect(-1, -1, 4, 4));
        EXPECT_EQ(handles[0].Brush, TLogBrush::Solid(0x0000FF));
        EXPECT_EQ(handles[1].Rect, TRect(1, 1, 7, 7)); // 4.5 -> 1..7
        // P3 = (5, 5) lands on 7.5, giving 4.5 and 10.5, truncated to 4 and 10. P4 = (7, 7) lands
        // on 10.5 and gives 7 and 13.
        if (c.Handles > 2) {
            EXPECT_EQ(handles[2].Rect, TRect(4, 4, 10, 10));
        }
        if (c.Handles > 3) {
            EXPECT_EQ(handles[3].Rect, TRect(7, 7, 13, 13));
        }
    }
}

// Nothing in the drawing divides by a radius or by the zoom: an arc whose box
// has no size, or whose radial points sit on its centre, and a zero zoom draw
// without a fault.
TEST(MarkDraw, ZeroRadiusArcsAndZeroZoomDrawSafely)
{
    TDrawRef<TMapMark> mark(new TMapMark(nullptr));
    mark->AddFigure(mfArc, 5, 5, 5, 5, 5, 5, 5, 5, 0x0000FF, -1, 1);
    mark->AddFigure(mfArc, 0, 0, 10, 10, 5, 5, 5, 5, 0xFF0000, -1, 1);
    for (float zoom : {100.0f, 0.0f}) {
        QImage img = MakeImage(20, 20);
        {
            TDeviceContext dc(img);
            dc.StartRecording();
            mark->Draw(dc, 0, 0, zoom, 0);
            EXPECT_EQ(RecordsOf(dc, TDrawOp::Arc).size(), 2u);
        }
        // Red is the arc whose box has no size, so it must leave no pixel at either zoom; the blue
        // one may draw and is not checked.
        EXPECT_EQ(CountOf(img, kRed), 0);
    }
}

} // namespace
