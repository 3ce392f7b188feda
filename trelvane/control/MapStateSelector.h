#pragma once
// The small borderless pop-up that shows the saved states of one communication as a
// grid of their icons, seven a row. A click on an icon applies that state, traces the
// network again and tells the owner to repaint; losing the focus closes it.
#include "platform/gdi/Geometry.h"
#include "platform/vcl/controls/DrawGrid.h"
#include "platform/vcl/core/VclTypes.h"
#include "trelvane/model/core/CountedRef.h"

class TComponent;
class TForm;
class TPanel;
class TMapComm;

class TMapStateSelector {
public:
    // owner: who owns the form, or null (the selector frees it then).
    explicit TMapStateSelector(TComponent* owner);
    ~TMapStateSelector();
    TMapStateSelector(const TMapStateSelector&) = delete;
    TMapStateSelector& operator=(const TMapStateSelector&) = delete;

    // Opens the picker for comm at a screen point; nothing shows without saved states.
    void Popup(TMapComm* comm, int x, int y);
    // Raised (Sender null) after a state was applied.
    TNotifyEvent OnSelect;

    // Where an icon bitmap of w x h pixels lands in a cell: copied centred when it
    // fits the cell less 4 pixels a side, else scaled to fit keeping its proportions.
    static TRect FitIconRect(const TRect& cell, int w, int h);

    // --- handlers ---
    void DrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    void GridClick(TObject* Sender);
    void FormDeactivate(TObject* Sender);

    TForm* Form() const { return FForm; }
    TPanel* Panel() const { return FPanel; }
    TDrawGrid* Grid() const { return FGrid; }
    TMapComm* Comm() const { return FComm.get(); }
    // False while the communication's nodes match no saved state: no cell is marked.
    bool HasSelection() const { return FHasSelection; }

private:
    void Close();

    TForm* FForm = nullptr;
    // A counted reference while open: the host may replace the map meanwhile.
    TOwned<TMapComm> FComm;
    TPanel* FPanel = nullptr;
    TDrawGrid* FGrid = nullptr;
    bool FOwnsForm = false;
    bool FHasSelection = false;
};
