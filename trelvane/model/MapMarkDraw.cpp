// Drawing of vector icons. Kept apart from the icon's data so that the model
// library links no drawing layer until the device context is there.
#include "trelvane/model/MapMark.h"

void TMapMark::Draw(TDeviceContext& dc, int32_t dx, int32_t dy, float zoom, int mode) const
{
    (void)dc;
    (void)dx;
    (void)dy;
    (void)zoom;
    (void)mode;
}

void TMapMark::Paint(TDeviceContext& dc, int32_t dx, int32_t dy, float zoom) const
{
    Draw(dc, dx, dy, zoom, 1);
}
