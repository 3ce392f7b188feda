#pragma once
// The editor's way to the maker's dialog library: message boxes, parameter forms, input
// boxes and the setting store. Every operation loads the library for one call and frees it
// again; a missing library or entry shows nothing and answers -1 (or an empty text).
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <QString>

#include "platform/dazazazuzev/DialogText.h"
#include "platform/rtl/AnsiString.h"

class TDazaZazuzev {
public:
    TDazaZazuzev() = default;
    virtual ~TDazaZazuzev() = default;

    uint32_t FonColor = 0xFF00000F; // the system button face
    uint32_t TextColor = 0;
    AnsiString Button1 = "Ok";
    AnsiString Button2 = "Cancel";
    // Read-only: the library's version text, or why there is none.
    AnsiString DllVersion() const;

    virtual int32_t MsgBox(const AnsiString& caption, const AnsiString& text, const AnsiString& style);
    virtual int32_t MsgBox(const AnsiString& caption, const AnsiString& text, const AnsiString& button1,
                           const AnsiString& button2, uint32_t textColor, uint32_t fonColor, const AnsiString& style);
    // The form edits the fields of the block; blockSize bytes are passed to the library,
    // which refuses (-1) a description whose fields reach outside them. A null block with
    // size 0 suits a form that binds nothing.
    virtual int32_t FreeDialog(const AnsiString& title, const AnsiString& description, void* block, size_t blockSize,
                               int32_t width, int32_t height);
    // The usual call: the block is the caller's record, its size taken from its type.
    template <class TBlock>
    int32_t FreeDialog(const AnsiString& title, const AnsiString& description, TBlock& block, int32_t width,
                       int32_t height)
    {
        static_assert(std::is_trivially_copyable_v<TBlock> && !std::is_pointer_v<TBlock>,
                      "the block is a plain record");
        return FreeDialog(title, description, static_cast<void*>(&block), sizeof(TBlock), width, height);
    }
    // value: the preset text in, on result 1 the edited one out (at most 255 characters).
    virtual int32_t InputBox(const AnsiString& caption, const AnsiString& text, const AnsiString& style,
                             AnsiString& value);
    virtual int32_t InputBox(const AnsiString& caption, const AnsiString& text, const AnsiString& button1,
                             const AnsiString& button2, uint32_t textColor, uint32_t fonColor, const AnsiString& style,
                             AnsiString& value);
    virtual void SaveSettingToReg(const AnsiString& a, const AnsiString& b, const AnsiString& c);
    virtual AnsiString LoadSettingFromReg(const AnsiString& a, const AnsiString& b);

    // Texts inserted into a description: a ")" or (in a list item) a "," in a layer name
    // or a value text would otherwise end the argument and add controls or items.
    static AnsiString SafeText(std::string_view s) { return DialogSafeText(s); }
    static AnsiString SafeItem(std::string_view s) { return DialogSafeItem(s); }

    // The folder the library is loaded from: the program's folder unless set (tests).
    // An empty folder restores the program's folder.
    static void SetLibraryFolder(const QString& folder);
    static QString LibraryFolder();
};
