// The parameter tab's commands: colour and picture values through their editors, and
// adding, deleting and showing parameter definitions through the dialog library.
#include <cstring>

#include "platform/dazazazuzev/DialogText.h"
#include "platform/rtl/NumberText.h"
#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/controls/GraphicControls.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/controls/ValueListEditor.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "platform/vcl/dialogs/FileDialogs.h"
#include "trelvane/editors/EditorDialogs.h"
#include "trelvane/editors/MapObjEdit.h"
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"
#include "trelvane/model/wrappers/XRQABitmap.h"

namespace {

AnsiString R(const char* utf8) { return Utf8ToAnsi(utf8); }

} // namespace

// A code outside the five gives an empty text, so callers may pass a ValueType result without
// checking it first.
AnsiString TMapObjEdit::ParamTypeName(int32_t type)
{
    switch (type) {
    case ptInteger: return R("Целое число");
    case ptDecimal: return R("Десятичное число");
    case ptString: return R("Строка");
    case ptColor: return R("Цвет");
    case ptPicture: return R("Картинка");
    default: return AnsiString();
    }
}

// Null except while EditPicture runs, since its scope object clears FPictureImage on the way out.
TBitmap* TMapObjEdit::PictureBitmap() const { return FPictureImage ? &FPictureImage->Picture() : nullptr; }

// Only colour and picture values have an editor here; other types fall through the switch
// untouched. A choice goes into the model at once, without waiting for Enter.
void TMapObjEdit::ParamEditButtonClick(TObject*)
{
    TObjectParam* values = TargetValues();
    if (!values) return;
    int row = FParamList->Row();
    int32_t id = RowId(row);
    if (id < 0) return;
    switch (values->ValueType(id)) {
    case ptColor: {
        TColorDialog dialog(nullptr);
        // The cell holds the colour as a decimal number, so "255" opens the dialog on red
        // (0x0000FF).
        dialog.Color = static_cast<TColor>(StrToInt(FParamList->Cells(1, row)));
        if (!dialog.Execute()) return;
        // The dialog runs its own message loop, so the item can leave its layer or level while it
        // is open. The check has to come after Execute and before anything is written.
        if (!TargetAlive()) {
            SetMapObject(nullptr);
            return;
        }
        AnsiString text = IntToStr(static_cast<int32_t>(dialog.Color));
        // The cell and the model get the same text, so a later Enter finds the new colour in the
        // list and does not put the old one back.
        FParamList->SetCells(1, row, text);
        values->SetValueText(id, text);
        break;
    }
    case ptPicture: EditPicture(values, id); break;
    default: break;
    }
}

