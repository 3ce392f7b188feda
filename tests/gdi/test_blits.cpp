// Block transfers: 1-bit bitmaps through their palette, stretched, mixed by
// raster operations; the raster-shape recipe (OR the shape, invert, OR the
// inverted colour, invert) paints set pixels and leaves clear ones alone.
#include <gtest/gtest.h>

#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "tests/gdi/GdiTestSupport.h"

namespace {

// A 1-bit bitmap in the model's layout: bottom-up rows of whole 32-bit words.
struct TMask {
    TBitmapInfo Info;
    std::vector<uint8_t> Bits;
    TMask(int w, int h, bool topDown = false)
    {
        Info.Header.Width = w;
        Info.Header.Height = topDown ? -h : h;
        // Rows are padded to 32 bits, so a 10-pixel row takes 4 bytes and 10 x 6 takes 24. The
        // size uses h and not Header.Height, which is negative for a top-down mask. The zero fill
        // makes each pixel start as colour 0.
        Bits.assign(size_t(DibRowBytes(w) * h), 0);
    }
    void Set(int x, int y)
    {
        const int h = std::abs(Info.Header.Height);
        // A positive height stores the picture upside down: with 6 rows, y 0 goes to stored row 5
        // and y 5 to row 0. Get must use the same mapping as Set, or the expected pixels would be
        // mirrored.
        const int row = Info.Header.Height > 0 ? h - 1 - y : y;
        // The leftmost pixel is the high bit: x 9 is byte 1, bit 0x40. The OR only sets bits, so a
        // mask can't be cleared again. Neither coordinate is range checked.
        Bits[size_t(row * DibRowBytes(Info.Header.Width) + x / 8)] |= uint8_t(0x80 >> (x % 8));
    }
    bool Get(int x, int y) const
    {
        const int h = std::abs(Info.Header.Height);
        const int row = Info.Header.Height > 0 ? h - 1 - y : y;
        return Bits[size_t(row * DibRowBytes(Info.Header.Width) + x / 8)] & (0x80 >> (x % 8));
    }
    // COLORREF keeps red in its low byte while the table entries run blue, green, red, so the
    // channels are picked out one by one. The entries differ in their fourth byte, 0 and 0xFF,
    // which must not show up in the drawn colour.
    void Palette(COLORREF clear, COLORREF set)
    {
        Info.Colors[0] = TRgbQuad{GetBValue(clear), GetGValue(clear), GetRValue(clear), 0};
        Info.Colors[1] = TRgbQuad{GetBValue(set), GetGValue(set), GetRValue(set), 0xFF};
    }
};

TMask SampleMask()
{
    TMask m(10, 6);
    for (int i = 0; i < 6; ++i) m.Set(i, i); // a diagonal
    // The extra corner pixels break the symmetry of the diagonal, and column 9 lies in the second
    // byte of its row.
    m.Set(9, 0);
    m.Set(0, 5);
    return m;
}

QImage Background()
{
    QImage img(40, 24, QImage::Format_RGB32);
    // Red follows x (up to 234) and green follows y (up to 230), so no two pixels share a colour
    // and a shifted or lost background pixel shows. Blue is masked because x * y reaches 897.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x * 6, y * 10, (x * y) & 0xFF));
    return img;
}

// The same picture arrives straight from its bits, through a bitmap in a second context, or from
// its bits under a shifted coordinate system. The result must be identical.
enum class TPath { DibBits, MemoryContext, ShiftedWorld };

class RasterShape : public ::testing::TestWithParam<TPath> {};

TEST_P(RasterShape, PaintsSetPixelsInItsColourAndLeavesTheRest)
{
    const COLORREF color = 0x3080C0;
    TMask shape = SampleMask(), colour = SampleMask();
    shape.Palette(kBlack, kWhite);
    // The second pass ORs the inverted colour, 0xCF7F3F. A set pixel goes to FFFFFF, inverted
    // 000000, ORed CF7F3F, inverted 3080C0. A clear pixel ORs black twice and is inverted twice,
    // so it ends as it began. The mask keeps the top byte of the COLORREF zero.
    colour.Palette(kBlack, ~color & 0xFFFFFF);
    const QImage before = Background();
    QImage img = before;
    const int px = 5, py = 4, pw = 20, ph = 12; // stretched twice each way
    {
        // The block ends the context before img is compared. Tests that read pixels after drawing
        // while the context is still alive call Flush first.
        TDeviceContext dc(img);
        int ox = 0, oy = 0;
        if (GetParam() == TPath::ShiftedWorld) {
            dc.SetGraphicsMode(GM_ADVANCED);
            // The transform adds (3, -2), so logical (2, 6) lands on device (5, 4), the same place
            // as on the other paths. Windows accepts a world transform only in advanced mode,
            // hence the order of the two calls.
            dc.SetWorldTransform(TXForm{1, 0, 0, 1, 3, -2});
            ox = -3, oy = 2; // logical coordinates of the same device pixels
        }
        auto pass = [&](TMask& m) {
            if (GetParam() == TPath::MemoryContext) {
                // The palette is applied here, so StretchBlt mixes colours and not bits. The
                // bitmap is declared before the context that uses it and therefore outlives it.
                QImage bitmap = CreateDIBitmap(m.Info, m.Bits.data(), m.Bits.size());
                TDeviceContext mem(bitmap);
                EXPECT_TRUE(dc.StretchBlt(px, py, pw, ph, mem, 0, 0, 10, 6, SRCPAINT));
            } else {
                // The return value counts source rows, 6, not the 12 rows painted; a refused call
                // returns 0.
                EXPECT_EQ(dc.StretchDIBits(px + ox, py + oy, pw, ph, 0, 0, 10, 6, m.Bits.data(), m.Bits.size(), m.Info,
                                           SRCPAINT),
                          6);
            }
            // The inversion must cover exactly the rectangle of the blit. A row missed in one pass
            // would stay inverted at the end.
            EXPECT_TRUE(dc.PatBlt(px + ox, py + oy, pw, ph, DSTINVERT));
        };
        pass(shape);
        pass(colour);
    }
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const bool inside = x >= px && x < px + pw && y >= py && y < py + ph;
            // The test of inside comes first because Get would index outside the mask for other
            // pixels. Each mask pixel covers 2 x 2 image pixels: x 5 and 6 both read column 0, x
            // 24 reads column 9.
            const bool set = inside && shape.Get((x - px) / 2, (y - py) / 2);
            EXPECT_EQ(PixelAt(img, x, y), set ? color : PixelAt(before, x, y)) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Gdi, RasterShape,
                         ::testing::Values(TPath::DibBits, TPath::MemoryContext, TPath::ShiftedWorld));

TEST(DibBits, RowsRunBottomUpUnlessTheHeightIsNegative)
{
    for (bool topDown : {false, true}) {
        // Set already allows for the row order, so both masks describe the same picture and the
        // expectations below hold for both.
        TMask m(3, 2, topDown);
        m.Palette(kBlue, kRed);
        m.Set(0, 0); // top left
        QImage img = MakeImage(3, 2);
        {
            TDeviceContext dc(img);
            dc.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, m.Bits.data(), m.Bits.size(), m.Info, SRCCOPY);
        }
        EXPECT_EQ(PixelAt(img, 0, 0), kRed);
        EXPECT_EQ(PixelAt(img, 0, 1), kBlue);
        EXPECT_EQ(PixelAt(img, 2, 1), kBlue);
    }
    // In the bottom-up layout pixel (0, 0) is the high bit of the last stored row.
    TMask m(3, 2);
    m.Set(0, 0);
    // Three pixels still fill a 4-byte row, so the second stored row starts at byte 4.
    EXPECT_EQ(m.Bits[4], 0x80);
}

