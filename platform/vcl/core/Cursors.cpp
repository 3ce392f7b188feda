/*
 * Paints the program's cursors with QPainter and hands them out by name. LoadCursorResource asks
 * CursorResourceImage, which has Draw paint on a transparent square; Draw picks the figure, builds
 * it from the shared helpers and sets the hot spot. An unknown name travels back as false and ends
 * as the plain arrow. Nothing is kept between calls, so each call paints again.
 */
#include "platform/vcl/core/Cursors.h"

#include <functional>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>

namespace {

constexpr int kSide = 32;

// Every figure is drawn twice: a white halo, then the black line, so the cursor shows
// on dark and light maps alike.
void Stroke(QPainter& p, const std::function<void(QPainter&)>& draw)
{
    // Clears the white brush Arrow leaves behind; otherwise the shapes added next to the arrow
    // would be filled.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    draw(p);
    // Over the 3-wide white line the 1-wide black one leaves a pixel of halo on each side. The
    // callback runs twice, so it must draw the same both times and leave the pen alone.
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    draw(p);
}

void Arrow(QPainter& p)
{
    QPolygon arrow(
        {QPoint(1, 1), QPoint(1, 16), QPoint(5, 12), QPoint(8, 18), QPoint(10, 17), QPoint(7, 11), QPoint(12, 11)});
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
}

void Cross(QPainter& p)
{
    Stroke(p, [](QPainter& q) {
        q.drawLine(15, 3, 15, 12);
        q.drawLine(15, 18, 15, 27);
        q.drawLine(3, 15, 12, 15);
        q.drawLine(18, 15, 27, 15);
    });
}

// The direction is a unit step along one axis, pointing out through the tip. Tip (15, 2) with
// direction (0, -1) gives strokes to (18, 5) and (12, 5).
void ArrowHead(QPainter& p, QPoint tip, QPoint dir)
{
    // Two strokes back from the tip, at right angles to each other.
    QPoint a(tip.x() - dir.x() * 3 - dir.y() * 3, tip.y() - dir.y() * 3 + dir.x() * 3);
    QPoint b(tip.x() - dir.x() * 3 + dir.y() * 3, tip.y() - dir.y() * 3 - dir.x() * 3);
    p.drawLine(tip, a);
    p.drawLine(tip, b);
}

// The hot spot is written only for a known name; a new figure must set it inside the 32 x 32
// square.
bool Draw(std::string_view name, QPainter& p, int& hx, int& hy)
{
    if (name == "ADDOBJECT") { // arrow with a new polygon
        Arrow(p);
        Stroke(p, [](QPainter& q) {
            q.drawPolygon(QPolygon({QPoint(16, 20), QPoint(27, 18), QPoint(29, 28), QPoint(18, 29)}));
            q.drawLine(22, 21, 22, 27);
            q.drawLine(19, 24, 25, 24);
        });
        hx = 1, hy = 1;
    } else if (name == "ADDBGIMAGE") { // arrow with a picture
        Arrow(p);
        Stroke(p, [](QPainter& q) {
            q.drawRect(15, 17, 14, 11);
            q.drawPolyline(QPolygon({QPoint(16, 27), QPoint(20, 21), QPoint(23, 25), QPoint(25, 23), QPoint(28, 27)}));
        });
        hx = 1, hy = 1;
    } else if (name == "ADDMARK") { // cross with an icon
        Cross(p);
        Stroke(p, [](QPainter& q) { q.drawEllipse(20, 20, 8, 8); });
        hx = 15, hy = 15;
    } else if (name == "ADDMARK1") { // cross with a complex icon: two pictures
        Cross(p);
        Stroke(p, [](QPainter& q) {
            q.drawRect(19, 19, 7, 7);
            q.drawRect(22, 22, 7, 7);
        });
        hx = 15, hy = 15;
    } else if (name == "MOVENODE") { // a node with four arrows
        Stroke(p, [](QPainter& q) {
            q.drawLine(15, 2, 15, 28);
            q.drawLine(2, 15, 28, 15);
            ArrowHead(q, QPoint(15, 2), QPoint(0, -1));
            ArrowHead(q, QPoint(15, 28), QPoint(0, 1));
            ArrowHead(q, QPoint(2, 15), QPoint(-1, 0));
            ArrowHead(q, QPoint(28, 15), QPoint(1, 0));
        });
        // Drawn after the arrows, so the filled square covers the lines where they cross.
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(12, 12, 6, 6);
        hx = 15, hy = 15;
    } else if (name == "RESIZE") { // a corner drawn out both ways
        Stroke(p, [](QPainter& q) {
            q.drawLine(5, 5, 25, 25);
            q.drawLine(5, 5, 11, 5);
            q.drawLine(5, 5, 5, 11);
            q.drawLine(25, 25, 19, 25);
            q.drawLine(25, 25, 25, 19);
        });
        hx = 15, hy = 15;
    } else if (name == "EDIT") { // a pencil, writing with its tip
        QPolygon pencil({QPoint(1, 30), QPoint(3, 23), QPoint(22, 4), QPoint(27, 9), QPoint(8, 28)});
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(pencil);
        p.drawLine(3, 23, 8, 28);
        p.drawLine(19, 7, 24, 12);
        hx = 1, hy = 30;
    } else if (name == "DIVOBJECT") { // a cross with the cutting line through it
        Cross(p);
        Stroke(p, [](QPainter& q) {
            // Short diagonal dashes outward from the centre gap: the first runs (18, 12) to (19,
            // 11), the last (27, 3) to (28, 2). The second loop mirrors them to the lower left.
            for (int i = 0; i < 4; ++i) q.drawLine(18 + i * 3, 12 - i * 3, 19 + i * 3, 11 - i * 3);
            for (int i = 0; i < 4; ++i) q.drawLine(12 - i * 3, 18 + i * 3, 11 - i * 3, 19 + i * 3);
        });
        hx = 15, hy = 15;
    } else {
        return false;
    }
    return true;
}

} // namespace

bool CursorResourceImage(std::string_view name, TCursorImage& out)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    int hx = 0, hy = 0;
    {
        // The inner block ends the painter before the image is copied out. On an unknown name the
        // return comes first, so the caller's struct stays as it was.
        QPainter p(&image);
        if (!Draw(name, p, hx, hy)) return false;
    }
    out.Image = image;
    out.HotX = hx;
    out.HotY = hy;
    return true;
}

QCursor LoadCursorResource(std::string_view name)
{
    TCursorImage c;
    if (!CursorResourceImage(name, c)) return QCursor(Qt::ArrowCursor);
    // QPixmap needs a running QGuiApplication; CursorResourceImage works on a QImage alone.
    return QCursor(QPixmap::fromImage(c.Image), c.HotX, c.HotY);
}
