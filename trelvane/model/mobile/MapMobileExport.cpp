// The mobile format export. Every file is built in memory first and written in one
// go, so a 16-bit count or length is known to hold before anything reaches the disk;
// items that would need a wrapped field are left out and listed in the result.
#include "trelvane/model/mobile/MapMobileExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/rtl/MobileRecord.h"
#include "platform/rtl/NumberText.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommMobile.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t SquareHeadSize = 29;
// The square file's length field counts the bytes after its first 7.
constexpr size_t SquareRoom = 0xFFFF + 7;

bool Fits16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }
bool FitsI32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// C++ division cuts toward zero, so one is taken off when a remainder is left and the signs
// differ: -7 / 2 is -3, but FloorDiv gives -4 and CeilDiv -3. Items left of or above the grid's
// corner need this.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Degrees, minutes and ten-thousandths of a minute of |v|, and its sign.
struct TDegreeParts {
    int64_t Degrees = 0;
    int64_t Minutes = 0;
    int64_t TenThousandths = 0;
    bool Negative = false;
};

// Cuts at each step instead of rounding, so minutes stay below 60 and ten-thousandths below 10000.
// For example, 10.5625 gives 10 degrees, 33 minutes and 7500; -10.5625 gives the same with
// Negative set. The caller must keep out NaN and infinities, for which the casts have no defined
// result.
TDegreeParts SplitAngle(float v)
{
    TDegreeParts p;
    p.Negative = v < 0;
    double a = std::fabs(double(v));
    p.Degrees = static_cast<int64_t>(a);
    double minutes = (a - double(p.Degrees)) * 60.0;
    p.Minutes = static_cast<int64_t>(minutes);
    p.TenThousandths = static_cast<int64_t>((minutes - double(p.Minutes)) * 10000.0);
    return p;
}

// Writes a whole file; a symbolic link standing at the name is replaced by the file,
// never written through.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    // With O_NOFOLLOW a link at the name makes open fail with ELOOP. The link is then removed and
    // the open tried once more with the same flags.
    if (fd < 0 && errno == ELOOP) {
        if (::unlink(path.c_str()) != 0) return false;
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    if (fd < 0) return false;
    size_t done = 0;
    while (done < data.size()) {
        // One call may take fewer bytes than asked or be interrupted by a signal, so the loop goes
        // on from done. A result of zero counts as failure, which keeps the loop from spinning.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += size_t(n);
    }
    // Some file systems report a failed write only at close, so its result is part of the answer.
    return ::close(fd) == 0;
}

// Deletes the regular files of an old output folder and the folder when that leaves
// it empty. A link standing in the folder's place is removed as a link; nothing is
// ever followed.
void ClearOutputFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::file_status st = fs::symlink_status(folder, ec);
    if (ec || !fs::exists(st)) return;
    if (fs::is_symlink(st)) {
        fs::remove(folder, ec);
        return;
    }
    if (!fs::is_directory(st)) return;
    // Paths are gathered first and removed afterwards, because what a directory iterator shows of
    // entries removed while it runs is unspecified.
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code, since the loop stops on ec: an entry whose status can't be read
        // is passed over and the rest are still visited.
        std::error_code sec;
        if (fs::is_regular_file(it->symlink_status(sec)) && !sec) files.push_back(it->path());
    }
    for (const fs::path& f : files) fs::remove(f, ec);
    fs::remove(folder, ec); // only succeeds when nothing else was left inside
}

bool MakeFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The answer comes from what stands there now: a folder that existed before is a success, and
    // a link at the name is a failure, because symlink_status does not follow it.
    return fs::is_directory(fs::symlink_status(folder, ec));
}

void AddShortText(TBigEndianWriter& w, const AnsiString& text)
{
    // The length is a single byte, so a text of 300 bytes is stored as 255 and its first 255
    // bytes.
    size_t n = std::min<size_t>(text.size(), 255);
    w.U8(static_cast<uint8_t>(n));
    w.Bytes(text.data(), n);
}

