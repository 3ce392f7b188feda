#pragma once
// The VCL pieces that the script menus build: menu items and tool buttons that stand for
// a script menu item (Tag holds it, and they keep a reference on it until they go, so a
// host that deletes script items after a build still gets a live item in its callback),
// the drop-down arrow with its popup, and the tool panel itself.
#include <QImage>

#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/menus/Menus.h"

class TMapMenuItem;

class TMapMenuVclItem : public TMenuItem {
public:
    explicit TMapMenuVclItem(TComponent* owner) : TMenuItem(owner) {}
    ~TMapMenuVclItem() override;
    TMapMenuItem* ScriptItem() const { return FScriptItem; }
    // Takes a reference on item (releasing the one before) and puts it in Tag.
    void SetScriptItem(TMapMenuItem* item);
    // The picture drawn at the item's left edge.
    QImage Bitmap;

private:
    TMapMenuItem* FScriptItem = nullptr;
};

class TMapMenuButton : public TSpeedButton {
public:
    explicit TMapMenuButton(TComponent* owner) : TSpeedButton(owner) {}
    ~TMapMenuButton() override;
    TMapMenuItem* ScriptItem() const { return FScriptItem; }
    void SetScriptItem(TMapMenuItem* item);

private:
    TMapMenuItem* FScriptItem = nullptr;
};

// A panel made by SetToolBar: the only kind that later calls reuse or clear.
class TMapMenuToolPanel : public TPanel {
public:
    explicit TMapMenuToolPanel(TComponent* owner) : TPanel(owner) {}
    // Takes the size of its buttons.
    bool AutoSize = false;
    void FitToButtons();
};

// The glyph of a drop-down arrow: a black triangle pointing down on white.
QImage ArrowGlyph();
