#pragma once
// The routines through which every automation member sets, copies, clears and
// converts VARIANTs, so that every class converts alike.
#include <cstdint>

#include "platform/ole/OleTypes.h"
#include "platform/rtl/AnsiString.h"

void VariantSetEmpty(VARIANT* v);
void VariantSetText(VARIANT* v, const AnsiString& text);
void VariantSetInt(VARIANT* v, int32_t value);
// VT_BOOL holding the byte as stored by the model (1 for true, not -1).
void VariantSetBool(VARIANT* v, uint8_t value);
// Takes over a reference the caller already holds.
void VariantSetDispatch(VARIANT* v, IDispatch* disp);
void VariantSetDouble(VARIANT* v, double value);
void VariantCopyValue(VARIANT* dest, VARIANT source);
// Releases a dispatch or unknown pointer, drops a string without freeing it (it may
// belong to the caller) and leaves VT_NULL.
void VariantClearValue(VARIANT* v);
// For values the system owns itself: frees the string too, then clears.
void VariantFreeOwned(VARIANT* v);

AnsiString VariantToText(VARIANT v);
bool VariantToInt(VARIANT v, int32_t& out);
bool VariantToDouble(VARIANT v, double& out);
bool VariantToByte(VARIANT v, uint8_t& out);

// A new BSTR of a single-byte text, and the reverse.
BSTR AnsiToBstr(const AnsiString& text);
AnsiString BstrToAnsi(BSTR s);