// Which squares each item's box meets, in the culling rule of the record writers:
// the box meets square (r, c) unless it lies wholly beyond one of its closed edges.
// Items stay in ascending order within each square.
struct TSquareBuckets {
    std::vector<uint32_t> Start; // per square, then one past the last
    // Square s owns the places from Start[s] up to, but not including, Start[s + 1]. Counts of 2,
    // 0 and 3 give Start 0, 2, 2, 5, so the middle square is empty.
    std::vector<int32_t> Items;
    const int32_t* Of(size_t square) const { return Items.data() + Start[square]; }
    size_t Count(size_t square) const { return Start[square + 1] - Start[square]; }
};

struct TGrid {
    // X and Y are the corner of square (0, 0). Corners lie Step apart while a square is Size wide,
    // so with an overlap neighbours share a strip and an item there belongs to both. Step must be
    // above zero, as it divides below.
    int64_t Rows = 0, Cols = 0, Step = 1, Size = 0, X = 0, Y = 0;

    // A counting sort in two passes: the first counts the items of each square, the second puts
    // them in place. boxOf must give the same boxes both times, or the places would not match the
    // counts; it answers false to leave an item out.
    template <class BoxOf> TSquareBuckets Bucket(int count, BoxOf boxOf) const
    {
        TSquareBuckets b;
        size_t squares = size_t(Rows * Cols);
        b.Start.assign(squares + 1, 0);
        auto range = [&](int i, int64_t& r0, int64_t& r1, int64_t& c0, int64_t& c1) {
            int64_t x, y, w, h;
            if (!boxOf(i, x, y, w, h)) return false;
            // With X 0, Size 100, Step 80 and five columns, a box at x 90 of width 80 gives c0 =
            // ceil(-10 / 80) = 0 and c1 = floor(170 / 80) = 2. Those columns span 0..100, 80..180
            // and 160..260. A box that just touches an edge is included.
            c0 = std::max<int64_t>(0, CeilDiv(x - X - Size, Step));
            c1 = std::min<int64_t>(Cols - 1, FloorDiv(x + w - X, Step));
            r0 = std::max<int64_t>(0, CeilDiv(y - Y - Size, Step));
            r1 = std::min<int64_t>(Rows - 1, FloorDiv(y + h - Y, Step));
            // Clamping leaves an empty range for a box outside the grid, and for any box when the
            // grid has no rows or columns.
            return c0 <= c1 && r0 <= r1;
        };
        int64_t r0, r1, c0, c1;
        for (int i = 0; i < count; ++i)
            if (range(i, r0, r1, c0, c1))
                for (int64_t r = r0; r <= r1; ++r)
                    for (int64_t c = c0; c <= c1; ++c) ++b.Start[size_t(r * Cols + c) + 1];
        // The counts were stored one place ahead, so this running sum turns them into the start of
        // each square.
        for (size_t s = 0; s < squares; ++s) b.Start[s + 1] += b.Start[s];
        b.Items.resize(b.Start[squares]);
        // The next free place of each square, kept apart because Start has to stay as it is. Items
        // are placed in rising i, which gives the ascending order within a square.
        std::vector<uint32_t> fill(b.Start.begin(), b.Start.end() - 1);
        for (int i = 0; i < count; ++i)
            if (range(i, r0, r1, c0, c1))
                for (int64_t r = r0; r <= r1; ++r)
                    for (int64_t c = c0; c <= c1; ++c) b.Items[fill[size_t(r * Cols + c)]++] = i;
        return b;
    }
};

// The state of one export. Check must succeed before Run, because it sets the page, paths, grid,
// adjustments and angles that the writers use. Document, settings and result are held by reference
// and must outlive the exporter.
class TMobileExporter {
public:
    TMobileExporter(TMapDocument& document, const ExportSettings& settings, TMobileExportResult& result)
        : FDocument(document), FSettings(settings), FResult(result)
    {}

    bool Check(const std::string& folder);
    void Run();

private:
    bool Refuse(const char* utf8Text)
    {
        FResult.Error = Utf8ToAnsi(utf8Text);
        return false;
    }
    // A failed file is noted and the export goes on with the next one.
    void WriteFile(const std::string& path, const std::vector<uint8_t>& data)
    {
        if (WriteWholeFile(path, data))
            FResult.Written.push_back(path);
        else
            FResult.Failed.push_back(path);
    }
    void WriteSquares();
    std::vector<uint8_t> SquareFile(int64_t r, int64_t c, const AnsiString& key, size_t square);
    void WriteCommIcons();
    void WriteObjectIcons();
    void WriteHead();
    void WriteSearchIndex();
    void WriteSquareList();
    void WriteMapList();

