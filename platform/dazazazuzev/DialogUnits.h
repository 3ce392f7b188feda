#pragma once
// The descriptions place their controls in pixels of the platform's 8-point dialog font
// (average character width 6, line height 13). Forms are laid out in those dialog units:
// x positions and widths scale by the running font's average character width, y positions
// and heights by its line height, so every text fits with any font.
#include <QFont>

struct TDialogUnits {
    double X = 1.0;
    double Y = 1.0;

    // Positions and extents from the absolute coordinates, so neighbours stay neighbours.
    int Left(int x) const;
    int Top(int y) const;
    int Width(int x, int width) const;
    int Height(int y, int height) const;
};

// The design font's metrics the descriptions were drawn for.
inline constexpr double kDesignCharWidth = 6.0;
inline constexpr double kDesignLineHeight = 13.0;

TDialogUnits DialogUnitsOf(const QFont& font);

// The font of every form and box: Liberation Sans, metric-compatible with the sans fonts
// the descriptions assume, at the design's 8 points, larger on a desktop whose own font is
// larger than the toolkit's default of 9 points.
QFont DialogFontFor(const QFont& desktop);
// DialogFontFor the application's font: the one choice every form and box uses.
QFont DialogFont();
