// The icon collection window on a small two-page document: deletions that are refused
// or renumber the references, entries from the clipboard inserted or replacing, the
// mode panel, the zoomed drawing, and loading collection files.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/dialogs/MarkEdit.h"
#include "app/libraries/DazaZazuzev.h"
#include "platform/ole/OleTypes.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

// Drives TMarkEdit without a user and checks what happens to a document's marks and to the
// MarkIndex values that point at them. The fixture feeds the form from three sides: queued answers
// end its modal runs, TRecordingDialogs answers its message boxes and entry form, and a lambda
// supplies clipboard bytes. Tests of the form's editing call Execute first, which hands over the
// document and ends on the queued answer, and then call the button handlers directly. An answer
// must therefore be queued before Execute runs; SetUp queues the first. Boxes and Indices then
// show what was reported and which references moved.
class TRecordingDialogs : public TDazaZazuzev {
public:
    struct TBox {
        AnsiString Caption, Text, Button1, Button2, Style;
        uint32_t TextColor;
    };
    // Not owned: it points at the fixture's vector, so the records can still be read after the
    // form has taken ownership of this object.
    std::vector<TBox>* Boxes;
    explicit TRecordingDialogs(std::vector<TBox>* boxes) : Boxes(boxes) {}
    int32_t MsgBox(const AnsiString& caption, const AnsiString& text, const AnsiString& b1, const AnsiString& b2,
                   uint32_t textColor, uint32_t, const AnsiString& style) override
    {
        Boxes->push_back({caption, text, b1, b2, style, textColor});
        return 1;
    }
    // The short form has no buttons or colour to record, so these stay empty and 0; a test that
    // checks them proves the long form was called.
    int32_t MsgBox(const AnsiString& caption, const AnsiString& text, const AnsiString& style) override
    {
        Boxes->push_back({caption, text, "", "", style, 0});
        return 1;
    }
    // The form as the user fills it.
    int32_t FreeDialog(const AnsiString&, const AnsiString&, void* block, size_t size, int32_t, int32_t) override
    {
        // The block is checked before it is overwritten: the caller must pass 520 bytes already
        // holding its default key.
        EXPECT_EQ(size, 520u);
        EXPECT_STREQ(static_cast<char*>(block), "ID_New_Mark");
        // The block holds two C strings, the key at offset 0 and the name at offset 256. They come
        // back as the new entry's ObjectKeyParamId and ObjectNameParamId values, which the
        // clipboard test compares.
        std::strcpy(static_cast<char*>(block), "ID_Tree");
        std::strcpy(static_cast<char*>(block) + 256, "Tree");
        return 1;
    }
    using TDazaZazuzev::FreeDialog;
};

AnsiString Name(TMapObject* o) { return o->get_Params()->ValueText(ObjectNameParamId); }

// Doc and Form are created by the member initialisers, not by SetUp. Code that calls TearDown and
// SetUp again within one test must assign both anew in between.
struct MarkEditTest : ::testing::Test {
    TScriptedDialogs Dialogs;
    std::vector<TRecordingDialogs::TBox> Boxes;
    TMapDocument* Doc = new TMapDocument;
    TMarkEdit* Form = new TMarkEdit(nullptr);
    std::vector<TMapObject*> Users; // kind 1 and 2 objects, MarkIndex 0..4 over two pages
    std::vector<uint8_t> ClipboardBytes;
    // False makes the source report that nothing suitable is there, even when ClipboardBytes holds
    // a valid map.
    bool ClipboardOffered = true;

