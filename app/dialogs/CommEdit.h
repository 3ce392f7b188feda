#pragma once
// The communication state editor "Редактор объекта": previews a point communication
// with a zoom, adds and moves its nodes, opens the node window on a node and makes,
// applies and deletes its saved states.
#include <cstdint>
#include <memory>

#include <QImage>

#include "app/tools/EditingWindows.h"
#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/controls/DrawGrid.h"
#include "platform/vcl/controls/GraphicControls.h"
#include "platform/vcl/controls/StatusBar.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/menus/Menus.h"

class TMapComm;
class TMapMarks;
class TNodeEdit;

class TCommEdit : public TForm, public ICommEdit {
public:
    explicit TCommEdit(TComponent* owner);
    ~TCommEdit() override;

    // --- form resource ---
    TSpeedButton* SpeedButton5; // zoom out
    TSpeedButton* SpeedButton6; // zoom in
    TSpeedButton* TBSelect;     // group 1, down at start
    TSpeedButton* TBNode;       // group 1, "Добавить узел"
    TBevel* Bevel1;
    TDrawGrid* StatusList;
    TStatusBar* StatusBar1;
    TPopupMenu* PopupMenu1;
    TMenuItem* N1; // "Новое состояние"
    TMenuItem* N3; // "Удалить состояние"

    // --- fields of its own ---
    TForm* Area; // the 150 x 150 drawing area
    int32_t Zoom = 1;
    int32_t OffsetX = 0, OffsetY = 0;
    int32_t LastX = 0, LastY = 0;
    int HeldNode = -1;

    bool Execute(TMapComm* comm, TMapMarks* commMarks, IMarksList& marksList) override;

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void SpeedButton6Click(TObject* Sender);
    void AreaPaint(TObject* Sender);
    void AreaMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void AreaMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void AreaMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void StatusListDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    void StatusListClick(TObject* Sender);
    void N1Click(TObject* Sender);
    void N3Click(TObject* Sender);

    // The map point under a pixel of the drawing area.
    void MapPoint(int X, int Y, int32_t& x, int32_t& y) const;
    QImage AreaImage();
    TNodeEdit* NodeWindow() const { return FNodeEdit.get(); }
    TMapComm* Comm() const { return FComm; }

private:
    void SetZoomCaption();
    int StateCount() const;

    TMapComm* FComm = nullptr;
    TMapMarks* FMarks = nullptr;
    IMarksList* FMarksList = nullptr;
    std::unique_ptr<TNodeEdit> FNodeEdit;
};

extern TCommEdit* CommEdit;
