// Printing of a page: the bands put together give the one-piece picture, the
// network lines up with the objects at a fractional zoom, empty or unallocatable
// sizes fail, and a PDF shows what the screen shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <random>

#include "platform/gdi/DeviceContext.h"
#include "tests/model/document/test_page_paint_support.h"

namespace {

// Scatters 120 boxes over layers 0 and 1 and 40 lines of width 1 to 4 on level 0. Coordinates
// start at -10, so some shapes cross the left and top edges. C++ leaves the order of the generator
// calls among Box's arguments open, so compare only pictures drawn from the same seeded page.
void Seed(TPaintPage& p, int32_t width, int32_t height)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> px(-10, width), py(-10, height), size(2, 25), col(0, 0xFFFFFF);
    for (int i = 0; i < 120; ++i) {
        const int32_t x = px(rng), y = py(rng);
        p.Box(i % 2, x, y, x + size(rng), y + size(rng), uint32_t(col(rng)));
    }
    for (int i = 0; i < 40; ++i) {
        const int32_t x = px(rng), y = py(rng);
        p.Line(0, {{x, y}, {x + size(rng), y + size(rng)}}, uint32_t(col(rng)), 1 + i % 4);
    }
}

// Draws the page into a bitmap of its own as the picture to compare with. The zoom is in percent,
// 200 being two pixels a unit, and it stays set on the page afterwards.
QImage Screen(TPaintPage& p, int32_t x0, int32_t y0, int zoom, int w, int h)
{
    p.Page->set_Scale(zoom);
    TDeviceContext dc(w, h);
    p.Page->DrawContent(dc, x0, y0, w, h);
    // Pending drawing has to reach the bitmap before it is copied out.
    dc.Flush();
    return *dc.Image();
}

TEST(PagePrint, BandsGiveTheOnePiecePicture)
{
    TPaintPage p;
    Seed(p, 100, 650);
    // A selection frame and background never reach paper.
    p.Page->SelectionRect[0] = 5, p.Page->SelectionRect[1] = 5;
    p.Page->SelectionRect[2] = 50, p.Page->SelectionRect[3] = 50;
    // The options are shared by the whole process, so the old band count is put back at the end.
    const int oldBands = ModelOptions().PaintBands;
    // Printing bands of rows, each drawn in any number of bands at once.
    for (int bands : {1, 2, 3, 7, 16}) {
        ModelOptions().PaintBands = bands;
        // Larger than the 200 x 1300 print at (10, 20), so that black paper is left at the top,
        // left and right to show stray drawing.
        QImage paper(220, 1320, QImage::Format_RGB32);
        paper.fill(Qt::black);
        {
            TDeviceContext printer(paper);
            // 200 px for 100 units: zoom 200; 1300 rows run in several bands.
            ASSERT_TRUE(p.Page->PrintTo(printer, -3, -4, 100, 650, 10, 20, 200, 1300));
            printer.Flush();
        }
        const int32_t right = p.Page->SelectionRect[2];
        // A selection of no width leaves the frame out of the expected picture. The right side is
        // restored afterwards, so the next round prints with a selection again.
        p.Page->SelectionRect[2] = p.Page->SelectionRect[0];
        const QImage expected = Screen(p, -3, -4, 200, 200, 1300);
        p.Page->SelectionRect[2] = right;
        // QImage equality also looks at the format, so both sides are brought to the same one. The
        // match must be exact, without tolerance.
        EXPECT_EQ(paper.copy(10, 20, 200, 1300).convertToFormat(QImage::Format_RGB32),
                  expected.convertToFormat(QImage::Format_RGB32))
            << bands << " bands";
        EXPECT_EQ(paper.pixel(5, 5), QColor(Qt::black).rgb()); // outside the destination
    }
    ModelOptions().PaintBands = oldBands;
}

TEST(PagePrint, NetworkAtTheZoomOfTheObjects)
{
    TPaintPage p;
    // 301 px for 200 units: zoom 150.5. The line's column must be the box's edge.
    p.Box(0, 133, 0, 180, 100, 0x0000FF);
    // At zoom 150.5 the line falls at 133 x 1.505 = 200.2, column 200. A zoom cut to 150 would
    // give 199.5, column 199, and pull the line off the box.
    p.Line(0, {{133, 0}, {133, 100}}, 0xFF0000, 1);
    QImage paper(301, 150, QImage::Format_RGB32);
    {
        TDeviceContext printer(paper);
        ASSERT_TRUE(p.Page->PrintTo(printer, 0, 0, 200, 100, 0, 0, 301, 150));
        printer.Flush();
    }
    int line = -1, box = -1;
    // Row 50 is searched for the line's blue, row 20 for the first pixel that is neither white
    // paper nor line, which is the box.
    for (int x = 0; x < 301; ++x) {
        if (line < 0 && At(paper, x, 50) == 0xFF0000) line = x;
        if (box < 0 && At(paper, x, 20) != 0xFFFFFF && At(paper, x, 20) != 0xFF0000) box = x;
    }
    EXPECT_EQ(line, int(133 * 1.505));
    // The line can cover the box's first column, so the box may show one pixel further right.
    EXPECT_GE(box, line);
    EXPECT_LE(box, line + 1);
}

