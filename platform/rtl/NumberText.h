#pragma once
// Number texts of the run-time library.
#include <cstdint>

#include "platform/rtl/AnsiString.h"

// The user's decimal separator for number texts; the editor sets it from the locale.
extern char DecimalSeparator;

AnsiString IntToStr(int64_t v);
AnsiString IntToHex(uint64_t v, int digits);
// Strict integers: optional sign, decimal digits or the hex forms "$1F" and "0x1F";
// surrounding blanks allowed; nothing else. Fails on overflow of 32 bits.
bool TryStrToInt(const AnsiString& s, int32_t& out);
bool TryStrToInt64(const AnsiString& s, int64_t& out);
int32_t StrToInt(const AnsiString& s); // raises EConvertError
int32_t StrToIntDef(const AnsiString& s, int32_t def);
// Decimals with the comma or the dot, optional exponent.
bool TryStrToFloat(const AnsiString& s, double& out);
double StrToFloat(const AnsiString& s); // raises EConvertError
// The general decimal text: at most 15 significant digits, trailing zeros dropped,
// scientific for very large and very small magnitudes, the user's separator.
AnsiString FloatToStr(double v);
