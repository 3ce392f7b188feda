#include "platform/gdi/PixelRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PixelRules {

namespace {

using Wide = __int128;

// Doubled coordinates keep the pixel centres whole: a centre x + 0.5 is 2x + 1.
// The ellipse test then reads (2x + 1 - L - R)^2 H^2 + (2y + 1 - T - B)^2 W^2 <= W^2 H^2.
// This long double form serves boxes too large for the whole-number form
// below (regions in map units); the row runs go through the same test as
// the point test, so drawing and hit tests agree.
struct TEllipseTerms {
    long double W2, H2, WH2, SumX, SumY;
    explicit TEllipseTerms(const TRect& b)
        : W2((long double)(int64_t(b.Right) - b.Left) * (long double)(int64_t(b.Right) - b.Left)),
          H2((long double)(int64_t(b.Bottom) - b.Top) * (long double)(int64_t(b.Bottom) - b.Top)), WH2(W2 * H2),
          SumX((long double)int64_t(b.Left) + b.Right), SumY((long double)int64_t(b.Top) + b.Bottom)
    {}
    long double RowTerm(int64_t y) const
    {
        long double dy = 2.0L * y + 1 - SumY;
        return dy * dy * W2;
    }
    bool Inside(int64_t x, long double rowTerm) const
    {
        long double dx = 2.0L * x + 1 - SumX;
        return dx * dx * H2 + rowTerm <= WH2;
    }
};

bool BoxUsable(const TRect& b) { return b.Right > b.Left && b.Bottom > b.Top; }

// Crossing of row y's centre line with the edge p-q, as the first pixel whose
// centre lies right of the crossing: pixel x is left of it exactly when x < T.
struct TCrossing {
    int64_t T;
    int Dir;
    bool operator<(const TCrossing& o) const { return T < o.T; }
};

int64_t CeilDiv(Wide num, Wide den)
{ // den > 0
    Wide q = num / den;
    if (num % den != 0 && num > 0) ++q;
    const Wide lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    return int64_t(std::clamp(q, lo, hi));
}

bool EdgeCrossing(const TPoint& p, const TPoint& q, int64_t y, TCrossing& c)
{
    if (p.Y == q.Y) return false;
    const int64_t ylo = std::min(p.Y, q.Y), yhi = std::max(p.Y, q.Y);
    if (y < ylo || y >= yhi) return false; // the centre y + 0.5 lies in [ylo, yhi)
    const Wide dy = Wide(q.Y) - p.Y, dx = Wide(q.X) - p.X;
    // c - 0.5 = (2 px dy + (2y + 1 - 2 py) dx - dy) / (2 dy)
    Wide num = 2 * Wide(p.X) * dy + (2 * Wide(y) + 1 - 2 * Wide(p.Y)) * dx - dy;
    Wide den = 2 * dy;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    c.T = CeilDiv(num, den);
    c.Dir = q.Y > p.Y ? 1 : -1;
    return true;
}

void RowCrossings(const TPoint* pts, int n, int64_t y, std::vector<TCrossing>& out)
{
    out.clear();
    TCrossing c;
    for (int i = 0; i < n; ++i)
        if (EdgeCrossing(pts[i], pts[(i + 1) % n], y, c)) out.push_back(c);
    std::sort(out.begin(), out.end());
}

void AddSpan(std::vector<TSpan>& out, int32_t y, int64_t x0, int64_t x1, const TRect& limit)
{
    x0 = std::max<int64_t>(x0, limit.Left);
    x1 = std::min<int64_t>(x1, limit.Right);
    if (x1 <= x0) return;
    if (!out.empty() && out.back().Y == y && out.back().X1 >= x0) { // touching runs become one
        out.back().X1 = std::max<int32_t>(out.back().X1, int32_t(x1));
        return;
    }
    out.push_back(TSpan{y, int32_t(x0), int32_t(x1)});
}

} // namespace

namespace {

// The same test in whole numbers, relative to the box: with u = 2(x - L) + 1 - W
// and v = 2(y - T) + 1 - H a pixel is inside when u^2 H^2 + v^2 W^2 <= W^2 H^2.
// Exact in 64 bits for boxes up to 32767 pixels each way; the screen and the
// icons never need more, and larger boxes take the long double form above.
constexpr int64_t kSmallBox = 32767;

bool RowSmall(int64_t W, int64_t H, int64_t v, int64_t& k0, int64_t& k1)
{
    const int64_t W2 = W * W, H2 = H * H, lim = W2 * H2 - v * v * W2;
    if (lim < 0) return false;
    auto inside = [&](int64_t k) {
        const int64_t u = 2 * k + 1 - W;
        return u * u * H2 <= lim;
    };
    const double q = std::sqrt(double(lim) / double(H2));
    int64_t a = std::clamp<int64_t>(int64_t(std::ceil((double(W) - 1 - q) / 2)), 0, W - 1);
    int64_t b = std::clamp<int64_t>(int64_t(std::floor((double(W) - 1 + q) / 2)), 0, W - 1);
    while (a > 0 && inside(a - 1)) --a;
    while (a <= b && !inside(a)) ++a;
    while (b < W - 1 && inside(b + 1)) ++b;
    while (b >= a && !inside(b)) --b;
    if (b < a) return false;
    k0 = a;
    k1 = b + 1;
    return true;
}

} // namespace

