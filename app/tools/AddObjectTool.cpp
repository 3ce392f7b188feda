/*
 * Handles the click that puts something new on the map page: a raster object, an icon, a complex
 * icon or the waiting background picture. Every handler ignores buttons other than the left one.
 * The object handlers get a coloured, positioned object from NewObject, add what their kind needs,
 * and call Done to release the tool. When adding a raster from a file fails or is cancelled, Done
 * is skipped and the tool stays active for another click.
 */
#include "app/tools/AddObjectTool.h"

#include <exception>

#include <QImage>

#include "app/tools/EditingWindows.h"
#include "app/tools/MouseEditHost.h"
#include "app/tools/MousePress.h"
#include "app/tools/ToolButtons.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/controls/Buttons.h"
#include "trelvane//model/document/MapPage.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/render/MapBackground.h"

using namespace tools;

void TAddObjectTool::Done()
{
    H.SetWindowCursor(crDefault);
    if (TSpeedButton* none = H.Buttons().NoAddObject) none->SetDown(true);
}

// Adds an object to the current layer and gives it the colours chosen on the buttons and the
// clicked position. Null when the page has no current layer or the layer yields no object, so
// callers must check. The layer keeps the object; a caller that gives up on it has to delete it
// there.
TMapObject* TAddObjectTool::NewObject(const TMousePress& press, int kind)
{
    TMapObjects* layer = press.Page.CurrentLayer();
    if (!layer) return nullptr;
    int at = kind == okRaster ? layer->AddRasterObject() : layer->Add(kind);
    TMapObject* o = layer->get_MapObject(at);
    if (!o) return nullptr;
    o->set_Color(ObjectColour(H.Buttons()));
    o->set_CaptionColor(CaptionColour(H.Buttons()));
    o->SetPos(press.P.X, press.P.Y);
    return o;
}

void TAddObjectTool::PlaceBackground(const TMousePress& press)
{
    if (!press.Left()) return;
    // With no picture on the page, the pending state below is still ended.
    if (TBMP* picture = press.Page.Background()) {
        picture->X = press.P.X;
        picture->Y = press.P.Y;
        picture->Scale = 100;
        picture->Visible = 1;
    }
    H.SetWindowCursor(crDefault);
    H.BackgroundPending() = false;
    H.SetBackgroundItemChecked(true);
}

void TAddObjectTool::AddRaster(const TMousePress& press)
{
    if (!press.Left()) return;
    if (TMapObject* o = NewObject(press, okRaster)) {
        o->SetMaskSize(65, 65);
        o->Selected = 1;
    }
    Done();
}

void TAddObjectTool::AddRasterFromFile(const TMousePress& press)
{
    if (!press.Left()) return;
    std::string fileName;
    if (!H.ChoosePicture(fileName)) return; // the tool stays down
    TBitmap picture;
    try {
        picture.LoadFromFile(fileName);
    } catch (const std::exception& e) {
        H.ShowError(e.what());
        return;
    }
    const QImage& image = picture.Image();
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) {
        H.ShowError(Utf8ToAnsi("Рисунок пуст"));
        return;
    }
    TMapObjects* layer = press.Page.CurrentLayer();
    TMapObject* o = NewObject(press, okRaster);
    if (!o) return;
    // A result other than zero means the size was refused. The object is already in the layer by
    // then, so it is taken out again by its index.
    if (o->SetMaskSize(w, h)) {
        layer->Delete(layer->IndexOf(o));
        H.ShowError(Utf8ToAnsi("Рисунок слишком велик для растрового объекта"));
        return;
    }
    o->Selected = 1;
    // The bottom-right pixel is the background; every other colour is drawn.
    const QRgb background = image.pixel(w - 1, h - 1) & 0xFFFFFF;
    // Masking with 0xFFFFFF drops the alpha byte, so 0xFF0000FF and 0x800000FF count as the same
    // colour. In a 3 by 2 picture the background is read from pixel (2, 1).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != background) o->SetPixel(x, y, true);
    Done();
}

void TAddObjectTool::AddIcon(const TMousePress& press)
{
    if (!press.Left()) return;
    if (TMapObject* o = NewObject(press, okIcon)) {
        o->set_MarkIndex(H.ChosenIcon());
        o->SetPos(press.P.X, press.P.Y);
    }
    Done();
}

void TAddObjectTool::AddComplexIcon(const TMousePress& press)
{
    if (!press.Left()) return;
    TMapObject* o = NewObject(press, okComplexIcon);
    if (o) {
        IMarksList& list = H.MarksList();
        // The list's callbacks are off only while Execute runs and must be connected again before
        // going on.
        list.SetCallbacksConnected(false);
        const int r = list.Execute(o->get_PictList(), 0);
        list.SetCallbacksConnected(true);
        // The low byte of the result goes into the top byte of the colour, and the lower three
        // keep the object's colour: result 5 with colour 0x123456 gives 0x05123456.
        o->set_Color((ObjectColour(H.Buttons()) & 0xFFFFFF) | (uint32_t(r) << 24 & 0xFF000000u));
    }
    Done();
}
