#pragma once
// The communication selection tool: a press selects a communication (grabbing it on
// its line or at a node handle) or starts a rubber band; a drag moves the grabbed node
// or every selected communication; a release snaps to the grid, opens the node window
// or the state editor and traces the network again.
#include <cstdint>

#include "platform/vcl/core/VclTypes.h"

struct TMousePress;
class IMouseEditHost;
class TMapPage;

class TCommSelectTool {
public:
    explicit TCommSelectTool(IMouseEditHost& host) : H(host) {}

    void Press(const TMousePress& press);
    // One drag step; false when nothing communication-like is grabbed.
    bool Drag(TMapPage& page, TShiftState shift, int32_t dx, int32_t dy);
    // Selects the current level's communications strictly inside the rectangle.
    void SelectInside(TMapPage& page, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Release(TMapPage& page, TMouseButton button, TShiftState shift, int x, int y);

private:
    bool LinkedFollow(TShiftState shift);
    IMouseEditHost& H;
};
