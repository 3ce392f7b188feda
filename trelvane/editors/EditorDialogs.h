#pragma once
// What the editing windows ask of the maker's dialog library. The editor fills it in
// with its wrapper of the library; a null one, like a missing library, shows nothing.
#include <cstddef>
#include <cstdint>

#include "platform/rtl/AnsiString.h"

class IEditorDialogs {
public:
    virtual ~IEditorDialogs() = default;
    // The question box: 1 for the first button, 2 for the second, -1 when the library
    // or its entry is missing.
    virtual int32_t MsgBox(const AnsiString& caption, const AnsiString& text, const AnsiString& button1,
                           const AnsiString& button2, uint32_t textColor, uint32_t fonColor,
                           const AnsiString& style) = 0;
    // A form described in the library's language editing blockSize bytes of block
    // (null and 0: a form that binds nothing); its result, -1 when missing.
    virtual int32_t ParamDialog(const AnsiString& title, const AnsiString& description, void* block, size_t blockSize,
                                int32_t width, int32_t height) = 0;
};
