/*
 * Keeps the state of one map item of four kinds and the edits made to it: a 1-bit mask, a list of
 * tops, an index into the icon collection, or pictures of its own. The public routines that edit
 * the mask or the tops test FType first and leave an object of another kind as it is. Mask drawing
 * and filling go pixel by pixel through PutPixel and GetPixel, which do the bounds checks. A
 * change of position or size has to end in BoxChanged, or the grid keeps the object filed under
 * its old box.
 */
#include "trelvane/model/objects/MapObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

// Casting a double outside the int32 range is undefined in C++, so both ends are cut off first.
// NaN compares false with both limits and would slip through, hence its own test. 2.9 gives 2 and
// -2.9 gives -2.
int32_t TruncToInt(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

namespace {

// Coordinates wrap as the 32-bit fields of the files do, without overflow in C++.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The picture index a colour's high byte selects: 255 means none.
int32_t PictureSelector(uint32_t color)
{
    int32_t p = static_cast<int32_t>(color >> 24);
    // -1 lies below any picture count, so the p < count tests in set_Color let "none" pass as a
    // valid choice.
    return p == 255 ? -1 : p;
}

} // namespace

TMapObject::TMapObject(IMapPageLink* page, TParams* definitions, int32_t kind, IMapDocumentLink* document)
{
    Init(page, definitions, kind, document);
}

TMapObject::TMapObject(IMapPageLink* page, TParams* definitions) { Init(page, definitions, okRaster, nullptr); }

// set_Color reads FType, FMapMarks and FPictList, so these have to be in place before it. The
// all-ones colour selects no picture, its high byte being 255.
void TMapObject::Init(IMapPageLink* page, TParams* definitions, int32_t kind, IMapDocumentLink* document)
{
    FPage = page;
    FType = kind;
    FMapMarks = document ? document->MapMarks() : nullptr;
    FDefinitions = definitions;
    if (FDefinitions) FDefinitions->AddRef();
    FParams = new TObjectParam(definitions);
    if (kind == okComplexIcon) FPictList = new TMapMarks();
    set_CaptionColor(0);
    set_Color(0xFFFFFFFF);
}

TMapObject::~TMapObject()
{
    // The grid holds a slot for this object, so that goes first. FDefinitions goes last, because
    // FParams was built on it in Init.
    if (FGrid) FGrid->Remove(FGridSlot);
    if (FPictList) FPictList->Release();
    FParams->Release();
    if (FDefinitions) FDefinitions->Release();
}

// The object counts neither pointer, so both have to be cleared before their targets go. From then
// on MarkEntry answers null, and set_MarkIndex gives an icon the size 0 x 0.
void TMapObject::DetachOwner()
{
    FPage = nullptr;
    FMapMarks = nullptr;
}

// --- raster mask ---

void TMapObject::FreeMask()
{
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(FMask);
    FWordsPerRow = FRows = FWidth = FHeight = 0;
    FMaskWidth = FMaskHeight = 0;
}

bool TMapObject::SetMaskSize(int32_t width, int32_t height)
{
    if (FType != okRaster) return false;
    const bool failed = AllocateMask(width, height);
    // Runs after a failure too, because AllocateMask has then already set the size to 0 x 0.
    BoxChanged();
    return failed;
}

bool TMapObject::AllocateMask(int32_t width, int32_t height)
{
    FreeMask();
    if (width < 0 || height < 0) return true;
    // Rows are padded to whole 32-bit words: width 33 takes (33 + 31) / 32 = 2 words, so 10 rows
    // take 2 * 4 * 10 = 80 bytes. In 64 bits the product cannot overflow, even at the largest
    // width and height.
    int64_t words = (int64_t(width) + 31) / 32;
    int64_t bytes = words * 4 * height;
    if (bytes > MaxMaskBytes) return true;
    try {
        FMask.assign(static_cast<size_t>(bytes), 0);
    } catch (const std::bad_alloc&) {
        return true;
    }
    // Width and height are checked together, as the stored mask is: a mask with no
    // bytes has no rows and no words, so no mask routine walks a size it does not hold.
    FWordsPerRow = bytes == 0 ? 0 : static_cast<int32_t>(words);
    FRows = bytes == 0 ? 0 : height;
    FWidth = FMaskWidth = width;
    FHeight = FMaskHeight = height;
    return false;
}

void TMapObject::ResizeMask(int32_t width, int32_t height)
{
    if (FType != okRaster) return;
    std::vector<uint8_t> old;
    // Takes the bits out before SetMaskSize frees the mask. If the new size cannot be allocated,
    // they go with old and the mask stays empty.
    old.swap(FMask);
    int32_t oldWords = FWordsPerRow, oldRows = FRows, oldWidth = FMaskWidth;
    if (SetMaskSize(width, height)) return;
    // Bottom-up rows: image row r sits at stored row rows - r - 1 in both masks.
    int32_t rows = std::min(oldRows, FRows);
    int32_t keep = std::min(width, oldWidth); // pixels 0..keep-1 of a row survive
    size_t keepBytes = (size_t(keep) + 7) / 8;
    for (int32_t r = 0; r < rows && keep > 0; ++r) {
        const uint8_t* src = old.data() + size_t(oldRows - r - 1) * size_t(oldWords) * 4;
        uint8_t* dst = FMask.data() + size_t(FRows - r - 1) * size_t(FWordsPerRow) * 4;
        std::copy(src, src + keepBytes, dst);
        // The last copied byte can hold pixels beyond keep, and new area has to be clear. With
        // keep = 10, two bytes are copied and 0xFF00 >> 2 gives the byte 0xC0, which keeps pixels
        // 8 and 9.
        if (keep % 8) dst[keepBytes - 1] &= uint8_t(0xFF00u >> (keep % 8));
    }
}

// The limit on x is the padded row, not the width, so the spare bits of the last word can be set
// as well. With 3 rows of 2 words, pixel (10, 0) lies in byte (3 - 0 - 1) * 2 * 4 + 10 / 8 = 17,
// bit 0x80 >> 2 = 0x20.
bool TMapObject::PutPixel(int32_t x, int32_t y, bool on)
{
    if (FType != okRaster || x < 0 || y < 0 || y >= FRows || x >= int64_t(FWordsPerRow) * 32) return false;
    uint8_t& b = FMask[size_t(FRows - y - 1) * size_t(FWordsPerRow) * 4 + size_t(x) / 8];
    uint8_t bit = uint8_t(0x80u >> (x & 7));
    if (on)
        b |= bit;
    else
        b &= uint8_t(~bit);
    return true;
}

void TMapObject::SetPixel(int32_t x, int32_t y, bool on) { PutPixel(x, y, on); }

bool TMapObject::GetPixel(int32_t x, int32_t y) const
{
    if (FType != okRaster || x < 0 || y < 0 || y >= FRows || x >= int64_t(FWordsPerRow) * 32) return false;
    uint8_t b = FMask[size_t(FRows - y - 1) * size_t(FWordsPerRow) * 4 + size_t(x) / 8];
    return (b & (0x80u >> (x & 7))) != 0;
}

void TMapObject::MaskLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (FType != okRaster) return;
    int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    if (dx == 0 && dy == 0) {
        // Both ends on one point: the slope is 0 / 0; the line is that one pixel.
        SetPixel(x1, y1, true);
        return;
    }
    // Only the rows or columns that meet the mask can set a pixel.
    auto clampRange = [](int64_t lo, int64_t hi, int64_t limit, int64_t& from, int64_t& to) {
        from = std::max<int64_t>(lo, 0);
        to = std::min<int64_t>(hi, limit - 1);
    };
    // Steps along the longer axis, one pixel per row or column, so that the line has no gaps. The
    // divisor is not 0 in either branch, since the one-point case has returned. From (0, 0) to (4,
    // 2), k is 0.5 and x = 0..4 gives y = 0, 0, 1, 1, 2.
    if (std::llabs(dy) >= std::llabs(dx)) {
        float k = float(dx) / float(dy);
        float c = float(x1) - float(y1) * k;
        int64_t from, to;
        clampRange(std::min(y1, y2), std::max(y1, y2), FRows, from, to);
        for (int64_t y = from; y <= to; ++y) SetPixel(TruncToInt(float(y) * k + c), int32_t(y), true);
    } else {
        float k = float(dy) / float(dx);
        float c = float(y1) - float(x1) * k;
        int64_t from, to;
        clampRange(std::min(x1, x2), std::max(x1, x2), int64_t(FWordsPerRow) * 32, from, to);
        for (int64_t x = from; x <= to; ++x) SetPixel(int32_t(x), TruncToInt(float(x) * k + c), true);
    }
}

