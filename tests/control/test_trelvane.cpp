// The map view control: size, new maps, URL names and the cache folder, panning,
// clicks on objects and communications, the paint hook, the find window, several
// controls, and the inspectors beside it.
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/vcl/controls/PageControl.h"
#include "platform/vcl/core/CursorPos.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "tests/control/ControlTestSupport.h"
#include "trelvane/control/MapCacheName.h"
#include "trelvane/control/MapInspectors.h"
#include "trelvane/control/MapStateSelector.h"
#include "trelvane/control/Trelvane.h"
#include "trelvane/editors/MapFind.h"
#include "trelvane/editors/MapLayersEdit.h"
#include "trelvane/editors/MapObjEdit.h"
#include "trelvane/scripting/MapScriptData.h"

namespace {

// Each row pairs a URL with the cache name it should give. The accepted rows show that only the
// last component counts, that backslashes split like slashes, and that upper case is folded to
// lower.
TEST(CacheName, UrlNamesMapIntoTheFolderOrAreRefused)
{
    struct {
        const char* Url;
        const char* Name; // null: refused
    } cases[] = {
        {"http://Host/Maps/CITY.OVM", "city.ovm"},
        {"HTTPS://host/a\\b\\Plan.ovm", "plan.ovm"},
        {"http:plan.ovm", "plan.ovm"},
        {"http://host/", nullptr},
        {"http://host/.", nullptr},
        {"http://host/..", nullptr},
        {"http:..", nullptr},
        {"http:", nullptr},
        {"http://host/a\x01.ovm", nullptr},
        {"http://host/a\x7F", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Url);
        // The string starts empty for each row, so the check on a refused row also proves that no
        // half-built name was written to it.
        std::string name;
        EXPECT_EQ(MapCacheName(c.Url, name), c.Name != nullptr);
        EXPECT_EQ(name, c.Name ? c.Name : "");
    }
    std::string name;
    // Only the part after the last slash is measured: 255 characters pass and 256 fail, although
    // the whole URL is nine characters longer in both cases.
    EXPECT_TRUE(MapCacheName("http://h/" + std::string(255, 'a'), name));
    EXPECT_FALSE(MapCacheName("http://h/" + std::string(256, 'a'), name));
    // The explicit length of 12 keeps the embedded zero and the b after it. Built from the bare
    // literal, the string would end at the zero and the test would see a plain "a".
    EXPECT_FALSE(MapCacheName(std::string("http://h/a\0b", 12), name));
    EXPECT_TRUE(IsUrlMapName("HtTpS://x"));
    EXPECT_FALSE(IsUrlMapName("ftp://x"));
    // The scheme has to stand at the very start; a local path that merely contains "http:" stays a
    // file name.
    EXPECT_FALSE(IsUrlMapName("/home/http:x"));
}

// Every test gets its own application data folder and catches the boxes.
class MapControl : public testing::Test {
protected:
    // The members, Map among them, are already built when this body runs. So the tests rely on the
    // control looking up APPDATA when a name is set, not when it is constructed.
    MapControl()
    {
        const char* old = std::getenv("APPDATA");
        // The old value is copied because setenv may invalidate the pointer from getenv. The flag
        // tells a variable that was unset from one that was empty, so the destructor can restore
        // either state.
        if (old) FOldAppData = old, FHadAppData = true;
        setenv("APPDATA", Dir.path().toLocal8Bit().constData(), 1);
        SetModelMessageSink([this](const AnsiString& text) { ModelMessages.push_back(text); });
        Map.SetBounds(0, 0, 400, 300);
    }
    // The sink holds a pointer to this fixture, so it is removed here, before ModelMessages and
    // the other members are destroyed.
    ~MapControl() override
    {
        SetModelMessageSink(nullptr);
        if (FHadAppData)
            setenv("APPDATA", FOldAppData.c_str(), 1);
        else
            unsetenv("APPDATA");
    }
    std::string Cache() const { return Dir.path().toStdString() + "/Trelvane/Data"; }
    // A saved map with one page holding a box of 10 x 10 at (x, y).
    static void SaveMap(const std::string& path, int32_t x, int32_t y)
    {
        // The document is reference counted: the reference that comes with new is given up through
        // Release, not delete.
        auto* doc = new TMapDocument;
        doc->Pages()->AddPage();
        TMapPage* p = doc->Pages()->Page(0);
        AddBox(p->Layer(p->AddLayer()), x, y, 10, 10);
        doc->SaveToFile(path);
        doc->Release();
    }
    // Looked up on every call because set_FileName replaces the document; a page pointer kept
    // across it would belong to the old map.
    TMapPage* Page() const { return Map.Document()->Pages()->Current(); }

