#pragma once
// VCL colour values: 0x00BBGGRR, or 0xFF0000nn for the system colour number nn (the button
// face 0xFF00000F is what the program passes as a background).
#include <cstdint>

#include <QColor>
#include <QPalette>

QColor VclColorToQColor(uint32_t color, const QPalette& palette);
