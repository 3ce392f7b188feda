// A recording context keeps each call with the state it drew with.
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "tests/gdi/GdiTestSupport.h"

namespace {

TEST(Recording, KeepsCallsWithTheirStateAndStillDraws)
{
    // The context makes its own 20 by 20 image here; Image() hands it out at the end.
    TDeviceContext dc(20, 20);
    dc.Rectangle(0, 0, 5, 5); // before recording: not kept
    dc.StartRecording();
    dc.SetBkMode(TRANSPARENT);
    dc.SelectBrush(TLogBrush::Hatched(HS_DIAGCROSS, kRed));
    const TPoint tri[] = {{1, 1}, {15, 2}, {8, 18}};
    dc.Polygon(tri, 3);
    TLogFont f;
    f.Height = 12;
    f.Escapement = 900;
    dc.SelectFont(f);
    dc.TextOut(4, 16, Utf8ToAnsi("Узел"));
    dc.SetGraphicsMode(GM_ADVANCED);
    dc.SetWorldTransform(TXForm{1, 0, 0, 1, 2, 3});
    const TRegion clip = TRegion::CreateRectRgn(0, 0, 10, 10);
    dc.SelectClipRgn(&clip);
    dc.PatBlt(0, 0, 4, 4, DSTINVERT);
    dc.StopRecording();
    dc.Ellipse(0, 0, 3, 3);

    const auto& r = dc.Records();
    // Three drawing calls fall between start and stop. The setters and selections in between add
    // no records of their own; their effect shows up as state inside the record of the next
    // drawing call.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].Op, TDrawOp::Polygon);
    EXPECT_EQ(r[0].Points, std::vector<TPoint>(tri, tri + 3));
    EXPECT_EQ(r[0].Brush.Style, BS_HATCHED);
    EXPECT_EQ(r[0].Brush.Hatch, HS_DIAGCROSS);
    EXPECT_EQ(r[0].BkMode, TRANSPARENT);
    EXPECT_EQ(r[1].Op, TDrawOp::TextOut);
    EXPECT_EQ(r[1].Text, Utf8ToAnsi("Узел"));
    EXPECT_EQ(r[1].Font.Escapement, 900);
    EXPECT_EQ(r[1].Points, std::vector<TPoint>{TPoint(4, 16)});
    EXPECT_EQ(r[2].Op, TDrawOp::PatBlt);
    EXPECT_EQ(r[2].Rop, DSTINVERT);
    // The rectangle is kept as it was passed, in logical units: the world shift of (2, 3) is
    // stored beside it in Transform, not added to it.
    EXPECT_EQ(r[2].Rect, TRect(0, 0, 4, 4));
    EXPECT_EQ(r[2].Transform.eDx, 2);
    EXPECT_TRUE(r[2].Clipped);
    // Flush comes before the image is read. (6, 6) lies inside the triangle and outside the 4 by 4
    // PatBlt square.
    dc.Flush();
    EXPECT_EQ(PixelAt(*dc.Image(), 6, 6), kRed); // the hatch did land
    dc.ClearRecords();
    EXPECT_TRUE(dc.Records().empty());
}

} // namespace
