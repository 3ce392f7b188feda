/*
 * Implements a bitmap and its canvas on a QImage, with drawing rules that follow GDI. The image is
 * either null, which stands for an empty bitmap, or in Format_RGB32; resizing and assigning keep
 * it so, and the loaders hand their decoded picture to Assign. The canvas holds no pixels and
 * paints straight into its owner's image. Failures are thrown as exceptions, and the size limits
 * are tested before a new image replaces the old one.
 */
#include "platform/gdi/Bitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPen>
#include <QString>

#include "platform/rtl/SafeFileWriter.h"

namespace {

// A QImage is null when its memory cannot be had, but also when a side is 0, so callers deal with
// empty sizes first. The fill is needed because a new QImage holds undefined pixels.
QImage NewImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) throw EInvalidGraphic("Out of memory for the bitmap");
    image.fill(0xFFFFFFFFu);
    return image;
}

Qt::BrushStyle QtBrushStyle(TBrushStyle s)
{
    switch (s) {
    case bsSolid: return Qt::SolidPattern;
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

QPen QtPen(const TCanvasPen& p)
{
    if (p.Style == psClear) return QPen(Qt::NoPen);
    QPen pen(QColor::fromRgb(ColorToQRgb(p.Color)));
    // GDI draws the dashed styles only with one-pixel pens; wider pens are solid.
    int width = p.Width < 1 ? 1 : p.Width;
    // Width 0 is Qt's cosmetic pen, one pixel wide under any transformation. A dashed pen of width
    // 3 therefore comes out solid and 3 wide, one of width 1 or less dashed.
    pen.setWidth(width == 1 ? 0 : width);
    Qt::PenStyle style = Qt::SolidLine;
    if (width == 1) {
        switch (p.Style) {
        case psDash: style = Qt::DashLine; break;
        case psDot: style = Qt::DotLine; break;
        case psDashDot: style = Qt::DashDotLine; break;
        case psDashDotDot: style = Qt::DashDotDotLine; break;
        default: break;
        }
    }
    pen.setStyle(style);
    // Qt's default square cap would lengthen a wide line by half its width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Accepts the corners in any order. The box (10, 10, 20, 15) becomes a QRect of 9 by 4, whose
// outline covers columns 10 to 19 and rows 10 to 14.
QRect NormalBox(int x1, int y1, int x2, int y2)
{
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // drawRect/drawEllipse with (w, h) cover w + 1 by h + 1 pixels with the outline:
    // one less leaves out the right and bottom edge as GDI does.
    return QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

QBrush QtBrush(const TCanvasBrush& b) { return QBrush(QColor::fromRgb(ColorToQRgb(b.Color)), QtBrushStyle(b.Style)); }

void ReadImage(QImageReader& reader, TBitmap& bitmap)
{
    QSize size = reader.size();
    // The size comes from the picture's header, so an oversized picture is refused before its
    // pixels are decoded. Where the format cannot tell its size in advance, the check in Assign
    // still applies.
    if (size.isValid() && !TBitmap::ValidSize(size.width(), size.height())) throw EInvalidGraphic("Bitmap too large");
    QImage image;
    if (!reader.read(&image)) throw EInvalidGraphic("Invalid picture: " + reader.errorString().toStdString());
    bitmap.Assign(image);
}

} // namespace

// --- TCanvas ---

void TCanvas::LineTo(int x, int y)
{
    QImage& image = FOwner.Image();
    if (!image.isNull() && Pen.Style != psClear && (x != FPenX || y != FPenY)) {
        // The end pixel is saved and put back after drawing, so a line from (0, 0) to (5, 0)
        // leaves (5, 0) as it was. This is done only for thin pens and when the end lies inside
        // the image.
        bool keepEnd = image.rect().contains(x, y) && Pen.Width <= 1;
        QRgb end = keepEnd ? image.pixel(x, y) : 0;
        {
            // The inner block ends the painter before setPixel changes the image directly.
            QPainter p(&image);
            p.setPen(QtPen(Pen));
            p.drawLine(FPenX, FPenY, x, y);
        }
        // GDI leaves out the last point of a line.
        if (keepEnd) image.setPixel(x, y, end);
    }
    // The position moves even when nothing was drawn, so the next line starts from here.
    FPenX = x;
    FPenY = y;
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    QImage& image = FOwner.Image();
    if (image.isNull()) return;
    QPainter p(&image);
    p.setPen(QtPen(Pen));
    p.setBrush(QtBrush(Brush));
    p.drawRect(NormalBox(x1, y1, x2, y2));
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    QImage& image = FOwner.Image();
    if (image.isNull()) return;
    QPainter p(&image);
    p.setPen(QtPen(Pen));
    p.setBrush(QtBrush(Brush));
    p.drawEllipse(NormalBox(x1, y1, x2, y2));
}

TColor TCanvas::Pixel(int x, int y) const
{
    const QImage& image = FOwner.Image();
    // Outside the image the result is GDI's CLR_INVALID. An empty bitmap has an empty rect, so it
    // needs no test of its own.
    if (!image.rect().contains(x, y)) return 0xFFFFFFFFu;
    return QRgbToColor(image.pixel(x, y));
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    QImage& image = FOwner.Image();
    if (!image.rect().contains(x, y)) return;
    image.setPixel(x, y, ColorToQRgb(color));
}

// --- TBitmap ---

bool TBitmap::ValidSize(int64_t width, int64_t height)
{
    // A side of 0 is allowed and means empty. The product is formed in 64 bits, and only once both
    // sides are within MaxSide.
    return width >= 0 && height >= 0 && width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

// Keeps the old picture at the top left: going from 100 x 50 to 60 x 80 cuts the right 40 columns
// and adds 30 white rows below. If either side is 0 the bitmap becomes empty. When an exception is
// thrown, the old picture stays.
void TBitmap::SetSize(int width, int height)
{
    if (!ValidSize(width, height)) throw EInvalidGraphic("Invalid bitmap size");
    if (width == Width() && height == Height()) return;
    if (width == 0 || height == 0) {
        FImage = QImage();
        return;
    }
    QImage image = NewImage(width, height);
    if (!FImage.isNull()) {
        QPainter p(&image);
        p.drawImage(0, 0, FImage);
    }
    FImage = std::move(image);
}

void TBitmap::Assign(const QImage& image)
{
    if (!ValidSize(image.width(), image.height())) throw EInvalidGraphic("Bitmap too large");
    if (image.isNull()) {
        FImage = QImage();
        return;
    }
    if (image.format() == QImage::Format_RGB32) {
        // Shares the pixel data with the given image; Qt copies it when one of the two is changed.
        FImage = image;
        return;
    }
    // Transparent pixels of a picture show the white ground of a new bitmap.
    QImage rgb = NewImage(image.width(), image.height());
    QPainter p(&rgb);
    p.drawImage(0, 0, image);
    // The painter must let go of the image before the image is moved away.
    p.end();
    FImage = std::move(rgb);
}

void TBitmap::LoadFromBmpData(const uint8_t* data, int64_t size)
{
    if (size <= 0) {
        FImage = QImage();
        return;
    }
    if (size > INT32_MAX) throw EInvalidGraphic("Picture too large");
    // fromRawData does not copy, so data must stay valid during the call; the decoded image has
    // its own pixels.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    ReadImage(reader, *this);
}

std::vector<uint8_t> TBitmap::SaveToBmpData() const
{
    // The counterpart of LoadFromBmpData, which turns zero bytes back into an empty bitmap.
    if (FImage.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(FImage)) throw EInvalidGraphic("Cannot write the bitmap");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void TBitmap::LoadFromStream(TStream& stream, int64_t count)
{
    // Tested before the buffer is allocated, so a damaged count cannot ask for more memory than
    // the stream has data.
    if (count < 0 || count > stream.Remaining()) throw EReadError("Picture past the end of the data");
    std::vector<uint8_t> data(static_cast<size_t>(count));
    if (count) stream.ReadBuffer(data.data(), count);
    LoadFromBmpData(data.data(), count);
}

// No length is written, so whoever reads the picture back must know the count that LoadFromStream
// takes.
void TBitmap::SaveToStream(TStream& stream) const
{
    std::vector<uint8_t> data = SaveToBmpData();
    if (!data.empty()) stream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
}

void TBitmap::LoadFile(const std::string& fileName, const char* format)
{
    QString name = QString::fromStdString(fileName);
    QFileInfo info(name);
    if (!info.isFile() || !info.isReadable()) throw EFOpenError("Cannot open file \"" + fileName + "\"");
    // An empty bitmap was saved as an empty file.
    if (info.size() == 0 && std::string(format) == "bmp") {
        FImage = QImage();
        return;
    }
    QImageReader reader(name, format);
    reader.setDecideFormatFromContent(false);
    ReadImage(reader, *this);
}

void TBitmap::SaveFile(const std::string& fileName, const char* format) const
{
    if (FImage.isNull()) throw EInvalidGraphic("Cannot save an empty bitmap");
    // Encoded in memory first: if that fails, the target file has not been opened yet.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(FImage)) throw EInvalidGraphic("Cannot write the picture");
    TSafeFileWriter file(fileName);
    file.Stream().WriteBuffer(bytes.constData(), bytes.size());
    file.Commit();
}

void TBitmap::LoadFromFile(const std::string& fileName) { LoadFile(fileName, "bmp"); }
void TBitmap::SaveToFile(const std::string& fileName) const
{
    // An empty bitmap saves as an empty file, as it saves to a stream.
    if (FImage.isNull()) {
        TSafeFileWriter file(fileName);
        file.Commit();
        return;
    }
    SaveFile(fileName, "bmp");
}
void TBitmap::LoadFromPngFile(const std::string& fileName) { LoadFile(fileName, "png"); }
// Unlike SaveToFile, this throws for an empty bitmap.
void TBitmap::SaveToPngFile(const std::string& fileName) const { SaveFile(fileName, "png"); }
