#pragma once
// The one look of owner-drawn menu items: a white item (blue when selected) with a
// light stripe on the left, the caption at x 28, the shortcut right-aligned, a tick
// or a dot for a checked item and a thin line for a separator. Popup menus marked
// owner-drawn paint their items with it (or with an item's own draw handler)
// through a proxy style; measuring adds 20 pixels to the width.
#include <QImage>

#include "platform/gdi/Geometry.h"
#include "platform/rtl/AnsiString.h"

class TDeviceContext;
class QStyle;

struct TMenuItemLook {
    AnsiString Caption; // "-" for a separator
    AnsiString ShortCut;
    bool Selected = false;
    bool Enabled = true;
    bool Checked = false;
    bool Radio = false;
    QImage Bitmap; // drawn at the item's left edge when set
};

// The caption without its accelerator marks: each "&" goes, and the character after
// it stays (so "&&" leaves one "&").
AnsiString StripAccelerators(const AnsiString& caption);
// Draws the item into rect; an error while drawing is swallowed.
void DrawMenuItem(TDeviceContext& dc, const TRect& rect, const TMenuItemLook& item);
constexpr int MeasureMenuItemWidth(int width) { return width + 20; }

// The proxy style of owner-drawn menus (one for the application, made on first use).
QStyle* OwnerDrawMenuStyle();
