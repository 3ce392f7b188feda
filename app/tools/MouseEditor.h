#pragma once
// The map view's mouse handlers: a press applies the first tool rule whose buttons
// are down, inside one undo block; a move drags, follows or decides from what lies
// under a free mouse what the next press grabs; a release finishes the drag; the
// wheel turns a caption.
#include "platform/vcl/core/VclTypes.h"

class IMouseEditHost;
class TMapPage;

class TMouseEditor {
public:
    explicit TMouseEditor(IMouseEditHost& host) : H(host) {}

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // Answers whether it turned a caption.
    bool MouseWheel(TShiftState shift, int wheelDelta);

private:
    void ApplyPressRule(TMapPage& page, TMouseButton button, TShiftState shift);
    // Moves LastX/LastY on by the pixels that made whole map units.
    void Advance(int x, int y, int32_t dx, int32_t dy);
    void Hover(TMapPage& page, int32_t px, int32_t py);
    IMouseEditHost& H;
};
