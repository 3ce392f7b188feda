// The pictures of the tools: standard actions by their freedesktop names from the desktop's
// icon theme, the map's own tools drawn here at 16 x 16 in the manner of the cursors.
#include "app/main/ToolPictures.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/menus/Menus.h"

namespace {

// These colours are fixed in the code, so the drawn pictures don't follow the colours of the
// desktop theme.
const QColor Ink(40, 40, 40);
const QColor Blue(40, 100, 200);
const QColor Fill(150, 190, 240);
const QColor Green(40, 150, 60);
const QColor Red(200, 50, 40);

using TPainterFn = std::function<void(QPainter&)>;

QPen InkPen(qreal w = 1.2, QColor c = Ink)
{
    QPen p(c, w);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

// The tip lies at x, y, and s shrinks or enlarges the outline from there. With 1, 0 and 0.9 the
// corner (5, 12.5) lands at (5.5, 11.25).
void Arrow(QPainter& p, qreal x = 3, qreal y = 1, qreal s = 1.0)
{
    QPolygonF a;
    for (QPointF q : {QPointF(0, 0), QPointF(0, 11), QPointF(3, 8), QPointF(5, 12.5), QPointF(7, 11.5), QPointF(5, 7.5),
                      QPointF(8.5, 7.5)})
        a << QPointF(x + q.x() * s, y + q.y() * s);
    p.setPen(InkPen(1.0));
    p.setBrush(Qt::white);
    p.drawPolygon(a);
}

// A square of three units centred on the point; it marks the corners of map objects, where Node
// marks those of communications.
void Vertex(QPainter& p, QPointF c, QColor col = Blue)
{
    p.setPen(InkPen(1.0));
    p.setBrush(col);
    p.drawRect(QRectF(c.x() - 1.5, c.y() - 1.5, 3, 3));
}

// Sets its own pen and brush, so a caller that goes on drawing lines afterwards must set its pen
// again.
void Node(QPainter& p, QPointF c, QColor col = Green)
{
    p.setPen(InkPen(1.0));
    p.setBrush(col);
    p.drawEllipse(c, 2.2, 2.2);
}

// The corner marks come after the outline so that they lie on top of it. They are left out where
// another stroke has to stand out.
void Shape(QPainter& p, const QPolygonF& poly, bool vertices = true)
{
    p.setPen(InkPen());
    p.setBrush(Fill);
    p.drawPolygon(poly);
    if (vertices)
        for (QPointF c : poly) Vertex(p, c);
}

// The arms reach three units from the centre, so a centre at least four units from the edge keeps
// the thick stroke inside the picture.
void Plus(QPainter& p, QPointF c, QColor col = Green)
{
    p.setPen(InkPen(2.0, col));
    p.drawLine(QPointF(c.x() - 3, c.y()), QPointF(c.x() + 3, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - 3), QPointF(c.x(), c.y() + 3));
}

// A bold letter standing for a caption, in the box it is centred on.
void Letter(QPainter& p, int pixels, QRectF box, const QString& text)
{
    // The size is set in pixels, not points, so the letter doesn't depend on the screen's
    // resolution and scales with the rest of the drawing.
    QFont f;
    f.setPixelSize(pixels);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Ink);
    p.drawText(box, Qt::AlignCenter, text);
}

// Head and shoulders of a person, x being the head's centre.
void Person(QPainter& p, qreal x)
{
    p.setPen(InkPen(1.0));
    p.setBrush(QColor(240, 200, 150));
    p.drawEllipse(QPointF(x, 5), 3, 3);
    p.setBrush(Blue);
    // Qt counts angles in sixteenths of a degree, so 180 * 16 is a half turn. It gives the upper
    // half of the ellipse, from y = 9 to 14, closed by a straight line below.
    p.drawChord(QRectF(x - 5.5, 9, 11, 10), 0, 180 * 16);
}

void Raster(QPainter& p, QRectF r)
{
    p.setPen(Qt::NoPen);
    // Squares of two units in a chessboard: at (0, 0) the sum halves to 0 and is painted, at (2,
    // 0) to 1 and stays empty, at (2, 2) to 2 and is painted.
    for (int y = 0; y < int(r.height()); y += 2)
        for (int x = 0; x < int(r.width()); x += 2)
            if (((x + y) / 2) % 2 == 0) p.fillRect(QRectF(r.x() + x, r.y() + y, 2, 2), Blue);
    // The frame comes last so that the squares don't cover its line. The brush is off, or the
    // frame would fill over the pattern.
    p.setPen(InkPen(1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// The tip is the anchor and the body rises 12 * s above it. With the tip at y = 15 and s = 1.1 the
// top is at 15 - 13.2 = 1.8, just inside the picture.
void Pin(QPainter& p, QPointF tip, QColor col = Red, qreal s = 1.0)
{
    QPainterPath path;
    path.moveTo(tip);
    path.cubicTo(tip + QPointF(-6 * s, -6 * s), tip + QPointF(-5 * s, -12 * s), tip + QPointF(0, -12 * s));
    // The second curve mirrors the first and ends at the tip again, which closes the outline for
    // filling.
    path.cubicTo(tip + QPointF(5 * s, -12 * s), tip + QPointF(6 * s, -6 * s), tip);
    p.setPen(InkPen(1.0));
    p.setBrush(col);
    p.drawPath(path);
    p.setBrush(Qt::white);
    p.drawEllipse(tip + QPointF(0, -8 * s), 1.6 * s, 1.6 * s);
}

// Maps picture names to functions that draw on a 16 by 16 grid. The map is built at the first call
// and kept. A function starts with the painter's defaults, and the helpers leave their pen and
// brush behind, so the order of settings inside it matters.
const std::map<std::string, TPainterFn>& Painters()
{
    static const std::map<std::string, TPainterFn> painters = {
        {"select", [](QPainter& p) { Arrow(p); }},
        {"no-add",
         [](QPainter& p) {
             Arrow(p, 2, 1);
             p.setPen(InkPen(1.5, Red));
             // Arrow leaves a white brush, which would turn the forbidding ring into a disc.
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(11.5, 11.5), 3.5, 3.5);
             p.drawLine(QPointF(9, 14), QPointF(14, 9));
         }},
        {"fill",
         [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(Qt::white);
             p.drawPolygon(QPolygonF({QPointF(2, 8), QPointF(7, 3), QPointF(12, 8), QPointF(7, 13)}));
             p.setBrush(Blue);
             // The lower half of the white diamond is painted over in blue, as a half-full vessel;
             // the small ellipse beside it is the drop.
             p.drawPolygon(QPolygonF({QPointF(2, 8), QPointF(12, 8), QPointF(7, 13)}));
             p.drawEllipse(QPointF(13.5, 12.5), 1.5, 2.2);
         }},
        {"pen",
         [](QPainter& p) {
             p.setPen(InkPen(1.0));
             p.setBrush(QColor(240, 200, 80));
             p.drawPolygon(QPolygonF({QPointF(3, 13), QPointF(4, 10), QPointF(12, 2), QPointF(14, 4), QPointF(6, 12)}));
             p.setBrush(Ink);
             // Reuses three corners of the body, so the dark point fits its outline exactly.
             p.drawPolygon(QPolygonF({QPointF(3, 13), QPointF(4, 10), QPointF(6, 12)}));
         }},
        {"fill-between",
         [](QPainter& p) {
             p.fillRect(QRectF(1, 2, 3, 12), Ink);
             p.fillRect(QRectF(12, 2, 3, 12), Ink);
             p.fillRect(QRectF(5, 5, 6, 6), Blue);
             p.setPen(InkPen(1.0, Blue));
             p.drawLine(QPointF(5, 8), QPointF(11, 8));
         }},
        {"polygon",
         [](QPainter& p) {
             Shape(p, QPolygonF({QPointF(3, 12), QPointF(2, 5), QPointF(8, 2), QPointF(14, 6), QPointF(11, 13)}));
         }},
        {"polygon-orthogonal",
         [](QPainter& p) {
             // Successive corners share an x or a y, so the edges meet at right angles, including
             // the one that closes the shape.
             Shape(p, QPolygonF({QPointF(2, 2), QPointF(9, 2), QPointF(9, 7), QPointF(14, 7), QPointF(14, 14),
                                 QPointF(2, 14)}));
         }},
        {"polygon-free",
         [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(Qt::NoBrush);
             QPolygonF line({QPointF(2, 13), QPointF(5, 4), QPointF(10, 10), QPointF(14, 3)});
             // An open line, so Shape can't be used here: it would close and fill the figure. The
             // corner marks are added by hand.
             p.drawPolyline(line);
             for (QPointF c : line) Vertex(p, c);
         }},
        {"parallelogram",
         [](QPainter& p) {
             Shape(p, QPolygonF({QPointF(5, 3), QPointF(14, 3), QPointF(11, 13), QPointF(2, 13)}));
         }},
        {"rectangle",
         [](QPainter& p) {
             Shape(p, QPolygonF({QPointF(2, 4), QPointF(14, 4), QPointF(14, 12), QPointF(2, 12)}));
         }},
        {"rectangle-rotated",
         [](QPainter& p) {
             Shape(p, QPolygonF({QPointF(6, 1.5), QPointF(14.5, 6), QPointF(10, 14.5), QPointF(1.5, 10)}));
         }},
        {"divide",
         [](QPainter& p) {
             // Drawn without corner marks, so the red cut remains the thing that stands out.
             Shape(p, QPolygonF({QPointF(2, 4), QPointF(14, 4), QPointF(14, 12), QPointF(2, 12)}), false);
             QPen cut = InkPen(1.5, Red);
             // Qt measures dashes in pen widths: at a width of 1.5 the dash is 3 units long and
             // the gap 2.25.
             cut.setDashPattern({2, 1.5});
             p.setPen(cut);
             p.drawLine(QPointF(10, 1), QPointF(6, 15));
         }},
        {"scan",
         [](QPainter& p) {
             Raster(p, QRectF(1.5, 1.5, 9, 9));
             p.setPen(InkPen(2.0));
             // An unfilled lens lets the raster show through it.
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(9, 9), 3.5, 3.5);
             p.drawLine(QPointF(11.5, 11.5), QPointF(14.5, 14.5));
         }},
        {"attract",
         [](QPainter& p) {
             QPainterPath m;
             m.moveTo(3, 2);
             m.lineTo(3, 9);
             // The arc starts at 180 degrees, which is (3, 9), where the left leg ended, and runs
             // through the bottom to (13, 9). No joining line appears between leg and arc.
             m.arcTo(QRectF(3, 4, 10, 10), 180, 180);
             m.lineTo(13, 2);
             // Flat caps end the legs squarely. At a width of 3 the left leg covers x from 1.5 to
             // 4.5, the width of the grey pole painted on its end.
             p.setPen(QPen(Red, 3, Qt::SolidLine, Qt::FlatCap));
             p.setBrush(Qt::NoBrush);
             p.drawPath(m);
             p.fillRect(QRectF(1.5, 1, 3, 3), QColor(200, 200, 200));
             p.fillRect(QRectF(11.5, 1, 3, 3), QColor(200, 200, 200));
         }},
        {"auto-text",
         [](QPainter& p) {
             Letter(p, 12, QRectF(0, 0, 11, 13), QStringLiteral("A"));
             p.setPen(InkPen(1.2, Blue));
             p.drawLine(QPointF(9, 14), QPointF(15, 8));
             p.drawLine(QPointF(15, 8), QPointF(12, 8));
             p.drawLine(QPointF(15, 8), QPointF(15, 11));
         }},
        {"pixel",
         [](QPainter& p) {
             p.setPen(InkPen(0.8, QColor(120, 120, 120)));
             // Lines at 2, 6, 10 and 14 in both directions make nine cells; the dark square fills
             // the middle one, between 6 and 10, short of its lines.
             for (int i = 2; i <= 14; i += 4) {
                 p.drawLine(QPointF(i, 2), QPointF(i, 14));
                 p.drawLine(QPointF(2, i), QPointF(14, i));
             }
             p.fillRect(QRectF(6.5, 6.5, 3, 3), Ink);
         }},
        {"raster-object",
         [](QPainter& p) {
             Raster(p, QRectF(1.5, 3.5, 9, 9));
             Plus(p, QPointF(12, 4));
         }},
        {"raster-from-file",
         [](QPainter& p) {
             p.setPen(InkPen(1.0));
             p.setBrush(Qt::white);
             // The upper right corner is cut off, as on the usual sign for a file, and the raster
             // goes on top of the white sheet.
             p.drawPolygon(QPolygonF(
                 {QPointF(2.5, 1.5), QPointF(10, 1.5), QPointF(13.5, 5), QPointF(13.5, 14.5), QPointF(2.5, 14.5)}));
             Raster(p, QRectF(4.5, 6.5, 7, 6));
         }},
        {"complex-icon",
         [](QPainter& p) {
             Pin(p, QPointF(5, 14), Blue, 0.8);
             // The red pin is drawn second and overlaps the blue one where they meet.
             Pin(p, QPointF(11, 15), Red, 0.9);
         }},
        {"icon", [](QPainter& p) { Pin(p, QPointF(8, 15), Red, 1.1); }},
        {"comm-select",
         [](QPainter& p) {
             p.setPen(InkPen(1.2, Green));
             p.drawLine(QPointF(8, 14), QPointF(15, 10));
             Node(p, QPointF(8, 14));
             Node(p, QPointF(14.5, 10.5));
             // The arrow is drawn last so that it lies over the link and its nodes.
             Arrow(p, 1, 0, 0.9);
         }},
        {"comm-line",
         [](QPainter& p) {
             QPolygonF line({QPointF(2, 13), QPointF(6, 4), QPointF(10, 11), QPointF(14, 3)});
             p.setPen(InkPen(1.6, Green));
             p.drawPolyline(line);
             // The nodes follow the line, so their discs hide its corners and ends.
             for (QPointF c : line) Node(p, c);
         }},
        {"comm-object",
         [](QPainter& p) {
             p.setPen(InkPen(1.2));
             p.setBrush(QColor(200, 235, 200));
             p.drawEllipse(QPointF(8, 8), 6, 6);
             p.setPen(InkPen(1.6, Green));
             p.drawLine(QPointF(8, 4), QPointF(8, 12));
             p.drawLine(QPointF(4, 8), QPointF(12, 8));
         }},
        {"comm-from-library",
         [](QPainter& p) {
             p.setPen(InkPen(1.0));
             p.setBrush(QColor(230, 210, 170));
             p.drawRect(QRectF(1.5, 5.5, 9, 9));
             p.drawLine(QPointF(3.5, 8.5), QPointF(8.5, 8.5));
             p.drawLine(QPointF(3.5, 11.5), QPointF(8.5, 11.5));
             p.setBrush(QColor(200, 235, 200));
             // The round sign is painted after the box and covers its corner, as if it were coming
             // out.
             p.drawEllipse(QPointF(11.5, 4.5), 3.5, 3.5);
         }},
        {"link-nodes",
         [](QPainter& p) {
             p.setPen(InkPen(1.6, Green));
             p.drawLine(QPointF(2, 13), QPointF(8, 8));
             p.drawLine(QPointF(8, 8), QPointF(14, 13));
             p.drawLine(QPointF(8, 8), QPointF(8, 2));
             Node(p, QPointF(8, 8), Red);
             // The outer nodes sit half a unit further in than the ends of the lines: with a
             // radius of 2.2 a centre at 2 would be cut by the edge, while 2.5 leaves it whole.
             Node(p, QPointF(2.5, 12.5));
             Node(p, QPointF(13.5, 12.5));
             Node(p, QPointF(8, 2.5));
         }},
        {"align-nodes",
         [](QPainter& p) {
             p.setPen(InkPen(0.8, QColor(150, 150, 150)));
             // Lines at 1.5, 6, 10.5 and 15. These values are exact in binary, so the last one
             // passes the test against 15. The nodes lie on the crossings at 6 and 10.5.
             for (qreal i = 1.5; i <= 15; i += 4.5) {
                 p.drawLine(QPointF(i, 1), QPointF(i, 15));
                 p.drawLine(QPointF(1, i), QPointF(15, i));
             }
             Node(p, QPointF(6, 6));
             Node(p, QPointF(10.5, 10.5));
         }},
        {"comm-to-library",
         [](QPainter& p) {
             p.setPen(InkPen(1.0));
             p.setBrush(QColor(230, 210, 170));
             p.drawRect(QRectF(1.5, 5.5, 9, 9));
             p.setBrush(QColor(200, 235, 200));
             p.drawEllipse(QPointF(6, 10), 2.8, 2.8);
             // The plus tells this picture from the one for taking out of the library, which
             // shares the box and its colours.
             Plus(p, QPointF(12, 4));
         }},
        {"clone",
         [](QPainter& p) {
             p.setPen(InkPen(1.0));
             p.setBrush(QColor(200, 235, 200));
             p.drawEllipse(QPointF(6, 6), 4.5, 4.5);
             p.drawEllipse(QPointF(10, 10), 4.5, 4.5);
         }},
        {"grid",
         [](QPainter& p) {
             p.setPen(InkPen(1.0, Blue));
             // Gives three lines each way, at 2.5, 6.5 and 10.5; the next step, 14.5, is past the
             // limit.
             for (qreal i = 2.5; i <= 14; i += 4) {
                 p.drawLine(QPointF(i, 1), QPointF(i, 15));
                 p.drawLine(QPointF(1, i), QPointF(15, i));
             }
         }},
        {"compass",
         [](QPainter& p) {
             p.setPen(InkPen(1.0));
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
             p.setBrush(Red);
             // The two halves of the needle share the base from (6, 8) to (10, 8); the red one
             // points up and the dark one down.
             p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(10, 8), QPointF(6, 8)}));
             p.setBrush(Ink);
             p.drawPolygon(QPolygonF({QPointF(8, 14.5), QPointF(10, 8), QPointF(6, 8)}));
         }},
        {"to-front",
         [](QPainter& p) {
             p.setPen(InkPen(1.0));
             p.setBrush(QColor(200, 200, 200));
             p.drawRect(QRectF(1.5, 1.5, 8, 8));
             p.setBrush(Fill);
             // Painted second, the blue square covers the corner of the grey one. The picture for
             // the opposite command has the same squares in the reverse order.
             p.drawRect(QRectF(6.5, 6.5, 8, 8));
         }},
        {"to-back",
         [](QPainter& p) {
             p.setPen(InkPen(1.0));
             p.setBrush(Fill);
             p.drawRect(QRectF(6.5, 6.5, 8, 8));
             p.setBrush(QColor(200, 200, 200));
             // Here the grey square is painted second, so the blue one appears to lie behind.
             p.drawRect(QRectF(1.5, 1.5, 8, 8));
         }},
        {"move-background",
         [](QPainter& p) {
             // Raster leaves its thin dark pen set, so the red pen for the cross has to be chosen
             // after it.
             Raster(p, QRectF(1.5, 1.5, 13, 13));
             p.setPen(InkPen(1.8, Red));
             p.drawLine(QPointF(4, 8), QPointF(12, 8));
             p.drawLine(QPointF(8, 4), QPointF(8, 12));
         }},
        {"move-map",
         [](QPainter& p) {
             p.setPen(InkPen(1.8, Blue));
             p.drawLine(QPointF(2, 8), QPointF(14, 8));
             p.drawLine(QPointF(8, 2), QPointF(8, 14));
             // The first point of a triple is the tip of an arrow, the other two are the ends of
             // its barbs.
             for (auto [a, b, c] : {std::tuple{QPointF(2, 8), QPointF(4.5, 5.5), QPointF(4.5, 10.5)},
                                    std::tuple{QPointF(14, 8), QPointF(11.5, 5.5), QPointF(11.5, 10.5)},
                                    std::tuple{QPointF(8, 2), QPointF(5.5, 4.5), QPointF(10.5, 4.5)},
                                    std::tuple{QPointF(8, 14), QPointF(5.5, 11.5), QPointF(10.5, 11.5)}}) {
                 p.drawLine(a, b);
                 p.drawLine(a, c);
             }
         }},
        {"move-caption",
         [](QPainter& p) {
             Letter(p, 11, QRectF(0, 0, 10, 11), QStringLiteral("T"));
             p.setPen(InkPen(1.5, Blue));
             p.drawLine(QPointF(8, 13), QPointF(15, 13));
             p.drawLine(QPointF(13, 11), QPointF(15, 13));
             p.drawLine(QPointF(13, 15), QPointF(15, 13));
         }},
        {"owner", [](QPainter& p) { Person(p, 8); }},
        {"assign-owner",
         [](QPainter& p) {
             // The figure stands two units left of the centre used for the plain owner picture,
             // which makes room for the plus.
             Person(p, 6);
             Plus(p, QPointF(12.5, 4));
         }},
    };
    return painters;
}

