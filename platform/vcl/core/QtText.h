#pragma once
// The GUI's boundary: the system's texts are code page 1251, Qt's are UTF-16.
#include <string_view>

#include <QString>

#include "platform/rtl/AnsiString.h"

QString AnsiToQString(std::string_view s);
AnsiString QStringToAnsi(const QString& s);
