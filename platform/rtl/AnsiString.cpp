/*
 * Converts between code page 1251 bytes, UTF-16 and UTF-8, and folds case directly on the bytes.
 * One 128-entry table gives the meaning of the upper half: a byte indexes it, and a hash map built
 * from it answers the way back. The UTF-8 functions go through the same per-character conversions
 * as the UTF-16 ones, so both agree on every byte. Upper case is a written-out rule, the
 * lower-case table is that rule inverted, and comparison folds both sides to upper case.
 */
#include "platform/rtl/AnsiString.h"

#include <array>
#include <unordered_map>

namespace {

// Bytes 0x80..0xFF of code page 1251. The one byte the code page leaves
// undefined (0x98) maps to the C1 control of the same number so it round-trips.
constexpr char16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

const std::unordered_map<char16_t, unsigned char>& ReverseTable()
{
    // Built once, on the first call. The entries of kHigh are all different, so emplace drops none
    // of them.
    static const auto table = [] {
        std::unordered_map<char16_t, unsigned char> m;
        for (int i = 0; i < 128; ++i) m.emplace(kHigh[i], static_cast<unsigned char>(0x80 + i));
        return m;
    }();
    return table;
}

// Picks the shortest form for cp. The euro sign 0x20AC falls in the three-byte branch and gives E2
// 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

unsigned char UpperByte(unsigned char c)
{
    if (c >= 'a' && c <= 'z') return c - 32;
    // 0xE0..0xFF lies exactly 32 above the capitals at 0xC0..0xDF, just as in ASCII.
    if (c >= 0xE0) return c - 32; // а..я
    // The remaining pairs have no common distance (0xB8 is 16 above its capital, 0xB3 only 1), so
    // each is listed. Bytes without a capital come back unchanged.
    switch (c) {
    case 0xB8: return 0xA8; // ё
    case 0x90: return 0x80; // ђ
    case 0x83: return 0x81; // ѓ
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9D: return 0x8D;
    case 0x9E: return 0x8E;
    case 0x9F: return 0x8F;
    case 0xA2: return 0xA1;
    case 0xB3: return 0xB2;
    case 0xB4: return 0xA5;
    case 0xBA: return 0xAA;
    case 0xBC: return 0xA3;
    case 0xBE: return 0xBD;
    case 0xBF: return 0xAF;
    default: return c;
    }
}

const std::array<unsigned char, 256>& LowerTable()
{
    static const auto table = [] {
        std::array<unsigned char, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
        // Starting from the identity, each byte with a different capital writes itself into that
        // capital's slot: 0xB8 has the capital 0xA8, so t[0xA8] becomes 0xB8. No two bytes share a
        // capital in UpperByte, so no slot is written twice; a new pair there must keep this true.
        for (int i = 0; i < 256; ++i) {
            unsigned char u = UpperByte(static_cast<unsigned char>(i));
            if (u != i) t[u] = static_cast<unsigned char>(i);
        }
        return t;
    }();
    return table;
}

} // namespace

char16_t AnsiCharToWide(unsigned char c) { return c < 0x80 ? char16_t(c) : kHigh[c - 0x80]; }

unsigned char WideCharToAnsi(char16_t c)
{
    if (c < 0x80) return static_cast<unsigned char>(c);
    const auto& rev = ReverseTable();
    auto it = rev.find(c);
    return it == rev.end() ? '?' : it->second;
}

std::u16string AnsiToWide(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    for (unsigned char c : s) out += AnsiCharToWide(c);
    return out;
}

AnsiString WideToAnsi(std::u16string_view s)
{
    AnsiString out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        // A surrogate pair is one character outside the code page.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            ++i;
            out += '?';
            continue;
        }
        // An unpaired surrogate also lands here, is not in the table and becomes a single '?'.
        out += static_cast<char>(WideCharToAnsi(c));
    }
    return out;
}

std::string AnsiToUtf8(std::string_view s)
{
    std::string out;
    // Cyrillic letters take two bytes each; the few three-byte characters, such as the euro sign,
    // may make the string grow past this.
    out.reserve(s.size() * 2);
    for (unsigned char c : s) AppendUtf8(out, AnsiCharToWide(c));
    return out;
}

// Malformed input raises nothing: it turns into '?' and decoding goes on where it can. For valid
// input, D0 90 gives 0x10 from the lead byte, then (0x10 << 6) | 0x10 = 0x0410, which is byte
// 0xC0.
AnsiString Utf8ToAnsi(std::string_view u)
{
    AnsiString out;
    out.reserve(u.size());
    size_t i = 0;
    while (i < u.size()) {
        unsigned char c = u[i];
        char32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            // A continuation byte without a lead, or 0xF8 and above, costs one '?' per byte.
            out += '?';
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text gives one '?' for all that remains, and u[i +
        // k] below stays in range.
        if (i + len > u.size()) {
            out += '?';
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = u[i + k];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out += '?';
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded
            // afresh: C3 41 gives "?A".
            ++i;
            continue;
        }
        i += len;
        // The test must come before the cast: 0x10410 cut to 16 bits would be 0x0410 and pass for
        // a Cyrillic letter.
        out += cp > 0xFFFF ? '?' : static_cast<char>(WideCharToAnsi(static_cast<char16_t>(cp)));
    }
    return out;
}

AnsiString AnsiUpperCase(std::string_view s)
{
    AnsiString out(s);
    for (auto& c : out) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
    return out;
}

AnsiString AnsiLowerCase(std::string_view s)
{
    const auto& t = LowerTable();
    AnsiString out(s);
    for (auto& c : out) c = static_cast<char>(t[static_cast<unsigned char>(c)]);
    return out;
}

// Orders by the byte values of the capitals, not by the alphabet: 0xB8 folds to 0xA8 and so sorts
// before every letter from 0xC0 on. When one text is a prefix of the other, the shorter comes
// first. Only the sign of the result has meaning.
int AnsiCompareText(std::string_view a, std::string_view b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        int ca = UpperByte(static_cast<unsigned char>(a[i]));
        int cb = UpperByte(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Folding works byte for byte, so texts of different length can never match and need no walk.
bool AnsiSameText(std::string_view a, std::string_view b) { return a.size() == b.size() && AnsiCompareText(a, b) == 0; }