// Paints the named picture at the given side length. An unknown name gives a null image, so a
// caller should know that the name is among the painters.
QImage DrawnPicture(const std::string& name, int side)
{
    auto it = Painters().find(name);
    if (it == Painters().end()) return QImage();
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents; without this the background would be leftover memory.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // At a side of 24 one drawing unit is 1.5 pixels. The shapes are drawn anew at that size
    // instead of a small image being stretched, so the edges stay sharp.
    p.scale(side / 16.0, side / 16.0);
    it->second(p);
    return image;
}

// Which picture each tool shows, by the name of its button or menu item.
const std::map<std::string, std::string>& ToolTable()
{
    // The value is either a key of Painters or a freedesktop icon name; ToolPicture tries the
    // painters first. Buttons and menu items for the same command share a value and so look alike.
    static const std::map<std::string, std::string> table = {
        // file
        {"SpeedButton3", "document-new"},
        {"NewMapItem", "document-new"},
        {"OpenMapButton", "document-open"},
        {"N18", "document-open"},
        {"SaveMapButton", "document-save"},
        {"N19", "document-save"},
        {"N17", "document-save-as"},
        {"N29", "document-print"},
        {"N2", "application-exit"},
        // scale
        {"ScaleUpButton", "zoom-in"},
        {"Scale1", "zoom-in"},
        {"ScaleDownButton", "zoom-out"},
        {"Scale2", "zoom-out"},
        {"Scale100Button", "zoom-original"},
        {"N1001", "zoom-original"},
        // clipboard and editing
        {"CutButton", "edit-cut"},
        {"N35", "edit-cut"},
        {"CopyButton", "edit-copy"},
        {"N32", "edit-copy"},
        {"PasteButton", "edit-paste"},
        {"N33", "edit-paste"},
        {"TBClear", "edit-delete"},
        {"TBClearMap", "edit-delete"},
        {"TBClearComm", "edit-delete"},
        {"N52", "edit-find"},
        {"TBUp", "to-front"},
        {"TBDown", "to-back"},
        {"TBUpLevel", "go-up"},
        {"TBDownLevel", "go-down"},
        {"SpeedButton20", "owner"},
        {"SpeedButton21", "assign-owner"},
        // view
        {"SpeedButton14", "document-properties"},
        {"SpeedButton15", "grid"},
        {"SpeedButton8", "compass"},
        {"SpeedButton12", "move-background"},
        {"SpeedButton7", "move-map"},
        {"SpeedButton13", "move-caption"},
        // the map tools
        {"TBSelect", "select"},
        {"TBFill", "fill"},
        {"TBPen", "pen"},
        {"TBFillEx", "fill-between"},
        {"TBLine", "polygon"},
        {"TBLineOrto", "polygon-orthogonal"},
        {"TBLineOrto1", "polygon-free"},
        {"TBRect1", "parallelogram"},
        {"TBRect", "rectangle"},
        {"TBRect2", "rectangle-rotated"},
        {"TBDiv", "divide"},
        {"TBScan", "scan"},
        {"TBAttract", "attract"},
        {"TBAutoText", "auto-text"},
        {"TBColorM", "pixel"},
        {"NoAddObject", "no-add"},
        {"AddRastrObject", "raster-object"},
        {"AddRastrObject1", "raster-from-file"},
        {"AddMark1", "complex-icon"},
        {"AddMark", "icon"},
        // the communication tools
        {"TBCommSelect", "comm-select"},
        {"TBCommLine", "comm-line"},
        {"TBCommObj", "comm-object"},
        {"TBCommObj1", "comm-from-library"},
        {"TBLinkNode", "link-nodes"},
        {"TBAlignNode", "align-nodes"},
        {"TBAddColl", "comm-to-library"},
        {"TBClone", "clone"},
    };
    return table;
}

