// Drawing of communications and of the level list. The communication's own drawing
// (body, node markers, caption) is not written yet: it draws nothing.
#include "trelvane/model/MapComm.h"
#include "trelvane/model/MapCommLevels.h"
#include "trelvane/model/MapComms.h"

void TMapComm::Draw(TDeviceContext&, int32_t, int32_t, int32_t, int32_t, float) const {}

void TMapCommLevels::Paint(TDeviceContext& dc, int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx,
                           int32_t zoom) const
{
    for (const TMapComms* level : FLevels) {
        if (!level->Visible || level->Suppressed) continue;
        for (int c = 0; c < level->get_Count(); ++c)
            level->CommObject(c)->Draw(dc, x0, y0, widthPx, heightPx, float(zoom));
    }
}
