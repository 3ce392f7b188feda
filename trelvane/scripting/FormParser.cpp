/*
 * Builds live controls from a textual form description. The heading is checked first, then each
 * control is created from its keyword, filled through its property table and, where a brace
 * follows, given its nested controls by recursion. One text is passed along by reference and eaten
 * from the front, so each routine must leave it exactly where the next one starts. Syntax errors
 * come back as texts and end the parse, while stream and property failures pass through as
 * exceptions; controls built before either stay on the window.
 */
#include "trelvane/scripting/FormParser.h"

#include <array>
#include <vector>

#include "platform/gdi/Font.h"
#include "platform/rtl/Exceptions.h"
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/scripting/DesignerControls.h"

namespace {

// The error texts, in code page 1251.
const AnsiString ErrNoForm = "\xce\xf8\xe8\xe1\xea\xe0: \xcd\xe5 \xed\xe0\xe9\xe4\xe5\xed\xee "
                             "\xea\xeb\xfe\xf7\xe5\xe2\xee\xe5 \xf1\xeb\xee\xe2\xee FORM";
const AnsiString ErrBadComponent = "\xce\xf8\xe8\xe1\xea\xe0: \xcd\xe5\xef\xf0\xe0\xe2\xe8\xeb\xfc\xed\xfb\xe9 "
                                   "\xf4\xee\xf0\xec\xe0\xf2 \xee\xef\xe8\xf1\xe0\xed\xe8\xff "
                                   "\xea\xe0\xec\xef\xee\xed\xe5\xed\xf2\xe0: ";
const AnsiString ErrUnknownKeyword = "\xce\xf8\xe8\xe1\xea\xe0: \xcd\xe5\xe8\xe7\xe2\xe5\xf1\xf2\xed\xee\xe5 "
                                     "\xea\xeb\xfe\xf7\xe5\xe2\xee\xe5 \xf1\xeb\xee\xe2\xee ";
const AnsiString ErrUnexpectedEnd = "\xce\xf8\xe8\xe1\xea\xe0: \xcd\xe5\xee\xe6\xe8\xe4\xe0\xed\xed\xee\xe5 "
                                    "\xee\xea\xee\xed\xf7\xe0\xed\xe8\xe5 \xee\xef\xe8\xf1\xe0\xed\xe8\xff "
                                    "\xf4\xee\xf0\xec\xfb.";
const AnsiString ErrBadParameters = "\xce\xf8\xe8\xe1\xea\xe0: \xcd\xe5\xea\xee\xf0\xf0\xe5\xea\xf2\xed\xee\xe5 "
                                    "\xee\xef\xe8\xf1\xe0\xed\xe8\xe5 \xef\xe0\xf0\xe0\xec\xe5\xf2\xf0\xee\xe2: ";

// The position in this table is the type number Create switches on, so both must keep the same
// order. The last entry, 12, is served by Create's default case, so a keyword added after it needs
// its own case there.
const std::array<const char*, 13> Keywords = {
    "TZQLABEL", "TZQBUTTON",  "TZQCOMBOBOX", "TZQGROUPBOX",    "TZQCHECKBOX", "TZQRADIOBUTTON", "TZQEDIT",
    "TZQMEMO",  "TZQLISTBOX", "TZQACTIVEX",  "TZQSPEEDBUTTON", "TZQGRID",     "TZQIMAGE",
};

// The cast matters where char is signed: bytes from 0x80 up, such as Cyrillic letters in code page
// 1251, would be negative and count as blanks.
bool Blank(char c) { return static_cast<uint8_t>(c) <= 32; }

void TrimLeft(AnsiString& s)
{
    size_t i = 0;
    while (i < s.size() && Blank(s[i])) ++i;
    s.erase(0, i);
}

AnsiString Trimmed(AnsiString s)
{
    while (!s.empty() && Blank(s.back())) s.pop_back();
    TrimLeft(s);
    return s;
}

AnsiString Excerpt(const AnsiString& s) { return s.substr(0, 32); }

// Plain pointers that free nothing: the control belongs to the owner passed to its constructor.
struct TMadeControl {
    TControl* Control = nullptr;
    TDorvDesignLib* Table = nullptr;
    TWinControl* Container = nullptr; // where its nested controls go
};

template <class C> TMadeControl Make(TComponent* owner, TWinControl* parent, bool design)
{
    auto* c = new C(owner);
    c->SetParent(parent);
    c->SetDesignMode(design);
    TMadeControl made{c, c->DesignLib(), parent};
    // A nested list goes into a windowed container; one after a graphic control (or
    // the hosted control's panel) is placed in the nearest windowed ancestor.
    if constexpr (std::is_base_of_v<TWinControl, C> && !std::is_same_v<C, TZQActiveX>) made.Container = c;
    return made;
}

TMadeControl Create(int type, TComponent* owner, TWinControl* parent, bool design)
{
    switch (type) {
    case 0: return Make<TZQLabel>(owner, parent, design);
    case 1: return Make<TZQButton>(owner, parent, design);
    case 2: return Make<TZQComboBox>(owner, parent, design);
    case 3: return Make<TZQGroupBox>(owner, parent, design);
    case 4: return Make<TZQCheckBox>(owner, parent, design);
    case 5: return Make<TZQRadioButton>(owner, parent, design);
    case 6: return Make<TZQEdit>(owner, parent, design);
    case 7: return Make<TZQMemo>(owner, parent, design);
    case 8: return Make<TZQListBox>(owner, parent, design);
    case 9: return Make<TZQActiveX>(owner, parent, design);
    case 10: return Make<TZQSpeedButton>(owner, parent, design);
    case 11: return Make<TZQGrid>(owner, parent, design);
    default: return Make<TZQImage>(owner, parent, design);
    }
}

std::vector<uint8_t> HexBytes(const AnsiString& hex)
{
    TMemoryStream s;
    HexToStream(s, hex);
    return s.Data();
}

// Lines split at CR LF, CR or LF; a last line break adds no empty line.
std::vector<AnsiString> Lines(const std::vector<uint8_t>& bytes)
{
    std::vector<AnsiString> lines;
    AnsiString line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = static_cast<char>(bytes[i]);
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // The LF of a CR LF pair is stepped over so the pair ends one line. "a\r\nb" gives two
            // lines, while "a\n\nb" gives three with an empty one in the middle.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

template <class List> void FillList(List& list, const std::vector<AnsiString>& lines)
{
    list.Clear();
    for (const AnsiString& l : lines) list.Add(l);
}

// The object values: a font, the items of a list, a picture; the grid's cells take none.
void SetObjectValue(TDorvDesignLib* table, const AnsiString& name, const AnsiString& value)
{
    TControl* c = table->Control();
    // The name is read back from the table to get its own spelling, since the lookup ignores case
    // and a description may say "font". The caller has already found the property to hold an
    // object.
    AnsiString n = table->PropName(table->IndexOf(name));
    if (n == "Font") {
        // Starts from the control's present font because FontFromHex only adds style bits: a font
        // that is already bold stays bold whatever the value says.
        TFont font = c->Font();
        FontFromHex(font, value);
        c->SetFont(font);
    } else if (n == "Items") {
        std::vector<AnsiString> lines = Lines(HexBytes(value));
        if (auto* box = dynamic_cast<TZQComboBox*>(c)) FillList(box->Items(), lines);
        if (auto* list = dynamic_cast<TZQListBox*>(c)) FillList(list->Items(), lines);
        if (auto* memo = dynamic_cast<TZQMemo*>(c)) {
            AnsiString text;
            for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
            memo->SetText(text);
        }
    } else if (n == "Glyph" || n == "Bitmap") {
        std::vector<uint8_t> bytes = HexBytes(value);
        TBitmap bitmap;
        bitmap.LoadFromBmpData(bytes.data(), static_cast<int64_t>(bytes.size()));
        if (auto* b = dynamic_cast<TZQSpeedButton*>(c)) b->SetGlyph(bitmap.Image());
        if (auto* im = dynamic_cast<TZQImage*>(c)) im->Picture().Assign(bitmap.Image());
    }
}

} // namespace

uint32_t HexToInt(std::string_view hex)
{
    uint32_t v = 0;
    for (char ch : hex) {
        uint32_t d = 0;
        if (ch >= '0' && ch <= '9')
            d = uint32_t(ch - '0');
        else if (ch >= 'A' && ch <= 'F')
            d = uint32_t(ch - 'A' + 10);
        else if (ch >= 'a' && ch <= 'f')
            d = uint32_t(ch - 'a' + 10);
        // "1F" gives 1 * 16 + 15 = 31, and "G1" gives 0 * 16 + 1 = 1. With more than eight digits
        // the unsigned product wraps, so only the last eight count.
        v = v * 16 + d;
    }
    return v;
}

void HexToStream(TStream& stream, const AnsiString& hex)
{
    stream.SetPosition(0);
    // Half the length, rounded down: "ABC" makes the single byte 0xAB.
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(HexToInt(std::string_view(hex).substr(2 * i, 2)));
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Rewound so that the caller reads from the first byte. Nothing here shortens the stream, so
    // it should come in empty; both callers in this file pass a new one.
    stream.SetPosition(0);
}

// The data is a 4-byte name length, the name, then colour, size and style bits of 4 bytes each.
// All reads come before the first setter, which is what keeps the font unchanged when the data
// runs out.
void FontFromHex(TFont& font, const AnsiString& hex)
{
    TMemoryStream s;
    HexToStream(s, hex);
    uint32_t n = s.ReadU32();
    // The name's length is checked against what was decoded before anything is allocated.
    if (int64_t(n) + 12 > s.Size() - s.Position()) throw EReadError("Stream read error");
    AnsiString name(n, '\0');
    if (n) s.ReadBuffer(name.data(), n);
    uint32_t color = s.ReadU32();
    auto size = static_cast<int32_t>(s.ReadU32());
    uint32_t bits = s.ReadU32();
    uint8_t style = font.Style();
    // These bits run opposite to a grid cell's FontStyle, where bold is bit 0: here 12 adds bold
    // and italic.
    if (bits & 8) style |= fsBold;
    if (bits & 4) style |= fsItalic;
    if (bits & 2) style |= fsUnderline;
    if (bits & 1) style |= fsStrikeOut;
    font.SetName(name);
    font.SetColor(static_cast<TColor>(color));
    font.SetSize(size);
    font.SetStyle(style);
}

// Expects the text just after the opening parenthesis and, on success, leaves it after the closing
// one with blanks removed. Values are applied one by one as they are read, so those before an
// error remain set.
AnsiString ParseParameters(TDorvDesignLib* table, AnsiString& text)
{
    TrimLeft(text);
    while (!text.empty() && text[0] != ')') {
        size_t eq = text.find('=');
        if (eq == AnsiString::npos) return ErrBadParameters + Excerpt(text) + " ...";
        AnsiString name = Trimmed(text.substr(0, eq));
        text.erase(0, eq + 1);
        TrimLeft(text);
        if (text.empty() || text[0] != '"') return ErrBadParameters + Excerpt(text) + " ...";
        text.erase(0, 1);
        // A value runs to the next quote and has no escape, so it cannot contain a quote, but
        // parentheses and braces are plain text in it: Caption="a)b" sets a)b.
        size_t close = text.find('"');
        if (close == AnsiString::npos) return ErrBadParameters + Excerpt(text) + " ...";
        AnsiString value = text.substr(0, close);
        text.erase(0, close + 1);
        TrimLeft(text);
        // The current value is fetched only to learn its kind, as object values are written in hex
        // and others as text. It is released at once because it may own memory.
        VARIANT current = table->GetProperty(name);
        bool object = current.vt == varVclObject;
        VariantFreeOwned(&current);
        if (object) {
            SetObjectValue(table, name, value);
        } else {
            VARIANT v;
            // v starts uninitialised, so its type must be set before VariantSetText is handed it.
            v.vt = VT_EMPTY;
            VariantSetText(&v, value);
            try {
                table->SetProperty(name, v);
            } catch (...) {
                // The text stays owned here when the put throws, so it is released before the
                // exception goes on.
                VariantFreeOwned(&v);
                throw;
            }
            VariantFreeOwned(&v);
        }
    }
    // The loop also ends when the text runs out before a closing parenthesis.
    if (text.empty()) return ErrUnexpectedEnd;
    text.erase(0, 1);
    TrimLeft(text);
    return AnsiString();
}

// Reads controls until the text ends, a closing brace is consumed or an error is found. An empty
// answer therefore does not mean that the text is used up: what follows the brace is left to the
// caller.
AnsiString ParseComponent(TComponent* owner, TWinControl* parent, AnsiString& text, bool design,
                          const TNotifyEvent& click, int depth)
{
    // Depth starts at 1, so 64 levels are read and the 65th is refused. Each level is one
    // recursive call, so this bounds the stack a description can use.
    if (depth > MaxFormNesting) return ErrUnexpectedEnd;
    TrimLeft(text);
    size_t open = text.find('(');
    for (;;) {
        if (text.empty()) return AnsiString();
        // With no parenthesis left there can be no further control: a closing brace ends the list
        // and anything else is an error.
        if (open == AnsiString::npos) {
            if (text[0] == '}') {
                text.erase(0, 1);
                TrimLeft(text);
                return AnsiString();
            }
            return ErrBadComponent + Excerpt(text) + " ... ";
        }
        AnsiString keyword = Trimmed(text.substr(0, open));
        text.erase(0, open + 1);
        int type = -1;
        for (size_t i = 0; i < Keywords.size(); ++i)
            if (keyword == Keywords[i]) type = static_cast<int>(i);
        if (type < 0) return ErrUnknownKeyword + keyword;
        // The control must exist before its parameters are read because they are set through its
        // table. An error in them does not remove it.
        TMadeControl made = Create(type, owner, parent, design);
        // Only a control whose table lists onClick gets the handler.
        if (made.Table->IndexOf("onClick") >= 0) made.Control->OnClick = click;
        AnsiString error = ParseParameters(made.Table, text);
        if (!error.empty()) return error;
        if (text.empty()) return ErrUnexpectedEnd;
        if (text[0] == '}') {
            text.erase(0, 1);
            TrimLeft(text);
            return AnsiString();
        }
        if (text[0] == '{') {
            text.erase(0, 1);
            TrimLeft(text);
            // Owner and parent may differ here: a control nested under one without a window is
            // owned by that control but placed in its windowed ancestor. Searches by name
            // therefore follow owners, not parents.
            error = ParseComponent(made.Control, made.Container, text, design, click, depth + 1);
            if (!error.empty()) return error;
        }
        // Text has been erased since the last search, so the old position no longer holds.
        open = text.find('(');
    }
}

AnsiString ParseFormText(const AnsiString& code, TWinControl* window, bool design, const TNotifyEvent& click)
{
    // A copy, because parsing eats the text.
    AnsiString text = code;
    TrimLeft(text);
    if (text.compare(0, 4, "FORM") != 0) return ErrNoForm;
    size_t brace = text.find('{');
    // A heading without a list is a valid, empty form.
    if (brace == AnsiString::npos) return AnsiString();
    text.erase(0, brace + 1);
    TrimLeft(text);
    // Text after a list's closing brace is read as another list on the same window. Each pass
    // consumes at least one character or answers an error, so the loop ends.
    AnsiString error;
    while (!text.empty() && error.empty()) error = ParseComponent(window, window, text, design, click);
    return error;
}
