#pragma once
// The text language in which the program describes a parameter form: one list in braces
// of items KEYWORD(arguments); a GROUPBOX is followed by its own list, whose coordinates
// are measured from the group box. Each input control names the byte offset of its value
// in the caller's block.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/rtl/AnsiString.h"

enum class TDialogKeyword {
    OkButton,
    CancelButton,
    Label,
    LabelEx,
    Edit,
    NumBox,
    ComboBox,
    CheckBox,
    RadioButton,
    GroupBox,
    Image
};

const char* DialogKeywordName(TDialogKeyword k);

// Bytes of the block that an EDIT text field takes.
inline constexpr int32_t kDialogTextFieldSize = 256;

struct TDialogItem {
    TDialogKeyword Keyword = TDialogKeyword::Label;
    int32_t Code = 0;    // OKBUTTON, CANCELBUTTON: result code
    int32_t Offset = -1; // input controls and IMAGE: offset in the block
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    uint32_t Color = 0;                // LABEL, LABELEX: VCL colour number
    AnsiString FontName;               // LABELEX
    int32_t FontSize = 0;              // LABELEX, points
    AnsiString FontStyle;              // LABELEX: "BOLD" or empty
    AnsiString Text;                   // caption or label text, blanks kept
    int32_t Minimum = 0, Maximum = 0;  // NUMBOX
    std::vector<AnsiString> Items;     // COMBOBOX
    std::vector<TDialogItem> Children; // GROUPBOX

    bool IsInput() const;
};

struct TDialogDescription {
    std::vector<TDialogItem> Items;
};

struct TDialogError {
    size_t Position = 0; // byte index in the text where reading stopped
    AnsiString Message;
};

// Reads the whole text; false with the place and reason on the first fault, leaving out
// untouched. A group box nested deeper than kDialogMaxDepth is a fault.
inline constexpr int kDialogMaxDepth = 8;
bool ParseDialogDescription(std::string_view text, TDialogDescription& out, TDialogError* error);

// Checks that every field the description binds lies inside a block of blockSize bytes
// (an IMAGE's size is read from its own header in the block, so the block is needed for
// it; null when there is no block). A negative blockSize means "size unknown": only
// negative offsets and impossible picture sizes are refused then.
bool CheckDialogBlock(const TDialogDescription& d, const void* block, int64_t blockSize, AnsiString* error);

// The largest picture side an IMAGE may declare in its data.
inline constexpr int32_t kDialogMaxImageSide = 4096;
