/*
 * Holds a page's layers, communication levels and parameters together and does the index,
 * coordinate and record work on them. Both constructors go through Init, which builds the parts.
 * Inserting, deleting or moving a layer renumbers the communication nodes first, then changes
 * FLayers and refreshes the layers window. Hit searches depend on the view that SetView, set_Scale
 * and SetViewCoord keep, and inside it on what the last paint drew. Writing and reading pass a
 * running offset from part to part, so both must keep the same order of parts.
 */
#include "trelvane/model/document/MapPage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RecordFraming.h"
#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapHistory.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"
#include "trelvane/model/render/MapBackground.h"

namespace {

constexpr double Pi = 3.141592653589793;

// Brings v into (-p/2, p/2] style bands by one step of one period.
int64_t BandOnce(int64_t v, bool upper, bool lower, int64_t period)
{
    if (upper) return v - period;
    if (lower) return v + period;
    return v;
}

int32_t ClampToInt(int64_t v)
{
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

} // namespace

bool TMapPage::HalfCircumferenceOf(int32_t radius, int32_t& out)
{
    // The product is rounded to a single before it is cut: radius 6300000 gives about 19792033.72,
    // which becomes 19792034. The upper limit is the largest single below 2^31, so the cast cannot
    // overflow. A refusal leaves out as it was.
    float p = static_cast<float>(static_cast<double>(radius) * Pi);
    if (!(p <= 2147483520.0f) || !(p >= -2147483648.0f)) return false;
    out = static_cast<int32_t>(p);
    return true;
}

TMapPage::TMapPage(TMapDocument* document) : FDocument(document) { Init(); }

TMapPage::TMapPage(TMapDocument* document, int32_t radius, int32_t discret)
    : Radius(radius), Discret(discret), FDocument(document)
{
    Init();
}

void TMapPage::Init()
{
    if (ModelOptions().Undo) FHistory = new TMapHistory(this);
    FCommunications = new TMapCommLevels(FDocument ? FDocument->CommMarks() : nullptr, this);
    FBackground = new TBMP;
    FPageDefs = new TParams;
    // The values are built on the definitions, and EnsureParams has to run before the name is set,
    // so that the name has its definition and value.
    FPageValues = new TObjectParam(FPageDefs);
    EnsureParams();
    FPageValues->SetValueText(PageNameParamId, "New page");
    // A radius whose half circumference does not fit 32 bits falls back to the Earth's.
    if (!HalfCircumferenceOf(Radius, HalfCircumference)) {
        Radius = 6300000;
        Discret = 100;
        HalfCircumferenceOf(Radius, HalfCircumference);
    }
}

TMapPage::~TMapPage()
{
    // A script may keep the levels: they go on without the page and its icons.
    FCommunications->DetachOwner();
    FCommunications->Release();
    FCommunications = nullptr; // deleting the layers below renumbers nothing now
    // The values go before the definitions they were built on.
    FPageValues->Release();
    FPageDefs->Release();
    delete FBackground;
    for (TMapObjects* layer : FLayers) {
        layer->DetachOwner();
        layer->Release();
    }
    FLayers.clear();
    delete FHistory;
}

TMapObjects* TMapPage::Layer(int i) const
{
    return i >= 0 && i < LayerCount() ? FLayers[static_cast<size_t>(i)] : nullptr;
}

int TMapPage::ObjectCount() const
{
    int n = 0;
    for (TMapObjects* layer : FLayers) n += layer->get_Count();
    return n;
}

int32_t TMapPage::IndexOfLayer(const TMapObjects* layer) const
{
    for (size_t i = 0; i < FLayers.size(); ++i)
        if (FLayers[i] == layer) return static_cast<int32_t>(i);
    return -1;
}

void TMapPage::SetDocument(TMapDocument* document)
{
    FDocument = document;
    for (TMapObjects* layer : FLayers) layer->SetDocumentLink(document ? document->Link() : nullptr);
    FCommunications->SetCommMarks(document ? document->CommMarks() : nullptr);
}

IMapObjectRefs* TMapPage::CommLevels() { return FCommunications; }

void TMapPage::SetLayersEdit(IMapLayersWindow* window)
{
    FLayersEdit = window;
    FCommunications->SetLayersEdit(window ? static_cast<IMapCommLayersEdit*>(this) : nullptr);
}

void TMapPage::RefreshLayersEdit()
{
    if (FLayersEdit) FLayersEdit->SetMapPage(this);
}

int TMapPage::AddLayer()
{
    // A layer added at the end changes no existing index, so no reference needs renumbering.
    FLayers.push_back(new TMapObjects(FDocument ? FDocument->Link() : nullptr, this));
    RefreshLayersEdit();
    return LayerCount() - 1;
}

void TMapPage::InsertLayer(int i)
{
    int count = LayerCount();
    if (i < 0 || i > count) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    // References to layers i..count-1 shift by +1; no single layer is moved, hence the two -1.
    // With 5 layers and i = 2, references to 2..4 become 3..5, which matches the list after the
    // insert.
    FCommunications->RenumberLayerRefs(-1, -1, +1, count - 1, i);
    FLayers.insert(FLayers.begin() + i, new TMapObjects(FDocument ? FDocument->Link() : nullptr, this));
    RefreshLayersEdit();
}

void TMapPage::DeleteLayer(int i)
{
    int count = LayerCount();
    if (i >= 0 && i < count) {
        // References to layer i become -1 and those to i+1..count-1 drop by one. With 4 layers and
        // i = 1, 1 becomes -1, 2 becomes 1 and 3 becomes 2.
        if (FCommunications) FCommunications->RenumberLayerRefs(i, -1, -1, count - 1, i + 1);
        TMapObjects* layer = FLayers[static_cast<size_t>(i)];
        FLayers.erase(FLayers.begin() + i);
        layer->DetachOwner(); // its objects go without renumbering the nodes again
        layer->Release();
    }
    RefreshLayersEdit();
}

int TMapPage::MoveLayerUp(int i)
{
    if (i < 0 || i >= LayerCount() - 1) return i;
    // Layer i takes index i+1 and its neighbour drops by one: for i = 1, references to 1 become 2
    // and those to 2 become 1. The new index is returned so that a caller can follow the layer;
    // the last layer gets its own index back.
    FCommunications->RenumberLayerRefs(i, i + 1, -1, i + 1, i + 1);
    std::swap(FLayers[static_cast<size_t>(i)], FLayers[static_cast<size_t>(i + 1)]);
    RefreshLayersEdit();
    return i + 1;
}

int TMapPage::MoveLayerDown(int i)
{
    if (i < 1 || i >= LayerCount()) return i;
    // The mirror of MoveLayerUp: for i = 2, references to 2 become 1, and the range holding only
    // layer 1 shifts by +1 to 2.
    FCommunications->RenumberLayerRefs(i, i - 1, +1, i - 1, i - 1);
    std::swap(FLayers[static_cast<size_t>(i)], FLayers[static_cast<size_t>(i - 1)]);
    RefreshLayersEdit();
    return i - 1;
}

namespace {

bool InsideView(const TMapPage& p, int32_t x, int32_t y)
{
    // The bounds are strict, so a point on the view's edge counts as outside and is searched among
    // all objects.
    return p.ViewX < x && x < p.ViewX + p.ViewWidth && p.ViewY < y && y < p.ViewY + p.ViewHeight;
}

} // namespace

// Both searches take the topmost object of the current layer that passes the test:
// inside the view among what the last paint drew (in the order it drew them), outside
// it among all objects. The layer's grid gives the objects whose box comes within
// reach of the point; the rest could not pass.
template <class Test>
TMapObject* TMapPage::TopmostAt(TMapObjects& layer, int32_t x, int32_t y, int32_t reach, Test test) const
{
    // The bounds are 64-bit because a point near the int32_t limits plus or minus reach would
    // overflow.
    const int64_t l = int64_t(x) - reach, t = int64_t(y) - reach, r = int64_t(x) + reach, b = int64_t(y) + reach;
    const bool grid = ModelOptions().BoxGrids;
    if (InsideView(*this, x, y)) {
        const auto& drawn = layer.DrawnList();
        // Without the grid or valid marks the drawn list itself is walked from its end, since what
        // was drawn last lies on top.
        if (!grid || !layer.DrawnMarked()) {
            for (size_t k = drawn.size(); k-- > 0;)
                if (test(drawn[k])) return drawn[k];
            return nullptr;
        }
        std::vector<TMapObject*> near = layer.ObjectsIn(l, t, r, b);
        const uint64_t stamp = layer.DrawnStamp();
        // The grid knows nothing of the last paint, so objects whose stamp differs from the
        // layer's are dropped: they were not drawn then and must not be hit.
        std::erase_if(near, [stamp](const TMapObject* o) { return o->DrawnStamp != stamp; });
        std::sort(near.begin(), near.end(),
                  [](const TMapObject* a, const TMapObject* c) { return a->DrawnPos > c->DrawnPos; });
        for (TMapObject* o : near)
            if (test(o)) return o;
        return nullptr;
    }
    if (!grid) {
        for (int k = layer.get_Count(); k-- > 0;)
            if (test(layer.get_MapObject(k))) return layer.get_MapObject(k);
        return nullptr;
    }
    // The first hit is returned, so this relies on ObjectsIn with true giving the topmost objects
    // first.
    for (TMapObject* o : layer.ObjectsIn(l, t, r, b, true))
        if (test(o)) return o;
    return nullptr;
}

TMapObject* TMapPage::ObjectAt(int32_t x, int32_t y)
{
    TMapObjects* layer = CurrentLayer();
    // Only the low byte of Visible counts, so a value such as 0x100 reads as hidden.
    if (!layer || (layer->Visible & 0xFF) == 0) return nullptr;
    return TopmostAt(*layer, x, y, 0, [x, y](const TMapObject* o) { return o->HitTest(x, y); });
}

TMapObject* TMapPage::TopAt(int32_t x, int32_t y, int& vertex)
{
    TMapObjects* layer = CurrentLayer();
    if (!layer || (layer->Visible & 0xFF) == 0) return nullptr;
    // A vertex within 3 units both ways lies in the line's box.
    return TopmostAt(*layer, x, y, 3, [&](const TMapObject* o) {
        if (o->get_Type() != okLine) return false;
        int v = o->TopAt(x, y);
        if (v < 0) return false;
        // Written only on a hit, so vertex keeps the caller's value when the search returns null.
        vertex = v;
        return true;
    });
}

TMapObject* TMapPage::QueryPoint(int32_t, int32_t, int, int, int, int) { return nullptr; }

void TMapPage::GetSize(int32_t& left, int32_t& top, int32_t& width, int32_t& height) const
{
    int64_t l = 0, t = 0, r = 0, b = 0;
    bool first = true;
    auto take = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        if (first) {
            l = x1;
            t = y1;
            r = x2;
            b = y2;
            first = false;
            return;
        }
        l = std::min(l, x1);
        t = std::min(t, y1);
        r = std::max(r, x2);
        b = std::max(b, y2);
    };
    for (TMapObjects* layer : FLayers)
        for (int k = 0; k < layer->get_Count(); ++k) {
            TMapObject* o = layer->get_MapObject(k);
            take(o->get_X(), o->get_Y(), int64_t(o->get_X()) + o->get_Width(), int64_t(o->get_Y()) + o->get_Height());
        }
    // Without objects the extent starts from the origin.
    first = false;
    // A single object at (100, 50) sized 20 x 10 gives exactly that box. A single communication
    // with the same box, on a page without objects, gives (0, 0) sized 120 x 60. An empty page
    // gives four zeros.
    for (int lv = 0; lv < FCommunications->get_Count(); ++lv) {
        TMapComms* level = FCommunications->Layer(lv);
        for (int c = 0; c < level->get_Count(); ++c) {
            TMapComm* comm = level->CommObject(c);
            take(comm->BoxX(), comm->BoxY(), int64_t(comm->BoxX()) + comm->get_HSize(),
                 int64_t(comm->BoxY()) + comm->get_VSize());
        }
    }
    // Width and height are taken from the edges before clamping: edges at -2000000000 and
    // 2000000000 give 4000000000, which is then cut to 2147483647.
    left = ClampToInt(l);
    top = ClampToInt(t);
    width = ClampToInt(r - l);
    height = ClampToInt(b - t);
}

