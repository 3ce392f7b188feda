// Copy, cut and paste through the offscreen platform's clipboard, and select all.
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include "app/commands/ClipboardCommands.h"
#include "platform/rtl/Streams.h"
#include "tests/app/commands/test_edit_host.h"
#include "trelvane/model/core/CountedRef.h"
#include "trelvane/model/document/MapHistory.h"

namespace {

// An icon collection entry with a GUID, and a communication icon with one.
int AddIconEntry(TMapDocument* doc, const char* guid)
{
    int i = doc->MapMarks()->Add(okRaster);
    TMapObject* e = doc->MapMarks()->get_MapObject(i);
    // The size differs from AddRaster's 4 by 4, so a pasted icon shows whether it took its entry's
    // size.
    e->SetMaskSize(6, 4);
    e->get_Params()->SetValueText(ObjectGuidParamId, guid);
    return i;
}

int AddCommMark(TMapDocument* doc, const char* guid)
{
    int i = doc->CommMarks()->Add();
    doc->CommMarks()->get_Items(i)->get_Params()->SetValueText(MarkGuidParamId, guid);
    return i;
}

TMapObject* AddRaster(TMapObjects* layer, int x, int y, bool selected)
{
    TMapObject* o = layer->get_MapObject(layer->Add(okRaster));
    o->SetMaskSize(4, 4);
    o->SetPos(x, y);
    o->Selected = selected;
    return o;
}

TMapComm* AddComm(TMapComms* level, int x, int y, bool selected)
{
    TMapComm* c = level->CommObject(level->Add());
    // Two nodes, the second 10 right and 5 down, so that the line has an extent.
    c->AddNode(x, y);
    c->AddNode(x + 10, y + 5);
    c->Selected = selected;
    return c;
}

// The load result is not checked here; a test that depends on it asks LoadResult itself.
TOwned<TMapDocument> Read(const std::vector<uint8_t>& bytes)
{
    TOwned<TMapDocument> doc(new TMapDocument);
    TMemoryStream stream(bytes);
    doc->LoadFromStream(stream, 0);
    return doc;
}

std::vector<uint8_t> ClipboardBytes()
{
    std::vector<uint8_t> bytes;
    Clipboard().GetData(RegisterClipboardFormat("MapObjectFormat"), bytes);
    return bytes;
}

void OfferForeignData()
{
    auto* data = new QMimeData;
    data->setText("text");
    // The clipboard takes ownership of the data, so it is not deleted here. It holds plain text
    // and no map format.
    QGuiApplication::clipboard()->setMimeData(data);
}

TEST(ClipboardCopy, AMapOfOnePageLayerAndLevelWithTheSelectedItemsInOrderAndBothLibraries)
{
    TFakeEditHost host;
    AddIconEntry(host.Doc, "{ICON-A}");
    AddIconEntry(host.Doc, "{ICON-B}");
    AddCommMark(host.Doc, "{MARK-A}");
    // The objects stand at x 0, 10, 20, 30 and 40; those at 10 and 30 are selected, and the copy
    // must hold them in that order.
    for (int i = 0; i < 5; ++i) AddRaster(host.Layer(), i * 10, 0, i == 1 || i == 3);
    host.Page()->Discret = 250;
    TClipboardCommands(host).N32Click();
    // Copying changes nothing on the page, so no repaint is expected.
    EXPECT_EQ(host.Repaints, 0);
    TOwned<TMapDocument> copy = Read(ClipboardBytes());
    ASSERT_EQ(copy->LoadResult(), 0);
    ASSERT_EQ(copy->Pages()->get_Count(), 1);
    TMapPage* page = copy->Pages()->Page(0);
    EXPECT_EQ(page->Discret, 250);
    ASSERT_EQ(page->LayerCount(), 1);
    ASSERT_EQ(page->Communications()->get_Count(), 1);
    ASSERT_EQ(page->Layer(0)->get_Count(), 2);
    EXPECT_EQ(page->Layer(0)->get_MapObject(0)->get_X(), 10);
    EXPECT_EQ(page->Layer(0)->get_MapObject(1)->get_X(), 30);
    // The level is there even when objects are copied, but it stays empty.
    EXPECT_EQ(page->Communications()->Layer(0)->get_Count(), 0);
    // Both icon entries travel along although no copied object uses one.
    EXPECT_EQ(copy->MapMarks()->get_Count(), 2);
    EXPECT_EQ(copy->CommMarks()->get_Count(), host.Doc->CommMarks()->get_Count());

    // Nothing selected still replaces whatever the clipboard held.
    OfferForeignData();
    // Foreign text must not be offered for pasting; after the next copy, even an empty one,
    // pasting is offered again.
    EXPECT_FALSE(TClipboardCommands(host).PasteOffered());
    host.Layer()->ClearSelection();
    TClipboardCommands(host).N32Click();
    EXPECT_TRUE(TClipboardCommands(host).PasteOffered());
    TOwned<TMapDocument> empty = Read(ClipboardBytes());
    ASSERT_EQ(empty->Pages()->get_Count(), 1);
    EXPECT_EQ(empty->Pages()->Page(0)->Layer(0)->get_Count(), 0);
}

TEST(ClipboardPaste, IconsFollowTheirGuidIntoAnotherMapOnceAndTheGroupLandsOnTheViewOrigin)
{
    TFakeEditHost source;
    AddIconEntry(source.Doc, "{OTHER}");
    AddIconEntry(source.Doc, "{ICON-A}");
    TMapObject* icon = source.Layer()->get_MapObject(source.Layer()->Add(okIcon));
    icon->SetPos(100, 200);
    // Entry 1 is "{ICON-A}"; "{OTHER}" is used by no object and must not reach the target's
    // library.
    icon->set_MarkIndex(1);
    icon->Selected = 1;
    // This object is further right but higher than the icon, so the group's corner takes its x
    // from one and its y from the other.
    AddRaster(source.Layer(), 150, 180, true);
    TClipboardCommands(source).N32Click();

    TFakeEditHost target;
    AddIconEntry(target.Doc, "{MINE}");
    // Selected beforehand, to show that a paste clears the earlier selection.
    TMapObject* old = AddRaster(target.Layer(), 0, 0, true);
    target.Page()->SetViewCoord(1000, 2000);
    TClipboardCommands(target).N33Click();
    TMapObjects* layer = target.Layer();
    ASSERT_EQ(layer->get_Count(), 3);
    EXPECT_FALSE(old->Selected);
    TMapObject* pastedIcon = layer->get_MapObject(1);
    TMapObject* pastedRaster = layer->get_MapObject(2);
    EXPECT_TRUE(pastedIcon->Selected && pastedRaster->Selected);
    // "{MINE}" plus the one entry in use: "{ICON-A}" is appended at index 1.
    ASSERT_EQ(target.Doc->MapMarks()->get_Count(), 2);
    EXPECT_EQ(pastedIcon->get_MarkIndex(), 1);
    EXPECT_EQ(target.Doc->MapMarks()->get_MapObject(1)->get_Params()->ValueText(ObjectGuidParamId), "{ICON-A}");
    EXPECT_EQ(pastedIcon->get_Width(), 6); // the entry's size
    EXPECT_EQ(pastedRaster->get_MarkIndex(), -1);
    // The group's corner (100, 180) lands on the view origin.
    EXPECT_EQ(pastedIcon->get_X(), 1000);
    // The group moves by (900, 1820): the icon goes from (100, 200) to (1000, 2020) and the raster
    // from (150, 180) to (1050, 2000).
    EXPECT_EQ(pastedIcon->get_Y(), 2020);
    EXPECT_EQ(pastedRaster->get_X(), 1050);
    EXPECT_EQ(pastedRaster->get_Y(), 2000);

    // A second paste reuses the entry; only its items are selected.
    TClipboardCommands(target).N33Click();
    EXPECT_EQ(target.Doc->MapMarks()->get_Count(), 2);
    // One old object and two pasted pairs; the second pair is at 3 and 4.
    ASSERT_EQ(layer->get_Count(), 5);
    EXPECT_EQ(layer->get_MapObject(3)->get_MarkIndex(), 1);
    EXPECT_FALSE(pastedIcon->Selected);
    EXPECT_TRUE(layer->get_MapObject(4)->Selected);

    // Into the same map nothing is duplicated.
    TClipboardCommands(source).N33Click();
    EXPECT_EQ(source.Doc->MapMarks()->get_Count(), 2);
    // The source layer held two objects, so index 2 is the pasted icon, still naming entry 1.
    EXPECT_EQ(source.Layer()->get_MapObject(2)->get_MarkIndex(), 1);
}

TEST(ClipboardPaste, CommunicationsMapStateAndFillIconsAndApplyTheirState)
{
    TFakeEditHost source;
    // Level 0 makes the commands work on communications; -1 stands for objects mode.
    source.CommLevel = 0;
    AddCommMark(source.Doc, "{UNUSED}");
    int state = AddCommMark(source.Doc, "{STATE}");
    int fill = AddCommMark(source.Doc, "{FILL}");
    TMapComm* withState = AddComm(source.Level(), 50, 60, true);
    withState->set_MarkIndex(state);
    withState->AddState();
    withState->set_FillMarkIndex(fill);
    // No state agrees with the nodes: the icon index stays as copied.
    TMapComm* without = AddComm(source.Level(), 70, 80, true);
    without->set_MarkIndex(state);
    without->AddState();
    // Flipped after AddState, so the node no longer agrees with the state just recorded.
    without->Node(0)->Flags() ^= 0x20;
    // Not selected, so it must stay behind.
    AddComm(source.Level(), 0, 0, false);
    TClipboardCommands(source).N32Click();

    TFakeEditHost target;
    target.CommLevel = 0;
    // The target already has this icon, at another index than in the source, so the paste has to
    // find it by GUID.
    AddCommMark(target.Doc, "{FILL}");
    TMapComm* old = AddComm(target.Level(), 0, 0, true);
    // Objects mode ignores communications data.
    target.CommLevel = -1;
    TClipboardCommands(target).N33Click();
    EXPECT_EQ(target.Layer()->get_Count(), 0);
    target.CommLevel = 0;
    TClipboardCommands(target).N33Click();
    // The old line and the two selected ones; the unselected third was not copied.
    ASSERT_EQ(target.Level()->get_Count(), 3);
    EXPECT_FALSE(old->Selected);
    TMapComm* a = target.Level()->CommObject(1);
    TMapComm* b = target.Level()->CommObject(2);
    EXPECT_TRUE(a->Selected && b->Selected);
    TMapMarks* marks = target.Doc->CommMarks();
    const int base = marks->get_Count() - 1; // "{STATE}" appended once
    EXPECT_EQ(marks->get_Items(base)->get_Params()->ValueText(MarkGuidParamId), "{STATE}");
    EXPECT_EQ(a->get_State()->StateMarkIndex(0), base);
    // The state agrees with the nodes here, so applying it gives the line the state's new icon
    // index.
    EXPECT_EQ(a->get_MarkIndex(), base);
    EXPECT_EQ(a->get_FillMarkIndex(), marks->FindByGuid("{FILL}"));
    EXPECT_EQ(marks->FindByGuid("{FILL}"), 0);
    EXPECT_EQ(b->get_State()->StateMarkIndex(0), base);
    // With no agreeing state, the line's own index is not translated and keeps the source's
    // number.
    EXPECT_EQ(b->get_MarkIndex(), state);
    // The page's extent of communications alone starts from the map origin (0, 0), which
    // therefore lands on the view origin (0, 0): the copies stay where they were.
    EXPECT_EQ(a->BoxX(), withState->BoxX());
    EXPECT_EQ(a->BoxY(), withState->BoxY());
}

TEST(ClipboardPaste, IndicesThatNameNoEntryBecomeNoneAndDataWithoutALevelOrAMapChangesNothing)
{
    // Clipboard data built by hand: indices past both libraries.
    TFakeEditHost forged;
    TMapObject* icon = forged.Layer()->get_MapObject(forged.Layer()->Add(okIcon));
    // No icon entry was added, so 7 names nothing.
    icon->set_MarkIndex(7);
    TMapComm* c = AddComm(forged.Level(), 0, 0, false);
    c->AddState();
    c->get_State()->SetStateMarkIndex(0, 9);
    c->set_FillMarkIndex(12);
    // Selects the objects for the first copy, which is made in objects mode; the line is selected
    // later for the second.
    for (int i = 0; i < forged.Layer()->get_Count(); ++i) forged.Layer()->get_MapObject(i)->Selected = 1;
    // CopyBytes and PasteBytes carry the data directly, without the clipboard.
    std::vector<uint8_t> objects = TClipboardCommands(forged).CopyBytes();
    forged.CommLevel = 0;
    c->Selected = 1;
    std::vector<uint8_t> comms = TClipboardCommands(forged).CopyBytes();

    TFakeEditHost target;
    TClipboardCommands(target).PasteBytes(objects);
    ASSERT_EQ(target.Layer()->get_Count(), 1);
    // An index without an entry becomes -1 instead of pointing at whatever the target has there.
    EXPECT_EQ(target.Layer()->get_MapObject(0)->get_MarkIndex(), -1);
    target.CommLevel = 0;
    TClipboardCommands(target).PasteBytes(comms);
    ASSERT_EQ(target.Level()->get_Count(), 1);
    EXPECT_EQ(target.Level()->CommObject(0)->get_State()->StateMarkIndex(0), -1);
    EXPECT_EQ(target.Doc->CommMarks()->get_Count(), 0);
    // Unknown indices are dropped without a message to the user.
    EXPECT_TRUE(target.Messages.empty());

    // A map whose page has no level, and bytes that are no map.
    TOwned<TMapDocument> bare(new TMapDocument);
    // The page gets a layer but no communications level, while the target is in communications
    // mode.
    bare->Pages()->Page(bare->Pages()->AddPage())->AddLayer();
    TMemoryStream stream;
    bare->SaveToStream(stream, 0);
    // Reset so that just the two pastes below are counted.
    target.Repaints = 0;
    TClipboardCommands(target).PasteBytes(stream.Data());
    TClipboardCommands(target).PasteBytes({'n', 'o', ' ', 'm', 'a', 'p'});
    EXPECT_EQ(target.Level()->get_Count(), 1);
    // The line pasted earlier is still selected, so a paste that brings nothing leaves the
    // selection alone too.
    EXPECT_TRUE(target.Level()->CommObject(0)->Selected);
    // Each of the two pastes repaints, though neither adds anything.
    EXPECT_EQ(target.Repaints, 2);
    // One message for two pastes: it reports an unknown format, which fits the bytes that are no
    // map, and the missing level passes silently.
    ASSERT_EQ(target.Messages.size(), 1u);
    EXPECT_EQ(target.Messages[0], Utf8ToAnsi("Неизвестный формат файла"));
}

TEST(ClipboardCut, CopiesThenDeletesTheSelectionInOneEmptyUndoBlockAfterEndingConstructions)
{
    TFakeEditHost host;
    // Objects at x 0 and 2 are selected, so those at 1 and 3 remain after the cut.
    for (int i = 0; i < 4; ++i) AddRaster(host.Layer(), i, 0, i % 2 == 0);
    int countAtEnd = -1;
    // Records the layer's count when constructions are ended; 4 proves that nothing had been
    // deleted by then.
    host.OnEndConstructions = [&] { countAtEnd = host.Layer()->get_Count(); };
    TClipboardCommands(host).N35Click();
    EXPECT_EQ(countAtEnd, 4);
    ASSERT_EQ(host.Layer()->get_Count(), 2);
    EXPECT_EQ(host.Layer()->get_MapObject(0)->get_X(), 1);
    ASSERT_NE(host.Page()->History(), nullptr);
    EXPECT_EQ(host.Page()->History()->Position(), 0);
    EXPECT_EQ(host.Page()->History()->BlockCount(), 1);
    TOwned<TMapDocument> copy = Read(ClipboardBytes());
    // Both cut objects are in the clipboard, so the copy was made before the deletion.
    EXPECT_EQ(copy->Pages()->Page(0)->Layer(0)->get_Count(), 2);

    host.CommLevel = 0;
    AddComm(host.Level(), 0, 0, true);
    AddComm(host.Level(), 5, 5, false);
    // In communications mode the cut takes the selected line and leaves the layer's two objects.
    TClipboardCommands(host).N35Click();
    EXPECT_EQ(host.Level()->get_Count(), 1);
    EXPECT_EQ(host.Layer()->get_Count(), 2);
}

TEST(ClipboardSelectAll, OnlyInObjectsMode)
{
    TFakeEditHost host;
    AddRaster(host.Layer(), 0, 0, false);
    AddComm(host.Level(), 0, 0, false);
    // In communications mode the command must neither select nor repaint.
    host.CommLevel = 0;
    TClipboardCommands(host).N34Click();
    EXPECT_EQ(host.Repaints, 0);
    EXPECT_FALSE(host.Level()->CommObject(0)->Selected);
    // Back in objects mode the same command selects the object and repaints once.
    host.CommLevel = -1;
    TClipboardCommands(host).N34Click();
    EXPECT_TRUE(host.Layer()->get_MapObject(0)->Selected);
    EXPECT_EQ(host.Repaints, 1);
}

} // namespace
