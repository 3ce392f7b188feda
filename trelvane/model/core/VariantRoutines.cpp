/*
 * Sets, clears, copies and converts VARIANTs under one ownership rule: a value holds a counted
 * reference to its object, while a string is freed only where the owner asks for it through
 * VariantFreeOwned. The typed setters and VariantCopyValue clear the target first, so its type
 * must already be valid. VariantSetEmpty makes fresh memory ready for them. The converters at the
 * end take the VARIANT by value and change no ownership.
 */
#include "trelvane/model/core/VariantRoutines.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/rtl/NumberText.h"

// The caller owns the new string. Its length is passed explicitly, so a zero character inside the
// text does not cut it short.
BSTR AnsiToBstr(const AnsiString& text)
{
    std::u16string w = AnsiToWide(text);
    return SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
}

// A null BSTR counts as an empty text. The length comes from the string's own prefix and not from
// a terminator.
AnsiString BstrToAnsi(BSTR s)
{
    if (!s) return AnsiString();
    return WideToAnsi(std::u16string_view(s, SysStringLen(s)));
}

// Only the type is written and the old content is not looked at, so a reference or string held
// before would be lost without release.
void VariantSetEmpty(VARIANT* v)
{
    if (v) v->vt = VT_EMPTY;
}

void VariantClearValue(VARIANT* v)
{
    if (!v) return;
    if (v->vt == VT_DISPATCH) {
        if (v->pdispVal) v->pdispVal->Release();
        v->pdispVal = nullptr;
    } else if (v->vt == VT_UNKNOWN) {
        // Copies add a reference to an unknown pointer; clearing gives it back.
        if (v->punkVal) v->punkVal->Release();
        v->punkVal = nullptr;
    } else if (v->vt == VT_BSTR) {
        v->bstrVal = nullptr;
    }
    v->vt = VT_NULL;
}

void VariantFreeOwned(VARIANT* v)
{
    if (!v) return;
    if (v->vt == VT_BSTR) {
        SysFreeString(v->bstrVal);
        v->bstrVal = nullptr;
    }
    VariantClearValue(v);
}

void VariantSetText(VARIANT* v, const AnsiString& text)
{
    if (!v) return;
    VariantClearValue(v);
    v->vt = VT_BSTR;
    v->bstrVal = AnsiToBstr(text);
}

void VariantSetInt(VARIANT* v, int32_t value)
{
    if (!v) return;
    VariantClearValue(v);
    v->vt = VT_I4;
    v->lVal = value;
}

void VariantSetBool(VARIANT* v, uint8_t value)
{
    if (!v) return;
    VariantClearValue(v);
    v->vt = VT_BOOL;
    v->boolVal = static_cast<int16_t>(value);
}

void VariantSetDispatch(VARIANT* v, IDispatch* disp)
{
    if (!v) return;
    VariantClearValue(v);
    v->vt = VT_DISPATCH;
    v->pdispVal = disp;
}

void VariantSetDouble(VARIANT* v, double value)
{
    if (!v) return;
    VariantClearValue(v);
    v->vt = VT_R8;
    v->dblVal = value;
}

// The target is cleared before the copy, which drops a string in it unfreed; an owner calls
// VariantFreeOwned on it beforehand. The by-value source still shares its string or object pointer
// with the caller's VARIANT, so the string and object cases below must give the target a string or
// reference of its own.
void VariantCopyValue(VARIANT* dest, VARIANT source)
{
    if (!dest) return;
    VariantClearValue(dest);
    switch (source.vt) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_DATE:
    case VT_BOOL:
    case VT_I1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8: *dest = source; break;
    case VT_UINT:
        *dest = source;
        // The copy is stored as VT_UI4, so a reader of the target does not meet VT_UINT.
        dest->vt = VT_UI4;
        break;
    case VT_BSTR:
        // A deep copy through the single-byte code page.
        std::memcpy(dest, &source, sizeof(VARIANT));
        dest->bstrVal = AnsiToBstr(VariantToText(source));
        break;
    case VT_DISPATCH: {
        IDispatch* d = nullptr;
        if (source.pdispVal) {
            void* p = nullptr;
            // A successful QueryInterface has already counted the reference, so no AddRef follows.
            // If it fails, the target is still VT_DISPATCH but with a null pointer.
            if (source.pdispVal->QueryInterface(IID_IDispatch, &p) == S_OK) d = static_cast<IDispatch*>(p);
        }
        std::memcpy(dest, &source, sizeof(VARIANT));
        dest->pdispVal = d;
        break;
    }
    case VT_UNKNOWN:
        std::memcpy(dest, &source, sizeof(VARIANT));
        if (dest->punkVal) dest->punkVal->AddRef();
        break;
    // The remaining types, VT_EMPTY, VT_NULL and VT_UI1 among them, are copied bit for bit; a
    // pointer in one of them stays shared with the source.
    default: std::memcpy(dest, &source, sizeof(VARIANT)); break;
    }
}