    void SetUp() override
    {
        Form->SetDialogs(std::make_unique<TRecordingDialogs>(&Boxes));
        // The lambda reads the members when it is called, so a test may set the bytes and the flag
        // after SetUp.
        Form->SetClipboardSource([this](std::vector<uint8_t>& bytes) {
            bytes = ClipboardBytes;
            return ClipboardOffered;
        });
        TMapObjects* marks = Doc->MapMarks();
        // Names mark0 to mark4 let a test tell which entry sits at an index after a deletion or a
        // failed load.
        for (int i = 0; i < 5; ++i) {
            TMapObject* m = marks->get_MapObject(marks->Add(okRaster));
            m->SetMaskSize(8, 8);
            m->get_Params()->SetValueText(ObjectNameParamId, AnsiString("mark" + std::to_string(i)));
        }
        // Users fills page by page, five lines and then five icons: 0-4 and 5-9 on the first page,
        // 10-14 and 15-19 on the second. Within each group of five, the position equals the
        // initial MarkIndex.
        for (int p = 0; p < 2; ++p) {
            TMapPage* page = Doc->Pages()->Page(Doc->Pages()->AddPage());
            TMapObjects* layer = page->Layer(page->AddLayer());
            for (int k : {okLine, okIcon})
                for (int i = 0; i < 5; ++i) {
                    TMapObject* o = layer->get_MapObject(layer->Add(k));
                    o->set_MarkIndex(i);
                    Users.push_back(o);
                }
            layer->get_MapObject(layer->Add(okRaster)); // no reference to keep
        }
        Answer(-1);
    }
    void TearDown() override
    {
        // The form goes first, while the document it was given still exists.
        delete Form;
        Doc->Release();
    }
    // The next modal run closes with the list at item: -1 the close box.
    void Answer(int item)
    {
        // The lambda looks up Form when it runs, not when it is queued, so an answer left over
        // from before the form was replaced acts on the new one.
        Dialogs.ModalAnswers.push_back([this, item](TForm&) {
            if (item < 0) return mrCancel;
            Form->ComboBox1->SetItemIndex(item);
            Form->BitBtn1Click(Form->BitBtn1);
            return mrOk;
        });
    }
    // A snapshot in Users order, so two calls can be compared element by element.
    std::vector<int> Indices() const
    {
        std::vector<int> v;
        for (TMapObject* o : Users) v.push_back(o->get_MarkIndex());
        return v;
    }
    // Map-file bytes whose first page's first layer starts with an object of kind.
    static std::vector<uint8_t> MapWith(int kind, bool withObject = true)
    {
        TMapDocument* temp = new TMapDocument;
        TMapPage* page = temp->Pages()->Page(temp->Pages()->AddPage());
        TMapObjects* layer = page->Layer(page->AddLayer());
        if (withObject) {
            TMapObject* o = layer->get_MapObject(layer->Add(kind));
            // The points lie away from the origin on purpose: the clipboard test expects the new
            // entry at X 0 and Y 0, which shows that the position is not taken over from the map.
            if (kind == okLine) {
                o->AddTop(100, 200);
                o->AddTop(130, 240);
            }
        }
        TMemoryStream out;
        temp->SaveToStream(out, 0);
        temp->Release();
        return out.Data();
    }
};

TEST_F(MarkEditTest, DeletingAnEntryThreeObjectsUseIsRefusedWithTheCount)
{
    // Clears the initial references first, so exactly the three set next point at entry 3 and the
    // message must say (3).
    for (TMapObject* o : Users) o->set_MarkIndex(0);
    for (int i : {1, 6, 12}) Users[size_t(i)]->set_MarkIndex(3); // a line and icons, both pages
    const std::vector<int> before = Indices();
    Form->Execute(Doc, 3);
    Form->ComboBox1->SetItemIndex(3);
    Form->BitBtn3Click(Form->BitBtn3);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, Utf8ToAnsi("Удаление объектов"));
    EXPECT_EQ(Boxes[0].Text, Utf8ToAnsi("В документе есть объекты (3) связанные с удаляемым значком.\r\n"
                                        "Удаление значка невозможно!"));
    EXPECT_EQ(Boxes[0].Button1, Utf8ToAnsi("Ок"));
    EXPECT_EQ(Boxes[0].Button2, Utf8ToAnsi("Отмена"));
    EXPECT_EQ(Boxes[0].TextColor, 255u);
    EXPECT_EQ(Boxes[0].Style, "ICONWARNING");
    EXPECT_EQ(Doc->MapMarks()->get_Count(), 5);
    EXPECT_EQ(Indices(), before);
    EXPECT_EQ(Form->ComboBox1->ItemIndex(), 3);
}

TEST_F(MarkEditTest, DeletingAnUnusedEntryLowersTheReferencesAboveIt)
{
    // Frees entry 2 by moving its users to 0; a used entry would be refused.
    for (TMapObject* o : Users)
        if (o->get_MarkIndex() == 2) o->set_MarkIndex(0);
    std::vector<int> expected;
    // Worked out before the deletion: with entry 2 gone, 3 becomes 2 and 4 becomes 3, while 0 and
    // 1 stay.
    for (int i : Indices()) expected.push_back(i > 2 ? i - 1 : i);
    Form->Execute(Doc, 2);
    Form->ComboBox1->SetItemIndex(2);
    Form->BitBtn3Click(Form->BitBtn3);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Doc->MapMarks()->get_Count(), 4);
    EXPECT_EQ(Indices(), expected);
    // The current item steps back by one, from 2 to 1. The same rule gives 2 after deleting item
    // 3, and -1 after deleting item 0.
    EXPECT_EQ(Form->ComboBox1->ItemIndex(), 1);
    EXPECT_EQ(Name(Doc->MapMarks()->get_MapObject(2)), "mark3");

    // The last entry, unused: no reference changes.
    for (TMapObject* o : Users)
        if (o->get_MarkIndex() == 3) o->set_MarkIndex(0);
    expected = Indices();
    Form->ComboBox1->SetItemIndex(3);
    Form->BitBtn3Click(Form->BitBtn3);
    EXPECT_EQ(Indices(), expected);
    EXPECT_EQ(Form->ComboBox1->ItemIndex(), 2);

    // Entry 0: the list has no current item afterwards.
    for (TMapObject* o : Users) o->set_MarkIndex(1);
    Form->ComboBox1->SetItemIndex(0);
    Form->BitBtn3Click(Form->BitBtn3);
    EXPECT_EQ(Form->ComboBox1->ItemIndex(), -1);
    EXPECT_EQ(Doc->MapMarks()->get_Count(), 2);
}

