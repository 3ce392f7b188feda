/*
 * Lets the user browse, zoom, add, delete and save the marks of a document. Execute binds the form
 * to a document, and from then on the line of the drop-down list is the index of a mark. Line and
 * icon objects on the pages refer to marks by that same index, so an insertion has to be followed
 * by RaiseReferences and a removal preceded by DeleteMark. Painting goes through AreaImage, which
 * reads the chosen line, the zoom and the insert mode afresh. LoadMarks works on the document
 * passed to it and needs no Execute before it.
 */
#include "app/dialogs/MarkEdit.h"

#include <cstring>
#include <filesystem>

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include "app/libraries/DazaZazuzev.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ole/OleTypes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileWriter.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/core/Colors.h"
#include "platform/vcl/dialogs/Clipboard.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "trelvane/model/core/CountedRef.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

TMarkEdit* MarkEdit = nullptr;

namespace {

AnsiString Text(const char* utf8) { return Utf8ToAnsi(utf8); }

constexpr uint32_t AreaColor = 0x7F7F7F;
constexpr int AreaSize = 150;
constexpr uint16_t VK_INSERT_KEY = 0x2D;
// A collection file read whole into memory is refused beyond this size.
constexpr qint64 MaxMarkFileSize = 256 * 1024 * 1024;

template <class T> T* Add(TComponent* owner, TWinControl* parent, int left, int top, int width, int height)
{
    auto* c = new T(owner);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// The identifier and name form's record.
struct TNewMarkBlock {
    // The dialog text in BitBtn4Click addresses these fields by byte offset, 0 for Id and 256 for
    // Name, so their order and sizes must not change without it.
    char Id[256];
    char Name[256];
    int32_t Width;
    int32_t Height;
};
// 256 + 256 + 4 + 4 bytes, so the compiler has added no padding.
static_assert(sizeof(TNewMarkBlock) == 520);

AnsiString BlockText(const char* field, size_t size)
{
    // Stops at the first zero byte or at the end of the field, so a completely filled field
    // without a terminator is not read past its end.
    size_t n = 0;
    while (n < size && field[n]) ++n;
    return AnsiString(std::string(field, n));
}

// Every object of kind 1 or 2 on every layer of every page.
template <class F> void ForEachMarkUser(TMapDocument* document, F f)
{
    // The callback may change an object's mark index, but it must not add or remove objects, since
    // the loops walk the layers by position.
    if (!document || !document->Pages()) return;
    TMapPages* pages = document->Pages();
    for (int p = 0; p < pages->get_Count(); ++p) {
        TMapPage* page = pages->Page(p);
        if (!page) continue;
        for (int l = 0; l < page->LayerCount(); ++l) {
            TMapObjects* layer = page->Layer(l);
            if (!layer) continue;
            for (int i = 0; i < layer->get_Count(); ++i) {
                TMapObject* o = layer->get_MapObject(i);
                if (o && (o->get_Type() == okLine || o->get_Type() == okIcon)) f(*o);
            }
        }
    }
}

// The list's key presses reach the form's key handler; the list still gets them.
class TListKeys final : public QObject {
public:
    // The parent is the watched widget itself, so Qt deletes the filter together with it.
    TListKeys(TMarkEdit& form, QObject* parent) : QObject(parent), FForm(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Insert is recognised by Qt's own key code, because native codes differ between
            // platforms; other keys pass on their native code cut to 16 bits.
            FForm.ComboBox1KeyDown(key->key() == Qt::Key_Insert ? VK_INSERT_KEY : uint16_t(key->nativeVirtualKey()));
        }
        // The base class returns false, which lets the event go on to the list.
        return QObject::eventFilter(watched, event);
    }

private:
    TMarkEdit& FForm;
};

} // namespace

