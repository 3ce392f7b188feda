#pragma once
// Regions with the platform's pixel rules: a pixel (x, y) belongs to a shape
// when its centre (x + 0.5, y + 0.5) lies inside. So a rectangle region holds
// its left and top edges and leaves out its right and bottom edges, a polygon
// region leaves out the pixels right of and below its outline, and an
// elliptic region is the ellipse inscribed in its box, the box's right and
// bottom edges left out. The same rules fill Ellipse and Polygon in the
// device context, so a hit test and the drawing agree pixel for pixel.
//
// Regions are values (copies share their immutable shapes). Hit tests work
// in map units without turning the shape into pixels, so a region may be
// large; only a clip region (device pixels) is ever turned into spans.
#include <QRegion>
#include <memory>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Geometry.h"

class TRegion {
public:
    TRegion() = default; // empty

    static TRegion CreateRectRgn(int left, int top, int right, int bottom);
    static TRegion CreateEllipticRgn(int left, int top, int right, int bottom);
    // A rectangle whose corners are quarters of a width x height ellipse: the
    // union of the four corner ellipses and the two rectangles between them.
    // Corner sizes are cut to the box; one below 2 gives plain corners.
    static TRegion CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
    // fillMode ALTERNATE or WINDING; fewer than 3 points give an empty region.
    static TRegion CreatePolygonRgn(const TPoint* points, int count, int fillMode = ALTERNATE);

    // This region becomes a combined with b (RGN_AND, RGN_OR, RGN_XOR,
    // RGN_DIFF) or a copy of a (RGN_COPY). Answers NULLREGION when nothing is
    // left, SIMPLEREGION for a rectangle from CreateRectRgn, COMPLEXREGION for
    // anything else, RGN_ERROR for an unknown mode (nothing changes then).
    int CombineRgn(const TRegion& a, const TRegion& b, int mode);

    bool PtInRegion(int x, int y) const;
    bool IsEmpty() const;
    // Bounding rectangle; exact for unions of shapes, it may be larger than
    // the pixels after RGN_AND, RGN_XOR or RGN_DIFF. Answers the region kind.
    int GetRgnBox(TRect& box) const;
    void OffsetRgn(int dx, int dy);

    // The pixels of the region inside limit, for clipping in device pixels
    // (the work and the result are bounded by the limit).
    QRegion ToQRegion(const TRect& limit) const;
    // A single rectangle (from CreateRectRgn), its box in rect.
    bool IsRect(TRect* rect = nullptr) const;

    struct TNode;

private:
    explicit TRegion(std::shared_ptr<const TNode> node) : Node(std::move(node)) {}
    std::shared_ptr<const TNode> Node;
};
