// The shared drawing routines: the rule for halves, captions and their extent,
// marks laid along a polyline, and the page's background picture.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/model/render/test_draw_support.h"
#include "trelvane/model/render/MapBackground.h"
#include "trelvane/model/render/MapBackgroundDraw.h"
#include "trelvane/model/render/MapDrawing.h"

namespace {

TEST(RoundHalfAway, HalvesGoAwayFromZeroAndSmallerFractionsAreDropped)
{
    struct TCase {
        double In;
        int32_t Out;
    };
    const TCase cases[] = {{2.5, 3},          {-2.5, -3},         {2.49, 2},
                           {-0.5, -1},        {0.49, 0},          {-0.49, 0},
                           {0.5, 1},          {7.0, 7},           {-7.0, -7},
                           {1e12, INT32_MAX}, {-1e12, INT32_MIN}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const TCase& c : cases) EXPECT_EQ(RoundHalfAway(c.In), c.Out) << c.In;
}

// --- captions ---

TEST(CaptionText, BelowFivePixelsNothingIsDrawn)
{
    QImage img = MakeImage(60, 40);
    TDeviceContext dc(img);
    dc.StartRecording();
    DrawCaptionText(dc, 5, 5, 0, 0, 0, 4, "Text");
    EXPECT_TRUE(RecordsOf(dc, TDrawOp::TextOut).empty());
    DrawCaptionText(dc, 5, 5, 0, 0, 0, 5, "Text");
    ASSERT_EQ(RecordsOf(dc, TDrawOp::TextOut).size(), 1u);
}

TEST(CaptionText, UsesTheCaptionFontAndColoursAndRestoresTheContext)
{
    QImage img = MakeImage(200, 100);
    TDeviceContext dc(img);
    dc.SetTextColor(0x123456);
    dc.SetBkColor(0x654321);
    const TLogFont before = dc.GetFont();
    dc.StartRecording();
    DrawCaptionText(dc, 20, 30, 450, 0x0000FF, 0x00FF00, 18, "Abc");
    const auto text = RecordsOf(dc, TDrawOp::TextOut);
    ASSERT_EQ(text.size(), 1u);
    const TDrawRecord& r = text[0];
    EXPECT_EQ(r.Points[0], TPoint(20, 30));
    EXPECT_EQ(r.Text, "Abc");
    EXPECT_EQ(r.TextColor, 0x0000FFu);
    EXPECT_EQ(r.BkColor, 0x00FF00u);
    EXPECT_EQ(r.Font.Height, 18);
    EXPECT_EQ(r.Font.Width, 0);
    EXPECT_EQ(r.Font.Escapement, 450);
    EXPECT_EQ(r.Font.Orientation, 450);
    EXPECT_EQ(r.Font.Weight, FW_BOLD);
    EXPECT_FALSE(r.Font.Italic || r.Font.Underline || r.Font.StrikeOut);
    EXPECT_EQ(r.Font.CharSet, RUSSIAN_CHARSET);
    EXPECT_EQ(r.Font.OutPrecision, OUT_STRING_PRECIS);
    EXPECT_EQ(r.Font.ClipPrecision, CLIP_DEFAULT_PRECIS);
    EXPECT_EQ(r.Font.Quality, ANTIALIASED_QUALITY);
    EXPECT_EQ(r.Font.FaceName, "Times New Roman");
    EXPECT_EQ(dc.GetTextColor(), 0x123456u);
    EXPECT_EQ(dc.GetBkColor(), 0x654321u);
    EXPECT_EQ(dc.GetFont(), before);
}

// With the opaque background the caption's whole cell shows, so the cell's place
// can be checked without looking at glyphs: its top-left corner is the given
// point, and the escapement turns it about that point.
TEST(CaptionText, TheCellLiesAtThePointAndTurnsAboutIt)
{
    QImage probe = MakeImage(10, 10);
    TDeviceContext measure(probe);
    int32_t w = 0, h = 0;
    CaptionTextExtent(measure, w, h, 20, "Caption");
    ASSERT_GT(w, h);
    ASSERT_GT(h, 10);

    QImage flat = MakeImage(300, 300);
    {
        TDeviceContext dc(flat);
        DrawCaptionText(dc, 100, 120, 0, 0xFFFFFF, 0x000000, 20, "Caption");
    }
    EXPECT_EQ(BoxOf(flat, kBlack), TRect(100, 120, 100 + w, 120 + h));

    QImage up = MakeImage(300, 300);
    {
        TDeviceContext dc(up);
        DrawCaptionText(dc, 100, 200, 900, 0xFFFFFF, 0x000000, 20, "Caption");
    }
    // A quarter turn counter-clockwise: the text runs up from the point with its
    // top to the left, so the cell lies right of the point and above it.
    const TRect box = BoxOf(up, kBlack);
    EXPECT_NEAR(box.Left, 100, 1);
    EXPECT_NEAR(box.Right, 100 + h, 1);
    EXPECT_NEAR(box.Bottom, 200, 1);
    EXPECT_NEAR(box.Top, 200 - w, 1);
}

TEST(CaptionText, ExtentIgnoresTheEscapementAndRestoresTheFont)
{
    QImage img = MakeImage(10, 10);
    TDeviceContext dc(img);
    const TLogFont before = dc.GetFont();
    int32_t w = 0, h = 0;
    CaptionTextExtent(dc, w, h, 24, "Width");
    EXPECT_EQ(dc.GetFont(), before);
    TLogFont turned;
    turned.Height = 24;
    turned.Escapement = turned.Orientation = 900;
    turned.Weight = FW_BOLD;
    turned.CharSet = RUSSIAN_CHARSET;
    turned.OutPrecision = OUT_STRING_PRECIS;
    turned.Quality = ANTIALIASED_QUALITY;
    turned.FaceName = "Times New Roman";
    dc.SelectFont(turned);
    EXPECT_EQ(dc.GetTextExtentPoint("Width"), TSize(w, h));
}

// --- marked lines ---

// A mark of one filled rectangle from (0, 0) to (w, h): its drawing size is w x h.
TDrawRef<TMapMark> BoxMark(int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF fill = kRed)
{
    TDrawRef<TMapMark> mark(new TMapMark(nullptr));
    mark->AddFigure(mfRectangle, x1, y1, x2, y2, 0, 0, 0, 0, -1, int32_t(fill), 0);
    return mark;
}

std::vector<TRect> RectanglesOf(const TDeviceContext& dc, std::vector<TXForm>* transforms = nullptr)
{
    std::vector<TRect> out;
    for (const TDrawRecord& r : RecordsOf(dc, TDrawOp::Rectangle)) {
        out.push_back(r.Rect);
        if (transforms) transforms->push_back(r.Transform);
    }
    return out;
}

TEST(MarkedLine, MarksRepeatAlongEachSegmentAndContinueAroundAVertex)
{
    const auto mark = BoxMark(0, 0, 10, 4);
    QImage img = MakeImage(100, 100);
    TDeviceContext dc(img);
    dc.StartRecording();
    const TPoint line[] = {{0, 50}, {25, 50}, {25, 75}};
    DrawMarkedLine(dc, line, 3, *mark, 100, 2);
    std::vector<TXForm> xf;
    const std::vector<TRect> rects = RectanglesOf(dc, &xf);
    // 25 pixels with a 10-pixel mark: marks at 0, 10, 20; the cut half of the third
    // continues on the next segment, which begins at -5 in its own frame.
    const std::vector<TRect> expected = {{0, 48, 10, 52},  {10, 48, 20, 52}, {20, 48, 30, 52},
                                         {20, 48, 30, 52}, {30, 48, 40, 52}, {40, 48, 50, 52}};
    EXPECT_EQ(rects, expected);
    ASSERT_EQ(xf.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsIdentity(xf[i]));
    // The downward segment: turned a quarter about (25, 50).
    const TXForm down{0, 1, -1, 0, 75, 25};
    for (int i = 3; i < 6; ++i) EXPECT_EQ(xf[i], down);
    for (const TDrawRecord& r : RecordsOf(dc, TDrawOp::Rectangle)) EXPECT_TRUE(r.Clipped);

    // The transform is reset and the context back in its own mode; the clip stays
    // for the caller to reset.
    EXPECT_TRUE(IsIdentity(dc.GetWorldTransform()));
    EXPECT_EQ(dc.GetGraphicsMode(), GM_COMPATIBLE);
    EXPECT_TRUE(dc.HasClipRgn());
}

TEST(MarkedLine, OtherModesScaleTheMarkWithTheZoom)
{
    const auto mark = BoxMark(0, 0, 10, 4);
    QImage img = MakeImage(100, 100);
    TDeviceContext dc(img);
    dc.StartRecording();
    const TPoint line[] = {{0, 50}, {50, 50}};
    DrawMarkedLine(dc, line, 2, *mark, 200, 1);
    // 20 x 8 pixels at zoom 200: marks at 0, 20, 40, their top at 50 - 4.
    const std::vector<TRect> expected = {{0, 46, 20, 54}, {20, 46, 40, 54}, {40, 46, 60, 54}};
    EXPECT_EQ(RectanglesOf(dc), expected);
}

TEST(MarkedLine, TheBandAroundASegmentClipsTheMarks)
{
    const auto mark = BoxMark(0, 0, 10, 6);
    QImage img = MakeImage(60, 40);
    {
        TDeviceContext dc(img);
        const TPoint line[] = {{10, 20}, {35, 20}};
        DrawMarkedLine(dc, line, 2, *mark, 100, 2);
    }
    // Marks at 10, 20 and 30, 6 high about y 20 (rectangles take in their far edges
    // in the rotated mode); the band ends 1 pixel past the segment's end.
    EXPECT_EQ(BoxOf(img, kRed), TRect(10, 17, 36, 23));
}

TEST(MarkedLine, MarksFarOffTheDeviceAreLeftOutButTheVisibleOnesKeepTheirPlace)
{
    const auto mark = BoxMark(0, 0, 10, 6);
    QImage img = MakeImage(100, 40);
    TDeviceContext dc(img);
    dc.StartRecording();
    const TPoint line[] = {{-1000000, 20}, {100, 20}};
    DrawMarkedLine(dc, line, 2, *mark, 100, 2);
    dc.Flush();
    EXPECT_EQ(BoxOf(img, kRed), TRect(0, 17, 100, 23));
    EXPECT_LT(RectanglesOf(dc).size(), 20u);
}

// The step of the marks must advance: a mark narrower than half a pixel at the
// zoom, a zero zoom, or figures at negative coordinates (a negative drawing
// width) end the drawing at once.
TEST(MarkedLine, AStepThatRoundsToNothingOrRunsBackwardsDrawsNothing)
{
    struct TCase {
        int32_t X1, X2;
        float Zoom;
        int Mode;
    };
    const TCase cases[] = {
        {0, 1, 40, 1},    // width 1 at zoom 40 rounds to 0
        {0, 10, 0, 1},    // zoom 0
        {-10, 3, 100, 2}, // width 3 + (-10) = -7
        {-10, 3, 100, 1},
    };
    for (const TCase& c : cases) {
        const auto mark = BoxMark(c.X1, 0, c.X2, 4);
        QImage img = MakeImage(50, 50);
        TDeviceContext dc(img);
        dc.StartRecording();
        const TPoint line[] = {{0, 10}, {40, 10}, {40, 40}};
        DrawMarkedLine(dc, line, 3, *mark, c.Zoom, c.Mode);
        EXPECT_TRUE(dc.Records().empty()) << c.X1 << " " << c.X2 << " " << c.Zoom;
        EXPECT_TRUE(IsIdentity(dc.GetWorldTransform()));
        EXPECT_EQ(dc.GetGraphicsMode(), GM_COMPATIBLE);
    }
}

TEST(MarkedLine, ASegmentOfLengthZeroIsSkippedAndKeepsThePhase)
{
    const auto mark = BoxMark(0, 0, 10, 4);
    QImage img = MakeImage(100, 100);
    TDeviceContext dc(img);
    dc.StartRecording();
    const TPoint line[] = {{0, 50}, {25, 50}, {25, 50}, {50, 50}};
    DrawMarkedLine(dc, line, 4, *mark, 100, 2);
    const std::vector<TRect> rects = RectanglesOf(dc);
    ASSERT_EQ(rects.size(), 6u);
    EXPECT_EQ(rects[3], TRect(20, 48, 30, 52));
}

// --- background picture ---

TEST(Background, CopiesThePartUnderTheViewStretchedOverTheView)
{
    TBMP bmp;
    bmp.Bitmap().SetSize(400, 400);
    bmp.X = 10;
    bmp.Y = 20;
    bmp.Scale = 200;
    QImage img = MakeImage(100, 50);
    TDeviceContext dc(img);
    dc.StartRecording();
    EXPECT_TRUE(DrawBackground(dc, bmp, 60, 70, 100, 50, 100));
    const auto copies = RecordsOf(dc, TDrawOp::StretchBlt);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].Rect, TRect(0, 0, 100, 50));
    EXPECT_EQ(copies[0].Source, TRect(100, 100, 300, 200));
    EXPECT_EQ(copies[0].Rop, SRCCOPY);
}