TMarkEdit::TMarkEdit(TComponent* owner) : TForm(owner)
{
    SetBorderStyle(bsDialog);
    SetClientWidth(287);
    SetClientHeight(233);
    SetMinSize(265, 258);
    Position = poMainFormCenter;
    // The font the controls were placed for.
    TFont font;
    font.SetName("MS Sans Serif");
    font.SetSize(8);
    SetFont(font);

    ComboBox1 = Add<TComboBox>(this, this, -3, 0, 292, 21);
    ComboBox1->SetStyle(csDropDownList);
    ComboBox1->OnChange = Method(this, &TMarkEdit::ComboBox1Change);
    if (QWidget* list = ComboBox1->EventWidget()) list->installEventFilter(new TListKeys(*this, list));
    SpeedButton5 = Add<TSpeedButton>(this, this, 7, 26, 23, 21);
    SpeedButton5->SetHint(Text("Уменьшить масштаб отображения"));
    SpeedButton5->OnClick = Method(this, &TMarkEdit::SpeedButton5Click);
    SpeedButton6 = Add<TSpeedButton>(this, this, 30, 26, 23, 21);
    SpeedButton6->SetHint(Text("Увеличить масштаб отображения"));
    SpeedButton6->OnClick = Method(this, &TMarkEdit::SpeedButton6Click);
    SpeedButton1 = Add<TSpeedButton>(this, this, 53, 26, 23, 21);
    SpeedButton1->SetHint(Text("Сохранить значки в файл"));
    SpeedButton1->OnClick = Method(this, &TMarkEdit::SpeedButton1Click);
    Bevel1 = Add<TBevel>(this, this, 7, 50, 156, 156);
    auto button = [this](int top, const char* caption) {
        auto* b = Add<TBitBtn>(this, this, 176, top, 105, 25);
        b->SetCaption(Text(caption));
        return b;
    };
    BitBtn4 = button(56, "Новый из буфера");
    BitBtn4->OnClick = Method(this, &TMarkEdit::BitBtn4Click);
    BitBtn5 = button(88, "Новый из файла");
    BitBtn5->SetEnabled(false);
    BitBtn2 = button(120, "Изменить");
    BitBtn2->SetVisible(false);
    BitBtn3 = button(152, "Удалить");
    BitBtn3->OnClick = Method(this, &TMarkEdit::BitBtn3Click);
    BitBtn1 = button(184, "Ok");
    BitBtn1->OnClick = Method(this, &TMarkEdit::BitBtn1Click);
    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetParent(this);
    StatusBar1->AddPanel()->SetWidth(200);
    StatusBar1->AddPanel()->SetWidth(50);
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->Filter = Text("Коллекции значков (*.mrk)|*.mrk");

    Area = new TForm(this);
    Area->SetParent(this);
    Area->SetBorderStyle(bsNone);
    Area->SetColor(AreaColor);
    Area->SetBounds(10, 53, AreaSize, AreaSize);
    Area->OnPaint = Method(this, &TMarkEdit::AreaPaint);
    Area->OnMouseMove = Method(this, &TMarkEdit::AreaMouseMove);
    Area->OnMouseDown = Method(this, &TMarkEdit::AreaMouseDown);
    Area->Show();

    FDialogs = std::make_unique<TDazaZazuzev>();
    // Held as a function, so the source of the bytes can be replaced. It returns true only if the
    // clipboard has the format and its data could be read.
    FClipboard = [](std::vector<uint8_t>& bytes) {
        const TClipboardFormat format = RegisterClipboardFormat("MapObjectFormat");
        TClipboard clipboard;
        return clipboard.HasFormat(format) && clipboard.GetData(format, bytes);
    };
}

TMarkEdit::~TMarkEdit()
{
    if (MarkEdit == this) MarkEdit = nullptr;
}

void TMarkEdit::SetDialogs(std::unique_ptr<TDazaZazuzev> dialogs)
{
    // Null is ignored because the handlers use FDialogs without testing it.
    if (dialogs) FDialogs = std::move(dialogs);
}

void TMarkEdit::ClearSelected()
{
    if (FMarks) FMarks->ClearSelection();
}

void TMarkEdit::FillList(int current)
{
    ComboBox1->Items().Clear();
    const int n = FMarks ? FMarks->get_Count() : 0;
    for (int i = 0; i < n; ++i) {
        TMapObject* o = FMarks->get_MapObject(i);
        TObjectParam* values = o ? o->get_Params() : nullptr;
        // A mark without parameters gets an empty line, which keeps line numbers and mark indices
        // equal.
        ComboBox1->Items().Add(values ? values->ValueText(ObjectNameParamId) : AnsiString());
    }
    // An index outside the collection selects nothing: BitBtn3Click passes -1 after deleting mark
    // 0.
    ComboBox1->SetItemIndex(current >= 0 && current < n ? current : -1);
}

