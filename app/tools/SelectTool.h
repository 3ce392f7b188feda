#pragma once
// The selection tool for map objects: a press copies the palette template or selects
// (and grabs what the hover found: an edge, an object, a vertex), a left drag resizes,
// moves or reshapes what it grabbed, a release selects what the rubber band holds,
// and the wheel turns the caption of the first selected object.
#include "platform/vcl/core/VclTypes.h"

struct TMousePress;
class IMouseEditHost;
class TMapPage;
class TMapObject;

class TSelectTool {
public:
    explicit TSelectTool(IMouseEditHost& host) : H(host) {}

    void Press(const TMousePress& press);
    void RightPress(const TMousePress& press);
    // One drag step of the grabbed object by (dx, dy) map units.
    void Drag(TMapPage& page, TShiftState shift, int32_t dx, int32_t dy);
    // Selects the current layer's objects strictly inside the ordered rectangle.
    void SelectInside(TMapPage& page, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Answers whether the wheel turned a caption.
    bool Wheel(TMapPage& page, int wheelDelta);

private:
    void CopyTemplate(const TMousePress& press, TMapObject& tmpl);
    void Select(const TMousePress& press);
    void DragVertex(TMapObject& object, TShiftState shift, int32_t dx, int32_t dy);
    IMouseEditHost& H;
};
