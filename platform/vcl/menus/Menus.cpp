/*
 * Keeps a tree of menu items in step with Qt actions and menus. A setter stores its value in the
 * item and passes it to the item's QAction. A change of the tree or of visibility goes through
 * Rebuild, which refills the container widget and then climbs to the parent, because a title is
 * shown there only while it offers a choice. A choice travels the other way: the action's
 * triggered signal runs Click, which sets the check mark and calls OnClick. Assigning OnClick
 * rebuilds nothing, so a handler set late counts from the next Rebuild, such as the one in
 * AttachForm.
 */
#include "platform/vcl/menus/Menus.h"

#include <algorithm>
#include <string>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

#include "platform/vcl/core/Controls.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/core/QtText.h"
#include "platform/vcl/menus/MenuItemPainter.h"

namespace {

// On false the key is left unset, so the caller must not read it.
bool KeyFromVirtual(uint16_t vk, Qt::Key& key)
{
    if (vk >= 'A' && vk <= 'Z') {
        // Qt's letter keys are consecutive like the codes: 'C' is 'A' + 2 and gives Key_A + 2,
        // which is Key_C.
        key = Qt::Key(Qt::Key_A + (vk - 'A'));
        return true;
    }
    if (vk >= '0' && vk <= '9') {
        key = Qt::Key(Qt::Key_0 + (vk - '0'));
        return true;
    }
    // Takes 24 function keys, 0x70 to 0x87; 0x74 gives Key_F1 + 4, which is F5.
    if (vk >= VK_F1 && vk < VK_F1 + 24) {
        key = Qt::Key(Qt::Key_F1 + (vk - VK_F1));
        return true;
    }
    switch (vk) {
    case VK_BACK: key = Qt::Key_Backspace; return true;
    case VK_TAB: key = Qt::Key_Tab; return true;
    case VK_RETURN: key = Qt::Key_Return; return true;
    case VK_ESCAPE: key = Qt::Key_Escape; return true;
    case VK_SPACE: key = Qt::Key_Space; return true;
    case VK_PRIOR: key = Qt::Key_PageUp; return true;
    case VK_NEXT: key = Qt::Key_PageDown; return true;
    case VK_END: key = Qt::Key_End; return true;
    case VK_HOME: key = Qt::Key_Home; return true;
    case VK_LEFT: key = Qt::Key_Left; return true;
    case VK_UP: key = Qt::Key_Up; return true;
    case VK_RIGHT: key = Qt::Key_Right; return true;
    case VK_DOWN: key = Qt::Key_Down; return true;
    case VK_INSERT: key = Qt::Key_Insert; return true;
    case VK_DELETE: key = Qt::Key_Delete; return true;
    // The keypad key and the main one give the same Qt key, so a shortcut does not tell them
    // apart.
    case VK_ADD:
    case VK_OEM_PLUS: key = Qt::Key_Plus; return true;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: key = Qt::Key_Minus; return true;
    default: return false;
    }
}

// The constructor writes the item's pointer under this name and FromAction reads it back, so both
// must use the same one.
const char* const ItemProperty = "velmoraMenuItem";

} // namespace

TMenuItem* TMenuItem::FromAction(const QAction* action)
{
    // An action without the property gives an empty variant, whose pointer value is null.
    return action ? static_cast<TMenuItem*>(action->property(ItemProperty).value<void*>()) : nullptr;
}

TShortCut ShortCut(uint16_t key, TShiftState shift)
{
    // The key takes the low byte, which ShortCutToKeySequence masks out again; 'S' with ssCtrl
    // becomes 0x53 | scCtrl and later Ctrl+S.
    TShortCut sc = key & 0xFF;
    if (shift.Contains(ssShift)) sc |= scShift;
    if (shift.Contains(ssCtrl)) sc |= scCtrl;
    if (shift.Contains(ssAlt)) sc |= scAlt;
    return sc;
}

