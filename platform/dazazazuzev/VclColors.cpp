/*
 * Maps a VCL colour value to a Qt colour, taking system colours from the given palette and plain
 * colours from the value itself.
 */
#include "platform/dazazazuzev/VclColors.h"

QColor VclColorToQColor(uint32_t color, const QPalette& palette)
{
    if ((color & 0xFF000000u) == 0xFF000000u) {
        // Only the low byte selects the system colour; numbers without a case take the window
        // background.
        switch (color & 0xFFu) {
        case 4: // menu
        case 15: return palette.color(QPalette::Button);
        case 5: return palette.color(QPalette::Base);
        case 7:
        case 8: return palette.color(QPalette::WindowText);
        case 13: return palette.color(QPalette::Highlight);
        case 14: return palette.color(QPalette::HighlightedText);
        case 16: return palette.color(QPalette::Dark);
        case 17: return palette.color(QPalette::Disabled, QPalette::Text);
        case 18: return palette.color(QPalette::ButtonText);
        case 20: return palette.color(QPalette::Light);
        case 21: return palette.color(QPalette::Shadow);
        case 22: return palette.color(QPalette::Midlight);
        case 23: return palette.color(QPalette::ToolTipText);
        case 24: return palette.color(QPalette::ToolTipBase);
        default: return palette.color(QPalette::Window);
        }
    }
    // Red sits in the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}