void TMapObject::MaskRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (FType != okRaster) return;
    MaskLine(x1, y1, x2, y1);
    MaskLine(x2, y1, x2, y2);
    MaskLine(x2, y2, x1, y2);
    MaskLine(x1, y2, x1, y1);
}

// Goes breadth-first over the four direct neighbours, with the mask itself as the record of
// visited pixels: each is set before it is queued. The seed is queued without being set; a filled
// neighbour sets it on the way back if it is clear and accepted.
template <class Accept> void TMapObject::Fill(int32_t x, int32_t y, Accept accept)
{
    if (FType != okRaster) return;
    // Bounded by the mask as well: a point that cannot be set must never be queued,
    // or it would be queued again and again.
    int64_t w = std::min<int64_t>(FWidth, int64_t(FWordsPerRow) * 32), h = std::min(FHeight, FRows);
    std::vector<TMapPoint> queue;
    queue.push_back({x, y});
    static const int32_t steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (size_t head = 0; head < queue.size(); ++head) {
        // A copy, since push_back below may move the queue's storage.
        TMapPoint p = queue[head];
        for (const auto& s : steps) {
            int64_t nx = int64_t(p.X) + s[0], ny = int64_t(p.Y) + s[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            if (GetPixel(int32_t(nx), int32_t(ny)) || !accept(int32_t(nx), int32_t(ny))) continue;
            PutPixel(int32_t(nx), int32_t(ny), true);
            queue.push_back({int32_t(nx), int32_t(ny)});
        }
    }
}

void TMapObject::FloodFill(int32_t x, int32_t y)
{
    Fill(x, y, [](int32_t, int32_t) { return true; });
}

void TMapObject::FloodFillBetween(int32_t x, int32_t y, IMapPageLink& page)
{
    // Mask pixels are offsets from the object's corner, so FX and FY turn them into map points.
    // Where the page answers an object, the pixel is neither set nor used to go further.
    Fill(x, y, [&](int32_t nx, int32_t ny) {
        return page.ObjectAt(Wrap(int64_t(FX) + nx), Wrap(int64_t(FY) + ny)) == nullptr;
    });
}

// Works in place, row by row from the left, so the left and upper neighbours are already smoothed.
// Points outside read as clear. The vertical test comes second and wins: a pixel with both side
// neighbours set and both vertical ones clear is set, then cleared.
void TMapObject::SmoothMask()
{
    if (FType != okRaster) return;
    for (int32_t y = 0; y < FRows; ++y) {
        for (int32_t x = 0; x < FMaskWidth; ++x) {
            bool left = GetPixel(x - 1, y), right = GetPixel(x + 1, y);
            if (left == right) SetPixel(x, y, left);
            bool above = GetPixel(x, y - 1), below = GetPixel(x, y + 1);
            if (above == below) SetPixel(x, y, above);
        }
    }
}

TMaskBitmapInfo TMapObject::MaskTemplate() const
{
    TMaskBitmapInfo info;
    info.Width = FMaskWidth;
    info.Height = FMaskHeight;
    return info;
}

TMaskBitmapInfo TMapObject::ColorPass() const
{
    TMaskBitmapInfo info = MaskTemplate();
    // FColorEntry already holds the inverted bytes in palette order, so it is copied as it is, the
    // fourth byte included.
    std::copy(FColorEntry, FColorEntry + 4, info.Palette[1]);
    return info;
}

TMaskBitmapInfo TMapObject::ShapePass() const
{
    TMaskBitmapInfo info = MaskTemplate();
    info.Palette[1][0] = info.Palette[1][1] = info.Palette[1][2] = 255;
    return info;
}

bool TMapObject::HasContent() const
{
    switch (FType) {
    case okRaster: return std::any_of(FMask.begin(), FMask.end(), [](uint8_t b) { return b != 0; });
    case okLine: return FTops.size() >= 2;
    case okIcon: return FMarkIndex != -1;
    case okComplexIcon: return FPictList->get_Count() >= 1;
    default: return false;
    }
}

// --- tops ---

void TMapObject::UpdateExtent()
{
    // Only a line's extent is the span of its tops.
    if (FType != okLine || FTops.empty()) return;
    int32_t minX = FTops[0].X, minY = FTops[0].Y, maxX = minX, maxY = minY;
    for (const TMapPoint& p : FTops) {
        minX = std::min(minX, p.X);
        minY = std::min(minY, p.Y);
        maxX = std::max(maxX, p.X);
        maxY = std::max(maxY, p.Y);
    }
    FX = minX;
    FY = minY;
    // A span over INT32_MAX wraps: from -2000000000 to 2000000000 it is 4000000000, stored as
    // -294967296. AddTop reads that as unsigned and gets 4000000000 again.
    FWidth = Wrap(int64_t(maxX) - minX);
    FHeight = Wrap(int64_t(maxY) - minY);
    BoxChanged();
}

int TMapObject::AddTop(int32_t x, int32_t y)
{
    if (FType != okLine) return -1;
    FTops.push_back({x, y});
    // The first top sets the extent afresh. Widening would start from the initial zeros, or from
    // the extent that a line still holds after all its tops were deleted.
    if (FTops.size() == 1) {
        UpdateExtent();
        return 0;
    }
    // A line's extent always is that of its tops, so the new one only widens it
    // (no pass over long lines). The span as unsigned is exact below 2^32.
    int64_t maxX = std::max<int64_t>(int64_t(FX) + uint32_t(FWidth), x);
    int64_t maxY = std::max<int64_t>(int64_t(FY) + uint32_t(FHeight), y);
    FX = std::min(FX, x);
    FY = std::min(FY, y);
    FWidth = Wrap(maxX - FX);
    FHeight = Wrap(maxY - FY);
    BoxChanged();
    return get_TopsCount() - 1;
}

// With three tops, i = 1 moves the last two up one place, while i = 2 or 3 puts the new top at
// index 3.
int TMapObject::InsertTop(int i, int32_t x, int32_t y)
{
    if (FType != okLine || i < 0 || i > get_TopsCount()) return -1;
    // An index at the last top or beyond appends, as the editor has always done.
    if (i >= get_TopsCount() - 1) {
        AddTop(x, y);
        return i;
    }
    FTops.insert(FTops.begin() + i, TMapPoint{x, y});
    UpdateExtent();
    return i;
}

void TMapObject::DeleteTop(int i)
{
    if (FType != okLine || i < 0 || i >= get_TopsCount()) return;
    FTops.erase(FTops.begin() + i);
    // Needs a full pass, because the deleted top may have held an edge of the extent.
    UpdateExtent();
}

void TMapObject::SetTopCoord(int i, int32_t x, int32_t y)
{
    if (FType != okLine || i < 0 || i >= get_TopsCount()) return;
    FTops[size_t(i)] = {x, y};
    UpdateExtent();
}

bool TMapObject::GetTopCoord(int i, int32_t& x, int32_t& y) const
{
    if (FType != okLine || i < 0 || i >= get_TopsCount()) return false;
    x = FTops[size_t(i)].X;
    y = FTops[size_t(i)].Y;
    return true;
}

int TMapObject::TopAt(int32_t x, int32_t y) const
{
    if (FType != okLine) return -1;
    for (int i = 0; i < get_TopsCount(); ++i) {
        int64_t tx = FTops[size_t(i)].X, ty = FTops[size_t(i)].Y;
        // 3LL makes the sums 64-bit, so points near the ends of the range cannot overflow. A top 2
        // units away matches, one 3 units away does not.
        if (x - 3LL < tx && tx < x + 3LL && y - 3LL < ty && ty < y + 3LL) return i;
    }
    return -1;
}

void TMapObject::CompleteRectangle(int32_t px, int32_t py)
{
    if (FType != okLine || FTops.size() != 2) return;
    int64_t x0 = FTops[0].X, y0 = FTops[0].Y, x1 = FTops[1].X, y1 = FTops[1].Y;
    float dx = float(x1 - x0), dy = float(y1 - y0);
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) return;
    // h is the signed distance of the point from the line through the two tops. Moving the second
    // top by h at right angles gives the third, and taking the first side off that gives the
    // fourth, so the tops run round the rectangle in order. With (0, 0), (10, 0) and the point
    // (12, 5), h is 5 and the new tops are (10, 5) and (0, 5).
    float h = (float(int64_t(py) - y1) * dx - float(int64_t(px) - x1) * dy) / len;
    float ox = std::trunc(dy * h) / len;
    float oy = std::trunc(dx * h) / len;
    int32_t p2x = TruncToInt(float(x1) - ox), p2y = TruncToInt(float(y1) + oy);
    AddTop(p2x, p2y);
    AddTop(Wrap(int64_t(p2x) - (x1 - x0)), Wrap(int64_t(p2y) - (y1 - y0)));
}