TEST(DibBits, RefusesDescriptionsItCannotReadSafely)
{
    TMask m(40, 8);
    m.Palette(kBlack, kRed);
    QImage img = MakeImage(8, 8);
    TDeviceContext dc(img);
    // 40 pixels take 5 bytes, padded to 8, and 8 rows need 64. With one byte less the whole call
    // is refused instead of drawing the rows that fit.
    EXPECT_EQ(dc.StretchDIBits(0, 0, 8, 8, 0, 0, 40, 8, m.Bits.data(), m.Bits.size() - 1, m.Info, SRCCOPY), 0);
    TBitmapInfo eight = m.Info;
    eight.Header.BitCount = 8;
    EXPECT_EQ(dc.StretchDIBits(0, 0, 8, 8, 0, 0, 40, 8, m.Bits.data(), m.Bits.size(), eight, SRCCOPY), 0);
    TBitmapInfo wide = m.Info;
    // Rounding this width up to whole words would overflow a 32-bit int, so the size check has to
    // hold for widths near the limit. CreateDIBitmap answers the same description with a null
    // image.
    wide.Header.Width = 0x7FFFFFFF;
    EXPECT_EQ(dc.StretchDIBits(0, 0, 8, 8, 0, 0, 40, 8, m.Bits.data(), m.Bits.size(), wide, SRCCOPY), 0);
    EXPECT_TRUE(CreateDIBitmap(wide, m.Bits.data(), m.Bits.size()).isNull());
    dc.Flush();
    // The refused calls must not have painted part of the 8 x 8 surface.
    EXPECT_EQ(CountOf(img, kWhite), 64);
}

