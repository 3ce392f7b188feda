#pragma once
// The drawing half of a page's background picture: its drawing surface and the
// stretched copy of the picture under the view.
#include <cstdint>
#include <memory>

class TBMP;
class TDeviceContext;

// A context that draws on the picture's bitmap, null while the bitmap is empty.
std::unique_ptr<TDeviceContext> BackgroundCanvas(TBMP& background);

// Copies the part of the picture under the view (origin x0, y0 in map units,
// width x height pixels, zoom in percent) over the whole view, only when the
// picture is visible and has a surface. Answers whether it was copied; a zoom of
// 0 or less copies nothing.
bool DrawBackground(TDeviceContext& dc, const TBMP& background, int32_t x0, int32_t y0, int32_t width, int32_t height,
                    int32_t zoom);
