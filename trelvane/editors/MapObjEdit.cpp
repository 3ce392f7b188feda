/*
 * Shows one target, a map object, a communication, a level or a page, as two editable grids and
 * writes them back when Enter is pressed. The setters all go through Retarget, which takes the
 * references, drops the old target and refills the grids. FRowIds links the rows of the parameter
 * grid to parameter ids, while the property grid is read back partly by row number and partly by
 * key, so the filling and applying methods must stay in step. Because a held reference keeps a
 * deleted target in memory, ApplyOnEnter first checks that the target still belongs to its
 * container.
 */
#include "trelvane/editors/MapObjEdit.h"

#include "platform/rtl/NumberText.h"
#include "platform/vcl/controls/PageControl.h"
#include "platform/vcl/controls/ValueListEditor.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/core/QtText.h"
#include "platform/vcl/menus/MenuItemPainter.h"
#include "platform/vcl/menus/Menus.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

AnsiString R(const char* utf8) { return Utf8ToAnsi(utf8); }

// Eight digits with a prefix, so 255 shows as 0x000000FF; the apply methods turn the same text
// back into a number with StrToInt.
AnsiString HexColor(uint32_t color) { return "0x" + IntToHex(color, 8); }

// Wrapping arithmetic of 32-bit integers, as the stored fields take it.
int32_t Times10(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) * 10u); }

// The position in each of these arrays is the stored value: 1 is left or top, 2 is right or
// bottom, and 1 in the last array is one-way. Reordering the texts would change what existing data
// means.
const char* const HAlignItems[] = {"По центру", "По левому краю", "По правому краю"};
const char* const VAlignItems[] = {"По центру", "Вверх", "Вниз"};
const char* const OneWayItems[] = {"Двусторонняя", "Односторонняя"};

TStringList Items(const char* const (&items)[3])
{
    TStringList list;
    for (const char* s : items) list.Add(R(s));
    return list;
}

TStringList Items(const char* const (&items)[2])
{
    TStringList list;
    for (const char* s : items) list.Add(R(s));
    return list;
}

// An index outside the list, such as -1 for no icon, gives an empty text instead of a bad access.
AnsiString ItemAt(const TStringList& list, int i) { return i >= 0 && i < list.Count() ? list[i] : AnsiString(); }

// The names of the document's icon collection, in order.
TStringList IconNames(const TMapObjects* marks)
{
    // An icon without parameters still adds an empty line, because a position in this list is used
    // as the icon's index in the collection. Skipping one would shift all that follow.
    TStringList names;
    if (!marks) return names;
    for (int i = 0; i < marks->get_Count(); ++i) {
        const TMapObject* icon = marks->get_MapObject(i);
        names.Add(icon && icon->get_Params() ? icon->get_Params()->ValueText(ObjectNameParamId) : AnsiString());
    }
    return names;
}

// Does the same for the separate mark collection of communications, which has its own element type
// and name id.
TStringList CommIconNames(const TMapMarks* marks)
{
    TStringList names;
    if (!marks) return names;
    for (int i = 0; i < marks->get_Count(); ++i) {
        const TMapMark* mark = marks->get_Items(i);
        names.Add(mark && mark->get_Params() ? mark->get_Params()->ValueText(MarkNameParamId) : AnsiString());
    }
    return names;
}

// Adds a row with a drop-down. With pickOnly the text cannot be typed over, so the value has to
// come from the list; an index outside the list leaves the row empty with nothing picked.
void AddPickRow(TValueListEditor* list, const AnsiString& key, const TStringList& items, int selected, bool pickOnly)
{
    int row = list->InsertRow(key, ItemAt(items, selected));
    TItemProp& props = list->ItemProps(row);
    props.EditStyle = esPickList;
    props.PickList = items;
    props.ReadOnly = pickOnly;
    if (selected >= 0 && selected < items.Count()) list->PickItem(row, selected);
}