int TMapObject::AddTopOrthogonal(int32_t x, int32_t y)
{
    if (FType != okLine) return -1;
    if (FTops.empty()) return AddTop(x, y);
    const TMapPoint last = FTops.back();
    int64_t dx = int64_t(x) - last.X, dy = int64_t(y) - last.Y;
    // Keeps the longer of the two distances; a tie goes horizontal. From (10, 10), the point (16,
    // 13) adds (16, 10).
    if (std::llabs(dx) >= std::llabs(dy)) return AddTop(x, last.Y);
    return AddTop(last.X, y);
}

void TMapObject::SetPos(int32_t x, int32_t y)
{
    if (FType == okRaster || FType == okIcon || FType == okComplexIcon) {
        FX = x;
        FY = y;
    }
    BoxChanged();
}

void TMapObject::Move(int32_t dx, int32_t dy)
{
    // A line's corner follows from its tops, so the tops are moved and the extent is worked out
    // again.
    if (FType == okLine) {
        for (TMapPoint& p : FTops) {
            p.X = Wrap(int64_t(p.X) + dx);
            p.Y = Wrap(int64_t(p.Y) + dy);
        }
        UpdateExtent();
    } else if (IsMapObjectKind(FType)) {
        FX = Wrap(int64_t(FX) + dx);
        FY = Wrap(int64_t(FY) + dy);
    }
    BoxChanged();
}

