#pragma once
// The choosers as components: open and save dialogs (also for pictures), the colour
// dialog and the folder choice. Each Execute goes through the chooser service.
#include <string>

#include "platform/vcl/core/Component.h"
#include "platform/vcl/dialogs/DialogServices.h"

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}
    // True when the user chose a file; FileName and FilterIndex hold the choice.
    virtual bool Execute();

    AnsiString Title;
    AnsiString Filter;
    int FilterIndex = 1;
    AnsiString DefaultExt;
    std::string InitialDir; // UTF-8 paths of the host
    std::string FileName;

protected:
    bool FSave = false;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) { FSave = true; }
};

using TOpenPictureDialog = TOpenDialog;
using TSavePictureDialog = TSaveDialog;

class TColorDialog : public TComponent {
public:
    explicit TColorDialog(TComponent* owner) : TComponent(owner) {}
    bool Execute() { return ChooserService().ChooseColor(Color); }
    TColor Color = 0;
};

// The folder choice; on true, folder holds it.
bool SelectDirectory(const AnsiString& caption, std::string& folder);
