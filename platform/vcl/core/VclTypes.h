#pragma once
// The small types every control and handler shares: the sender base, mouse buttons and
// shift states as the handlers receive them, alignment, cursors, modal results and the
// event signatures under their usual names.
#include <cstdint>
#include <functional>

#include "platform/gdi/Geometry.h"

// Base of everything that can be a handler's sender.
class TObject {
public:
    virtual ~TObject() = default;
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateFlag : uint8_t {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
};

// A set of TShiftStateFlag, used as the handlers use it: Shift.Contains(ssCtrl).
class TShiftState {
public:
    constexpr TShiftState() = default;
    constexpr explicit TShiftState(uint8_t bits) : FBits(bits) {}
    constexpr bool Contains(TShiftStateFlag f) const { return (FBits & f) != 0; }
    constexpr TShiftState& operator<<(TShiftStateFlag f)
    {
        FBits |= f;
        return *this;
    }
    constexpr TShiftState& operator>>(TShiftStateFlag f)
    {
        FBits &= uint8_t(~f);
        return *this;
    }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr uint8_t Bits() const { return FBits; }
    friend constexpr bool operator==(TShiftState, TShiftState) = default;

private:
    uint8_t FBits = 0;
};

// alCustom controls are placed by their parent's own rule; the plain parents leave them.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// Cursor numbers of the screen's table: the standard ones are negative, the program's
// own are loaded under positive numbers.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

enum TCloseAction { caNone, caHide, caFree, caMinimize };

// Key codes of shortcuts: the virtual key in the low byte, the modifiers above.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A handler from a method, as the forms assign their published handlers:
//   Button->OnClick = Method(this, &TMap::TBSelectClick);
template <class T, class... A> auto Method(T* object, void (T::*method)(A...))
{
    return [object, method](A... args) { (object->*method)(args...); };
}
