#pragma once
// The form description language: "FORM", anything up to "{", then a list of controls
// KEYWORD(Name="value" ...) each optionally followed by a nested list in braces. The
// routines consume the text from the front and answer an error text, empty on success.
// Descriptions come from map files and scripts: nesting is capped and every loop
// consumes text.
#include <cstdint>
#include <string_view>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/core/VclTypes.h"

class TComponent;
class TDorvDesignLib;
class TFont;
class TWinControl;

// Nested lists deeper than this end the parse with the unexpected-end error.
constexpr int MaxFormNesting = 64;

// Parses code onto window; every created control's OnClick is click.
AnsiString ParseFormText(const AnsiString& code, TWinControl* window, bool design, const TNotifyEvent& click);
// One control list: the controls are owned by owner and placed in parent (the owner
// itself when it is a windowed container).
AnsiString ParseComponent(TComponent* owner, TWinControl* parent, AnsiString& text, bool design,
                          const TNotifyEvent& click, int depth = 1);
AnsiString ParseParameters(TDorvDesignLib* table, AnsiString& text);

// Hex digits, any other character counting as 0; wraps past 32 bits.
uint32_t HexToInt(std::string_view hex);
// One byte per two characters from position 0; an odd last character is dropped.
void HexToStream(TStream& stream, const AnsiString& hex);
// Name, colour, size and added style bits; a value too short for its fields raises
// EReadError and leaves the font as it was.
void FontFromHex(TFont& font, const AnsiString& hex);