// A theme's own picture when it has one made for small buttons; otherwise its symbolic
// variant, which stays clear at 16 pixels (Adwaita keeps its coloured pictures at 24 and
// more). A theme without either answers a null icon; the tool keeps its caption then.
QIcon ThemePicture(const QString& name)
{
    QIcon icon = QIcon::fromTheme(name);
    // A theme with sizes 16 and 48 is accepted for its 16, while one with 24 and 48 goes on to the
    // symbolic variant. An icon the theme doesn't have lists no sizes and goes on too.
    for (const QSize& size : icon.availableSizes())
        if (size.width() <= 22) return icon;
    QIcon symbolic = QIcon::fromTheme(name + QStringLiteral("-symbolic"));
    // Without a symbolic variant the large icon is still better than none, and it may itself be
    // null.
    return symbolic.isNull() ? icon : symbolic;
}

} // namespace

// Takes the name of a tool or of a picture: "TBFill" leads to "fill" through the table, while
// "fill" isn't in the table and is used as it stands.
QIcon ToolPicture(const std::string& name)
{
    auto tool = ToolTable().find(name);
    const std::string& picture = tool == ToolTable().end() ? name : tool->second;
    if (Painters().count(picture)) {
        QIcon icon;
        // Three sizes are stored so that QIcon can choose a fitting one on screens with a larger
        // scale.
        for (int side : {16, 24, 32}) icon.addPixmap(QPixmap::fromImage(DrawnPicture(picture, side)));
        return icon;
    }
    return ThemePicture(QString::fromStdString(picture));
}

