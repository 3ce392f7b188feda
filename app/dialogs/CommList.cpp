/*
 * Shows the communications of one library level as a grid of pictures and returns the clicked one
 * to the caller of Execute. SetCollection has to run first, or there is nothing to pick from; it
 * adds one list line per level in order, so a line number is also a level index. Cells run row by
 * row, and the click, draw and delete handlers map a cell to an object index the same way. The
 * grid holds no copies of the objects and asks the chosen level again when it paints.
 */
#include "app/dialogs/CommList.h"

#include "app/dialogs/CellPicture_p.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/rtl/AnsiString.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/params/Params.h"

namespace {

constexpr int Columns = 7;
constexpr uint32_t SelectedBack = 0xCFFFCF;
constexpr uint32_t PlainBack = 0xFFFFFF;

} // namespace

TCommList* CommList = nullptr;

TCommList::~TCommList()
{
    if (CommList == this) CommList = nullptr;
}

TCommList::TCommList(TComponent* owner) : TForm(owner)
{
    SetCaption(Utf8ToAnsi("Коллекция коммуникационных объектов"));
    SetBorderStyle(bsSingle);
    Position = poScreenCenter;
    SetClientWidth(369);
    SetClientHeight(180);
    // The font the controls were placed for.
    TFont font;
    font.SetName("MS Sans Serif");
    font.SetSize(8);
    SetFont(font);
    LibList = new TComboBox(this);
    LibList->SetParent(this);
    LibList->SetStyle(csDropDownList);
    LibList->SetBounds(0, 0, 369, 21);
    LibList->OnChange = Method(this, &TCommList::LibListChange);
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetOwnerDraw(true);
    N1 = new TMenuItem(this);
    N1->SetCaption(Utf8ToAnsi("Удалить"));
    N1->SetPicture(QIcon::fromTheme(QStringLiteral("edit-delete")));
    N1->OnClick = Method(this, &TCommList::N1Click);
    PopupMenu1->Items()->Add(N1);
    ObjList = new TDrawGrid(this);
    ObjList->SetParent(this);
    ObjList->SetBounds(0, 24, 369, 158);
    ObjList->SetColCount(Columns);
    ObjList->SetDefaultColWidth(48);
    ObjList->SetDefaultRowHeight(48);
    ObjList->SetRowCount(1);
    ObjList->PopupMenu = PopupMenu1;
    ObjList->OnClick = Method(this, &TCommList::ObjListClick);
    ObjList->OnDrawCell = Method(this, &TCommList::ObjListDrawCell);
}

TMapComms* TCommList::ChosenLevel() const
{
    if (!Library) return nullptr;
    int line = LibList->ItemIndex();
    return line >= 0 ? Library->Layer(line) : nullptr;
}

void TCommList::SetCollection(TMapCommLevels* library)
{
    LibList->Items().Clear();
    ObjList->SetRowCount(1);
    Library = library;
    if (library) {
        for (int i = 0; i < library->get_Count(); ++i) {
            TObjectParam* values = library->Layer(i)->get_Params();
            // A level without parameters still gets an empty line; skipping it would shift the
            // later lines against their level indices.
            LibList->Items().Add(values ? values->ValueText(1) : AnsiString());
        }
    }
    LibList->SetItemIndex(LibList->Items().Count() > 0 ? 0 : -1);
    LibListChange(this);
}

void TCommList::LibListChange(TObject*)
{
    if (!Library) return;
    int line = LibList->ItemIndex();
    // The choice is written back to the library, where Execute reads it as the current level.
    if (line >= 0) Library->SetCurrentLevelIndex(line);
    TMapComms* level = ChosenLevel();
    // The extra row takes the remainder: 13 objects give 13 / 7 + 1 = 2 rows, 14 give 3 with the
    // last one empty, and an empty level keeps one row.
    ObjList->SetRowCount((level ? level->get_Count() : 0) / Columns + 1);
    ObjList->Invalidate();
}

TMapComm* TCommList::Execute(int x, int y, int& level)
{
    Position = poScreenCenter;
    if (y >= 0 && x > 0) {
        Position = poDesigned;
        SetTop(y);
        SetLeft(x);
    }
    // Cleared before the window opens, so closing it without a click returns null and not the pick
    // of an earlier run.
    Result = nullptr;
    if (Library) {
        if (TMapComms* current = Library->CurrentLevel()) ObjList->SetRowCount(current->get_Count() / Columns + 1);
    }
    ShowModal();
    level = LibList->ItemIndex();
    return Result;
}

void TCommList::ObjListClick(TObject*)
{
    if (TMapComms* level = ChosenLevel()) {
        // Row 1, column 2 is object 1 * 7 + 2 = 9. A cell behind the last object leaves Result as
        // it was but still closes the window.
        int i = ObjList->Row() * ObjList->ColCount() + ObjList->Col();
        if (i < level->get_Count()) Result = level->CommObject(i);
    }
    SetModalResult(mrOk);
}

void TCommList::ObjListDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State)
{
    TMapComms* level = ChosenLevel();
    int i = ARow * Columns + ACol;
    if (!level || i >= level->get_Count()) return;
    const TMapComm* comm = level->CommObject(i);
    // Widened to 64 bits before the 2 is added, so a size near the int32_t limit does not
    // overflow.
    int64_t w = int64_t(comm->get_HSize()) + 2, h = int64_t(comm->get_VSize()) + 2;
    int32_t x0 = comm->BoxX(), y0 = comm->BoxY();
    DrawCellPicture(ObjList->Canvas(), Rect, (State & gdSelected) ? SelectedBack : PlainBack, w, h,
                    [comm, x0, y0](TDeviceContext& dc, float zoom) {
                        QImage* image = dc.Image();
                        if (image) comm->Draw(dc, x0, y0, image->width(), image->height(), zoom);
                    });
}

void TCommList::N1Click(TObject*)
{
    TMapComms* level = ChosenLevel();
    if (!level) return;
    int i = ObjList->Row() * Columns + ObjList->Col();
    if (i < level->get_Count()) level->Delete(i);
    ObjList->Invalidate();
}
