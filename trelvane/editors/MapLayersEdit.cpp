/*
 * Shows the layers and communication levels of a page in two owner-drawn lists and turns clicks
 * and menu commands into changes on that page. Row i of a list stands for index i in the page,
 * which is why the handlers pass ItemIndex straight on as a layer or level index. Commands that
 * add, remove, move, rename or suppress an entry change the page first and then call Refresh,
 * which fills both lists again and selects whatever the page holds as current. Results go out
 * through three events, which tell the owner what to repaint or which editing mode applies.
 */
#include "trelvane/editors/MapLayersEdit.h"

#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/NumberText.h"
#include "platform/vcl/controls/ListBox.h"
#include "platform/vcl/controls/PageControl.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/menus/Menus.h"
#include "trelvane/editors/EditorDialogs.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

// Captions and messages are UTF-8 literals in the source, while the controls take AnsiString, so
// Russian text passes through here before use.
AnsiString R(const char* utf8) { return Utf8ToAnsi(utf8); }

// The first number of each EDIT is a byte offset into LayerParamBlock: 0 is Key and 256 is Name.
// Moving or resizing a field of the block means changing these numbers too.
const char* const ParamFormText = "{OKBUTTON(1,115,60,70,20,0,Ok) LABEL(10,10,0,0,0,Идентификатор: ) "
                                  "EDIT(0,100,10,170,0,0,0)LABEL(10,30,0,0,0,Имя: ) EDIT(256,100,30,170,0,0,0) }";
constexpr uint32_t MessageTextColor = 255;
constexpr uint32_t MessageFonColor = 0xFF00000F;
// A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red and not blue.
constexpr COLORREF MarkRed = 0x0000FF;

