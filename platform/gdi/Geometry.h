#pragma once
// Plain geometry values of the drawing layer. A rectangle holds its left and
// top edge and leaves out its right and bottom edge, as the system's drawing
// expects: TRect{0, 0, 10, 10} covers the pixels 0..9 each way.
#include <algorithm>
#include <cstdint>

// A 64-bit result brought into 32 bits by saturation, never by wrapping.
constexpr int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;

    constexpr TPoint() = default;
    constexpr TPoint(int32_t x, int32_t y) : X(x), Y(y) {}
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int32_t cx = 0;
    int32_t cy = 0;

    constexpr TSize() = default;
    constexpr TSize(int32_t w, int32_t h) : cx(w), cy(h) {}
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int32_t l, int32_t t, int32_t r, int32_t b) : Left(l), Top(t), Right(r), Bottom(b) {}
    friend constexpr bool operator==(const TRect&, const TRect&) = default;

    constexpr int32_t Width() const { return Right - Left; }
    constexpr int32_t Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    // Left and top edges count, right and bottom edges do not.
    constexpr bool Contains(int32_t x, int32_t y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    // Corners put in order so that Left <= Right and Top <= Bottom.
    constexpr TRect Normalized() const
    {
        return TRect(std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom));
    }
    constexpr TRect Intersected(const TRect& o) const
    {
        TRect r(std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom));
        return r.IsEmpty() ? TRect() : r;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    constexpr TRect United(const TRect& o) const
    {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        return TRect(std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right),
                     std::max(Bottom, o.Bottom));
    }
};