void TMapPage::SetView(TViewWindow window, int32_t paintTop, int32_t paintLeft, int32_t width, int32_t height)
{
    ViewWindow = window;
    PaintTop = paintTop;
    PaintLeft = paintLeft;
    WindowWidth = width;
    WindowHeight = height;
    // The view size follows from the window size, so the unchanged zoom is applied again to
    // recompute it.
    set_Scale(FScale);
}

void TMapPage::set_Scale(int32_t z)
{
    // Zero would divide by zero below, so it resets the zoom to 100 percent.
    if (z == 0) {
        FScale = 100;
        ViewWidth = WindowWidth;
        ViewHeight = WindowHeight;
        return;
    }
    FScale = z;
    // The zoom is a percentage: a window 800 wide shows 1600 map units at 50 and 400 at 200. The
    // product is formed in 64 bits so that it cannot overflow.
    ViewWidth = static_cast<int32_t>(int64_t(WindowWidth) * 100 / z);
    ViewHeight = static_cast<int32_t>(int64_t(WindowHeight) * 100 / z);
}

void TMapPage::SetViewCoord(int32_t x, int32_t y)
{
    int64_t H = HalfCircumference;
    // The y value comes first because the width of the band for x depends on it. With H = 1000, y
    // = 700 becomes -300; the half width there is trunc(1000 x cos 54 degrees) = 587, so x = 600
    // becomes 600 - 1174 = -574.
    int64_t by = BandOnce(y, y > H / 2, y <= (-H) / 2, H);
    // A radius of 0 gives H = 0, which must not reach the division.
    int64_t w = H == 0 ? 0 : static_cast<int64_t>(std::trunc(double(H) * std::cos(Pi * double(by) / double(H))));
    int64_t bx = BandOnce(x, x > w, x <= -w, 2 * w);
    ViewX = ClampToInt(bx);
    ViewY = ClampToInt(by);
}

