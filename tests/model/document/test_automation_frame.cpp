// The frame's rules on every scriptable class of the model: name lookup, unknown
// members, call forms, argument conversion, the result place and interfaces.
#include <gtest/gtest.h>

#include "tests/model/document/AutomationHost.h"
#include "tests/model/document/AutomationMap.h"

namespace {

struct TClassCase {
    const char* Class;
    IDispatch* Object;
    // A property read answering an integer; "" for the classes without members.
    const char* Count;
    // A method taking integers that would change the object, and its argument count.
    const char* Mutator;
    int MutatorArgs;
    bool NullForUnknown; // the document answers VT_NULL, the others the integer 0
};

class AutomationFrame : public ::testing::Test {
protected:
    TAutomationMap Map;
    TOwned<IDispatch> Levels = GetObj(Map.Page, "Map");

    std::vector<TClassCase> Cases()
    {
        return {
            {"TParam", Map.Doc->Definitions()->Item(0), "", nullptr, 0, false},
            {"TParams", Map.Doc->Definitions(), "", nullptr, 0, false},
            {"TObjectParam", Map.Line->get_Params(), "Count", "ID", 1, false},
            {"TMapMark", Map.Mark, "FiguresCount", "DeleteFigure", 1, false},
            {"TMapMarks", Map.Doc->CommMarks(), "Count", "Delete", 1, false},
            {"TMapObject", Map.Line, "TopsCount", "AddTop", 2, false},
            {"TMapObjects", Map.Layer, "Count", "Delete", 1, false},
            {"TMapCommNode", Map.Comm->Node(1), "LinksCount", "GetLink", 3, false},
            {"TMapCommStatus", Map.Comm->get_State(), "Count", nullptr, 0, false},
            {"TMapComm", Map.Comm, "NodesCount", "DeleteNode", 1, false},
            {"TMapComms", Map.Level, "Count", "Delete", 1, false},
            {"TMapCommLevels", Map.Levels, "Count", "Delete", 1, false},
            {"TMapPage", Map.Page, "Scale", "SetViewCoord", 2, false},
            {"TMapPages", Map.Doc->Pages(), "Count", "Delete", 1, false},
            {"TMapDocument", Map.Doc, "", nullptr, 0, true},
            {"TMapLevels", Levels.get(), "Count", "Delete", 1, false},
        };
    }
};

TEST_F(AutomationFrame, NamesUnknownMembersFormsConversionsAndInterfaces)
{
    for (const TClassCase& c : Cases()) {
        SCOPED_TRACE(c.Class);
        IDispatch* o = c.Object;
        // Names are case-sensitive: a lower-case name is unknown, without an error.
        EXPECT_EQ(DispIdOf(o, "count"), DISPID_UNKNOWN);

        // An unknown DISPID (-1 included) succeeds with the class's empty answer.
        for (DISPID id : {DISPID_UNKNOWN, 0, 100}) {
            THostCall u = InvokeId(o, id, DISPATCH_PROPERTYGET, {});
            EXPECT_EQ(u.Hr, S_OK);
            if (c.NullForUnknown) {
                EXPECT_EQ(u.Result.Type(), VT_NULL);
            } else {
                EXPECT_EQ(u.Result.Int(), 0);
            }
        }
        if (*c.Count == 0) continue;

        const int32_t before = Get(o, c.Count).Int();
        // DISPATCH_METHOD alone does not reach a property read; with the get bit it does.
        THostCall m = Invoke(o, c.Count, DISPATCH_METHOD);
        EXPECT_EQ(m.Hr, DISP_E_BADPARAMCOUNT);
        EXPECT_EQ(m.ArgErr, 0u);
        EXPECT_EQ(Invoke(o, c.Count, DISPATCH_METHOD | DISPATCH_PROPERTYGET).Result.Int(), before);
        // A read with an argument too many.
        THostCall extra = Invoke(o, c.Count, DISPATCH_PROPERTYGET, Args(1));
        EXPECT_EQ(extra.Hr, DISP_E_BADPARAMCOUNT);
        EXPECT_EQ(extra.ArgErr, 1u);
        // Without a result place a read succeeds and writes nothing.
        EXPECT_EQ(Invoke(o, c.Count, DISPATCH_PROPERTYGET, {}, false).Hr, S_OK);

        if (c.Mutator) {
            // A text of digits is no integer: nothing changes.
            std::vector<TVar> digits(size_t(c.MutatorArgs));
            for (TVar& d : digits) d = TVar("1");
            THostCall t = Invoke(o, c.Mutator, DISPATCH_METHOD, std::move(digits));
            EXPECT_EQ(t.Hr, DISP_E_TYPEMISMATCH);
            EXPECT_EQ(t.ArgErr, UINT(c.MutatorArgs));
            EXPECT_EQ(Get(o, c.Count).Int(), before);
            // A null argument array with a count is refused the same way.
            DISPPARAMS none{nullptr, nullptr, UINT(c.MutatorArgs), 0};
            VARIANT r{};
            UINT argErr = 0;
            EXPECT_EQ(o->Invoke(DispIdOf(o, c.Mutator), IID_NULL, 0, DISPATCH_METHOD, &none, &r, nullptr, &argErr),
                      DISP_E_TYPEMISMATCH);
            EXPECT_EQ(argErr, UINT(c.MutatorArgs));
            EXPECT_EQ(Get(o, c.Count).Int(), before);
        }
    }
}

TEST_F(AutomationFrame, InterfacesAndClassesWithoutMembers)
{
    for (const TClassCase& c : Cases()) {
        SCOPED_TRACE(c.Class);
        IID other = IID_IDispatch;
        other.Data1 ^= 1;
        void* p = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.Object->QueryInterface(other, &p), E_NOINTERFACE);
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(c.Object->QueryInterface(IID_IUnknown, &p), S_OK);
        EXPECT_EQ(p, static_cast<void*>(c.Object));
        c.Object->Release();
        UINT n = 7;
        EXPECT_EQ(c.Object->GetTypeInfoCount(&n), S_OK);
        EXPECT_EQ(n, 0u);
    }
    // The definitions have no members: every name is unknown, every DISPID the integer 0.
    for (IDispatch* o :
         {static_cast<IDispatch*>(Map.Doc->Definitions()->Item(0)), static_cast<IDispatch*>(Map.Doc->Definitions())})
        for (const char* name : {"Count", "Name", "ID", "Item", "Items", ""}) EXPECT_EQ(DispIdOf(o, name), -1);
}

