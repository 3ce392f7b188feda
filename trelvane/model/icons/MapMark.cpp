/*
 * Holds the figures of a vector icon, finds the one under a point, turns them, and moves them with
 * the parameter values to and from streams, memory images and the mobile record. The stream and
 * buffer writers lay down the same body: figure count, 48-byte figures, then a nested values
 * record. Their readers build figures and values aside and put them in place once the whole record
 * has been read. The values are made over the icon's definitions, and the icon gives back its
 * reference on both when it dies. The mobile record is written only, and carries no parameter
 * values.
 */
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/core/CountedRef.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RecordFraming.h"
#include "trelvane/model/params/Params.h"

namespace {

// Wider arithmetic for sums of stored coordinates, which come from files.
int32_t Narrow(int64_t v) { return static_cast<int32_t>(v); }

// A triangle is included although its hit test uses three points, so its fourth point still widens
// the bounds.
bool HasFourPoints(int32_t kind) { return kind == mfQuadrangle || kind == mfTriangle; }

// The 6 x 6 handle square around a vertex: left and top edges in, right and bottom out.
bool InSquare(int64_t px, int64_t py, int64_t x, int64_t y)
{
    // A vertex at 10 takes 7 to 12 on each axis.
    return x >= px - 3 && x < px + 3 && y >= py - 3 && y < py + 3;
}

// A rectangle region of the box P1-P2, corners in any order.
bool InRect(const TMapMarkFigure& f, int64_t x, int64_t y)
{
    int64_t l = std::min(f.X1, f.X2), r = std::max(f.X1, f.X2);
    int64_t t = std::min(f.Y1, f.Y2), b = std::max(f.Y1, f.Y2);
    // Right and bottom edges are out: corners 10 and 20 take 10 to 19. A box without width or
    // height holds no point.
    return x >= l && x < r && y >= t && y < b;
}

// The elliptic region inscribed in the box P1-P2: a unit is inside when its centre is.
bool InEllipse(const TMapMarkFigure& f, int64_t x, int64_t y)
{
    // This also turns away flat boxes, so the divisions below never meet a zero width or height.
    if (!InRect(f, x, y)) return false;
    double l = std::min(f.X1, f.X2), r = std::max(f.X1, f.X2);
    double t = std::min(f.Y1, f.Y2), b = std::max(f.Y1, f.Y2);
    // Distance of the unit's centre from the box centre over half the width, with everything
    // doubled to avoid halves. In a box from 0 to 10, x = 0 gives (1 - 10) / 10 = -0.9 and x = 9
    // gives 0.9.
    double nx = (2.0 * double(x) + 1.0 - (l + r)) / (r - l);
    double ny = (2.0 * double(y) + 1.0 - (t + b)) / (b - t);
    return nx * nx + ny * ny <= 1.0;
}

// A polygon region under the alternate rule, tested at the unit's centre.
bool InPolygon(const int32_t (*pts)[2], int n, int64_t x, int64_t y)
{
    double px = double(x) + 0.5, py = double(y) + 0.5;
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        double xi = pts[i][0], yi = pts[i][1], xj = pts[j][0], yj = pts[j][1];
        // Only edges that cross the horizontal line through py count, so yi - yj is never 0 below.
        // As py lies on a half unit and vertices on whole ones, the line never runs through a
        // vertex.
        if ((yi > py) != (yj > py)) {
            double cx = xj + (py - yj) * (xi - xj) / (yi - yj);
            if (px < cx) inside = !inside;
        }
    }
    return inside;
}

void WriteFigure(TStream& s, const TMapMarkFigure& f)
{
    // This order is the file layout; the other WriteFigure and FigureFromBytes must keep the same
    // one.
    const int32_t v[12] = {f.Kind, f.X1, f.Y1, f.X2,       f.Y2,         f.X3,
                           f.Y3,   f.X4, f.Y4, f.PenColor, f.BrushColor, f.PenWidth};
    uint8_t b[48];
    for (int i = 0; i < 12; ++i) {
        uint32_t u = static_cast<uint32_t>(v[i]);
        b[i * 4] = uint8_t(u);
        b[i * 4 + 1] = uint8_t(u >> 8);
        b[i * 4 + 2] = uint8_t(u >> 16);
        b[i * 4 + 3] = uint8_t(u >> 24);
    }
    s.WriteBuffer(b, sizeof b);
}

void WriteFigure(TBufferWriter& w, const TMapMarkFigure& f)
{
    for (int32_t v : {f.Kind, f.X1, f.Y1, f.X2, f.Y2, f.X3, f.Y3, f.X4, f.Y4, f.PenColor, f.BrushColor, f.PenWidth})
        w.I32(v);
}