QKeySequence ShortCutToKeySequence(TShortCut shortCut)
{
    Qt::Key key;
    if (shortCut == 0 || !KeyFromVirtual(shortCut & 0xFF, key)) return QKeySequence();
    Qt::KeyboardModifiers mods;
    if (shortCut & scShift) mods |= Qt::ShiftModifier;
    if (shortCut & scCtrl) mods |= Qt::ControlModifier;
    if (shortCut & scAlt) mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, key));
}

// --- TMenuItem ---

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner)
{
    // The action has no Qt parent: the item owns it and the destructor deletes it.
    FAction = new QAction();
    FAction->setProperty(ItemProperty, QVariant::fromValue(static_cast<void*>(this)));
    QObject::connect(FAction, &QAction::triggered, FAction, [this](bool) {
        // Qt flips a checkable action itself; the item keeps its own state.
        FAction->setChecked(FChecked);
        SafeCall(this, [this] { Click(); });
    });
    UpdateAction();
}

TMenuItem::~TMenuItem()
{
    // The children go first, while this item is still whole, because each child's destructor calls
    // Remove on its parent.
    Clear();
    // Needs FAction alive: the parent takes it out of its container and out of the form's window.
    if (FParent) FParent->Remove(this);
    if (FHiddenIn) FHiddenIn->removeAction(FAction);
    FAction->setMenu(static_cast<QMenu*>(nullptr));
    delete FAction;
    FMenu.reset();
}

void TMenuItem::SetCaption(const AnsiString& caption)
{
    FCaption = caption;
    UpdateAction();
}

void TMenuItem::SetChecked(bool checked)
{
    if (checked == FChecked) return;
    FChecked = checked;
    UpdateAction();
    // Unchecking leaves the group alone, so code can leave a radio group with no choice.
    if (checked && FRadioItem) TurnSiblingsOff();
}

void TMenuItem::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    UpdateAction();
}

void TMenuItem::SetVisible(bool visible)
{
    if (visible == FVisible) return;
    FVisible = visible;
    // The parent decides what is shown. Once hidden, an item with a shortcut lends its action to
    // the form's window, which keeps the keys working.
    if (FParent) FParent->Rebuild();
    UpdateHiddenShortcuts();
}

void TMenuItem::SetRadioItem(bool radio)
{
    FRadioItem = radio;
    if (radio && FChecked) TurnSiblingsOff();
}

void TMenuItem::SetGroupIndex(uint8_t group)
{
    FGroupIndex = group;
    if (FRadioItem && FChecked) TurnSiblingsOff();
}

void TMenuItem::SetShortCut(TShortCut shortCut)
{
    FShortCut = shortCut;
    UpdateAction();
    // A hidden item sits in the window only while it has a shortcut, so setting or clearing one
    // can add or remove it there.
    UpdateHiddenShortcuts();
}

// Writes the siblings' flags directly, without their OnClick. With checked radio items in groups
// 1, 1 and 2, checking the first clears the second and leaves the third.
void TMenuItem::TurnSiblingsOff()
{
    if (!FParent) return;
    for (TMenuItem* s : FParent->FItems) {
        if (s == this || !s->FRadioItem || s->FGroupIndex != FGroupIndex || !s->FChecked) continue;
        s->FChecked = false;
        s->UpdateAction();
    }
}

void TMenuItem::UpdateAction()
{
    FAction->setText(AnsiToQString(FCaption));
    FAction->setSeparator(FCaption == "-");
    FAction->setEnabled(FEnabled);
    // Only a checked item shows a mark; an unchecked one shows nothing, as on the platform.
    FAction->setCheckable(FChecked);
    FAction->setChecked(FChecked);
    // A zero shortcut gives an empty sequence, which clears the one set before.
    FAction->setShortcut(ShortCutToKeySequence(FShortCut));
}

void TMenuItem::SetPicture(const QIcon& picture) { FAction->setIcon(picture); }