    TMapDocument& FDocument;
    const ExportSettings& FSettings;
    TMobileExportResult& FResult;
    TMapPage* FPage = nullptr;
    std::string FFolder, FName, FParent;
    TGrid FGrid;
    int32_t FAdjustX = 0, FAdjustY = 0;
    TDegreeParts FLatitude, FLongitude;
    // From the index of an icon to its id in the exported files; -1 marks an icon without one. The
    // tables are handed to the record writers while the squares are built, and the icon files are
    // then written from them.
    std::vector<int32_t> FCommIds, FObjectIds;
    std::vector<AnsiString> FTitles, FNames;
    std::map<AnsiString, AnsiString> FSearch;                     // ascending bytes, the first value of a key kept
    std::vector<std::pair<int, TSquareBuckets>> FLayers, FLevels; // visible ones, by index
};

bool TMobileExporter::Check(const std::string& folder)
{
    FPage = FDocument.Pages() ? FDocument.Pages()->Current() : nullptr;
    if (!FPage) return Refuse("Нет текущей страницы для экспорта.");

    // Trailing slashes go first: "/out/map/" gives the name "map" and the parent "/out/". The root
    // keeps its one slash, ends up with an empty name and is refused below.
    FFolder = folder;
    while (FFolder.size() > 1 && FFolder.back() == '/') FFolder.pop_back();
    if (FFolder.empty() || FFolder.front() != '/') return Refuse("Папка для экспорта должна быть задана полным путем.");
    size_t slash = FFolder.rfind('/');
    FName = FFolder.substr(slash + 1);
    FParent = FFolder.substr(0, slash + 1);
    if (FName.empty() || FName == "." || FName == "..") return Refuse("Папка для экспорта не имеет имени.");

    const ExportSettings& s = FSettings;
    // Widened before the subtraction, so that extreme settings can't overflow. A step of zero or
    // less is refused before anything is divided by it.
    int64_t step = int64_t(s.SquareSize) - s.Overlap;
    if (step <= 0) return Refuse("Размер квадрата должен быть больше перекрытия.");
    if (s.SquareSize <= 0 || s.SquareSize > 0xFFFF || s.Overlap < 0 || s.Overlap > 0xFFFF)
        return Refuse("Размер квадрата и перекрытие должны лежать в пределах 0..65535.");
    if (s.MinTextScale < 0 || s.MinTextScale > 0xFF)
        return Refuse("Минимальный масштаб текста должен лежать в пределах 0..255.");
    FGrid.Step = step;
    FGrid.Size = s.SquareSize;
    FGrid.X = s.BlockX;
    FGrid.Y = s.BlockY;
    // One row for each whole step, plus one: height 1000 with step 300 gives rows at 0, 300, 600
    // and 900. Height 900 gives the same four, the last one starting at the block's edge. The
    // lower bound keeps a negative height from giving a negative count.
    FGrid.Rows = std::max<int64_t>(0, int64_t(s.BlockHeight) / step + 1);
    FGrid.Cols = std::max<int64_t>(0, int64_t(s.BlockWidth) / step + 1);
    if (FGrid.Rows * FGrid.Cols > 0xFFFF) return Refuse("Слишком много квадратов: не более 65535.");
    // SquareFile narrows the corners to 32 bits. They grow with row and column, so the last ones
    // are the largest to be tested.
    if (FGrid.Rows * FGrid.Cols > 0 &&
        (!FitsI32(FGrid.X + step * (FGrid.Cols - 1)) || !FitsI32(FGrid.Y + step * (FGrid.Rows - 1))))
        return Refuse("Экспортируемый блок выходит за пределы координат карты.");

    TObjectParam* values = FPage->get_Params();
    if (values) {
        // A text that is not a number counts as no adjustment.
        FAdjustX = StrToIntDef(values->ValueText(PageAdjustmentXParamId), 0);
        FAdjustY = StrToIntDef(values->ValueText(PageAdjustmentYParamId), 0);
    }
    if (!Fits16(FAdjustX) || !Fits16(FAdjustY))
        return Refuse("Поправки страницы должны лежать в пределах -32768..32767.");
    if (!std::isfinite(FPage->OriginLatitude) || !std::isfinite(FPage->OriginLongitude))
        return Refuse("Неправильные координаты начала отсчета страницы.");
    FLatitude = SplitAngle(FPage->OriginLatitude);
    FLongitude = SplitAngle(FPage->OriginLongitude);
    // Degrees are stored in one byte, and the sign separately as a flag, so the test is on the
    // absolute value.
    if (FLatitude.Degrees > 0xFF || FLongitude.Degrees > 0xFF)
        return Refuse("Неправильные координаты начала отсчета страницы.");
    return true;
}