TMapMarkFigure FigureFromBytes(const uint8_t* b)
{
    int32_t v[12];
    for (int i = 0; i < 12; ++i)
        v[i] = static_cast<int32_t>(uint32_t(b[i * 4]) | (uint32_t(b[i * 4 + 1]) << 8) |
                                    (uint32_t(b[i * 4 + 2]) << 16) | (uint32_t(b[i * 4 + 3]) << 24));
    // Filled by position, so it relies on the declaration order of the members of TMapMarkFigure.
    return TMapMarkFigure{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]};
}

// The figure count of a record body, checked against the body before anything is
// allocated from it.
uint32_t CheckedFigureCount(uint32_t bodyLength, uint32_t n)
{
    // Without this test the unsigned subtraction below would wrap to a huge limit.
    if (bodyLength < 4) throw EReadError("Icon record too short for its figure count");
    // Dividing the body avoids a product that could overflow: a body of 100 bytes allows 96 / 48 =
    // 2 figures.
    if (n > (bodyLength - 4) / MarkFigureRecordSize) throw EReadError("Icon figure count past its record");
    return n;
}

// The values record must lie whole inside the icon's body; a tail too short for a
// record header is damage, not an absent record.
void CheckValuesHeader(const uint8_t* buffer, int64_t valuesStart, int64_t bodyEnd)
{
    if (bodyEnd - valuesStart < 8) throw EReadError("Icon values record cut short");
    TBufferReader r(buffer, bodyEnd, valuesStart + 4);
    if (valuesStart + 8 + int64_t(r.U32()) > bodyEnd) throw EReadError("Icon values record past its icon");
}

// Mobile fields are 16 bits; what does not fit is left out rather than wrapped.
bool Fits16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// One 19-byte entry; answers why nothing was written when a field does not fit.
bool AppendMobileFigure(TBigEndianWriter& out, const TMapMarkFigure& f, TMobileOmissionReason& why)
{
    // For an arc the two angles take the x places of the radial points; Y3 and Y4 are still
    // written as they stand.
    int64_t x3 = f.X3, x4 = f.X4;
    if (f.Kind == mfArc) {
        x3 = MobileArcStartAngle(f);
        x4 = MobileArcSweep(f);
    }
    const int64_t fields[8] = {f.X1, f.Y1, f.X2, f.Y2, x3, f.Y3, x4, f.Y4};
    // A wrapped kind could turn a figure that draws nothing into a line.
    why = moKindRange;
    if (f.Kind < 0 || f.Kind > 0xFF) return false;
    why = moCoordinateRange;
    for (int64_t v : fields)
        if (!Fits16(v)) return false;
    // The first byte goes out only after every field has passed, so a refused figure leaves
    // nothing half written. One byte, eight 16-bit fields and a 16-bit colour make the 19 bytes.
    out.U8(static_cast<uint8_t>(f.Kind));
    for (int64_t v : fields) out.I16(static_cast<int16_t>(v));
    out.U16(ColorToRGB555(static_cast<uint32_t>(f.PenColor)));
    return true;
}

// The angle of a radial point around the centre, counter-clockwise with y up.
int32_t RadialAngle(int64_t cx, int64_t cy, int64_t px, int64_t py)
{
    double dx = double(cx - px), dy = double(cy - py);
    double r = std::sqrt(dx * dx + dy * dy);
    // A radial point on the centre has no direction; it reads as 0 degrees.
    if (r == 0.0) return 0;
    // Rounding could lift the ratio just above 1, where asin has no result.
    double ratio = std::min(1.0, std::fabs(dy) / r);
    int32_t a = static_cast<int32_t>(std::trunc(std::asin(ratio) * 180.0 / std::numbers::pi));
    // The arcsine gives 0 to 90 and the side of the centre picks the quadrant; y grows downwards
    // here. Around (0, 0), the point (3, -4) gives 53, (-3, -4) 127, (-3, 4) 233 and (3, 4) 307. A
    // point level with the centre on its right gives 360.
    if (px >= cx && py < cy) return a;
    if (px >= cx) return 360 - a;
    if (py > cy) return 180 + a;
    return 180 - a;
}

} // namespace

int32_t MobileArcStartAngle(const TMapMarkFigure& f)
{
    int64_t cx = (int64_t(f.X1) + f.X2) / 2, cy = (int64_t(f.Y1) + f.Y2) / 2;
    return RadialAngle(cx, cy, f.X3, f.Y3);
}

