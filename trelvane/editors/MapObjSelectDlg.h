#pragma once
// The template picker: a borderless window beside a palette button that shows the
// map objects of one layer (or the communications of one level) of the palette map
// as thumbnails, five to a row. A click chooses one; a click anywhere else closes the
// window without a choice; the mouse over a thumbnail shows the template's name.
#include <cstdint>

#include "platform/gdi/Geometry.h"
#include "platform/vcl/controls/DrawGrid.h"
#include "platform/vcl/core/VclTypes.h"

class TForm;
class TMapComms;
class TMapObjects;
class TSpeedButton;
class TWinControl;

class TMapObjSelectDlg {
public:
    explicit TMapObjSelectDlg(TWinControl* parent);
    ~TMapObjSelectDlg();
    TMapObjSelectDlg(const TMapObjSelectDlg&) = delete;
    TMapObjSelectDlg& operator=(const TMapObjSelectDlg&) = delete;

    // The owner keeps the layer or level alive while the picker shows it.
    void ShowObjects(TMapObjects* layer, int x, int y);
    void ShowComms(TMapComms* level, int x, int y);

    // The chosen position (row x 5 + column), -1 after a cancel. It may name an empty
    // cell: the receiver checks it against the layer's or level's count.
    int ItemIndex = -1;
    TNotifyEvent OnSelect;
    // Kept for the owner; the picker never uses it.
    TSpeedButton* CallerButton = nullptr;

    // --- handlers ---
    void SelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
    void Cancel(TObject* Sender);
    void GridMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void DrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);

    TForm* Form() const { return FForm; }
    TDrawGrid* Grid() const { return FGrid; }
    TMapObjects* Layer() const { return FLayer; }
    TMapComms* Level() const { return FLevel; }

    // How an item of that size and place fits a cell: drawn width, offsets in the
    // inner box, zoom percent and the view origin that puts the item there.
    struct TCellFit {
        int32_t DrawnWidth = 0;
        int32_t Ox = 0, Oy = 0;
        float Zoom = 100;
        int32_t X0 = 0, Y0 = 0;
    };
    static TCellFit FitCell(int cellWidth, int cellHeight, int32_t itemX, int32_t itemY, int32_t itemWidth,
                            int32_t itemHeight);

private:
    void ShowItems(TMapObjects* layer, TMapComms* level, int x, int y);
    int ItemCount() const;

    TForm* FForm = nullptr;
    TMapObjects* FLayer = nullptr;
    TMapComms* FLevel = nullptr;
    TDrawGrid* FGrid = nullptr;
};
