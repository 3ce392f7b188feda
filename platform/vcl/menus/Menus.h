#pragma once
// Menus: items with captions in code page 1251 ("-" is a separator), check marks, radio
// groups among the items of one parent, shortcuts, Tag and OnClick; the main menu that
// a form shows as its menu bar, and popup menus.
#include <functional>
#include <memory>
#include <vector>

#include <QIcon>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include "platform/vcl/core/Component.h"

class QAction;
class QMenu;
class TDeviceContext;
class TForm;
class TMainMenu;

// Owner-drawn items: the handler paints the item into rect on the context.
using TMenuDrawItemEvent = std::function<void(TObject* Sender, TDeviceContext& ACanvas, TRect ARect, bool Selected)>;
using TMenuMeasureItemEvent = std::function<void(TObject* Sender, int& Width, int& Height)>;
// The state an entry of a menu bar is drawn in.
enum TMenuDrawStateFlag : uint16_t { mdsSelected = 0x0001, mdsDisabled = 0x0004, mdsHotLight = 0x0200 };
using TMenuDrawState = uint16_t;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* Sender, TDeviceContext& ACanvas, TRect ARect, TMenuDrawState State)>;

// Virtual key codes used in shortcuts.
constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_SPACE = 0x20;
constexpr uint16_t VK_PRIOR = 0x21;
constexpr uint16_t VK_NEXT = 0x22;
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_INSERT = 0x2D;
constexpr uint16_t VK_DELETE = 0x2E;
constexpr uint16_t VK_ADD = 0x6B;
constexpr uint16_t VK_SUBTRACT = 0x6D;
constexpr uint16_t VK_F1 = 0x70; // VK_F1 + n - 1 is Fn, up to F12
constexpr uint16_t VK_OEM_PLUS = 0xBB;
constexpr uint16_t VK_OEM_MINUS = 0xBD;

// A shortcut from a key ('A'..'Z', '0'..'9' or a VK_ code) and the modifiers in shift.
TShortCut ShortCut(uint16_t key, TShiftState shift);
// Empty for no shortcut or a key Qt has no name for.
QKeySequence ShortCutToKeySequence(TShortCut shortCut);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    // Frees the items under it.
    ~TMenuItem() override;

    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& caption);
    bool Checked() const { return FChecked; }
    // Checking a radio item unchecks the radio items of its group under the same parent.
    void SetChecked(bool checked);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    // A hidden item is not shown, but its shortcut still works.
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool radio);
    uint8_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(uint8_t group);
    // The item flips its own check mark (a radio item checks itself) before OnClick.
    bool AutoCheck = false;
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut shortCut);
    AnsiString Hint;
    TNotifyEvent OnClick;
    // Used where the menu is drawn by the program (an owner-drawn popup menu).
    TMenuDrawItemEvent OnDrawItem;
    TMenuMeasureItemEvent OnMeasureItem;
    // The picture shown beside the caption.
    void SetPicture(const QIcon& picture);
    // Whether the item offers anything: a handler, a plain item inside a drop-down, or a
    // drop-down with such items. A menu title without any is not shown on its menu.
    bool HasChoices() const;
    bool IsSeparator() const;
    // Draws the item where it is an entry of a menu bar.
    TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError for an index outside 0..count-1.
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const { return FParent; }
    int IndexOf(const TMenuItem* item) const;
    int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
    // Adds an item that has no parent yet (one with a parent is moved here).
    void Add(TMenuItem* item);
    // index in 0..count; outside raises EListError.
    void Insert(int index, TMenuItem* item);
    // Takes the item out without freeing it: its owner still frees it (an item without
    // owner is the caller's then).
    void Delete(int index);
    void Remove(TMenuItem* item);
    // Frees every item under this one.
    void Clear();

    // What a choice of the item does: the check step, then OnClick. Nothing while disabled.
    virtual void Click();

    QAction* Action() const { return FAction; }
    // The item an action of a menu stands for, or null.
    static TMenuItem* FromAction(const QAction* action);
    // The drop-down of the items under this one; null while it has none.
    QMenu* Menu() const { return FMenu.get(); }

protected:
    friend class TMainMenu;
    friend class TPopupMenu;
    // Where the items under this one show: a drop-down of its own, or the menu bar
    // (the main menu's root) or a popup menu (a popup's root).
    QWidget* Container() const;
    void SetContainer(QWidget* container) { FContainer = container; }
    // Puts the actions of the items under this one in their container again.
    void Rebuild();
    void UpdateAction();
    void TurnSiblingsOff();
    // The window whose keys the shortcuts of hidden items listen to.
    QWidget* ShortcutWindow() const;
    void UpdateHiddenShortcuts();

    AnsiString FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FRadioItem = false;
    uint8_t FGroupIndex = 0;
    TShortCut FShortCut = 0;
    TMenuItem* FParent = nullptr;
    TMainMenu* FMainMenu = nullptr; // set on the main menu's root only
    std::vector<TMenuItem*> FItems;
    QAction* FAction = nullptr;
    std::unique_ptr<QMenu> FMenu;
    QPointer<QWidget> FContainer;
    QPointer<QWidget> FHiddenIn; // the window a hidden item's action was added to
};

class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;

    // The top-level items are the items under this root.
    TMenuItem* Items() const { return FItems.get(); }
    QMenuBar* MenuBar() const { return FMenuBar.data(); }
    TForm* Form() const { return FForm; }
    // Menus drawn by the program's own item painter (kept for the forms that ask for it).
    bool OwnerDraw = false;

private:
    friend class TForm;
    void AttachForm(TForm* form);
    void DetachForm(TForm* form);
    // Hidden items of a menu that changes window listen to the new one's keys.
    static void RefreshShortcuts(TMenuItem* item);
    QPointer<QMenuBar> FMenuBar;
    std::unique_ptr<TMenuItem> FItems;
    TForm* FForm = nullptr;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    TMenuItem* Items() const { return FItems.get(); }
    bool AutoPopup = true;
    bool HasVisibleItems() const;
    // Shows the menu at a screen point; it does not wait for the choice.
    void Popup(int x, int y);
    TNotifyEvent OnPopup;
    // Items painted by the shared item painter or their own draw handlers.
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool ownerDraw);
    QMenu* Menu() const { return FMenu.get(); }

private:
    std::unique_ptr<QMenu> FMenu;
    std::unique_ptr<TMenuItem> FItems;
    bool FOwnerDraw = false;
};