int32_t MobileArcSweep(const TMapMarkFigure& f)
{
    int64_t cx = (int64_t(f.X1) + f.X2) / 2, cy = (int64_t(f.Y1) + f.Y2) / 2;
    int32_t s = RadialAngle(cx, cy, f.X3, f.Y3);
    int32_t e = RadialAngle(cx, cy, f.X4, f.Y4);
    // An arc that passes the positive x axis wraps: from 300 to 30 the sweep is 360 - 270 = 90.
    // Equal angles give 0, not a full turn.
    return e >= s ? e - s : 360 - (s - e);
}

// --- TMapMark ---

TMapMark::TMapMark(TParams* definitions)
{
    // Without a library the icon carries an empty schema of its own.
    if (definitions)
        definitions->AddRef();
    else
        definitions = new TParams();
    // Whichever branch ran, the destructor releases this pointer once.
    FDefinitions = definitions;
    FValues = new TObjectParam(FDefinitions);
    EnsureParamValues();
}

TMapMark::~TMapMark()
{
    // The values go first, since they were made over the definitions.
    FValues->Release();
    FDefinitions->Release();
}

// The pointer leads into FFigures, so it must not be kept across a call that adds, deletes or
// reads figures.
TMapMarkFigure* TMapMark::Figure(int i)
{
    return i >= 0 && i < get_FiguresCount() ? &FFigures[static_cast<size_t>(i)] : nullptr;
}

const TMapMarkFigure* TMapMark::Figure(int i) const
{
    return i >= 0 && i < get_FiguresCount() ? &FFigures[static_cast<size_t>(i)] : nullptr;
}

int TMapMark::AddFigure(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                        int32_t x4, int32_t y4, int32_t penColor, int32_t brushColor, int32_t penWidth)
{
    return AddFigureCopy(TMapMarkFigure{kind, x1, y1, x2, y2, x3, y3, x4, y4, penColor, brushColor, penWidth});
}

int TMapMark::AddFigureCopy(const TMapMarkFigure& figure)
{
    FFigures.push_back(figure);
    FSelectedFigure = -1;
    return get_FiguresCount() - 1;
}

void TMapMark::DeleteFigure(int i)
{
    if (i < 0 || i >= get_FiguresCount()) return;
    // Later figures move down by one, so an index held by a caller may then name another figure.
    FFigures.erase(FFigures.begin() + i);
    FSelectedFigure = -1;
}

