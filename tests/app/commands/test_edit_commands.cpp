// The editing commands on a page of two layers and one level, forms answered by the
// test and the colour dialog by the host.
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "app/commands/EditCommands.h"
#include "platform/rtl/NumberText.h"
#include "tests/app/commands/test_edit_host.h"

namespace {

// Drives the editing handlers against a fake main window and reads the results back from the map
// model. A test fills the layers and the level, marks the selection, queues the answers that forms
// or the colour dialog will give, and then calls one handler on a temporary TEditCommands. That
// object dies after the click, so whatever must last until the next one, such as the owner name,
// has to live in the host or the document. Answers must be queued before the click that uses them.
// Setting CommLevel to 0 switches a test from map objects to communications.
TMapObject* AddAt(TMapObjects* layer, int32_t kind, int x, int y, bool selected = false)
{
    TMapObject* o = layer->get_MapObject(layer->Add(kind));
    // A line gets its place from vertices instead of SetPos; the first one is at x, y, so Xs
    // reports a line by the same x as the other kinds.
    if (kind == okLine) {
        o->AddTop(x, y);
        o->AddTop(x + 10, y + 10);
    } else {
        // The 4 by 4 mask gives a raster a known extent, which the block move test relies on.
        if (kind == okRaster) o->SetMaskSize(4, 4);
        o->SetPos(x, y);
    }
    o->Selected = selected;
    return o;
}

// Lists a layer from bottom to top by x. Tests that compare the order give the objects different x
// values, so the numbers serve as identities.
std::vector<int32_t> Xs(TMapObjects* layer)
{
    std::vector<int32_t> xs;
    for (int i = 0; i < layer->get_Count(); ++i) xs.push_back(layer->get_MapObject(i)->get_X());
    return xs;
}

// The two buttons treat a group differently. Moving 2 and then 5 to index 0 leaves 5 below 2,
// while moving 5 and then 2 to the end keeps them as they stood.
TEST(EditOrder, SendToBackReversesTheSelectionAtTheBottomBringToFrontKeepsItsOrder)
{
    TFakeEditHost host;
    for (int i = 0; i < 7; ++i) AddAt(host.Layer(), okRaster, i, 0, i == 2 || i == 5);
    TEditCommands(host).TBDownClick();
    EXPECT_EQ(Xs(host.Layer()), (std::vector<int32_t>{5, 2, 0, 1, 3, 4, 6}));
    TEditCommands(host).TBUpClick();
    EXPECT_EQ(Xs(host.Layer()), (std::vector<int32_t>{0, 1, 3, 4, 6, 5, 2}));
    // One repaint for each click, however many objects moved.
    EXPECT_EQ(host.Repaints, 2);
}

TEST(EditDelete, SelectedItemsOfTheModeGoAfterTheConstructionsEnd)
{
    TFakeEditHost host;
    for (int i = 0; i < 4; ++i) AddAt(host.Layer(), okRaster, i, 0, i != 1);
    // Stays -1 if the constructions are never ended, so a missing call fails the check as well as
    // a late one.
    int countAtEnd = -1;
    // Runs inside EndConstructions; seeing all four objects there proves that nothing was deleted
    // before it.
    host.OnEndConstructions = [&] { countAtEnd = host.Layer()->get_Count(); };
    TEditCommands(host).TBClearClick();
    EXPECT_EQ(countAtEnd, 4);
    EXPECT_EQ(Xs(host.Layer()), (std::vector<int32_t>{1}));

    // From here on the click works on communications: numbers 1 and 2 are selected and number 0
    // must remain.
    host.CommLevel = 0;
    for (int i = 0; i < 3; ++i) {
        TMapComm* c = host.Level()->CommObject(host.Level()->Add());
        c->AddNode(i, 0);
        c->Selected = i != 0;
    }
    // The remaining object is selected too, so its survival shows that deleting communications
    // leaves map objects alone.
    host.Layer()->get_MapObject(0)->Selected = 1;
    TEditCommands(host).TBClearClick();
    EXPECT_EQ(host.Level()->get_Count(), 1);
    EXPECT_EQ(host.Layer()->get_Count(), 1);
}

TEST(EditLayerMove, ObjectsGoToTheNeighbourLayerUnselectedAndTheCurrentLayerStays)
{
    TFakeEditHost host;
    TMapPage* page = host.Page();
    AddAt(host.Layer(0), okRaster, 1, 0, true);
    AddAt(host.Layer(0), okLine, 2, 0, false);
    TMapObject* icon = AddAt(host.Layer(0), okIcon, 3, 0, true);
    // The name travels as a parameter; finding it on layer 1 later shows that the parameters moved
    // along with the type.
    icon->get_Params()->SetValueText(ObjectNameParamId, "well");

    // Down on layer 0 and a button of another name do nothing.
    TEditCommands(host).TBUpLevelClick("TBDownLevel");
    TEditCommands(host).TBUpLevelClick("TBClear");
    EXPECT_EQ(host.Layer(0)->get_Count(), 3);
    // A click that does nothing must not repaint either.
    EXPECT_EQ(host.Repaints, 0);

    TEditCommands(host).TBUpLevelClick("TBUpLevel");
    EXPECT_EQ(page->CurrentLayerIndex, 0);
    EXPECT_EQ(Xs(host.Layer(0)), (std::vector<int32_t>{2}));
    // An assertion, because the checks below index both objects of this layer.
    ASSERT_EQ(Xs(host.Layer(1)), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(host.Layer(1)->get_MapObject(1)->get_Type(), okIcon);
    EXPECT_EQ(host.Layer(1)->get_MapObject(1)->get_Params()->ValueText(ObjectNameParamId), "well");
    EXPECT_FALSE(host.Layer(1)->get_MapObject(0)->Selected || host.Layer(1)->get_MapObject(1)->Selected);

    // Up on the top layer does nothing; down brings them back.
    page->CurrentLayerIndex = 1;
    // Only the raster is selected again, so the icon at 3 must stay behind when the move down
    // succeeds.
    host.Layer(1)->get_MapObject(0)->Selected = 1;
    TEditCommands(host).TBUpLevelClick("TBUpLevel");
    EXPECT_EQ(host.Layer(1)->get_Count(), 2);
    TEditCommands(host).TBUpLevelClick("TBDownLevel");
    // The returning object is appended above the line instead of taking back its old place at the
    // bottom.
    EXPECT_EQ(Xs(host.Layer(0)), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(Xs(host.Layer(1)), (std::vector<int32_t>{3}));
}

TEST(EditColour, SelectedItemsTakeTheChosenColourAndAComplexIconKeepsItsPicture)
{
    TFakeEditHost host;
    TMapObject* complex = AddAt(host.Layer(), okComplexIcon, 0, 0, true);
    TMapMarks* pictures = complex->get_PictList();
    pictures->Add();
    pictures->Add();
    // A complex icon keeps its picture index in the top byte of the colour: 0x01000000 gives index
    // 1. Overwriting the whole value with a chosen colour would switch the picture back to the
    // first.
    complex->set_Color(0x01000000); // the second picture
    ASSERT_EQ(complex->get_PictIndex(), 1);
    TMapObject* raster = AddAt(host.Layer(), okRaster, 0, 0, true);
    TMapObject* other = AddAt(host.Layer(), okRaster, 0, 0, false);
    // Compared whole later, top byte included, because an unselected object must not change in any
    // bit.
    const uint32_t otherColour = other->get_Color();
    host.ColourPanel.SetColor(0x123456);
    // A single answer: the first click takes it, and the second finds the queue empty, which the
    // host reports as cancelled.
    host.Colours = {0x00FF00};
    TEditCommands(host).TBColorClick();
    // The dialog opens with the colour that the panel showed before the click.
    EXPECT_EQ(host.ColourPresets.back(), 0x123456u);
    EXPECT_EQ(complex->get_PictIndex(), 1);
    EXPECT_EQ(raster->get_Color() & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(other->get_Color(), otherColour);
    EXPECT_EQ(host.ColourPanel.Color(), 0x00FF00u);

    // Cancelled: nothing changes; the caption colour; communications with their tools.
    TEditCommands(host).TBColorClick();
    // Still one repaint from the first click, so cancelling adds none.
    EXPECT_EQ(host.Repaints, 1);
    host.Colours = {0x0000FF};
    TEditCommands(host).TBColorTClick();
    EXPECT_EQ(raster->get_CaptionColor(), 0x0000FFu);
    EXPECT_EQ(host.CaptionPanel.Font().Color(), 0x0000FFu);
    TMapComm* comm = host.Level()->CommObject(host.Level()->Add());
    comm->Selected = 1;
    host.CommTools = true;
    host.CommLevel = 0;
    // Taken in order: the first click uses 0xABCDEF for the communication, the second 0x111111 for
    // its caption.
    host.Colours = {0xABCDEF, 0x111111};
    TEditCommands(host).TBColorClick();
    TEditCommands(host).TBColorTClick();
    EXPECT_EQ(comm->Color, 0xABCDEFu);
    EXPECT_EQ(comm->CaptionInfo().Color, 0x111111u);
    // The raster is still selected, yet it keeps its green because the colour went to the
    // communication.
    EXPECT_EQ(raster->get_Color() & 0xFFFFFF, 0x00FF00u);
}

TEST(EditParameters, NamesFromCaptionsAndTheOwner)
{
    TFakeEditHost host;
    auto add = [&](const char* name, const char* caption, bool selected) {
        TMapObject* o = AddAt(host.Layer(), okRaster, 0, 0, selected);
        o->get_Params()->SetValueText(ObjectNameParamId, name);
        o->get_Params()->SetValueText(ObjectCaptionParamId, caption);
        return o;
    };
    TMapObject* named = add("keep", "c1", false);
    TMapObject* unnamed = add("", "c2", true);
    TMapObject* noCaption = add("n3", "", true);
    auto name = [](TMapObject* o) { return o->get_Params()->ValueText(ObjectNameParamId); };
    // Fills in only empty names: the unnamed object takes its caption c2, while "keep" stays
    // although that object has a caption.
    TEditCommands(host).N56Click();
    EXPECT_EQ(name(named), "keep");
    EXPECT_EQ(name(unnamed), "c2");
    // Replaces existing names as well, even on an object that is not selected, but an empty
    // caption never wipes a name, so n3 stays.
    TEditCommands(host).N59Click();
    EXPECT_EQ(name(named), "c1");
    EXPECT_EQ(name(noCaption), "n3");

    // The last selected object gives the owner; every selected one takes it.
    TEditCommands(host).SpeedButton20Click();
    EXPECT_EQ(host.Owner, "n3");
    EXPECT_EQ(host.Hint, Utf8ToAnsi("Назначить объекту владельца: n3"));
    TEditCommands(host).SpeedButton21Click();
    auto owner = [](TMapObject* o) { return o->get_Params()->ValueText(ObjectOwnerParamId); };
    EXPECT_EQ(owner(unnamed), "n3");
    EXPECT_EQ(owner(noCaption), "n3");
    EXPECT_EQ(owner(named), "");
    // Not in communications mode.
    host.CommLevel = 0;
    // Selected now, so only the communications mode can keep its owner empty.
    named->Selected = 1;
    TEditCommands(host).SpeedButton21Click();
    EXPECT_EQ(owner(named), "");
}

TEST(EditScale, FactorsWithCommaOrPointAndTheirAbsoluteValue)
{
    struct Case {
        const char* Text;
        int32_t X; // of the vertex at 100
    };
    // Either decimal sign is accepted and the sign is dropped, so -2 turns 100 into 200. Text that
    // is no number, or none at all, leaves the sizes as they were.
    const Case cases[] = {{"0,5", 50}, {"0.5", 50}, {"-2", 200}, {"2", 200}, {"abc", 100}, {"", 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TFakeEditHost host;
        TMapObject* line = host.Layer()->get_MapObject(host.Layer()->Add(okLine));
        line->AddTop(100, -100);
        line->AddTop(300, 41);
        line->CaptionX = 10;
        line->Selected = 1;
        TMapObject* raster = AddAt(host.Layer(), okRaster, 100, 100, true);
        host.Daza.Answer<ScaleParams>([&](ScaleParams& p) {
            // The form must open with an empty factor.
            EXPECT_STREQ(p.Factor, "");
            std::snprintf(p.Factor, sizeof p.Factor, "%s", c.Text);
            return 1;
        });
        TEditCommands(host).N14Click();
        int32_t x = 0, y = 0;
        line->GetTopCoord(0, x, y);
        EXPECT_EQ(x, c.X);
        EXPECT_EQ(y, -c.X);
        // The caption offset scales with the vertices: 10 at factor 0.5 becomes 5.
        EXPECT_EQ(line->CaptionX, c.X / 10);
        // A raster has no vertices to scale, and its position stays even though it is selected.
        EXPECT_EQ(raster->get_X(), 100);
        ASSERT_EQ(host.Daza.Forms.size(), 1u);
        EXPECT_EQ(host.Daza.Forms[0].Title, Utf8ToAnsi("Изменение масштаба элементов"));
    }
    // Products past 32 bits saturate.
    TFakeEditHost host;
    // Three times 2000000000 is 6000000000, above the largest 32-bit value 2147483647; the
    // negative y passes the lower limit in the same way.
    TMapObject* line = AddAt(host.Layer(), okLine, 2000000000, -2000000000, true);
    host.Daza.Answer<ScaleParams>([](ScaleParams& p) {
        std::snprintf(p.Factor, sizeof p.Factor, "3");
        return 1;
    });
    TEditCommands(host).N14Click();
    int32_t x = 0, y = 0;
    line->GetTopCoord(0, x, y);
    EXPECT_EQ(x, INT32_MAX);
    EXPECT_EQ(y, INT32_MIN);
}

TEST(EditMoveBlock, PresetInMetresAndObjectsStrictlyInsideMove)
{
    TFakeEditHost host;
    host.Page()->Discret = 50; // centimetres per map unit
    // In metres the view is 400 * 50 / 100 = 200 and 600 * 50 / 100 = 300, the presets expected in
    // the form.
    host.Page()->SetViewCoord(400, 600);
    TMapObject* inside = AddAt(host.Layer(0), okRaster, 100, 100);
    TMapObject* edge = AddAt(host.Layer(1), okRaster, 96, 100); // right edge at 100
    TMapObject* other = AddAt(host.Layer(1), okRaster, 150, 150);
    // Unchanged form: an empty rectangle, nothing moves.
    host.Daza.Answer<MoveBlockParams>([](MoveBlockParams& p) {
        EXPECT_EQ(p.X1, 200);
        EXPECT_EQ(p.Y1, 300);
        EXPECT_EQ(p.X2, 0);
        EXPECT_EQ(p.Y2, 0);
        return 1;
    });
    TEditCommands(host).N43Click();
    EXPECT_EQ(inside->get_X(), 100);
    host.Daza.Answer<MoveBlockParams>([](MoveBlockParams& p) {
        p = {48, 40, 60, 60, 5, -10}; // metres: map units 96..120 x 80..120, shift 10, -20
        return 1;
    });
    TEditCommands(host).N43Click();
    EXPECT_EQ(inside->get_X(), 110);
    EXPECT_EQ(inside->get_Y(), 80);
    // Its x of 96 lies exactly on the left border of the block, 48 m * 100 / 50 = 96, and touching
    // the border does not count as inside.
    EXPECT_EQ(edge->get_X(), 96);
    EXPECT_EQ(other->get_X(), 150);
    // Cancel changes nothing; a view far out presets the form's limit.
    host.Page()->Discret = 1000;
    // At 10 metres a unit this is 21000000000 metres, too much for the 32-bit field, so the preset
    // stops at 2000000000.
    host.Page()->ViewX = 2100000000;
    host.Daza.Answer<MoveBlockParams>([](MoveBlockParams& p) {
        EXPECT_EQ(p.X1, 2000000000);
        p = {-2000000000, -2000000000, 2000000000, 2000000000, 0, 0};
        return 2;
    });
    TEditCommands(host).N43Click();
    EXPECT_EQ(inside->get_X(), 110);
    host.Page()->Discret = 0;
    // With discreteness 0 metres cannot be turned into map units, so no form appears: four clicks,
    // three forms.
    TEditCommands(host).N43Click();
    EXPECT_EQ(host.Daza.Forms.size(), 3u);
}

TEST(EditOrigin, MovingTheOriginShiftsEverythingAndResetsTheView)
{
    TFakeEditHost host;
    TMapPage* page = host.Page();
    page->OriginLatitude = 55.5f;
    page->OriginLongitude = 37.25f;
    page->SetViewCoord(300, 400);
    // On layer 1 while layer 0 is current, to show that the shift reaches other layers too.
    TMapObject* o = AddAt(host.Layer(1), okRaster, 10, 20);
    TMapComm* c = host.Level()->CommObject(host.Level()->Add());
    c->AddNode(10, 20);
    // To itself: nothing moves, the view goes to 0, 0.
    host.Daza.Answer<OriginParams>([](OriginParams& p) {
        EXPECT_STREQ(p.Latitude, FloatToStr(55.5f).c_str());
        EXPECT_STREQ(p.Longitude, FloatToStr(37.25f).c_str());
        return 1;
    });
    TEditCommands(host).N49Click();
    EXPECT_EQ(o->get_X(), 10);
    EXPECT_EQ(page->ViewX, 0);
    EXPECT_EQ(page->ViewY, 0);

    int32_t x0, y0, x1, y1;
    // Both points are computed before the click, while the page still has its old origin; their
    // difference is the expected shift.
    page->GeoToLinearCoord(x0, y0, 55.5f, 37.25f);
    page->GeoToLinearCoord(x1, y1, 55.6f, 37.3f);
    host.Daza.Answer<OriginParams>([](OriginParams& p) {
        // One text with a point and one with a comma, as both decimal signs are accepted.
        std::snprintf(p.Latitude, sizeof p.Latitude, "55.6");
        std::snprintf(p.Longitude, sizeof p.Longitude, "37,3");
        return 1;
    });
    TEditCommands(host).N49Click();
    // Coordinates move against the origin, so an object keeps its place on the ground.
    EXPECT_EQ(o->get_X(), 10 - (x1 - x0));
    EXPECT_EQ(o->get_Y(), 20 - (y1 - y0));
    int32_t nx = 0, ny = 0;
    c->GetNodeCoord(0, nx, ny);
    EXPECT_EQ(nx, 10 - (x1 - x0));
    EXPECT_FLOAT_EQ(page->OriginLatitude, 55.6f);

    // A text that is no number: the box, nothing changed.
    host.Daza.Answer<OriginParams>([](OriginParams& p) {
        // The longitude keeps its valid preset, so one unreadable field is enough to refuse the
        // whole move.
        std::snprintf(p.Latitude, sizeof p.Latitude, "north");
        return 1;
    });
    TEditCommands(host).N49Click();
    ASSERT_EQ(host.Daza.Boxes.size(), 1u);
    EXPECT_EQ(host.Daza.Boxes[0].Caption, Utf8ToAnsi("Ошибка"));
    EXPECT_EQ(host.Daza.Boxes[0].Text, Utf8ToAnsi("Не верно заданы параметры перемещения"));
    EXPECT_EQ(host.Daza.Boxes[0].Style, "ICONWARNING");
    EXPECT_FLOAT_EQ(page->OriginLatitude, 55.6f);
}

} // namespace
