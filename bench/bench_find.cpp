// The find window's search with its owner chain on a seeded page of 100 thousand
// objects: 10 thousand streets ("Улица n") and 90 thousand houses ("Дом k", each
// owned by a street), searched for "улица" and then the broad "дом". Beside it the
// baseline: one pass that lower-cases every name and looks for the first term. The
// two run in turns, six pairs, so their medians compare on a shared machine.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/rtl/AnsiString.h"
#include "trelvane/editors/MapFind.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

constexpr int Streets = 10000;
constexpr int Objects = 100000;

struct TFindPage {
    TFindPage()
    {
        Doc->Pages()->AddPage();
        Page = Doc->Pages()->Page(0);
        std::mt19937 rng(18);
        const AnsiString street = Utf8ToAnsi("Улица "), house = Utf8ToAnsi("Дом ");
        for (int l = 0; l < 4; ++l) Page->AddLayer();
        for (int i = 0; i < Objects; ++i) {
            TMapObjects* layer = Page->Layer(i % 4);
            TMapObject* o = layer->get_MapObject(layer->Add(okIcon));
            TObjectParam* values = o->get_Params();
            if (i < Streets) {
                values->SetValueText(ObjectNameParamId, street + std::to_string(i));
            } else {
                values->SetValueText(ObjectNameParamId, house + std::to_string(i));
                values->SetValueText(ObjectOwnerParamId, street + std::to_string(rng() % Streets));
                if (i % 3 == 0) values->SetValueText(ObjectCaptionParamId, std::to_string(i % 100));
            }
        }
        Terms = {Utf8ToAnsi("улица"), Utf8ToAnsi("дом")};
    }
    ~TFindPage() { Doc->Release(); }
    TMapDocument* Doc = new TMapDocument;
    TMapPage* Page = nullptr;
    std::vector<AnsiString> Terms;
};

TFindPage& Fixture()
{
    static TFindPage page;
    return page;
}

void BM_FindOwnerChain(benchmark::State& state)
{
    TFindPage& f = Fixture();
    size_t hits = 0;
    for (auto _ : state) {
        std::vector<TMapObject*> found = FindMapObjects(*f.Page, -1, f.Terms);
        hits = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits"] = double(hits);
}

// Every name once: fetched, lower-cased and searched for the first term.
void BM_Baseline_LowerAndSearch(benchmark::State& state)
{
    TFindPage& f = Fixture();
    size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (int l = 0; l < f.Page->LayerCount(); ++l) {
            const TMapObjects* layer = f.Page->Layer(l);
            for (int i = 0; i < layer->get_Count(); ++i) {
                const AnsiString name =
                    AnsiLowerCase(layer->get_MapObject(i)->get_Params()->ValueText(ObjectNameParamId));
                hits += name.find(f.Terms[0]) != AnsiString::npos;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}

const int Registered = [] {
    bench::RegisterAlternately(
        6, "/pair",
        {{"BM_FindOwnerChain", BM_FindOwnerChain}, {"BM_Baseline_LowerAndSearch", BM_Baseline_LowerAndSearch}},
        benchmark::kMillisecond);
    return 0;
}();

} // namespace
