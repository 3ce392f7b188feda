/*
 * Resets the state shared by the mouse handlers and checks whether remembered items still belong
 * to the map. A counted reference keeps a removed item in memory but not in its list, so the Live
 * methods search the owning lists by identity. On a miss they clear the related fields together
 * and answer null; on a hit they answer a borrowed pointer while the field keeps its reference.
 */
#include "app/tools/MouseEditFields.h"

#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"

TMouseEditFields::TMouseEditFields() = default;
TMouseEditFields::~TMouseEditFields() = default;

void TMouseEditFields::ResetEditing()
{
    PrevX = PrevY = -1;
    EditState = 0;
    EditObject = TOwned<TMapObject>();
    RightPressObject = TOwned<TMapObject>();
    NewObject = TOwned<TMapObject>();
    NewObjectLayer = TOwned<TMapObjects>();
    VertexIndex = -1;
    EditComm = TOwned<TMapComm>();
    MoveComm = TOwned<TMapComm>();
    CommTemplate = TOwned<TMapComm>();
    NewCommLevel = TOwned<TMapComms>();
    NewCommLine = TOwned<TMapComm>();
    NewCommIndex = -1;
    NodeIndex = -1;
    InsertOnce = true;
    DragObjects.clear();
    DragGathered = false;
}

TMapObject* TMouseEditFields::LiveNewObject(TMapPage* page)
{
    if (!NewObject) return nullptr;
    // Both links are checked, the layer on the page and the object on the layer, since either may
    // have been removed separately.
    if (page && NewObjectLayer && page->IndexOfLayer(NewObjectLayer.get()) >= 0 &&
        NewObjectLayer->IndexOf(NewObject.get()) >= 0)
        return NewObject.get();
    NewObject = TOwned<TMapObject>();
    NewObjectLayer = TOwned<TMapObjects>();
    return nullptr;
}

TMapComms* TMouseEditFields::LiveNewCommLevel(TMapPage* page)
{
    if (!NewCommLevel) return nullptr;
    if (page && page->Communications() && page->Communications()->IndexOfLevel(NewCommLevel.get()) >= 0 &&
        NewCommLine) {
        // Deleting earlier communications of the level moves the line down the list.
        int at = NewCommLevel->IndexOf(NewCommLine.get());
        // If the line was at index 3 and the communication at index 1 was deleted, IndexOf answers
        // 2 and NewCommIndex follows it.
        if (at >= 0) {
            NewCommIndex = at;
            return NewCommLevel.get();
        }
    }
    NewCommLevel = TOwned<TMapComms>();
    NewCommLine = TOwned<TMapComm>();
    NewCommIndex = -1;
    return nullptr;
}

TMapComm* TMouseEditFields::LiveCommTemplate(TMapDocument* document, TMapDocument* palette)
{
    if (!CommTemplate) return nullptr;
    // Looks for the template on each level of one set; a missing set counts as not holding it.
    auto holds = [this](TMapCommLevels* levels) {
        if (levels)
            for (int i = 0; i < levels->get_Count(); ++i)
                if (levels->Layer(i)->IndexOf(CommTemplate.get()) >= 0) return true;
        return false;
    };
    if (document && holds(document->LevelLibrary())) return CommTemplate.get();
    // The library is searched first, then the communications of each palette page, because a
    // template may come from either place.
    if (palette)
        for (int p = 0; p < palette->Pages()->get_Count(); ++p)
            if (holds(palette->Pages()->Page(p)->Communications())) return CommTemplate.get();
    CommTemplate = TOwned<TMapComm>();
    return nullptr;
}
