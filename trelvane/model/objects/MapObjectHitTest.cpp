// Finding an object under a map point. Regions follow the platform's rule for
// polygon regions (alternate fill): a point counts as inside when the centre of its
// unit square is, so an axis-aligned region leaves out its right and bottom edge.
#include <algorithm>
#include <cmath>
#include <vector>

#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/RegionRule.h"

namespace {

bool InBox(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t x, int64_t y)
{
    return left <= x && x <= right && top <= y && y <= bottom;
}

// The band of half-width t around segment p-q, as a quadrilateral region.
bool InBand(const TMapPoint& p, const TMapPoint& q, float t, int32_t x, int32_t y)
{
    float dx = float(int64_t(q.X) - p.X), dy = float(int64_t(q.Y) - p.Y);
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) {
        // A segment of no length has no direction; its band is the square around it.
        int64_t r = TruncToInt(t);
        TRegionPoint sq[4] = {{p.X - r, p.Y - r}, {p.X + r, p.Y - r}, {p.X + r, p.Y + r}, {p.X - r, p.Y + r}};
        return InPolygon(sq, 4, x, y);
    }
    float ox = t * dy / len, oy = t * dx / len;
    TRegionPoint quad[4] = {
        {TruncToInt(double(p.X) + ox), TruncToInt(double(p.Y) - oy)},
        {TruncToInt(double(p.X) - ox), TruncToInt(double(p.Y) + oy)},
        {TruncToInt(double(q.X) - ox), TruncToInt(double(q.Y) + oy)},
        {TruncToInt(double(q.X) + ox), TruncToInt(double(q.Y) - oy)},
    };
    return InPolygon(quad, 4, x, y);
}

} // namespace

bool TMapObject::HitTest(int32_t x, int32_t y) const
{
    bool inBox = InBox(FX, FY, int64_t(FX) + FWidth, int64_t(FY) + FHeight, x, y);
    switch (FType) {
    case okRaster: // the whole box, clear pixels included
    case okIcon: return inBox;
    case okLine: return HitTestLine(x, y);
    case okComplexIcon: {
        const TMapMark* picture = SelectedPicture();
        return inBox && picture && picture->FigureAt(int32_t(int64_t(x) - FX), int32_t(int64_t(y) - FY)) >= 0;
    }
    default: return false;
    }
}

bool TMapObject::HitTestLine(int32_t x, int32_t y) const
{
    if (FType != okLine || FTops.size() < 2) return false;
    // The box comes first, so a horizontal or vertical line is hit only on its own
    // row or column.
    if (!InBox(FX, FY, int64_t(FX) + FWidth, int64_t(FY) + FHeight, x, y)) return false;
    if (FLineWidth == 0 && FTops.size() > 2) {
        std::vector<TRegionPoint> pts;
        pts.reserve(FTops.size());
        for (const TMapPoint& p : FTops) pts.push_back({p.X, p.Y});
        return InPolygon(pts.data(), int(pts.size()), x, y);
    }
    float t = FLineWidth > 6 ? float(FLineWidth) / 2.0f : 3.0f;
    for (size_t k = 0; k + 1 < FTops.size(); ++k) {
        const TMapPoint& p = FTops[k];
        const TMapPoint& q = FTops[k + 1];
        // Later segments join the region only when the point lies in their own box.
        if (k > 0 && !InBox(std::min(p.X, q.X), std::min(p.Y, q.Y), std::max(p.X, q.X), std::max(p.Y, q.Y), x, y))
            continue;
        if (InBand(p, q, t, x, y)) return true;
    }
    return false;
}
