/*
 * Shows an icon library in a grid, one icon per cell, and turns menu choices into changes of that
 * library. Execute binds the library and start cell, runs the form modally and hands back the
 * chosen index or -1. Each menu handler works on the cell given by CurrentIndex, calls the
 * library, then resizes and repaints the grid. Inserting, deleting and moving go through
 * FListener, which passes the question to the owner's callbacks; rotating and editing properties
 * leave indices alone and skip it. The callbacks are cleared at the end of construction, so the
 * owner has to assign them afterwards.
 */
#include "app/dialogs/MarksList.h"

#include <algorithm>
#include <cstring>

#include "app/dialogs/CellPicture_p.h"
#include "app/dialogs/VMarkEdit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/ole/OleTypes.h"
#include "platform/rtl/AnsiString.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/params/Params.h"

namespace {

// Shared by the grid's column count and the conversions between cell and index, which must agree.
constexpr int Columns = 7;
constexpr uint32_t SelectedBack = 0xCFFFCF;
constexpr uint32_t PlainBack = 0xFFFFFF;

// The parameter form edits this memory by byte offset: Key starts at 0 and Name at 256, the same
// numbers the EDIT items in N8Click carry. Moving or resizing a field means changing that form
// text too.
struct TMarkPropertiesBlock {
    char Key[256];
    char Name[256];
};
static_assert(sizeof(TMarkPropertiesBlock) == 512);

// The new icon's GUID, its definition declared first when the library lacks it.
void GiveGuid(TMapMarks& marks, TMapMark& mark)
{
    marks.DeclareParam(MarkGuidParamId, "GUID", ptString);
    // The values are created before they are fetched, and the null test still covers an icon that
    // ends up without any.
    mark.EnsureParamValues();
    if (TObjectParam* values = mark.get_Params()) values->SetValueText(MarkGuidParamId, GuidToString(CreateGuid()));
}

// Copies at most 255 bytes into a zeroed field, so a terminating zero always remains: a text of
// 300 bytes is cut to 255.
void PutText(char (&field)[256], const AnsiString& text)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min<size_t>(text.size(), 255));
}

// Reads up to the first zero, or all 256 bytes if the form left none, so it never runs past the
// field.
AnsiString TakeText(const char (&field)[256]) { return AnsiString(field, strnlen(field, sizeof field)); }

} // namespace

TMarksList* MarksList = nullptr;

// The library's notified operations reach the owner through the three callbacks.
class TMarksList::TListener : public TMarkIndexListener {
public:
    explicit TListener(TMarksList& list) : FList(list) {}
    void MarkInserted(TMapMarks& marks, int index, bool& allow) override
    {
        // With no callback set, allow keeps the value the library passed in.
        if (FList.OnMarkInserted) FList.OnMarkInserted(&marks, index, allow);
    }
    void MarkDelete(TMapMarks& marks, int index, bool& allow) override
    {
        if (FList.OnMarkDelete) FList.OnMarkDelete(&marks, index, allow);
    }
    void MarksSwapped(TMapMarks& marks, int a, int b, bool& allow) override
    {
        if (FList.OnMarksSwapped) FList.OnMarksSwapped(&marks, a, b, allow);
    }

private:
    TMarksList& FList;
};

// The listener only stores the reference to this form here, so creating it before the controls
// exist is harmless.
TMarksList::TMarksList(TComponent* owner) : TForm(owner), FListener(std::make_unique<TListener>(*this))
{
    SetCaption(Utf8ToAnsi("Коллекция векторных значков"));
    SetBorderStyle(bsSingle);
    Position = poScreenCenter;
    SetClientWidth(365);
    SetClientHeight(217);
    // The font the controls were placed for.
    TFont font;
    font.SetName("MS Sans Serif");
    font.SetSize(8);
    SetFont(font);
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetOwnerDraw(true);
    N1 = AddItem("Новый", &TMarksList::N1Click);
    N1->SetPicture(QIcon::fromTheme(QStringLiteral("document-new")));
    N3 = AddItem("Дублировать", &TMarksList::N3Click);
    N3->SetPicture(QIcon::fromTheme(QStringLiteral("edit-copy")));
    N4 = AddItem("Сдвинуть вправо", &TMarksList::N4Click);
    N5 = AddItem("Сдвинуть влево", &TMarksList::N5Click);
    N6 = AddItem("Повернуть", &TMarksList::N6Click);
    N2 = AddItem("Удалить", &TMarksList::N2Click);
    N2->SetPicture(QIcon::fromTheme(QStringLiteral("edit-delete")));
    N7 = AddItem("-", nullptr);
    N8 = AddItem("Свойства", &TMarksList::N8Click);
    GUID1 = AddItem("GUID", &TMarksList::GUID1Click);
    GUID1->SetVisible(false);
    List = new TDrawGrid(this);
    List->SetParent(this);
    List->SetAlign(alTop);
    List->SetHeight(169);
    List->SetColCount(Columns);
    List->SetDefaultColWidth(48);
    List->SetDefaultRowHeight(48);
    List->SetRowCount(1);
    List->PopupMenu = PopupMenu1;
    List->OnDrawCell = Method(this, &TMarksList::ListDrawCell);
    List->OnDblClick = Method(this, &TMarksList::ListDblClick);
    OkButton = new TButton(this);
    OkButton->SetParent(this);
    OkButton->SetCaption("Ok");
    OkButton->SetBounds(112, 184, 75, 25);
    OkButton->OnClick = Method(this, &TMarksList::OkButtonClick);
    CancelButton = new TButton(this);
    CancelButton->SetParent(this);
    CancelButton->SetCaption("Cancel");
    CancelButton->SetBounds(192, 184, 75, 25);
    CancelButton->OnClick = Method(this, &TMarksList::CancelButtonClick);
    Dazas = std::make_unique<TDazaZazuzev>();
    Dazas->Button1 = "Ok";
    Dazas->Button2 = "Cancel";
    Dazas->FonColor = 0xFF00000F;
    // Editing goes through this replaceable function, so N1Click and ListDblClick must call
    // EditMark and not RunEditor.
    EditMark = [this](TMapMark* mark) { RunEditor(mark); };
    OnCreate = Method(this, &TMarksList::FormCreate);
    FormCreate(this);
}

