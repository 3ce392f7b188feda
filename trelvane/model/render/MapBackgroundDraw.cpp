/*
 * Turns the view's origin and size into a source rectangle in picture pixels, then stretches that
 * over the view.
 */
#include "trelvane/model/render/MapBackgroundDraw.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "trelvane/model/render/MapBackground.h"

std::unique_ptr<TDeviceContext> BackgroundCanvas(TBMP& background)
{
    if (!background.HasCanvas()) return nullptr;
    return std::make_unique<TDeviceContext>(background.Bitmap().Image());
}

bool DrawBackground(TDeviceContext& dc, const TBMP& background, int32_t x0, int32_t y0, int32_t width, int32_t height,
                    int32_t zoom)
{
    if (!background.Visible || !background.HasCanvas() || zoom <= 0) return false;
    // Integer arithmetic as the page has always done it, in 64 bits so that far
    // origins do not wrap.
    const int64_t scale = background.Scale;
    // With x0 150, X 100 and Scale 200, sx is 50 * 200 / 100 = 100.
    const int32_t sx = Clamp32((int64_t(x0) - background.X) * scale / 100);
    const int32_t sy = Clamp32((int64_t(y0) - background.Y) * scale / 100);
    // The hundreds of scale and percent zoom cancel: 800 view pixels at Scale 100 and zoom 200
    // cover 400 picture pixels.
    const int32_t sw = Clamp32(scale * width / zoom);
    const int32_t sh = Clamp32(scale * height / zoom);
    return dc.StretchBlt(0, 0, width, height, background.Bitmap().Image(), sx, sy, sw, sh, SRCCOPY);
}
