#include "platform/vcl/core/Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The classic values, for when no application palette is there to ask.
TColor FallbackSystemColor(unsigned index)
{
    switch (index) {
    case 5: return 0xFFFFFF;
    case 8: return 0x000000;
    case 13: return 0x6A240A;
    case 14: return 0xFFFFFF;
    case 16: return 0x808080;
    case 17: return 0x808080;
    case 18: return 0x000000;
    case 20: return 0xFFFFFF;
    case 23: return 0x000000;
    case 24: return 0xE1FFFF;
    default: return 0xC8D0D4; // the button face, also for numbers we do not know
    }
}

bool PaletteRole(unsigned index, QPalette::ColorGroup& group, QPalette::ColorRole& role)
{
    group = QPalette::Active;
    switch (index) {
    case 1: role = QPalette::Window; return true;
    case 5: role = QPalette::Base; return true;
    case 8: role = QPalette::Text; return true;
    case 13: role = QPalette::Highlight; return true;
    case 14: role = QPalette::HighlightedText; return true;
    case 15: role = QPalette::Button; return true;
    case 16: role = QPalette::Mid; return true;
    case 17:
        group = QPalette::Disabled;
        role = QPalette::Text;
        return true;
    case 18: role = QPalette::ButtonText; return true;
    case 20: role = QPalette::Light; return true;
    case 23: role = QPalette::ToolTipText; return true;
    case 24: role = QPalette::ToolTipBase; return true;
    default: return false;
    }
}

} // namespace

TColor QColorToColor(const QColor& color)
{
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

QColor ColorToQColor(TColor color)
{
    if (color & clSystemColor) {
        unsigned index = color & 0xFF;
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        if (qGuiApp && PaletteRole(index, group, role)) return QGuiApplication::palette().color(group, role);
        color = FallbackSystemColor(index);
    }
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor ColorToRGB(TColor color)
{
    if (color & clSystemColor) return QColorToColor(ColorToQColor(color));
    return color & 0xFFFFFF;
}
