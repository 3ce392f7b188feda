#pragma once
// The right-button drag: it moves the view over the map or the background picture
// under it, by the drag mode. Also the three drag-mode commands.
#include <cstdint>

class IMouseEditHost;
class TMapPage;

class TViewDragTool {
public:
    explicit TViewDragTool(IMouseEditHost& host) : H(host) {}

    void Drag(TMapPage& page, int32_t dx, int32_t dy);
    // "Перемещать фон", "Перемещать карту", "Перемещать надписи".
    void N9Click();
    void N10Click();
    void N22Click();

private:
    IMouseEditHost& H;
};