// Takes the new reference before giving up the old one, so that storing the item a field already
// holds cannot drop its count to zero in between. A null item just releases the field.
template <class T> void Hold(T*& field, T* item)
{
    if (item) item->AddRef();
    if (field) field->Release();
    field = item;
}

} // namespace

TMapObjEdit::TMapObjEdit(TWinControl* parent)
{
    // The window owns its form: the application may free its own forms first, and
    // the owner still clears the window after that.
    FForm = new TForm(nullptr);
    FForm->SetParent(parent);
    FForm->SetFormStyle(fsStayOnTop);
    FForm->SetBorderStyle(parent ? bsNone : bsSizeable);
    FForm->SetCaption(R("Редактор свойств"));
    FForm->SetBounds(10, 50, 200, 300);
    // Both events share one handler, which passes on the bare fact of a change.
    FForm->OnShow = Method(this, &TMapObjEdit::FormShowHide);
    FForm->OnHide = Method(this, &TMapObjEdit::FormShowHide);

    FPages = new TPageControl(FForm);
    FPages->SetParent(FForm);
    FPages->SetAlign(alClient);
    // Builds a tab with a two-column grid and returns the grid. Both grids get the same key
    // handler, so Enter in either one applies the contents of both.
    auto list = [this](const char* caption, const char* keyTitle) {
        auto* sheet = new TTabSheet(FForm);
        sheet->SetPageControl(FPages);
        sheet->SetCaption(R(caption));
        auto* l = new TValueListEditor(FForm);
        l->SetParent(sheet);
        l->SetAlign(alClient);
        l->SetTitleCaptions(R(keyTitle), R("Значение"));
        l->SetDefaultColWidth(100);
        l->OnKeyPress = Method(this, &TMapObjEdit::ApplyOnEnter);
        return l;
    };
    FParamList = list("Параметры", "Параметр");
    FParamList->OnEditButtonClick = Method(this, &TMapObjEdit::ParamEditButtonClick);
    FPropList = list("Свойства", "Свойство");

    FMenu = new TPopupMenu(FForm);
    FMenu->SetOwnerDraw(true);
    struct TEntry {
        const char* Caption;
        void (TMapObjEdit::*Action)(TObject*);
    };
    // The entry with the caption "-" is a separator, which is why it has no action and its click
    // handler is left unset. It is still measured and drawn by the same methods as the others.
    for (TEntry e : {TEntry{"Добавить параметр", &TMapObjEdit::AddParameter},
                     TEntry{"Удалить параметр", &TMapObjEdit::DeleteParameter}, TEntry{"-", nullptr},
                     TEntry{"Свойства параметра", &TMapObjEdit::ParameterProperties}}) {
        auto* item = new TMenuItem(FForm);
        item->SetCaption(R(e.Caption));
        if (e.Action) item->OnClick = Method(this, e.Action);
        item->OnMeasureItem = Method(this, &TMapObjEdit::MeasureMenuItem);
        item->OnDrawItem = Method(this, &TMapObjEdit::DrawMenuItem);
        FMenu->Items()->Add(item);
    }
    FForm->PopupMenu = FMenu;
}

TMapObjEdit::~TMapObjEdit()
{
    // Gives back the references to the target and its holders while the window is still whole.
    ReleaseTarget();
    // The controls and the menu go with the form; its handlers must not reach us.
    FForm->OnShow = nullptr;
    FForm->OnHide = nullptr;
    delete FForm;
}

void TMapObjEdit::Show() { FForm->Show(); }
void TMapObjEdit::Hide() { FForm->Hide(); }
bool TMapObjEdit::get_Visible() const { return FForm->Visible(); }
void TMapObjEdit::set_Visible(bool visible) { FForm->SetVisible(visible); }

void TMapObjEdit::SetPosition(int left, int top)
{
    FForm->SetTop(top);
    FForm->SetLeft(left);
}

void TMapObjEdit::SetBounds(int left, int top, int width, int height) { FForm->SetBounds(left, top, width, height); }

