#pragma once
// What the editing and clipboard commands need of the main window. The window
// implements it; tests give a fake one, so the commands run without a window.
#include <cstdint>

#include "platform/rtl/AnsiString.h"
#include "platform/vcl/dialogs/Clipboard.h"

class TMapDocument;
class TDazaZazuzev;
struct TToolButtons;

class IEditHost {
public:
    virtual TMapDocument* Document() = 0;
    // -1 while objects are edited (the layers window shows layers), else the current
    // level of the page.
    virtual int GetCurrentCommLevel() = 0;
    // The communication tools are shown (their colour panels were clicked).
    virtual bool CommToolsShown() = 0;
    // The colour panels.
    virtual TToolButtons& Buttons() = 0;
    // Ends the communication line and the polygon under construction, as a tool
    // change does, before items are deleted or moved away.
    virtual void EndConstructions() = 0;
    virtual TDazaZazuzev& Dialogs() = 0;
    // The colour dialog preset with colour; false when cancelled.
    virtual bool ChooseColor(uint32_t& colour) = 0;
    virtual TClipboard& Clipboard() = 0;
    virtual TClipboardFormat ClipboardFormat() = 0;
    // The current owner name and the assign button's hint.
    virtual AnsiString& OwnerName() = 0;
    virtual void SetAssignOwnerHint(const AnsiString& hint) = 0;
    // A message of the map reader (a clipboard that holds no map).
    virtual void ShowReaderMessage(const AnsiString& text) = 0;
    virtual void Repaint() = 0;

protected:
    ~IEditHost() = default;
};
