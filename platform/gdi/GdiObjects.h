#pragma once
// Logical drawing objects and the numeric codes of the Windows drawing
// interface that the map model uses: colours, pens, brushes, fonts, world
// transforms, raster operations and device values. The codes keep the
// platform's values so that stored words (a page's background brush: style,
// colour, hatch) mean what they meant there.
#include <QImage>
#include <cstdint>

#include "platform/rtl/AnsiString.h"

// Red in the low byte, then green, then blue; the high byte is not a colour.
using COLORREF = uint32_t;

constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b)
{
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) { return uint8_t(c); }
constexpr uint8_t GetGValue(COLORREF c) { return uint8_t(c >> 8); }
constexpr uint8_t GetBValue(COLORREF c) { return uint8_t(c >> 16); }

// Pen styles. Dashed styles apply to pens one pixel wide; wider pens draw solid.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6; // the whole pen width stays inside a figure's box

// Brush styles, hatch styles.
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int BS_HOLLOW = BS_NULL;
constexpr int BS_HATCHED = 2;
constexpr int BS_PATTERN = 3;

constexpr int HS_HORIZONTAL = 0; // -----
constexpr int HS_VERTICAL = 1;   // |||||
constexpr int HS_FDIAGONAL = 2;  // \\\\\ (downward left to right)
constexpr int HS_BDIAGONAL = 3;  // ///// (upward left to right)
constexpr int HS_CROSS = 4;      // +++++
constexpr int HS_DIAGCROSS = 5;  // xxxxx

// Background modes: the gaps of dashed lines and hatches, and the cell behind
// text, are filled with the background colour only in OPAQUE mode.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Mix modes of pens and brushes (SetROP2).
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Raster operations of the block transfers.
constexpr uint32_t SRCCOPY = 0x00CC0020;   // source
constexpr uint32_t SRCPAINT = 0x00EE0086;  // source OR destination
constexpr uint32_t SRCAND = 0x008800C6;    // source AND destination
constexpr uint32_t SRCINVERT = 0x00660046; // source XOR destination
constexpr uint32_t NOTSRCCOPY = 0x00330008;
constexpr uint32_t DSTINVERT = 0x00550009; // NOT destination
constexpr uint32_t PATCOPY = 0x00F00021;   // the selected brush
constexpr uint32_t PATINVERT = 0x005A0049; // brush XOR destination
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Stretch modes: HALFTONE averages, the others drop pixels.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// Graphics modes. World transforms need GM_ADVANCED; in that mode rectangles
// and ellipses also take in their right and bottom edge.
constexpr int GM_COMPATIBLE = 1;
constexpr int GM_ADVANCED = 2;

constexpr int MWT_IDENTITY = 1;
constexpr int MWT_LEFTMULTIPLY = 2;  // the given transform first, then the current one
constexpr int MWT_RIGHTMULTIPLY = 3; // the current transform first, then the given one

// Text alignment flags.
constexpr unsigned TA_NOUPDATECP = 0;
constexpr unsigned TA_UPDATECP = 1;
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

// Device values (GetDeviceCaps).
constexpr int HORZSIZE = 4; // printable width in millimetres
constexpr int VERTSIZE = 6; // printable height in millimetres
constexpr int HORZRES = 8;  // printable width in pixels
constexpr int VERTRES = 10; // printable height in pixels
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88; // dots per inch
constexpr int LOGPIXELSY = 90;

// Region combination and region kinds.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Font values.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t RUSSIAN_CHARSET = 204;
constexpr uint8_t OUT_STRING_PRECIS = 1;
constexpr uint8_t CLIP_DEFAULT_PRECIS = 0;
constexpr uint8_t DEFAULT_QUALITY = 0;
constexpr uint8_t NONANTIALIASED_QUALITY = 3;
constexpr uint8_t ANTIALIASED_QUALITY = 4;
constexpr uint8_t DEFAULT_PITCH = 0;

// A pen: style, width in logical units (0 and 1 draw one pixel), colour.
struct TLogPen {
    int Style = PS_SOLID;
    int Width = 0;
    COLORREF Color = 0;

    static TLogPen Solid(int width, COLORREF color) { return TLogPen{PS_SOLID, width, color}; }
    static TLogPen Null() { return TLogPen{PS_NULL, 0, 0}; }
    friend bool operator==(const TLogPen&, const TLogPen&) = default;
};

// A brush: solid, hatched (Hatch one of HS_*), a pattern from a bitmap
// (repeated from the brush origin, every pixel drawn), or hollow.
struct TLogBrush {
    int Style = BS_SOLID;
    COLORREF Color = 0xFFFFFF;
    int Hatch = 0;
    QImage Pattern; // BS_PATTERN only

    static TLogBrush Solid(COLORREF color) { return TLogBrush{BS_SOLID, color, 0, {}}; }
    static TLogBrush Hatched(int hatch, COLORREF color) { return TLogBrush{BS_HATCHED, color, hatch, {}}; }
    static TLogBrush FromPattern(const QImage& bitmap) { return TLogBrush{BS_PATTERN, 0, 0, bitmap}; }
    static TLogBrush Hollow() { return TLogBrush{BS_NULL, 0, 0, {}}; }
    // The three words of a stored brush description (style, colour, hatch);
    // a pattern style has no bitmap here and draws hollow.
    static TLogBrush FromDescription(uint32_t style, COLORREF color, uint32_t hatch)
    {
        if (style == BS_SOLID) return Solid(color);
        if (style == BS_HATCHED) return Hatched(int(hatch), color);
        return Hollow();
    }

    bool operator==(const TLogBrush& o) const
    {
        return Style == o.Style && Color == o.Color && Hatch == o.Hatch && Pattern.cacheKey() == o.Pattern.cacheKey();
    }
};

// A font. Height > 0 is the cell height (ascent + descent), Height < 0 the
// character height, 0 a default size. Escapement: direction of the text in
// tenths of a degree, counter-clockwise on the screen; the text turns about
// its reference point.
struct TLogFont {
    int Height = 0;
    int Width = 0; // 0: the face's own proportions (other widths are not honoured)
    int Escapement = 0;
    int Orientation = 0;
    int Weight = FW_DONTCARE;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    uint8_t CharSet = DEFAULT_CHARSET;
    uint8_t OutPrecision = 0;
    uint8_t ClipPrecision = CLIP_DEFAULT_PRECIS;
    uint8_t Quality = DEFAULT_QUALITY;
    uint8_t PitchAndFamily = DEFAULT_PITCH;
    AnsiString FaceName;

    friend bool operator==(const TLogFont&, const TLogFont&) = default;
};

// World transform: x' = x * eM11 + y * eM21 + eDx, y' = x * eM12 + y * eM22 + eDy.
struct TXForm {
    float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;

    friend bool operator==(const TXForm&, const TXForm&) = default;
};
