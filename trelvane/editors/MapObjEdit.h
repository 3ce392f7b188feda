#pragma once
// The property window "Редактор свойств": the parameters of the selected map object,
// communication, level or page in one tab, the built-in properties of an object or a
// communication in the other. Enter writes both lists back into the model and tells
// the owner; the parameter tab's menu adds, deletes and shows parameter definitions,
// and colour and picture values have their own editors.
//
// The window keeps a counted reference on what it shows and on the layer or level
// that holds it: an item deleted behind its back is never written, the lists are
// emptied instead.
#include <cstdint>
#include <vector>

#include "platform/gdi/Geometry.h"
#include "platform/rtl/AnsiString.h"
#include "platform/vcl/core/VclTypes.h"

class IEditorDialogs;
class IUnknown;
class TBitmap;
class TDeviceContext;
class TForm;
class TImage;
class TLabel;
class TMapComm;
class TMapComms;
class TMapObject;
class TMapObjects;
class TMapPage;
class TMapDocument;
class TObjectParam;
class TPageControl;
class TPopupMenu;
class TMenuItem;
class TValueListEditor;
class TWinControl;

// The add-parameter form's block.
#pragma pack(push, 1)
struct NewParamBlock {
    int32_t TypeIndex; // 0 integer .. 4 picture; the type code is the index + 1
    char Name[256];    // zero-terminated
};
#pragma pack(pop)
static_assert(sizeof(NewParamBlock) == 260);

class TMapObjEdit {
public:
    // parent: the control to dock into, or null for a window of its own.
    explicit TMapObjEdit(TWinControl* parent);
    ~TMapObjEdit();
    TMapObjEdit(const TMapObjEdit&) = delete;
    TMapObjEdit& operator=(const TMapObjEdit&) = delete;

    void Show();
    void Hide();
    bool get_Visible() const;
    void set_Visible(bool visible);
    void SetPosition(int left, int top);
    void SetBounds(int left, int top, int width, int height);

    // Each shows its item (null: nothing) and forgets the other kinds.
    void SetMapObject(TMapObject* object);
    void SetMapComm(TMapComm* comm);
    void SetCommLevel(TMapComms* level);
    void SetMapPage(TMapPage* page);
    bool get_ReadOnly() const { return FReadOnly; }
    void set_ReadOnly(bool readOnly);

    TNotifyEvent OnPropertyChange;
    TNotifyEvent OnVisibleChange;
    // The dialog library for the add, delete and information forms; none shows nothing.
    IEditorDialogs* Dialogs = nullptr;

    // --- handlers ---
    void FormShowHide(TObject* Sender);
    void ApplyOnEnter(TObject* Sender, char& Key);
    void ParamEditButtonClick(TObject* Sender);
    void AddParameter(TObject* Sender);
    void DeleteParameter(TObject* Sender);
    void ParameterProperties(TObject* Sender);
    void LoadPicture(TObject* Sender);
    void ClearPicture(TObject* Sender);
    void PictureOkClick(TObject* Sender);
    void MeasureMenuItem(TObject* Sender, int& Width, int& Height);
    void DrawMenuItem(TObject* Sender, TDeviceContext& ACanvas, TRect ARect, bool Selected);
    static AnsiString ParamTypeName(int32_t type);

    // --- parts, for the owner and tests ---
    TForm* Form() const { return FForm; }
    TPageControl* Pages() const { return FPages; }
    TValueListEditor* ParamList() const { return FParamList; }
    TValueListEditor* PropList() const { return FPropList; }
    TPopupMenu* ParamMenu() const { return FMenu; }
    TMapObject* MapObject() const { return FObject; }
    TMapComm* MapComm() const { return FComm; }
    TMapComms* CommLevel() const { return FLevel; }
    TMapPage* MapPage() const { return FPage; }
    // The open picture editor's form, bitmap and size label; null while none is open.
    TForm* PictureForm() const { return FPictureForm; }
    TBitmap* PictureBitmap() const;
    TLabel* PictureSizeLabel() const { return FPictureLabel; }

private:
    void Retarget(TMapObject* object, TMapComm* comm, TMapComms* level, TMapPage* page);
    void ReleaseTarget();
    void FillParams();
    void FillObjectProperties();
    void FillCommProperties();
    void UpdateMenu();
    TObjectParam* TargetValues() const;
    // The item is still where it was shown: in its layer or level, which is on a page.
    bool TargetAlive() const;
    // The ID of the value parameter row r shows, -1.
    int32_t RowId(int row) const;
    void ApplyParams(TObjectParam* values);
    void ApplyObjectProperties();
    void ApplyCommProperties();
    void EditPicture(TObjectParam* values, int32_t id);
    void UpdatePictureLabel();

    TForm* FForm = nullptr;
    TPageControl* FPages = nullptr;
    TValueListEditor* FParamList = nullptr;
    TValueListEditor* FPropList = nullptr;
    TPopupMenu* FMenu = nullptr;
    TMapObject* FObject = nullptr;
    TMapComm* FComm = nullptr;
    TMapComms* FLevel = nullptr;
    TMapPage* FPage = nullptr;
    // The layer of the object or the level of the communication, and the document of
    // the page, each with a reference.
    TMapObjects* FHolderLayer = nullptr;
    TMapComms* FHolderLevel = nullptr;
    TMapDocument* FHolderDocument = nullptr;
    std::vector<int32_t> FRowIds;
    bool FReadOnly = false;
    TForm* FPictureForm = nullptr;
    TImage* FPictureImage = nullptr;
    TLabel* FPictureLabel = nullptr;
};