bool InEllipse(const TRect& box, int32_t x, int32_t y)
{
    if (!BoxUsable(box) || !box.Contains(x, y)) return false;
    const int64_t W = int64_t(box.Right) - box.Left, H = int64_t(box.Bottom) - box.Top;
    if (W <= kSmallBox && H <= kSmallBox) {
        const int64_t u = 2 * (int64_t(x) - box.Left) + 1 - W, v = 2 * (int64_t(y) - box.Top) + 1 - H;
        return u * u * H * H + v * v * W * W <= W * W * H * H;
    }
    TEllipseTerms e(box);
    return e.Inside(x, e.RowTerm(y));
}

bool EllipseRow(const TRect& box, int32_t y, int32_t& x0, int32_t& x1)
{
    if (!BoxUsable(box) || y < box.Top || y >= box.Bottom) return false;
    const int64_t W = int64_t(box.Right) - box.Left, H = int64_t(box.Bottom) - box.Top;
    if (W <= kSmallBox && H <= kSmallBox) {
        int64_t k0, k1;
        if (!RowSmall(W, H, 2 * (int64_t(y) - box.Top) + 1 - H, k0, k1)) return false;
        x0 = int32_t(box.Left + k0);
        x1 = int32_t(box.Left + k1);
        return true;
    }
    TEllipseTerms e(box);
    const long double row = e.RowTerm(y);
    if (row > e.WH2) return false;
    // |2x + 1 - L - R| <= sqrt(rem) / H; start from the root, then settle on
    // the exact test so that rounding of the root cannot move an edge.
    const long double q = std::sqrt((e.WH2 - row) / e.H2);
    int64_t a = int64_t(std::ceil((e.SumX - 1 - q) / 2));
    int64_t b = int64_t(std::floor((e.SumX - 1 + q) / 2));
    a = std::clamp<int64_t>(a, box.Left, box.Right - 1);
    b = std::clamp<int64_t>(b, box.Left, box.Right - 1);
    while (a > box.Left && e.Inside(a - 1, row)) --a;
    while (a <= b && !e.Inside(a, row)) ++a;
    while (b < box.Right - 1 && e.Inside(b + 1, row)) ++b;
    while (b >= a && !e.Inside(b, row)) --b;
    if (b < a) return false;
    x0 = int32_t(a);
    x1 = int32_t(b + 1);
    return true;
}

void EllipseSpans(const TRect& box, const TRect& limit, std::vector<TSpan>& out)
{
    if (!BoxUsable(box)) return;
    const int32_t top = std::max(box.Top, limit.Top), bottom = std::min(box.Bottom, limit.Bottom);
    if (top != box.Top || bottom != box.Bottom) {
        for (int32_t y = top; y < bottom; ++y) {
            int32_t x0, x1;
            if (EllipseRow(box, y, x0, x1)) AddSpan(out, y, x0, x1, limit);
        }
        return;
    }
    // Row y and row T + B - 1 - y mirror each other: the upper half's runs,
    // taken back in reverse, are the lower half.
    const int64_t sum = int64_t(box.Top) + box.Bottom - 1;
    const size_t first = out.size();
    for (int32_t y = box.Top; 2 * int64_t(y) <= sum; ++y) {
        int32_t x0, x1;
        if (EllipseRow(box, y, x0, x1)) AddSpan(out, y, x0, x1, limit);
    }
    for (size_t i = out.size(); i-- > first;) {
        const TSpan s = out[i];
        if (2 * int64_t(s.Y) < sum) AddSpan(out, int32_t(sum - s.Y), s.X0, s.X1, limit);
    }
}

bool InPolygon(const TPoint* pts, int n, bool alternate, int32_t x, int32_t y)
{
    if (n < 3) return false;
    int crossings = 0, winding = 0;
    TCrossing c;
    for (int i = 0; i < n; ++i) {
        if (!EdgeCrossing(pts[i], pts[(i + 1) % n], y, c) || x >= c.T) continue;
        ++crossings;
        winding += c.Dir;
    }
    return alternate ? (crossings & 1) != 0 : winding != 0;
}

TRect PolygonBox(const TPoint* pts, int n)
{
    if (n < 3) return TRect();
    TRect b(pts[0].X, pts[0].Y, pts[0].X, pts[0].Y);
    for (int i = 1; i < n; ++i) {
        b.Left = std::min(b.Left, pts[i].X);
        b.Top = std::min(b.Top, pts[i].Y);
        b.Right = std::max(b.Right, pts[i].X);
        b.Bottom = std::max(b.Bottom, pts[i].Y);
    }
    return b.IsEmpty() ? TRect() : b;
}

void PolygonSpans(const TPoint* pts, int n, bool alternate, const TRect& limit, std::vector<TSpan>& out)
{
    const TRect box = PolygonBox(pts, n).Intersected(limit);
    if (box.IsEmpty()) return;
    std::vector<TCrossing> row;
    for (int32_t y = box.Top; y < box.Bottom; ++y) {
        RowCrossings(pts, n, y, row);
        if (alternate) {
            for (size_t i = 0; i + 1 < row.size(); i += 2) AddSpan(out, y, row[i].T, row[i + 1].T, limit);
        } else {
            // Inside wherever the crossings passed so far do not cancel out.
            int wind = 0;
            int64_t start = 0;
            for (const TCrossing& c : row) {
                const int before = wind;
                wind += c.Dir;
                if (before == 0 && wind != 0)
                    start = c.T;
                else if (before != 0 && wind == 0)
                    AddSpan(out, y, start, c.T, limit);
            }
        }
    }
}

} // namespace PixelRules
