// How the built script menus draw their items.
#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/core/QtText.h"
#include "platform/vcl/menus/MenuItemPainter.h"
#include "trelvane/scripting/MapMenus.h"
#include "trelvane/scripting/MenuVclItems.h"

namespace {

TLogFont MenuFont()
{
    TLogFont f;
    // A negative height asks for the character height, without the internal leading.
    f.Height = -11;
    f.FaceName = "MS Sans Serif";
    return f;
}

// Text clipped to rect, the rect first filled with the brush (the platform's TextRect).
void TextRect(TDeviceContext& dc, const TRect& rect, int x, int y, const AnsiString& text, COLORREF brush)
{
    // The fill covers the whole rect before the clip is set. The text is then drawn transparently,
    // and the clip is removed so that later drawing on this context is not cut off.
    dc.FillRect(rect, TLogBrush::Solid(brush));
    TRegion clip = TRegion::CreateRectRgn(rect.Left, rect.Top, rect.Right, rect.Bottom);
    dc.SelectClipRgn(&clip);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(x, y, text);
    dc.SelectClipRgn(nullptr);
}

} // namespace

AnsiString TMapMenuItem::DrawnCaption(const AnsiString& caption) { return StripAccelerators(caption); }

void TMapMenuItem::DrawTopItem(TObject* sender, TDeviceContext& canvas, TRect rect, uint16_t state)
{
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item) return;
    AnsiString text = DrawnCaption(item->Caption());
    // Colours are in COLORREF order, blue in the high byte: 0xFF0000 is blue and 0xFFE0E0 a pale
    // blue.
    COLORREF brush = 0xFFFFFF;
    COLORREF font = 0x000000;
    if (state & mdsSelected) {
        brush = 0xFFE0E0;
        font = 0xFF0000;
    }
    canvas.SelectFont(MenuFont());
    canvas.SetTextColor(font);
    TextRect(canvas, rect, rect.Left + 5, rect.Top + 1, text, brush);
    // The framed rectangle is filled and so covers the text drawn above, which is why the text is
    // drawn again.
    if (state & mdsHotLight) {
        canvas.SelectPen(TLogPen::Solid(1, 0xFF0000));
        canvas.SelectBrush(TLogBrush::Solid(0xFFE0E0));
        canvas.Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom);
        canvas.SetBkMode(TRANSPARENT);
        canvas.TextOut(rect.Left + 5, rect.Top + 1, text);
    }
}

// Paints in layers: row and text, short-cut, the left strip, icon or separator line, then the
// check mark. Later layers cover earlier ones, so the order matters.
void TMapMenuItem::DrawItem(TObject* sender, TDeviceContext& canvas, TRect rect, bool selected)
{
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item) return;
    AnsiString text = DrawnCaption(item->Caption());
    COLORREF brush = selected ? 0xFF7070 : 0xFFFFFF;
    COLORREF pen = selected ? 0xFF0000 : 0xFFFFFF;
    canvas.SelectFont(MenuFont());
    canvas.SelectPen(TLogPen::Solid(1, pen));
    canvas.SelectBrush(TLogBrush::Solid(brush));
    // Tested after the "&" signs are stripped, so a caption of "&-" is a separator as well.
    bool separator = text == "-";
    COLORREF font = item->Enabled() ? 0x000000 : 0x9F9F9F;
    if (!separator) {
        canvas.SetTextColor(font);
        TextRect(canvas, rect, 28, rect.Top, text, brush);
    } else {
        canvas.Rectangle(0, rect.Top, rect.Right, rect.Bottom);
    }
    // The short-cut column; the builder never sets a short-cut, so it stays empty.
    AnsiString shortCut = QStringToAnsi(ShortCutToKeySequence(item->ShortCut()).toString());
    if (!shortCut.empty()) {
        canvas.SetTextColor(font);
        canvas.SetBkMode(TRANSPARENT);
        // Right-aligned: the text ends 5 pixels before the right edge.
        canvas.TextOut(rect.Right - 5 - canvas.GetTextExtentPoint(shortCut).cx, rect.Top, shortCut);
    }
    canvas.SelectPen(TLogPen::Solid(1, 0xFFE0E0));
    canvas.SelectBrush(TLogBrush::Solid(0xFFE0E0));
    // The strip is 20 pixels wide and captions start at 28. It must follow the row fill, which
    // would otherwise paint over it.
    canvas.Rectangle(0, rect.Top, 20, rect.Bottom);
    if (!separator) {
        auto* own = dynamic_cast<TMapMenuVclItem*>(item);
        if (own && !own->Bitmap.isNull())
            canvas.StretchBlt(0, rect.Top, own->Bitmap.width(), own->Bitmap.height(), own->Bitmap, 0, 0,
                              own->Bitmap.width(), own->Bitmap.height(), SRCCOPY);
    } else {
        canvas.SelectPen(TLogPen::Solid(1, 0));
        // One pixel high, from Top + 1 to Top + 2, starting where captions start.
        canvas.Rectangle(28, rect.Top + 1, rect.Right - 5, rect.Top + 2);
    }
    // Drawn last so that it lies on top of the icon: a dot for a radio item, otherwise a tick of
    // two strokes.
    if (item->Checked()) {
        canvas.SelectPen(TLogPen::Solid(2, 0));
        canvas.SelectBrush(TLogBrush::Solid(0));
        if (item->RadioItem()) {
            canvas.Ellipse(rect.Left + 3, rect.Top + 3, rect.Left + 12, rect.Top + 12);
        } else {
            canvas.MoveTo(rect.Left + 4, rect.Top + 7);
            canvas.LineTo(rect.Left + 6, rect.Top + 13);
            canvas.LineTo(rect.Left + 10, rect.Top + 2);
        }
    }
}

// Makes room for the strip and the caption's offset: a proposed width of 100 becomes 130, and the
// height stays as proposed.
void TMapMenuItem::MeasureItem(TObject*, int& width, int&) { width += 30; }