TMenuItem* TMenuItem::Items(int index) const
{
    if (index < 0 || index >= Count()) throw EListError("Menu index out of range (" + std::to_string(index) + ")");
    return FItems[static_cast<size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == item) return static_cast<int>(i);
    return -1;
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (!item) return;
    if (item == this) throw EListError("A menu item cannot hold itself");
    if (item->FParent) item->FParent->Remove(item);
    if (index < 0 || index > Count()) throw EListError("Menu index out of range (" + std::to_string(index) + ")");
    FItems.insert(FItems.begin() + index, item);
    // Must come before Rebuild: HasChoices asks the parent whether an empty item is a menu bar
    // title or a plain entry.
    item->FParent = this;
    Rebuild();
}

void TMenuItem::Delete(int index)
{
    // Raises for a bad index before anything has changed.
    TMenuItem* item = Items(index);
    FItems.erase(FItems.begin() + index);
    item->FParent = nullptr;
    Rebuild();
    // The item has left FItems, so Rebuild no longer reaches it; with no parent it now finds no
    // window and its action is withdrawn.
    item->UpdateHiddenShortcuts();
}

void TMenuItem::Remove(TMenuItem* item)
{
    int i = IndexOf(item);
    if (i >= 0) Delete(i);
}

// The loop ends because each deleted item takes itself out of FItems through its destructor.
void TMenuItem::Clear()
{
    while (!FItems.empty()) delete FItems.back();
}

void TMenuItem::Click()
{
    if (!FEnabled) return;
    // A radio item that is chosen stays chosen; flipping it off would leave its group
    // with no choice at all.
    if (AutoCheck) SetChecked(FRadioItem ? true : !FChecked);
    if (OnClick) OnClick(this);
}

QWidget* TMenuItem::Container() const
{
    // A root's given widget goes first; other items use their own drop-down, which is null while
    // they have no children.
    if (FContainer) return FContainer.data();
    return FMenu.get();
}

bool TMenuItem::IsSeparator() const { return FCaption == "-"; }

bool TMenuItem::HasChoices() const
{
    if (OnClick) return true;
    // FMainMenu is set on the root alone, so this holds just for top-level titles. An empty title
    // without a handler is left out there, while the same item in a drop-down counts as a choice.
    bool onMenuBar = FParent && FParent->FMainMenu;
    if (FItems.empty()) return !onMenuBar;
    for (const TMenuItem* item : FItems)
        if (item->FVisible && !item->IsSeparator() && item->HasChoices()) return true;
    return false;
}

void TMenuItem::Rebuild()
{
    // An item without a given container gets its drop-down with the first child and loses it with
    // the last.
    if (!FContainer) {
        if (!FItems.empty() && !FMenu) {
            FMenu = std::make_unique<QMenu>();
            FAction->setMenu(FMenu.get());
        } else if (FItems.empty() && FMenu) {
            FAction->setMenu(static_cast<QMenu*>(nullptr));
            FMenu.reset();
        }
    }
    if (QWidget* c = Container()) {
        // A menu with nothing to choose in it is not shown.
        QList<QAction*> shown;
        bool ownDraw = false;
        for (TMenuItem* item : FItems) {
            if (item->FVisible && (item->IsSeparator() || item->HasChoices())) shown << item->FAction;
            ownDraw = ownDraw || item->OnDrawItem || item->OnAdvancedDrawItem;
        }
        QList<QAction*> now = c->actions();
        // The widget is touched only when the actions or their order differ, so a climb that
        // changes nothing leaves the menus above alone.
        if (now.size() != shown.size() || !std::equal(now.cbegin(), now.cend(), shown.cbegin())) {
            for (QAction* a : c->actions()) c->removeAction(a);
            c->addActions(shown);
        }
        // An item may arrive already hidden, and its shortcut then needs the window of its new
        // root.
        for (TMenuItem* item : FItems) item->UpdateHiddenShortcuts();
        // A menu or menu bar whose items draw themselves goes through the owner-draw style.
        if (ownDraw && c->style() != OwnerDrawMenuStyle()) c->setStyle(OwnerDrawMenuStyle());
    }
    // Whether this menu has anything to choose may have changed for the one above.
    if (FParent) FParent->Rebuild();
}