    // The order of these members matters. They are destroyed from the last to the first, so Map
    // goes while Dialogs still catches boxes and the temporary folder still exists.
    QTemporaryDir Dir;
    TScriptedDialogs Dialogs;
    std::vector<AnsiString> ModelMessages;
    TTrelvane Map{nullptr};

private:
    std::string FOldAppData;
    bool FHadAppData = false;
};

TEST_F(MapControl, KeepsAtLeast300By200)
{
    // Each side is raised on its own: 250 x 150 becomes 300 x 200, while 500 x 150 below keeps its
    // width and only grows to a height of 200.
    Map.SetBounds(0, 0, 250, 150);
    Map.FormResize(&Map);
    EXPECT_EQ(Map.Width(), 300);
    EXPECT_EQ(Map.Height(), 200);
    Map.SetBounds(0, 0, 500, 150);
    Map.FormResize(&Map);
    EXPECT_EQ(Map.Width(), 500);
    EXPECT_EQ(Map.Height(), 200);
}

TEST_F(MapControl, OpensFilesAndAnEmptyNameGivesANewMap)
{
    std::string file = Dir.path().toStdString() + "/one.ovm";
    SaveMap(file, 1000, 2000);
    Map.set_FileName(file);
    ASSERT_EQ(Map.Document()->Pages()->get_Count(), 1);
    EXPECT_EQ(Page()->ObjectCount(), 1);
    // Opening a map puts the view coordinate at the middle of the page's extents. The expected
    // values come from GetSize, so they follow the box that SaveMap wrote.
    int32_t vx, vy, l, t, w, h;
    Page()->GetSize(l, t, w, h);
    Page()->GetViewCoord(vx, vy);
    EXPECT_EQ(vx, l + w / 2);
    EXPECT_EQ(vy, t + h / 2);
    // The layers window shows the open page.
    EXPECT_EQ(Map.OwnLayersEdit()->MapPage(), Page());
    // The script data of the map is read into the real container.
    EXPECT_NE(dynamic_cast<TMapScriptData*>(Map.Document()->ScriptData()), nullptr);

    TMapDocument* before = Map.Document();
    // The extra reference keeps the old map alive after the control drops it. Without it the
    // pointer could not be examined below, and a new document might even reuse the same address.
    before->AddRef();
    Map.set_FileName("");
    EXPECT_NE(Map.Document(), before);
    EXPECT_EQ(Map.Document()->Pages()->get_Count(), 1);
    EXPECT_EQ(Page()->ObjectCount(), 0);
    // The old map, kept by someone else, no longer reaches the control.
    EXPECT_EQ(before->Pages()->LayersEdit(), nullptr);
    before->Release();
    EXPECT_TRUE(Dialogs.Boxes.empty());
}

TEST_F(MapControl, UrlNamesOpenTheCachedCopyInLowerCase)
{
    Map.set_FileName("http://host/x.ovm"); // makes the folder; nothing cached yet
    ASSERT_TRUE(QDir(QString::fromStdString(Cache())).exists());
    std::string cached = Cache() + "/city.ovm";
    SaveMap(cached, 5, 5);
    // The first open found no cached file and may have left a message, so the list is emptied
    // before the open that must succeed silently.
    ModelMessages.clear();
    Map.set_FileName("HTTP://HOST/MAPS/CITY.OVM");
    EXPECT_EQ(Map.get_FileName(), cached);
    EXPECT_EQ(Page()->ObjectCount(), 1);
    EXPECT_TRUE(ModelMessages.empty());
    EXPECT_EQ(Map.LoadProgress, 100);
}

TEST_F(MapControl, CachingOffKeepsTheFileAndFailsTheOpen)
{
    Map.set_FileName("http://host/x.ovm");
    std::string cached = Cache() + "/city.ovm";
    SaveMap(cached, 5, 5);
    // With caching off, the copy already in the folder must be neither opened nor removed, even
    // though its name matches the URL.
    Map.HTTPCaching = false;
    ModelMessages.clear();
    Map.set_FileName("http://host/city.ovm");
    struct stat st {};
    EXPECT_EQ(::stat(cached.c_str(), &st), 0) << "the user's file was deleted";
    EXPECT_EQ(ModelMessages.size(), 1u);   // the document's own failure
    EXPECT_EQ(Page()->ObjectCount(), 0);   // nothing opened
    EXPECT_NE(Map.get_FileName(), cached); // the absent download
    // rfind with position 0 only matches at the start, so this checks that the name still lies
    // inside the cache folder.
    EXPECT_EQ(Map.get_FileName().rfind(Cache() + "/", 0), 0u);
    EXPECT_EQ(Map.LoadProgress, 100);
}

TEST_F(MapControl, RefusedUrlNamesOpenNothing)
{
    Map.set_FileName("http://host/x.ovm");
    // A folder and a symbolic link to a map outside the cache.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Cache() + "/dir.ovm")));
    std::string outside = Dir.path().toStdString() + "/outside.ovm";
    SaveMap(outside, 5, 5);
    // The link leads to a valid map, so an empty page afterwards can only come from the refusal
    // and not from a file that failed to load.
    ASSERT_EQ(::symlink(outside.c_str(), (Cache() + "/link.ovm").c_str()), 0);
    // Two kinds of refusal are mixed here. The names dir.ovm and link.ovm are well formed and fail
    // because of what lies on the disk; the others fail on the text of the URL alone.
    const char* names[] = {"http://host/",        "http://host/.",        "http://host/..",   "http:..",
                           "http://host/dir.ovm", "http://host/link.ovm", "http://host/a\x02"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // Both lists are emptied for each name, so exactly one box must come from this name and
        // none can be left over from the one before.
        Dialogs.Boxes.clear();
        ModelMessages.clear();
        Map.set_FileName(name);
        ASSERT_EQ(Dialogs.Boxes.size(), 1u);
        EXPECT_EQ(Dialogs.Boxes[0].Text, "Error loading map!");
        EXPECT_TRUE(ModelMessages.empty()); // nothing was opened
        EXPECT_EQ(Page()->ObjectCount(), 0);
        EXPECT_EQ(Map.LoadProgress, 100);
    }
    struct stat st {};
    EXPECT_EQ(::stat(outside.c_str(), &st), 0);
}

TEST_F(MapControl, RightDragPansByScaleAndAccumulates)
{
    // At 50 percent one pixel covers two units, and the view moves against the drag: 7 pixels to
    // the right shift it by -14.
    Page()->set_Scale(50);
    Page()->SetViewCoord(0, 0);
    int moves = 0;
    Map.OnMapMove = [&](TObject* s, TMapPage* p) {
        EXPECT_EQ(s, &Map);
        EXPECT_EQ(p, Page());
        ++moves;
    };
    Map.FormMouseDown(&Map, mbRight, TShiftState(ssRight), 100, 100);
    Map.FormMouseMove(&Map, TShiftState(ssRight), 107, 100);
    int32_t vx, vy;
    Page()->GetViewCoord(vx, vy);
    EXPECT_EQ(vx, -14);
    EXPECT_EQ(vy, 0);
    EXPECT_EQ(moves, 1);

    // At 400 percent a pixel is a quarter unit: four single-pixel moves make one.
    Page()->set_Scale(400);
    Page()->SetViewCoord(0, 0);
    // The button is still down from the press above and the last position was 107. Three steps add
    // up to 0.75 unit, which must be kept and not rounded away; the fourth, to 111, completes one
    // unit and moves the view to -1.
    for (int i = 1; i <= 3; ++i) Map.FormMouseMove(&Map, TShiftState(ssRight), 107 + i, 100);
    Page()->GetViewCoord(vx, vy);
    EXPECT_EQ(vx, 0);
    Map.FormMouseMove(&Map, TShiftState(ssRight), 111, 100);
    Page()->GetViewCoord(vx, vy);
    EXPECT_EQ(vx, -1);

    // No click after a drag.
    int clicks = 0;
    Map.OnMapObjectClick = [&](TObject*, TMouseButton, TShiftState, TMapObject*) { ++clicks; };
    // The box covers the spot under the pointer, so a click would have hit an object. Only the
    // drag before the release can keep the count at zero.
    AddBox(Page()->Layer(Page()->AddLayer()), -10, -10, 1000, 1000);
    Map.FormMouseUp(&Map, mbRight, TShiftState(), 111, 100);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(Map.Pressed());
}

TEST_F(MapControl, MouseEventsInMapUnits)
{
    // At 50 percent the map position is the view corner plus twice the pixel: (3, 4) gives (1006,
    // 2008) and (5, 7) gives (1010, 2014).
    Page()->set_Scale(50);
    Page()->SetViewCoord(1000, 2000);
    std::vector<TPoint> down, move, up;
    Map.OnMapMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { down.push_back(TPoint(x, y)); };
    Map.OnMapMouseMove = [&](TObject*, TShiftState, int x, int y) { move.push_back(TPoint(x, y)); };
    Map.OnMapMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) { up.push_back(TPoint(x, y)); };
    Map.FormMouseMove(&Map, TShiftState(), 3, 4);
    Map.FormMouseDown(&Map, mbLeft, TShiftState(ssLeft), 5, 7);
    Map.FormMouseUp(&Map, mbLeft, TShiftState(), 5, 7);
    EXPECT_EQ(move, std::vector<TPoint>{TPoint(1006, 2008)});
    EXPECT_EQ(down, std::vector<TPoint>{TPoint(1010, 2014)});
    EXPECT_EQ(up, std::vector<TPoint>{TPoint(1010, 2014)});
}

