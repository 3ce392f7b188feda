#pragma once
// The raster tools: the pencil sets or clears mask pixels of the selected raster
// object, the fills flood its clear area (up to the neighbouring objects with the
// second fill), and the hidden recognition tool smooths what the page recognises.
#include <cstdint>

struct TMousePress;
class IMouseEditHost;
class TMapPage;

class TRasterTool {
public:
    explicit TRasterTool(IMouseEditHost& host) : H(host) {}

    void Pen(const TMousePress& press);
    void Fill(const TMousePress& press, bool betweenObjects);
    // A pencil drag over the object under the point, selected or not.
    void PenDrag(TMapPage& page, int32_t x, int32_t y);
    void Recognise(const TMousePress& press);

private:
    void SelectTakesOver();
    IMouseEditHost& H;
};