void TMobileExporter::Run()
{
    TMapObjects* mapMarks = FDocument.MapMarks();
    TMapMarks* commMarks = FDocument.CommMarks();
    // Sized to the libraries as they are now, with no icon used yet. A missing library gives an
    // empty table, so its icon file is written with no icons.
    FObjectIds.assign(mapMarks ? size_t(mapMarks->get_Count()) : 0, -1);
    FCommIds.assign(commMarks ? size_t(commMarks->get_Count()) : 0, -1);

    fs::path folder(FFolder);
    // The old files go first; otherwise a smaller grid would leave squares of the previous export
    // lying among the new ones.
    ClearOutputFolder(folder / "squa");
    ClearOutputFolder(folder / "find");
    bool squa = MakeFolder(folder / "squa");
    bool find = MakeFolder(folder / "find");
    if (!squa) FResult.Failed.push_back(FFolder + "/squa");
    if (!find) FResult.Failed.push_back(FFolder + "/find");

    // This has to run before the other writers: it fills the icon id tables, the search entries
    // and the square titles and names that they write out.
    WriteSquares();
    WriteCommIcons();
    WriteObjectIcons();
    WriteHead();
    // Without the folder, its 59 files would each fail on their own; the folder itself is already
    // listed as failed.
    if (find) WriteSearchIndex();
    WriteSquareList();
    if (FSettings.WriteMapList) WriteMapList();
}

void TMobileExporter::WriteSquares()
{
    for (int i = 0; i < FPage->LayerCount(); ++i) {
        TMapObjects* layer = FPage->Layer(i);
        // Only the low byte decides, so a value of 256 counts as hidden.
        if (!layer || (layer->Visible & 0xFF) == 0) continue;
        // Sorting a layer's objects into squares once saves testing each object against every
        // square. The layer's index is stored with them, because skipped layers make the position
        // in FLayers differ from it.
        FLayers.emplace_back(
            i, FGrid.Bucket(layer->get_Count(), [&](int k, int64_t& x, int64_t& y, int64_t& w, int64_t& h) {
                const TMapObject* o = layer->get_MapObject(k);
                x = o->get_X(), y = o->get_Y(), w = o->get_Width(), h = o->get_Height();
                return true;
            }));
    }
    TMapCommLevels* levels = FPage->Communications();
    for (int i = 0; levels && i < levels->get_Count(); ++i) {
        TMapComms* level = levels->Layer(i);
        if (!level || !level->Visible) continue;
        FLevels.emplace_back(
            i, FGrid.Bucket(level->get_Count(), [&](int k, int64_t& x, int64_t& y, int64_t& w, int64_t& h) {
                const TMapComm* c = level->CommObject(k);
                x = c->BoxX(), y = c->BoxY(), w = c->get_HSize(), h = c->get_VSize();
                return true;
            }));
    }

    // Rises with the column first and then the row, and so equals r * Cols + c, the numbering
    // Bucket uses. Row 2, column 5 becomes "2_5.movm" with the title "Square 2:5".
    size_t square = 0;
    for (int64_t r = 0; r < FGrid.Rows; ++r)
        for (int64_t c = 0; c < FGrid.Cols; ++c, ++square) {
            AnsiString key = IntToStr(int(r)) + "_" + IntToStr(int(c));
            FTitles.push_back("Square " + IntToStr(int(r)) + ":" + IntToStr(int(c)));
            FNames.push_back(key + ".movm");
            ++FResult.Squares;
            std::vector<uint8_t> data = SquareFile(r, c, key, square);
            WriteFile(FFolder + "/squa/" + key + ".movm", data);
        }
}