// --- colours and indices ---

void TMapObject::set_Color(uint32_t color)
{
    int32_t p = PictureSelector(color);
    if (FType == okComplexIcon && p < FPictList->get_Count()) {
        FPictIndex = p;
        if (p >= 0) FPictList->get_Items(p)->GetSize(FWidth, FHeight);
    }
    // Stored inverted, blue first: 0x02FF8000 gives 0x00, 0x7F, 0xFF. The fourth byte 255 reads
    // back in get_Color as a high byte of 0; an icon replaces it below, here with 0xFD, and so
    // gets its 2 back.
    FColorEntry[0] = uint8_t(~(color >> 16));
    FColorEntry[1] = uint8_t(~(color >> 8));
    FColorEntry[2] = uint8_t(~color);
    FColorEntry[3] = 255;
    if (FType == okIcon) {
        FColorEntry[3] = uint8_t(~(color >> 24));
        TMapObject* entry = MarkEntry();
        if (entry && entry->FType == okComplexIcon) {
            TMapMarks* pictures = entry->FPictList;
            if (p < pictures->get_Count()) {
                FPictIndex = p;
                if (p >= 0) pictures->get_Items(p)->GetSize(FWidth, FHeight);
            } else {
                FPictIndex = -1;
            }
        }
    }
    BoxChanged();
}