// Builds the form, blocks in ShowModal and stores the result afterwards. While it blocks, the
// three button handlers reach the picture through the FPicture fields, which is why these are
// members and not locals.
void TMapObjEdit::EditPicture(TObjectParam* values, int32_t id)
{
    auto* form = new TForm(nullptr);
    // Whatever ends the edit, the editor goes and the pointers to it with it.
    struct TEditorScope {
        TMapObjEdit& Edit;
        TForm* Form;
        ~TEditorScope()
        {
            // The image and label are owned by the form and go with it, so the fields are cleared
            // before the delete. The scope object does this on an exception too.
            Edit.FPictureForm = nullptr;
            Edit.FPictureImage = nullptr;
            Edit.FPictureLabel = nullptr;
            delete Form;
        }
    } scope{*this, form};
    form->SetBorderStyle(bsDialog);
    form->SetBounds(0, 0, 325, 240);
    form->Position = poScreenCenter;
    form->SetCaption(values->Name(id));
    FPictureForm = form;

    auto* bevel = new TBevel(form);
    bevel->SetParent(form);
    // The bevel leaves 2 pixels around the image on each side: 5 to 209 against 7 to 207.
    bevel->SetBounds(5, 5, 204, 204);
    FPictureImage = new TImage(form);
    FPictureImage->SetParent(form);
    FPictureImage->SetBounds(7, 7, 200, 200);
    FPictureImage->Proportional = true;
    FPictureImage->Center = true;
    auto button = [&](const char* caption, int top, void (TMapObjEdit::*handler)(TObject*)) {
        auto* b = new TButton(form);
        b->SetParent(form);
        b->SetBounds(215, top, 100, 25);
        b->SetCaption(R(caption));
        // Method binds this object and the handler, not the lambda, so the buttons keep working
        // after the lambda's own scope.
        b->OnClick = Method(this, handler);
    };
    button("Загрузить", 5, &TMapObjEdit::LoadPicture);
    button("Очистить", 35, &TMapObjEdit::ClearPicture);
    button("Ок", 180, &TMapObjEdit::PictureOkClick);
    FPictureLabel = new TLabel(form);
    FPictureLabel->SetParent(form);
    // With automatic sizing the label would shrink to its text, and centring over the 200 pixel
    // picture would be lost.
    FPictureLabel->SetAutoSize(false);
    FPictureLabel->SetBounds(7, 187, 200, 15);
    // The label lies over the bottom strip of the picture, 187 to 202, so the picture has to show
    // through it.
    FPictureLabel->Transparent = true;
    FPictureLabel->SetAlignment(taCenter);
    TFont font = FPictureLabel->Font();
    font.SetColor(255);
    FPictureLabel->SetFont(font);

    VARIANT value = values->GetValue(id);
    // A value that holds no bitmap wrapper, such as one not yet set, leaves the editor blank and
    // the size label without text.
    if (value.vt == VT_DISPATCH) {
        if (TXRQABitmap* wrapper = TXRQABitmap::FromDispatch(value.pdispVal); wrapper && wrapper->Bitmap()) {
            FPictureImage->Picture().Assign(wrapper->Bitmap()->Image());
            UpdatePictureLabel();
        }
    }
    // Freed only after the Assign, because the wrapper and its bitmap are reached through this
    // variant.
    VariantFreeOwned(&value);

    form->ShowModal();

    // However the editor was closed, its picture is the value now.
    auto* wrapper = new TXRQABitmap(nullptr);
    wrapper->Bitmap()->Assign(FPictureImage->Picture().Image());
    VARIANT stored;
    // A cleared picture is stored as a wrapper around a 0x0 bitmap, not as an empty variant.
    VariantSetDispatch(&stored, wrapper);
    if (TargetAlive())
        values->SetValue(id, stored);
    else
        SetMapObject(nullptr);
    // Runs on both branches, so the variant lets go of the wrapper even when the item has gone and
    // nothing was stored.
    VariantClearValue(&stored);
}

// A 32 by 16 bitmap gives "Size: 32x16"; after a clear the label reads "Size: 0x0".
void TMapObjEdit::UpdatePictureLabel()
{
    if (!FPictureLabel || !FPictureImage) return;
    const TBitmap& b = FPictureImage->Picture();
    FPictureLabel->SetCaption("Size: " + IntToStr(b.Width()) + "x" + IntToStr(b.Height()));
}

// Changes only what the editor shows. The model is written by EditPicture once the form has
// closed.
void TMapObjEdit::LoadPicture(TObject*)
{
    if (!FPictureImage) return;
    TOpenDialog dialog(nullptr);
    dialog.Filter = "Bitmaps (*.bmp)|*.bmp";
    if (!dialog.Execute()) return;
    // The file is read into a bitmap of its own first, so a failure halfway cannot damage the
    // picture on show.
    TBitmap loaded;
    try {
        loaded.LoadFromFile(dialog.FileName);
    } catch (const Exception&) {
        return; // not a picture: the editor keeps what it shows
    }
    FPictureImage->Picture().Assign(loaded.Image());
    UpdatePictureLabel();
    FPictureImage->Invalidate();
}

void TMapObjEdit::ClearPicture(TObject*)
{
    if (!FPictureImage) return;
    FPictureImage->Picture().SetSize(0, 0);
    UpdatePictureLabel();
    FPictureImage->Invalidate();
}

void TMapObjEdit::PictureOkClick(TObject*)
{
    // Setting a modal result ends ShowModal in EditPicture, which does not look at which result it
    // was.
    if (FPictureForm) FPictureForm->SetModalResult(mrOk);
}

