#pragma once
// The platform's rule for polygon regions (alternate fill) as the hit tests use it:
// a map point counts as inside when the centre of its unit square is, so an
// axis-aligned region leaves out its right and bottom edge.
#include <cstdint>

struct TRegionPoint {
    int64_t X;
    int64_t Y;
};

// Coordinates are doubled so the centre is odd and no vertex is ever on the scan line.
inline bool InPolygon(const TRegionPoint* pts, int n, int64_t x, int64_t y)
{
    const __int128 cx = 2 * __int128(x) + 1, cy = 2 * __int128(y) + 1;
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        __int128 ax = 2 * __int128(pts[j].X), ay = 2 * __int128(pts[j].Y);
        __int128 bx = 2 * __int128(pts[i].X), by = 2 * __int128(pts[i].Y);
        if ((ay > cy) == (by > cy)) continue;
        // The edge crosses the scan line; count it when the crossing lies to the right.
        __int128 lhs = (cx - ax) * (by - ay), rhs = (cy - ay) * (bx - ax);
        if (by > ay ? lhs < rhs : lhs > rhs) inside = !inside;
    }
    return inside;
}
