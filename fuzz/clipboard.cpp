// Clipboard data from outside: any program can offer "MapObjectFormat". The bytes are
// pasted into a page with icons, two layers and a level, in objects mode and in
// communications mode. Data the paste refuses (no map, or no page, layer and level)
// must leave the page as it was; whatever it accepts must leave a map that saves and
// reads back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/commands/ClipboardCommands.h"
#include "app/commands/EditHost.h"
#include "app/tools/ToolButtons.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/core/CountedRef.h"
#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

// Stands in for the editor around the paste command: the constructor builds a small map, and the
// overrides answer from the plain fields below. Each host owns its own document, so the bare
// pointer from Document() is good only while the host lives.
class THost final : public IEditHost {
public:
    explicit THost(int level) : Level(level)
    {
        Doc = TOwned<TMapDocument>(new TMapDocument);
        TMapObjects* marks = Doc->MapMarks();
        // Two icons go in before the page, so that the mark index 1 set further down has an icon
        // to point at.
        for (const char* guid : {"{A}", "{B}"}) {
            TMapObject* e = marks->get_MapObject(marks->Add(okRaster));
            e->SetMaskSize(3, 3);
            e->get_Params()->SetValueText(ObjectGuidParamId, guid);
        }
        for (const char* guid : {"{M}", "{N}"})
            Doc->CommMarks()->get_Items(Doc->CommMarks()->Add())->get_Params()->SetValueText(MarkGuidParamId, guid);
        TMapPage* page = Doc->Pages()->Page(Doc->Pages()->Add(6371032, 100));
        page->AddLayer();
        page->AddLayer();
        // The second layer is made current, and it is also the one that gets the selected icon
        // object.
        page->CurrentLayerIndex = 1;
        TMapObject* icon = page->Layer(1)->get_MapObject(page->Layer(1)->Add(okIcon));
        icon->set_MarkIndex(1);
        icon->Selected = 1;
        page->Communications()->Add();
        page->Communications()->SetCurrentLevelIndex(0);
        TMapComm* c = page->Communications()->Layer(0)->CommObject(page->Communications()->Layer(0)->Add());
        c->AddNode(5, 5);
        c->AddNode(50, 5);
        page->SetViewCoord(100, -100);
    }
    TOwned<TMapDocument> Doc;
    // -1 means objects mode, where CommToolsShown() is false; any other value is the level being
    // edited, and 0 is the one the constructor adds.
    int Level;
    TToolButtons Buttons_;

    TMapDocument* Document() override { return Doc.get(); }
    int GetCurrentCommLevel() override { return Level; }
    bool CommToolsShown() override { return Level != -1; }
    TToolButtons& Buttons() override { return Buttons_; }
    void EndConstructions() override {}
    // A paste from bytes needs no dialog and no system clipboard, so asking for either one ends
    // the run.
    TDazaZazuzev& Dialogs() override { std::abort(); }
    bool ChooseColor(uint32_t&) override { return false; }
    TClipboard& Clipboard() override { std::abort(); }
    TClipboardFormat ClipboardFormat() override { return 0; }
    AnsiString& OwnerName() override { return Owner; }
    void SetAssignOwnerHint(const AnsiString&) override {}
    void ShowReaderMessage(const AnsiString&) override {}
    void Repaint() override {}
    AnsiString Owner;
};

// The saved bytes serve as the document's state: two saves are compared to tell whether a paste
// changed anything.
std::vector<uint8_t> Saved(TMapDocument* doc)
{
    TMemoryStream stream;
    doc->SaveToStream(stream, 0);
    return stream.Data();
}

// Works out the expected verdict by loading the bytes into a separate document. Only page 0
// counts: a map whose first page has two layers but no level gives false. The null test must come
// before the calls on the page.
bool Accepted(const std::vector<uint8_t>& bytes)
{
    TOwned<TMapDocument> doc(new TMapDocument);
    TMemoryStream stream(bytes);
    doc->LoadFromStream(stream, 0);
    TMapPage* page = doc->Pages()->Page(0);
    return doc->LoadResult() == 0 && page && page->LayerCount() > 0 && page->Communications()->get_Count() > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ModelOptions().LoadMessages = false;
    const std::vector<uint8_t> bytes(data, data + size);
    const bool accepted = Accepted(bytes);
    for (int level : {-1, 0}) {
        // A new host each round keeps what the first paste did out of the second round's starting
        // state.
        THost host(level);
        const std::vector<uint8_t> before = Saved(host.Doc.get());
        TClipboardCommands(host).PasteBytes(bytes);
        const std::vector<uint8_t> after = Saved(host.Doc.get());
        // The check runs one way only: accepted data may leave the page unchanged, but refused
        // data may not alter a byte.
        if (!accepted && after != before) std::abort();
        // The pasted map reads back whole.
        TOwned<TMapDocument> again(new TMapDocument);
        // This runs for refused data too, where it reads back the untouched starting map.
        TMemoryStream stream(after);
        again->LoadFromStream(stream, 0);
        if (again->LoadResult() != 0) std::abort();
    }
    return 0;
}