uint32_t TMapObject::get_Color() const
{
    // This kind gives back its picture index alone; -1 shifts to 0xFF000000, which set_Color reads
    // as none again.
    if (FType == okComplexIcon) return static_cast<uint32_t>(FPictIndex) << 24;
    return uint32_t(uint8_t(~FColorEntry[2])) | uint32_t(uint8_t(~FColorEntry[1])) << 8 |
           uint32_t(uint8_t(~FColorEntry[0])) << 16 | uint32_t(uint8_t(~FColorEntry[3])) << 24;
}

// Unlike Color, these bytes are not inverted, and the high byte is dropped.
void TMapObject::set_CaptionColor(uint32_t color)
{
    FCaptionColor[0] = uint8_t(color >> 16);
    FCaptionColor[1] = uint8_t(color >> 8);
    FCaptionColor[2] = uint8_t(color);
}

uint32_t TMapObject::get_CaptionColor() const
{
    return uint32_t(FCaptionColor[2]) | uint32_t(FCaptionColor[1]) << 8 | uint32_t(FCaptionColor[0]) << 16;
}

TMapObject* TMapObject::MarkEntry() const { return FMapMarks ? FMapMarks->get_MapObject(FMarkIndex) : nullptr; }

void TMapObject::set_MarkIndex(int32_t index)
{
    FMarkIndex = index;
    if (FType != okIcon) return;
    if (TMapObject* entry = MarkEntry()) {
        FWidth = entry->FWidth;
        FHeight = entry->FHeight;
    } else {
        FWidth = FHeight = 0;
    }
    BoxChanged();
}

// An icon's FPictIndex counts in the pictures of its MarkEntry. Init makes it no list of its own,
// so the answer for it is null.
TMapMark* TMapObject::SelectedPicture() const { return FPictList ? FPictList->get_Items(FPictIndex) : nullptr; }

AnsiString TMapObject::Caption() const { return FParams->ValueText(ObjectCaptionParamId); }

void TMapObject::EnsureParamValues()
{
    // By ID: a definition with an empty name must not gain a further value each time.
    FParams->EnsureValues();
}

TMapObject::TGrid::TBox TMapObject::GridBox() const
{
    // The far edges are summed in 64 bits, since X + Width can pass INT32_MAX.
    return TGrid::TBox{FX, FY, int64_t(FX) + FWidth, int64_t(FY) + FHeight};
}

// Only notes the place; the caller does the filing. With a null grid, BoxChanged and the
// destructor leave the grid alone.
void TMapObject::SetGrid(TGrid* grid, int slot)
{
    FGrid = grid;
    FGridSlot = slot;
}
