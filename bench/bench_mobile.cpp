// The mobile export of a seeded map of 100 thousand objects and 100 thousand
// communications over a block of 51 x 51 squares, beside a baseline that writes the
// same number of bytes into the same number of files with plain writes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/mobile/MapMobileExport.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace fs = std::filesystem;

namespace {

// Times the export of one seeded document against plain file writes of equal volume. TSample
// builds the document, exports it once untimed, and records the relative name and size of each
// file written. BM_ExportMobile then repeats that export over the same folder, while
// BM_PlainWrites replays the recorded list into a sibling folder. Both report throughput from the
// same byte total, so their rates compare directly. The sample is shared, and its temporary folder
// is removed when it is destroyed.
constexpr int32_t Extent = 100000;
constexpr int ObjectCount = 100000;
constexpr int CommCount = 100000;

struct TSample {
    TMapDocument* Doc = nullptr;
    ExportSettings Settings;
    fs::path Root;
    std::vector<std::pair<std::string, size_t>> Files; // relative name, size
    size_t Bytes = 0;

    TSample()
    {
        std::mt19937 rng(20261221);
        auto coord = [&] { return int32_t(rng() % Extent); };
        Doc = new TMapDocument;
        // AddPage returns the new page's index; making it current is what lets Current() below
        // return this page.
        Doc->Pages()->set_CurrentPage(Doc->Pages()->AddPage());
        TMapPage* page = Doc->Pages()->Current();
        // Eight entries go into both collections, which keeps the mark indices drawn later with
        // rng() % 8 in range.
        for (int i = 0; i < 8; ++i) {
            TMapObject* e = Doc->MapMarks()->get_MapObject(Doc->MapMarks()->Add(okLine));
            e->AddTop(0, 0);
            e->AddTop(10 + i, 10);
            Doc->CommMarks()
                ->get_Items(Doc->CommMarks()->Add())
                ->AddFigure(mfEllipse, 0, 0, 8, 8, 0, 0, 0, 0, 0, -1, 1);
        }
        for (int l = 0; l < 4; ++l) page->AddLayer();
        for (int i = 0; i < ObjectCount; ++i) {
            TMapObjects* layer = page->Layer(i % 4);
            // Of ten objects in a row six are lines, three icons and one a complex icon: i = 17
            // leaves 7, an icon, and goes to layer 1.
            int kind = i % 10 < 6 ? okLine : i % 10 < 9 ? okIcon : okComplexIcon;
            TMapObject* o = layer->get_MapObject(layer->Add(kind));
            int32_t x = coord(), y = coord();
            if (kind == okLine) {
                // Two to five points, each within 199 units of (x, y), so lines stay short but may
                // reach slightly past Extent.
                int tops = 2 + int(rng() % 4);
                for (int t = 0; t < tops; ++t) o->AddTop(x + int32_t(rng() % 200), y + int32_t(rng() % 200));
            } else if (kind == okIcon) {
                o->set_MarkIndex(int32_t(rng() % 8));
                o->SetPos(x, y);
            } else {
                o->get_PictList()
                    ->get_Items(o->get_PictList()->Add())
                    ->AddFigure(mfRectangle, 0, 0, 20, 20, 0, 0, 0, 0, 0xFF, -1, 1);
                o->set_Color(0x00FF00);
                o->SetPos(x, y);
            }
            if (i % 3 == 0)
                o->get_Params()->SetValueText(ObjectCaptionParamId, std::string("Street ").append(std::to_string(i)));
        }
        // Placing a node scans the page's whole network, so each communication is
        // made in a scratch level of its own and read into the page as a block.
        TMapCommLevels* levels = page->Communications();
        for (int l = 0; l < 2; ++l) levels->Layer(levels->Add())->SetAutoConnect(false);
        TMapCommLevels* scratchLevels = new TMapCommLevels(Doc->CommMarks(), nullptr);
        TMapComms* scratch = scratchLevels->Layer(scratchLevels->Add());
        scratch->SetAutoConnect(false);
        for (int i = 0; i < CommCount; ++i) {
            // Drops the communication of the pass before, so the scratch level holds one at a time
            // and placing nodes stays cheap. On the first pass the level is still empty.
            scratch->Delete(0);
            TMapComm* c = scratch->CommObject(scratch->Add());
            int32_t x = coord(), y = coord();
            c->AddNode(x, y);
            // One in four is a single node with a mark, the others have three nodes. Multiples of
            // 4 are even, so the single nodes all land in level 0.
            if (i % 4 == 0) {
                c->set_MarkIndex(int32_t(rng() % 8));
            } else {
                c->AddNode(x + 50 + int32_t(rng() % 100), y);
                c->AddNode(x + 50 + int32_t(rng() % 100), y + 50 + int32_t(rng() % 100));
            }
            if (i % 5 == 0) c->get_Params()->SetValueText(2, std::string("P").append(std::to_string(i)));
            // The finished communication is copied through a memory stream into a new one in the
            // page's level, so no node is placed in the page directly.
            TMemoryStream block;
            c->WriteToStream(block, 0);
            TMapComms* level = levels->Layer(i % 2);
            level->CommObject(level->Add())->ReadFromStream(block, 0);
        }
        scratchLevels->Release();
        Settings.BlockX = 0;
        Settings.BlockY = 0;
        Settings.BlockWidth = Extent;
        Settings.BlockHeight = Extent;
        Settings.SquareSize = 2000;
        Settings.Overlap = 0;

        // The process id keeps runs going on at the same time out of each other's folders.
        Root = fs::temp_directory_path() / ("velmora-bench-mobile-" + std::to_string(::getpid()));
        fs::create_directories(Root);
        // This first export supplies the list and sizes for the baseline, so it must come after
        // the document and settings are complete.
        TMobileExportResult r = ExportMobile(*Doc, (Root / "export").string(), Settings);
        for (const std::string& f : r.Written) {
            size_t size = fs::file_size(f);
            std::string rel = fs::relative(f, Root / "export").string();
            Files.emplace_back(rel, size);
            Bytes += size;
        }
        // Opening a file with O_CREAT does not create its folder, so the subfolders used by the
        // relative names are made beforehand.
        fs::create_directories(Root / "plain" / "squa");
        fs::create_directories(Root / "plain" / "find");
    }
    ~TSample()
    {
        Doc->Release();
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters in a destructor.
        fs::remove_all(Root, ec);
    }
};

TSample& Sample()
{
    static TSample sample;
    return sample;
}

// The files already exist from the constructor's export, so the timed passes write over them. The
// byte total is the one recorded then, which holds because document and settings do not change.
void BM_ExportMobile(benchmark::State& state)
{
    TSample& s = Sample();
    std::string folder = (s.Root / "export").string();
    for (auto _ : state) {
        TMobileExportResult r = ExportMobile(*s.Doc, folder, s.Settings);
        benchmark::DoNotOptimize(r.Written.size());
    }
    state.counters["files"] = double(s.Files.size());
    state.counters["bytes"] = double(s.Bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.Bytes));
}

// The same files with the same sizes, each written in one call.
void BM_PlainWrites(benchmark::State& state)
{
    TSample& s = Sample();
    std::string root = (s.Root / "plain").string() + "/";
    // Larger files reuse this buffer: 150000 bytes go out as 70000, 70000 and 10000.
    std::vector<uint8_t> data(70000, 0x5A);
    for (auto _ : state) {
        for (const auto& [name, size] : s.Files) {
            int fd = ::open((root + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) continue;
            size_t done = 0;
            // write may accept fewer bytes than asked, so the loop goes on from what was taken and
            // stops on an error or a zero result.
            while (done < size) {
                ssize_t n = ::write(fd, data.data(), std::min(size - done, data.size()));
                if (n <= 0) break;
                done += size_t(n);
            }
            ::close(fd);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.Bytes));
}

} // namespace

BENCHMARK(BM_ExportMobile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrites)->Unit(benchmark::kMillisecond);