std::vector<uint8_t> TMobileExporter::SquareFile(int64_t r, int64_t c, const AnsiString& key, size_t square)
{
    const int32_t x0 = int32_t(FGrid.X + FGrid.Step * c), y0 = int32_t(FGrid.Y + FGrid.Step * r);
    const int32_t size = FSettings.SquareSize;
    // Grey wins when both flags are set; with neither the background is black.
    uint32_t background = FSettings.BackGrey ? 0x7F7F7F : FSettings.BackWhite ? 0xFFFFFF : 0;
    TBigEndianWriter w;
    w.Bytes("MOVM", 4);
    w.U8(1);
    // Holds the place of the length at offset 5; the two zeros written last in the head do so for
    // the layer and level counts at 25 and 27. The patches at the end rely on these offsets, so a
    // field added to the head moves them.
    w.U16(0);
    w.I32(x0);
    w.I32(y0);
    w.I32(size);
    w.I32(size);
    w.U16(ColorToRGB555(background));
    w.U16(0);
    w.U16(0);

    uint16_t layerRecords = 0, levelRecords = 0;
    TMobileObjectOmissions objectsLeft;
    for (const auto& [index, buckets] : FLayers) {
        TMapObjects* layer = FPage->Layer(index);
        // Four bytes are the head of a record. When not even an empty layer fits, it is left out
        // whole and reported, and the layer count does not include it.
        if (w.Size() + 4 > SquareRoom) {
            FResult.Omissions.push_back({meLayer, index, -1, -1, moRecordTooLong, key});
            continue;
        }
        const bool search = index == FSettings.SearchLayer;
        TMobileRecord rec(MobileLayerClass, 1);
        // The smaller of the room left in the file and the largest record, its 4-byte head
        // included, just as rec.Size() counts it. Behind the 29-byte head the first layer can get
        // at most 65542 - 29 = 65513 bytes.
        const size_t limit = std::min(SquareRoom - w.Size(), TMobileRecord::MaxBody + 4);
        objectsLeft.clear();
        const int32_t* items = buckets.Of(square);
        for (size_t k = 0; k < buckets.Count(square); ++k) {
            const TMapObject* o = layer->get_MapObject(items[k]);
            // The room shrinks with every object added. An object that answers false is neither
            // counted nor entered in the search index.
            if (!o->AppendMobile(rec, x0, y0, size, size, &FObjectIds, &objectsLeft, items[k], limit - rec.Size()))
                continue;
            ++FResult.ObjectRecords;
            if (!search) continue;
            AnsiString caption = o->Caption();
            if (caption.empty()) continue;
            // Added in 64 bits, so a large caption offset can't overflow.
            int64_t ax = int64_t(o->get_X()) + o->CaptionX, ay = int64_t(o->get_Y()) + o->CaptionY;
            // The caption's point must lie strictly inside the square; with x0 0 and size 100, 99
            // passes and 100 does not. In an overlap it can lie in several squares, and emplace
            // then keeps the first, the one with the lowest row and then column. Equal captions of
            // different objects share one entry in the same way.
            if (x0 < ax && ax < int64_t(x0) + size && y0 < ay && ay < int64_t(y0) + size)
                FSearch.emplace(AnsiUpperCase(caption), key);
        }
        for (const TMobileObjectOmission& m : objectsLeft)
            FResult.Omissions.push_back({meObject, index, m.Object, m.Figure, m.Reason, key});
        rec.AppendTo(w); // fits: every object was given only the room that was left
        ++layerRecords;
    }
    TMobileCommOmissions commsLeft;
    for (const auto& [index, buckets] : FLevels) {
        TMapComms* level = FPage->Communications()->Layer(index);
        if (w.Size() + 4 > SquareRoom) {
            FResult.Omissions.push_back({meLevel, index, -1, -1, moRecordTooLong, key});
            continue;
        }
        TMobileRecord rec(MobileLevelClass, 1);
        // Same reckoning as for the layers, but starting from what they have left, so levels are
        // the first to run out of room in a crowded square.
        const size_t limit = std::min(SquareRoom - w.Size(), TMobileRecord::MaxBody + 4);
        commsLeft.clear();
        const int32_t* items = buckets.Of(square);
        for (size_t k = 0; k < buckets.Count(square); ++k)
            if (AppendCommMobile(*level->CommObject(items[k]), rec, FCommIds, x0, y0, size, size, &commsLeft, items[k],
                                 limit - rec.Size()))
                ++FResult.CommRecords;
        for (const TMobileCommOmission& m : commsLeft)
            FResult.Omissions.push_back({meComm, index, m.Comm, -1, m.Reason, key});
        rec.AppendTo(w);
        ++levelRecords;
    }
    // Fits 16 bits: no record was allowed to take the file past SquareRoom, which is 7 above the
    // largest value.
    w.PatchU16(5, static_cast<uint16_t>(w.Size() - 7));
    w.PatchU16(25, layerRecords);
    w.PatchU16(27, levelRecords);
    return w.Data();
}

// Inverts an id table: position i holds the item that got id i, up to the first gap.
std::vector<int32_t> ItemsById(const std::vector<int32_t>& ids)
{
    std::vector<int32_t> byId(ids.size(), -1);
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] >= 0 && size_t(ids[i]) < byId.size()) byId[size_t(ids[i])] = int32_t(i);
    // The ids {2, -1, 0, 1} give byId {2, 3, 0, -1}, which is cut to {2, 3, 0}. An icon's position
    // in the file is its id, so nothing behind a gap could be placed correctly.
    size_t n = 0;
    while (n < byId.size() && byId[n] >= 0) ++n;
    byId.resize(n);
    return byId;
}

void TMobileExporter::WriteCommIcons()
{
    // May be null; the id table is then empty and the loop below does not run.
    TMapMarks* marks = FDocument.CommMarks();
    TMobileRecord list(MobileMarkListClass, 1);
    TMobileOmissions left;
    // Goes by id and not by library index, because the square records refer to icons by id. Icons
    // that got no id are left out of the file.
    for (int32_t index : ItemsById(FCommIds)) {
        TBigEndianWriter one;
        left.clear();
        marks->get_Items(index)->AppendMobile(one, &left, index);
        if (list.BodySize() + one.Size() > TMobileRecord::MaxBody) {
            // Written without figures, so the later icons keep their ids.
            FResult.Omissions.push_back({meCommIcon, -1, index, -1, moRecordTooLong, ""});
            one = TBigEndianWriter();
            TMobileRecord empty(MobileMarkClass, 1);
            empty.AppendTo(one);
            // When even the empty record does not fit, the list ends here; leaving out one icon
            // and going on would shift the ids of those behind it.
            if (list.BodySize() + one.Size() > TMobileRecord::MaxBody) break;
        } else {
            for (const TMobileOmission& m : left)
                FResult.Omissions.push_back({meCommIcon, -1, index, m.Figure, m.Reason, ""});
        }
        list.Append(one);
        ++FResult.CommIcons;
    }
    list.End();
    WriteFile(FFolder + "/commmrk.mmrk", list.Data());
}

void TMobileExporter::WriteObjectIcons()
{
    TMapObjects* entries = FDocument.MapMarks();
    // The largest 32-bit value, given as width and height, because an icon is not to be limited to
    // a square as the objects on a page are.
    const int32_t unbounded = 2147483647;
    TMobileRecord list(MobileLayerClass, 1);
    TMobileObjectOmissions left;
    for (int32_t index : ItemsById(FObjectIds)) {
        left.clear();
        // Counts the list's own 4-byte head, as list.Size() does. The call below gets no id table,
        // so FObjectIds stays as the squares left it.
        size_t room = TMobileRecord::MaxBody + 4 - list.Size();
        if (entries->get_MapObject(index)->AppendMobile(list, 0, 0, unbounded, unbounded, nullptr, &left, index,
                                                        room)) {
            for (const TMobileObjectOmission& m : left)
                FResult.Omissions.push_back({meObjectIcon, -1, index, m.Figure, m.Reason, ""});
        } else {
            // An empty line record holds the place, so the later icons keep their ids.
            TMobileRecord empty(MobileObjectClass, 2);
            empty.U16(0);
            empty.U8(0);
            empty.U8(0);
            empty.U16(0);
            // One reason has to stand for the whole icon: the first one reported, or the
            // coordinate range when the object refused without giving any.
            TMobileOmissionReason why = left.empty() ? moCoordinateRange : left.front().Reason;
            FResult.Omissions.push_back({meObjectIcon, -1, index, -1, why, ""});
            // Ends the list for the same reason as in the communication icons: a missing place
            // would renumber the rest.
            if (list.Size() + empty.Size() > TMobileRecord::MaxBody + 4) break;
            empty.AppendTo(list);
        }
        ++FResult.ObjectIcons;
    }
    list.End();
    WriteFile(FFolder + "/mapmrk.mmrk", list.Data());
}

