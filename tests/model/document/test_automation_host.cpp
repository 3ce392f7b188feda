// The map as a host drives it: built, traced and opened through GetIDsOfNames and
// Invoke alone, and elements that a host keeps after their owners went.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QString>
#include <string>
#include <vector>

#include "tests/model/document/AutomationHost.h"
#include "tests/model/document/AutomationMap.h"

namespace {

// With both bits set a call reaches property reads and methods alike, so a caller need not know
// which of the two a DISPID stands for.
constexpr WORD GetOrCall = DISPATCH_PROPERTYGET | DISPATCH_METHOD;

// A scratch folder that lives as long as the object. The path depends on the process alone, so two
// objects alive at once in one process would share it, and the first to go would delete the
// other's files.
class TTempFolder {
public:
    TTempFolder()
    {
        // The process id keeps test runs in parallel processes apart.
        FPath = std::filesystem::temp_directory_path() / ("velmora-automation-" + std::to_string(::getpid()));
        std::filesystem::create_directories(FPath);
    }
    ~TTempFolder()
    {
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    // Builds the path and creates nothing, so a test decides whether the file exists.
    std::string File(const char* name) const { return (FPath / name).string(); }

private:
    std::filesystem::path FPath;
};

// The messages of the model, caught instead of shown.
struct TMessages {
    std::vector<std::string> Texts;
    // Runs inside the sink, while the model call that raised the message is still on the stack. A
    // test uses it to act in the middle of Open.
    std::function<void()> OnMessage;
    TMessages()
    {
        // The sink keeps a pointer to this object, so the object must stay where it is until the
        // destructor takes the sink away. Texts are stored as UTF-8 to compare with literals in
        // the source.
        SetModelMessageSink([this](const AnsiString& text) {
            Texts.push_back(AnsiToUtf8(text));
            if (OnMessage) OnMessage();
        });
    }
    ~TMessages() { SetModelMessageSink(nullptr); }
};

// Every value a host can read of a map, one line each, through its lists.
class TWalk {
public:
    // Two walks are compared line by line, so the order of the visits matters as much as the
    // values.
    std::vector<std::string> Lines;

