#pragma once
// A bitmap with its canvas, over a QImage: what the script wrappers and the picture
// parameters ask of the platform's bitmap. Pixels are 32-bit RGB; colours go in and
// out as COLORREF values (red in the low byte). The canvas keeps GDI's rules where
// they show: a rectangle or ellipse leaves out its right and bottom edge, a line
// leaves out its last point, hatches are drawn transparently.
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

using TColor = uint32_t;

// A picture that cannot be decoded or encoded.
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};

enum TBrushStyle : uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

struct TCanvasBrush {
    TColor Color = 0xFFFFFF;
    TBrushStyle Style = bsSolid;
};

struct TCanvasPen {
    TColor Color = 0x000000;
    TPenStyle Style = psSolid;
    int Width = 1;
};

class TBitmap;

class TCanvas {
public:
    TCanvasBrush Brush;
    TCanvasPen Pen;

    void MoveTo(int x, int y)
    {
        FPenX = x;
        FPenY = y;
    }
    // Draws from the pen position to (x, y), leaving out (x, y) itself.
    void LineTo(int x, int y);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    // Outside the bitmap: reading answers CLR_INVALID (0xFFFFFFFF), writing does nothing.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    int PenX() const { return FPenX; }
    int PenY() const { return FPenY; }

private:
    friend class TBitmap;
    explicit TCanvas(TBitmap& owner) : FOwner(owner) {}
    TBitmap& FOwner;
    int FPenX = 0;
    int FPenY = 0;
};

class TBitmap {
public:
    // The largest side and pixel count a bitmap may take; larger sizes are refused.
    static constexpr int MaxSide = 16384;
    static constexpr int64_t MaxPixels = int64_t(1) << 24;
    static bool ValidSize(int64_t width, int64_t height);

    TBitmap();
    TBitmap(int width, int height);
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull(); }
    // Keeps the old picture at the top left and fills new area with white. A size
    // outside ValidSize raises EInvalidGraphic; a zero side leaves an empty bitmap.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }

    TCanvas& Canvas() { return FCanvas; }
    const QImage& Image() const { return FImage; }
    QImage& Image() { return FImage; }
    void Assign(const QImage& image);

    // BMP file images. An empty bitmap saves as no bytes, and no bytes load as an
    // empty bitmap. A picture that does not decode raises EInvalidGraphic.
    void LoadFromStream(TStream& stream, int64_t count);
    void SaveToStream(TStream& stream) const;
    void LoadFromBmpData(const uint8_t* data, int64_t size);
    std::vector<uint8_t> SaveToBmpData() const;
    // Files (UTF-8 paths): a missing file raises EFOpenError, one that does not decode
    // EInvalidGraphic; saving goes through a temporary file.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;
    void LoadFromPngFile(const std::string& fileName);
    void SaveToPngFile(const std::string& fileName) const;

private:
    void LoadFile(const std::string& fileName, const char* format);
    void SaveFile(const std::string& fileName, const char* format) const;
    QImage FImage;
    TCanvas FCanvas{*this};
};

// COLORREF and Qt colour values.
inline uint32_t ColorToQRgb(TColor c) { return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline TColor QRgbToColor(uint32_t rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }
