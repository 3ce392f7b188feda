/*
 * Shows a modal editor for one communication: a zoomable preview, its nodes and a grid of its
 * saved states. Execute binds the communication and the mark list, resets the view and runs the
 * form; the handlers then change the communication directly, so there is no working copy to
 * discard. Mouse input goes through MapPoint to map coordinates, with Zoom, OffsetX and OffsetY
 * shared between input and drawing. After a change the handlers set the grid's row count from
 * StateCount and repaint the area.
 */
#include "app/dialogs/CommEdit.h"

#include <string>

#include "app/dialogs/CellPicture_p.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/AnsiString.h"
#include "trelvane/editors/NodeEdit.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommStatus.h"

TCommEdit* CommEdit = nullptr;

namespace {

AnsiString Text(const char* utf8) { return Utf8ToAnsi(utf8); }

constexpr uint32_t AreaColor = 0x7F7F7F;
constexpr int AreaSize = 150;
template <class T> T* Add(TComponent* owner, TWinControl* parent, int left, int top, int width, int height)
{
    // Nothing here deletes the control: as usual in the VCL, that is left to its owner, so the
    // form's plain pointers need no cleanup.
    auto* c = new T(owner);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

} // namespace

TCommEdit::TCommEdit(TComponent* owner) : TForm(owner)
{
    SetBorderStyle(bsDialog);
    SetClientWidth(242);
    SetClientHeight(213);
    Position = poScreenCenter;
    // The font the controls were placed for.
    TFont font;
    font.SetName("MS Sans Serif");
    font.SetSize(8);
    SetFont(font);

    SpeedButton5 = Add<TSpeedButton>(this, this, 7, 2, 24, 24);
    SpeedButton5->SetHint(Text("Уменьшить масштаб отображения"));
    SpeedButton5->OnClick = Method(this, &TCommEdit::SpeedButton5Click);
    SpeedButton6 = Add<TSpeedButton>(this, this, 31, 2, 24, 24);
    SpeedButton6->SetHint(Text("Увеличить масштаб отображения"));
    SpeedButton6->OnClick = Method(this, &TCommEdit::SpeedButton6Click);
    TBSelect = Add<TSpeedButton>(this, this, 111, 2, 24, 24);
    // TBSelect and TBNode share group 1, so pressing one releases the other, and AreaMouseDown can
    // tell the mode from their Down state.
    TBSelect->SetGroupIndex(1);
    TBSelect->SetHint(Text("Выбрать и переместить узел"));
    TBSelect->SetDown(true);
    TBNode = Add<TSpeedButton>(this, this, 135, 2, 24, 24);
    TBNode->SetGroupIndex(1);
    TBNode->SetHint(Text("Добавить узел"));
    Bevel1 = Add<TBevel>(this, this, 7, 34, 156, 156);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetOwnerDraw(true);
    N1 = new TMenuItem(this);
    N1->SetCaption(Text("Новое состояние"));
    N1->OnClick = Method(this, &TCommEdit::N1Click);
    PopupMenu1->Items()->Add(N1);
    N3 = new TMenuItem(this);
    N3->SetCaption(Text("Удалить состояние"));
    N3->OnClick = Method(this, &TCommEdit::N3Click);
    PopupMenu1->Items()->Add(N3);

    StatusList = Add<TDrawGrid>(this, this, 242 - 72, 0, 72, 194);
    StatusList->SetAlign(alRight);
    StatusList->SetColCount(1);
    StatusList->SetRowCount(0);
    StatusList->SetDefaultColWidth(48);
    StatusList->SetDefaultRowHeight(48);
    StatusList->PopupMenu = PopupMenu1;
    StatusList->OnDrawCell = Method(this, &TCommEdit::StatusListDrawCell);
    StatusList->OnClick = Method(this, &TCommEdit::StatusListClick);
    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetParent(this);
    StatusBar1->AddPanel()->SetWidth(150);
    StatusBar1->AddPanel()->SetWidth(50);

    Area = new TForm(this);
    Area->SetParent(this);
    Area->SetBorderStyle(bsNone);
    Area->SetColor(AreaColor);
    // The area sits 3 pixels inside the bevel on each side: 7 + 3 = 10, 34 + 3 = 37 and 156 - 6 =
    // 150.
    Area->SetBounds(10, 37, AreaSize, AreaSize);
    Area->OnPaint = Method(this, &TCommEdit::AreaPaint);
    Area->OnMouseDown = Method(this, &TCommEdit::AreaMouseDown);
    Area->OnMouseMove = Method(this, &TCommEdit::AreaMouseMove);
    Area->OnMouseUp = Method(this, &TCommEdit::AreaMouseUp);
    Area->Show();
    FormCreate(this);
}

TCommEdit::~TCommEdit()
{
    FormDestroy(this);
    // The global may already point to another editor, which must keep it.
    if (CommEdit == this) CommEdit = nullptr;
}

void TCommEdit::FormCreate(TObject*)
{
    // A second call keeps the node window that is already there.
    if (!FNodeEdit) FNodeEdit = std::make_unique<TNodeEdit>(nullptr);
}

void TCommEdit::FormDestroy(TObject*) { FNodeEdit.reset(); }

int TCommEdit::StateCount() const
{
    // A missing communication or state list counts as no states, so callers can use the result as
    // a row count without checks of their own.
    TMapCommStatus* states = FComm ? FComm->get_State() : nullptr;
    return states ? states->get_Count() : 0;
}

bool TCommEdit::Execute(TMapComm* comm, TMapMarks* commMarks, IMarksList& marksList)
{
    FComm = comm;
    FMarks = commMarks;
    FMarksList = &marksList;
    // The form can be run again for another communication, so the pan, the zoom and the held node
    // of the last run are cleared.
    OffsetX = OffsetY = 0;
    Zoom = 1;
    HeldNode = -1;
    StatusList->SetRowCount(StateCount());
    TMapCommStatus* states = comm ? comm->get_State() : nullptr;
    // The saved index is checked against both ends before it is used as a row.
    if (states && states->CurrentState() >= 0 && states->CurrentState() < StateCount())
        StatusList->ClickCell(0, states->CurrentState());
    // Zoom is 1 here, so this zooms nothing and just refreshes the caption and the area. It also
    // runs for a null communication, which leaves an empty preview.
    SpeedButton5Click(this);
    if (!comm) return false;
    const uint8_t selected = comm->Selected;
    // The communication counts as selected while the editor is open; its former value comes back
    // after the form closes, whatever the result.
    comm->Selected = 1;
    const TModalResult result = ShowModal();
    comm->Selected = selected;
    return result == mrOk;
}

void TCommEdit::SetZoomCaption()
{
    SetCaption(Text("Редактор объекта (") + AnsiString(std::to_string(Zoom * 100)) + "%)");
}

void TCommEdit::SpeedButton5Click(TObject*)
{
    // Zoom stays between 1 and 4, shown as 100 to 400 percent. MapPoint and AreaMouseMove divide
    // by it, so it must never reach 0.
    if (Zoom > 1) --Zoom;
    SetZoomCaption();
    Area->Repaint();
}

void TCommEdit::SpeedButton6Click(TObject*)
{
    if (Zoom < 4) ++Zoom;
    SetZoomCaption();
    Area->Repaint();
}

QImage TCommEdit::AreaImage()
{
    // An area without a size yet falls back to 150 pixels, so the image is never empty.
    const int w = Area->Width() > 0 ? Area->Width() : AreaSize, h = Area->Height() > 0 ? Area->Height() : AreaSize;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0x7F, 0x7F, 0x7F));
    if (!FComm) return image;
    TDeviceContext dc(image);
    // The offsets are zero or negative, so subtracting them moves the drawn window right and down:
    // an OffsetX of -10 starts it 10 units further right.
    FComm->Draw(dc, FComm->BoxX() - OffsetX, FComm->BoxY() - OffsetY, w, h, float(Zoom * 100));
    return image;
}