// The definition goes to the layer or level that holds the item, not to the item itself, so its
// neighbours are affected as well.
void TMapObjEdit::AddParameter(TObject*)
{
    if ((!FObject && !FComm) || FReadOnly || !Dialogs) return;
    // Zeroed, so the form starts from type index 0 and an empty name.
    NewParamBlock block{};
    // The first numbers of COMBOBOX and EDIT, 0 and 4, equal the byte offsets of TypeIndex and
    // Name in NewParamBlock, and the combo entries follow the TypeIndex order. Text and struct
    // have to change together.
    static const char* const description =
        "{OKBUTTON(1,115,60,70,20,0,Ok) LABEL(10,10,0,0,0,Тип параметра: ) "
        "COMBOBOX(0,100,10,170,0,0,0,Целое число,Десятичное число,Строка,Цвет,Картинка)"
        "LABEL(10,30,0,0,0,Имя параметра: ) EDIT(4,100,30,170,0,0,0) }";
    if (Dialogs->ParamDialog(R("Добавление нового параметра"), R(description), &block, sizeof block, 300, 120) != 1)
        return;
    if (!TargetAlive()) {
        SetMapObject(nullptr);
        return;
    }
    // strnlen stops at the end of the 256 byte field, even if the name fills it without a
    // terminator.
    AnsiString name(block.Name, strnlen(block.Name, sizeof block.Name));
    bool added = false;
    // Index 2, the third entry, becomes type code 3, a string. An index outside 0 to 4 adds
    // nothing and ends in the same message as a refused name.
    if (block.TypeIndex >= 0 && block.TypeIndex <= 4) {
        int32_t type = block.TypeIndex + 1;
        added = FObject ? FHolderLayer->AddParamDef(name, type) : FHolderLevel->AddParamDef(name, type);
    }
    if (!added) {
        MessageBoxService().MessageBox(R("Параметр с таким именем существует или это имя зарезервировано!"),
                                       R("Предупреждение"), MB_OK);
        return;
    }
    // Setting the same item again makes the tab take up the changed definitions.
    if (FObject)
        SetMapObject(FObject);
    else
        SetMapComm(FComm);
}

void TMapObjEdit::DeleteParameter(TObject*)
{
    if ((!FObject && !FComm) || FReadOnly || !Dialogs) return;
    int row = FParamList->Row();
    // Parameter rows start at 1, so row 0 names nothing that could be deleted.
    if (row < 1) return;
    // Taken before the question is asked, since the list may be emptied or refilled while the
    // question is open.
    AnsiString name = FParamList->Keys(row);
    if (Dialogs->MsgBox(R("Удаление параметра"), R("Выбранный параметр будет удален у всех объектов слоя"),
                        R("Удалить"), R("Не удалять"), 255, 0xFF00000F, "ICONWARNING") != 1)
        return;
    if (!TargetAlive()) {
        SetMapObject(nullptr);
        return;
    }
    if (FObject) {
        FHolderLayer->DeleteParamDef(name);
        SetMapObject(FObject);
    } else {
        FHolderLevel->DeleteParamDef(name);
        SetMapComm(FComm);
    }
}

// Works in a read-only window too, because it changes nothing.
void TMapObjEdit::ParameterProperties(TObject*)
{
    if ((!FObject && !FComm) || !Dialogs) return;
    TObjectParam* values = TargetValues();
    int32_t id = RowId(FParamList->Row());
    if (!values || id < 0) return;
    // The name is outside input: it must not end its label and add controls.
    AnsiString description = R("{OKBUTTON(1,115,80,70,20,0,Ok) LABELEX(10,10,0,0,Arial Black,0,8,,Имя параметра: ) "
                               "LABEL(110,10,170,0,0,") +
                             DialogSafeText(values->Name(id)) +
                             R(")LABELEX(10,30,0,0,Arial Black,0,8,,ID параметра: ) LABEL(110,30,170,0,0,") +
                             IntToStr(id) +
                             R(")LABELEX(10,50,0,0,Arial Black,0,8,,Тип параметра: ) LABEL(110,50,170,0,0,") +
                             ParamTypeName(values->ValueType(id)) + ")}";
    // The form has only labels and a button, so there is no block to fill and the result is not
    // needed.
    Dialogs->ParamDialog(R("Свойства параметра"), description, nullptr, 0, 300, 140);
}
