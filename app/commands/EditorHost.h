#pragma once
// What the file, new-page and export commands need of the main window. The window
// implements it; tests give a fake one, so the commands run without a window.
#include <string>

#include "platform/rtl/AnsiString.h"

class TMapDocument;
class TMapCommLevels;
class TDazaZazuzev;
struct TSettingData;

class IMapEditorHost {
public:
    virtual ~IMapEditorHost() = default;

    // The current map. The host holds the one reference; SetDocument only stores the
    // pointer (the commands release the old document and create the new one).
    virtual TMapDocument* Document() = 0;
    virtual void SetDocument(TMapDocument* document) = 0;
    // Every mouse editing field back to idle (grabs, constructions, templates), the
    // selection tools down: the current map is about to go.
    virtual void ResetEditing() = 0;
    // File of the current map (a host path); empty for a new map.
    virtual AnsiString FileName() = 0;
    virtual void SetFileName(const AnsiString& fileName) = 0;
    virtual void SetCaption(const AnsiString& caption) = 0;

    virtual TSettingData& Settings() = 0;
    virtual TDazaZazuzev& Dialogs() = 0;
    // The folder the icon files are read from (no trailing separator).
    virtual std::string ProgramFolder() = 0;

    // Hands the map view's window and size to the document (as the view's resize does).
    virtual void SizeView() = 0;
    virtual void HideCommTools() = 0;
    // The "100%" command.
    virtual void Scale100() = 0;
    // The check mark of the menu item "Координатная сетка".
    virtual void SetGridItemChecked(bool checked) = 0;
    virtual void CreatePageMenu() = 0;
    virtual void ShowViewCoordinates() = 0;
    // Draws the current page off-screen, copies it to the view, writes the status bar.
    virtual void Repaint() = 0;

    // The communication template picker's level library; null detaches it.
    virtual void SetTemplateLibrary(TMapCommLevels* library) = 0;
    // Loads an icon collection file into the document's MapMarks (the icon
    // collection editor's loader).
    virtual void LoadMarks(TMapDocument& document, const std::string& fileName) = 0;
};

// A failure the user must hear of: through the dialog library, or the plain box when
// the library is missing, so a failed command never passes for a done one.
void WarnUser(IMapEditorHost& host, const AnsiString& text);