void TMapMark::GetBounds(int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY) const
{
    if (FFigures.empty()) {
        minX = minY = 0;
        return;
    }
    // The minima need a real point to start from, or an icon lying wholly right of 0 would answer
    // 0. The maxima have no such start, so callers must set them first.
    minX = FFigures.front().X1;
    minY = FFigures.front().Y1;
    auto take = [&](int32_t x, int32_t y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    for (const TMapMarkFigure& f : FFigures) {
        take(f.X1, f.Y1);
        take(f.X2, f.Y2);
        // The radial points of an arc only give directions and may lie far outside the drawing, so
        // they are not counted.
        if (HasFourPoints(f.Kind)) {
            take(f.X3, f.Y3);
            take(f.X4, f.Y4);
        }
    }
}

void TMapMark::GetSize(int32_t& width, int32_t& height) const
{
    width = height = 1;
    if (FFigures.empty()) return;
    int32_t minX, minY, maxX = 0, maxY = 0;
    GetBounds(minX, minY, maxX, maxY);
    // A drawing from 5 to 20 answers 25: the margin of 5 before it is repeated behind it.
    width = Narrow(int64_t(maxX) + minX);
    height = Narrow(int64_t(maxY) + minY);
    if (width == 0) width = 1;
    if (height == 0) height = 1;
}

void TMapMark::Extent(int32_t& width, int32_t& height) const
{
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    GetBounds(minX, minY, maxX, maxY);
    // The same drawing from 5 to 20 answers 15 here, without margins.
    width = Narrow(int64_t(maxX) - minX);
    height = Narrow(int64_t(maxY) - minY);
    if (width == 0) width = 1;
    if (height == 0) height = 1;
}

int TMapMark::FigureAt(int32_t x, int32_t y) const
{
    // The last figure in the list is the topmost, so the search runs backwards and stops at the
    // first hit.
    for (int i = get_FiguresCount() - 1; i >= 0; --i) {
        const TMapMarkFigure& f = FFigures[static_cast<size_t>(i)];
        bool hit = false;
        switch (f.Kind) {
        case mfLine:
            // A line is found only near its ends.
            hit = InSquare(f.X1, f.Y1, x, y) || InSquare(f.X2, f.Y2, x, y);
            break;
        case mfRectangle: hit = InRect(f, x, y); break;
        case mfEllipse:
        // An arc is hit anywhere in its full ellipse, not just in the part it sweeps.
        case mfArc: hit = InEllipse(f, x, y); break;
        case mfQuadrangle:
        case mfTriangle: {
            const int32_t pts[4][2] = {{f.X1, f.Y1}, {f.X2, f.Y2}, {f.X3, f.Y3}, {f.X4, f.Y4}};
            hit = InPolygon(pts, f.Kind == mfQuadrangle ? 4 : 3, x, y);
            break;
        }
        // Kinds read from a file are not checked there, so an unknown one can arrive here; it is
        // never hit.
        default: break;
        }
        if (hit) return i;
    }
    return -1;
}

int TMapMark::HandleAt(int32_t x, int32_t y) const
{
    for (int i = get_FiguresCount() - 1; i >= 0; --i) {
        const TMapMarkFigure& f = FFigures[static_cast<size_t>(i)];
        bool hit = InSquare(f.X1, f.Y1, x, y) || InSquare(f.X2, f.Y2, x, y);
        // The radial points of an arc count as handles, although they may lie off its ellipse.
        if (f.Kind == mfQuadrangle || f.Kind == mfTriangle || f.Kind == mfArc) hit = hit || InSquare(f.X3, f.Y3, x, y);
        if (f.Kind == mfQuadrangle || f.Kind == mfArc) hit = hit || InSquare(f.X4, f.Y4, x, y);
        if (hit) return i;
    }
    return -1;
}

void TMapMark::Rotate()
{
    int32_t w, h;
    // The width is taken once, before any point moves, so that all figures turn about the same
    // frame.
    GetSize(w, h);
    auto turn = [w](int32_t& x, int32_t& y) {
        int32_t nx = y;
        // With a width of 25, x = 5 becomes y = 20 and x = 20 becomes y = 5, which is why the old
        // x must still be intact here.
        y = Narrow(int64_t(w) - x);
        x = nx;
    };
    for (TMapMarkFigure& f : FFigures) {
        turn(f.X1, f.Y1);
        turn(f.X2, f.Y2);
        turn(f.X3, f.Y3);
        turn(f.X4, f.Y4);
        // A box (5, 2)-(20, 8) turned at width 25 comes out as (2, 20)-(8, 5) and is stored as (2,
        // 5)-(8, 20). Quadrangles and triangles keep their point order, which is their outline.
        if (f.Kind == mfRectangle || f.Kind == mfEllipse) {
            if (f.X1 > f.X2) std::swap(f.X1, f.X2);
            if (f.Y1 > f.Y2) std::swap(f.Y1, f.Y2);
        }
    }
}

void TMapMark::EnsureParamValues()
{
    // By ID, not by name: a definition with an empty name must not gain a further
    // value at every call.
    FValues->EnsureValues();
}

// --- records ---

int64_t TMapMark::WriteToStream(TStream& stream, int64_t start) const
{
    TRecordWriter w(stream, start, MarkRecordTag);
    stream.WriteU32(static_cast<uint32_t>(FFigures.size()));
    for (const TMapMarkFigure& f : FFigures) WriteFigure(stream, f);
    FValues->WriteToStream(stream, stream.Position());
    return w.Finish();
}

int64_t TMapMark::ReadFromStream(TStream& stream, int64_t start)
{
    TRecordHeader h = ReadRecordHeader(stream, start);
    if (h.Tag != MarkRecordTag) {
        // A record of another kind empties the figure list but keeps the parameter values, and the
        // stream moves past it.
        FFigures.clear();
        FSelectedFigure = -1;
        stream.SetPosition(h.End);
        return h.End;
    }
    uint32_t n = CheckedFigureCount(h.Length, stream.ReadU32());
    std::vector<TMapMarkFigure> figures;
    figures.reserve(n);
    std::vector<uint8_t> bytes(static_cast<size_t>(n) * MarkFigureRecordSize);
    stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    for (uint32_t i = 0; i < n; ++i) figures.push_back(FigureFromBytes(bytes.data() + size_t(i) * 48));

    TOwned<TObjectParam> values;
    int64_t valuesStart = h.BodyStart + 4 + int64_t(n) * MarkFigureRecordSize;
    // A record that ends right behind its figures carries no values; the icon then keeps those it
    // has.
    if (valuesStart < h.End) {
        ReadRecordHeader(stream, valuesStart, h.End); // raises unless it lies inside the icon
        values = TOwned<TObjectParam>(new TObjectParam(FDefinitions));
        values->ReadFromStream(stream, valuesStart, h.End);
        // The record may hold fewer values than the schema now defines, so the rest are added.
        values->EnsureValues();
    }
    // Whatever a damaged record could raise has been raised by now, so the icon changes only from
    // here on.
    FFigures = std::move(figures);
    FSelectedFigure = -1;
    if (values) {
        FValues->Release();
        // Take hands over the reference, so the local owner no longer releases the values when it
        // goes out of scope.
        FValues = values.Take();
    }
    stream.SetPosition(h.End);
    return h.End;
}

int64_t TMapMark::WriteToBuffer(uint8_t* buffer, int64_t offset) const
{
    TBufferWriter w(buffer, offset);
    w.U32(MarkRecordTag);
    // Holds the place of the length, which is known only once the values are written.
    w.U32(0);
    w.U32(static_cast<uint32_t>(FFigures.size()));
    for (const TMapMarkFigure& f : FFigures) WriteFigure(w, f);
    int64_t values = FValues->WriteToBuffer(buffer, w.Position());
    int64_t total = w.Written() + values;
    // The length leaves out the 8 header bytes. Two figures and a values record of 20 bytes make 8
    // + 4 + 96 + 20 = 128, so 120 is stored.
    w.PatchU32(offset + 4, static_cast<uint32_t>(total - 8));
    return total;
}

int64_t TMapMark::ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset)
{
    TBufferReader r(buffer, size, offset);
    uint32_t tag = r.U32();
    uint32_t length = r.U32();
    int64_t bodyStart = offset + 8;
    // Added in 64 bits, as a length near the 32-bit limit would otherwise wrap and pass the test
    // below.
    int64_t end = bodyStart + int64_t(length);
    if (end > size) throw EReadError("Icon record past the end of the image");
    // Unlike the stream reader, this one leaves the figures alone when the tag is another.
    if (tag != MarkRecordTag) return end;

    uint32_t n = CheckedFigureCount(length, r.U32());
    std::vector<TMapMarkFigure> figures;
    figures.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t b[48];
        r.Bytes(b, sizeof b);
        figures.push_back(FigureFromBytes(b));
    }

    TOwned<TObjectParam> values;
    int64_t valuesStart = bodyStart + 4 + int64_t(n) * MarkFigureRecordSize;
    if (valuesStart < end) {
        CheckValuesHeader(buffer, valuesStart, end);
        values = TOwned<TObjectParam>(new TObjectParam(FDefinitions));
        // The icon's end bounds the nested record.
        values->ReadFromBuffer(buffer, end, valuesStart);
        values->EnsureValues();
    }
    FFigures = std::move(figures);
    FSelectedFigure = -1;
    if (values) {
        FValues->Release();
        FValues = values.Take();
    }
    return end;
}