// The listener gets a null sender and no state, so it has to ask get_Visible whether the window
// was shown or hidden.
void TMapObjEdit::FormShowHide(TObject*)
{
    if (OnVisibleChange) OnVisibleChange(nullptr);
}

// Empties the target, its holders and the row ids but not the grids. A caller that does not refill
// them has to clear them, or old rows would stay on show without a target.
void TMapObjEdit::ReleaseTarget()
{
    FRowIds.clear();
    Hold(FObject, static_cast<TMapObject*>(nullptr));
    Hold(FComm, static_cast<TMapComm*>(nullptr));
    Hold(FLevel, static_cast<TMapComms*>(nullptr));
    Hold(FPage, static_cast<TMapPage*>(nullptr));
    Hold(FHolderLayer, static_cast<TMapObjects*>(nullptr));
    Hold(FHolderLevel, static_cast<TMapComms*>(nullptr));
    Hold(FHolderDocument, static_cast<TMapDocument*>(nullptr));
}

void TMapObjEdit::Retarget(TMapObject* object, TMapComm* comm, TMapComms* level, TMapPage* page)
{
    // References first: the old target may be what holds the new one.
    TMapObjects* layer = nullptr;
    // The layer that holds the object is found by searching the layers of its page. An object on
    // no page leaves it null, and TargetAlive then reports the object as gone.
    if (object && object->get_Page()) {
        if (auto* p = dynamic_cast<TMapPage*>(object->get_Page()))
            for (int i = 0; i < p->LayerCount() && !layer; ++i)
                if (p->Layer(i)->IndexOf(object) >= 0) layer = p->Layer(i);
    }
    TMapComms* holder = comm ? comm->get_Level() : nullptr;
    TMapDocument* document = page ? page->Document() : nullptr;
    if (object) object->AddRef();
    if (comm) comm->AddRef();
    if (level) level->AddRef();
    if (page) page->AddRef();
    if (layer) layer->AddRef();
    if (holder) holder->AddRef();
    if (document) document->AddRef();
    ReleaseTarget();
    // Plain assignments, because the references taken above now belong to the fields; using Hold
    // here would count each of them twice.
    FObject = object;
    FComm = comm;
    FLevel = level;
    FPage = page;
    FHolderLayer = layer;
    FHolderLevel = holder;
    FHolderDocument = document;

    FParamList->Clear();
    FPropList->Clear();
    if (TargetValues()) FillParams();
    if (FObject) FillObjectProperties();
    if (FComm) FillCommProperties();
    UpdateMenu();
}

// Each of these setters names one target and passes null for the other three, so the previous
// target is dropped whatever its kind. Null for the one named leaves the window empty.
void TMapObjEdit::SetMapObject(TMapObject* object) { Retarget(object, nullptr, nullptr, nullptr); }
void TMapObjEdit::SetMapComm(TMapComm* comm) { Retarget(nullptr, comm, nullptr, nullptr); }
void TMapObjEdit::SetCommLevel(TMapComms* level) { Retarget(nullptr, nullptr, level, nullptr); }
void TMapObjEdit::SetMapPage(TMapPage* page) { Retarget(nullptr, nullptr, nullptr, page); }

void TMapObjEdit::set_ReadOnly(bool readOnly)
{
    // The grids stay filled and visible; ApplyOnEnter tests this flag and ignores Enter while it
    // is set.
    FReadOnly = readOnly;
    UpdateMenu();
}

void TMapObjEdit::UpdateMenu()
{
    // Only objects and communications have definitions the menu can change, and a
    // read-only window changes none.
    FParamList->PopupMenu = (FObject || FComm) && !FReadOnly ? FMenu : nullptr;
}

// Null means either that there is no target or that the target has no parameters.
TObjectParam* TMapObjEdit::TargetValues() const
{
    if (FObject) return FObject->get_Params();
    if (FComm) return FComm->get_Params();
    if (FLevel) return FLevel->get_Params();
    if (FPage) return FPage->get_Params();
    return nullptr;
}

