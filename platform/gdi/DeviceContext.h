#pragma once
// The drawing context the map model draws on, with the rules of the Windows
// drawing interface that the model's drawing relies on:
// - Rectangle and Ellipse leave out their right and bottom edge (in
//   GM_COMPATIBLE, the default; GM_ADVANCED takes them in); with a null pen
//   the filled figure is one pixel smaller each way.
// - A pen 0 or 1 wide draws one pixel whatever the transform; lines leave out
//   their last pixel; wider pens have round ends and joins and are centred on
//   the outline, PS_INSIDEFRAME keeps the whole width inside the box. Dashed
//   styles draw one pixel wide.
// - In OPAQUE background mode (the default) the gaps of dashed lines and of
//   hatches and the cell behind text take the background colour.
// - Hatches and pattern brushes repeat from the brush origin in device pixels.
// - No antialiasing of figures.
// - Clip regions are in device pixels; the world transform does not move them.
// - Colours are COLORREF; only their low 24 bits are a colour.
// - Texts are code page 1251 bytes.
//
// The context draws on a QImage (raster operations need one in
// Format_RGB32 or Format_ARGB32_Premultiplied; other formats are converted
// when the context is made) or on any QPaintDevice such as a printer page or
// a PDF writer, where only plain copies (SRCCOPY) and R2_COPYPEN exist.
// Painting starts at the first drawing call; Flush() ends it so that the
// image can be read (or, on a printer, the job is finished), and the next
// call starts it again with the same state.
//
// Text needs the GUI application object (fonts come from it); without one,
// text calls draw nothing and measure 0 x 0.
//
// Logical objects are values, so nothing is created or deleted:
//   CreatePen / CreateSolidBrush / CreateHatchBrush / CreateFont + SelectObject
//       -> SelectPen / SelectBrush / SelectFont, which answer the old object
//   GetStockObject(NULL_PEN, HOLLOW_BRUSH)  -> TLogPen::Null(), TLogBrush::Hollow()
//   CreateBrushIndirect(style, colour, hatch) -> TLogBrush::FromDescription
//   CreatePatternBrush(bitmap)              -> TLogBrush::FromPattern(image)
//   CreateCompatibleDC + CreateCompatibleBitmap -> TDeviceContext(width, height)
//   CreateDIBitmap                          -> CreateDIBitmap (Dib.h), a QImage that
//       a TDeviceContext over it selects as a memory context
//   CreateRectRgn / CreateEllipticRgn / CreatePolygonRgn / CreateRoundRectRgn, CombineRgn,
//       PtInRegion                          -> TRegion (Region.h)
//   SetBrushOrgEx                           -> SetBrushOrg
//   GetTextExtentPoint32                    -> GetTextExtentPoint
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawRecord.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Geometry.h"
#include "platform/gdi/Region.h"

class QImage;
class QPaintDevice;

class TDeviceContext {
public:
    // Draws on image, which must outlive the context.
    explicit TDeviceContext(QImage& image);
    // Draws on a device (printer, PDF writer), which must outlive the context.
    explicit TDeviceContext(QPaintDevice& device);
    // A memory context with a bitmap of its own, black at first (a compatible
    // context with a compatible bitmap selected). A size of 0 or less gives a
    // context without a surface on which drawing does nothing.
    TDeviceContext(int width, int height);
    ~TDeviceContext();
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;

    // The image drawn on; null for a device that is not an image.
    QImage* Image();
    // Parts of a larger picture. The image's pixel (0, 0) is the picture's pixel
    // (x, y): the caller draws in the picture's coordinates throughout, and clip
    // regions, brush origins and bands count in picture pixels as well. A page
    // printed in bands draws each band this way with the page's own transform.
    // (0, 0) at first.
    void SetDeviceOrigin(int x, int y);
    TPoint DeviceOrigin() const;
    // Only the picture pixels inside rect are drawn from now on, whatever clip
    // region is selected, so that several contexts over one image (each on a
    // thread of its own) draw their own rows of it and together give the picture
    // one context draws. Qt draws a figure the same way whatever part of its
    // device is clipped away, which a context over a smaller image would not.
    void SetBand(const TRect& rect);
    // The picture pixels that drawing can reach: the image at its origin, cut to the band.
    TRect DeviceRect() const;
    int Width() const;
    int Height() const;
    // HORZRES, VERTRES, HORZSIZE, VERTSIZE, LOGPIXELSX, LOGPIXELSY, BITSPIXEL,
    // PLANES; 0 for anything else.
    int GetDeviceCaps(int index) const;
    // Opens the device for drawing now rather than at the first figure (a printer
    // starts its document); false when it cannot be opened.
    bool Start();
    // Ends the drawing: a printer ends its document.
    void Flush();

