// The editing commands on a whole layer of seeded objects, all selected, with nodes of
// a level bound to some of them: delete, cut, send to back, bring to front and the
// move to the next layer at 10 and 100 thousand objects (time per object should stay
// flat). Copy and paste of icon objects with a large icon collection beside the save
// and load of a document holding the same objects, so that pair reads as a ratio.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

#include "app/commands/ClipboardCommands.h"
#include "app/commands/EditCommands.h"
#include "app/commands/EditHost.h"
#include "app/tools/ToolButtons.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/core/CountedRef.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

class THost final : public IEditHost {
public:
    explicit THost(TMapDocument* doc) : Doc(doc) {}
    TMapDocument* Doc;
    TToolButtons Buttons_;
    AnsiString Owner;
    TMapDocument* Document() override { return Doc; }
    int GetCurrentCommLevel() override { return -1; }
    bool CommToolsShown() override { return false; }
    TToolButtons& Buttons() override { return Buttons_; }
    void EndConstructions() override {}
    TDazaZazuzev& Dialogs() override { std::abort(); }
    bool ChooseColor(uint32_t&) override { return false; }
    // Without a GUI application the clipboard takes nothing: cut does its copy all the same.
    TClipboard& Clipboard() override { return ::Clipboard(); }
    TClipboardFormat ClipboardFormat() override { return RegisterClipboardFormat("MapObjectFormat"); }
    AnsiString& OwnerName() override { return Owner; }
    void SetAssignOwnerHint(const AnsiString&) override {}
    void ShowReaderMessage(const AnsiString&) override {}
    void Repaint() override {}
};

// A page of two layers; layer 0 holds n icon objects (all selected), and a level has a
// node bound to every hundredth of them. The collection holds `entries` icons.
TMapDocument* Seeded(int n, int entries)
{
    std::mt19937 rng(7);
    auto* doc = new TMapDocument;
    for (int i = 0; i < entries; ++i) {
        TMapObject* e = doc->MapMarks()->get_MapObject(doc->MapMarks()->Add(okRaster));
        e->SetMaskSize(8, 8);
        e->get_Params()->SetValueText(ObjectGuidParamId, "{ICON-" + std::to_string(i) + "}");
    }
    TMapPage* page = doc->Pages()->Page(doc->Pages()->Add(6371032, 100));
    page->AddLayer();
    page->AddLayer();
    page->CurrentLayerIndex = 0;
    TMapObjects* layer = page->Layer(0);
    for (int i = 0; i < n; ++i) {
        TMapObject* o = layer->get_MapObject(layer->Add(okIcon));
        o->SetPos(int32_t(rng() % 100000), int32_t(rng() % 100000));
        if (entries) o->set_MarkIndex(int32_t(rng() % uint32_t(entries)));
        o->Selected = 1;
    }
    TMapComms* level = page->Communications()->Layer(page->Communications()->Add());
    TMapComm* c = level->CommObject(level->Add());
    for (int i = 0; i < n; i += 100) {
        TMapCommNode* node = c->Node(c->AddNode(i, i));
        node->BoundObject().Layer = 0;
        node->BoundObject().Object = i;
    }
    return doc;
}

template <class Run> void OnWholeLayer(benchmark::State& state, Run run)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TOwned<TMapDocument> doc(Seeded(n, 10));
        THost host(doc.get());
        state.ResumeTiming();
        run(host);
        state.PauseTiming();
        doc = TOwned<TMapDocument>();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Delete(benchmark::State& s)
{
    OnWholeLayer(s, [](THost& h) { TEditCommands(h).TBClearClick(); });
}
void BM_Cut(benchmark::State& s)
{
    OnWholeLayer(s, [](THost& h) { TClipboardCommands(h).N35Click(); });
}
void BM_SendToBack(benchmark::State& s)
{
    OnWholeLayer(s, [](THost& h) { TEditCommands(h).TBDownClick(); });
}
void BM_BringToFront(benchmark::State& s)
{
    OnWholeLayer(s, [](THost& h) { TEditCommands(h).TBUpClick(); });
}
void BM_LayerMove(benchmark::State& s)
{
    OnWholeLayer(s, [](THost& h) { TEditCommands(h).TBUpLevelClick("TBUpLevel"); });
}
BENCHMARK(BM_Delete)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cut)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendToBack)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BringToFront)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerMove)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Copy of 100 thousand icon objects and their paste into another map.
void BM_CopyPaste(benchmark::State& state)
{
    TOwned<TMapDocument> source(Seeded(100000, 1000));
    THost from(source.get());
    for (auto _ : state) {
        state.PauseTiming();
        TOwned<TMapDocument> target(Seeded(0, 0));
        THost to(target.get());
        state.ResumeTiming();
        std::vector<uint8_t> bytes = TClipboardCommands(from).CopyBytes();
        TClipboardCommands(to).PasteBytes(bytes);
        benchmark::DoNotOptimize(target->Pages()->Current()->Layer(0)->get_Count());
        state.PauseTiming();
        target = TOwned<TMapDocument>();
        state.ResumeTiming();
    }
}

// Baseline: the document holding the same objects saved and loaded once.
void BM_SaveLoadBaseline(benchmark::State& state)
{
    TOwned<TMapDocument> source(Seeded(100000, 1000));
    for (auto _ : state) {
        TMemoryStream stream;
        source->SaveToStream(stream, 0);
        TOwned<TMapDocument> copy(new TMapDocument);
        copy->LoadFromStream(stream, 0);
        benchmark::DoNotOptimize(copy->LoadResult());
        state.PauseTiming();
        copy = TOwned<TMapDocument>();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyPaste)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoadBaseline)->Unit(benchmark::kMillisecond);

} // namespace