// Tells whether the target is still part of the document. The references keep the memory valid but
// say nothing about membership, so each container is asked whether it still lists its member, from
// the target upwards.
bool TMapObjEdit::TargetAlive() const
{
    if (FObject) {
        // A layer taken off its page has no page link any more.
        return FHolderLayer && FHolderLayer->get_Page() && FHolderLayer->get_Page()->IndexOfLayer(FHolderLayer) >= 0 &&
               FHolderLayer->IndexOf(FObject) >= 0;
    }
    // A level counts as present when it still has its page link and its collection still finds it.
    // The check serves both a level shown itself and the level that holds a communication.
    auto levelOnPage = [](TMapComms* level) {
        return level && level->get_Page() && level->get_Levels() && level->get_Levels()->IndexOfLevel(level) >= 0;
    };
    if (FComm) return levelOnPage(FHolderLevel) && FHolderLevel->IndexOf(FComm) >= 0;
    if (FLevel) return levelOnPage(FLevel);
    if (FPage) {
        // A page has no index lookup here, so the document's pages are compared by pointer. A page
        // without a document counts as gone.
        TMapPages* pages = FHolderDocument ? FHolderDocument->Pages() : nullptr;
        if (!pages) return false;
        for (int i = 0; i < pages->get_Count(); ++i)
            if (pages->Page(i) == FPage) return true;
        return false;
    }
    return false;
}

int32_t TMapObjEdit::RowId(int row) const
{
    // Row 0 is the title, so row 1 maps to the first id. With 3 ids, rows 1 to 3 are valid and row
    // 4 gives -1.
    return row >= 1 && row <= static_cast<int>(FRowIds.size()) ? FRowIds[size_t(row - 1)] : -1;
}

void TMapObjEdit::FillParams()
{
    FParamList->Clear();
    FRowIds.clear();
    TObjectParam* values = TargetValues();
    if (!values) return;
    for (int i = 0; i < values->get_Count(); ++i) {
        int32_t id = values->ID(i);
        // Ids from ParamIdGuid upwards are not offered for editing. As they are skipped, a row
        // number is no parameter index, and FRowIds has to record which id each row received.
        if (id >= ParamIdGuid) continue;
        int row = FParamList->InsertRow(values->Name(id), values->ValueText(id));
        FRowIds.push_back(id);
        int32_t type = values->ValueType(id);
        // Colours and pictures get an ellipsis button, whose click goes to ParamEditButtonClick;
        // the other types are edited as text.
        if (type == ptColor || type == ptPicture) FParamList->ItemProps(row).EditStyle = esEllipsis;
    }
}

// The first four rows exist for every object and are read back by number, so their order is fixed.
// The rows after them depend on the object's type and are found again by key.
void TMapObjEdit::FillObjectProperties()
{
    TMapObject* o = FObject;
    FPropList->InsertRow(R("Цвет"), HexColor(o->get_Color()));
    FPropList->InsertRow(R("Цвет подписи"), HexColor(o->get_CaptionColor()));
    // The angle is stored in tenths of a degree and shown in whole degrees: 900 appears as 90. A
    // stored 905 also appears as 90 and becomes 900 once the grid is applied.
    FPropList->InsertRow(R("Ориентация подписи"), IntToStr(o->CaptionAngle / 10));
    FPropList->InsertRow(R("Размер подписи"), IntToStr(o->CaptionSize));
    int32_t kind = o->get_Type();
    if (kind == okIcon || kind == okComplexIcon) {
        TStringList yesNo;
        yesNo.Add(R("Нет"));
        yesNo.Add(R("Да"));
        AddPickRow(FPropList, R("Постоянный размер"), yesNo, o->ConstSize ? 1 : 0, false);
    }
    if (kind == okIcon) AddPickRow(FPropList, R("Значок"), IconNames(o->get_MapMarks()), o->get_MarkIndex(), false);
    if (kind == okLine) {
        AddPickRow(FPropList, R("Заливка"), IconNames(o->get_MapMarks()), o->get_MarkIndex(), false);
        FPropList->InsertRow(R("Цвет символов"), HexColor(o->ColorA));
        FPropList->InsertRow(R("Толщина линии"), IntToStr(o->LineWidth()));
    }
}