void TMapPage::EnsureParams()
{
    static const struct {
        int32_t id;
        const char* name;
        int32_t type;
    } defs[] = {
        {PageKeyParamId, "PageKey", ptString},
        {PageNameParamId, "PageName", ptString},
        {PageAdjustmentXParamId, "Adjustment X", ptInteger},
        {PageAdjustmentYParamId, "Adjustment Y", ptInteger},
    };
    // Only missing ids are added, so definitions read from a stream keep their name and type. The
    // values are completed last, when the set of definitions is full.
    for (const auto& d : defs)
        if (!FPageDefs->FindById(d.id)) FPageDefs->Add(d.id, d.name, d.type);
    FPageValues->EnsureValues();
}

int64_t TMapPage::WriteToStream(TStream& stream, int64_t start) const
{
    TRecordWriter w(stream, start, PageRecordTag);
    stream.WriteI32(Radius);
    stream.WriteI32(Discret);
    stream.WriteF32(OriginLatitude);
    stream.WriteF32(OriginLongitude);
    // 8 bytes of record header and four 4-byte fields. The parts return their length when writing
    // but the position after them when reading, hence += here and = in ReadFromStream.
    int64_t pos = start + 24;
    pos += FPageDefs->WriteToStream(stream, pos);
    pos += FPageValues->WriteToStream(stream, pos);
    stream.SetPosition(pos);
    stream.WriteU32(static_cast<uint32_t>(FLayers.size()));
    pos += 4;
    for (TMapObjects* layer : FLayers) pos += layer->WriteToStream(stream, pos);
    pos += FCommunications->WriteToStream(stream, pos);
    stream.SetPosition(pos);
    return w.Finish();
}