TMarksList::~TMarksList()
{
    // Clears the global only if it points at this form; destroying another instance leaves it
    // alone.
    if (MarksList == this) MarksList = nullptr;
}

TMenuItem* TMarksList::AddItem(const char* captionUtf8, void (TMarksList::*handler)(TObject*))
{
    auto* item = new TMenuItem(this);
    item->SetCaption(Utf8ToAnsi(captionUtf8));
    if (handler) item->OnClick = Method(this, handler);
    PopupMenu1->Items()->Add(item);
    return item;
}

void TMarksList::FormCreate(TObject*)
{
    OnMarkInserted = nullptr;
    OnMarkDelete = nullptr;
    OnMarksSwapped = nullptr;
}

void TMarksList::SetCallbacksConnected(bool connected)
{
    // A repeated call must stop here: a second disconnect would otherwise overwrite the saved
    // callbacks with the empty ones and lose them.
    if (connected == FConnected) return;
    FConnected = connected;
    if (!connected) {
        FSavedInserted = std::exchange(OnMarkInserted, nullptr);
        FSavedDelete = std::exchange(OnMarkDelete, nullptr);
        FSavedSwapped = std::exchange(OnMarksSwapped, nullptr);
    } else {
        // Whatever was assigned to the callbacks while they were cut off is replaced by the saved
        // ones.
        OnMarkInserted = std::exchange(FSavedInserted, nullptr);
        OnMarkDelete = std::exchange(FSavedDelete, nullptr);
        OnMarksSwapped = std::exchange(FSavedSwapped, nullptr);
    }
}

// Row by row from zero: row 2, column 3 gives 2 * 7 + 3 = 17.
int TMarksList::CurrentIndex() const { return List->Row() * Columns + List->Col(); }

// The reverse of CurrentIndex: 17 becomes row 2, column 3. A negative index or a row beyond the
// grid selects the first cell, while an empty cell in an existing row is accepted.
void TMarksList::SetCurrentIndex(int index)
{
    int row = index / Columns;
    int col = index - row * Columns;
    if (index < 0 || row >= List->RowCount()) row = col = 0;
    List->SetCurrentCell(col, row);
    // The current cell in sight: the start may lie rows below the first.
    if (row < List->TopRow() || row >= List->TopRow() + List->VisibleRowCount()) List->SetTopRow(row);
}

// Leaves at least one empty cell after the last icon, where a new one can be appended: 6 icons
// take one row, 7 take two, and an empty library still has one.
void TMarksList::SetRows() { List->SetRowCount((Marks ? Marks->get_Count() : 0) / Columns + 1); }

void TMarksList::Redraw() { List->Invalidate(); }

int TMarksList::Execute(TMapMarks* list, int start)
{
    Marks = list;
    // The rows come first because SetCurrentIndex checks its index against the row count.
    SetRows();
    SetCurrentIndex(start);
    // Reset before the form runs, so that leaving it by anything but Ok returns -1 and not the
    // choice of an earlier run.
    Result = -1;
    ShowModal();
    return Result;
}

void TMarksList::OkButtonClick(TObject*)
{
    int i = CurrentIndex();
    // Ok on an empty cell counts as no choice.
    Result = Marks && i < Marks->get_Count() ? i : -1;
    SetModalResult(mrOk);
}

void TMarksList::CancelButtonClick(TObject*) { SetModalResult(mrCancel); }

void TMarksList::RunEditor(TMapMark* mark)
{
    TVMarkEdit editor(nullptr);
    editor.Execute(mark);
}

void TMarksList::ListDblClick(TObject*)
{
    if (!Marks) return;
    if (TMapMark* mark = Marks->get_Items(CurrentIndex())) {
        EditMark(mark);
        Redraw();
    }
}

