#pragma once
// The one rule for the platform's colour values, shared by the component layer and the
// dialog library (header only: the dialog library is a shared library of its own). A value
// is a plain COLORREF (red in the low byte; the high byte is ignored), or, with bit 31 set,
// system colour n in its low 24 bits (0x8000000F and the VCL's 0xFF00000F are both the
// button face), which is the running desktop's colour of the matching palette role.
#include <cstdint>

#include <QColor>
#include <QPalette>

inline constexpr uint32_t kSystemColorFlag = 0x80000000u;
// The highest system colour number the platform knows (the menu bar).
inline constexpr uint32_t kLastSystemColor = 30;

inline bool IsSystemColor(uint32_t color) { return (color & kSystemColorFlag) != 0; }

// The palette role that stands for system colour n; false for a number the platform
// does not know.
inline bool SystemColorRole(uint32_t n, QPalette::ColorGroup& group, QPalette::ColorRole& role)
{
    group = QPalette::Active;
    switch (n) {
    case 0: role = QPalette::Button; return true;          // scroll bar
    case 1: role = QPalette::Window; return true;          // desktop
    case 2: role = QPalette::Highlight; return true;       // active caption
    case 3: role = QPalette::Mid; return true;             // inactive caption
    case 4: role = QPalette::Window; return true;          // menu
    case 5: role = QPalette::Base; return true;            // window
    case 6: role = QPalette::Shadow; return true;          // window frame
    case 7: role = QPalette::WindowText; return true;      // menu text
    case 8: role = QPalette::Text; return true;            // window text
    case 9: role = QPalette::HighlightedText; return true; // caption text
    case 10:                                               // active border
    case 11: role = QPalette::Button; return true;         // inactive border
    case 12: role = QPalette::Dark; return true;           // application workspace
    case 13: role = QPalette::Highlight; return true;
    case 14: role = QPalette::HighlightedText; return true;
    case 15: role = QPalette::Button; return true; // button face
    case 16: role = QPalette::Dark; return true;   // button shadow
    case 17:
        group = QPalette::Disabled;
        role = QPalette::Text;
        return true; // grey text
    case 18: role = QPalette::ButtonText; return true;
    case 19:
        group = QPalette::Disabled;
        role = QPalette::WindowText;
        return true;                                 // inactive caption text
    case 20: role = QPalette::Light; return true;    // button highlight
    case 21: role = QPalette::Shadow; return true;   // 3-D dark shadow
    case 22: role = QPalette::Midlight; return true; // 3-D light
    case 23: role = QPalette::ToolTipText; return true;
    case 24: role = QPalette::ToolTipBase; return true;
    case 26: role = QPalette::Link; return true;      // hot-tracked item
    case 27: role = QPalette::Highlight; return true; // active caption gradient
    case 28: role = QPalette::Mid; return true;       // inactive caption gradient
    case 29: role = QPalette::Highlight; return true; // menu highlight
    case 30: role = QPalette::Window; return true;    // menu bar
    default: return false;
    }
}

// A plain COLORREF (red in the low byte) as a Qt colour.
inline QColor ColorRefToQColor(uint32_t color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// The colour a value stands for on this palette; outOfRange for a system colour number
// the platform does not know (the caller's own default: a background stays readable).
inline QColor SystemColorToQColor(uint32_t color, const QPalette& palette, const QColor& outOfRange)
{
    if (IsSystemColor(color)) {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        if (!SystemColorRole(color & 0x00FFFFFFu, group, role)) return outOfRange;
        return palette.color(group, role);
    }
    return ColorRefToQColor(color);
}
