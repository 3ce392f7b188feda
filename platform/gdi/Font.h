#pragma once
// A font description as the controls of the script forms carry it: face name,
// colour, size in points and the four styles.
#include <cstdint>

#include "platform/rtl/AnsiString.h"

using TColor = uint32_t;

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TFont {
public:
    const AnsiString& Name() const { return FName; }
    void SetName(const AnsiString& name) { FName = name; }
    TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }
    int Size() const { return FSize; }
    void SetSize(int points) { FSize = points; }
    // A set of TFontStyle bits.
    uint8_t Style() const { return FStyle; }
    void SetStyle(uint8_t styles) { FStyle = styles & (fsBold | fsItalic | fsUnderline | fsStrikeOut); }
    bool HasStyle(TFontStyle s) const { return (FStyle & s) != 0; }
    void Include(TFontStyle s) { FStyle |= s; }
    void Exclude(TFontStyle s) { FStyle &= static_cast<uint8_t>(~s); }
    // Height in pixels for a resolution, negative as a character height.
    int Height(int pixelsPerInch) const;

private:
    AnsiString FName = "MS Sans Serif";
    TColor FColor = 0;
    int FSize = 8;
    uint8_t FStyle = 0;
};