void TMarkEdit::SetZoomCaption()
{
    SetCaption(Text("Коллекция значков (") + AnsiString(std::to_string(Zoom * 100)) + "%)");
}

void TMarkEdit::SelectEntry()
{
    ClearSelected();
    OffsetX = OffsetY = 0;
    // The zoom belongs to the view and not to the mark, so another choice starts at 100% again.
    Zoom = 1;
    SetZoomCaption();
    Area->Repaint();
}

int TMarkEdit::Execute(TMapDocument* document, int index)
{
    InsertMode = true;
    // Stays -1 unless the Ok button stores the chosen line, so closing the window in another way
    // reports no choice.
    FResult = -1;
    FDocument = document;
    FMarks = document ? document->MapMarks() : nullptr;
    FillList(index);
    SelectEntry();
    ShowModal();
    return FResult;
}

void TMarkEdit::ComboBox1Change(TObject*) { SelectEntry(); }

void TMarkEdit::ComboBox1KeyDown(uint16_t key)
{
    if (key == VK_INSERT_KEY) InsertMode = !InsertMode;
    // Repainting also updates the status bar, since AreaImage writes the Insert or Replace text
    // there.
    Area->Repaint();
}

void TMarkEdit::SpeedButton5Click(TObject*)
{
    // Zoom stays between 1 and 4 in these two handlers. AreaImage and AreaMouseMove divide by it,
    // so it must not reach zero.
    if (Zoom > 1) --Zoom;
    SetZoomCaption();
    Area->Repaint();
}

void TMarkEdit::SpeedButton6Click(TObject*)
{
    if (Zoom < 4) ++Zoom;
    SetZoomCaption();
    Area->Repaint();
}

QImage TMarkEdit::AreaImage()
{
    StatusBar1->Panels(1)->SetText(InsertMode ? "  Insert" : "  Replace");
    // Falls back to the designed size while the area has no usable size.
    const int w = Area->Width() > 0 ? Area->Width() : AreaSize, h = Area->Height() > 0 ? Area->Height() : AreaSize;
    QImage shown(w, h, QImage::Format_RGB32);
    shown.fill(QColor(0x7F, 0x7F, 0x7F));
    TMapObject* entry = FMarks ? FMarks->get_MapObject(ComboBox1->ItemIndex()) : nullptr;
    if (!entry) return shown;
    TDeviceContext full(w, h);
    full.FillRect(TRect(0, 0, w, h), TLogBrush::Solid(AreaColor));
    entry->Draw(full, 0, 0, w, h, 100.0f);
    TDeviceContext out(shown);
    // The mark is drawn once at full size and its top left part then enlarged: at zoom 3, 150 / 3
    // = 50 pixels each way are stretched over 150. Integer division makes zoom 4 show 37 pixels.
    out.StretchBlt(0, 0, w, h, full, 0, 0, w / Zoom, h / Zoom, SRCCOPY);
    return shown;
}

void TMarkEdit::AreaPaint(TObject*)
{
    const QImage image = AreaImage();
    if (TDeviceContext* canvas = Area->Canvas())
        canvas->StretchBlt(0, 0, image.width(), image.height(), image, 0, 0, image.width(), image.height(), SRCCOPY);
}

void TMarkEdit::AreaMouseMove(TObject*, TShiftState Shift, int X, int Y)
{
    if (Shift.Contains(ssRight)) return;
    StatusBar1->Panels(0)->SetText(
        AnsiString("   X= " + std::to_string(X / Zoom) + "   Y= " + std::to_string(Y / Zoom)));
    Area->Repaint();
}

void TMarkEdit::AreaMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    if (ComboBox1->ItemIndex() < 0) return;
    LastX = X;
    LastY = Y;
    Area->Repaint();
}

void TMarkEdit::BitBtn1Click(TObject*)
{
    ClearSelected();
    // This is -1 as well when no line is chosen, so a caller cannot tell that from a cancelled
    // window.
    FResult = ComboBox1->ItemIndex();
    SetModalResult(mrOk);
}

// Must run after the insertion, because the count it tests includes the new mark. With a mark
// inserted at 2 among four, references 2 and 3 become 3 and 4. A mark added at the end, where p is
// the last index, moves no other mark.
void TMarkEdit::RaiseReferences(int p)
{
    if (!FMarks || p == FMarks->get_Count() - 1) return;
    ForEachMarkUser(FDocument, [p](TMapObject& o) {
        if (o.get_MarkIndex() >= p) o.set_MarkIndex(o.get_MarkIndex() + 1);
    });
}

