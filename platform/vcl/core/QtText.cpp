/*
 * Both directions pass an explicit length along with the UTF-16 units, so neither relies on a
 * terminating zero.
 */
#include "platform/vcl/core/QtText.h"

QString AnsiToQString(std::string_view s)
{
    std::u16string w = AnsiToWide(s);
    return QString::fromUtf16(w.data(), static_cast<qsizetype>(w.size()));
}

AnsiString QStringToAnsi(const QString& s)
{
    return WideToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())));
}