void TMarksList::ListDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State)
{
    int i = ARow * Columns + ACol;
    const TMapMark* mark = Marks ? Marks->get_Items(i) : nullptr;
    if (!mark) return;
    // The size starts at 1 x 1 in case GetSize leaves it unset. Two units are added to each side
    // in 64 bits, so a huge icon cannot overflow the sum.
    int32_t w = 1, h = 1;
    mark->GetSize(w, h);
    DrawCellPicture(List->Canvas(), Rect, (State & gdSelected) ? SelectedBack : PlainBack, int64_t(w) + 2,
                    int64_t(h) + 2, [mark](TDeviceContext& dc, float zoom) { mark->Paint(dc, 0, 0, zoom); });
}

void TMarksList::N1Click(TObject*)
{
    if (!Marks) return;
    int i = CurrentIndex(), n = Marks->get_Count();
    // Inserts before the current icon, or appends when the cell is empty: with 5 icons, cell 2
    // gives position 2 and cell 9 gives 5.
    int p = i > n - 1 ? n : i;
    int added = Marks->InsertNotified(p, FListener.get());
    // A negative index means nothing was inserted. Otherwise the icon gets its GUID and appears in
    // the grid before the editor opens, and the calls after the block show the edited drawing.
    if (added >= 0) {
        TMapMark* mark = Marks->get_Items(added);
        GiveGuid(*Marks, *mark);
        SetRows();
        Redraw();
        EditMark(mark);
    }
    SetRows();
    Redraw();
}

void TMarksList::N3Click(TObject*)
{
    if (!Marks) return;
    int i = CurrentIndex();
    if (i >= Marks->get_Count()) return;
    // The copy goes right behind its source, so the source keeps index i. It gets a GUID of its
    // own, and only the figures are carried over here, not the key or name.
    int added = Marks->InsertNotified(i + 1, FListener.get());
    if (added >= 0) {
        TMapMark* copy = Marks->get_Items(added);
        GiveGuid(*Marks, *copy);
        // The source is looked up again: the insertion moved nothing before it.
        for (const TMapMarkFigure& f : Marks->get_Items(i)->Figures()) copy->AddFigureCopy(f);
    }
    SetRows();
    Redraw();
}

void TMarksList::N2Click(TObject*)
{
    if (!Marks || CurrentIndex() >= Marks->get_Count()) return;
    // The grid is refreshed only if the deletion went through; a refusal leaves it as it was.
    if (Marks->DeleteNotified(CurrentIndex(), FListener.get())) {
        SetRows();
        Redraw();
    }
}

void TMarksList::N4Click(TObject*)
{
    if (!Marks) return;
    int i = CurrentIndex();
    // The last icon has no right neighbour to change places with: with 5 icons, index 4 stops
    // here, as do the empty cells after it.
    if (i >= Marks->get_Count() - 1) return;
    if (Marks->MoveRightNotified(i, FListener.get())) {
        SetRows();
        Redraw();
    }
}

void TMarksList::N5Click(TObject*)
{
    if (!Marks) return;
    int i = CurrentIndex();
    // The first icon has no left neighbour, and an empty cell has nothing to move.
    if (i < 1 || i >= Marks->get_Count()) return;
    if (Marks->MoveLeftNotified(i, FListener.get())) {
        SetRows();
        Redraw();
    }
}

void TMarksList::N6Click(TObject*)
{
    if (!Marks) return;
    if (TMapMark* mark = Marks->get_Items(CurrentIndex())) {
        // Changes the icon in place, so its index stays the same and the callbacks are not asked.
        mark->Rotate();
        SetRows();
        Redraw();
    }
}

void TMarksList::N8Click(TObject*)
{
    if (!Marks) return;
    TMapMark* mark = Marks->get_Items(CurrentIndex());
    if (!mark) return;
    TObjectParam* values = mark->get_Params();
    if (!values) return;
    TMarkPropertiesBlock block;
    // The texts pass through the fixed-size block, since the form works on raw memory, and go back
    // into the icon's values afterwards.
    PutText(block.Key, values->ValueText(MarkKeyParamId));
    PutText(block.Name, values->ValueText(MarkNameParamId));
    Dazas->FreeDialog(Utf8ToAnsi("Параметры нового значка"),
                      Utf8ToAnsi("{OKBUTTON(1,115,60,70,20,0,Ok) LABEL(10,10,0,0,0,Идентификатор: ) "
                                 "EDIT(0,100,10,170,0,0,0)LABEL(10,30,0,0,0,Имя: ) EDIT(256,100,30,170,0,0,0) }"),
                      block, 300, 120);
    // Written back however the form ended.
    values->SetValueText(MarkKeyParamId, TakeText(block.Key));
    values->SetValueText(MarkNameParamId, TakeText(block.Name));
    Redraw();
}

void TMarksList::GUID1Click(TObject*)
{
    if (!Marks) return;
    if (TMapMark* mark = Marks->get_Items(CurrentIndex()))
        if (TObjectParam* values = mark->get_Params()) ShowMessage(values->ValueText(MarkGuidParamId));
}
