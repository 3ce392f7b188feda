// The property window: the rows it shows per item and what Enter writes back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/rtl/NumberText.h"
#include "platform/vcl/controls/ValueListEditor.h"
#include "platform/vcl/core/Controls.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "tests/editors/EditorsTestSupport.h"
#include "trelvane/editors/MapObjEdit.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"

namespace {

using testing::ElementsAreArray;

// Puts an object, a communication, a level or a page into the property window, changes cells,
// presses Enter and checks what the item then holds. Row 0 of a list is its header, so rows count
// from 1, an empty list has a RowCount of 1, and FindRow answers 0 for a key that is not shown.
// Setting the item again refills the rows from it, which is how a test drops its unsaved cell
// texts. Notified counts the property notifications over a whole test.
std::vector<AnsiString> Keys(const TValueListEditor* list)
{
    std::vector<AnsiString> keys;
    for (int r = 1; r < list->RowCount(); ++r) keys.push_back(list->Keys(r));
    return keys;
}

std::vector<AnsiString> Utf8List(std::initializer_list<const char*> items)
{
    std::vector<AnsiString> out;
    for (const char* s : items) out.push_back(R(s));
    return out;
}

// Sends the key through SafeCall, so a conversion error raised while writing ends in a message box
// and not as an exception that breaks off the test.
void PressEnter(TValueListEditor* list)
{
    SafeCall(list, [&] { list->KeyPress('\r'); });
}

// The base builds the document before Edit exists and releases it after Edit is gone, so the
// window never outlives the items of this fixture's map.
struct TEditFixture : TMapFixture {
    TMapObjEdit Edit{nullptr};
    int Notified = 0;
    TEditFixture()
    {
        Edit.OnPropertyChange = [this](TObject*) { ++Notified; };
    }
    // Makes the level on first use and returns the same one afterwards, so repeated AddComm calls
    // share it.
    TMapComms* Level()
    {
        TMapCommLevels* levels = Page->Communications();
        if (levels->get_Count() == 0) levels->Add();
        return levels->Layer(0);
    }
    TMapComm* AddComm(int nodes)
    {
        TMapComms* level = Level();
        level->SetAutoConnect(false);
        TMapComm* c = level->CommObject(level->Add());
        for (int i = 0; i < nodes; ++i) c->AddNode(i * 100, 0);
        return c;
    }
    // The key must be one of the rows shown; a missing one gives 0, the header's row.
    int Row(const char* key) const { return Edit.PropList()->FindRow(R(key)); }
    void SetProp(const char* key, const char* text) { Edit.PropList()->SetCells(1, Row(key), R(text)); }
};

TEST(MapObjEdit, PropertyRowsFollowTheKindOfTheItem)
{
    const std::vector<AnsiString> common = Utf8List({"Цвет", "Цвет подписи", "Ориентация подписи", "Размер подписи"});
    // Appends to the common rows and never mixes into them, because the comparison below checks
    // the order as well as the keys.
    auto with = [&](std::initializer_list<const char*> more) {
        std::vector<AnsiString> keys = common;
        for (const AnsiString& k : Utf8List(more)) keys.push_back(k);
        return keys;
    };
    struct TCase {
        int32_t Kind;
        std::vector<AnsiString> Keys;
    } cases[] = {
        {okRaster, common},
        {okLine, with({"Заливка", "Цвет символов", "Толщина линии"})},
        {okIcon, with({"Постоянный размер", "Значок"})},
        {okComplexIcon, with({"Постоянный размер"})},
    };
    for (const TCase& c : cases) {
        TEditFixture f;
        f.Edit.SetMapObject(f.Add(c.Kind));
        EXPECT_THAT(Keys(f.Edit.PropList()), ElementsAreArray(c.Keys)) << "kind " << c.Kind;
        EXPECT_EQ(f.Edit.ParamList()->PopupMenu, f.Edit.ParamMenu());
    }

    TEditFixture f;
    f.Edit.SetMapComm(f.AddComm(3));
    EXPECT_THAT(Keys(f.Edit.PropList()),
                ElementsAreArray(
                    Utf8List({"Цвет линии", "Толщина линии", "Цвет подписи", "Размер подписи", "Номер узла подписи",
                              "Выравнивание горизонтальное", "Выравнивание вертикальное", "Проводимость", "Заливка"})));
    // Row 6 is the horizontal alignment, which is picked from a list and cannot be typed. Row 8,
    // checked next, is the conductivity.
    EXPECT_TRUE(f.Edit.PropList()->ItemProps(6).ReadOnly);
    EXPECT_EQ(f.Edit.PropList()->Cells(1, 8), R("Двусторонняя"));
    EXPECT_EQ(f.Edit.ParamList()->PopupMenu, f.Edit.ParamMenu());

    // A level and a page: parameters only, and no menu to change definitions.
    f.Edit.SetCommLevel(f.Level());
    EXPECT_EQ(f.Edit.PropList()->RowCount(), 1);
    EXPECT_GT(f.Edit.ParamList()->RowCount(), 1);
    EXPECT_EQ(f.Edit.ParamList()->PopupMenu, nullptr);
    f.Edit.SetMapPage(f.Page);
    EXPECT_EQ(f.Edit.PropList()->RowCount(), 1);
    // Looks through the rows for the page's name, so its place among the parameters does not
    // matter.
    bool named = false;
    for (int r = 1; r < f.Edit.ParamList()->RowCount(); ++r) named |= f.Edit.ParamList()->Cells(1, r) == "New page";
    EXPECT_TRUE(named);
    EXPECT_EQ(f.Edit.ParamList()->PopupMenu, nullptr);
    // Showing a page lets go of the object shown before; the window holds one item at a time.
    EXPECT_EQ(f.Edit.MapObject(), nullptr);
    EXPECT_EQ(f.Edit.MapPage(), f.Page);

    // Read-only: no menu, whatever is shown; and Enter writes nothing.
    TMapObject* o = f.Add(okRaster);
    f.Edit.SetMapObject(o);
    f.Edit.set_ReadOnly(true);
    // The menu has to be gone both ways: when the flag is set over a shown object, and when an
    // object is set under the flag.
    EXPECT_EQ(f.Edit.ParamList()->PopupMenu, nullptr);
    f.Edit.SetMapObject(o);
    EXPECT_EQ(f.Edit.ParamList()->PopupMenu, nullptr);
    f.SetProp("Размер подписи", "99");
    PressEnter(f.Edit.PropList());
    EXPECT_NE(o->CaptionSize, 99);
    EXPECT_EQ(f.Notified, 0);
    f.Edit.set_ReadOnly(false);
    // The object is still shown, so lowering the flag brings the menu back without setting the
    // object again.
    EXPECT_EQ(f.Edit.ParamList()->PopupMenu, f.Edit.ParamMenu());

    f.Edit.SetMapObject(nullptr);
    EXPECT_EQ(f.Edit.ParamList()->RowCount(), 1);
    EXPECT_EQ(f.Edit.PropList()->RowCount(), 1);
}

TEST(MapObjEdit, ParameterRowsLeaveOutTheGuidAndMarkColourAndPictureValues)
{
    TEditFixture f;
    f.Layer->DeclareParam(ParamIdGuid, ParamNameGuid, ptString);
    ASSERT_TRUE(f.Layer->AddParamDef("Depth", ptDecimal));
    ASSERT_TRUE(f.Layer->AddParamDef("Tint", ptColor));
    ASSERT_TRUE(f.Layer->AddParamDef("Photo", ptPicture));
    TMapObject* o = f.Add(okRaster);
    o->get_Params()->SetValueText(ParamIdGuid, "{GUID}");
    f.Edit.SetMapObject(o);
    TValueListEditor* list = f.Edit.ParamList();
    // Answer 0 means that the GUID has no row.
    EXPECT_EQ(list->FindRow(ParamNameGuid), 0);
    EXPECT_EQ(list->ItemProps(list->FindRow("Depth")).EditStyle, esSimple);
    EXPECT_EQ(list->ItemProps(list->FindRow("Tint")).EditStyle, esEllipsis);
    EXPECT_EQ(list->ItemProps(list->FindRow("Photo")).EditStyle, esEllipsis);

    list->SetCells(1, list->FindRow("Depth"), "2,5");
    PressEnter(list);
    // Enter wrote the parameter rows, yet the hidden value survived: a parameter left out of the
    // list must be neither blanked nor shift the values of the others.
    EXPECT_EQ(o->get_Params()->ValueText(ParamIdGuid), "{GUID}");
    EXPECT_EQ(f.Notified, 1);
    // The stored text is parsed and not compared, so the check does not depend on which decimal
    // sign it was saved with.
    double depth = 0;
    EXPECT_TRUE(TryStrToFloat(o->get_Params()->ValueTextByName("Depth"), depth));
    EXPECT_DOUBLE_EQ(depth, 2.5);
}

TEST(MapObjEdit, EnterWritesTheObjectsProperties)
{
    TEditFixture f;
    // Two of the three icons share a name on purpose: index 0 is "Well", 1 and 2 are "Pump".
    f.AddIcon("Well");
    f.AddIcon("Pump");
    f.AddIcon("Pump");
    TMapObject* icon = f.Add(okIcon);
    f.Edit.SetMapObject(icon);
    EXPECT_EQ(f.Edit.PropList()->Cells(1, f.Row("Значок")), "");

    // An icon without one stays without one.
    PressEnter(f.Edit.PropList());
    EXPECT_EQ(icon->get_MarkIndex(), -1);

    // The cell holds degrees and the object tenths, so 455 becomes 4550 and is not brought back
    // into one turn. 0x10014 is 65556, of which the caption size keeps the low part, 0x14 or 20.
    // "none" names no icon and so gives -1.
    struct TCase {
        const char* Key;
        const char* Text;
        std::function<bool(const TMapObject&)> Check;
    } cases[] = {
        {"Ориентация подписи", "455", [](const TMapObject& o) { return o.CaptionAngle == 4550; }},
        {"Цвет подписи", "255", [](const TMapObject& o) { return o.get_CaptionColor() == 0xFF; }},
        {"Цвет подписи", "0xFF", [](const TMapObject& o) { return o.get_CaptionColor() == 0xFF; }},
        {"Размер подписи", "0x10014", [](const TMapObject& o) { return o.CaptionSize == 0x14; }},
        {"Постоянный размер", "Да", [](const TMapObject& o) { return o.ConstSize == 1; }},
        // Typed text takes the first name ignoring case.
        {"Значок", "pump", [](const TMapObject& o) { return o.get_MarkIndex() == 1; }},
        {"Значок", "none", [](const TMapObject& o) { return o.get_MarkIndex() == -1; }},
    };
    for (const TCase& c : cases) {
        // The rows are read anew, so a case starts from what the one before it stored.
        f.Edit.SetMapObject(icon);
        f.SetProp(c.Key, c.Text);
        PressEnter(f.Edit.PropList());
        EXPECT_TRUE(c.Check(*icon)) << c.Key << " = " << c.Text;
    }

    // The second of two equal names, chosen from the list, is the one stored.
    f.Edit.SetMapObject(icon);
    // Choices count from 0 like the icons, so choice 2 is the second "Pump". Going by the text
    // alone would have stored 1.
    f.Edit.PropList()->PickItem(f.Row("Значок"), 2);
    PressEnter(f.Edit.PropList());
    EXPECT_EQ(icon->get_MarkIndex(), 2);
    f.Edit.SetMapObject(icon);
    EXPECT_EQ(f.Edit.PropList()->PickIndex(f.Row("Значок")), 2);

    // An angle of 455 tenths shows whole degrees.
    icon->CaptionAngle = 455;
    f.Edit.SetMapObject(icon);
    EXPECT_EQ(f.Edit.PropList()->Cells(1, f.Row("Ориентация подписи")), "45");
    PressEnter(f.Edit.PropList());
    // Enter also writes rows nobody touched: the cell shows 45, 45 * 10 = 450 goes back, and the
    // half degree is lost.
    EXPECT_EQ(icon->CaptionAngle, 450);

    TMapObject* line = f.Add(okLine);
    f.Edit.SetMapObject(line);
    // A line keeps its fill in the mark index, so picking the first fill stores 0 there.
    f.Edit.PropList()->PickItem(f.Row("Заливка"), 0);
    f.SetProp("Цвет символов", "$00FF00");
    // 258 is 0x102, and the width read back is its low byte, 2.
    f.SetProp("Толщина линии", "258");
    f.SetProp("Цвет", "0x000000FF");
    PressEnter(f.Edit.PropList());
    EXPECT_EQ(line->get_MarkIndex(), 0);
    EXPECT_EQ(line->ColorA, 0x00FF00u);
    EXPECT_EQ(line->LineWidth(), 2);
    // The top byte of the colour is masked off, so the check covers the three colour bytes alone.
    EXPECT_EQ(line->get_Color() & 0xFFFFFF, 0xFFu);
}

TEST(MapObjEdit, EnterWritesTheCommunicationsPropertiesAndKeepsTheCaptionOnASegment)
{
    TEditFixture f;
    TMapMarks* marks = f.Doc->CommMarks();
    marks->get_Items(marks->Add())->get_Params()->SetValueText(MarkNameParamId, "Valve");
    TMapComm* c = f.AddComm(5);
    // The bits above the two alignment fields are set beforehand to show that Enter leaves them
    // alone.
    c->CaptionInfo().Alignment = 0xF0;
    f.Edit.SetMapComm(c);
    // Five nodes make four segments, numbered 0 to 3 by their first node. 9 is past the end, so it
    // is cut to 3, both in the cell and in the stored caption.
    f.SetProp("Номер узла подписи", "9");
    // Row 6 goes into bits 0 and 1 and row 7 into bits 2 and 3: choices 2 and 1 give 2 + 4, which
    // with the old 0xF0 makes 0xF6.
    f.Edit.PropList()->PickItem(6, 2);
    f.Edit.PropList()->PickItem(7, 1);
    // Choice 1 of the conductivity row makes the communication one-way; the rows of picked values
    // are addressed by number here.
    f.Edit.PropList()->PickItem(8, 1);
    f.Edit.PropList()->PickItem(9, 0);
    f.SetProp("Толщина линии", "0x103");
    f.SetProp("Цвет линии", "255");
    PressEnter(f.Edit.ParamList()); // a press in either list applies both
    EXPECT_EQ(f.Edit.PropList()->Cells(1, 5), "3");
    EXPECT_EQ(c->CaptionInfo().Node, 3);
    EXPECT_EQ(c->CaptionInfo().Alignment, 0xF0 | 2 | (1 << 2));
    EXPECT_TRUE(c->GetOneWay());
    EXPECT_EQ(c->get_FillMarkIndex(), 0);
    EXPECT_EQ(c->get_Width(), 3);
    EXPECT_EQ(c->Color, 0xFFu);
    // Both lists were written by one key press, and that counts as one notification.
    EXPECT_EQ(f.Notified, 1);
}

TEST(MapObjEdit, ABadIntegerStopsAtItsRowWithTheConversionError)
{
    TEditFixture f;
    // Has to exist before Enter is pressed, as it collects the error box in place of a real one.
    TScriptedDialogs boxes;
    ASSERT_TRUE(f.Layer->AddParamDef("Count", ptInteger));
    TMapObject* o = f.Add(okRaster);
    f.Edit.SetMapObject(o);
    f.Edit.ParamList()->SetCells(1, f.Edit.ParamList()->FindRow("Count"), "7");
    f.SetProp("Цвет", "0xFF");
    // "red" is no integer, so writing stops at this row. The parameter "Count" and the colour come
    // earlier and stay written; the caption size comes later and is not reached.
    f.SetProp("Цвет подписи", "red");
    f.SetProp("Размер подписи", "30");
    PressEnter(f.Edit.PropList());
    EXPECT_EQ(o->get_Params()->ValueTextByName("Count"), "7");
    EXPECT_EQ(o->get_Color() & 0xFFFFFF, 0xFFu);
    EXPECT_NE(o->CaptionSize, 30);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_THAT(boxes.Boxes[0].Text, testing::HasSubstr("red"));
    // A write that breaks off does not notify, although some values have already changed.
    EXPECT_EQ(f.Notified, 0);

    // An empty cell is no number either.
    f.Edit.SetMapObject(o);
    f.SetProp("Размер подписи", "");
    PressEnter(f.Edit.PropList());
    // The second box is added to the first, so this one press brought one more error.
    EXPECT_EQ(boxes.Boxes.size(), 2u);
}

TEST(MapObjEdit, AnItemDeletedBehindTheWindowIsNeverWritten)
{
    TEditFixture f;
    f.Add(okRaster);
    TMapObject* o = f.Add(okRaster);
    f.Edit.SetMapObject(o);
    f.Layer->Delete(1); // the window's reference keeps it alive
    f.SetProp("Размер подписи", "77");
    PressEnter(f.Edit.PropList());
    // Enter finds that the object no longer belongs to its layer, so it empties the window in
    // place of writing, and sends no notification.
    EXPECT_EQ(f.Edit.MapObject(), nullptr);
    EXPECT_EQ(f.Edit.PropList()->RowCount(), 1);
    EXPECT_EQ(f.Edit.ParamList()->RowCount(), 1);
    EXPECT_EQ(f.Notified, 0);

    // A communication whose level went, and an object whose whole document went.
    TMapComm* c = f.AddComm(2);
    f.Edit.SetMapComm(c);
    // Deleting the level takes its communication along, so the item shown goes stale although it
    // was not deleted itself.
    f.Page->Communications()->Delete(0);
    PressEnter(f.Edit.PropList());
    EXPECT_EQ(f.Edit.MapComm(), nullptr);

    // A second map with its own document, so that a whole document can go while the window stays.
    auto* other = new TMapFixture;
    TMapObject* gone = other->Add(okIcon);
    f.Edit.SetMapObject(gone);
    delete other;
    // Row 4 is the caption size, the last of the rows common to the object kinds.
    f.Edit.PropList()->SetCells(1, 4, "5");
    PressEnter(f.Edit.PropList());
    EXPECT_EQ(f.Edit.MapObject(), nullptr);

    // With nothing shown only the notification fires.
    PressEnter(f.Edit.PropList());
    // The three presses on stale items added nothing to the count; this 1 comes from the last
    // press alone.
    EXPECT_EQ(f.Notified, 1);
}

TEST(MapObjEdit, ShowingAndHidingTellTheOwner)
{
    TMapObjEdit edit(nullptr);
    int changes = 0;
    edit.OnVisibleChange = [&](TObject* sender) {
        // The window reports with a null sender, so a handler cannot tell from it which window
        // changed.
        EXPECT_EQ(sender, nullptr);
        ++changes;
    };
    EXPECT_FALSE(edit.get_Visible());
    edit.Show();
    EXPECT_TRUE(edit.get_Visible());
    edit.set_Visible(false);
    EXPECT_FALSE(edit.get_Visible());
    // One notification for showing and one for hiding; reading the flag in between adds none.
    EXPECT_EQ(changes, 2);
    edit.SetPosition(40, 70);
    EXPECT_EQ(edit.Form()->Left(), 40);
    EXPECT_EQ(edit.Form()->Top(), 70);
    EXPECT_EQ(edit.Form()->Caption(), R("Редактор свойств"));
}

} // namespace
