#pragma once
// What the drawing of an object or a communication will do, decided without
// drawing: the answer its Draw gives (the layers' drawn lists), whether it can
// put down any pixel, and the picture rows it can reach. A page decides this for
// everything once and then draws its bands from the model without changing it;
// each band draws what reaches its rows, in the model's order. The rows are
// generous (captions count with a wide text), never short.
#include <algorithm>
#include <cstdint>

#include "platform/gdi/Geometry.h"

class TMapObject;
class TMapComm;
class TMapMark;

struct TDrawPlan {
    bool Drawn = false;   // what Draw answers
    bool Touches = false; // whether Draw can change a pixel
    int32_t Top = 0;      // the rows it can reach, [Top, Bottom)
    int32_t Bottom = 0;

    // Rows first..last (both drawn, in either order) widened by margin each way.
    void Add(int64_t first, int64_t last, int64_t margin)
    {
        const int32_t t = Clamp32(std::min(first, last) - margin);
        const int32_t b = Clamp32(std::max(first, last) + margin + 1);
        if (!Touches) {
            Touches = true;
            Top = t;
            Bottom = b;
            return;
        }
        Top = std::min(Top, t);
        Bottom = std::max(Bottom, b);
    }
    bool Reaches(int32_t first, int32_t end) const { return Touches && Top < end && Bottom > first; }
};

// The arguments are those of TMapObject::Draw and TMapComm::Draw.
TDrawPlan PlanDraw(const TMapObject& object, int32_t x0, int32_t y0, int32_t viewWidth, int32_t viewHeight, float zoom);
TDrawPlan PlanDraw(const TMapComm& comm, int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx, float zoom);

// The rows TMapMark::Draw at the offset dy and the zoom can reach.
void PlanMarkRows(const TMapMark& mark, int32_t dy, float zoom, TDrawPlan& plan);
// The rows a caption of the text's length, drawn at row y with the cell height,
// can reach at any angle.
void PlanCaptionRows(int64_t y, int64_t height, size_t length, TDrawPlan& plan);
// How far across its polyline a marked line's clip lets marks reach, in pixels.
int64_t MarkedLineReach(const TMapMark& mark, float zoom, int mode);
