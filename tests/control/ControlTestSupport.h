#pragma once
// A map with one page, a layer of boxes and a level of point communications whose
// icon is a 10 x 10 square, for the control, the picker and the navigators.
#include <initializer_list>

#include <gtest/gtest.h>

#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/network/MapCommStatus.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"

inline TMapObject* AddBox(TMapObjects* layer, int32_t x, int32_t y, int32_t w, int32_t h)
{
    TMapObject* o = layer->get_MapObject(layer->Add(okRaster));
    o->SetMaskSize(w, h);
    o->SetPos(x, y);
    return o;
}

// A point communication at (x, y) on the document's square icon with n saved states
// (forced: all of the node's flags as they are, so CurrentState answers 0).
inline TMapComm* AddPointComm(TMapDocument* doc, TMapComms* level, int32_t x, int32_t y, int states)
{
    TMapMarks* marks = doc->CommMarks();
    if (marks->get_Count() == 0) {
        int m = marks->Add();
        marks->get_Items(m)->AddFigure(mfRectangle, 0, 0, 10, 10, 0, 0, 0, 0, 0, 0xFF, 1);
    }
    TMapComm* c = level->CommObject(level->Add());
    c->AddNode(x, y);
    c->set_MarkIndex(0);
    for (int i = 0; i < states; ++i) c->get_State()->AddState(true);
    return c;
}
