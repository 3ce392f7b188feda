#pragma once
// The small stay-on-top window "Свойства узла": one node of a communication drawn as
// a diagram on which every setting is a click (conduction, the mode source, binding
// or plain, the two masks and colours of a source, the binding to the map object
// under the node, the condition of each link). It closes when it loses activation and
// the page's network is traced again, so the map shows the change at once.
#include <cstdint>

#include "platform/gdi/Geometry.h"
#include "platform/vcl/core/VclTypes.h"
#include "trelvane/model/core/CountedRef.h"
#include "trelvane/model/network/MapCommNode.h"

class QImage;
class TCheckBox;
class TDeviceContext;
class TForm;
class TMenuItem;
class TPopupMenu;
class TWinControl;

class TNodeEdit {
public:
    explicit TNodeEdit(TWinControl* parent);
    virtual ~TNodeEdit();
    TNodeEdit(const TNodeEdit&) = delete;
    TNodeEdit& operator=(const TNodeEdit&) = delete;

    // Shows the node at a screen point, kept on the screen. The window holds a
    // reference on the node while it shows it.
    void ShowNode(TMapCommNode* node, int x, int y);
    TMapCommNode* Node() const { return FNode.get(); }

    // --- handlers ---
    void Paint(TObject* Sender);
    void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ConditionClick(TObject* Sender);
    void BlockedClick(TObject* Sender);
    void FormDeactivate(TObject* Sender);

    // The diagram on a drawing context of the client size.
    void PaintOn(TDeviceContext& dc);

    TForm* Form() const { return FForm; }
    TCheckBox* BlockedBox() const { return FBlockedBox; }
    TPopupMenu* ConditionMenu() const { return FConditionMenu; }
    // The screen size that ShowNode keeps the window inside; the real screen's
    // unless set (tests).
    void SetScreenSize(int width, int height)
    {
        FScreenWidth = width;
        FScreenHeight = height;
    }

private:
    void DrawThumbnail(TDeviceContext& dc, const TMapObject& object);
    void DrawLinkPanel(TDeviceContext& dc, int clientHeight);
    // The map point under a client point of the link panel (64 bits, then cut).
    TPoint PanelMapPoint(int x, int y, int clientHeight) const;
    void ChooseColor(bool active);
    void PopupConditions(int x, int y, int clientHeight);

    TForm* FForm = nullptr;
    TOwned<TMapCommNode> FNode;
    TCheckBox* FBlockedBox = nullptr;
    TPopupMenu* FConditionMenu = nullptr;
    TMenuItem* FConditionItems[3] = {nullptr, nullptr, nullptr};
    // Its own colour dialog takes the activation for a while: not a reason to close.
    bool FInOwnDialog = false;
    int FScreenWidth = 0;
    int FScreenHeight = 0;
};