    // The type shows in the text, so a value that changes type between two walks also differs:
    // integer 1 gives 1, a real 1.000000, a boolean "bool 1". Quotes keep the text "null" apart
    // from VT_NULL.
    void Value(const std::string& what, const TVar& v)
    {
        std::string s;
        switch (v.Type()) {
        case VT_I4: s = std::to_string(v.V.lVal); break;
        case VT_R8: s = std::to_string(v.V.dblVal); break;
        case VT_BOOL: s = "bool " + std::to_string(v.V.boolVal); break;
        case VT_BSTR: s = '"' + v.Text() + '"'; break;
        case VT_NULL: s = "null"; break;
        default: s = "type " + std::to_string(v.Type());
        }
        Lines.push_back(what + " = " + s);
    }
    void Props(const std::string& at, IDispatch* o, std::initializer_list<const char*> names)
    {
        for (const char* n : names) Value(at + "." + n, Get(o, n));
    }
    void Values(const std::string& at, IDispatch* params)
    {
        // Values are addressed by id, not by position: ID turns each position into the id that
        // Value takes. The id also goes into the line, so a changed order of values shows up.
        const int32_t n = Get(params, "Count").Int();
        for (int32_t i = 0; i < n; ++i) {
            const int32_t id = Call(params, "ID", i).Int();
            Value(at + ".Params[" + std::to_string(id) + "]", Get(params, "Value", id));
        }
    }
    void Object(const std::string& at, IDispatch* o)
    {
        Props(at, o,
              {"Color", "ColorA", "CaptionX", "CaptionY", "CaptionColor", "CaptionSize", "LineWidth", "MarkIndex",
               "PictIndex", "TopsCount", "Type", "X", "Y", "Width", "Height", "ConstSize"});
        for (int32_t t = 0; t < Get(o, "TopsCount").Int(); ++t) {
            // The coordinates come back in the arguments themselves. Slots keeps the script's
            // order, so slot 0 is still the top's index and slots 1 and 2 hold x and y. No result
            // place is passed; the call has to fill the slots without one.
            THostCall c = Invoke(o, "GetTopCoord", DISPATCH_METHOD, Args(t, 0, 0), false);
            Lines.push_back(at + ".Top" + std::to_string(t) + " = " + std::to_string(c.Slots[1].Int()) + "," +
                            std::to_string(c.Slots[2].Int()));
        }
        // The temporary TVar holds the reference until the end of the full statement, so the plain
        // pointer from Obj stays valid during the walk. The same pattern carries the nested walks
        // below.
        Values(at, Get(o, "Params").Obj());
        TVar pictures = Get(o, "PictList");
        // Obj is null when the answer is no object, so an object without a picture list adds no
        // lines here.
        if (pictures.Obj()) Marks(at + ".PictList", pictures.Obj());
    }
    void Layer(const std::string& at, IDispatch* layer)
    {
        Props(at, layer, {"Count", "Visible"});
        Values(at, Get(layer, "Params").Obj());
        for (int32_t i = 0; i < Get(layer, "Count").Int(); ++i)
            Object(at + ".Object" + std::to_string(i), Get(layer, "MapObject", i).Obj());
    }
    // Serves both the document's communication icons and the picture list of an object, since both
    // answer Count and Items.
    void Marks(const std::string& at, IDispatch* marks)
    {
        Props(at, marks, {"Count"});
        for (int32_t i = 0; i < Get(marks, "Count").Int(); ++i) {
            TVar mark = Get(marks, "Items", i);
            Props(at + ".Mark" + std::to_string(i), mark.Obj(), {"FiguresCount"});
            Values(at + ".Mark" + std::to_string(i), Get(mark.Obj(), "Params").Obj());
        }
    }
    void Page(const std::string& at, IDispatch* page)
    {
        // The background colour is view state: the map file does not keep it.
        Props(at, page, {"Discret", "Radius"});
        // Four outputs and no index: the zeros are placeholders, and all four slots are read back.
        THostCall size = Invoke(page, "GetSize", DISPATCH_METHOD, Args(0, 0, 0, 0), false);
        for (int k = 0; k < 4; ++k) Value(at + ".Size" + std::to_string(k), size.Slots[size_t(k)]);
        Values(at, Get(page, "Params").Obj());
        TVar levels = Get(page, "Map");
        for (int32_t l = 0; l < Get(levels.Obj(), "Count").Int(); ++l)
            Layer(at + ".Layer" + std::to_string(l), Get(levels.Obj(), "Layer", l).Obj());
        TVar comms = Get(page, "Communications");
        for (int32_t l = 0; l < Get(comms.Obj(), "Count").Int(); ++l) {
            TVar level = Get(comms.Obj(), "Layer", l);
            const std::string lat = at + ".Level" + std::to_string(l);
            Props(lat, level.Obj(), {"Count", "Visible"});
            for (int32_t c = 0; c < Get(level.Obj(), "Count").Int(); ++c) {
                TVar comm = Get(level.Obj(), "CommObject", c);
                const std::string cat = lat + ".Comm" + std::to_string(c);
                Props(cat, comm.Obj(),
                      {"Color", "FillMarkIndex", "MarkIndex", "NodesCount", "HSize", "VSize", "Width", "TextID"});
                Props(cat + ".State", Get(comm.Obj(), "State").Obj(), {"Count", "CurrentState", "MarkIndex"});
                Values(cat, Get(comm.Obj(), "Params").Obj());
                for (int32_t n = 0; n < Get(comm.Obj(), "NodesCount").Int(); ++n) {
                    TVar node = Get(comm.Obj(), "Node", n);
                    const std::string nat = cat + ".Node" + std::to_string(n);
                    Props(nat, node.Obj(), {"X", "Y", "ActiveColor", "PassiveColor", "LinksCount"});
                    for (int32_t k = 0; k < Get(node.Obj(), "LinksCount").Int(); ++k) {
                        // Unlike GetTopCoord above, this call is read through its result, a record
                        // with the members NodeIndex and CommObject.
                        THostCall link = Invoke(node.Obj(), "GetLink", DISPATCH_METHOD, Args(k, 0, 0));
                        Value(nat + ".Link" + std::to_string(k), Field(link.Result.Obj(), "NodeIndex"));
                        // The linked communication is named by its TextID, because object pointers
                        // differ between the saved and the opened document.
                        Value(nat + ".Link" + std::to_string(k) + ".Comm",
                              Get(Field(link.Result.Obj(), "CommObject").Obj(), "TextID"));
                    }
                }
            }
        }
    }
    // The whole map through the lists a host took from the document.
    void Map(IDispatch* pages, IDispatch* mapMarks, IDispatch* commMarks, IDispatch* params)
    {
        Values("Document", params);
        // The icon collection is walked as a layer since it answers Visible, Params and MapObject;
        // the communication icons answer Items instead and go through Marks.
        Layer("MapMarks", mapMarks);
        Marks("CommMarks", commMarks);
        Props("Pages", pages, {"Count", "CurrentPage"});
        for (int32_t p = 0; p < Get(pages, "Count").Int(); ++p)
            Page("Page" + std::to_string(p), Get(pages, "Page", p).Obj());
    }
};

// The long round trip: build a map by name through Invoke, save it, open it in a second document,
// and compare everything TWalk can read of the two. Values that the map file does not keep must
// stay out of TWalk, or the comparison at the end fails.
TEST(AutomationHost, AHostBuildsTracesSavesAndOpensAMap)
{
    TTempFolder folder;
    const std::string path = folder.File("walk.ovm");
    // The creation reference belongs to the test and is given back by the Release at the end. The
    // lists fetched below carry references of their own, which their owners drop after that.
    TMapDocument* doc = new TMapDocument;
    IDispatch* d = doc;
    TOwned<IDispatch> pages = GetObj(d, "Pages");
    ASSERT_EQ(Call(pages.get(), "Add", 637103200, 100).Int(), 0);
    TOwned<IDispatch> page = GetObj(pages.get(), "Page", 0);
    Put(page.get(), "BGColor", 0xE0E0E0);
    // Value takes a key and then the new value. The key is a name here and a number elsewhere in
    // this test; both forms reach the same kind of value.
    Put(Get(page.get(), "Params").Obj(), "Value", "PageName", "Центр");
    TOwned<IDispatch> levels = GetObj(page.get(), "Map");
    EXPECT_EQ(Call(levels.get(), "Add").Int(), 0);
    EXPECT_EQ(Call(levels.get(), "Add").Int(), 1);
    TOwned<IDispatch> layer = GetObj(levels.get(), "Layer", 1);

    // A line with tops and a caption value.
    TOwned<IDispatch> line = GetObj(layer.get(), "MapObject", Call(layer.get(), "Add", 1).Int());
    // Three tops, which the walk later reads back one by one with GetTopCoord.
    for (auto [x, y] : {std::pair{40, 40}, {360, 40}, {360, 200}}) Call(line.get(), "AddTop", x, y);
    Put(line.get(), "LineWidth", 3);
    Put(line.get(), "Color", 0x0000C0);
    Put(line.get(), "CaptionX", 60);
    Put(line.get(), "CaptionY", 8);
    Put(line.get(), "CaptionSize", 18);
    Put(Get(line.get(), "Params").Obj(), "Value", "Caption", "Главная улица");

    // An icon object showing an entry of the icon collection, a complex icon with a picture.
    TOwned<IDispatch> mapMarks = GetObj(d, "MapMarks");
    TOwned<IDispatch> entry = GetObj(mapMarks.get(), "MapObject", Call(mapMarks.get(), "Add", 3).Int());
    TOwned<IDispatch> pictures = GetObj(entry.get(), "PictList");
    TOwned<IDispatch> picture = GetObj(pictures.get(), "Items", Call(pictures.get(), "Add").Int());
    Call(picture.get(), "AddFigure", 3, 0, 0, 30, 30, 0, 0, 0, 0, 0, 0x00A000, 2);
    Call(picture.get(), "AddFigure", 1, 0, 15, 30, 15, 0, 0, 0, 0, 0, -1, 2);
    Put(entry.get(), "Color", 0x00FFFFFF); // selects picture 0
    // The host names the entry and the icon below, or a read gives them new GUIDs.
    Put(GetObj(entry.get(), "Params").get(), "Value", "GUID", "{00000000-0000-4000-8000-000000000001}");
    Put(GetObj(picture.get(), "Params").get(), "Value", "MarkName", "Дерево");
    TOwned<IDispatch> icon = GetObj(layer.get(), "MapObject", Call(layer.get(), "Add", 2).Int());
    Put(icon.get(), "MarkIndex", 0);
    Put(icon.get(), "Color", 0x00FFFFFF);
    Call(icon.get(), "Move", 100, 100);
    // The width comes by way of MarkIndex 0 from the entry's picture, whose figures span 0 to 30.
    EXPECT_EQ(Get(icon.get(), "Width").Int(), 30);

    // A vector icon with figures in the communication icons, two communications that
    // meet, and a point symbol.
    TOwned<IDispatch> commMarks = GetObj(d, "CommMarks");
    TOwned<IDispatch> mark = GetObj(commMarks.get(), "Items", Call(commMarks.get(), "Add").Int());
    Call(mark.get(), "AddFigure", 2, 0, 0, 16, 16, 0, 0, 0, 0, 0, 0xFF0000, 1);
    Call(mark.get(), "AddFigure", 5, 8, 0, 16, 16, 0, 16, 0, 0, 0xFFFFFF, -1, 1);
    Put(GetObj(mark.get(), "Params").get(), "Value", 1000000, "{00000000-0000-4000-8000-000000000002}");
    Put(GetObj(mark.get(), "Params").get(), "Value", "MarkName", "Колодец");
    TOwned<IDispatch> comms = GetObj(page.get(), "Communications");
    TOwned<IDispatch> level = GetObj(comms.get(), "Layer", Call(comms.get(), "Add").Int());
    TOwned<IDispatch> a = GetObj(level.get(), "CommObject", Call(level.get(), "Add").Int());
    TOwned<IDispatch> b = GetObj(level.get(), "CommObject", Call(level.get(), "Add").Int());
    TOwned<IDispatch> symbol = GetObj(level.get(), "CommObject", Call(level.get(), "Add").Int());
    Call(a.get(), "AddNode", 40, 300);
    Call(a.get(), "AddNode", 250, 300);
    Call(b.get(), "AddNode", 250, 300);
    Call(b.get(), "AddNode", 250, 450);
    Put(a.get(), "Color", 0x0000FF);
    Put(b.get(), "Width", 3);
    Call(symbol.get(), "AddNode", 300, 240);
    // A put also answers: 0 means the index was taken. A communication without an icon library
    // answers -1, as the page list test below shows.
    EXPECT_EQ(Put(symbol.get(), "MarkIndex", 0).Int(), 0);
    // Node 1 of a and node 0 of b both lie at (250, 300). The link is there before BuildModel is
    // called, so placing the nodes was enough to make it.
    TOwned<IDispatch> junction = GetObj(a.get(), "Node", 1);
    EXPECT_EQ(Get(junction.get(), "LinksCount").Int(), 1);
    EXPECT_EQ(Call(comms.get(), "BuildModel").Type(), VT_NULL);

    // Geographic round trip.
    THostCall lin = Invoke(page.get(), "GeoToLinearCoord", DISPATCH_METHOD, Args(55.75, 37.62, 0, 0));
    THostCall geo =
        Invoke(page.get(), "LinearToGeoCoord", DISPATCH_METHOD, Args(lin.Slots[2].Int(), lin.Slots[3].Int(), 0, 0));
    // Linear coordinates are integers, so the way back cannot be exact and a tolerance is needed.
    EXPECT_NEAR(Field(geo.Result.Obj(), "Lat").Double(), 55.75, 1e-3);
    EXPECT_NEAR(Field(geo.Result.Obj(), "Lon").Double(), 37.62, 1e-3);

    // The host saves through the model (no member saves), then opens the map into
    // another document through Invoke; the lists it took before see the new map.
    EXPECT_FALSE(doc->SaveToFile(path));
    TWalk before;
    before.Map(pages.get(), mapMarks.get(), commMarks.get(), Get(d, "Params").Obj());

    auto* other = new TMapDocument;
    IDispatch* o = other;
    // Taken before Open on purpose: the document must fill these same list objects with the new
    // map rather than put others in their place. The pointer comparisons after Open and the second
    // walk both rest on that.
    TOwned<IDispatch> heldPages = GetObj(o, "Pages");
    TOwned<IDispatch> heldMapMarks = GetObj(o, "MapMarks");
    TOwned<IDispatch> heldCommMarks = GetObj(o, "CommMarks");
    TOwned<IDispatch> heldParams = GetObj(o, "Params");
    TMessages messages;
    EXPECT_EQ(Call(o, "Open", path.c_str()).Int(), 0);
    EXPECT_TRUE(messages.Texts.empty());
    EXPECT_EQ(Get(o, "Pages").Obj(), heldPages.get());
    EXPECT_EQ(Get(o, "MapMarks").Obj(), heldMapMarks.get());
    EXPECT_EQ(Get(o, "CommMarks").Obj(), heldCommMarks.get());
    EXPECT_EQ(Get(o, "Params").Obj(), heldParams.get());
    TWalk after;
    after.Map(heldPages.get(), heldMapMarks.get(), heldCommMarks.get(), heldParams.get());
    // A floor on the size, so that two walks that both found next to nothing cannot pass as equal.
    EXPECT_GT(before.Lines.size(), 150u);
    // This one is an ASSERT because the loop below indexes both vectors with the same k.
    ASSERT_EQ(before.Lines.size(), after.Lines.size());
    for (size_t k = 0; k < before.Lines.size(); ++k) EXPECT_EQ(before.Lines[k], after.Lines[k]);

    // The opened icon object still shows the collection entry of its new document.
    TOwned<IDispatch> openedPage = GetObj(heldPages.get(), "Page", 0);
    // Each inner GetObj is a temporary whose reference lasts until the statement ends, long enough
    // for the next lookup. Object 1 is the icon, since the line was added to the layer first.
    TOwned<IDispatch> openedIcon =
        GetObj(GetObj(GetObj(openedPage.get(), "Map").get(), "Layer", 1).get(), "MapObject", 1);
    Put(openedIcon.get(), "MarkIndex", 0);
    EXPECT_EQ(Get(openedIcon.get(), "Width").Int(), 30);
    other->Release();
    doc->Release();
}

// Open must report a failure by message and by its answer, leave the current map alone, and live
// through the loss of the host's last reference while the message is showing.
TEST(AutomationHost, OpenFailsWithItsMessagesAndSurvivesTheHostLettingGo)
{
    TAutomationMap map;
    TMessages messages;
    EXPECT_EQ(Call(map.Doc, "Open", "/nonexistent/folder/map.ovm").Int(), 1);
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_EQ(messages.Texts[0], "Ошибка открытия файла");
    // The fixture's single page is still there: a failed Open does not empty the document.
    EXPECT_EQ(map.Doc->Pages()->get_Count(), 1);
    // A folder is no map file.
    TTempFolder folder;
    EXPECT_EQ(Call(map.Doc, "Open", std::filesystem::temp_directory_path().c_str()).Int(), 1);
    // The path is the host's wide text in UTF-8, also beyond the ANSI code page.
    const std::string path = folder.File("\u5730\u56fe.ovm");
    map.Doc->SaveToFile(path);
    // The plain text constructor of TVar goes through the ANSI code page, which these characters
    // do not survive. Wide hands them over unchanged.
    std::u16string widePath = QString::fromStdString(path).toStdU16String();
    EXPECT_EQ(Call(map.Doc, "Open", TVar::Wide(widePath)).Int(), 0);
    EXPECT_EQ(map.Doc->Pages()->get_Count(), 1);

    // The host releases its only reference from inside the message box.
    auto* doc = new TMapDocument;
    doc->Pages()->Add(637103200, 100);
    // This drops the count from 1 to 0 as far as the host is concerned, so the call in progress
    // needs a reference of its own to finish and answer 1. After it returns, doc must not be
    // touched, and there is no Release to match the new.
    messages.OnMessage = [&] { doc->Release(); };
    EXPECT_EQ(Call(doc, "Open", "/nonexistent/folder/map.ovm").Int(), 1);
    // One message for the missing file, one for the folder, none for the map that opened, and one
    // for the last call.
    EXPECT_EQ(messages.Texts.size(), 3u);
}

// Calls every member of an element with every form and a few argument counts; each
// call answers one of the frame's codes.
void CallEverything(IDispatch* o)
{
    // The range starts at 0, which is no member's id, and runs past 23, the id of ConstSize.
    // Twelve arguments are what AddFigure takes; the other counts meet shorter members or are
    // refused.
    for (DISPID id = 0; id <= 24; ++id)
        for (WORD flags : {WORD(GetOrCall), WORD(DISPATCH_PROPERTYPUT)})
            for (size_t n : {0, 1, 2, 3, 4, 12}) {
                std::vector<TVar> args(n);
                // A first argument of 0 names an existing item where there is one, so many calls
                // really act, deletions included. The element may look quite different afterwards,
                // and later checks must not rely on its earlier contents.
                for (size_t k = 1; k < n; ++k) args[k] = TVar(1);
                if (n) args[0] = TVar(0);
                THostCall c = InvokeId(o, id, flags, std::move(args));
                EXPECT_TRUE(c.Hr == S_OK || c.Hr == DISP_E_BADPARAMCOUNT || c.Hr == DISP_E_TYPEMISMATCH ||
                            c.Hr == DISP_E_EXCEPTION)
                    << id;
            }
}

// Keeps one counted reference for each element a host could hold, in Items. The named pointers are
// borrowed from there and stay good as long as this object lives.
struct THeld {
    std::vector<TOwned<IDispatch>> Items;
    IDispatch* Page = nullptr;
    IDispatch* Layer = nullptr;
    IDispatch* ObjectValues = nullptr;
    IDispatch* Node = nullptr;
    // Takes over the reference and returns the plain pointer. That pointer names the element, not
    // its place in the vector, so it survives a later push_back that moves the storage.
    IDispatch* Add(TOwned<IDispatch> o)
    {
        Items.push_back(std::move(o));
        return Items.back().get();
    }
    // Every kind of element below the document, reached as a host does.
    explicit THeld(IDispatch* doc)
    {
        IDispatch* pages = Add(GetObj(doc, "Pages"));
        Page = Add(GetObj(pages, "Page", 0));
        IDispatch* levels = Add(GetObj(Page, "Map"));
        Layer = Add(GetObj(levels, "Layer", 0));
        IDispatch* line = Add(GetObj(Layer, "MapObject", 0));
        ObjectValues = Add(GetObj(line, "Params"));
        Add(GetObj(Layer, "Params"));
        // Object 2 is the complex icon. It is held just for the lookup, so what stays in Items is
        // a picture list whose owner the host does not hold.
        Add(GetObj(GetObj(Layer, "MapObject", 2).get(), "PictList"));
        IDispatch* comms = Add(GetObj(Page, "Communications"));
        IDispatch* level = Add(GetObj(comms, "Layer", 0));
        IDispatch* comm = Add(GetObj(level, "CommObject", 0));
        // Node 1 is the end at (100, 0), the one with a link to follow.
        Node = Add(GetObj(comm, "Node", 1));
        Add(GetObj(comm, "State"));
        Add(GetObj(comm, "Params"));
        Add(GetObj(level, "Params"));
        Add(GetObj(Page, "Params"));
        IDispatch* commMarks = Add(GetObj(doc, "CommMarks"));
        IDispatch* mark = Add(GetObj(commMarks, "Items", 0));
        Add(GetObj(mark, "Params"));
        Add(GetObj(doc, "MapMarks"));
        Add(GetObj(doc, "Params"));
    }
};

// Runs the same checks after each of three ways an owner can go. In every round the elements in
// held have nothing but the host's references to count on.
TEST(AutomationHost, ElementsHeldAfterTheirOwnersWent)
{
    TTempFolder folder;
    const std::string path = folder.File("other.ovm");
    {
        // The inner scope releases this document once the file is written, so the rounds below
        // open a map that no live document shares.
        TAutomationMap other;
        other.Doc->SaveToFile(path);
    }
    // The document released, another map opened, or the owner deleted the element.
    enum { ReleaseDocument, OpenAnother, DeleteFromOwners };
    for (int way : {ReleaseDocument, OpenAnother, DeleteFromOwners}) {
        SCOPED_TRACE(way);
        // On the heap, since one of the rounds has to destroy the fixture in the middle of the
        // test.
        auto* map = new TAutomationMap;
        // The saved file says "Road" for this caption. After OpenAnother the text "Kept" can
        // therefore come from nothing but the held element.
        map->Line->get_Params()->SetValueText(ObjectCaptionParamId, "Kept");
        THeld held(map->Doc);
        if (way == ReleaseDocument) {
            delete map;
        } else if (way == OpenAnother) {
            EXPECT_EQ(Call(map->Doc, "Open", path.c_str()).Int(), 0);
        } else {
            // From the inside out: the communication goes before its level, the object before its
            // layer, and the page last. Each Delete thus takes an element out of an owner that is
            // still in place.
            Call(GetObj(GetObj(held.Page, "Communications").get(), "Layer", 0).get(), "Delete", 0);
            Call(GetObj(held.Page, "Communications").get(), "Delete", 0);
            Call(held.Layer, "Delete", 0);
            Call(GetObj(held.Page, "Map").get(), "Delete", 0);
            Call(map->Doc->CommMarks(), "Delete", 0);
            Call(map->Doc->Pages(), "Delete", 0);
        }
        // A held element answers from its own data.
        EXPECT_EQ(Get(held.ObjectValues, "Value", "Caption").Text(), "Kept");
        // A node that left its communication has no page to follow its links on.
        EXPECT_EQ(Call(held.Node, "GetLink", 0, 0, 0).Type(), way == DeleteFromOwners ? VT_NULL : VT_DISPATCH);
        // The map began with two layers, and just the round with deletions removed one. This has
        // to be read before CallEverything, which changes the counts.
        EXPECT_EQ(Get(GetObj(held.Page, "Map").get(), "Count").Int(), way == DeleteFromOwners ? 1 : 2);
        for (auto& item : held.Items) CallEverything(item.get());
        // New items of a page without a document have no icon libraries.
        TOwned<IDispatch> levels = GetObj(held.Page, "Map");
        // The index comes from the answer of Add, because after CallEverything nobody knows how
        // many layers are left.
        TOwned<IDispatch> layer = GetObj(levels.get(), "Layer", Call(levels.get(), "Add").Int());
        TOwned<IDispatch> icon = GetObj(layer.get(), "MapObject", Call(layer.get(), "Add", 2).Int());
        // The put answers 0 even without a library, but the icon finds no entry to take a size
        // from and its Width stays 0.
        EXPECT_EQ(Put(icon.get(), "MarkIndex", 0).Int(), 0);
        EXPECT_EQ(Get(icon.get(), "Width").Int(), 0);
        // In the first round the fixture is already gone. In the other two it goes here, before
        // held drops its references at the end of the round.
        if (way != ReleaseDocument) delete map;
    }
}

// A page list must go on working by itself: it adds and deletes pages, and an added page takes
// levels, communications and nodes with no document behind it.
TEST(AutomationHost, APageListHeldAfterItsDocumentWent)
{
    auto* map = new TAutomationMap;
    TOwned<IDispatch> pages = GetObj(map->Doc, "Pages");
    TOwned<IDispatch> page = GetObj(pages.get(), "Page", 0);
    delete map;
    EXPECT_EQ(Get(pages.get(), "Count").Int(), 1);
    // Answers 1, as the page from the fixture still has index 0.
    EXPECT_EQ(Call(pages.get(), "Add", 637103200, 100).Int(), 1);
    TOwned<IDispatch> added = GetObj(pages.get(), "Page", 1);
    TOwned<IDispatch> levels = GetObj(added.get(), "Communications");
    TOwned<IDispatch> level = GetObj(levels.get(), "Layer", Call(levels.get(), "Add").Int());
    TOwned<IDispatch> comm = GetObj(level.get(), "CommObject", Call(level.get(), "Add").Int());
    Call(comm.get(), "AddNode", 1, 1);
    EXPECT_EQ(Put(comm.get(), "MarkIndex", 0).Int(), -1); // no icon library
    // Removes the fixture's page from the list while page holds it. The count falls from 2 to 1,
    // and the removed page must still answer the calls below.
    Call(pages.get(), "Delete", 0);
    EXPECT_EQ(Get(pages.get(), "Count").Int(), 1);
    CallEverything(page.get());
}

} // namespace

namespace {

TEST(AutomationHost, ValuesKeepTheirDefinitionsAfterTheirOwnerWent)
{
    auto* map = new TAutomationMap;
    TOwned<IDispatch> values = GetObj(map->Line, "Params");
    delete map; // the object, its layer, page and document go
    EXPECT_EQ(Get(values.get(), "Value", "Caption").Text(), "Road");
    // Number 2 and the name "Caption" lead to the same value. Finding either needs the definition,
    // so the values have to keep the definitions alive without the document.
    EXPECT_EQ(Call(values.get(), "Name", 2).Text(), "Caption");
    Put(values.get(), "Value", 2, "Lane");
    EXPECT_EQ(Get(values.get(), "Value", 2).Text(), "Lane");
}

} // namespace

namespace {

// The icon first shows an entry of the collection, then leaves its layer, and then the collection
// itself goes. From the Delete on it must not reach for the collection any more.
TEST(AutomationHost, AnObjectDeletedFromItsLayerForgetsTheIconCollection)
{
    auto* map = new TAutomationMap;
    TOwned<IDispatch> icon = GetObj(map->Layer, "MapObject", 1);
    EXPECT_EQ(Put(icon.get(), "MarkIndex", 0).Int(), 0);
    // The 8 is the mask width of entry 0 in the fixture.
    EXPECT_EQ(Get(icon.get(), "Width").Int(), 8);
    Call(map->Layer, "Delete", 1);
    delete map;
    EXPECT_EQ(Put(icon.get(), "MarkIndex", 0).Int(), 0);
    // The index is accepted as before, but there is no entry behind it, so the width falls from 8
    // to 0.
    EXPECT_EQ(Get(icon.get(), "Width").Int(), 0);
}

} // namespace

namespace {

// Separates what a node finds through its page from what it finds among the levels: the first ends
// with the page, the second goes on for as long as the levels are held.
TEST(AutomationHost, LevelsHeldAfterTheirPageWent)
{
    TAutomationMap map;
    // Binds the node to object 0 of layer 0, which is the fixture's line.
    map.Comm->Node(0)->BoundObject() = {0, 0};
    TOwned<IDispatch> levels = GetObj(map.Page, "Communications");
    TOwned<IDispatch> node = GetObj(GetObj(GetObj(levels.get(), "Layer", 0).get(), "CommObject", 0).get(), "Node", 0);
    EXPECT_EQ(Get(node.get(), "MapObject").Obj(), static_cast<IDispatch*>(map.Line));
    Call(map.Doc->Pages(), "Delete", 0); // the page goes; the host keeps its levels
    // The binding is a pair of indices and needs the page's layers to become an object; without
    // them the answer is null.
    EXPECT_EQ(Get(node.get(), "MapObject").Type(), VT_NULL);
    // Links among the levels still lead somewhere.
    EXPECT_EQ(Call(map.Comm->Node(1), "GetLink", 0, 0, 0).Type(), VT_DISPATCH);
    EXPECT_EQ(Get(levels.get(), "Count").Int(), 2);
    // Must get by without a page, and so must the calls that follow.
    Call(levels.get(), "BuildModel");
    CallEverything(levels.get());
}

} // namespace