// A text into a 256-byte field: cut to 255 bytes, zero-terminated.
void PutField(char (&field)[256], const AnsiString& text)
{
    // Zeroing the whole field supplies the terminator, since the copy stops one byte short: a text
    // of 300 bytes leaves 255 bytes and a final zero.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

// What the form left in a field, read within it.
AnsiString GetField(const char (&field)[256]) { return AnsiString(field, strnlen(field, sizeof field)); }

// A missing layer or one without parameters reads as an empty text, so list filling and the
// property form need no null checks of their own.
AnsiString LayerText(const TMapObjects* layer, int32_t id)
{
    return layer && layer->get_Params() ? layer->get_Params()->ValueText(id) : AnsiString();
}

AnsiString LevelText(const TMapComms* level, int32_t id)
{
    return level && level->get_Params() ? level->get_Params()->ValueText(id) : AnsiString();
}

// Takes the parameter ids from the caller, so that layers and levels, which use different ids for
// identifier and name, share one writer. Null values are skipped and nothing is stored.
void SetTexts(TObjectParam* values, int32_t keyId, int32_t nameId, const AnsiString& key, const AnsiString& name)
{
    if (!values) return;
    values->SetValueText(keyId, key);
    values->SetValueText(nameId, name);
}

// The eye: a frame, an outline of the lid and the pupil, in red.
void DrawVisibleMark(TDeviceContext& dc, const TRect& r)
{
    // The old pen is kept and selected again at the end, because the canvas is shared with the
    // drawing of the other rows. In a row 20 high starting at 0, the frame runs from 3 to 17, and
    // horizontally it ends at 18, well before the name at 40.
    const TLogPen oldPen = dc.SelectPen(TLogPen::Solid(1, MarkRed));
    dc.Rectangle(r.Left + 3, r.Top + 3, r.Left + 18, r.Bottom - 3);
    dc.MoveTo(r.Left + 15, r.Top + 5);
    dc.LineTo(r.Left + 5, r.Top + 10);
    dc.LineTo(r.Left + 15, r.Top + 15);
    dc.Ellipse(r.Left + 11, r.Top + 7, r.Left + 15, r.Top + 13);
    dc.SelectPen(oldPen);
}

// An exclamation mark built from two filled ellipses. In a row 20 high the stroke spans 2 to 13
// and the dot 14 to 18, both measured from the row's top.
void DrawSuppressedMark(TDeviceContext& dc, const TRect& r)
{
    const TLogPen oldPen = dc.SelectPen(TLogPen::Solid(1, MarkRed));
    const TLogBrush oldBrush = dc.SelectBrush(TLogBrush::Solid(MarkRed));
    dc.Ellipse(r.Left + 10, r.Top + 2, r.Left + 13, r.Bottom - 7);
    dc.Ellipse(r.Left + 10, r.Bottom - 6, r.Left + 13, r.Bottom - 2);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

// Paints the whole row background, so it has to run before either mark is drawn or it would wipe
// the mark out. The text starts 40 pixels in to leave the left part free for the mark.
void DrawName(TDeviceContext& dc, const TRect& r, const AnsiString& name)
{
    dc.FillRect(r, dc.GetBrush());
    dc.TextOut(r.Left + 40, r.Top + 2, name);
}

} // namespace

TMapLayersEdit::TMapLayersEdit(TWinControl* parent, IEditorDialogs* dialogs) : FDialogs(dialogs)
{
    // Created without an owner, so the destructor deletes it; the controls made below have the
    // form or a menu as owner and go with it.
    FForm = new TForm(nullptr);
    FForm->SetFormStyle(fsStayOnTop);
    FForm->SetParent(parent);
    if (parent) FForm->SetBorderStyle(bsNone);
    FForm->SetCaption(R("Слои"));
    FForm->SetBounds(10, 50, 200, 300);

    FPageControl = new TPageControl(FForm);
    FPageControl->SetParent(FForm);
    FPageControl->SetAlign(alClient);
    FPageControl->OnChange = Method(this, &TMapLayersEdit::ClearSelection);

    // Builds one tab with its list. The tab is stored through the reference parameter and the list
    // is returned, so a single call sets both fields. The variable owner-draw style is what makes
    // the list ask MeasureItem for row heights and the given method for the painting.
    auto makeList = [&](TTabSheet*& tab, const char* caption,
                        void (TMapLayersEdit::*draw)(TWinControl*, int, const TRect&, uint8_t)) {
        tab = new TTabSheet(FForm);
        tab->SetPageControl(FPageControl);
        tab->SetCaption(R(caption));
        auto* list = new TListBox(FForm);
        list->SetParent(tab);
        list->SetAlign(alClient);
        list->SetColor(clBtnFace);
        list->SetStyle(lbOwnerDrawVariable);
        list->OnMeasureItem = Method(this, &TMapLayersEdit::MeasureItem);
        list->OnDrawItem = Method(this, draw);
        return list;
    };
    FLayerList = makeList(FLayerTab, "Слои", &TMapLayersEdit::DrawLayerItem);
    FLayerList->OnClick = Method(this, &TMapLayersEdit::LayerClick);
    FLayerList->OnDblClick = Method(this, &TMapLayersEdit::LayerDblClick);
    FLevelList = makeList(FLevelTab, "Коммуникации", &TMapLayersEdit::DrawLevelItem);
    FLevelList->OnClick = Method(this, &TMapLayersEdit::LevelClick);
    FLevelList->OnDblClick = Method(this, &TMapLayersEdit::LevelDblClick);
    FPageControl->SetActivePageIndex(0);

    // Both menus drawn in the editing windows' one style.
    FLayerMenu = new TPopupMenu(FForm);
    FLayerMenu->SetOwnerDraw(true);
    AddItem(FLayerMenu, "Новый слой", &TMapLayersEdit::NewLayer);
    AddItem(FLayerMenu, "Удалить слой", &TMapLayersEdit::DeleteLayer);
    AddItem(FLayerMenu, "Свойства", &TMapLayersEdit::LayerProperties);
    AddItem(FLayerMenu, "Вверх", &TMapLayersEdit::MoveLayerUp);
    AddItem(FLayerMenu, "Вниз", &TMapLayersEdit::MoveLayerDown);
    FLevelMenu = new TPopupMenu(FForm);
    FLevelMenu->SetOwnerDraw(true);
    AddItem(FLevelMenu, "Новый уровень", &TMapLayersEdit::NewLevel);
    AddItem(FLevelMenu, "Удалить уровень", &TMapLayersEdit::DeleteLevel);
    AddItem(FLevelMenu, "Скрытый/Доступный", &TMapLayersEdit::ToggleLevelSuppressed);
    AddItem(FLevelMenu, "Свойства", &TMapLayersEdit::LevelProperties);

    // Has to come after both lists and both menus exist, since it is the step that attaches the
    // menus to the lists.
    set_ReadOnly(false);
}

TMapLayersEdit::~TMapLayersEdit() { delete FForm; }

// Binds a member function of this window to a new item. The menu is the item's owner, so the
// returned pointer need not be deleted by the caller.
TMenuItem* TMapLayersEdit::AddItem(TPopupMenu* menu, const char* caption, void (TMapLayersEdit::*handler)(TObject*))
{
    auto* item = new TMenuItem(menu);
    item->SetCaption(R(caption));
    item->OnClick = Method(this, handler);
    menu->Items()->Add(item);
    return item;
}

bool TMapLayersEdit::get_Visible() const { return FForm->Visible(); }
void TMapLayersEdit::set_Visible(bool visible) { FForm->SetVisible(visible); }

void TMapLayersEdit::SetPosition(int left, int top)
{
    FForm->SetTop(top);
    FForm->SetLeft(left);
}

int TMapLayersEdit::get_ActivePageIndex() const { return FPageControl->ActivePageIndex(); }

void TMapLayersEdit::set_ReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    FLayerList->PopupMenu = readOnly ? nullptr : FLayerMenu;
    FLevelList->PopupMenu = readOnly ? nullptr : FLevelMenu;
}

