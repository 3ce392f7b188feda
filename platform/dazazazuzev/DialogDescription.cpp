/*
 * Reads a form description in a single pass and checks that the fields it binds fit the caller's
 * block. TParser walks the text with one position: ParseList reads a braced list and calls
 * ParseItem for each entry, and ParseItem calls ParseList again for the children of a group box.
 * The first fault stops everything, as each method returns false straight up to
 * ParseDialogDescription. CheckDialogBlock is a separate second step on the parsed items, since
 * only there are the block and its size known.
 */
#include "platform/dazazazuzev/DialogDescription.h"

#include <array>
#include <cstring>

namespace {

// Arguments of each keyword: n a number, s a text up to the next ",", T the last text,
// running to the closing ")", L the list items, each after a ",".
struct TKeywordForm {
    TDialogKeyword Keyword;
    const char* Name;
    const char* Args;
};

// ParseItem reads the arguments by walking Args and afterwards picks them by index, so a changed
// argument string needs the matching change in its switch. DialogKeywordName searches the same
// table the other way round.
constexpr std::array<TKeywordForm, 11> kForms{{
    {TDialogKeyword::OkButton, "OKBUTTON", "nnnnnnT"},
    {TDialogKeyword::CancelButton, "CANCELBUTTON", "nnnnnnT"},
    {TDialogKeyword::Label, "LABEL", "nnnnnT"},
    {TDialogKeyword::LabelEx, "LABELEX", "nnnnsnnsT"},
    {TDialogKeyword::Edit, "EDIT", "nnnnnnn"},
    {TDialogKeyword::NumBox, "NUMBOX", "nnnnnnnnn"},
    {TDialogKeyword::ComboBox, "COMBOBOX", "nnnnnnnL"},
    {TDialogKeyword::CheckBox, "CHECKBOX", "nnnnnnT"},
    {TDialogKeyword::RadioButton, "RADIOBUTTON", "nnnnnnT"},
    {TDialogKeyword::GroupBox, "GROUPBOX", "nnnnnnT"},
    {TDialogKeyword::Image, "IMAGE", "nnnnnn"},
}};

// Qt adds positions and sizes in int; larger values are a damaged description.
constexpr int32_t kMaxCoordinate = 32767;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class TParser {
public:
    // The parser keeps only a view, so the text must outlive it.
    explicit TParser(std::string_view text) : Text(text) {}

    bool Parse(TDialogDescription& out)
    {
        SkipBlanks();
        // Items gather in a local list that is moved out only once the whole text has been read,
        // so a fault in the last byte still leaves the caller's description as it was.
        std::vector<TDialogItem> items;
        if (!ParseList(items, 0)) return false;
        SkipBlanks();
        if (Pos != Text.size()) return Fail("text after the closing brace");
        out.Items = std::move(items);
        return true;
    }

    TDialogError Error;

private:
    std::string_view Text;
    size_t Pos = 0;

    bool Fail(const char* message)
    {
        // The current position becomes the reported place, so callers that want to point at the
        // start of a keyword or number move Pos back before they call this.
        Error.Position = Pos;
        Error.Message = message;
        return false;
    }
    bool AtEnd() const { return Pos >= Text.size(); }
    // At the end this gives a zero character, which equals none of the characters the grammar asks
    // for, so comparisons need no end test of their own.
    char Peek() const { return AtEnd() ? '\0' : Text[Pos]; }
    void SkipBlanks()
    {
        while (!AtEnd() && IsBlank(Text[Pos])) ++Pos;
    }

    bool ParseList(std::vector<TDialogItem>& items, int depth)
    {
        // The outermost list has depth 0, so with a limit of 8 seven group boxes may nest inside
        // each other and the list of an eighth is refused. The limit also bounds the recursion.
        if (depth >= kDialogMaxDepth) return Fail("group boxes nested too deep");
        if (Peek() != '{') return Fail("\"{\" expected");
        ++Pos;
        for (;;) {
            SkipBlanks();
            if (AtEnd()) return Fail("\"}\" missing");
            // Tested before an item is read, so an empty list "{}" is valid. Items follow one
            // another with optional blanks between them; a comma there fails as a missing keyword.
            if (Peek() == '}') {
                ++Pos;
                return true;
            }
            TDialogItem item;
            if (!ParseItem(item, depth)) return false;
            items.push_back(std::move(item));
        }
    }

    bool ParseNumber(int32_t& out)
    {
        size_t start = Pos;
        bool negative = false;
        if (Peek() == '-') {
            negative = true;
            ++Pos;
        }
        int64_t v = 0;
        size_t digits = 0;
        while (!AtEnd() && Text[Pos] >= '0' && Text[Pos] <= '9') {
            v = v * 10 + (Text[Pos] - '0');
            ++Pos;
            // Stopping at the eleventh digit keeps v far inside 64 bits however long the digit run
            // is. Ten digits are enough for the whole 32-bit range, but leading zeros count too.
            if (++digits > 10) break;
        }
        if (negative) v = -v;
        // Tested after the sign is applied, so -2147483648 passes while 2147483648 does not.
        if (digits == 0 || digits > 10 || v < INT32_MIN || v > INT32_MAX) {
            Pos = start;
            return Fail("number expected");
        }
        out = static_cast<int32_t>(v);
        return true;
    }

    // A text up to (not including) the next stop character; false when the text ends first.
    bool ParseTextUntil(const char* stops, AnsiString& out)
    {
        // A zero byte ends the scan as well, because strchr also finds the terminator of stops.
        // The caller then fails for want of its comma or bracket.
        size_t start = Pos;
        while (!AtEnd() && !std::strchr(stops, Text[Pos])) ++Pos;
        if (AtEnd()) return Fail("\")\" missing");
        out.assign(Text.substr(start, Pos - start));
        return true;
    }

    bool ParseItem(TDialogItem& item, int depth)
    {
        size_t start = Pos;
        while (!AtEnd() && Text[Pos] >= 'A' && Text[Pos] <= 'Z') ++Pos;
        std::string_view name = Text.substr(start, Pos - start);
        const TKeywordForm* form = nullptr;
        // The whole run of capitals is compared, so LABELEX is never taken for LABEL.
        for (const auto& f : kForms)
            if (name == f.Name) form = &f;
        if (!form) {
            Pos = start;
            return Fail(name.empty() ? "keyword expected" : "unknown keyword");
        }
        if (Peek() != '(') return Fail("\"(\" expected");
        ++Pos;

        std::vector<int32_t> numbers;
        std::vector<AnsiString> texts;
        for (const char* a = form->Args; *a; ++a) {
            if (*a == 'L') {
                // Each comma opens one entry, so "Red,,Blue" gives three entries with an empty one
                // in the middle, and a list without entries is valid too.
                while (Peek() == ',') {
                    ++Pos;
                    AnsiString entry;
                    if (!ParseTextUntil(",)", entry)) return false;
                    item.Items.push_back(std::move(entry));
                }
                break;
            }
            // The comma belongs to the argument after it, so the first argument has none.
            if (a != form->Args) {
                if (Peek() != ',') return Fail(Peek() == ')' ? "too few arguments" : "\",\" expected");
                ++Pos;
            }
            if (*a == 'n') {
                int32_t v = 0;
                if (!ParseNumber(v)) return false;
                numbers.push_back(v);
            } else {
                AnsiString t;
                if (!ParseTextUntil(*a == 'T' ? ")" : ",)", t)) return false;
                // A text of this kind is never the last argument, so a closing bracket here means
                // that arguments are missing.
                if (*a == 's' && Peek() == ')') return Fail("too few arguments");
                texts.push_back(std::move(t));
            }
        }
        if (Peek() != ')') return Fail(Peek() == ',' ? "too many arguments" : "\")\" expected");
        ++Pos;

        item.Keyword = form->Keyword;
        // Numbers and texts are counted apart, in reading order: in LABELEX the fifth argument is
        // texts[0] and the sixth is n[4].
        const auto& n = numbers;
        switch (form->Keyword) {
        case TDialogKeyword::OkButton:
        case TDialogKeyword::CancelButton:
            item.Code = n[0];
            item.X = n[1], item.Y = n[2], item.Width = n[3], item.Height = n[4];
            item.Text = texts[0];
            break;
        case TDialogKeyword::Label:
            item.X = n[0], item.Y = n[1], item.Width = n[2], item.Height = n[3];
            // Colours are read as signed numbers, so one with the top bit set is written as a
            // negative: -16777201 becomes FF00000F.
            item.Color = static_cast<uint32_t>(n[4]);
            item.Text = texts[0];
            break;
        case TDialogKeyword::LabelEx:
            item.X = n[0], item.Y = n[1], item.Width = n[2], item.Height = n[3];
            item.FontName = texts[0];
            item.Color = static_cast<uint32_t>(n[4]);
            item.FontSize = n[5];
            item.FontStyle = texts[1];
            item.Text = texts[2];
            break;
        case TDialogKeyword::Edit:
        case TDialogKeyword::ComboBox:
            // The remaining numbers of both forms must be present and valid, but they are not
            // kept.
            item.Offset = n[0];
            item.X = n[1], item.Y = n[2], item.Width = n[3];
            break;
        case TDialogKeyword::NumBox:
            item.Offset = n[0];
            item.X = n[1], item.Y = n[2], item.Width = n[3];
            item.Minimum = n[7], item.Maximum = n[8];
            if (item.Minimum > item.Maximum) return Fail("NUMBOX minimum above its maximum");
            break;
        case TDialogKeyword::CheckBox:
        case TDialogKeyword::RadioButton:
            item.Offset = n[0];
            item.X = n[1], item.Y = n[2], item.Width = n[3];
            item.Text = texts[0];
            break;
        case TDialogKeyword::GroupBox:
            item.X = n[0], item.Y = n[1], item.Width = n[2], item.Height = n[3];
            item.Text = texts[0];
            break;
        case TDialogKeyword::Image:
            item.Offset = n[0];
            item.X = n[1], item.Y = n[2], item.Width = n[3], item.Height = n[4];
            break;
        }
        // Sizes may be 0 but not negative. With these limits a position plus a size is at most
        // 65534, so such sums stay well inside an int.
        if (item.X < -kMaxCoordinate || item.X > kMaxCoordinate || item.Y < -kMaxCoordinate ||
            item.Y > kMaxCoordinate || item.Width < 0 || item.Width > kMaxCoordinate || item.Height < 0 ||
            item.Height > kMaxCoordinate) {
            Pos = start;
            return Fail("position or size out of range");
        }
        // IMAGE is named separately because IsInput leaves it out although it has an offset too.
        if ((item.IsInput() || item.Keyword == TDialogKeyword::Image) && item.Offset < 0) {
            Pos = start;
            return Fail("negative offset");
        }
        if (item.Keyword == TDialogKeyword::GroupBox) {
            // The children stand in a list of their own after the closing bracket, and blanks may
            // come before it.
            SkipBlanks();
            if (!ParseList(item.Children, depth + 1)) return false;
        }
        return true;
    }
};

// Children are checked against the same block and size: their offsets count from the start of the
// block, not from anything belonging to the group box. The first refusal ends the check and fills
// error.
bool CheckItems(const std::vector<TDialogItem>& items, const unsigned char* block, int64_t size, AnsiString* error)
{
    const bool known = size >= 0;
    auto refuse = [&](const TDialogItem& item, const char* why) {
        if (error)
            *error =
                AnsiString(DialogKeywordName(item.Keyword)) + " at offset " + std::to_string(item.Offset) + ": " + why;
        return false;
    };
    for (const auto& item : items) {
        int64_t need = 0;
        switch (item.Keyword) {
        case TDialogKeyword::Edit: need = kDialogTextFieldSize; break;
        case TDialogKeyword::NumBox:
        case TDialogKeyword::ComboBox:
        case TDialogKeyword::CheckBox:
        case TDialogKeyword::RadioButton: need = 4; break;
        case TDialogKeyword::Image: {
            if (!block) return refuse(item, "no block");
            // The two sizes in the header must lie inside the block before they are read: with
            // offset 100 the block needs at least 108 bytes.
            if (known && int64_t(item.Offset) + 8 > size) return refuse(item, "outside the block");
            int32_t w = 0, h = 0;
            // Copied byte by byte because the offset need not be aligned for an int32_t.
            std::memcpy(&w, block + item.Offset, 4);
            std::memcpy(&h, block + item.Offset + 4, 4);
            if (w < 0 || h < 0 || w > kDialogMaxImageSide || h > kDialogMaxImageSide)
                return refuse(item, "impossible picture size");
            // The header plus 4 bytes a pixel: a 16 x 16 picture needs 8 + 1024 = 1032 bytes. The
            // side limit was tested first, and the product is taken in 64 bits.
            need = 8 + int64_t(w) * h * 4;
            break;
        }
        case TDialogKeyword::GroupBox:
            if (!CheckItems(item.Children, block, size, error)) return false;
            continue;
        default: continue;
        }
        if (item.Offset < 0) return refuse(item, "negative offset");
        if (!block) return refuse(item, "no block");
        // Added in 64 bits, so an offset near the top of the 32-bit range cannot wrap round and
        // seem to fit.
        if (known && int64_t(item.Offset) + need > size) return refuse(item, "outside the block");
    }
    return true;
}

} // namespace

const char* DialogKeywordName(TDialogKeyword k)
{
    for (const auto& f : kForms)
        if (f.Keyword == k) return f.Name;
    return "";
}

bool TDialogItem::IsInput() const
{
    switch (Keyword) {
    case TDialogKeyword::Edit:
    case TDialogKeyword::NumBox:
    case TDialogKeyword::ComboBox:
    case TDialogKeyword::CheckBox:
    case TDialogKeyword::RadioButton: return true;
    default: return false;
    }
}

bool ParseDialogDescription(std::string_view text, TDialogDescription& out, TDialogError* error)
{
    TParser p(text);
    if (p.Parse(out)) return true;
    if (error) *error = p.Error;
    return false;
}

bool CheckDialogBlock(const TDialogDescription& d, const void* block, int64_t blockSize, AnsiString* error)
{
    return CheckItems(d.Items, static_cast<const unsigned char*>(block), blockSize, error);
}
