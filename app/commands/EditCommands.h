#pragma once
// The editing commands of the main window on the current page: delete, object and
// caption colour, drawing order, moving objects to the neighbour layer, names and
// owners from other parameters, scaling line objects, moving a block, and moving the
// page's geographic origin.
#include <cstdint>

#include "platform/rtl/AnsiString.h"

class IEditHost;

// The forms' blocks.
#pragma pack(push, 1)
struct ScaleParams {
    char Factor[256];
};
struct MoveBlockParams {
    int32_t X1, Y1, X2, Y2; // metres
    int32_t DX, DY;
};
struct OriginParams {
    char Latitude[256];
    char Longitude[256];
};
#pragma pack(pop)
static_assert(sizeof(ScaleParams) == 256 && sizeof(MoveBlockParams) == 24 && sizeof(OriginParams) == 512);

class TEditCommands {
public:
    explicit TEditCommands(IEditHost& host) : H(host) {}

    void TBClearClick();
    void TBColorClick();
    void TBColorTClick();
    void TBUpClick();
    void TBDownClick();
    // senderName: the name of the clicked button, "TBUpLevel" or "TBDownLevel".
    void TBUpLevelClick(const AnsiString& senderName);
    void N56Click();
    void N59Click();
    void SpeedButton20Click();
    void SpeedButton21Click();
    void N14Click();
    void N43Click();
    void N49Click();

private:
    bool ObjectsMode();
    void NamesFromCaptions(bool emptyOnly);
    IEditHost& H;
};
