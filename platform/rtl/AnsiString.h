#pragma once
// Text inside the system is single-byte code page 1251, as the files store it.
// AnsiString holds those bytes; the helpers convert at the boundaries.
#include <string>
#include <string_view>

using AnsiString = std::string;

// Every one of the 256 bytes maps to one code point and back, so any byte
// string survives a trip through UTF-8 or UTF-16 unchanged.
char16_t AnsiCharToWide(unsigned char c);
// Characters outside the code page become '?'.
unsigned char WideCharToAnsi(char16_t c);

std::u16string AnsiToWide(std::string_view s);
AnsiString WideToAnsi(std::u16string_view s);
std::string AnsiToUtf8(std::string_view s);
AnsiString Utf8ToAnsi(std::string_view utf8);

// Case rules of the code page (Latin and Cyrillic letters).
AnsiString AnsiUpperCase(std::string_view s);
AnsiString AnsiLowerCase(std::string_view s);
// <0, 0, >0 like strcmp, ignoring case.
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