TEST(DibBits, SourceOffTheBitmapLeavesTheDestinationAlone)
{
    // No pixel is set, so the whole bitmap has the clear colour, blue.
    TMask m(4, 4);
    m.Palette(kBlue, kRed);
    QImage img = MakeImage(16, 16);
    {
        TDeviceContext dc(img);
        // Source columns -2..5 of a 4-wide bitmap, doubled: only 2..5 land.
        dc.StretchDIBits(0, 0, 16, 8, -2, 0, 8, 4, m.Bits.data(), m.Bits.size(), m.Info, SRCCOPY);
        // Wholly off: nothing, and no trouble with far-away numbers.
        dc.StretchDIBits(0, 8, 16, 8, -2000000000, 0, 8, 4, m.Bits.data(), m.Bits.size(), m.Info, SRCCOPY);
    }
    // Eight source columns spread over 16 pixels, two each. Column 0 lands at (0 + 2) * 2 = 4 and
    // column 3 ends at 12. The second call aims at rows 8 to 15 and would stretch the box
    // downwards if it drew anything.
    EXPECT_EQ(BoxOf(img, kBlue), TRect(4, 0, 12, 8));
    const QImage source = MakeImage(4, 4, kRed);
    QImage other = MakeImage(16, 16);
    {
        TDeviceContext dc(other);
        dc.StretchBlt(0, 0, 16, 8, source, -2, 0, 8, 4, SRCCOPY);
    }
    EXPECT_EQ(BoxOf(other, kRed), TRect(4, 0, 12, 8));
}

TEST(Blits, RasterOperationsMixSourceAndDestination)
{
    struct TCase {
        uint32_t Rop;
        COLORREF Want;
    };
    // The bit patterns overlap only partly, so the mixes differ: OR gives 0x3FFCBD, AND 0x0C3024,
    // XOR 0x33CC99. No operation can pass for another.
    const COLORREF dst = 0x0FF0A5, src = 0x3C3C3C;
    const TCase cases[] = {{SRCCOPY, src},         {SRCPAINT, src | dst},         {SRCAND, src & dst},
                           {SRCINVERT, src ^ dst}, {NOTSRCCOPY, ~src & 0xFFFFFF}, {DSTINVERT, ~dst & 0xFFFFFF},
                           {BLACKNESS, 0},         {WHITENESS, 0xFFFFFF}};
    for (const TCase& c : cases) {
        QImage img = MakeImage(4, 4, dst);
        TDeviceContext source(4, 4);
        source.FillRect(TRect(0, 0, 4, 4), TLogBrush::Solid(src));
        {
            TDeviceContext dc(img);
            // The 2 x 2 block covers (1, 1) to (2, 2). The checks below take its two corners and
            // the pixels diagonally next to them, which catches a block that is one too large or
            // misplaced.
            EXPECT_TRUE(dc.BitBlt(1, 1, 2, 2, source, 0, 0, c.Rop));
        }
        EXPECT_EQ(PixelAt(img, 1, 1), c.Want) << std::hex << c.Rop;
        EXPECT_EQ(PixelAt(img, 2, 2), c.Want) << std::hex << c.Rop;
        EXPECT_EQ(PixelAt(img, 0, 0), dst) << std::hex << c.Rop;
        EXPECT_EQ(PixelAt(img, 3, 3), dst) << std::hex << c.Rop;
    }
}

