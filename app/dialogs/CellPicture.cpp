/*
 * Draws one item into a list cell: the cell is filled, FitCellPicture finds the target rectangle,
 * and the caller's paint function draws into an off-screen bitmap that is copied there.
 * DrawCellPicture chooses between full size with a stretched copy and, for large items, drawing at
 * the reduced zoom with a plain copy.
 */
#include "app/dialogs/CellPicture_p.h"

#include <exception>

#include "platform/gdi/DeviceContext.h"

namespace {

// Past this an off-screen bitmap of the item's size is not made.
constexpr int64_t MaxBitmapSide = 8192;
// Needed besides the side limit: 8192 x 2048 just passes, while 8192 x 4096 passes on its sides
// but has too many pixels.
constexpr int64_t MaxBitmapPixels = 16 * 1024 * 1024;

} // namespace

TRect FitCellPicture(const TRect& cell, int64_t w, int64_t h)
{
    int aw = cell.Width() - 8, ah = cell.Height() - 8;
    int64_t dw = w, dh = h, ox, oy;
    // The item's longer side takes the room and the other follows. In a 48 x 48 cell the room is
    // 40 x 40, so an 80 x 60 item becomes 40 x 30 and lands at offset (4, 9).
    if (w > aw || h > ah) {
        if (w <= h) {
            dh = ah;
            dw = ah * w / h;
        } else {
            dw = aw;
            dh = aw * h / w;
        }
    }
    ox = (aw - dw) / 2;
    oy = (ah - dh) / 2;
    int left = cell.Left + 4 + static_cast<int>(ox), top = cell.Top + 4 + static_cast<int>(oy);
    return TRect(left, top, left + static_cast<int>(dw), top + static_cast<int>(dh));
}

void DrawCellPicture(TDeviceContext& canvas, const TRect& cell, uint32_t back, int64_t w, int64_t h,
                     const std::function<void(TDeviceContext&, float)>& paint)
{
    try {
        canvas.FillRect(cell, TLogBrush::Solid(back));
        if (w <= 0 || h <= 0 || cell.Width() <= 8 || cell.Height() <= 8) return;
        TRect dest = FitCellPicture(cell, w, h);
        // A very long, thin item can round to nothing: 1000 x 10 in a room of 40 gives a height of
        // 0.
        if (dest.Width() <= 0 || dest.Height() <= 0) return;
        // The sides are tested first, so the product is formed only for sides up to 8192 and
        // cannot overflow.
        if (w > MaxBitmapSide || h > MaxBitmapSide || w * h > MaxBitmapPixels) {
            // Drawn at the cell's scale instead of at its own size.
            TDeviceContext bitmap(dest.Width(), dest.Height());
            bitmap.FillRect(TRect(0, 0, dest.Width(), dest.Height()), TLogBrush::Solid(back));
            // An item 10000 wide in a target 40 wide is painted at 0.4 percent.
            paint(bitmap, static_cast<float>(100.0 * dest.Width() / static_cast<double>(w)));
            bitmap.Flush();
            canvas.BitBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), bitmap, 0, 0, SRCCOPY);
            return;
        }
        int bw = static_cast<int>(w), bh = static_cast<int>(h);
        TDeviceContext bitmap(bw, bh);
        bitmap.FillRect(TRect(0, 0, bw, bh), TLogBrush::Solid(back));
        paint(bitmap, 100.0f);
        bitmap.Flush();
        canvas.StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), bitmap, 0, 0, bw, bh, SRCCOPY);
    } catch (const std::exception&) {
        // A cell that cannot be drawn stays as filled.
    }
}
