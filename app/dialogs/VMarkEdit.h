#pragma once
// The vector icon editor: one icon drawn figure by figure (lines, rectangles,
// ellipses, quadrangles, triangles, arcs), with outline and fill colours and an
// outline width. Every change goes to the icon at once; there is nothing to confirm.
#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/controls/GraphicControls.h"
#include "platform/vcl/controls/SpinEdit.h"
#include "platform/vcl/controls/StatusBar.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/dialogs/FileDialogs.h"

class TMapMark;

class TVMarkEdit : public TForm {
public:
    explicit TVMarkEdit(TComponent* owner);

    // --- form resource ---
    TSpeedButton* SpeedButton5; // zoom out
    TSpeedButton* SpeedButton6; // zoom in
    TBevel* Bevel1;
    TSpeedButton* TBSelect;
    TSpeedButton* TBLine;
    TSpeedButton* TBRect;
    TSpeedButton* TBRect1;
    TSpeedButton* TBEllipse;
    TSpeedButton* TBArc;
    TSpeedButton* TBTriangle;
    TSpeedButton* TBClear;
    TSpeedButton* SpeedButton1; // "Очистить значек": no action
    TPanel* Color1;             // outline
    TPanel* Color2;             // fill
    TStatusBar* StatusBar1;
    TColorDialog* ColorDialog1;

    // --- fields ---
    TForm* DrawArea = nullptr;
    TMapMark* Mark = nullptr;
    int Zoom = 1;
    int OffsetX = 0, OffsetY = 0;
    int LastX = 0, LastY = 0;
    // 0 none; 1..4 the selected figure's point dragged; -1 pressed on its handle area.
    int DragState = 0;
    int PendingX = -1, PendingY = -1;
    TCSpinEdit* WidthEdit = nullptr;

    void FormCreate(TObject* Sender);
    // Shows the icon modally; its selected figure is cleared afterwards.
    TModalResult Execute(TMapMark* mark);

    // --- handlers ---
    void DrawAreaPaint(TObject* Sender);
    void DrawAreaMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void DrawAreaMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void DrawAreaMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SpeedButton5Click(TObject* Sender);
    void SpeedButton6Click(TObject* Sender);
    void ToolClick(TObject* Sender);
    void TBClearClick(TObject* Sender);
    void ColorClick(TObject* Sender);
    void WidthEditChange(TObject* Sender);

    // The drawing area as the screen shows it.
    QImage DrawAreaImage();

private:
    void ZoomChanged();
    void Redraw();
    // The colour a panel stands for: -1 (none) shows white.
    static int32_t PanelColor(const TPanel* panel);
    static void SetPanelColor(TPanel* panel, int32_t color);
    TSpeedButton* AddButton(int left, int top, const char* hintUtf8, int group);
    bool FLoading = false;
};
