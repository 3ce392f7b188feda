// Mobile format records of communications (class 0x08) and levels (class 0x09). Each
// record is built in memory and reaches the file only once its 16-bit fields are
// known to hold it: a communication that would need a wrapped coordinate, count or
// length is left out and reported, never written corrupt.
#include "trelvane/model/network/MapCommMobile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapComms.h"

namespace {

// Takes 64 bits so that the difference of two 32-bit coordinates can be tested without
// overflowing. Must come before a cast to int16_t, which would wrap silently.
bool Fits16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// Caption placement of the record: the drawing's layout in map units relative to the
// square, unscaled, with the text 6 units wide per character.
struct TCaptionPlace {
    // Set only at the end of PlaceCaption, so each early return means no caption.
    bool Ok = false;
    int64_t X = 0, Y = 0;
    int32_t Angle = 0; // tenths of a degree
};

TCaptionPlace PlaceCaption(const TMapComm& comm, int32_t x0, int32_t y0, size_t textLength)
{
    // Picks a segment to write along, then moves from its start by o along it and by d across it.
    // The result is relative to the square's corner x0, y0.
    TCaptionPlace place;
    const TMapCommCaption& cap = comm.CaptionInfo();
    int64_t x1, y1, x2, y2, h;
    if (comm.IsPolyline()) {
        int n = comm.NodesCount();
        if (n < 2) return place;
        // A node number past the last segment takes the last segment.
        int k = std::min<int>(cap.Node, n - 2);
        int32_t ax, ay, bx, by;
        comm.GetNodeCoord(k, ax, ay);
        comm.GetNodeCoord(k + 1, bx, by);
        // The end with the smaller x becomes the start, so dx is never negative, the text runs
        // left to right and the angle stays within -900..900. On a vertical segment the second
        // node is the start.
        if (ax < bx) {
            x1 = ax;
            y1 = ay;
            x2 = bx;
            y2 = by;
        } else {
            x1 = bx;
            y1 = by;
            x2 = ax;
            y2 = ay;
        }
        x1 -= x0;
        x2 -= x0;
        y1 -= y0;
        y2 -= y0;
        h = comm.get_Width() / 2;
    } else {
        if (comm.NodesCount() < 1) return place;
        int32_t px, py;
        comm.GetNodeCoord(0, px, py);
        int64_t p0x = int64_t(px) - x0, p0y = int64_t(py) - y0;
        // A symbol has no segments, so the caption runs along a middle line of its box: the
        // horizontal one for Node 0, the vertical one for other values.
        if (cap.Node == 0) {
            x1 = p0x;
            y1 = p0y + comm.get_VSize() / 2;
            x2 = p0x + comm.get_HSize();
            y2 = y1;
        } else {
            x1 = p0x + comm.get_HSize() / 2;
            y1 = p0y;
            x2 = x1;
            y2 = p0y + comm.get_VSize();
        }
        h = comm.get_VSize() / 2;
    }
    int64_t dx = x2 - x1, dy = y2 - y1;
    // Cut to a whole number. Two different points are at least 1 apart, so 0 means that both ends
    // coincide.
    int64_t len = static_cast<int64_t>(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)));
    // The layout divides by the segment's length: no segment, no caption.
    if (len == 0) return place;
    // The cut length is never below the size of dy, so the ratio stays within -1..1. A segment
    // from (0,0) to (30,40) has length 50 and gives asin(0.8), which is stored as -531.
    place.Angle = -static_cast<int32_t>(std::asin(double(dy) / double(len)) * 1800.0 / std::numbers::pi);
    int64_t tw = 6 * int64_t(textLength);
    int64_t o = 0;
    // The low two bits place the text along the segment. With length 100 and 5 characters, 30
    // units wide, o is 35 for 0 (centred), 70 for 2 (at the end) and otherwise 0. Text longer than
    // the segment gives a negative o for these two and starts before it.
    switch (cap.Alignment & 3) {
    case 0: o = (len - tw) / 2; break;
    case 2: o = len - tw; break;
    default: o = 0; break;
    }
    // Multiplied before dividing, since dx / len in whole numbers would mostly be 0.
    x1 += dx * o / len;
    y1 += dy * o / len;
    int64_t d = 0;
    // The next two bits set the distance across. With Size 10 and h 3, d is 7, 15, -3 or 0. On a
    // horizontal segment a positive d makes y smaller.
    switch ((cap.Alignment >> 2) & 3) {
    case 0: d = cap.Size / 2 + 2; break;
    case 1: d = cap.Size + h + 2; break;
    case 2: d = -h; break;
    default: d = 0; break;
    }
    place.X = x1 + dy * d / len;
    place.Y = y1 - dx * d / len;
    place.Ok = true;
    return place;
}

} // namespace