TEST_F(MarkEditTest, EntriesFromTheClipboard)
{
    // Current is the list item before the paste, with -1 for none. Inserting at 1 turns references
    // 0,1,2,3,4 into 0,2,3,4,5; replacing at 1 leaves them alone; with no current item the entry
    // goes to the end, index 5, where no reference is affected.
    struct {
        const char* What;
        int Current;
        bool Insert;
        int Kind;
        bool Offered;
        int Count; // entries afterwards
        int NewAt; // -1: none added
        int Shift; // references >= NewAt move by this
    } cases[] = {
        {"insert at 1", 1, true, okLine, true, 6, 1, 1}, {"replace at 1", 1, false, okLine, true, 5, 1, 0},
        {"append", -1, true, okLine, true, 6, 5, 0},     {"kind 2", 1, true, okIcon, true, 5, -1, 0},
        {"no format", 1, true, okLine, false, 5, -1, 0},
    };
    for (const auto& c : cases) {
        // Gives each case a fresh document and form. Users must be emptied too, because SetUp
        // appends to it and the old pointers belong to the released document.
        TearDown();
        Boxes.clear();
        Users.clear();
        Doc = new TMapDocument;
        Form = new TMarkEdit(nullptr);
        SetUp();
        ClipboardBytes = MapWith(c.Kind);
        ClipboardOffered = c.Offered;
        Form->Execute(Doc, c.Current);
        Form->ComboBox1->SetItemIndex(c.Current);
        // Must follow Execute, since InsertMode is true again after a run; one press then switches
        // to replacing.
        if (!c.Insert) Form->ComboBox1KeyDown(0x2D);
        const std::vector<int> before = Indices();
        Form->BitBtn4Click(Form->BitBtn4);
        TMapObjects* marks = Doc->MapMarks();
        EXPECT_EQ(marks->get_Count(), c.Count) << c.What;
        std::vector<int> expected;
        // When nothing is added, NewAt is -1 and the references are expected unchanged; the first
        // half of the condition keeps -1 from matching every index.
        for (int i : before) expected.push_back(c.NewAt >= 0 && i >= c.NewAt ? i + c.Shift : i);
        EXPECT_EQ(Indices(), expected) << c.What;
        if (c.NewAt < 0) continue;
        EXPECT_EQ(Form->ComboBox1->ItemIndex(), c.NewAt) << c.What;
        TMapObject* e = marks->get_MapObject(c.NewAt);
        EXPECT_EQ(e->get_Type(), okLine) << c.What;
        EXPECT_EQ(e->get_X(), 0) << c.What;
        EXPECT_EQ(e->get_Y(), 0) << c.What;
        EXPECT_EQ(e->get_Color() & 0xFFFFFF, 0xFFFFFFu) << c.What;
        EXPECT_EQ(Name(e), "Tree") << c.What;
        EXPECT_EQ(e->get_Params()->ValueText(ObjectKeyParamId), "ID_Tree") << c.What;
        GUID g;
        EXPECT_TRUE(StringToGuid(e->get_Params()->ValueText(ObjectGuidParamId), g)) << c.What;
        EXPECT_EQ(Form->ComboBox1->Items().Strings(c.NewAt), "Tree") << c.What;
    }
}

TEST_F(MarkEditTest, DataThatIsNoMapOrHasNoObjectAddsNothing)
{
    // Three different failures: bytes that are no map, a valid map whose layer is empty, and an
    // offered format with no bytes at all.
    for (const std::vector<uint8_t>& bytes :
         {std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}, MapWith(okLine, false), std::vector<uint8_t>()}) {
        ClipboardBytes = bytes;
        Form->Execute(Doc, 0);
        Form->BitBtn4Click(Form->BitBtn4);
        EXPECT_EQ(Doc->MapMarks()->get_Count(), 5);
        // The Execute above used up the queued answer, so the next round needs another.
        Answer(-1);
    }
}

