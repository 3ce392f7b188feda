/*
 * Adapts TDazaZazuzev to the IEditorDialogs interface: both calls pass their arguments on in the
 * same order and return the wrapper's result unchanged.
 */
#pragma once
// The editing windows' questions, answered by the dialog library through its wrapper.
#include "app/libraries/DazaZazuzev.h"
#include "trelvane/editors/EditorDialogs.h"

class TDazaEditorDialogs : public IEditorDialogs {
public:
    // The wrapper is borrowed, not owned, so it must outlive this object; the reference cannot be
    // pointed at another wrapper later.
    explicit TDazaEditorDialogs(TDazaZazuzev& library) : FLibrary(library) {}
    int32_t MsgBox(const AnsiString& caption, const AnsiString& text, const AnsiString& button1,
                   const AnsiString& button2, uint32_t textColor, uint32_t fonColor, const AnsiString& style) override
    {
        return FLibrary.MsgBox(caption, text, button1, button2, textColor, fonColor, style);
    }
    int32_t ParamDialog(const AnsiString& title, const AnsiString& description, void* block, size_t blockSize,
                        int32_t width, int32_t height) override
    {
        return FLibrary.FreeDialog(title, description, block, blockSize, width, height);
    }

private:
    TDazaZazuzev& FLibrary;
};