int64_t AppendCommMobile(const TMapComm& comm, TBigEndianWriter& out, std::vector<int32_t>& markIds, int32_t x0,
                         int32_t y0, int32_t squareWidth, int32_t squareHeight, TMobileCommOmissions* omitted,
                         int32_t commIndex, size_t room)
{
    int64_t bx = int64_t(comm.BoxX()) - x0, by = int64_t(comm.BoxY()) - y0;
    // Entirely outside the square is no omission, so nothing is reported. A box that just touches
    // the edge is kept.
    if (bx > squareWidth || by > squareHeight || bx + comm.get_HSize() < 0 || by + comm.get_VSize() < 0) return 0;
    // Reports only if the caller passed a list. The 0 it returns means nothing was appended, as
    // rec is still separate from out.
    auto omit = [&](TMobileOmissionReason why) -> int64_t {
        if (omitted) omitted->push_back({commIndex, why});
        return 0;
    };

    int n = comm.NodesCount();
    int32_t id = -1;
    bool newId = false;
    if (comm.IsPolyline()) {
        // Beyond this the node count no longer fits its field (nor the record its length).
        if (n > 32767) return omit(moRecordTooLong);
    } else {
        int32_t mark = comm.get_MarkIndex();
        if (mark < 0 || size_t(mark) >= markIds.size()) return 0; // names no icon to export
        id = markIds[size_t(mark)];
        if (id < 0) {
            // A negative entry means the icon has no exported id yet. The next one is the highest
            // in use plus 1: {2, -1, 0} gives 3, and a table without ids gives 0.
            int32_t highest = -1;
            for (int32_t v : markIds) highest = std::max(highest, v);
            id = highest + 1;
            newId = true;
        }
        // 0xFFFF marks a polyline.
        if (id >= 0xFFFF) return omit(moCoordinateRange);
    }

    TMobileRecord rec(MobileCommClass, 1);
    rec.U16(ColorToRGB555(comm.Color));
    AnsiString text = comm.Caption();
    // The length shares its byte with the sign of the angle in bit 7, which leaves seven bits.
    if (text.size() > 127) text.resize(127);
    TCaptionPlace place;
    if (!text.empty()) place = PlaceCaption(comm, x0, y0, text.size());
    // A zero length byte stands for the whole caption; the angle, position, colour and text are
    // not written.
    if (!place.Ok) {
        rec.U8(0);
    } else {
        int64_t cx = place.X - bx, cy = place.Y - by;
        if (!Fits16(cx) || !Fits16(cy)) return omit(moCoordinateRange);
        // Five characters at angle -531 give 0x85 here and 53, whole degrees without sign, in the
        // next byte.
        rec.U8(static_cast<uint8_t>(text.size() | (place.Angle < 0 ? 0x80 : 0)));
        rec.U8(static_cast<uint8_t>(std::abs(place.Angle) / 10));
        rec.I16(static_cast<int16_t>(cx));
        rec.I16(static_cast<int16_t>(cy));
        rec.U16(ColorToRGB555(comm.CaptionInfo().Color));
        rec.Bytes(text.data(), text.size());
    }
    if (comm.IsPolyline()) {
        rec.U16(0xFFFF);
        rec.U16(static_cast<uint16_t>(n));
        // All x values come first, then all y values, hence two passes. Both coordinates are
        // tested in the first one, so the second can write without checking.
        for (int i = 0; i < n; ++i) {
            int32_t x, y;
            comm.GetNodeCoord(i, x, y);
            if (!Fits16(int64_t(x) - x0) || !Fits16(int64_t(y) - y0)) return omit(moCoordinateRange);
            rec.I16(static_cast<int16_t>(int64_t(x) - x0));
        }
        for (int i = 0; i < n; ++i) {
            int32_t x, y;
            comm.GetNodeCoord(i, x, y);
            rec.I16(static_cast<int16_t>(int64_t(y) - y0));
        }
    } else {
        if (!Fits16(bx) || !Fits16(by)) return omit(moCoordinateRange);
        rec.U16(static_cast<uint16_t>(id));
        rec.I16(static_cast<int16_t>(bx));
        rec.I16(static_cast<int16_t>(by));
    }
    if (!rec.End() || rec.Size() > room) return omit(moRecordTooLong);
    // Stored only now that the record is accepted. A communication omitted earlier leaves markIds
    // unchanged and uses up no id.
    if (newId) markIds[size_t(comm.get_MarkIndex())] = id;
    out.Append(rec);
    return static_cast<int64_t>(rec.Size());
}

