#pragma once
// Texts put into a dialog description at run time (layer names, parameter values) are
// outside input: a label text runs to the next ")" and a list item to the next "," or ")",
// so such a character in a name would end the argument early and the rest of the name
// would be read as further controls, or shift the items of the list.
#include <string_view>

#include "platform/rtl/AnsiString.h"

namespace daza_detail {
inline AnsiString MakeSafe(std::string_view s, bool item)
{
    AnsiString out;
    out.reserve(s.size());
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c == ')')
            out += ']';
        else if (c == '(')
            out += '['; // keeps the brackets paired as the user sees them
        else if (c < 0x20)
            out += ' '; // a zero byte would cut the description short
        else if (item && c == ',')
            out += '\x82'; // the low single quote, which looks like a comma
        else
            out += ch;
    }
    return out;
}
} // namespace daza_detail

// A text that is the last argument of an item (LABEL text, caption).
inline AnsiString DialogSafeText(std::string_view s) { return daza_detail::MakeSafe(s, false); }
// One item of a COMBOBOX list.
inline AnsiString DialogSafeItem(std::string_view s) { return daza_detail::MakeSafe(s, true); }