void TMapObjEdit::FillCommProperties()
{
    TMapComm* c = FComm;
    const TMapCommCaption& caption = c->CaptionInfo();
    FPropList->InsertRow(R("Цвет линии"), HexColor(c->Color));
    FPropList->InsertRow(R("Толщина линии"), IntToStr(c->get_Width()));
    FPropList->InsertRow(R("Цвет подписи"), HexColor(caption.Color));
    FPropList->InsertRow(R("Размер подписи"), IntToStr(caption.Size));
    FPropList->InsertRow(R("Номер узла подписи"), IntToStr(caption.Node));
    // Alignment packs two choices: bits 0 and 1 are horizontal, bits 2 and 3 vertical. The value
    // 9, binary 1001, gives 1 for left and 2 for bottom.
    AddPickRow(FPropList, R("Выравнивание горизонтальное"), Items(HAlignItems), caption.Alignment & 3, true);
    AddPickRow(FPropList, R("Выравнивание вертикальное"), Items(VAlignItems), (caption.Alignment >> 2) & 3, true);
    AddPickRow(FPropList, R("Проводимость"), Items(OneWayItems), c->GetOneWay() ? 1 : 0, true);
    AddPickRow(FPropList, R("Заливка"), CommIconNames(c->CommMarks()), c->get_FillMarkIndex(), false);
}

// Writes back all rows of both grids, not just the edited one, and then reports the change. Other
// keys, and Enter in a read-only window, do nothing. Without parameter values nothing is written,
// yet the event is still raised.
void TMapObjEdit::ApplyOnEnter(TObject*, char& Key)
{
    if (Key != '\r' || FReadOnly) return;
    TObjectParam* values = TargetValues();
    if (values) {
        // Has to precede the writing: a target removed from the document is still in memory
        // through its reference, and edits to it would be lost without a sign.
        if (!TargetAlive()) {
            // Deleted behind our back: show nothing rather than write into it.
            ReleaseTarget();
            FParamList->Clear();
            FPropList->Clear();
            UpdateMenu();
            return;
        }
        ApplyParams(values);
        if (FObject) ApplyObjectProperties();
        if (FComm) ApplyCommProperties();
    }
    if (OnPropertyChange) OnPropertyChange(nullptr);
}

void TMapObjEdit::ApplyParams(TObjectParam* values)
{
    // Starts at 1 to pass over the title row. A row without a known id is skipped, so nothing is
    // written for rows that FillParams did not record.
    for (int r = 1; r < FParamList->RowCount(); ++r) {
        int32_t id = RowId(r);
        if (id < 0 || id >= ParamIdGuid) continue;
        values->SetValueText(id, FParamList->Cells(1, r));
    }
}

void TMapObjEdit::ApplyObjectProperties()
{
    TMapObject* o = FObject;
    TValueListEditor* l = FPropList;
    // The title and the four common rows make 5; with fewer, the fixed row numbers below would not
    // match the contents.
    if (l->RowCount() < 5) return;
    o->set_Color(static_cast<uint32_t>(StrToInt(l->Cells(1, 1))));
    o->set_CaptionColor(static_cast<uint32_t>(StrToInt(l->Cells(1, 2))));
    // Degrees go back to tenths, so 90 is stored as 900, with wrapping instead of signed overflow
    // for a huge entry.
    o->CaptionAngle = Times10(StrToInt(l->Cells(1, 3)));
    o->CaptionSize = StrToInt(l->Cells(1, 4)) & 0xFFFF;
    // FindRow gives 0 when the key is absent, and row 0 is the title, so a zero means that this
    // type of object has no such row. Any text but "Да" counts as no.
    if (int r = l->FindRow(R("Постоянный размер"))) o->ConstSize = l->Cells(1, r) == R("Да") ? 1 : 0;
    if (int r = l->FindRow(R("Значок")); r && o->get_Type() == okIcon) o->set_MarkIndex(l->PickIndex(r));
    if (int r = l->FindRow(R("Заливка")); r && o->get_Type() == okLine) o->set_MarkIndex(l->PickIndex(r));
    if (int r = l->FindRow(R("Цвет символов"))) o->ColorA = static_cast<uint32_t>(StrToInt(l->Cells(1, r)));
    // The width is stored in a single byte, so just the low eight bits of the entry are kept: 300
    // becomes 44.
    if (int r = l->FindRow(R("Толщина линии"))) o->LineWidth() = static_cast<uint8_t>(StrToInt(l->Cells(1, r)));
}

