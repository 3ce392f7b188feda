#pragma once
// The vector icon list: one icon library as a grid of seven icons a row, where the
// user adds, duplicates, deletes, moves and turns icons, edits their drawing and
// names, and may pick one. Changes that move icon indices are first offered to the
// owner of the references through the three callbacks.
#include <functional>
#include <memory>

#include "app/libraries/DazaZazuzev.h"
#include "app/tools/EditingWindows.h"
#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/controls/DrawGrid.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/menus/Menus.h"

class TMapMarks;
class TVMarkEdit;
class TMapMark;

using TMarkInsertedEvent = std::function<void(TMapMarks* Marks, int Index, bool& Allow)>;
using TMarkDeleteEvent = std::function<void(TMapMarks* Marks, int Index, bool& Allow)>;
using TMarksSwappedEvent = std::function<void(TMapMarks* Marks, int A, int B, bool& Allow)>;

class TMarksList : public TForm, public IMarksList {
public:
    explicit TMarksList(TComponent* owner);
    ~TMarksList() override;

    // --- form resource ---
    TDrawGrid* List;
    TButton* OkButton;
    TButton* CancelButton;
    TPopupMenu* PopupMenu1;
    TMenuItem* N1; // "Новый"
    TMenuItem* N3; // "Дублировать"
    TMenuItem* N4; // "Сдвинуть вправо"
    TMenuItem* N5; // "Сдвинуть влево"
    TMenuItem* N6; // "Повернуть"
    TMenuItem* N2; // "Удалить"
    TMenuItem* N7; // "-"
    TMenuItem* N8; // "Свойства"
    TMenuItem* GUID1;

    // --- fields ---
    TMapMarks* Marks = nullptr;
    int Result = -1;
    TMarkInsertedEvent OnMarkInserted;
    TMarkDeleteEvent OnMarkDelete;
    TMarksSwappedEvent OnMarksSwapped;
    // The parameter form of "Свойства"; a test may put its own in.
    std::unique_ptr<TDazaZazuzev> Dazas;
    // Runs the icon editor on an icon (a new editor each time); a test may answer it.
    std::function<void(TMapMark*)> EditMark;

    void FormCreate(TObject* Sender);
    int Execute(TMapMarks* list, int start) override;
    // The mouse tools cut the callbacks off around a run on an object's own pictures.
    void SetCallbacksConnected(bool connected) override;

    // The grid's current icon index (may lie past the last icon).
    int CurrentIndex() const;
    void SetCurrentIndex(int index);

    // --- handlers ---
    void OkButtonClick(TObject* Sender);
    void CancelButtonClick(TObject* Sender);
    void ListDblClick(TObject* Sender);
    void ListDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    void N1Click(TObject* Sender);
    void N3Click(TObject* Sender);
    void N4Click(TObject* Sender);
    void N5Click(TObject* Sender);
    void N6Click(TObject* Sender);
    void N2Click(TObject* Sender);
    void N8Click(TObject* Sender);
    void GUID1Click(TObject* Sender);

private:
    class TListener;
    void SetRows();
    void Redraw();
    void RunEditor(TMapMark* mark);
    TMenuItem* AddItem(const char* captionUtf8, void (TMarksList::*handler)(TObject*));
    std::unique_ptr<TListener> FListener;
    // The callbacks while cut off.
    TMarkInsertedEvent FSavedInserted;
    TMarkDeleteEvent FSavedDelete;
    TMarksSwappedEvent FSavedSwapped;
    bool FConnected = true;
};

// The one list of the running editor (made by the entry function), or null.
extern TMarksList* MarksList;