TEST_F(AutomationFrame, DispidsArePositionsInTheMemberLists)
{
    // A few names per class at their positions, first and last.
    const struct {
        IDispatch* Object;
        const char* Name;
        DISPID Id;
    } cases[] = {
        {Map.Line->get_Params(), "Count", 1},
        {Map.Line->get_Params(), "Value", 4},
        {Map.Mark, "Figures", 1},
        {Map.Mark, "DeleteFigure", 5},
        {Map.Doc->CommMarks(), "Insert", 5},
        {Map.Line, "Color", 1},
        {Map.Line, "Height", 17},
        {Map.Line, "ConstSize", 23},
        {Map.Layer, "FindObject", 8},
        {Map.Comm->Node(0), "GetLink", 7},
        {Map.Comm->get_State(), "MarkIndex", 3},
        {Map.Comm, "TextID", 15},
        {Map.Level, "Insert", 8},
        {Map.Levels, "Insert", 6},
        {Map.Page, "GetLongitude", 16},
        {Map.Doc->Pages(), "Delete", 5},
        {Map.Doc, "Open", 5},
        {Levels.get(), "Insert", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(DispIdOf(c.Object, c.Name), c.Id) << c.Name;
}

TEST_F(AutomationFrame, AnObjectAnsweredCarriesOneReferenceForTheCaller)
{
    const int32_t before = Map.Page->RefCount();
    {
        TVar page = Get(Map.Doc->Pages(), "Page", 0);
        EXPECT_EQ(page.Obj(), static_cast<IDispatch*>(Map.Page));
        EXPECT_EQ(Map.Page->RefCount(), before + 1);
        // A list of layers counts a reference on its page while it lives.
        TVar levels = Get(Map.Page, "Map");
        EXPECT_EQ(Map.Page->RefCount(), before + 2);
    }
    EXPECT_EQ(Map.Page->RefCount(), before);
}

} // namespace