TEST_F(MapControl, CommunicationsBeatObjectsAndTheRightClickOpensThePicker)
{
    TMapPage* page = Page();
    page->SetViewCoord(0, 0);
    // The box spans 90 to 130 on both axes and the communication sits at (100, 100), so a click at
    // (104, 104) is a candidate for both.
    TMapObject* box = AddBox(page->Layer(page->AddLayer()), 90, 90, 40, 40);
    TMapComms* level = page->Communications()->Layer(page->Communications()->Add());
    TMapComm* comm = AddPointComm(Map.Document(), level, 100, 100, 3);
    std::vector<TMapComm*> comms;
    std::vector<TMapObject*> objects;
    Map.OnCommObjectClick = [&](TObject* s, TMouseButton, TShiftState, TMapComm* c) {
        EXPECT_EQ(s, &Map);
        comms.push_back(c);
    };
    // Press and release share one position, so the pair counts as a click and not as a drag.
    auto click = [&](TMouseButton b, int x, int y) {
        Map.FormMouseDown(&Map, b, TShiftState(), x, y);
        Map.FormMouseUp(&Map, b, TShiftState(), x, y);
    };
    // Only OnCommObjectClick set.
    click(mbLeft, 104, 104);
    EXPECT_EQ(comms, std::vector<TMapComm*>{comm});
    EXPECT_FALSE(Map.StateSelector()->Form()->Visible());

    // From here both handlers are set, so an empty object list after the right click shows that
    // the communication took the click alone.
    Map.OnMapObjectClick = [&](TObject*, TMouseButton, TShiftState, TMapObject* o) { objects.push_back(o); };
    Map.CommStateSelector = true;
    // The picker opens at the cursor, so a fixed position stands in for the real mouse. The
    // previous source is put back right after the click to keep later tests unaffected.
    TCursorPosSource old = SetCursorPosSource([] { return TPoint(40, 50); });
    click(mbRight, 104, 104);
    SetCursorPosSource(old);
    EXPECT_EQ(comms.size(), 2u);
    EXPECT_TRUE(objects.empty());
    EXPECT_TRUE(Map.StateSelector()->Form()->Visible());
    EXPECT_EQ(Map.StateSelector()->Comm(), comm);
    EXPECT_EQ(Map.StateSelector()->Form()->Left(), 40);
    Map.StateSelector()->FormDeactivate(nullptr);

    // A hidden level is not hit: the object under it is.
    level->Visible = 0;
    click(mbLeft, 104, 104);
    EXPECT_EQ(objects, std::vector<TMapObject*>{box});
    // A suppressed level is not hit either.
    level->Visible = 1;
    level->Suppressed = 1;
    click(mbLeft, 104, 104);
    // The object count grows by one for each level state, while the communications stay at two,
    // from the earlier left and right clicks.
    EXPECT_EQ(objects.size(), 2u);
    EXPECT_EQ(comms.size(), 2u);
}