void TMapObjEdit::ApplyCommProperties()
{
    TMapComm* c = FComm;
    TValueListEditor* l = FPropList;
    // The title and the nine rows of FillCommProperties make 10. Rows 1 to 8 are addressed by
    // number, so a row added there shifts the numbers used here.
    if (l->RowCount() < 10) return;
    TMapCommCaption& caption = c->CaptionInfo();
    c->Color = static_cast<uint32_t>(StrToInt(l->Cells(1, 1)));
    c->set_Width(StrToInt(l->Cells(1, 2)));
    caption.Color = static_cast<uint32_t>(StrToInt(l->Cells(1, 3)));
    caption.Size = static_cast<uint8_t>(StrToInt(l->Cells(1, 4)));
    int32_t node = StrToInt(l->Cells(1, 5));
    // With 5 nodes, numbered 0 to 4, the last segment starts at node 3. An entry of 7 is therefore
    // replaced by 3, in the grid as well as in the stored value.
    int32_t last = c->NodesCount() - 2;
    if (node > last) {
        // The caption sits on a segment: no node past the last one's start.
        l->SetCells(1, 5, IntToStr(last));
        node = StrToInt(l->Cells(1, 5));
    }
    caption.Node = static_cast<uint16_t>(node);
    // A pick-only row always names an item; one that does not keeps its bits.
    if (int h = l->PickIndex(6); h >= 0) caption.Alignment = uint8_t((caption.Alignment & ~3u) | (unsigned(h) & 3u));
    // Clears bits 2 and 3 and puts the vertical choice there, leaving the horizontal bits alone:
    // 10 with top, index 1, becomes 2 + 4 = 6.
    if (int v = l->PickIndex(7); v >= 0)
        caption.Alignment = uint8_t((caption.Alignment & ~0x0Cu) | ((unsigned(v) & 3u) << 2));
    // Item 1 of OneWayItems is the one-way entry; with nothing picked the direction stays as it
    // was.
    if (int w = l->PickIndex(8); w >= 0) c->SetOneWay(w == 1);
    if (int r = l->FindRow(R("Заливка"))) c->set_FillMarkIndex(l->PickIndex(r));
}

// The proposed width goes in and the adjusted one comes out; the height is left as the menu set
// it.
void TMapObjEdit::MeasureMenuItem(TObject*, int& Width, int&) { Width = MeasureMenuItemWidth(Width); }

// Copies the item's state into a plain record and hands it to the free function of the same name.
// That call needs the leading ::, since the member would otherwise hide it. The shortcut is turned
// into text through Qt in the platform's own notation.
void TMapObjEdit::DrawMenuItem(TObject* Sender, TDeviceContext& ACanvas, TRect ARect, bool Selected)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item) return;
    TMenuItemLook look;
    look.Caption = item->Caption();
    look.ShortCut = QStringToAnsi(ShortCutToKeySequence(item->ShortCut()).toString(QKeySequence::NativeText));
    look.Selected = Selected;
    look.Enabled = item->Enabled();
    look.Checked = item->Checked();
    look.Radio = item->RadioItem();
    ::DrawMenuItem(ACanvas, ARect, look);
}