// A popup's root has no main menu, so hidden popup items get null and their shortcuts are attached
// nowhere.
QWidget* TMenuItem::ShortcutWindow() const
{
    const TMenuItem* root = this;
    while (root->FParent) root = root->FParent;
    if (root->FMainMenu && root->FMainMenu->Form()) return root->FMainMenu->Form()->Widget();
    return nullptr;
}

void TMenuItem::UpdateHiddenShortcuts()
{
    QWidget* target = (!FVisible && FShortCut != 0 && FParent) ? ShortcutWindow() : nullptr;
    // FHiddenIn remembers where the action was added, so a change of form takes it out of the old
    // window before it joins the new one.
    if (FHiddenIn && FHiddenIn.data() != target) FHiddenIn->removeAction(FAction);
    if (target && FHiddenIn.data() != target) target->addAction(FAction);
    FHiddenIn = target;
}

// --- TMainMenu ---

void TMainMenu::RefreshShortcuts(TMenuItem* item)
{
    // Goes down the whole tree, since Rebuild refreshes direct children only.
    for (TMenuItem* child : item->FItems) {
        child->UpdateHiddenShortcuts();
        RefreshShortcuts(child);
    }
}

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner)
{
    FMenuBar = new QMenuBar();
    FItems = std::make_unique<TMenuItem>(nullptr);
    FItems->FMainMenu = this;
    FItems->SetContainer(FMenuBar.data());
}

TMainMenu::~TMainMenu()
{
    if (FForm) FForm->SetMenu(nullptr);
    // The root goes while the menu bar still exists; otherwise its container would be null and
    // Rebuild would make it a drop-down.
    FItems.reset();
    delete FMenuBar.data();
}

void TMainMenu::AttachForm(TForm* form)
{
    // Set before the refresh below, which finds the window through Form().
    FForm = form;
    if (QMenuBar* bar = FMenuBar.data()) {
        bar->setParent(form->Widget());
        // Qt hides a widget when its parent changes, so the bar has to be shown again.
        bar->show();
    }
    // The handlers are set by now: the menu titles with something to choose are shown.
    FItems->Rebuild();
    RefreshShortcuts(FItems.get());
}

void TMainMenu::DetachForm(TForm* form)
{
    if (FForm != form) return;
    // Cleared before the refresh, so that hidden items find no window and leave the old one.
    FForm = nullptr;
    RefreshShortcuts(FItems.get());
    if (QMenuBar* bar = FMenuBar.data()) {
        bar->hide();
        // Without the parent, the form's widget no longer deletes the bar with its children.
        bar->setParent(nullptr);
    }
}

// --- TPopupMenu ---

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner)
{
    FMenu = std::make_unique<QMenu>();
    FItems = std::make_unique<TMenuItem>(nullptr);
    FItems->SetContainer(FMenu.get());
}

TPopupMenu::~TPopupMenu()
{
    FItems.reset();
    FMenu.reset();
}

bool TPopupMenu::HasVisibleItems() const
{
    // Asks for the visible flag alone, so a separator counts too.
    for (int i = 0; i < FItems->Count(); ++i)
        if (FItems->Items(i)->Visible()) return true;
    return false;
}

void TPopupMenu::SetOwnerDraw(bool ownerDraw)
{
    FOwnerDraw = ownerDraw;
    // A null style returns the menu to the application's style. Qt does not take ownership here,
    // so the menus can share one style.
    FMenu->setStyle(ownerDraw ? OwnerDrawMenuStyle() : nullptr);
}

void TPopupMenu::Popup(int x, int y)
{
    // Runs first, so the handler can still change the items about to be shown.
    if (OnPopup) OnPopup(this);
    FMenu->popup(QPoint(x, y));
}
