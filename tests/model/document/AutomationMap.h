/*
 * Builds the whole map in the constructor and hands out plain pointers into it, so a test can
 * drive an element through Invoke and check it through the model. The fixture owns one thing, the
 * document's creation reference, and releases it on destruction. The other pointers are borrowed:
 * once an element is deleted, its pointer is usable only while a test holds a reference that keeps
 * the element alive.
 */
#pragma once
// A small map built through the model for the automation tests: one page with two
// layers (a line with a caption, an icon, a complex icon), two communication levels
// whose communications meet at (100, 0), an icon collection entry and a vector icon.
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommStatus.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

struct TAutomationMap {
    TMapDocument* Doc = new TMapDocument;
    TMapPage* Page = nullptr;
    TMapObjects* Layer = nullptr;
    TMapObject* Line = nullptr;
    TMapObject* Icon = nullptr;
    TMapObject* Complex = nullptr;
    TMapMark* Mark = nullptr;
    TMapCommLevels* Levels = nullptr;
    TMapComms* Level = nullptr;
    TMapComm* Comm = nullptr;
    TMapComm* Other = nullptr;

    TAutomationMap()
    {
        Mark = Doc->CommMarks()->get_Items(Doc->CommMarks()->Add());
        Mark->AddFigure(2, 0, 0, 10, 10, 0, 0, 0, 0, 0, 255, 1);
        // The 8 by 8 mask gives collection entry 0 its size; an icon object with MarkIndex 0 then
        // reports Width 8.
        Doc->MapMarks()->get_MapObject(Doc->MapMarks()->Add(okRaster))->SetMaskSize(8, 8);
        Page = Doc->Pages()->Page(Doc->Pages()->Add(637103200, 100));
        Layer = Page->Layer(Page->AddLayer());
        Page->AddLayer();
        Line = Layer->get_MapObject(Layer->Add(okLine));
        Line->AddTop(0, 0);
        Line->AddTop(100, 0);
        Line->get_Params()->SetValueText(ObjectCaptionParamId, "Road");
        Icon = Layer->get_MapObject(Layer->Add(okIcon));
        Complex = Layer->get_MapObject(Layer->Add(okComplexIcon));
        Levels = Page->Communications();
        Level = Levels->Layer(Levels->Add());
        Levels->Add();
        Comm = Level->CommObject(Level->Add());
        Comm->AddNode(0, 0);
        // Node 1 here and node 0 of Other share (100, 0), which gives GetLink on this node a
        // target.
        Comm->AddNode(100, 0);
        Other = Level->CommObject(Level->Add());
        Other->AddNode(100, 0);
        Other->AddNode(100, 100);
        Level->Add();
    }
    ~TAutomationMap() { Doc->Release(); }
    // A copy would release the same document twice.
    TAutomationMap(const TAutomationMap&) = delete;
    TAutomationMap& operator=(const TAutomationMap&) = delete;
};
