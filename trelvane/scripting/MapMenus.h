#pragma once
// The script menus of a map: a list of named menus, each a list of items with a
// caption, a name, the name of the script function it stands for, a short-cut text,
// an optional 16 x 16 icon and child items. All three are automation objects; a host
// builds real menus and tool bars from them, and every click reaches its one callback.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/core/VclTypes.h"
#include "trelvane/model/core/DispatchFrame.h"

class TComponent;
class TDeviceContext;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TWinControl;
class TMapMenuVclItem;

// Item chunks nest at most this deep; deeper is damaged input.
constexpr int MaxMenuDepth = 64;

class TMapMenuItem : public TDispatchObject {
public:
    explicit TMapMenuItem(const AnsiString& caption = AnsiString());

    AnsiString Function;
    AnsiString Caption;
    AnsiString ShortCut;
    AnsiString Name;
    uint32_t Reserved = 0; // kept from the chunk, no other use

    int Add(const AnsiString& caption);
    // 0 <= i <= Count: inserts before i and adds a reference; otherwise nothing.
    void Insert(int i, TMapMenuItem* item);
    void Delete(int i);
    TMapMenuItem* Get(int i) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    int IndexOf(const AnsiString& name) const;
    // The icon, or null.
    TBitmap* Icon() const { return FIcon.get(); }
    // The 256 colours as stored, column by column; sets or drops the icon.
    const std::vector<uint32_t>& IconColors() const { return FIconColors; }
    void SetIconColors(std::vector<uint32_t> colors);

    // Fills a VCL menu item: caption, draw handlers, Tag and the callback, then the
    // children. The VCL item holds a reference on this item until it goes.
    void BuildMenuItem(TMapMenuVclItem* item, bool top, const TNotifyEvent& callback);

    // The owner-draw handlers of built items: a menu-bar entry, a drop-down or popup
    // entry, and its size (30 pixels wider than proposed).
    static void DrawTopItem(TObject* sender, TDeviceContext& canvas, TRect rect, uint16_t state);
    static void DrawItem(TObject* sender, TDeviceContext& canvas, TRect rect, bool selected);
    static void MeasureItem(TObject* sender, int& width, int& height);
    // The caption as drawn: each single "&" goes; "&&" leaves one "&".
    static AnsiString DrawnCaption(const AnsiString& caption);

    int64_t SaveToStream(TStream& stream, int64_t start) const;
    int64_t LoadFromStream(TStream& stream, int64_t start, int64_t limit = -1);

protected:
    ~TMapMenuItem() override;
    std::span<const TDispMember> Members() const override;
    void UnknownMemberResult(VARIANT* result) override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    friend class TMapMenu;
    int64_t Load(TStream& stream, int64_t start, int64_t limit, int depth);
    void ClearItems();

    std::vector<TMapMenuItem*> FItems;
    std::vector<uint32_t> FIconColors;
    std::unique_ptr<TBitmap> FIcon;
};

class TMapMenu : public TDispatchObject {
public:
    TMapMenu();

    AnsiString Name = "New menu";

    int Add(const AnsiString& caption);
    void Insert(int i, TMapMenuItem* item);
    void Delete(int i);
    TMapMenuItem* Get(int i) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    int IndexOf(const AnsiString& name) const;

    // Target: a main menu, a popup menu or a VCL menu item; anything else is left.
    void BuildMenu(TComponent* target, const TNotifyEvent& callback);
    // Fills panel (a new one owned by host when null) with a flat button per item and a
    // drop-down arrow after each item that has children. Answers the panel.
    TPanel* BuildToolBar(TWinControl* host, TPanel* panel, const TNotifyEvent& callback);
    // A drop-down arrow's click: its popup opens below the item's main button.
    static void ArrowClick(TObject* sender);

    int64_t SaveToStream(TStream& stream, int64_t start) const;
    int64_t LoadFromStream(TStream& stream, int64_t start, int64_t limit = -1);

protected:
    ~TMapMenu() override;
    std::span<const TDispMember> Members() const override;
    void UnknownMemberResult(VARIANT* result) override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    void ClearItems();
    std::vector<TMapMenuItem*> FItems;
};

class TMapMenus : public TDispatchObject {
public:
    TMapMenus() = default;

    int Add();
    void Delete(int i);
    TMapMenu* Get(int i) const;
    int Count() const { return static_cast<int>(FMenus.size()); }
    int IndexOf(const AnsiString& name) const;
    // Not empty, ASCII letters, digits and "_" only, and no menu of exactly that name.
    bool IsValidNewName(const AnsiString& name) const;
    void Clear();

    // The host's hooks; nothing in the program sets them.
    TNotifyEvent OnClick;
    TComponent* MainMenu = nullptr; // a main menu, popup menu or menu item
    TPopupMenu* PopupMenu = nullptr;
    TWinControl* ToolBarHost = nullptr;

    // The members behind the automation calls of the same names.
    bool SetMainMenu(const AnsiString& name);
    bool SetPopUpMenu(const AnsiString& name);
    void PopUp(int x, int y);
    bool SetToolBar(const AnsiString& name, int index);
    // Frees the tool panels that SetToolBar made on the host; false without a host.
    bool ClearToolBar();

    int64_t SaveToStream(TStream& stream, int64_t start) const;
    int64_t LoadFromStream(TStream& stream, int64_t start, int64_t limit = -1);

protected:
    ~TMapMenus() override;
    std::span<const TDispMember> Members() const override;
    void UnknownMemberResult(VARIANT* result) override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    std::vector<TMapMenu*> FMenus;
};
