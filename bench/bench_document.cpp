// Saving and loading whole maps of seeded synthetic objects, beside the raw write and
// read of the same bytes as one file (both with the flush), so each reads as a ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <random>
#include <unistd.h>

#include "platform/rtl/Streams.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

// Builds one page with one layer of random objects. The seed is fixed, so every benchmark of the
// same size gets the same map. The caller owns the document and must call Release.
TMapDocument* Seeded(int objects)
{
    std::mt19937 rng(42);
    auto* doc = new TMapDocument;
    TMapPage* page = doc->Pages()->Page(doc->Pages()->AddPage());
    TMapObjects* layer = page->Layer(page->AddLayer());
    layer->AddParamDef("Depth", ptDecimal);
    for (int i = 0; i < objects; ++i) {
        int kind = 1 + static_cast<int>(rng() % 2); // lines, polygons and icons
        TMapObject* o = layer->get_MapObject(layer->Add(kind));
        int32_t x = static_cast<int32_t>(rng() % 100000), y = static_cast<int32_t>(rng() % 100000);
        // Kind 1 gets four vertices inside a square of 200 units; kind 2 gets only a position.
        if (kind == 1) {
            for (int k = 0; k < 4; ++k)
                o->AddTop(x + static_cast<int32_t>(rng() % 200), y + static_cast<int32_t>(rng() % 200));
        } else {
            o->SetPos(x, y);
        }
        // Each caption is different, while the second value repeats after 97 objects, from 0.5 to
        // 96.5.
        o->get_Params()->SetValueText(2, "Caption " + std::to_string(i));
        o->get_Params()->SetValueText(100000, std::to_string(i % 97) + ".5");
    }
    return doc;
}

// The process id keeps runs going on at the same time apart, and the given word keeps the
// benchmarks of one run apart.
std::string TempName(const char* what)
{
    return (std::filesystem::temp_directory_path() /
            (std::string("velmora_bench_") + what + std::to_string(::getpid())))
        .string();
}

void RawWrite(const std::string& name, const std::vector<uint8_t>& bytes)
{
    // fmCreate empties an existing file, so every iteration writes the full length again.
    TFileStream f(name, fmCreate);
    f.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    f.Flush();
}

std::vector<uint8_t> RawRead(const std::string& name)
{
    TFileStream f(name, fmOpenRead);
    // Allocating and zeroing the buffer is part of the raw read's time.
    std::vector<uint8_t> b(static_cast<size_t>(f.Size()));
    f.ReadBuffer(b.data(), static_cast<int64_t>(b.size()));
    return b;
}

void BM_Save(benchmark::State& state)
{
    TMapDocument* doc = Seeded(static_cast<int>(state.range(0)));
    std::string name = TempName("save");
    // Every iteration overwrites the same file; the document is built before the loop and is not
    // timed.
    for (auto _ : state) doc->SaveToFile(name);
    // The size has to be taken before the file is removed.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(name));
    std::remove(name.c_str());
    doc->Release();
}

void BM_RawWrite(benchmark::State& state)
{
    TMapDocument* doc = Seeded(static_cast<int>(state.range(0)));
    TMemoryStream m;
    // The document is serialised once, before the loop, so that only the file write is timed.
    doc->SaveToStream(m, 0);
    doc->Release();
    std::string name = TempName("raww");
    for (auto _ : state) RawWrite(name, m.Data());
    std::remove(name.c_str());
}

void BM_Load(benchmark::State& state)
{
    TMapDocument* doc = Seeded(static_cast<int>(state.range(0)));
    std::string name = TempName("load");
    doc->SaveToFile(name);
    doc->Release();
    for (auto _ : state) {
        auto* back = new TMapDocument;
        back->Open(name);
        // Using the load result keeps the compiler from dropping work that nothing else reads.
        benchmark::DoNotOptimize(back->LoadResult());
        // Freeing the document is left out of the time, which covers its construction and Open.
        state.PauseTiming();
        back->Release();
        state.ResumeTiming();
    }
    std::remove(name.c_str());
}

void BM_RawRead(benchmark::State& state)
{
    TMapDocument* doc = Seeded(static_cast<int>(state.range(0)));
    std::string name = TempName("rawr");
    doc->SaveToFile(name);
    doc->Release();
    // Only the size is consumed; the read itself happens in the stream calls.
    for (auto _ : state) benchmark::DoNotOptimize(RawRead(name).size());
    std::remove(name.c_str());
}

// Memory a loaded document holds (heap in use, which stays resident once touched)
// against the size of its file.
void BM_LoadedMemory(benchmark::State& state)
{
    auto inUse = [] {
        struct mallinfo2 m = mallinfo2();
        // glibc counts blocks from its arenas in uordblks and those mapped on their own in hblkhd.
        // Large blocks usually take the second way, so the first count alone would miss them.
        return static_cast<double>(m.uordblks + m.hblkhd);
    };
    TMapDocument* doc = Seeded(static_cast<int>(state.range(0)));
    std::string name = TempName("mem");
    doc->SaveToFile(name);
    // The seeded document goes before the first measurement, so the difference below belongs to
    // the loaded one.
    doc->Release();
    double fileSize = static_cast<double>(std::filesystem::file_size(name));
    for (auto _ : state) {
        double before = inUse();
        auto* back = new TMapDocument;
        back->Open(name);
        // Must be read before Release, while the document still holds its memory. A result of 3
        // would mean three heap bytes for each byte of the file.
        state.counters["heap_per_file_byte"] = (inUse() - before) / fileSize;
        back->Release();
    }
    std::remove(name.c_str());
}

} // namespace

// The argument is the number of objects. The fixed count of three iterations replaces the
// library's own search for a suitable number.
BENCHMARK(BM_Save)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawWrite)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Load)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawRead)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
// A single pass is enough here, since the result is the memory counter and not the time.
BENCHMARK(BM_LoadedMemory)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
