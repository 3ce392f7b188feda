// The page's geographic frame: projection both ways, bands, DMS texts.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/AnsiString.h"
#include "tests/model/document/test_page_paint_support.h"

namespace {

// gtest builds a new fixture for each test, so an origin or view moved by one test does not reach
// the next.
struct PageGeo : ::testing::Test {
    TPaintPage P;
    TMapPage& Page() { return *P.Page; }
    // The map length of 180 degrees of latitude, read from the page at each call; 45 degrees are
    // H() / 4.
    int32_t H() { return P.Page->HalfCircumference; }
};

// On the earth-sized default page single-precision angles resolve some 60 units;
// the angles come back within that.
TEST_F(PageGeo, AnglesRoundTripOnTheDefaultPage)
{
    // The latitude sums run from -73.9 to 85.75, so no point passes a pole, beyond which the same
    // place has other angles.
    for (float olat : {0.0f, 55.75f, -33.9f})
        for (float olon : {0.0f, 37.6f, -120.0f}) {
            Page().OriginLatitude = olat;
            Page().OriginLongitude = olon;
            for (float dlat : {-40.0f, -5.5f, 0.0f, 12.3f, 30.0f})
                for (float dlon : {-90.0f, -1.25f, 0.0f, 45.0f, 100.0f}) {
                    int32_t x = 0, y = 0;
                    Page().GeoToLinearCoord(x, y, olat + dlat, olon + dlon);
                    float lat = 0, lon = 0;
                    Page().LinearToGeoCoord(x, y, lat, lon, 1.0f, 1.0f);
                    EXPECT_NEAR(lat, olat + dlat, 1e-4) << olat << " " << olon << " " << dlat << " " << dlon;
                    // A longitude may come back a full turn away: -120 - 90 is -210, which is also
                    // 150. The remainder by 360 makes such a difference 0.
                    EXPECT_NEAR(std::remainder(double(lon) - (olon + dlon), 360.0), 0, 1e-4)
                        << olat << " " << olon << " " << dlat << " " << dlon;
                }
        }
}

TEST(PageGeoSmall, RoundTripWithinOneMapUnitOnASmallSphere)
{
    TPaintPage p;
    TMapPage& page = *p.Page;
    page.Radius = 100000;
    // Radius is set directly here, so the half circumference has to be worked out from it before
    // the first projection; for 100000 it is about 314159.
    ASSERT_TRUE(TMapPage::HalfCircumferenceOf(page.Radius, page.HalfCircumference));
    page.OriginLatitude = 10;
    page.OriginLongitude = 20;
    int checked = 0;
    for (int32_t y = -100000; y <= 100000; y += 12345)
        for (int32_t x = -150000; x <= 150000; x += 23456) {
            float lat = 0, lon = 0;
            page.LinearToGeoCoord(x, y, lat, lon, 1, 1);
            int32_t bx = 0, by = 0;
            page.GeoToLinearCoord(bx, by, lat, lon);
            // Points the bands fold come back folded; compare in the page's band.
            if (std::abs(x) > std::trunc(std::cos(lat * M_PI / 180) * page.HalfCircumference)) continue;
            EXPECT_NEAR(bx, x, 1) << x << "," << y;
            EXPECT_NEAR(by, y, 1) << x << "," << y;
            ++checked;
        }
    // The loops try 17 x 13 = 221 points. The floor keeps the skip above from leaving the test
    // with little to compare.
    EXPECT_GT(checked, 80);
}

TEST_F(PageGeo, ProjectionAtTheOrigin)
{
    // Start values other than the expected 0, so that y passes only if the call writes it.
    int32_t x = -1, y = -1;
    Page().GeoToLinearCoord(x, y, 0, 90);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(x, int32_t(std::trunc(std::cos(0.0) * H() * 90.0 / 180)));
    float lat = 1, lon = 0;
    Page().LinearToGeoCoord(x, y, lat, lon, 1, 1);
    EXPECT_FLOAT_EQ(lon, 90);
    EXPECT_FLOAT_EQ(lat, 0);
    // North of the origin is negative y.
    Page().GeoToLinearCoord(x, y, -45, 0);
    EXPECT_EQ(y, -H() / 4);
    // The factors scale the raw angle before the origin is added.
    Page().OriginLatitude = 10;
    // H() / 18 is 10 degrees; doubled and added to the origin's 10 it gives 30. Scaling after the
    // addition would give 40.
    Page().LinearToGeoCoord(0, H() / 18, lat, lon, 2, 1);
    EXPECT_NEAR(lat, 10 + 2 * 10, 1e-4);
}

TEST_F(PageGeo, DegreeTexts)
{
    EXPECT_EQ(Page().LatitudeText(0), Utf8ToAnsi("0°0'0\" S"));
    Page().OriginLatitude = -55;
    Page().OriginLongitude = 37;
    // 45'7" further north: 55 degrees 45 minutes 7 seconds, sign -1 (N).
    const double minutes = 45 + 7.5 / 60;
    const int32_t y = int32_t(std::lround(-(minutes / 60) / 180 * H()));
    EXPECT_EQ(Page().LatitudeText(y), Utf8ToAnsi("55°45'7\" N"));
    int32_t s, d, m, sec;
    Page().LatitudeDMS(y, s, d, m, sec);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(d, 55);
    Page().OriginLongitude = -37.5f;
    EXPECT_EQ(Page().LongitudeText(0, 0), Utf8ToAnsi("37°30'0\" W"));
    Page().OriginLongitude = 37.5f;
    EXPECT_EQ(Page().LongitudeText(0, 0), Utf8ToAnsi("37°30'0\" O"));
}

TEST_F(PageGeo, DMSToLinearMatchesTheProjection)
{
    int32_t x1, y1, x2, y2;
    // Longitude comes first here, latitude first in GeoToLinearCoord. Minutes add to the size of
    // the degrees: -30 and 15' are -30.25, and 20°30'36" is 20.51.
    Page().DMSToLinear(-30, 15, 0, 20, 30, 36, x1, y1);
    Page().GeoToLinearCoord(x2, y2, 20.51f, -30.25f);
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);
    // Minutes never carry the sign.
    Page().DMSToLinear(0, 30, 0, 0, 0, 0, x1, y1);
    EXPECT_GT(x1, 0);
}

