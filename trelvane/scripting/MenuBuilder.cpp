// Building window menus and tool bars from the script menus.
#include <algorithm>

#include "platform/vcl/core/CursorPos.h"
#include "trelvane/scripting/MapMenus.h"
#include "trelvane/scripting/MenuVclItems.h"

// --- VCL pieces ---

TMapMenuVclItem::~TMapMenuVclItem()
{
    // The items under this one go first, while the script item is still held.
    Clear();
    if (FScriptItem) FScriptItem->Release();
}

// The new reference is taken before the old one is dropped, so setting the same item again cannot
// destroy it in between. Tag is a bare copy of the pointer, valid because FScriptItem holds the
// reference.
void TMapMenuVclItem::SetScriptItem(TMapMenuItem* item)
{
    if (item) item->AddRef();
    if (FScriptItem) FScriptItem->Release();
    FScriptItem = item;
    Tag = reinterpret_cast<intptr_t>(item);
}

TMapMenuButton::~TMapMenuButton()
{
    if (FScriptItem) FScriptItem->Release();
}

// Takes the new reference first, as the menu item does, and mirrors the pointer in Tag so that a
// click handler finds the script item the same way for both.
void TMapMenuButton::SetScriptItem(TMapMenuItem* item)
{
    if (item) item->AddRef();
    if (FScriptItem) FScriptItem->Release();
    FScriptItem = item;
    Tag = reinterpret_cast<intptr_t>(item);
}

// Takes the furthest right and bottom edges of the controls, measured from 0. A panel without
// controls shrinks to 0 by 0.
void TMapMenuToolPanel::FitToButtons()
{
    if (!AutoSize) return;
    int right = 0, bottom = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
    }
    SetBounds(Left(), Top(), right, bottom);
}

QImage ArrowGlyph()
{
    QImage glyph(8, 8, QImage::Format_RGB32);
    glyph.fill(0xFFFFFFFF);
    // The lines (0,3)-(7,3), (1,4)-(6,4), (2,5)-(5,5), (3,6)-(4,6), end points left out.
    for (int row = 0; row < 4; ++row)
        for (int x = row; x < 7 - row; ++x) glyph.setPixel(x, 3 + row, 0xFF000000);
    return glyph;
}

// --- Items and menus ---

void TMapMenuItem::BuildMenuItem(TMapMenuVclItem* item, bool top, const TNotifyEvent& callback)
{
    if (!item) return;
    item->SetCaption(Caption);
    // A menu-bar entry gets its own draw handler, but neither a measure handler nor a bitmap.
    // Children are built with top false, whatever their parent was.
    if (top) {
        item->OnAdvancedDrawItem = &TMapMenuItem::DrawTopItem;
    } else {
        item->OnDrawItem = &TMapMenuItem::DrawItem;
        item->OnMeasureItem = &TMapMenuItem::MeasureItem;
        // Without an icon this is a null image, which DrawItem tests before it draws.
        item->Bitmap = FIcon ? FIcon->Image() : QImage();
    }
    item->SetScriptItem(this);
    item->OnClick = callback;
    for (TMapMenuItem* child : FItems) {
        // Filled before it is added, so that its menu knows it draws its own items.
        auto* sub = new TMapMenuVclItem(item);
        child->BuildMenuItem(sub, false, callback);
        item->Add(sub);
    }
}

void TMapMenu::BuildMenu(TComponent* target, const TNotifyEvent& callback)
{
    TMenuItem* root = nullptr;
    bool top = false;
    // Only the entries of a main menu are built as menu-bar entries. Owner drawing is switched on
    // because the draw handlers are not called without it.
    if (auto* main = dynamic_cast<TMainMenu*>(target)) {
        main->OwnerDraw = true;
        root = main->Items();
        top = true;
    } else if (auto* popup = dynamic_cast<TPopupMenu*>(target)) {
        popup->SetOwnerDraw(true);
        root = popup->Items();
    } else if (auto* item = dynamic_cast<TMenuItem*>(target)) {
        root = item;
    }
    if (!root) return;
    // Building again replaces the earlier entries instead of adding to them.
    root->Clear();
    for (TMapMenuItem* child : FItems) {
        auto* item = new TMapMenuVclItem(target);
        child->BuildMenuItem(item, top, callback);
        root->Add(item);
    }
}