void TMobileExporter::WriteHead()
{
    TBigEndianWriter w;
    w.U16(2);
    w.I32(FPage->Discret);
    w.I32(FPage->HalfCircumference);
    w.I32(FSettings.BlockX);
    w.I32(FSettings.BlockY);
    // The narrowing casts from here on lose nothing: Check has bounded degrees, adjustments,
    // square size, overlap and text scale, and SplitAngle bounds the minutes and their fractions.
    w.U8(uint8_t(FLatitude.Degrees));
    w.U8(uint8_t(FLatitude.Minutes));
    w.U16(uint16_t(FLatitude.TenThousandths));
    w.U8(uint8_t(FLongitude.Degrees));
    w.U8(uint8_t(FLongitude.Minutes));
    w.U16(uint16_t(FLongitude.TenThousandths));
    // A negative latitude alone gives 2, a negative longitude alone 1, both 3.
    w.U8(uint8_t((FLatitude.Negative ? 0x02 : 0) | (FLongitude.Negative ? 0x01 : 0)));
    // Y goes before X here, unlike the block's corner above.
    w.I16(int16_t(FAdjustY));
    w.I16(int16_t(FAdjustX));
    w.U16(uint16_t(FSettings.SquareSize));
    w.U16(uint16_t(FSettings.Overlap));
    w.U8(uint8_t(FSettings.MinTextScale));
    WriteFile(FFolder + "/head.mmap", w.Data());
}

void TMobileExporter::WriteSearchIndex()
{
    // One pass sorts the entries by their file; each file keeps the list order.
    std::vector<std::vector<const std::pair<const AnsiString, AnsiString>*>> byFirst(256);
    // No key is empty, since objects without a caption were skipped, so the first byte exists. The
    // cast keeps bytes above 127 from becoming negative indices. The pointers stay valid because
    // FSearch is not changed any more.
    for (const auto& entry : FSearch) byFirst[uint8_t(entry.first[0])].push_back(&entry);
    // Builds one file. take is handed add and calls it once per group, so a file can gather one
    // list or many; the count in front is patched in afterwards.
    auto write = [&](const AnsiString& name, auto&& take) {
        TBigEndianWriter w;
        w.U16(0);
        size_t count = 0, left = 0;
        auto add = [&](const std::vector<const std::pair<const AnsiString, AnsiString>*>& list) {
            for (const auto* e : list) {
                // The count has 16 bits. Entries beyond 65535 are just counted and reported as one
                // omission, whose Item field then holds their number instead of an index.
                if (count == 0xFFFF) {
                    ++left;
                    continue;
                }
                AddShortText(w, e->first);
                AddShortText(w, e->second);
                ++count;
            }
        };
        take(add);
        w.PatchU16(0, uint16_t(count));
        FResult.SearchEntries += int32_t(count);
        if (left) FResult.Omissions.push_back({meSearchEntry, -1, int32_t(left), -1, moRecordTooLong, name});
        WriteFile(FFolder + "/find/" + name, w.Data());
    };
    auto isOwnFile = [](int c) { return (c >= 65 && c <= 90) || (c >= 192 && c <= 223); };
    // File names have three digits: 192 gives "192.find", and below 65 gives "065.find". A file is
    // written even when no entry belongs to it, with a count of 0.
    for (int c = 192; c <= 223; ++c) write(IntToStr(c) + ".find", [&](auto&& add) { add(byFirst[size_t(c)]); });
    for (int c = 65; c <= 90; ++c)
        write(AnsiString("0").append(IntToStr(c)).append(".find"), [&](auto&& add) { add(byFirst[size_t(c)]); });
    // Gathers the 198 byte values that have no file of their own, in ascending order.
    write("000.find", [&](auto&& add) {
        for (int c = 0; c < 256; ++c)
            if (!isOwnFile(c)) add(byFirst[size_t(c)]);
    });
}

void TMobileExporter::WriteSquareList()
{
    TBigEndianWriter w;
    w.U16(uint16_t(FTitles.size())); // at most 65535: checked before the export
    // WriteSquares adds a title and a name together, so one index serves both lists.
    for (size_t i = 0; i < FTitles.size(); ++i) {
        AddShortText(w, FTitles[i]);
        AddShortText(w, FNames[i]);
    }
    WriteFile(FFolder + "/index.squa", w.Data());
}