TEST_F(MarkEditTest, TheModePanelTheZoomAndTheResult)
{
    Form->Execute(Doc, 0);
    Form->AreaImage();
    EXPECT_EQ(Form->StatusBar1->Panels(1)->Text(), "  Insert");
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    // Sent through the widget to cover the route from a Qt key event to the handler; sendEvent
    // delivers at once and does not take ownership, so the event can live on the stack.
    QCoreApplication::sendEvent(Form->ComboBox1->EventWidget(), &insert);
    Form->AreaImage();
    EXPECT_EQ(Form->StatusBar1->Panels(1)->Text(), "  Replace");
    Form->ComboBox1KeyDown('A'); // other keys only repaint
    EXPECT_FALSE(Form->InsertMode);
    Answer(-1);
    EXPECT_EQ(Form->Execute(Doc, 0), -1); // the close box
    // The previous run was left in replace mode, so this shows the mode does not carry over.
    EXPECT_TRUE(Form->InsertMode);
    Answer(3);
    EXPECT_EQ(Form->Execute(Doc, 0), 3);

    // A 60 x 60 mask entry with its top-left 50 x 50 set: at zoom 3 the whole area
    // shows set pixels; at zoom 1 the area beyond 60 shows the background.
    TMapObject* m = Doc->MapMarks()->get_MapObject(0);
    m->SetMaskSize(60, 60);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) m->SetPixel(x, y, true);
    Answer(-1);
    Form->Execute(Doc, 0);
    const QImage one = Form->AreaImage();
    const QRgb set = one.pixel(10, 10);
    EXPECT_EQ(one.pixel(100, 100) & 0xFFFFFF, 0x7F7F7Fu);
    EXPECT_NE(set & 0xFFFFFF, 0x7F7F7Fu);
    for (int i = 0; i < 2; ++i) Form->SpeedButton6Click(Form->SpeedButton6);
    EXPECT_EQ(Form->Caption(), Utf8ToAnsi("Коллекция значков (300%)"));
    const QImage three = Form->AreaImage();
    // At zoom 3, pixel 148 falls in mask column 148 / 3 = 49, the last set one. Likewise pixel 30
    // shows column 10, the one pixel 10 showed at zoom 1.
    EXPECT_EQ(three.pixel(148, 148), set);
    EXPECT_EQ(three.pixel(30, 30), one.pixel(10, 10));
    // Five more steps from 3 would give 8; the zoom stops at 4.
    for (int i = 0; i < 5; ++i) Form->SpeedButton6Click(Form->SpeedButton6);
    EXPECT_EQ(Form->Zoom, 4);
}

TEST_F(MarkEditTest, LoadingCollectionFiles)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string good = folder + "/good.mrk", bad = folder + "/bad.mrk";
    {
        TMapObjects* saved = new TMapObjects(nullptr, nullptr);
        saved->get_MapObject(saved->Add(okLine));
        saved->get_MapObject(saved->Add(okRaster));
        TMemoryStream out;
        saved->WriteToStream(out, 0);
        saved->Release();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is loaded.
        std::ofstream(good, std::ios::binary)
            .write(reinterpret_cast<const char*>(out.Data().data()), std::streamsize(out.Data().size()));
        // Cutting the last 3 bytes gives a file that starts correctly and fails only near its end,
        // so a partial read must not reach the document.
        std::ofstream(bad, std::ios::binary)
            .write(reinterpret_cast<const char*>(out.Data().data()), std::streamsize(out.Data().size() - 3));
    }
    for (const std::string& name : {folder + "/missing.mrk", folder, bad, std::string()}) {
        TMarkEdit::LoadMarks(Doc, name);
        EXPECT_EQ(Doc->MapMarks()->get_Count(), 5) << name;
        EXPECT_EQ(Name(Doc->MapMarks()->get_MapObject(4)), "mark4") << name;
    }
    TMarkEdit::LoadMarks(Doc, good);
    // Two, not seven: a successful load replaces the five marks instead of adding to them.
    ASSERT_EQ(Doc->MapMarks()->get_Count(), 2);
    GUID g[2];
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(StringToGuid(Doc->MapMarks()->get_MapObject(i)->get_Params()->ValueText(ObjectGuidParamId), g[i]));
    EXPECT_NE(g[0], g[1]);
}

TEST_F(MarkEditTest, SavingThroughTheSafeSave)
{
    QTemporaryDir dir;
    // SaveTo takes only a file name; the document comes from this call.
    Form->Execute(Doc, 0);
    const std::string name = dir.path().toStdString() + "/saved.mrk";
    ASSERT_TRUE(Form->SaveTo(name));
    TMapDocument* other = new TMapDocument;
    TMarkEdit::LoadMarks(other, name);
    EXPECT_EQ(other->MapMarks()->get_Count(), 5);
    other->Release();
    EXPECT_FALSE(Form->SaveTo(dir.path().toStdString())); // a folder cannot be written
    // One box in total, so the successful save before it reported nothing.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, Utf8ToAnsi("Ошибка записи файла!"));
}

} // namespace