// The buttons belong to the panel, so DestroyComponents clears a reused panel before it is filled
// again.
TPanel* TMapMenu::BuildToolBar(TWinControl* host, TPanel* panel, const TNotifyEvent& callback)
{
    if (!panel)
        panel = new TMapMenuToolPanel(host);
    else
        panel->DestroyComponents();
    if (host) panel->SetParent(host);
    panel->SetBevelOuter(bvNone);
    panel->SetCaption(AnsiString());
    int x = 0;
    for (TMapMenuItem* item : FItems) {
        auto* button = new TMapMenuButton(panel);
        button->SetParent(panel);
        button->SetFlat(true);
        // x runs along the bar: 22 pixels for each button and 10 for each arrow. With a plain
        // item, one with children and another plain one, the buttons stand at 0, 22 and 54, and
        // the arrow at 44.
        button->SetBounds(x, 0, 22, 22);
        button->SetHint(item->Caption);
        button->SetShowHint(true);
        button->OnClick = callback;
        button->SetScriptItem(item);
        if (item->Icon()) button->SetGlyph(item->Icon()->Image());
        x += 22;
        if (item->Count() > 0) {
            auto* arrow = new TSpeedButton(panel);
            arrow->SetParent(panel);
            arrow->SetFlat(true);
            arrow->SetBounds(x, 0, 10, 22);
            arrow->SetHint(item->Caption);
            arrow->SetShowHint(true);
            arrow->SetGlyph(ArrowGlyph());
            x += 10;
            // Owned by the arrow, so the pointer in the arrow's Tag stays good as long as the
            // arrow lives.
            auto* popup = new TPopupMenu(arrow);
            popup->SetOwnerDraw(true);
            for (TMapMenuItem* child : item->FItems) {
                auto* sub = new TMapMenuVclItem(popup);
                child->BuildMenuItem(sub, false, callback);
                popup->Items()->Add(sub);
            }
            arrow->Tag = reinterpret_cast<intptr_t>(popup);
            arrow->OnClick = &TMapMenu::ArrowClick;
        }
    }
    if (auto* own = dynamic_cast<TMapMenuToolPanel*>(panel)) {
        // Must be set first, as FitToButtons returns at once without it. A panel of another class
        // keeps its size.
        own->AutoSize = true;
        own->FitToButtons();
    }
    return panel;
}

void TMapMenu::ArrowClick(TObject* sender)
{
    auto* arrow = dynamic_cast<TControl*>(sender);
    if (!arrow) return;
    auto* popup = reinterpret_cast<TPopupMenu*>(arrow->Tag);
    if (!popup) return;
    // The main button is 22 pixels wide and directly left of the arrow. An arrow at 44, 0 with
    // height 22 gives 22, 22 in the panel, which is then turned into screen coordinates.
    TPoint p(arrow->Left() - 22, arrow->Top() + arrow->Height());
    if (arrow->Parent()) p = arrow->Parent()->ClientToScreen(p);
    popup->Popup(p.X, p.Y);
}

// --- The list's build members ---

bool TMapMenus::SetMainMenu(const AnsiString& name)
{
    TMapMenu* menu = Get(IndexOf(name));
    if (!menu) return false;
    // The answer tells whether the name was found, not whether a menu was built: without a
    // MainMenu it is still true.
    if (MainMenu) menu->BuildMenu(MainMenu, OnClick);
    return true;
}

// Fills the popup without showing it; PopUp does that.
bool TMapMenus::SetPopUpMenu(const AnsiString& name)
{
    TMapMenu* menu = Get(IndexOf(name));
    if (!menu) return false;
    if (PopupMenu) menu->BuildMenu(PopupMenu, OnClick);
    return true;
}

void TMapMenus::PopUp(int x, int y)
{
    if (!PopupMenu) return;
    // 0, 1 is taken as a position, while 0, 0 or any negative value opens the menu at the mouse
    // cursor.
    if (x >= 0 && y >= 1) {
        PopupMenu->Popup(x, y);
    } else {
        TPoint p = GetCursorPos();
        PopupMenu->Popup(p.X, p.Y);
    }
}

bool TMapMenus::SetToolBar(const AnsiString& name, int index)
{
    if (!ToolBarHost) return false;
    TPanel* panel = nullptr;
    // index counts all components of the host. One that is out of range or not a script tool panel
    // leaves panel null, and a new panel is made.
    if (index >= 0 && index < ToolBarHost->ComponentCount())
        panel = dynamic_cast<TMapMenuToolPanel*>(ToolBarHost->Components(index));
    TMapMenu* menu = Get(IndexOf(name));
    if (!menu) return false;
    menu->BuildToolBar(ToolBarHost, panel, OnClick);
    return true;
}

bool TMapMenus::ClearToolBar()
{
    if (!ToolBarHost) return false;
    // Goes backwards because a deleted panel leaves the host's list and moves the later entries
    // down.
    for (int i = ToolBarHost->ComponentCount() - 1; i >= 0; --i)
        if (auto* panel = dynamic_cast<TMapMenuToolPanel*>(ToolBarHost->Components(i))) delete panel;
    return true;
}