void TMobileExporter::WriteMapList()
{
    TBigEndianWriter w;
    w.U16(1);
    // The title is a fixed array that may be filled to its last byte with no closing zero, so the
    // length search stops at the array's size.
    AddShortText(w, AnsiString(FSettings.MapTitle, strnlen(FSettings.MapTitle, sizeof FSettings.MapTitle)));
    AddShortText(w, FName);
    // Stands beside the export folder, not in it: exporting to /out/map writes /out/index.maps. A
    // list already there is replaced, not extended.
    WriteFile(FParent + "index.maps", w.Data());
}

const char* ReasonText(TMobileOmissionReason reason)
{
    switch (reason) {
    case moCoordinateRange: return "координата не помещается в 16 бит";
    case moRecordTooLong: return "запись не помещается в свою 16-битную длину";
    case moKindRange: return "вид фигуры не помещается в байт";
    }
    return "";
}

} // namespace

TMobileExportResult ExportMobile(TMapDocument& document, const std::string& folder, const ExportSettings& settings)
{
    TMobileExportResult result;
    TMobileExporter exporter(document, settings, result);
    // A refusal returns with Done still false and the reason in Error, before anything on the disk
    // has been touched.
    if (!exporter.Check(folder)) return result;
    exporter.Run();
    // Means that the checks passed and the export ran to its end; single files may still have
    // failed and are then listed in Failed.
    result.Done = true;
    return result;
}

AnsiString TMobileExportResult::Report() const
{
    if (!Done) return Utf8ToAnsi("Экспорт не выполнен: ") + Error;
    AnsiString text = Utf8ToAnsi("Квадратов: ") + IntToStr(Squares) + Utf8ToAnsi(", объектов: ") +
                      IntToStr(ObjectRecords) + Utf8ToAnsi(", коммуникаций: ") + IntToStr(CommRecords) +
                      Utf8ToAnsi(", значков объектов: ") + IntToStr(ObjectIcons) +
                      Utf8ToAnsi(", значков коммуникаций: ") + IntToStr(CommIcons) + Utf8ToAnsi(", записей поиска: ") +
                      IntToStr(SearchEntries) + Utf8ToAnsi(". Файлов записано: ") + IntToStr(int(Written.size())) +
                      ".\r\n";
    for (const std::string& f : Failed) text += Utf8ToAnsi("Не удалось записать: ") + f + "\r\n";
    for (const TMobileExportOmission& m : Omissions) {
        AnsiString what;
        switch (m.Kind) {
        case meObject:
            what = Utf8ToAnsi("объект ") + IntToStr(m.Item) + Utf8ToAnsi(" слоя ") + IntToStr(m.Container);
            break;
        case meLayer: what = Utf8ToAnsi("слой ") + IntToStr(m.Container); break;
        case meComm:
            what = Utf8ToAnsi("коммуникация ") + IntToStr(m.Item) + Utf8ToAnsi(" уровня ") + IntToStr(m.Container);
            break;
        case meLevel: what = Utf8ToAnsi("уровень ") + IntToStr(m.Container); break;
        case meObjectIcon: what = Utf8ToAnsi("значок объекта ") + IntToStr(m.Item); break;
        case meCommIcon: what = Utf8ToAnsi("значок коммуникации ") + IntToStr(m.Item); break;
        // Item is the number of entries left out here, not an index as in the other cases.
        case meSearchEntry: what = Utf8ToAnsi("записей поиска: ") + IntToStr(m.Item); break;
        }
        // A figure of -1 means that the whole item was left out; otherwise the figure is named in
        // front of the item it belongs to.
        if (m.Figure >= 0) what = Utf8ToAnsi("фигура ") + IntToStr(m.Figure) + ", " + what;
        text += Utf8ToAnsi("Пропущено: ") + what;
        // Holds the square's key or, for search entries, the name of the file; for icons it is
        // empty and nothing is added.
        if (!m.Square.empty()) text += " (" + m.Square + ")";
        text += " - " + Utf8ToAnsi(ReasonText(m.Reason)) + "\r\n";
    }
    return text;
}