int64_t AppendLevelMobile(const TMapComms& level, TBigEndianWriter& out, std::vector<int32_t>& markIds, int32_t x0,
                          int32_t y0, int32_t squareWidth, int32_t squareHeight, TMobileCommOmissions* omitted,
                          size_t room, const int32_t* candidates, size_t candidateCount)
{
    // 4 is the size of a level record without communications.
    if (room < 4) return 0;
    TMobileRecord rec(MobileLevelClass, 1);
    size_t limit = std::min(room, TMobileRecord::MaxBody + 4);
    auto one = [&](int i) {
        const TMapComm* c = level.CommObject(i);
        // Each communication may use only what is left of the limit. One that is too long is
        // reported under its index i and skipped, and a shorter one after it can still get in.
        if (c) AppendCommMobile(*c, rec, markIds, x0, y0, squareWidth, squareHeight, omitted, i, limit - rec.Size());
    };
    // Without a candidate list every communication of the level is tried.
    if (candidates)
        for (size_t k = 0; k < candidateCount; ++k) one(candidates[k]);
    else
        for (int i = 0; i < level.get_Count(); ++i) one(i);
    rec.End(); // fits: every communication was given only the room that was left
    // Appended even when no communication got in, so an empty level still leaves a record.
    out.Append(rec);
    return static_cast<int64_t>(rec.Size());
}

int64_t TMapComm::WriteMobile(TStream& file, int64_t start, std::vector<int32_t>& markIds, int32_t x0, int32_t y0,
                              int32_t squareWidth, int32_t squareHeight) const
{
    TBigEndianWriter out;
    int64_t size = AppendCommMobile(*this, out, markIds, x0, y0, squareWidth, squareHeight);
    file.SetPosition(start);
    // A communication that was left out writes nothing, but the stream has already been moved to
    // start.
    if (size) file.WriteBuffer(out.Data().data(), size);
    return size;
}

int64_t TMapComms::WriteMobile(TStream& file, int64_t start, std::vector<int32_t>& markIds, int32_t x0, int32_t y0,
                               int32_t squareWidth, int32_t squareHeight) const
{
    TBigEndianWriter out;
    int64_t size = AppendLevelMobile(*this, out, markIds, x0, y0, squareWidth, squareHeight);
    file.SetPosition(start);
    file.WriteBuffer(out.Data().data(), size);
    return size;
}
