/*
 * Carries out the view menu's commands on the current page or on the document's shared display
 * switches, then repaints where the view changes. Loading a picture is the one command in two
 * stages: LoadBackgroundCommand stores it hidden and sets BackgroundPending, and until that flag
 * is cleared BackgroundCommand does nothing.
 */
#include "app/commands/ViewCommands.h"

#include <string>

#include "platform/vcl/core/Cursors.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/render/MapBackground.h"

namespace {

constexpr TCursor AddBackgroundCursor = 2; // "ADDBGIMAGE"

} // namespace

void LoadBackgroundCommand(IMapViewHost& host)
{
    TMapPage* page = host.CurrentPage();
    if (!page || !page->Background()) return;
    std::string fileName;
    if (!host.ChoosePicture(fileName)) return;
    // Read aside first: a picture that does not decode raises to the application's
    // display and leaves the page's picture, the check marks and the pending placement
    // as they were.
    TBMP picture;
    picture.LoadFromFile(fileName);
    TBMP& background = *page->Background();
    // The assignment below replaces the whole object, so the old position is copied over first and
    // the new picture keeps it until it is placed.
    picture.X = background.X;
    picture.Y = background.Y;
    background = std::move(picture);
    background.Scale = 100;
    background.Visible = 0;
    host.SetBackgroundItemChecked(false);
    host.SetViewCursor(AddBackgroundCursor);
    host.BackgroundPending() = true;
    host.EndTileBackground();
}

void BackgroundCommand(IMapViewHost& host, bool checked)
{
    // Returning here keeps the waiting picture hidden and the placement mode in force.
    if (host.BackgroundPending()) return;
    TMapPage* page = host.CurrentPage();
    if (page && page->Background()) page->Background()->Visible = checked ? 1 : 0;
    host.MoveMapMode();
    host.Repaint();
}

void GridCommand(IMapViewHost& host, bool checked)
{
    TMapPage* page = host.CurrentPage();
    if (!page) return;
    page->SetGridStep(checked ? 100 : 0);
    host.Repaint();
}

void CompassCommand(IMapViewHost& host, bool checked)
{
    // The switch belongs to the class and not to one document, so it works without a page.
    TMapDocument::SetCompass(checked);
    host.Repaint();
}

void ContrastBordersCommand(IMapViewHost& host, bool checked)
{
    TMapDocument::SetContrastBorders(checked);
    host.Repaint();
}

AnsiString PageRadiusText(const TMapPage& page)
{
    // The radius counts map units of Discret centimetres.
    const int64_t metres = int64_t(page.Radius) * page.Discret / 100;
    // The product is taken in 64 bits and the division drops the fraction: a Radius of 2548413
    // with a Discret of 250 gives 637103250 / 100, shown as 6371032.
    return Utf8ToAnsi("Радиус поверхности: ") + AnsiString(std::to_string(metres)) + Utf8ToAnsi(" м");
}

void PagePropertiesCommand(IMapViewHost& host)
{
    if (TMapPage* page = host.CurrentPage()) host.ShowMessage(PageRadiusText(*page));
}