// Copies the first object of the map on the clipboard into the collection, under the name and
// identifier typed in the dialog. Insert mode pushes the later marks up; replace mode puts the
// copy in the chosen mark's place.
void TMarkEdit::BitBtn4Click(TObject*)
{
    if (!FMarks) return;
    ClearSelected();
    TNewMarkBlock block{};
    std::strcpy(block.Id, "ID_New_Mark");
    std::strcpy(block.Name, "New Mark");
    block.Width = 32;
    block.Height = 32;
    FDialogs->FreeDialog(Text("Параметры нового значка"),
                         Text("{OKBUTTON(1,115,60,70,20,0,Ok) LABEL(10,10,0,0,0,Идентификатор: ) "
                              "EDIT(0,100,10,170,0,0,0)LABEL(10,30,0,0,0,Имя: ) EDIT(256,100,30,170,0,0,0) }"),
                         block, 300, 120);
    const AnsiString id = BlockText(block.Id, sizeof block.Id);
    const AnsiString name = BlockText(block.Name, sizeof block.Name);
    int p = ComboBox1->ItemIndex();
    // Without a chosen line the new mark goes to the end, in either mode.
    if (p < 0) p = FMarks->get_Count();

    std::vector<uint8_t> bytes;
    if (FClipboard && FClipboard(bytes) && !bytes.empty()) {
        // The clipboard holds a whole map, so it is read into a temporary document, of which just
        // the first object on the first layer of the first page is used.
        TOwned<TMapDocument> temp(new TMapDocument);
        try {
            TMemoryStream in(std::move(bytes));
            temp->LoadFromStream(in, 0);
        } catch (const Exception&) {
            temp = TOwned<TMapDocument>(new TMapDocument); // a stream that does not read as a map adds nothing
        }
        TMapPage* page = temp->Pages() ? temp->Pages()->Page(0) : nullptr;
        TMapObjects* layer = page && page->LayerCount() > 0 ? page->Layer(0) : nullptr;
        TMapObject* source = layer ? layer->get_MapObject(0) : nullptr;
        const int32_t kind = source ? source->get_Type() : -1;
        // A missing source has kind -1 and fails this test too, so source is not null inside.
        // Objects of other kinds add nothing.
        if (kind == okRaster || kind == okLine || kind == okComplexIcon) {
            // The object travels through a stream, so the new mark is a copy of its own and does
            // not depend on the temporary document.
            TMemoryStream record;
            source->WriteToStream(record, 0);
            bool placed = false;
            if (InsertMode) {
                placed = FMarks->Insert(p, kind);
                if (placed) RaiseReferences(p);
            } else {
                // Deleting and inserting at the same index leaves the other marks where they were,
                // so the references in the document need no shift.
                if (p < FMarks->get_Count()) FMarks->Delete(p);
                placed = FMarks->Insert(p, kind);
            }
            TMapObject* entry = placed ? FMarks->get_MapObject(p) : nullptr;
            if (entry) {
                try {
                    entry->ReadFromStream(record, 0);
                } catch (const Exception&) {}
                // Moves the copy to the origin, from which AreaImage draws: an object at (120, 80)
                // is moved by (-120, -80).
                entry->Move(-entry->get_X(), -entry->get_Y());
                if (TObjectParam* values = entry->get_Params()) {
                    values->EnsureValues();
                    values->SetValueText(ObjectNameParamId, name);
                    values->SetValueText(ObjectKeyParamId, id);
                    // A new GUID replaces the one copied from the source, so pasting the same
                    // object twice gives two distinct marks.
                    values->SetValueText(ObjectGuidParamId, AnsiString(GuidToString(CreateGuid())));
                }
                entry->set_Color(0xFFFFFF);
            }
        }
    }
    // Reached even if nothing was added. If no line was chosen, p then equals the count and the
    // list is left without a selection.
    FillList(p);
    Area->Repaint();
}

