// Finding a communication or one of its node handles under a map point. Polyline
// bands are polygon regions under the platform's rule: a point counts as inside
// when the centre of its unit square is.
#include <cmath>

#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/objects/RegionRule.h"

namespace {

int64_t Trunc(double v) { return static_cast<int64_t>(std::trunc(v)); }

} // namespace

int TMapComm::NodeAt(int32_t x, int32_t y) const
{
    if (!Selected) return -1;
    for (int k = 0; k < NodesCount(); ++k) {
        const TMapCommNode* n = FNodes[size_t(k)];
        int64_t nx = n->get_X(), ny = n->get_Y();
        if (nx - 3 < x && x < nx + 3 && ny - 3 < y && y < ny + 3) return k;
    }
    return -1;
}

bool TMapComm::HitTest(int32_t x, int32_t y) const
{
    // A point symbol without nodes has no anchor to test against.
    if (FNodes.empty()) return false;
    if (x < FBoxX || int64_t(x) > int64_t(FBoxX) + FHSize || y < FBoxY || int64_t(y) > int64_t(FBoxY) + FVSize)
        return false;
    if (!IsPolyline()) {
        const TMapMark* mark = Mark();
        return mark &&
               mark->FigureAt(int32_t(int64_t(x) - FNodes[0]->get_X()), int32_t(int64_t(y) - FNodes[0]->get_Y())) >= 0;
    }
    const float hw = FWidth > 6 ? float(FWidth / 2) : 3.0f;
    for (size_t k = 0; k + 1 < FNodes.size(); ++k) {
        const TMapCommNode* a = FNodes[k];
        const TMapCommNode* b = FNodes[k + 1];
        float dx = float(int64_t(b->get_X()) - a->get_X()), dy = float(int64_t(b->get_Y()) - a->get_Y());
        float len = std::sqrt(dx * dx + dy * dy);
        // Two equal nodes in a row (left by deleting the node between them) make a
        // segment without direction and without area: it adds nothing to the union.
        if (len == 0.0f) continue;
        float ox = hw * dy / len, oy = hw * dx / len;
        TRegionPoint quad[4] = {
            {Trunc(double(a->get_X()) + ox), Trunc(double(a->get_Y()) - oy)},
            {Trunc(double(a->get_X()) - ox), Trunc(double(a->get_Y()) + oy)},
            {Trunc(double(b->get_X()) - ox), Trunc(double(b->get_Y()) + oy)},
            {Trunc(double(b->get_X()) + ox), Trunc(double(b->get_Y()) - oy)},
        };
        if (InPolygon(quad, 4, x, y)) return true;
    }
    return false;
}
