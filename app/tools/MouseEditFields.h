#pragma once
// What the mouse handlers remember between a press, the drags and the release, and
// between the presses of a construction. The main window carries these fields.
// Constructions (the polygon being drawn, the communication line being laid, the
// chosen library template) hold counted references and name where they were taken
// from: the layers window and the library picker may delete a layer, a level or a
// template while a construction is open, and such a construction is then dropped.
#include <cstdint>
#include <vector>

#include "trelvane/model/core/CountedRef.h"

class TMapObject;
class TMapObjects;
class TMapComm;
class TMapComms;
class TMapCommLevels;
class TMapDocument;
class TMapPage;

// A counted reference taken on a borrowed pointer.
template <class T> TOwned<T> Hold(T* p)
{
    if (p) p->AddRef();
    return TOwned<T>(p);
}

struct TMouseEditFields {
    // Out of line: the model classes are only declared here.
    TMouseEditFields();
    ~TMouseEditFields();
    TMouseEditFields(const TMouseEditFields&) = delete;
    TMouseEditFields& operator=(const TMouseEditFields&) = delete;

    int LastX = 0, LastY = 0;
    int PrevX = -1, PrevY = -1;
    // 0 nothing, 1 the right or bottom edge of a raster object, 2 an object,
    // 3 a communication node, 4 a polygon vertex, 5 a communication line.
    int EditState = 0;
    TOwned<TMapObject> EditObject;
    TOwned<TMapObject> RightPressObject;
    TOwned<TMapObject> NewObject;
    TOwned<TMapObjects> NewObjectLayer; // the layer NewObject went into
    int VertexIndex = -1;
    TOwned<TMapComm> EditComm;
    TOwned<TMapComm> MoveComm;
    TOwned<TMapComm> CommTemplate;
    TOwned<TMapComms> NewCommLevel;
    int NewCommIndex = -1;
    TOwned<TMapComm> NewCommLine; // the communication NewCommIndex named when it was made
    int NodeIndex = -1;
    bool InsertOnce = true;
    // The selected objects an object drag moves, gathered at its first step: the
    // selection does not change while the button is held.
    std::vector<TOwned<TMapObject>> DragObjects;
    bool DragGathered = false;

    // Back to idle: no grab, no construction, no template.
    void ResetEditing();

    // NewObject when it still lies on its layer of the page; otherwise it is dropped
    // and null answered.
    TMapObject* LiveNewObject(TMapPage* page);
    // The level of the line being laid when it is still a level of the page (and the
    // index names a communication of it); otherwise both are dropped.
    TMapComms* LiveNewCommLevel(TMapPage* page);
    // The template when it is still in the document's level library or on a level
    // of the palette map; otherwise it is dropped.
    TMapComm* LiveCommTemplate(TMapDocument* document, TMapDocument* palette);
};