TEST(Blits, StretchesByNearestPixelAndCopiesOntoItself)
{
    TDeviceContext dc(8, 8);
    EXPECT_EQ(PixelAt(*dc.Image(), 0, 0), kBlack); // a new memory bitmap is black
    dc.FillRect(TRect(0, 0, 1, 1), TLogBrush::Solid(kRed));
    dc.FillRect(TRect(1, 0, 2, 1), TLogBrush::Solid(kBlue));
    // Source and destination are the same context but the rectangles don't overlap. Each source
    // pixel becomes a 2 x 2 block, with no blended column between red and blue.
    EXPECT_TRUE(dc.StretchBlt(4, 4, 4, 2, dc, 0, 0, 2, 1, SRCCOPY));
    dc.Flush();
    const QImage& img = *dc.Image();
    for (int y = 4; y < 6; ++y) {
        EXPECT_EQ(PixelAt(img, 4, y), kRed);
        EXPECT_EQ(PixelAt(img, 5, y), kRed);
        EXPECT_EQ(PixelAt(img, 6, y), kBlue);
        EXPECT_EQ(PixelAt(img, 7, y), kBlue);
    }
    EXPECT_EQ(PixelAt(img, 4, 6), kBlack);
}

TEST(Printing, APdfPageTakesCopiesAndReportsItsDeviceValues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("page.pdf");
    {
        // The writer is declared before the context, so drawing ends before the writer is
        // destroyed, and both are gone when the file size is read below.
        QPdfWriter pdf(file);
        pdf.setResolution(300);
        TDeviceContext dc(pdf);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 300);
        const int w = dc.GetDeviceCaps(HORZRES), h = dc.GetDeviceCaps(VERTRES);
        EXPECT_GT(w, 1000);
        EXPECT_GT(h, w); // portrait
        // Millimetres and pixels agree through the resolution.
        EXPECT_NEAR(dc.GetDeviceCaps(HORZSIZE), w * 25.4 / 300, 2);
        EXPECT_NEAR(dc.GetDeviceCaps(VERTSIZE), h * 25.4 / 300, 2);
        TDeviceContext mem(200, 100);
        mem.FillRect(TRect(0, 0, 200, 100), TLogBrush::Solid(kWhite));
        mem.Rectangle(10, 10, 190, 90);
        dc.SetStretchBltMode(COLORONCOLOR);
        EXPECT_TRUE(dc.BitBlt(0, 0, 200, 100, mem, 0, 0, SRCCOPY));
        EXPECT_FALSE(dc.BitBlt(0, 0, 200, 100, mem, 0, 0, SRCPAINT)); // no raster operations on paper
        EXPECT_FALSE(mem.BitBlt(0, 0, 10, 10, dc, 0, 0, SRCCOPY));    // nor reading it back
    }
    QFile out(file);
    EXPECT_GT(out.size(), 500);
}

TEST(DeviceValues, OfAnImage)
{
    QImage img = MakeImage(200, 100);
    // 3780 dots per metre times 0.0254 is 96.01, reported as 96. The density is set before the
    // context is made.
    img.setDotsPerMeterX(3780); // 96 dots per inch
    img.setDotsPerMeterY(3780);
    TDeviceContext dc(img);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 200);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 100);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_NEAR(dc.GetDeviceCaps(HORZSIZE), 52.9, 1); // 200 pixels at 96 per inch
    EXPECT_NEAR(dc.GetDeviceCaps(VERTSIZE), 26.5, 1);
    TDeviceContext none(0, 0);
    EXPECT_EQ(none.GetDeviceCaps(HORZRES), 0);
    none.Rectangle(0, 0, 10, 10); // no surface: nothing happens
}

} // namespace