// Docked, the form loses its border and fits into the host; on its own it gets a sizeable one, so
// the user can move and resize it.
void TMapLayersEdit::set_Parent(TWinControl* parent)
{
    FForm->SetParent(parent);
    FForm->SetBorderStyle(parent ? bsNone : bsSizeable);
}

// Null both without a page and for a page that has no communications, so one test in each caller
// covers the two cases.
TMapCommLevels* TMapLayersEdit::Levels() const { return FPage ? FPage->Communications() : nullptr; }

// Also serves as the refresh: called with the page already held, it leaves the reference alone and
// rebuilds the lists. Names are copied into the rows here, so a renamed layer shows its new name
// after the next call.
void TMapLayersEdit::SetMapPage(TMapPage* page)
{
    if (page != FPage.get()) {
        // TOwned takes over this added reference and gives it back when another page replaces this
        // one.
        if (page) page->AddRef();
        FPage = TOwned<TMapPage>(page);
    }
    FLayerList->Items().Clear();
    FLevelList->Items().Clear();
    if (page) {
        for (int i = 0; i < page->LayerCount(); ++i)
            FLayerList->Items().Add(LayerText(page->Layer(i), LayerNameParamId));
        // The selection comes from the page and not from the old list, so a command that wants a
        // certain row selected sets the current index before Refresh or selects the row itself
        // afterwards.
        FLayerList->SetItemIndex(page->CurrentLayerIndex);
        if (TMapCommLevels* levels = page->Communications()) {
            for (int i = 0; i < levels->get_Count(); ++i)
                FLevelList->Items().Add(LevelText(levels->Layer(i), LevelNameParamId));
            FLevelList->SetItemIndex(levels->CurrentLevelIndex());
        }
    }
    FLayerList->Invalidate();
    FLevelList->Invalidate();
}

// --- drawing ---

void TMapLayersEdit::MeasureItem(TWinControl*, int, int& Height) { Height = 20; }

void TMapLayersEdit::DrawLayerItem(TWinControl*, int Index, const TRect& Rect, uint8_t)
{
    TDeviceContext* dc = FLayerList->Canvas();
    if (!dc) return;
    TMapObjects* layer = FPage ? FPage->Layer(Index) : nullptr;
    DrawName(*dc, Rect, FLayerList->Items().Strings(Index));
    // The low byte of Visible decides, so a value such as 0x100 counts as hidden. LayerDblClick
    // tests the same byte and then stores a plain 0 or 1.
    if (layer && (layer->Visible & 0xFF) != 0) DrawVisibleMark(*dc, Rect);
}

void TMapLayersEdit::DrawLevelItem(TWinControl*, int Index, const TRect& Rect, uint8_t)
{
    TDeviceContext* dc = FLevelList->Canvas();
    if (!dc) return;
    TMapCommLevels* levels = Levels();
    TMapComms* level = levels ? levels->Layer(Index) : nullptr;
    DrawName(*dc, Rect, FLevelList->Items().Strings(Index));
    if (!level) return;
    // Suppression wins over visibility: a level with both flags set shows the exclamation mark and
    // no eye.
    if (level->Suppressed)
        DrawSuppressedMark(*dc, Rect);
    else if (level->Visible)
        DrawVisibleMark(*dc, Rect);
}

// --- events ---

void TMapLayersEdit::Notify(const TNotifyEvent& event, TObject* sender)
{
    if (event) event(sender);
}

// Runs on a tab change. It drops the selection in all layers and all levels, so nothing picked
// under one tab stays selected while the other is edited, then repaints the page. The owner is
// told even when no page is set, since the active tab has changed all the same.
void TMapLayersEdit::ClearSelection(TObject*)
{
    if (TMapPage* page = FPage.get()) {
        for (int i = 0; i < page->LayerCount(); ++i) page->Layer(i)->ClearSelection();
        if (TMapCommLevels* levels = page->Communications())
            for (int i = 0; i < levels->get_Count(); ++i) levels->Layer(i)->ClearSelection();
        page->Paint();
    }
    Notify(OnEditChange, FPageControl);
}