void TCommEdit::AreaPaint(TObject*)
{
    if (!FComm) return;
    const QImage image = AreaImage();
    // The picture is composed off screen and copied in one step.
    if (TDeviceContext* canvas = Area->Canvas())
        canvas->StretchBlt(0, 0, image.width(), image.height(), image, 0, 0, image.width(), image.height(), SRCCOPY);
}

void TCommEdit::MapPoint(int X, int Y, int32_t& x, int32_t& y) const
{
    int32_t x0 = 0, y0 = 0;
    // A communication read without nodes: (0, 0) stands in for node 0.
    if (FComm && FComm->NodesCount() > 0) FComm->GetNodeCoord(0, x0, y0);
    // Screen pixels are scaled down first, then shifted. With node 0 at x 500, Zoom 2 and OffsetX
    // -10, pixel 60 gives 500 + 30 + 10 = 540.
    x = x0 + X / Zoom - OffsetX;
    y = y0 + Y / Zoom - OffsetY;
}

void TCommEdit::AreaMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    if (!FComm) return;
    int32_t x = 0, y = 0;
    MapPoint(X, Y, x, y);
    if (Button == mbLeft && TBNode->Down()) {
        FComm->AddNode(x, y);
        StatusList->SetRowCount(StateCount());
    }
    if (TBSelect->Down()) {
        HeldNode = FComm->NodeAt(x, y);
        // Node 0 is the origin MapPoint counts from, so it cannot be picked up; a miss is stored
        // as -1 too.
        if (HeldNode < 1) HeldNode = -1;
    }
    // The drag in AreaMouseMove is measured from here.
    LastX = X;
    LastY = Y;
    Area->Repaint();
}