// True for a listed tool even when its theme icon can't be found on this desktop, so ToolPicture
// may still return a null icon.
bool HasToolPicture(const std::string& name) { return ToolTable().count(name) || Painters().count(name); }

// The names come in the sorted order of the map and include just the tools, not the names of the
// drawn pictures.
std::vector<std::string> ToolPictureNames()
{
    std::vector<std::string> names;
    for (const auto& entry : ToolTable()) names.push_back(entry.first);
    return names;
}

void SetToolPicture(TSpeedButton* button, const std::string& name)
{
    QIcon icon = ToolPicture(name);
    // Without a picture the button isn't touched and keeps what it showed before; a null button is
    // passed over.
    if (button && !icon.isNull()) button->SetPicture(icon);
}

void SetToolPictures(const TComponent& owner)
{
    // Goes through the components owned directly by the owner. A button that already has a glyph
    // keeps it, and one without a name has nothing to look up. Menu items aren't reached here;
    // they have their own overload.
    for (int i = 0; i < owner.ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(owner.Components(i)); b && b->Glyph().isNull() && !b->Name().empty())
            SetToolPicture(b, b->Name());
}

void SetToolPicture(TMenuItem* item, const std::string& name)
{
    QIcon icon = ToolPicture(name);
    // The same rule as for buttons: a null icon leaves the item's present look.
    if (item && !icon.isNull()) item->SetPicture(icon);
}
