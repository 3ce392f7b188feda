#include "platform/gdi/Font.h"

int TFont::Height(int pixelsPerInch) const
{
    // Rounded as MulDiv rounds: half away from zero.
    int64_t n = int64_t(FSize) * pixelsPerInch;
    int64_t h = (n >= 0 ? n + 36 : n - 36) / 72;
    return -static_cast<int>(h);
}