void TMapLayersEdit::LayerClick(TObject*)
{
    const int i = FLayerList->ItemIndex();
    // With no row selected ItemIndex is -1, which must not become the page's current layer.
    if (!FPage || i < 0) return;
    FPage->CurrentLayerIndex = i;
    Notify(OnEditChange, FPageControl);
}

void TMapLayersEdit::LayerDblClick(TObject* Sender)
{
    TMapObjects* layer = FPage ? FPage->Layer(FLayerList->ItemIndex()) : nullptr;
    if (!layer) return;
    layer->Visible = (layer->Visible & 0xFF) != 0 ? 0 : 1;
    FLayerList->Invalidate();
    Notify(OnMapVisibleChange, Sender);
}

void TMapLayersEdit::LevelClick(TObject*)
{
    const int i = FLevelList->ItemIndex();
    TMapCommLevels* levels = Levels();
    if (!levels || i < 0) return;
    levels->SetCurrentLevelIndex(i);
    Notify(OnEditChange, FPageControl);
}

void TMapLayersEdit::LevelDblClick(TObject* Sender)
{
    TMapCommLevels* levels = Levels();
    TMapComms* level = levels ? levels->Layer(FLevelList->ItemIndex()) : nullptr;
    // A suppressed level does not react to the double-click; ToggleLevelSuppressed has to lift the
    // suppression first.
    if (!level || level->Suppressed) return;
    level->Visible = level->Visible ? 0 : 1;
    FLevelList->Invalidate();
    Notify(OnCommsVisibleChange, Sender);
}

// --- commands ---

int32_t TMapLayersEdit::Ask(const AnsiString& caption, const AnsiString& text, const AnsiString& button1,
                            const AnsiString& button2, const AnsiString& style)
{
    // Without dialogs the answer is -1. The delete commands go on only with 1, the "Да" button, so
    // a layer or level that holds objects is then kept.
    if (!FDialogs) return -1;
    return FDialogs->MsgBox(caption, text, button1, button2, MessageTextColor, MessageFonColor, style);
}

// Passes both texts through a fixed block that the form edits in place, then reads them back. The
// round trip happens with null dialogs too, so each text comes back cut to 255 bytes in either
// case.
void TMapLayersEdit::EditTexts(const AnsiString& title, AnsiString& key, AnsiString& name)
{
    LayerParamBlock block;
    PutField(block.Key, key);
    PutField(block.Name, name);
    // The form's answer is not looked at: the block holds the texts either way.
    if (FDialogs) FDialogs->ParamDialog(title, R(ParamFormText), &block, sizeof block, 300, 120);
    key = GetField(block.Key);
    name = GetField(block.Name);
}

void TMapLayersEdit::NewLayer(TObject*)
{
    TMapPage* page = FPage.get();
    if (!page) return;
    // The new layer goes right below the selected row: row 2 gives index 3. With nothing selected,
    // i is -1 and the layer is inserted at index 0.
    const int i = FLayerList->ItemIndex();
    AnsiString key = "ID_NEW_LAYER";
    AnsiString name = "Layer" + IntToStr(page->LayerCount() + 1);
    EditTexts(R("Параметры нового слоя"), key, name);
    page->InsertLayer(i + 1);
    if (TMapObjects* layer = page->Layer(i + 1))
        SetTexts(layer->get_Params(), LayerKeyParamId, LayerNameParamId, key, name);
    Refresh();
    // Refresh has just selected the page's former current layer, so the new row is selected here
    // and then made current in the page.
    FLayerList->SetItemIndex(i + 1);
    page->CurrentLayerIndex = i + 1;
}

void TMapLayersEdit::DeleteLayer(TObject* Sender)
{
    TMapPage* page = FPage.get();
    if (!page) return;
    // A page keeps at least one layer, so the last one is refused before anything is changed.
    if (FLayerList->Items().Count() <= 1) {
        Ask(R("Удаление слоя"), R("Невозможно удалить единственный слой!"), "OK", R("Отмена"), "ICONWARNING");
        return;
    }
    const int i = FLayerList->ItemIndex();
    TMapObjects* layer = page->Layer(i);
    if (!layer) return;
    // An empty layer goes without a question; one with objects needs a clear yes.
    if (layer->get_Count() > 0 && Ask(R("Удаление слоя"), R("Удаляется слой, содержащий объекты! Продолжить?"), R("Да"),
                                      R("Нет"), "ICONQUESTION") != 1)
        return;
    page->DeleteLayer(i);
    // Index 0 exists after any permitted deletion, whereas the old index may now lie past the end.
    // It is set before Refresh so that the list selects it.
    page->CurrentLayerIndex = 0;
    Refresh();
    Notify(OnMapVisibleChange, Sender);
}