// --- mobile record ---

int64_t TMapMark::AppendMobile(TBigEndianWriter& out, TMobileOmissions* omitted, int32_t markIndex) const
{
    TMobileRecord rec(MobileMarkClass, 1);
    for (int i = 0; i < get_FiguresCount(); ++i) {
        const TMapMarkFigure& f = FFigures[static_cast<size_t>(i)];
        if (rec.BodySize() + MobileMarkFigureSize > TMobileRecord::MaxBody) {
            if (omitted) omitted->push_back({markIndex, i, moRecordTooLong});
            // Going on instead of stopping gives every further figure its own entry in the list.
            // At 19 bytes each, 3449 figures fit in 65535 bytes.
            continue;
        }
        TMobileOmissionReason why;
        // The append runs first whether or not a list is given; why is read only when it failed.
        if (!AppendMobileFigure(rec, f, why) && omitted) omitted->push_back({markIndex, i, why});
    }
    rec.AppendTo(out); // fits: the body was kept within its 16-bit length above
    return static_cast<int64_t>(rec.Size());
}

int64_t TMapMark::WriteMobile(TStream& stream, int64_t position, TMobileOmissions* omitted, int32_t markIndex) const
{
    // The record is built in memory first, so the stream is touched by a single write.
    TBigEndianWriter out;
    AppendMobile(out, omitted, markIndex);
    stream.SetPosition(position);
    stream.WriteBuffer(out.Data().data(), static_cast<int64_t>(out.Size()));
    return static_cast<int64_t>(out.Size());
}
