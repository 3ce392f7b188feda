/*
 * Turns TColor values into Qt colours and back. ColorToQColor picks a palette, the running
 * application's or a fixed classic one, and has the value resolved on it. ColorToRGB takes the
 * same path for system colours and returns through QColorToColor.
 */
#include "platform/vcl/core/Colors.h"

#include <QGuiApplication>
#include <QPalette>

#include "platform/vcl/core/SystemColors.h"

namespace {

// The classic desktop colours, for when no application is there to ask.
const QPalette& ClassicPalette()
{
    // Built on the first call and kept, so the returned reference stays valid. The values have red
    // in the low byte: 0x6A240A is red 0x0A, green 0x24, blue 0x6A.
    static const QPalette palette = [] {
        QPalette p;
        auto set = [&p](QPalette::ColorRole role, TColor c) {
            p.setColor(QPalette::Active, role, ColorRefToQColor(c));
        };
        set(QPalette::Window, 0xC8D0D4);
        set(QPalette::Button, 0xC8D0D4);
        set(QPalette::Base, 0xFFFFFF);
        set(QPalette::Text, 0x000000);
        set(QPalette::WindowText, 0x000000);
        set(QPalette::ButtonText, 0x000000);
        set(QPalette::Highlight, 0x6A240A);
        set(QPalette::HighlightedText, 0xFFFFFF);
        set(QPalette::Light, 0xFFFFFF);
        set(QPalette::Midlight, 0xC8D0D4);
        set(QPalette::Mid, 0xA0A0A0);
        set(QPalette::Dark, 0x808080);
        set(QPalette::Shadow, 0x404040);
        set(QPalette::ToolTipText, 0x000000);
        set(QPalette::ToolTipBase, 0xE1FFFF);
        set(QPalette::Link, 0xCC6600);
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
        p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
        return p;
    }();
    return palette;
}

} // namespace

TColor QColorToColor(const QColor& color)
{
    // Alpha is dropped.
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

QColor ColorToQColor(TColor color)
{
    // The const reference keeps the chosen palette copy alive until the function returns.
    const QPalette& palette = qGuiApp ? QGuiApplication::palette() : ClassicPalette();
    // A system colour the platform does not know takes the window's ground.
    return SystemColorToQColor(color, palette, palette.color(QPalette::Window));
}

TColor ColorToRGB(TColor color)
{
    if (IsSystemColor(color)) return QColorToColor(ColorToQColor(color));
    // A plain colour keeps its low 24 bits only.
    return color & 0xFFFFFF;
}