void TMapLayersEdit::LayerProperties(TObject*)
{
    TMapPage* page = FPage.get();
    TMapObjects* layer = page ? page->Layer(FLayerList->ItemIndex()) : nullptr;
    if (!layer) return;
    // The form works on copies, which are written back afterwards; Refresh then copies the new
    // name into the list row.
    AnsiString key = LayerText(layer, LayerKeyParamId);
    AnsiString name = LayerText(layer, LayerNameParamId);
    EditTexts(R("Параметры нового слоя"), key, name);
    SetTexts(layer->get_Params(), LayerKeyParamId, LayerNameParamId, key, name);
    Refresh();
}

void TMapLayersEdit::MoveLayerUp(TObject* Sender)
{
    TMapPage* page = FPage.get();
    const int i = FLayerList->ItemIndex();
    if (!page || i < 0) return;
    // The page returns the index at which the layer now stands. Storing it before Refresh makes
    // the selection follow the moved layer.
    page->CurrentLayerIndex = page->MoveLayerUp(i);
    Refresh();
    Notify(OnMapVisibleChange, Sender);
}

void TMapLayersEdit::MoveLayerDown(TObject* Sender)
{
    TMapPage* page = FPage.get();
    const int i = FLayerList->ItemIndex();
    if (!page || i < 0) return;
    page->CurrentLayerIndex = page->MoveLayerDown(i);
    Refresh();
    Notify(OnMapVisibleChange, Sender);
}

void TMapLayersEdit::NewLevel(TObject*)
{
    TMapCommLevels* levels = Levels();
    if (!levels) return;
    const int i = FLevelList->ItemIndex();
    AnsiString key = "ID_NEW_LEVEL";
    AnsiString name = "Level" + IntToStr(levels->get_Count() + 1);
    EditTexts(R("Параметры нового уровня"), key, name);
    levels->Insert(i + 1);
    // The texts are set before Refresh because the list copies the level's name while it is being
    // filled.
    if (TMapComms* level = levels->Layer(i + 1))
        SetTexts(level->get_Params(), LevelKeyParamId, LevelNameParamId, key, name);
    Refresh();
    FLevelList->SetItemIndex(i + 1);
    levels->SetCurrentLevelIndex(i + 1);
}

void TMapLayersEdit::DeleteLevel(TObject* Sender)
{
    TMapCommLevels* levels = Levels();
    // Unlike layers, the last level may be deleted, so just an empty list stops the command here.
    if (!levels || FLevelList->Items().Count() == 0) return;
    const int i = FLevelList->ItemIndex();
    TMapComms* level = levels->Layer(i);
    if (!level) return;
    if (level->get_Count() > 0 &&
        Ask(R("Удаление уровня коммуникаций"), R("Удаляется уровень, содержащий объекты! Продолжить?"), R("Да"),
            R("Нет"), "ICONQUESTION") != 1)
        return;
    levels->Delete(i);
    // The last remaining level becomes current: of 3 levels 2 remain and the index is 1. After the
    // only level is deleted the index is -1, meaning none.
    levels->SetCurrentLevelIndex(levels->get_Count() - 1);
    Refresh();
    Notify(OnCommsVisibleChange, Sender);
}

void TMapLayersEdit::ToggleLevelSuppressed(TObject*)
{
    TMapCommLevels* levels = Levels();
    TMapComms* level = levels ? levels->Layer(FLevelList->ItemIndex()) : nullptr;
    if (!level) return;
    // Visible is left as it was, so lifting the suppression brings back the earlier eye or its
    // absence.
    level->Suppressed = level->Suppressed ? 0 : 1;
    Refresh();
}

void TMapLayersEdit::LevelProperties(TObject*)
{
    TMapCommLevels* levels = Levels();
    TMapComms* level = levels ? levels->Layer(FLevelList->ItemIndex()) : nullptr;
    if (!level) return;
    AnsiString key = LevelText(level, LevelKeyParamId);
    AnsiString name = LevelText(level, LevelNameParamId);
    EditTexts(R("Параметры нового уровня"), key, name);
    SetTexts(level->get_Params(), LevelKeyParamId, LevelNameParamId, key, name);
    Refresh();
}
