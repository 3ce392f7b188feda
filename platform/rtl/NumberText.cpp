/*
 * Parses and formats numbers. The Try functions trim the text, check it character by character,
 * and on failure return false with the result untouched; the raising and defaulting forms wrap
 * them. The 32-bit parser runs the 64-bit one and then narrows. DecimalSeparator affects only
 * FloatToStr, since parsing takes the comma and the dot alike.
 */
#include "platform/rtl/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/Exceptions.h"

char DecimalSeparator = '.';

AnsiString IntToStr(int64_t v) { return std::to_string(v); }

// digits is a minimum width filled with zeros: 0x1F with 4 gives "001F", and longer values are not
// cut.
AnsiString IntToHex(uint64_t v, int digits)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*llX", digits, static_cast<unsigned long long>(v));
    return buf;
}

namespace {

// Drops every byte up to the space, so tabs and line ends go too. The result is a view into the
// caller's text.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

} // namespace

bool TryStrToInt64(const AnsiString& text, int64_t& out)
{
    std::string_view s = Trim(text);
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return false;
    uint64_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        // Tests before multiplying, so v never wraps. In base 10 with v = 1844674407370955161, a
        // next digit of 5 just reaches UINT64_MAX and passes, while 6 fails.
        if (v > (UINT64_MAX - d) / base) return false;
        v = v * base + d;
    }
    if (base == 16) {
        // Hex texts give the bit pattern, as the run-time library reads them.
        out = neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
        return true;
    }
    if (neg) {
        // The negative range reaches one further than the positive, so "-9223372036854775808" is
        // accepted. Subtracting in unsigned arithmetic avoids negating a value that int64_t cannot
        // hold.
        if (v > uint64_t(INT64_MAX) + 1) return false;
        out = static_cast<int64_t>(0 - v);
    } else {
        if (v > uint64_t(INT64_MAX)) return false;
        out = static_cast<int64_t>(v);
    }
    return true;
}

bool TryStrToInt(const AnsiString& text, int32_t& out)
{
    int64_t v;
    if (!TryStrToInt64(text, v)) return false;
    std::string_view s = Trim(text);
    // The text has already parsed, so one of these characters can only belong to the hex prefix.
    bool hex = s.find('$') != std::string_view::npos || s.find('x') != std::string_view::npos ||
               s.find('X') != std::string_view::npos;
    if (hex) {
        // Hex may fill all 32 bits: "$FFFFFFFF" gives -1, while the same value in decimal,
        // 4294967295, is refused below.
        if (v > int64_t(UINT32_MAX) || v < INT32_MIN) return false;
        out = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

int32_t StrToInt(const AnsiString& s)
{
    int32_t v;
    if (!TryStrToInt(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
    return v;
}

int32_t StrToIntDef(const AnsiString& s, int32_t def)
{
    int32_t v;
    return TryStrToInt(s, v) ? v : def;
}

bool TryStrToFloat(const AnsiString& text, double& out)
{
    // A copy, because the loop rewrites a comma to the dot that strtod expects.
    std::string s(Trim(text));
    if (s.empty()) return false;
    // Only digits, one separator, sign and exponent; strtod would take "inf" or hex.
    bool sep = false, digit = false, exp = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char& c = s[i];
        if (c >= '0' && c <= '9') {
            digit = true;
            continue;
        }
        // A second separator, or one after the exponent mark, falls through to the failure:
        // "1.234,5" is refused.
        if ((c == ',' || c == '.') && !sep && !exp) {
            sep = true;
            c = '.';
            continue;
        }
        if ((c == 'e' || c == 'E') && digit && !exp) {
            exp = true;
            // Steps over the exponent's sign, as signs are otherwise allowed only at the start;
            // "1e" and "1e+" then fail for want of a digit.
            if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) ++i;
            if (i + 1 >= s.size()) return false;
            continue;
        }
        if ((c == '+' || c == '-') && i == 0) continue;
        return false;
    }
    if (!digit) return false;
    errno = 0;
    char* end = nullptr;
    // strtod follows the C locale, which the program never changes.
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

double StrToFloat(const AnsiString& s)
{
    double v;
    if (!TryStrToFloat(s, v)) throw EConvertError("'" + s + "' is not a valid floating point value");
    return v;
}

AnsiString FloatToStr(double v)
{
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    AnsiString s = buf;
    // %G drops trailing zeros; keep the exponent compact ("1E+15" -> "1E15").
    auto e = s.find('E');
    if (e != AnsiString::npos) {
        // For 0.00001 the text "1E-05" splits into "1" and "-05" and is joined again as "1E-5".
        AnsiString mant = s.substr(0, e), ex = s.substr(e + 1);
        bool neg = !ex.empty() && ex[0] == '-';
        if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) ex.erase(0, 1);
        while (ex.size() > 1 && ex[0] == '0') ex.erase(0, 1);
        s = mant + "E" + (neg ? "-" : "") + ex;
    }
    for (auto& c : s)
        if (c == '.') c = DecimalSeparator;
    // Negative zero, or the text "-0", is shown without its sign.
    if (s == "-0") s = "0";
    return s;
}