TEST_F(MapControl, PaintHookGetsTheViewRectangle)
{
    // The hook receives edges in map units, not a size: a 400 x 300 control with its corner at
    // (100, 200) gives a right edge of 500 and a bottom edge of 500.
    Page()->SetViewCoord(100, 200);
    std::vector<TRect> rects;
    Map.set_OnMapPaint([&](TObject* s, TDeviceContext&, TMapPage* p, TRect r) {
        EXPECT_EQ(s, &Map);
        EXPECT_EQ(p, Page());
        rects.push_back(r);
    });
    Map.Paint();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], TRect(100, 200, 500, 500));
    EXPECT_EQ(Map.Image().width(), 400);
}

TEST_F(MapControl, ProgressBoxShowsWhileLoading)
{
    // A white page makes the last check meaningful: the pixel at (20, 20) lies outside the box and
    // must keep this colour.
    Page()->set_BGColor(0xFFFFFF);
    Map.LoadProgress = 50;
    Map.Paint();
    QImage image = Map.Image();
    Map.LoadProgress = 100;
    ASSERT_FALSE(image.isNull());
    // Box from (130, 105) to (270, 195); bar frame (148, 140)-(252, 160); red bar
    // from (150, 142) 50 pixels long.
    EXPECT_EQ(image.pixel(135, 110) & 0xFFFFFF, 0xAFAFAFu);
    // The mask drops the alpha byte. At 50 percent the bar covers x from 150 to 200, so 160 is
    // red, while 230 still shows the grey of the box.
    EXPECT_EQ(image.pixel(160, 150) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(230, 150) & 0xFFFFFF, 0xAFAFAFu);
    EXPECT_EQ(image.pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(MapControl, FindFocusCentresThePointAndNeedsAPage)
{
    Page()->set_Scale(50);
    Map.OnFindFocused(nullptr, 1000, 1000);
    int32_t vx, vy;
    Page()->GetViewCoord(vx, vy);
    // The middle of the 400 x 300 control is pixel (200, 150). At two units per pixel the corner
    // must lie 400 and 300 units before the point, at (600, 700).
    EXPECT_EQ(vx, 1000 - 200 * 2);
    EXPECT_EQ(vy, 1000 - 150 * 2);
    // The find window's own focus callback reaches the control.
    Map.FindWindow()->OnFocus(nullptr, 0, 0);
    Page()->GetViewCoord(vx, vy);
    EXPECT_EQ(vx, -400);

    Map.ShowFindDialog();
    EXPECT_TRUE(Map.get_FindDialog());
    EXPECT_EQ(Map.FindWindow()->Page(), Page());
    // Hidden first, so that the final check shows ShowFindDialog declining to open without a page,
    // and not a window left from the call above.
    Map.FindWindow()->Form()->Hide();
    Map.Document()->Pages()->set_CurrentPage(-1);
    Map.ShowFindDialog();
    EXPECT_FALSE(Map.get_FindDialog());
}

TEST(MapControls, TwoControlsGoInEitherOrder)
{
    for (bool firstFirst : {true, false}) {
        auto* a = new TTrelvane(nullptr);
        auto* b = new TTrelvane(nullptr);
        // On the first pass the swap makes the control built second go first; on the second pass
        // the one built first goes. The survivor must still open its find window, whichever of the
        // two it is.
        if (firstFirst) std::swap(a, b);
        delete a;
        b->ShowFindDialog();
        EXPECT_TRUE(b->get_FindDialog());
        delete b;
    }
}

// --- inspectors ---

TEST(LayerInspector, SetBoundsMovesAndKeepsTheSize)
{
    TMapLayerInspector inspector(nullptr);
    TForm* form = inspector.LayersEdit()->Form();
    // The size is read before the call because the width and height of 500 passed below must be
    // ignored.
    int w = form->Width(), h = form->Height();
    inspector.SetBounds(10, 20, 500, 500);
    EXPECT_EQ(form->Left(), 10);
    EXPECT_EQ(form->Top(), 20);
    EXPECT_EQ(form->Width(), w);
    EXPECT_EQ(form->Height(), h);
}

TEST(PropertyInspector, ParentMakesAFreshWindow)
{
    TMapPropertyInspector inspector(nullptr);
    int calls = 0;
    inspector.OnPropertyChange() = [&](TObject*) { ++calls; };
    inspector.set_ReadOnly(true);
    TMapObjEdit* before = inspector.ObjEdit();
    TForm host(nullptr);
    // Setting a parent replaces the edit window, so the handler and the read-only flag set on the
    // old one are gone. Callers have to set both again afterwards, as the test does with the
    // handler.
    inspector.set_Parent(&host);
    EXPECT_NE(inspector.ObjEdit(), nullptr);
    EXPECT_FALSE(inspector.OnPropertyChange());
    EXPECT_FALSE(inspector.get_ReadOnly());
    (void)before;
    inspector.OnPropertyChange() = [&](TObject*) { ++calls; };
    inspector.OnPropertyChange()(nullptr);
    EXPECT_EQ(calls, 1);
    // The host is declared after the inspector and so is destroyed first; the window is taken off
    // it while both still exist.
    inspector.set_Parent(nullptr);
}

TEST(LayerInspector, AttachedThenDestroyedGivesTheControlItsOwnWindowBack)
{
    TTrelvane map(nullptr);
    std::vector<int> pages;
    map.OnLayersPageChange = [&](TObject* s, int32_t index) {
        EXPECT_EQ(s, &map);
        pages.push_back(index);
    };
    auto* inspector = new TMapLayerInspector(nullptr);
    // Attaching must replace this handler with the control's own. If it survived, the call to
    // OnEditChange below would fail the test.
    inspector->OnEditChange() = [](TObject*) { FAIL() << "the control rewires it"; };
    map.SetLayerInspector(inspector);
    EXPECT_EQ(map.LayersWindow(), inspector->LayersEdit());
    EXPECT_EQ(map.Document()->Pages()->LayersEdit(), inspector->LayersEdit());
    EXPECT_EQ(inspector->LayersEdit()->MapPage(), map.Document()->Pages()->Current());
    // Changing the index from code must not report by itself: the list holds a single 1 after the
    // handler is called by hand.
    inspector->LayersEdit()->PageControl()->SetActivePageIndex(1);
    inspector->OnEditChange()(inspector->LayersEdit()->PageControl());
    EXPECT_EQ(pages, std::vector<int>{1});

    delete inspector; // ASan: nothing keeps the window
    EXPECT_EQ(map.LayersWindow(), map.OwnLayersEdit());
    EXPECT_EQ(map.Document()->Pages()->LayersEdit(), map.OwnLayersEdit());
    // After the inspector is gone, a page change and a visibility change go through the control's
    // own window. Together they add exactly one report to the one from before.
    map.Document()->Pages()->set_CurrentPage(0);
    map.LayersVisibleChange(nullptr);
    EXPECT_EQ(pages.size(), 2u);
}

TEST(LayerInspector, OutlivesTheControlUnwired)
{
    TMapLayerInspector inspector(nullptr);
    {
        // The inner block destroys the control first, the reverse of the test above. The inspector
        // must then hold neither a link to it nor handlers that would call into it.
        TTrelvane map(nullptr);
        map.SetLayerInspector(&inspector);
    }
    EXPECT_EQ(inspector.AttachedTo(), nullptr);
    EXPECT_FALSE(inspector.OnEditChange());
    EXPECT_FALSE(inspector.OnMapVisibleChange());
}

} // namespace