TEST(PagePrint, EmptyOrUnallocatableSizesFail)
{
    TPaintPage p;
    p.Box(0, 0, 0, 10, 10, 0x0000FF);
    QImage paper(20, 20, QImage::Format_RGB32);
    paper.fill(Qt::black);
    TDeviceContext printer(paper);
    // Each refused call has one bad size and is otherwise usable, so the failure can come from
    // that size only.
    EXPECT_FALSE(p.Page->PrintTo(printer, 0, 0, 0, 10, 0, 0, 20, 20)); // map width 0
    EXPECT_FALSE(p.Page->PrintTo(printer, 0, 0, 10, 10, 0, 0, 0, 20)); // no pixels
    EXPECT_FALSE(p.Page->PrintTo(printer, 0, 0, 10, 10, 0, 0, 20, -5));
    EXPECT_FALSE(p.Page->PrintTo(printer, 0, 0, 7, 10, 0, 0, 2147483647, 20)); // no bitmap
    printer.Flush();
    // All 20 x 20 pixels still have the black of the fill.
    EXPECT_EQ(CountColor(paper, 0, 0, 0, 20, 20), 400); // nothing printed
}

TEST(PagePrint, PdfShowsTheScreenPicture)
{
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    // The check needs an outside program to turn the PDF into pixels, so it is skipped where there
    // is none.
    if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
    TPaintPage p;
    Seed(p, 160, 120);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("page.pdf");
    {
        QPdfWriter writer(pdf);
        // At 72 dots per inch a point is one pixel, so the 160 x 120 point page takes the print at
        // zoom 100 without scaling. The block must end before the file is read, since destroying
        // the writer completes it.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(160, 120), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        TDeviceContext printer(writer);
        ASSERT_TRUE(p.Page->PrintTo(printer, 0, 0, 160, 120, 0, 0, 160, 120));
        printer.Flush();
    }
    const QString out = dir.filePath("page");
    const QByteArray command = (pdftoppm + " -r 72 -png " + pdf + " " + out).toLocal8Bit();
    ASSERT_EQ(std::system(command.constData()), 0);
    // pdftoppm adds a page number to the name it is given, so the file is looked up by pattern; a
    // single match also shows that the PDF has one page.
    QStringList pngs = QDir(dir.path()).entryList({"page*.png"});
    ASSERT_EQ(pngs.size(), 1);
    const QImage raster = QImage(dir.filePath(pngs[0])).convertToFormat(QImage::Format_RGB32);
    const QImage expected = Screen(p, 0, 0, 100, 160, 120);
    if (qEnvironmentVariableIsSet("PAGE_PRINT_DUMP")) {
        raster.save("/tmp/page_print_raster.png");
        expected.save("/tmp/page_print_expected.png");
        QFile::copy(pdf, "/tmp/page_print.pdf");
    }
    ASSERT_EQ(raster.size(), expected.size());
    // The PDF engine keeps the bitmap as JPEG, which blurs edges: compare where the
    // screen picture is flat around the pixel.
    const auto flat = [&](int x, int y) {
        // Looks at the 5 x 5 pixels around the point, which is why the loops below stay two pixels
        // away from each border.
        for (int v = y - 2; v <= y + 2; ++v)
            for (int u = x - 2; u <= x + 2; ++u)
                if (expected.pixel(u, v) != expected.pixel(x, y)) return false;
        return true;
    };
    int same = 0, flats = 0;
    for (int y = 2; y < 118; ++y)
        for (int x = 2; x < 158; ++x) {
            if (!flat(x, y)) continue;
            ++flats;
            const QColor a = raster.pixelColor(x, y), b = expected.pixelColor(x, y);
            // The three channel differences are added: 10 off in each still passes, 11 in each
            // does not.
            same += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 30;
        }
    // At least a quarter of the picture must be flat, or the share of equal pixels would say
    // little.
    EXPECT_GT(flats, 160 * 120 / 4);
    EXPECT_GT(same, flats * 95 / 100);
}

} // namespace