    // Objects. Each call answers the object that was selected before, so that
    // the caller can select it back.
    TLogPen SelectPen(const TLogPen& pen);
    TLogBrush SelectBrush(const TLogBrush& brush);
    TLogFont SelectFont(const TLogFont& font);
    const TLogPen& GetPen() const;
    const TLogBrush& GetBrush() const;
    const TLogFont& GetFont() const;

    // Attributes. Each setter answers the previous value.
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode); // OPAQUE or TRANSPARENT; 0 and no change for others
    int GetBkMode() const;
    int SetROP2(int mode); // R2_*; 0 and no change for others
    int GetROP2() const;
    int SetPolyFillMode(int mode); // ALTERNATE or WINDING
    int GetPolyFillMode() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    unsigned SetTextAlign(unsigned align);
    unsigned GetTextAlign() const;
    TPoint SetBrushOrg(int x, int y);
    TPoint GetBrushOrg() const;

    // World transforms need GM_ADVANCED; going back to GM_COMPATIBLE needs the
    // identity transform. Refusals answer 0 / false and change nothing.
    int SetGraphicsMode(int mode);
    int GetGraphicsMode() const;
    bool SetWorldTransform(const TXForm& xform);
    bool ModifyWorldTransform(const TXForm& xform, int mode);
    TXForm GetWorldTransform() const;

    // Lines and figures, in logical coordinates.
    TPoint MoveTo(int x, int y); // answers the previous position
    TPoint GetCurrentPosition() const;
    void LineTo(int x, int y);
    void Polyline(const TPoint* points, int count);
    void Polygon(const TPoint* points, int count); // filled by the poly fill mode
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    // A rectangle with corners of a width x height ellipse; the filled shape is
    // the round-rectangle region (Region.h) of the box, so a clip made from
    // CreateRoundRectRgn with the same numbers fits it.
    void RoundRect(int left, int top, int right, int bottom, int width, int height);
    // The ellipse of the box from the radial through (xs, ys) counter-clockwise
    // to the radial through (xe, ye); equal radials give the whole ellipse.
    void Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
    void Pie(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
    void Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
    // Fills the rectangle with the brush (not the selected one), pen and mix mode aside.
    void FillRect(const TRect& rect, const TLogBrush& brush);
    // PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS.
    bool PatBlt(int x, int y, int width, int height, uint32_t rop);

    // Block transfers: SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, NOTSRCCOPY, and
    // the ones without a source that PatBlt takes. A source rectangle reaching
    // outside the source leaves the matching part of the destination alone.
    bool BitBlt(int x, int y, int width, int height, TDeviceContext& source, int sx, int sy, uint32_t rop);
    bool StretchBlt(int x, int y, int width, int height, TDeviceContext& source, int sx, int sy, int sw, int sh,
                    uint32_t rop);
    bool StretchBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy, int sw, int sh,
                    uint32_t rop);
    // A 1-bit bitmap straight from its bits; answers the rows copied, 0 when
    // the description is refused or the bits are shorter than it says.
    int StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
                      size_t bitsSize, const TBitmapInfo& info, uint32_t rop);

    // Text at (x, y) by the text alignment (top left of the cell by default),
    // turned about that point by the font's escapement.
    bool TextOut(int x, int y, std::string_view text);
    // Width and cell height of the text in the selected font, unturned.
    TSize GetTextExtentPoint(std::string_view text);

    // A copy of the region becomes the clip region (device pixels); null
    // removes it. Answers the region kind.
    int SelectClipRgn(const TRegion* region);
    bool HasClipRgn() const;

    // Recording: every drawing call from now on is kept (and still drawn).
    void StartRecording();
    void StopRecording();
    const std::vector<TDrawRecord>& Records() const;
    void ClearRecords();

    struct TData;

private:
    std::unique_ptr<TData> D;
};