int64_t TMapPage::ReadFromStream(TStream& stream, int64_t start)
{
    TRecordHeader h = ReadRecordHeader(stream, start);
    // A record with another tag is skipped whole and leaves the page unchanged.
    if (h.Tag != PageRecordTag && h.Tag != PageRecordTagV1) {
        stream.SetPosition(h.End);
        return h.End;
    }
    int32_t radius = stream.ReadI32();
    int32_t discret = stream.ReadI32();
    int32_t half;
    // A radius whose half circumference overflows would break every conversion.
    if (!HalfCircumferenceOf(radius, half) || discret == 0) throw EReadError("Page radius out of range");
    Radius = radius;
    Discret = discret;
    HalfCircumference = half;
    int64_t pos = h.BodyStart + 8;
    // The older record has no origin: the page keeps the one it had, and the definitions start 8
    // bytes sooner.
    if (h.Tag == PageRecordTag) {
        OriginLatitude = stream.ReadF32();
        OriginLongitude = stream.ReadF32();
        pos += 8;
    }
    pos = FPageDefs->ReadFromStream(stream, pos, h.End);
    pos = FPageValues->ReadFromStream(stream, pos, h.End);
    EnsureParams();
    if (pos + 4 > h.End) throw EReadError("Page record too short");
    stream.SetPosition(pos);
    uint32_t count = stream.ReadU32();
    pos += 4;
    // Every layer record takes at least its 8-byte header.
    if (count > uint64_t(h.End - pos) / 8) throw EReadError("Layer count past the page record");
    for (uint32_t k = 0; k < count; ++k) {
        // Each added layer becomes the current one, so the last layer read stays current
        // afterwards.
        CurrentLayerIndex = AddLayer();
        ReadRecordHeader(stream, pos, h.End);
        pos = FLayers.back()->ReadFromStream(stream, pos);
    }
    ReadRecordHeader(stream, pos, h.End);
    pos = FCommunications->ReadFromStream(stream, pos);
    // The stream is left at the record's end even when the parts stopped short of it, so that the
    // caller can go on with what follows.
    stream.SetPosition(h.End);
    return h.End;
}
