/*
 * Allocates length-prefixed wide strings and makes, compares, prints and parses GUIDs. A string
 * pointer handed out here points 4 bytes into its heap block, and freeing or measuring steps back
 * by the same 4 bytes, so both work only on pointers from these allocators. GUID text and fields
 * convert both ways without loss.
 */
#include "platform/ole/OleTypes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

// COM fixes the values of these interface ids, so they must not change.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && std::memcmp(a.Data4, b.Data4, 8) == 0;
}

// The length in bytes sits in the four bytes before the text; the text ends with a zero.
BSTR SysAllocStringLen(const OLECHAR* s, UINT len)
{
    // Room for the prefix, the text and its final zero: 3 characters take 4 + 4 * 2 = 12 bytes,
    // and the prefix then says 6, leaving the zero out.
    auto* block = static_cast<uint8_t*>(std::malloc(4 + (size_t(len) + 1) * sizeof(OLECHAR)));
    if (!block) return nullptr;
    uint32_t bytes = len * sizeof(OLECHAR);
    std::memcpy(block, &bytes, 4);
    auto* text = reinterpret_cast<OLECHAR*>(block + 4);
    // Without a source the text is zeroed, giving a buffer of len characters to fill later.
    if (s)
        std::memcpy(text, s, size_t(len) * sizeof(OLECHAR));
    else
        std::memset(text, 0, size_t(len) * sizeof(OLECHAR));
    text[len] = 0;
    return text;
}

BSTR SysAllocString(const OLECHAR* s)
{
    // Null stays null, whereas an empty text gets a block of its own with length 0.
    if (!s) return nullptr;
    UINT n = 0;
    while (s[n]) ++n;
    return SysAllocStringLen(s, n);
}

void SysFreeString(BSTR s)
{
    if (s) std::free(reinterpret_cast<uint8_t*>(s) - 4);
}

UINT SysStringLen(BSTR s)
{
    if (!s) return 0;
    uint32_t bytes;
    // Reads the stored length instead of searching for a zero, so zeros inside the text are
    // counted.
    std::memcpy(&bytes, reinterpret_cast<uint8_t*>(s) - 4, 4);
    return bytes / sizeof(OLECHAR);
}

GUID CreateGuid()
{
    static std::random_device rd;
    static std::mt19937_64 gen(((uint64_t)rd() << 32) ^ rd());
    uint8_t b[16];
    for (int i = 0; i < 16; i += 8) {
        uint64_t r = gen();
        std::memcpy(b + i, &r, 8);
    }
    // This byte becomes the high half of Data3, so the third group of the text starts with 4: 0xA7
    // turns into 0x47.
    b[6] = (b[6] & 0x0F) | 0x40; // version 4
    b[8] = (b[8] & 0x3F) | 0x80; // variant 10xx
    GUID g;
    // Built from the high byte down, so the text shows the bytes of b in order on any machine.
    g.Data1 = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    g.Data2 = static_cast<uint16_t>((b[4] << 8) | b[5]);
    g.Data3 = static_cast<uint16_t>((b[6] << 8) | b[7]);
    std::memcpy(g.Data4, b + 8, 8);
    return g;
}

std::string GuidToString(const GUID& g)
{
    // The text has 38 characters and a final zero, so 40 bytes are enough.
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

bool StringToGuid(const std::string& t, GUID& out)
{
    // The length is tested first, which makes the fixed positions here and in hex valid.
    if (t.size() != 38 || t[0] != '{' || t[37] != '}' || t[9] != '-' || t[14] != '-' || t[19] != '-' || t[24] != '-')
        return false;
    auto hex = [&](size_t pos, int n, uint64_t& v) {
        v = 0;
        for (int i = 0; i < n; ++i) {
            char c = t[pos + i];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        return true;
    };
    uint64_t a, b, c, d, e;
    // All groups are parsed before out is written, so bad text leaves out unchanged. The longest
    // group, 12 digits, needs 48 bits and fits.
    if (!hex(1, 8, a) || !hex(10, 4, b) || !hex(15, 4, c) || !hex(20, 4, d) || !hex(25, 12, e)) return false;
    out.Data1 = static_cast<uint32_t>(a);
    out.Data2 = static_cast<uint16_t>(b);
    out.Data3 = static_cast<uint16_t>(c);
    out.Data4[0] = uint8_t(d >> 8);
    out.Data4[1] = uint8_t(d);
    // Takes the high byte first: the shift runs from 40 down to 0, so 0123456789AB is stored as
    // 01, 23, 45, 67, 89, AB.
    for (int i = 0; i < 6; ++i) out.Data4[2 + i] = uint8_t(e >> (40 - 8 * i));
    return true;
}
