#pragma once
// The view commands: the page's background picture from a file and its visibility, the
// coordinate grid, the compass, contrasting borders and the page properties message,
// written against what they need of the main window.
#include <string>

#include "platform/rtl/AnsiString.h"
#include "platform/vcl/core/VclTypes.h"

class TMapDocument;
class TMapPage;

class IMapViewHost {
public:
    // The current page, or null without a map or a page.
    virtual TMapPage* CurrentPage() = 0;
    virtual void Repaint() = 0;
    // A picture waits to be placed by the next press on the map view.
    virtual bool& BackgroundPending() = 0;
    virtual void SetBackgroundItemChecked(bool checked) = 0;
    virtual void SetViewCursor(TCursor cursor) = 0;
    // The picture chooser ("Bitmaps (*.bmp)|*.bmp"); false when cancelled.
    virtual bool ChoosePicture(std::string& fileName) = 0;
    // The drag mode back to moving the map.
    virtual void MoveMapMode() = 0;
    // The plain message box.
    virtual void ShowMessage(const AnsiString& text) = 0;
    // A picture from a file replaces the tiles: the tile item loses its check mark and,
    // with the tile library there, the tile cache is closed.
    virtual void EndTileBackground() = 0;

protected:
    ~IMapViewHost() = default;
};

// "Зпгрузить фон": the picture waits hidden, at scale 100, for the press that places it.
void LoadBackgroundCommand(IMapViewHost& host);
// "Фон" with its new check mark; while a picture waits only the mark changes.
void BackgroundCommand(IMapViewHost& host, bool checked);
// "Координатная сетка": grid step 100 or none.
void GridCommand(IMapViewHost& host, bool checked);
void CompassCommand(IMapViewHost& host, bool checked);
void ContrastBordersCommand(IMapViewHost& host, bool checked);
// "Свойства страницы": the page's radius in metres.
AnsiString PageRadiusText(const TMapPage& page);
void PagePropertiesCommand(IMapViewHost& host);
