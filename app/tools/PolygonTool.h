#pragma once
// The polygon tools: a free polygon, two orthogonal ones, the rectangle, the
// parallelogram and the rotated rectangle. On a selected raster object they draw into
// its mask instead. The last vertex of a polygon being drawn follows the mouse.
#include <cstdint>

struct TMousePress;
class IMouseEditHost;
class TMapPage;
class TMapObject;
class TMapObjects;

class TPolygonTool {
public:
    explicit TPolygonTool(IMouseEditHost& host) : H(host) {}

    void Press(const TMousePress& press);
    // The floating vertex of the polygon being drawn moves to the point.
    bool Follow(TMapPage& page, int32_t x, int32_t y);
    // (x, y) becomes the last vertex of the layer's lines within 1 unit of the point.
    static void SnapToVertex(const TMapObjects& layer, int32_t& x, int32_t& y);

private:
    void DrawIntoMask(const TMousePress& press, TMapObject& raster);
    void Start(const TMousePress& press);
    void Extend(const TMousePress& press, TMapObject& polygon);
    void SelectTakesOver();
    IMouseEditHost& H;
};