void TCommEdit::AreaMouseMove(TObject*, TShiftState Shift, int X, int Y)
{
    const int dx = (X - LastX) / Zoom, dy = (Y - LastY) / Zoom;
    // The right button pans and wins when both buttons are down; the left one moves the held node,
    // in selection mode only.
    if (Shift.Contains(ssRight)) {
        OffsetX += dx;
        OffsetY += dy;
        // Panning stops at the starting position and cannot uncover space to the left of it or
        // above it.
        if (OffsetX > 0) OffsetX = 0;
        if (OffsetY > 0) OffsetY = 0;
        // The reference point moves only once a whole map unit has been covered. At zoom 4 a move
        // of 3 pixels gives 0 and is kept, so the fourth pixel gives 1; without this a slow drag
        // would never move anything.
        if (dx != 0) LastX = X;
        if (dy != 0) LastY = Y;
        Area->Repaint();
    } else if (TBSelect->Down() && Shift.Contains(ssLeft)) {
        // The index is checked against the current node count again, since the node was picked in
        // an earlier event.
        if (FComm && HeldNode > 0 && HeldNode < FComm->NodesCount()) {
            int32_t nx = 0, ny = 0;
            FComm->GetNodeCoord(HeldNode, nx, ny);
            FComm->SetNodePos(HeldNode, nx + dx, ny + dy);
            if (dx != 0) LastX = X;
            if (dy != 0) LastY = Y;
        }
        Area->Repaint();
    }
    // The same sum as in MapPoint but without node 0, so the position shown is relative to it:
    // pixel 60 at Zoom 2 with OffsetX -10 reads 40.
    StatusBar1->Panels(0)->SetText(
        AnsiString("   X= " + std::to_string(X / Zoom - OffsetX) + "   Y= " + std::to_string(Y / Zoom - OffsetY)));
}

void TCommEdit::AreaMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    // AreaMouseDown holds a node for either button, so a right click on a node in selection mode
    // ends up here. The node window is placed in screen coordinates, hence the conversion.
    if (FComm && HeldNode > 0 && Button == mbRight && FNodeEdit) {
        const TPoint p = Area->ClientToScreen(TPoint{X, Y});
        FNodeEdit->ShowNode(FComm->Node(HeldNode), p.X, p.Y);
    }
    // The hold ends with the release of whichever button, so a later move cannot drag a stale
    // node.
    HeldNode = -1;
}

void TCommEdit::StatusListDrawCell(TObject*, int, int ARow, TRect Rect, TGridDrawState State)
{
    TMapCommStatus* states = FComm ? FComm->get_State() : nullptr;
    // The grid may ask for a row the communication no longer has, or draw before one is bound.
    if (!states || ARow < 0 || ARow >= states->get_Count()) return;
    const uint32_t back = (State & gdSelected) ? 0xCFFFCF : 0xFFFFFF;
    TDeviceContext& canvas = StatusList->Canvas();
    canvas.FillRect(Rect, TLogBrush::Solid(back));
    const TMapMark* mark = FMarks ? FMarks->get_Items(states->StateMarkIndex(ARow)) : nullptr;
    // A state whose mark is not found still shows its background, with the selection colour.
    if (!mark) return;
    int32_t w = 1, h = 1;
    mark->GetSize(w, h);
    // The lambda keeps just the mark pointer and is run within this call. It gets zoom 100, or a
    // smaller one when the mark is too large for a bitmap.
    DrawCellPicture(canvas, Rect, back, int64_t(w) + 2, int64_t(h) + 2,
                    [mark](TDeviceContext& dc, float zoom) { mark->Paint(dc, 0, 0, zoom); });
}

void TCommEdit::StatusListClick(TObject*)
{
    const int row = StatusList->Row();
    if (!FComm || row < 0 || row >= StateCount()) return;
    FComm->SetStatus(row);
    Area->Repaint();
}

void TCommEdit::N1Click(TObject*)
{
    if (!FComm || !FMarksList) return;
    const int index = FMarksList->Execute(FMarks, 0);
    // A negative index means no mark was chosen, and the communication is left as it was.
    if (index < 0) return;
    // The mark is set before AddState, so the chosen mark is already in place when the state is
    // made.
    FComm->set_MarkIndex(index);
    FComm->AddState();
    StatusList->SetRowCount(StateCount());
    Area->Repaint();
    StatusList->Repaint();
}

void TCommEdit::N3Click(TObject*)
{
    const int row = StatusList->Row();
    TMapCommStatus* states = FComm ? FComm->get_State() : nullptr;
    if (!states || row < 0 || row >= states->get_Count()) return;
    states->DeleteState(row);
    // The row count is brought down before the repaint, so the grid does not draw a row for the
    // deleted state.
    StatusList->SetRowCount(StateCount());
    Area->Repaint();
    StatusList->Repaint();
}