TEST(Background, OnePicturePixelPerViewPixelLandsInPlace)
{
    TBMP bmp;
    bmp.Bitmap().SetSize(50, 50);
    {
        auto canvas = BackgroundCanvas(bmp);
        ASSERT_TRUE(canvas);
        canvas->FillRect(TRect(0, 0, 50, 50), TLogBrush::Solid(kWhite));
        canvas->FillRect(TRect(30, 40, 31, 41), TLogBrush::Solid(kBlue));
    }
    bmp.X = 100;
    bmp.Y = 200;
    QImage img = MakeImage(20, 20, kBlack);
    {
        TDeviceContext dc(img);
        EXPECT_TRUE(DrawBackground(dc, bmp, 120, 230, 20, 20, 100));
    }
    EXPECT_EQ(BoxOf(img, kBlue), TRect(10, 10, 11, 11));
}

TEST(Background, HiddenEmptyOrZeroZoomCopiesNothing)
{
    TBMP empty;
    EXPECT_FALSE(BackgroundCanvas(empty));
    TBMP bmp;
    bmp.Bitmap().SetSize(10, 10);
    QImage img = MakeImage(20, 20);
    TDeviceContext dc(img);
    dc.StartRecording();
    EXPECT_FALSE(DrawBackground(dc, empty, 0, 0, 20, 20, 100));
    EXPECT_FALSE(DrawBackground(dc, bmp, 0, 0, 20, 20, 0));
    bmp.Visible = 0;
    EXPECT_FALSE(DrawBackground(dc, bmp, 0, 0, 20, 20, 100));
    EXPECT_TRUE(dc.Records().empty());
}

} // namespace