// Decides whether a mark may go and prepares the references, but leaves the removal to the caller.
// It must run before the removal, since it compares with the old count and shifts by old indices.
// False means that objects still use the mark, and nothing has been changed.
bool TMarkEdit::DeleteMark(int index)
{
    if (!FMarks) return false;
    int count = 0;
    ForEachMarkUser(FDocument, [&](TMapObject& o) {
        if (o.get_MarkIndex() == index) ++count;
    });
    if (count == 0) {
        // Nothing lies behind the last mark, so there are no references to shift.
        if (index == FMarks->get_Count() - 1) return true;
        ForEachMarkUser(FDocument, [index](TMapObject& o) {
            // Closes the gap: when mark 1 of four goes, references 2 and 3 become 1 and 2. None
            // equals the index itself, as the count above is zero.
            if (o.get_MarkIndex() > index) o.set_MarkIndex(o.get_MarkIndex() - 1);
        });
        return true;
    }
    FDialogs->MsgBox(Text("Удаление объектов"),
                     Text("В документе есть объекты (") + AnsiString(std::to_string(count)) +
                         Text(") связанные с удаляемым значком.") + "\r\n" + Text("Удаление значка невозможно!"),
                     Text("Ок"), Text("Отмена"), 255, clBtnFace, "ICONWARNING");
    return false;
}

void TMarkEdit::BitBtn3Click(TObject*)
{
    const int i = ComboBox1->ItemIndex();
    if (!FMarks || i < 0 || i >= FMarks->get_Count()) return;
    if (!DeleteMark(i)) return;
    FMarks->Delete(i);
    // Selects the mark before the deleted one; after deleting the first there is none, and the
    // text is cleared as well.
    FillList(i - 1);
    if (i == 0) ComboBox1->SetText(AnsiString());
    ClearSelected();
    Area->Repaint();
}

void TMarkEdit::ReportWriteError()
{
    const AnsiString text = Text("Ошибка записи файла!");
    // A result of -1 is answered with the plain message box.
    if (FDialogs->MsgBox("Velmora", text, "ICONWARNING") == -1)
        MessageBoxService().MessageBox(text, "Velmora", MB_OK | MB_ICONWARNING);
}

bool TMarkEdit::SaveTo(const std::string& fileName)
{
    if (!FMarks) return false;
    try {
        TSafeFileWriter file(fileName);
        FMarks->WriteToStream(file.Stream(), 0);
        // Committed only after the whole collection is written; an exception on the way skips this
        // line and is reported below.
        file.Commit();
        return true;
    } catch (const Exception&) {
        ReportWriteError();
        return false;
    }
}

void TMarkEdit::SpeedButton1Click(TObject*)
{
    if (!FMarks || !SaveDialog1->Execute() || SaveDialog1->FileName.empty()) return;
    std::string name = SaveDialog1->FileName;
    // A name typed without an extension gets one: "signs" becomes "signs.mrk".
    if (std::filesystem::path(name).extension().empty()) name += ".mrk";
    SaveTo(name);
}

void TMarkEdit::LoadMarks(TMapDocument* document, const std::string& fileName)
{
    TMapObjects* marks = document ? document->MapMarks() : nullptr;
    if (!marks || fileName.empty()) return;
    const QString path = QString::fromStdString(fileName);
    // A missing file or a directory ends the call silently, with the document's marks unchanged,
    // as do the other failures before the swap.
    if (!QFileInfo(path).isFile()) return;
    QFile file(path);
    // The size is tested before readAll, so an oversized file is never brought into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxMarkFileSize) return;
    const QByteArray data = file.readAll();
    file.close();
    // Read into a scratch collection first: a block damaged half-way leaves the
    // document's collection as it was.
    TOwned<TMapObjects> scratch(new TMapObjects(nullptr, nullptr));
    try {
        TMemoryStream stream(std::vector<uint8_t>(data.begin(), data.end()));
        scratch->ReadFromStream(stream, 0);
    } catch (const Exception&) {
        return;
    }
    // The old marks end up in the scratch collection and are released with it when the function
    // returns.
    marks->SwapContents(*scratch.get());
    // Declared before the loop, which reads and fills this parameter on the marks just loaded.
    marks->DeclareParam(ObjectGuidParamId, "GUID", 3);
    for (int i = 0; i < marks->get_Count(); ++i) {
        TObjectParam* values = marks->get_MapObject(i)->get_Params();
        // Marks that bring a GUID keep it, so their identity survives loading; a new one is made
        // just for those without.
        if (values && values->ValueText(ObjectGuidParamId).empty())
            values->SetValueText(ObjectGuidParamId, AnsiString(GuidToString(CreateGuid())));
    }
}
