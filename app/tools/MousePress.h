#pragma once
// One press on the map view as the tools see it: the page, the map point P under the
// cursor, the object H there, the button and the shift state.
#include "app/tools/Tools_p.h"
#include "platform/vcl/core/VclTypes.h"

class TMapPage;
class TMapObject;

struct TMousePress {
    TMapPage& Page;
    tools::TMapPt P;
    TMapObject* Hit = nullptr;
    TMouseButton Button = mbLeft;
    TShiftState Shift;
    bool Left() const { return Button == mbLeft; }
    bool Right() const { return Button == mbRight; }
    bool WithShift() const { return Shift.Contains(ssShift); }
};
