#pragma once
// The communication template picker: the levels of the document's level library in a
// drop-down list and the communications of the chosen level as drawings, seven a row.
// A click picks a template and closes the window; the popup menu deletes a template.
#include "app/tools/EditingWindows.h"
#include "platform/vcl/controls/DrawGrid.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/menus/Menus.h"

class TMapCommLevels;
class TMapComms;

class TCommList : public TForm, public ICommList {
public:
    explicit TCommList(TComponent* owner);
    ~TCommList() override;

    // --- form resource ---
    TComboBox* LibList;
    TDrawGrid* ObjList;
    TPopupMenu* PopupMenu1;
    TMenuItem* N1; // "Удалить"

    // --- fields ---
    TMapCommLevels* Library = nullptr;
    TMapComm* Result = nullptr;

    // Takes the library (null allowed) and lists its levels.
    void SetCollection(TMapCommLevels* library);
    // The picked template or null; level gets the level chosen in the list, -1 none.
    TMapComm* Execute(int x, int y, int& level) override;

    // --- handlers ---
    void LibListChange(TObject* Sender);
    void ObjListClick(TObject* Sender);
    void ObjListDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    void N1Click(TObject* Sender);

private:
    // The level of the list's current line, null without one.
    TMapComms* ChosenLevel() const;
};

// The one picker of the running editor (made by the entry function), or null.
extern TCommList* CommList;
