#pragma once
// The stay-on-top window "Слои": the layers of a page on one tab, its communication
// levels on the other. A click makes an item current, a double-click shows or hides
// it, and each list's menu creates, deletes, renames and (layers) reorders items. The
// active tab tells the editor whether map objects (0) or communications (1) are
// edited. The window shows a page; it keeps a reference on it but never changes what
// the page owns except through the page's own operations.
#include <cstdint>

#include "platform/vcl/core/VclTypes.h"
#include "trelvane/model/core/CountedRef.h"
#include "trelvane/model/document/LayersWindowLink.h"
#include "trelvane/model/document/MapPage.h"

class IEditorDialogs;
class TForm;
class TListBox;
class TPageControl;
class TPopupMenu;
class TMenuItem;
class TTabSheet;
class TWinControl;
class TMapCommLevels;

// The block the layer and level form edits: identifier and name, each a
// zero-terminated text in 256 bytes.
struct LayerParamBlock {
    char Key[256];
    char Name[256];
};
static_assert(sizeof(LayerParamBlock) == 512, "the form's offsets are 0 and 256");

class TMapLayersEdit : public IMapLayersWindow {
public:
    // parent: the control to dock into, or null for a window of its own. dialogs
    // may be null: then no form or message is shown.
    TMapLayersEdit(TWinControl* parent, IEditorDialogs* dialogs);
    virtual ~TMapLayersEdit();
    TMapLayersEdit(const TMapLayersEdit&) = delete;
    TMapLayersEdit& operator=(const TMapLayersEdit&) = delete;

    bool get_Visible() const;
    void set_Visible(bool visible);
    void SetPosition(int left, int top);
    // 0 layers, 1 levels, -1 none.
    int get_ActivePageIndex() const;
    bool get_ReadOnly() const { return FReadOnly; }
    // Read-only takes the menus away; clicks and double-clicks still work.
    void set_ReadOnly(bool readOnly);
    // Both lists filled again from the page (null empties them).
    void SetMapPage(TMapPage* page) override;
    TMapPage* MapPage() const { return FPage.get(); }
    void set_Parent(TWinControl* parent);

    // Fired after a layer was shown, hidden, deleted or moved (sender: the list or
    // the menu item).
    TNotifyEvent OnMapVisibleChange;
    // Fired after a level was shown, hidden or deleted.
    TNotifyEvent OnCommsVisibleChange;
    // Fired after the tab, the current layer or the current level changed; the sender
    // is always the page control.
    TNotifyEvent OnEditChange;

    // --- handlers ---
    void ClearSelection(TObject* Sender);
    void LayerClick(TObject* Sender);
    void LayerDblClick(TObject* Sender);
    void LevelClick(TObject* Sender);
    void LevelDblClick(TObject* Sender);
    void NewLayer(TObject* Sender);
    void DeleteLayer(TObject* Sender);
    void LayerProperties(TObject* Sender);
    void MoveLayerUp(TObject* Sender);
    void MoveLayerDown(TObject* Sender);
    void NewLevel(TObject* Sender);
    void DeleteLevel(TObject* Sender);
    void ToggleLevelSuppressed(TObject* Sender);
    void LevelProperties(TObject* Sender);
    void MeasureItem(TWinControl* Control, int Index, int& Height);
    void DrawLayerItem(TWinControl* Control, int Index, const TRect& Rect, uint8_t State);
    void DrawLevelItem(TWinControl* Control, int Index, const TRect& Rect, uint8_t State);

    // --- the window's parts ---
    TForm* Form() const { return FForm; }
    TPageControl* PageControl() const { return FPageControl; }
    TListBox* LayerList() const { return FLayerList; }
    TListBox* LevelList() const { return FLevelList; }
    TPopupMenu* LayerMenu() const { return FLayerMenu; }
    TPopupMenu* LevelMenu() const { return FLevelMenu; }

private:
    TMenuItem* AddItem(TPopupMenu* menu, const char* caption, void (TMapLayersEdit::*handler)(TObject*));
    // The identifier and name through the form; without the library both stay.
    void EditTexts(const AnsiString& title, AnsiString& key, AnsiString& name);
    int32_t Ask(const AnsiString& caption, const AnsiString& text, const AnsiString& button1, const AnsiString& button2,
                const AnsiString& style);
    void Notify(const TNotifyEvent& event, TObject* sender);
    void Refresh() { SetMapPage(FPage.get()); }
    TMapCommLevels* Levels() const;

    TForm* FForm = nullptr;
    TListBox* FLayerList = nullptr;
    TListBox* FLevelList = nullptr;
    TPopupMenu* FLayerMenu = nullptr;
    TPopupMenu* FLevelMenu = nullptr;
    TOwned<TMapPage> FPage;
    TPageControl* FPageControl = nullptr;
    TTabSheet* FLayerTab = nullptr;
    TTabSheet* FLevelTab = nullptr;
    bool FReadOnly = false;
    IEditorDialogs* FDialogs;
};
