// The members of the model's scriptable classes on their edge cases: parameters,
// icons and objects; the communication network; pages, the page list and the document.
#include <gtest/gtest.h>

#include "tests/model/document/AutomationHost.h"
#include "tests/model/document/AutomationMap.h"

namespace {

class AutomationMembers : public ::testing::Test {
protected:
    TAutomationMap Map;
};

TEST_F(AutomationMembers, ParameterValuesByNameAndById)
{
    IDispatch* values = Map.Line->get_Params();
    EXPECT_EQ(Get(values, "Value", "Caption").Text(), "Road");
    EXPECT_EQ(Get(values, "Value", 2).Text(), "Road");
    EXPECT_EQ(Call(values, "Name", 2).Text(), "Caption");
    EXPECT_EQ(Call(values, "Name", 99).Text(), "");
    EXPECT_EQ(Call(values, "ID", 2).Int(), 2);
    // Puts turn the value into text first; the put answers VT_NULL.
    EXPECT_EQ(Put(values, "Value", 2, 15).Type(), VT_NULL);
    EXPECT_EQ(Get(values, "Value", 2).Text(), "15");
    Put(values, "Value", 2, TVar::Bool(-1));
    EXPECT_EQ(Map.Line->Caption(), "true");
    Put(values, "Value", "Caption", 2.5);
    EXPECT_EQ(Map.Line->Caption(), "2.5");
    // A key that is neither a text nor a number.
    EXPECT_EQ(Invoke(values, "Value", DISPATCH_PROPERTYGET, Args(TVar::Null())).Hr, DISP_E_TYPEMISMATCH);

    // Model errors end the call with DISP_E_EXCEPTION and change nothing.
    ASSERT_TRUE(Map.Layer->AddParamDef("Depth", ptInteger));
    Put(values, "Value", "Depth", 7);
    THostCall bad = Invoke(values, "Value", DISPATCH_PROPERTYPUT, Args("Depth", "deep"));
    EXPECT_EQ(bad.Hr, DISP_E_EXCEPTION);
    EXPECT_EQ(Get(values, "Value", "Depth").Text(), "7");
    EXPECT_EQ(Invoke(values, "ID", DISPATCH_METHOD, Args(99)).Hr, DISP_E_EXCEPTION);
}

TEST_F(AutomationMembers, IconsAndLibraries)
{
    IDispatch* mark = Map.Mark;
    EXPECT_EQ(Get(mark, "FiguresCount").Int(), 1);
    // No figure object is handed out, whatever the index.
    TVar figure = Get(mark, "Figures", 0);
    EXPECT_EQ(figure.Type(), VT_DISPATCH);
    EXPECT_EQ(figure.Obj(), nullptr);
    // One text among the twelve: -1, nothing added, no error.
    EXPECT_EQ(Call(mark, "AddFigure", 1, 0, 0, 5, 5, 0, 0, 0, 0, "0", -1, 1).Int(), -1);
    EXPECT_EQ(Map.Mark->get_FiguresCount(), 1);
    EXPECT_EQ(Call(mark, "AddFigure", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12).Int(), 1);
    const TMapMarkFigure expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(*Map.Mark->Figure(1), expected);
    EXPECT_EQ(Call(mark, "DeleteFigure", 7).Type(), VT_NULL);
    EXPECT_EQ(Map.Mark->get_FiguresCount(), 2);
    EXPECT_EQ(Get(Get(mark, "Params").Obj(), "Count").Int(), 4); // MarkKey, MarkName, Caption, GUID

    IDispatch* marks = Map.Doc->CommMarks();
    Call(marks, "Insert", 5); // outside 0..count: nothing
    EXPECT_EQ(Get(marks, "Count").Int(), 1);
    Call(marks, "Insert", 1);
    EXPECT_EQ(Get(marks, "Count").Int(), 2);
    EXPECT_EQ(Get(marks, "Items", 0).Obj(), static_cast<IDispatch*>(Map.Mark));
    EXPECT_EQ(Get(marks, "Items", 2).Type(), VT_NULL);
    EXPECT_EQ(Call(marks, "Add").Int(), 2);
    Call(marks, "Delete", 0);
    EXPECT_EQ(Get(marks, "Count").Int(), 2);
}

TEST_F(AutomationMembers, MapObjectProperties)
{
    IDispatch* line = Map.Line;
    const struct {
        const char* Name;
        TVar Value;
        int32_t Back;
    } puts[] = {
        {"LineWidth", TVar(300), 44}, // the low byte
        {"CaptionColor", TVar(int32_t(0xFF123456)), 0x123456},
        {"CaptionX", TVar(-5), -5},
        {"CaptionSize", TVar(2.9), 2},
        {"ColorA", TVar(0x0000FF), 0x0000FF},
        {"Color", TVar(0x00FF00), 0x00FF00},
        {"Color", TVar("255"), 0x00FF00}, // a text keeps the colour
        {"MarkIndex", TVar(TVar::Null()), -1},
    };
    for (const auto& p : puts) {
        SCOPED_TRACE(p.Name);
        VARIANT v = p.Value.V; // the table keeps the value
        DISPPARAMS params{&v, nullptr, 1, 0};
        VARIANT r{};
        ASSERT_EQ(
            line->Invoke(DispIdOf(line, p.Name), IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, &r, nullptr, nullptr),
            S_OK);
        EXPECT_EQ(r.vt, VT_I4);
        EXPECT_EQ(r.lVal, p.Back);
    }
    // Flags read as VT_BOOL of the stored byte; a boolean true stores 255.
    Put(line, "ConstSize", TVar::Bool(-1));
    EXPECT_EQ(Map.Line->ConstSize, 255);
    EXPECT_EQ(Get(line, "ConstSize").Bool(), 255);
    Put(line, "ConstSize", 2);
    EXPECT_EQ(Get(line, "ConstSize").Bool(), 2);
    EXPECT_EQ(Get(line, "Type").Int(), okLine);
    EXPECT_EQ(Get(line, "PictList").Type(), VT_NULL);
    EXPECT_EQ(Get(Map.Complex, "PictList").Obj(), static_cast<IDispatch*>(Map.Complex->get_PictList()));
    EXPECT_EQ(Call(Map.Icon, "AddTop", 1, 1).Int(), -1); // not a line
}

TEST_F(AutomationMembers, MapObjectTops)
{
    IDispatch* line = Map.Line;
    EXPECT_EQ(Call(line, "AddTop", 100, 50).Int(), 2);
    Call(line, "InsertTop", 1, 50, -10);
    Call(line, "SetTopCoord", 0, -20, 0);
    Call(line, "SetTopCoord", 9, 1, 1); // no such top: nothing
    EXPECT_EQ(Get(line, "TopsCount").Int(), 4);
    EXPECT_EQ(Get(line, "X").Int(), -20);
    EXPECT_EQ(Get(line, "Y").Int(), -10);
    EXPECT_EQ(Get(line, "Width").Int(), 120);
    EXPECT_EQ(Get(line, "Height").Int(), 60);
    // The coordinates go into the two out slots and, with a result place, a record.
    THostCall c = Invoke(line, "GetTopCoord", DISPATCH_METHOD, Args(1, "old", 0));
    ASSERT_EQ(c.Hr, S_OK);
    EXPECT_EQ(c.Slots[1].Int(), 50);
    EXPECT_EQ(c.Slots[2].Int(), -10);
    EXPECT_EQ(Field(c.Result.Obj(), "X").Int(), 50);
    EXPECT_EQ(Field(c.Result.Obj(), "Y").Int(), -10);
    // A missing top answers 0 and 0 in the slots and the record.
    THostCall m = Invoke(line, "GetTopCoord", DISPATCH_METHOD, Args(7, 5, 5), false);
    EXPECT_EQ(m.Slots[1].Int(), 0);
    EXPECT_EQ(m.Slots[2].Int(), 0);
    Call(line, "Move", 10, 20);
    EXPECT_EQ(Get(line, "X").Int(), -10);
}

TEST_F(AutomationMembers, Layers)
{
    IDispatch* layer = Map.Layer;
    EXPECT_EQ(Get(layer, "Count").Int(), 3);
    EXPECT_EQ(Get(layer, "MapObject", 0).Obj(), static_cast<IDispatch*>(Map.Line));
    EXPECT_EQ(Get(layer, "MapObject", 3).Type(), VT_NULL);
    // A kind outside 0..3 adds and inserts nothing; a far index is the list's error.
    EXPECT_EQ(Call(layer, "Add", 7).Int(), -1);
    Call(layer, "Insert", 0, 7);
    EXPECT_EQ(Invoke(layer, "Insert", DISPATCH_METHOD, Args(9, 1)).Hr, DISP_E_EXCEPTION);
    EXPECT_EQ(Get(layer, "Count").Int(), 3);
    Call(layer, "Insert", 0, okRaster);
    EXPECT_EQ(Get(layer, "MapObject", 1).Obj(), static_cast<IDispatch*>(Map.Line));
    Call(layer, "Delete", 0);
    Call(layer, "Delete", 40);
    EXPECT_EQ(Get(layer, "Count").Int(), 3);
    // The flag is the low byte of the layer's word.
    Map.Layer->Visible = 0x100;
    EXPECT_EQ(Get(layer, "Visible").Bool(), 0);
    Put(layer, "Visible", TVar::Bool(-1));
    EXPECT_EQ(Map.Layer->Visible, 0x1FF);
    EXPECT_EQ(Get(layer, "Visible").Bool(), 255);
    // FindObject: the topmost object at the point, VT_NULL over empty ground or an empty layer.
    EXPECT_EQ(Call(layer, "FindObject", 50, 0).Obj(), static_cast<IDispatch*>(Map.Line));
    EXPECT_EQ(Call(Map.Page->Layer(1), "FindObject", 50, 0).Type(), VT_NULL);
    // Without a result place the arguments are still converted.
    EXPECT_EQ(Invoke(layer, "FindObject", DISPATCH_METHOD, Args("1", 2), false).Hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Get(Get(layer, "Params").Obj(), "Value", "LayerName").Text(), "New layer");
}

TEST_F(AutomationMembers, Communications)
{
    IDispatch* comm = Map.Comm;
    Map.Comm->AddState();
    EXPECT_EQ(Get(Get(comm, "State").Obj(), "Count").Int(), 1);
    // A mark the library does not have: -1, and the saved states go.
    EXPECT_EQ(Put(comm, "MarkIndex", 9999).Int(), -1);
    EXPECT_EQ(Map.Comm->get_State()->get_Count(), 0);
    EXPECT_EQ(Put(comm, "MarkIndex", 0).Int(), 0);
    EXPECT_EQ(Get(comm, "HSize").Int(), 10); // the icon's drawing size
    Put(comm, "MarkIndex", -1);
    EXPECT_EQ(Put(comm, "Width", 257).Int(), 1);
    EXPECT_EQ(Put(comm, "FillMarkIndex", 3).Int(), -1);
    EXPECT_EQ(Put(comm, "Color", "1").Int(), 0xFFFFFF);
    EXPECT_EQ(Call(comm, "AddNode", 100, 200).Type(), VT_NULL);
    EXPECT_EQ(Get(comm, "NodesCount").Int(), 3);
    EXPECT_EQ(Get(comm, "VSize").Int(), 200);
    Call(comm, "InsertNode", 9, 0, 0); // outside 0..NodesCount: nothing
    Call(comm, "DeleteNode", 9);
    EXPECT_EQ(Get(comm, "NodesCount").Int(), 3);
    EXPECT_EQ(Get(comm, "Node", 3).Type(), VT_NULL);
    EXPECT_EQ(Get(Map.Level->CommObject(2), "TextID").Text(), "0/2");

    // The states object: no state agrees, no mark.
    TOwned<IDispatch> state = GetObj(comm, "State");
    EXPECT_EQ(Get(state.get(), "CurrentState").Int(), -1);
    EXPECT_EQ(Get(state.get(), "MarkIndex").Int(), -1);
    Map.Comm->AddState();
    EXPECT_EQ(Get(state.get(), "CurrentState").Int(), 0);
    Call(comm, "SetStatus", 5);
    Call(comm, "SetStatus", 0);
    EXPECT_EQ(Get(state.get(), "Count").Int(), 1);
}

TEST_F(AutomationMembers, NodesAndLinks)
{
    TMapCommNode* junction = Map.Comm->Node(1);
    ASSERT_EQ(junction->LinksCount(), 1);
    EXPECT_EQ(Get(junction, "X").Int(), 100);
    EXPECT_EQ(Get(junction, "MapObject").Type(), VT_NULL);
    EXPECT_EQ(Put(junction, "ActiveColor", int32_t(0x80FF0000)).Int(), int32_t(0x80FF0000));
    // No link at LinksCount: VT_NULL, VT_NULL and -1.
    THostCall none = Invoke(junction, "GetLink", DISPATCH_METHOD, Args(1, 5, 5));
    EXPECT_EQ(none.Result.Type(), VT_NULL);
    EXPECT_EQ(none.Slots[1].Type(), VT_NULL);
    EXPECT_EQ(none.Slots[2].Int(), -1);
    // A valid link: the second slot and the record each hold a reference of their own.
    const int32_t refs = Map.Other->RefCount();
    {
        THostCall link = Invoke(junction, "GetLink", DISPATCH_METHOD, Args(0, TVar(Map.Level), 0));
        ASSERT_EQ(link.Hr, S_OK);
        EXPECT_EQ(link.Slots[1].Obj(), static_cast<IDispatch*>(Map.Other));
        EXPECT_EQ(link.Slots[2].Int(), 0);
        TVar target = Field(link.Result.Obj(), "CommObject");
        EXPECT_EQ(target.Obj(), static_cast<IDispatch*>(Map.Other));
        EXPECT_EQ(Field(link.Result.Obj(), "NodeIndex").Int(), 0);
        EXPECT_EQ(Map.Other->RefCount(), refs + 3);
    }
    EXPECT_EQ(Map.Other->RefCount(), refs);
    // The node bound to an object answers it.
    junction->BoundObject() = {0, 0};
    EXPECT_EQ(Get(junction, "MapObject").Obj(), static_cast<IDispatch*>(Map.Line));
}

TEST_F(AutomationMembers, LevelsAndTheLevelList)
{
    IDispatch* level = Map.Level;
    EXPECT_EQ(Call(level, "Clone", 0, 0, 0, 0).Type(), VT_NULL);
    EXPECT_EQ(Get(level, "Count").Int(), 3);
    EXPECT_EQ(Put(level, "Visible", 0).Bool(), 0);
    EXPECT_EQ(Map.Level->Visible, 0);
    EXPECT_EQ(Invoke(level, "Insert", DISPATCH_METHOD, Args(4)).Hr, DISP_E_EXCEPTION);
    Call(level, "Insert", 0);
    EXPECT_EQ(Map.Comm->TextID(), "0/1");
    EXPECT_EQ(Map.Comm->Node(1)->GetLink(0)->Comm, 2); // the link followed its target
    Call(level, "Delete", 0);
    EXPECT_EQ(Call(level, "Add").Int(), 3);

    IDispatch* levels = Map.Levels;
    EXPECT_EQ(Get(levels, "Count").Int(), 2);
    EXPECT_EQ(Get(levels, "Layer", 2).Type(), VT_NULL);
    EXPECT_EQ(Invoke(levels, "Insert", DISPATCH_METHOD, Args(3)).Hr, DISP_E_EXCEPTION);
    EXPECT_EQ(Get(levels, "Count").Int(), 2);
    // A trace without sources reaches nothing.
    EXPECT_EQ(Call(levels, "BuildModel").Type(), VT_NULL);
    EXPECT_EQ(Map.Comm->Node(0)->Flags() & cnReached, 0u);
    Map.Comm->Node(0)->Flags() |= cnSource;
    Call(levels, "BuildModel");
    EXPECT_NE(Map.Other->Node(1)->Flags() & cnReached, 0u);
    EXPECT_EQ(Call(levels, "Add").Int(), 2);
    Call(levels, "Delete", 0);
    EXPECT_EQ(Get(levels, "Count").Int(), 2);
}

TEST_F(AutomationMembers, Pages)
{
    IDispatch* pages = Map.Doc->Pages();
    const int32_t n = Get(pages, "Count").Int();
    EXPECT_EQ(Get(pages, "Page", n).Type(), VT_NULL);
    // A page without a positive radius or discreteness is not added.
    EXPECT_EQ(Call(pages, "Add", 0, 100).Int(), -1);
    EXPECT_EQ(Call(pages, "Add", 637103200, -3).Int(), -1);
    EXPECT_EQ(Get(pages, "Count").Int(), n);
    EXPECT_EQ(Call(pages, "Add", 637103200, 100).Int(), n);
    EXPECT_EQ(Get(pages, "CurrentPage").Int(), n);
    TOwned<IDispatch> page = GetObj(pages, "Page", n);
    EXPECT_EQ(Get(page.get(), "Radius").Int(), 637103200);
    EXPECT_EQ(Get(page.get(), "Discret").Int(), 100);
    // A text, even of digits, is ignored.
    EXPECT_EQ(Put(pages, "CurrentPage", "0").Int(), n);
    EXPECT_EQ(Put(pages, "CurrentPage", 0).Int(), 0);
    EXPECT_EQ(Put(pages, "CurrentPage", 9).Int(), 0);
    THostCall full = Invoke(Map.Page, "GetSize", DISPATCH_METHOD, Args(0, 0, 0, 0), false);
    EXPECT_EQ(full.Slots[2].Int(), 100);
    EXPECT_EQ(full.Slots[3].Int(), 100);
    Call(pages, "Delete", 0);
    EXPECT_EQ(Get(pages, "CurrentPage").Int(), n - 1);

    // A page without content: a record of zeros, and zeros in the four slots.
    THostCall size = Invoke(page.get(), "GetSize", DISPATCH_METHOD, Args(9, 9, 9, 9));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(size.Slots[size_t(k)].Int(), 0);
    for (const char* f : {"X", "Y", "Width", "Height"}) EXPECT_EQ(Field(size.Result.Obj(), f).Int(), 0);

    EXPECT_EQ(Put(page.get(), "Scale", 0).Int(), 100);
    EXPECT_EQ(Put(page.get(), "Scale", 250).Int(), 250);
    EXPECT_EQ(Put(page.get(), "Scale", "50").Int(), 250);
    EXPECT_EQ(Put(page.get(), "BGColor", 0x123456).Int(), 0x123456);
    Call(page.get(), "SetViewCoord", 40, 30);
    THostCall view = Invoke(page.get(), "GetViewCoord", DISPATCH_METHOD, Args(0, 0));
    EXPECT_EQ(view.Slots[0].Int(), 40);
    EXPECT_EQ(Field(view.Result.Obj(), "YCoord").Int(), 30);
}

TEST_F(AutomationMembers, LayerListsOfAPage)
{
    TVar a = Get(Map.Page, "Map");
    TVar b = Get(Map.Page, "Map");
    EXPECT_NE(a.Obj(), b.Obj());
    EXPECT_EQ(Get(a.Obj(), "Count").Int(), 2);
    EXPECT_EQ(Call(a.Obj(), "Add").Int(), 2);
    EXPECT_EQ(Get(b.Obj(), "Count").Int(), 3);
    EXPECT_EQ(Map.Page->CurrentLayerIndex, -1); // Add leaves the current layer
    EXPECT_EQ(Get(b.Obj(), "Layer", 0).Obj(), static_cast<IDispatch*>(Map.Layer));
    EXPECT_EQ(Get(b.Obj(), "Layer", 3).Type(), VT_NULL);
    EXPECT_EQ(Invoke(a.Obj(), "Insert", DISPATCH_METHOD, Args(4)).Hr, DISP_E_EXCEPTION);
    Call(a.Obj(), "Insert", 0);
    Call(a.Obj(), "Delete", 9);
    EXPECT_EQ(Map.Page->IndexOfLayer(Map.Layer), 1);
    Call(b.Obj(), "Delete", 0);
    EXPECT_EQ(Map.Page->LayerCount(), 3);
}

TEST_F(AutomationMembers, GeographicCoordinates)
{
    IDispatch* page = Map.Page;
    const int32_t half = Map.Page->HalfCircumference;
    THostCall lin = Invoke(page, "GeoToLinearCoord", DISPATCH_METHOD, Args(0, 90.0, 0, 0));
    EXPECT_EQ(lin.Slots[2].Int(), half / 2);
    EXPECT_EQ(lin.Slots[3].Int(), 0);
    EXPECT_EQ(Field(lin.Result.Obj(), "X").Int(), half / 2);
    EXPECT_EQ(Call(page, "GetXCoord", 0, 90).Int(), half / 2);
    EXPECT_EQ(Call(page, "GetYCoord", 45.0, 0).Int(), half / 4);
    THostCall geo = Invoke(page, "LinearToGeoCoord", DISPATCH_METHOD, Args(half / 2, 0, 0, 0));
    EXPECT_NEAR(geo.Slots[3].Double(), 90.0, 1e-4);
    EXPECT_NEAR(Field(geo.Result.Obj(), "Lon").Double(), 90.0, 1e-4);
    EXPECT_NEAR(Call(page, "GetLongitude", half / 2, 0).Double(), 90.0, 1e-4);
    EXPECT_NEAR(Call(page, "GetLatitude", 0, half / 4).Double(), 45.0, 1e-4);
    // The readers of one coordinate do nothing without a result place, not even convert.
    for (const char* m : {"GetXCoord", "GetYCoord", "GetLatitude", "GetLongitude"})
        EXPECT_EQ(Invoke(page, m, DISPATCH_METHOD, Args("x", "y"), false).Hr, S_OK) << m;
    EXPECT_EQ(Invoke(page, "GetLatitude", DISPATCH_METHOD, Args("x", 0)).Hr, DISP_E_TYPEMISMATCH);
    // Far values stay within the integers.
    EXPECT_EQ(Call(page, "GetYCoord", 1e300, 0).Int(), INT32_MAX);
}

TEST_F(AutomationMembers, Document)
{
    IDispatch* doc = Map.Doc;
    EXPECT_EQ(Get(doc, "Pages").Obj(), static_cast<IDispatch*>(Map.Doc->Pages()));
    EXPECT_EQ(Get(doc, "MapMarks").Obj(), static_cast<IDispatch*>(Map.Doc->MapMarks()));
    EXPECT_EQ(Get(doc, "CommMarks").Obj(), static_cast<IDispatch*>(Map.Doc->CommMarks()));
    EXPECT_EQ(Get(Get(doc, "Params").Obj(), "Value", "Map name").Text(), "New map");
    // Anything but a text makes Open do nothing: no result is written.
    THostCall open = Invoke(doc, "Open", DISPATCH_METHOD, Args(5));
    EXPECT_EQ(open.Hr, S_OK);
    EXPECT_EQ(open.Result.Type(), VT_EMPTY);
    EXPECT_EQ(Map.Doc->Pages()->get_Count(), 1);
}

} // namespace
