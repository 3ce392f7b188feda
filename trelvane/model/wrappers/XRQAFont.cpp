/*
 * Gives a script access to a font's name, color, size and style. DoInvoke handles the whole call
 * itself: a result pointer makes it a read, its absence a write. With no font attached, reads give
 * an empty text or 0 and writes do nothing.
 */
#include "trelvane/model/wrappers/XRQAFont.h"

#include "trelvane/model/core/VariantRoutines.h"

namespace {

// The order matches the case numbers 0 to 3 in DoInvoke, so both change together.
constexpr TDispMember FontMembers[] = {
    {"Name", dkGetPut, 0},
    {"Color", dkGetPut, 0},
    {"Size", dkGetPut, 0},
    {"Style", dkGetPut, 0},
};

// The script's style bits: bold 8, italic 4, underline 2, strike-out 1.
constexpr struct {
    int Bit;
    TFontStyle Style;
} StyleBits[] = {{8, fsBold}, {4, fsItalic}, {2, fsUnderline}, {1, fsStrikeOut}};

} // namespace

std::span<const TDispMember> TXRQAFont::Members() const { return FontMembers; }

// COM passes arguments last first, so rgvarg[0] is the last one given, which in a property put is
// the new value.
HRESULT TXRQAFont::DoInvoke(DISPID dispIdMember, WORD, DISPPARAMS* pDispParams, VARIANT* pVarResult, UINT*)
{
    // Neither the flags nor the count decide the form; a write without an argument,
    // or with one of the wrong type, changes nothing.
    VARIANT* arg = pDispParams && pDispParams->rgvarg && pDispParams->cArgs ? &pDispParams->rgvarg[0] : nullptr;
    int32_t n = 0;
    switch (dispIdMember) {
    case 0:
        if (pVarResult)
            VariantSetText(pVarResult, FFont ? FFont->Name() : AnsiString());
        else if (FFont && arg && arg->vt == VT_BSTR)
            FFont->SetName(BstrToAnsi(arg->bstrVal));
        break;
    case 1:
        if (pVarResult)
            VariantSetInt(pVarResult, FFont ? static_cast<int32_t>(FFont->Color()) : 0);
        else if (FFont && arg && VariantToInt(*arg, n))
            FFont->SetColor(static_cast<TColor>(n));
        break;
    case 2:
        if (pVarResult)
            VariantSetInt(pVarResult, FFont ? FFont->Size() : 0);
        else if (FFont && arg && VariantToInt(*arg, n))
            FFont->SetSize(n);
        break;
    case 3:
        if (pVarResult) {
            // The sum of the bits set: a bold, underlined font reads as 8 + 2 = 10.
            int32_t bits = 0;
            if (FFont)
                for (auto& s : StyleBits)
                    if (FFont->HasStyle(s.Style)) bits |= s.Bit;
            VariantSetInt(pVarResult, bits);
        } else if (FFont && arg && VariantToInt(*arg, n)) {
            // Styles are only ever added.
            for (auto& s : StyleBits)
                if (uint16_t(n) & s.Bit) FFont->Include(s.Style);
        }
        break;
    default:
        // An unknown id still ends in S_OK, with an empty result.
        if (pVarResult) VariantClearValue(pVarResult);
        break;
    }
    return S_OK;
}
