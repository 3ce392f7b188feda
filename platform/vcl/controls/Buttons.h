#pragma once
// Speed buttons and push buttons. Speed buttons with the same group index under the
// same parent exclude each other: at most one is down; in a group that allows all up a
// click on the down one raises it. Setting Down is not a click and fires nothing.
#include <QIcon>
#include <QImage>

#include "platform/vcl/core/Controls.h"

class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* owner);

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int group);
    bool Down() const { return FDown; }
    // Putting one down raises the others of its group; raising the down one of a group
    // that does not allow all up is refused; a button without group is never down.
    void SetDown(bool down);
    // Shared by the whole group: setting it on one sets it on all.
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool allow);
    bool Flat() const { return FFlat; }
    void SetFlat(bool flat);
    bool Transparent = true;

    void SetCaption(const AnsiString& caption) override;
    const QImage& Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& glyph);
    // A picture from the desktop's icon theme or drawn by the program, shown at 16 x 16
    // when the button has no glyph.
    const QIcon& Picture() const { return FPicture; }
    void SetPicture(const QIcon& picture);

protected:
    void WidgetMouseDown(TMouseButton button, TShiftState shift, int x, int y, bool dbl) override;
    void WidgetMouseMove(TShiftState shift, int x, int y) override;
    void WidgetMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    // Tells the rest of the group that this one went down and what AllowAllUp is.
    void UpdateExclusive();
    void UpdateLook();

    int FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
    bool FFlat = false;
    bool FPressing = false;
    bool FPressInside = false;
    QImage FGlyph;
    QIcon FPicture;
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);

    void SetCaption(const AnsiString& caption) override;
    // Given to the form when clicked; anything but mrNone ends its modal showing.
    TModalResult ModalResult = mrNone;
    void SetDefault(bool isDefault);

    void Click() override;

protected:
    bool NativeMouse() const override { return true; }
};

// A push button that can show a glyph beside its caption.
class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner) : TButton(owner) {}
    const QImage& Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& glyph);

private:
    QImage FGlyph;
};