TEST_F(PageGeo, ViewOriginBandedOnce)
{
    const int32_t h = H();
    // A step in y is h and a step in x is 2h: h + 5 becomes 5 - h. The x band leaves out -h and
    // holds h, so -h moves to h.
    struct {
        int32_t x, y, ex, ey;
    } cases[] = {
        {0, h / 2 + 10, 0, h / 2 + 10 - h},
        {0, -(h / 2) - 10, 0, -(h / 2) - 10 + h},
        {h + 5, 0, 5 - h, 0},
        {-h, 0, h, 0},
        {100, 200, 100, 200},
    };
    for (const auto& c : cases) {
        Page().SetViewCoord(c.x, c.y);
        EXPECT_EQ(Page().ViewX, c.ex) << c.x << "," << c.y;
        EXPECT_EQ(Page().ViewY, c.ey) << c.x << "," << c.y;
    }
}

TEST(SplitDegreesTest, Parts)
{
    uint8_t d, m, neg;
    uint16_t t;
    // 0.5125 degrees are 30.75 minutes: 30 whole ones and 7500 ten-thousandths. A float near 37.5
    // can be off by about one such part, hence the tolerance.
    SplitDegrees(-37.5125f, d, m, t, neg);
    EXPECT_EQ(neg, 1);
    EXPECT_EQ(d, 37);
    EXPECT_EQ(m, 30);
    EXPECT_NEAR(t, 7500, 2);
    SplitDegrees(0.0f, d, m, t, neg);
    EXPECT_EQ(neg, 0);
    EXPECT_EQ(d + m + t, 0);
}

} // namespace
