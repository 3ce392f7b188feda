#include "platform/dazazazuzev/DialogUnits.h"

#include <cmath>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QString>

namespace {

// The design size: the platform's 8 points are 11 pixels at 96 dots per inch.
constexpr double kDesignPointSize = 8.25;
constexpr double kToolkitDefaultPointSize = 9.0;

int Scaled(double v, double factor) { return int(std::lround(v * factor)); }

} // namespace

int TDialogUnits::Left(int x) const { return Scaled(x, X); }
int TDialogUnits::Top(int y) const { return Scaled(y, Y); }
int TDialogUnits::Width(int x, int width) const { return Scaled(double(x) + width, X) - Scaled(x, X); }
int TDialogUnits::Height(int y, int height) const { return Scaled(double(y) + height, Y) - Scaled(y, Y); }

TDialogUnits DialogUnitsOf(const QFont& font)
{
    // As the platform measures a dialog font: the mean advance of the 52 Latin letters, and
    // the cell height with ascent and descent each rounded up.
    QFontMetricsF m(font);
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    double average = m.horizontalAdvance(letters) / 52.0;
    double height = std::ceil(m.ascent()) + std::ceil(m.descent());
    TDialogUnits u;
    if (average > 0) u.X = average / kDesignCharWidth;
    if (height > 0) u.Y = height / kDesignLineHeight;
    return u;
}

QFont DialogFontFor(const QFont& desktop)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    double desktopSize = QFontInfo(desktop).pointSizeF();
    double size = kDesignPointSize;
    if (desktopSize > kToolkitDefaultPointSize) size *= desktopSize / kToolkitDefaultPointSize;
    font.setPointSizeF(size);
    return font;
}

QFont DialogFont() { return DialogFontFor(QApplication::font()); }