namespace {

// OLE dates count days from 30 December 1899; the fraction is the time of day.
AnsiString DateText(double date)
{
    double days = std::floor(date);
    double frac = std::fabs(date - days);
    // Civil date from a day count (days since 1970-01-01 is days - 25569).
    long long z = static_cast<long long>(days) - 25569 + 719468;
    // Division truncates toward zero, so a negative z is lowered first to round down; doe then
    // stays within 0..146096.
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    long long d = doy - (153 * mp + 2) / 5 + 1;
    long long m = mp < 10 ? mp + 3 : mp - 9;
    // Counted years begin in March, so January and February belong to the next calendar year.
    if (m <= 2) ++y;
    long long secs = std::llround(frac * 86400.0);
    // A fraction just below a full day can round up to 86400 seconds; it is held at 23:59:59,
    // because the day is already fixed.
    if (secs >= 86400) secs = 86399;
    char buf[96];
    if (secs == 0)
        std::snprintf(buf, sizeof buf, "%02lld.%02lld.%04lld", d, m, y);
    else
        std::snprintf(buf, sizeof buf, "%02lld.%02lld.%04lld %lld:%02lld:%02lld", d, m, y, secs / 3600,
                      (secs / 60) % 60, secs % 60);
    return buf;
}

} // namespace

AnsiString VariantToText(VARIANT v)
{
    switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL: return "null";
    case VT_I1:
    case VT_UI1: return IntToStr(v.bVal);
    case VT_I2: return IntToStr(v.iVal);
    case VT_I4:
    case VT_INT: return IntToStr(v.lVal);
    case VT_UI2: return IntToStr(v.uiVal);
    case VT_UI4:
    case VT_UINT: return IntToStr(static_cast<int32_t>(v.ulVal));
    case VT_I8:
    case VT_UI8: return IntToStr(v.llVal);
    case VT_R4: return FloatToStr(v.fltVal);
    case VT_R8: return FloatToStr(v.dblVal);
    case VT_DATE: return DateText(v.date);
    case VT_BSTR: return BstrToAnsi(v.bstrVal);
    case VT_BOOL: return v.boolVal != 0 ? "true" : "false";
    default: return "[object]";
    }
}

namespace {

// Truncation toward zero that stays defined for values outside 32 bits.
int32_t TruncToInt(double d)
{
    // Only NaN is unequal to itself. The limits below are tested before the cast, as casting a
    // double beyond the int32_t range is undefined: 3e9 gives INT32_MAX, and -2.9 gives -2.
    if (!(d == d)) return 0;
    double t = std::trunc(d);
    if (t >= 2147483647.0) return INT32_MAX;
    if (t <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(t);
}

} // namespace

// On false, out is left untouched; this happens for texts, booleans, dates, empty values and
// VT_UI1. Integers wider than the result keep their low 32 bits, so a VT_I8 of 4294967297 gives 1,
// and a VT_UI2 is read as signed, so 65535 gives -1.
bool VariantToInt(VARIANT v, int32_t& out)
{
    switch (v.vt) {
    case VT_I1: out = v.bVal; return true;
    case VT_I2: out = v.iVal; return true;
    case VT_UI2: out = static_cast<int16_t>(v.uiVal); return true;
    case VT_I4:
    case VT_INT: out = v.lVal; return true;
    case VT_UI4:
    case VT_UINT: out = static_cast<int32_t>(v.ulVal); return true;
    case VT_I8:
    case VT_UI8: out = static_cast<int32_t>(static_cast<uint32_t>(v.ullVal)); return true;
    case VT_R4: out = TruncToInt(v.fltVal); return true;
    case VT_R8: out = TruncToInt(v.dblVal); return true;
    default: return false;
    }
}

bool VariantToDouble(VARIANT v, double& out)
{
    switch (v.vt) {
    case VT_I1: out = v.bVal; return true;
    case VT_I2: out = v.iVal; return true;
    case VT_UI2: out = static_cast<int16_t>(v.uiVal); return true;
    case VT_I4:
    case VT_INT: out = v.lVal; return true;
    case VT_UI4:
    case VT_UINT: out = static_cast<int32_t>(v.ulVal); return true;
    case VT_I8:
    case VT_UI8: out = static_cast<double>(v.llVal); return true;
    case VT_R4: out = v.fltVal; return true;
    case VT_R8: out = v.dblVal; return true;
    default: return false;
    }
}

// Unlike the two converters above, this one accepts booleans. Only the low byte is kept: a VT_I4
// of 300 gives 44, and a VT_BOOL of -1 gives 255.
bool VariantToByte(VARIANT v, uint8_t& out)
{
    switch (v.vt) {
    case VT_I1: out = v.bVal; return true;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: out = static_cast<uint8_t>(v.uiVal); return true;
    case VT_I4:
    case VT_INT:
    case VT_UI4:
    case VT_UINT: out = static_cast<uint8_t>(v.ulVal); return true;
    case VT_I8:
    case VT_UI8: out = static_cast<uint8_t>(v.ullVal); return true;
    case VT_R4: out = static_cast<uint8_t>(TruncToInt(v.fltVal)); return true;
    case VT_R8: out = static_cast<uint8_t>(TruncToInt(v.dblVal)); return true;
    default: return false;
    }
}
