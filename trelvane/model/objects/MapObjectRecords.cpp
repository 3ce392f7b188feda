// The three stored forms of a map object: the object record of map and icon files,
// its memory image (the same body without the Reserved word) and the mobile record.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RecordFraming.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

// The tags serve as case labels in ReadRecord, so ObjectRecordTag has to stay a compile-time
// constant that gives each kind its own value.
constexpr uint32_t RasterTag = ObjectRecordTag(okRaster);
constexpr uint32_t LineTag = ObjectRecordTag(okLine);
constexpr uint32_t IconTag = ObjectRecordTag(okIcon);
constexpr uint32_t ComplexIconTag = ObjectRecordTag(okComplexIcon);

// A plain range test, which holds only while the four tags run from raster to complex icon with no
// foreign tag between them. ReadRecord's switch has no default, so a new tag in this range also
// needs a case there.
bool IsObjectTag(uint32_t tag) { return tag >= RasterTag && tag <= ComplexIconTag; }

// The caption fields every kind stores, in their order.
struct TCaptionFields {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Angle = 0;
    uint32_t SizeWord = 0; // bits 0..15 the size, bit 31 ConstSize
    uint32_t Color = 0;
};

// Takes five words, 20 bytes, in the order WriteCaption puts them. The two must change together,
// or all fields behind the caption shift.
TCaptionFields ReadCaption(TBufferReader& r)
{
    TCaptionFields c;
    c.X = r.I32();
    c.Y = r.I32();
    c.Angle = r.I32();
    c.SizeWord = r.U32();
    c.Color = r.U32();
    return c;
}

void WriteCaption(TBufferWriter& w, const TMapObject& o)
{
    w.I32(o.CaptionX);
    w.I32(o.CaptionY);
    w.I32(o.CaptionAngle);
    // A size of 12 with ConstSize set is stored as 0x8000000C. The mask keeps a negative size from
    // running into the flag bit: -1 is stored as 0xFFFF and comes back as 65535.
    w.U32((uint32_t(o.CaptionSize) & 0xFFFF) | (o.ConstSize ? 0x80000000u : 0));
    w.U32(o.get_CaptionColor());
}

// The end of a nested record at pos, which must lie inside the object record.
int64_t NestedEnd(const uint8_t* data, int64_t pos, int64_t end)
{
    TBufferReader r(data, end, pos);
    r.U32();
    // The length word counts what follows the 8-byte header, so a record at 100 with length 24
    // ends at 132. The sum is made in 64 bits, as a length near the 32-bit limit would wrap and
    // pass the check.
    int64_t nestedEnd = pos + 8 + int64_t(r.U32());
    if (nestedEnd > end) throw EReadError("Nested record past the end of its object record");
    return nestedEnd;
}

// A values record follows every object's fields; one that is missing altogether
// leaves the values as they are, one that does not fit the object is damage.
bool HasValuesRecord(const uint8_t* data, int64_t pos, int64_t end)
{
    // Fewer than 8 bytes cannot hold a record header, so such a tail counts as no values record.
    // ReadRecord asks this before it assigns any field, so an overlong values record is refused
    // while the object is still unchanged.
    if (end - pos < 8) return false;
    NestedEnd(data, pos, end);
    return true;
}

int32_t LoadI32(const uint8_t* p) { return UnpackLE<int32_t>(p); }

// Takes 64 bits because the callers pass differences of two 32-bit coordinates, which could wrap
// in a narrower type and seem to fit.
bool Fits16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

} // namespace

// --- object record and memory image ---

int64_t TMapObject::WriteRecord(uint8_t* buffer, int64_t offset, bool streamForm) const
{
    // Returns the bytes written, or 0 for an unknown kind. WriteToStream first calls this with a
    // null buffer just to learn the size, so nothing here may touch the buffer directly; all
    // output goes through the writer or the nested WriteToBuffer calls.
    if (!IsMapObjectKind(FType)) return 0;
    TBufferWriter w(buffer, offset);
    w.U32(ObjectRecordTag(FType));
    // Holds the place of the body length, which is known only after the nested records are written
    // and is patched in at the end.
    w.U32(0);
    // This word is the one difference this method makes between the two forms: the stream record
    // is four bytes longer, and everything behind it moves along.
    if (streamForm) w.U32(Reserved);
    switch (FType) {
    case okRaster:
        w.I32(FX);
        w.I32(FY);
        w.I32(FWidth);
        w.I32(FHeight);
        w.I32(FWordsPerRow);
        w.I32(FRows);
        w.U32(get_Color());
        WriteCaption(w, *this);
        w.Bytes(FMask.data(), static_cast<int64_t>(FMask.size()));
        break;
    case okLine:
        w.U32(get_Color());
        WriteCaption(w, *this);
        w.U32(ColorA);
        w.I32(FMarkIndex);
        w.U32(FLineWidth);
        // The count goes before the points, so that the reader can hold it against the bytes left
        // before it allocates.
        w.I32(get_TopsCount());
        for (const TMapPoint& p : FTops) {
            w.I32(p.X);
            w.I32(p.Y);
        }
        break;
    case okIcon:
        w.I32(FX);
        w.I32(FY);
        w.U32(get_Color());
        WriteCaption(w, *this);
        w.I32(FMarkIndex);
        break;
    case okComplexIcon:
        w.I32(FX);
        w.I32(FY);
        w.U32(get_Color());
        WriteCaption(w, *this);
        break;
    }
    // The nested records are written behind the writer's back, so from here pos carries the
    // position, moved on by the size each call returns. The picture library comes before the
    // values, as ReadRecord finds the values at the library's end.
    int64_t pos = w.Position();
    if (FType == okComplexIcon) pos += FPictList->WriteToBuffer(buffer, pos);
    pos += FParams->WriteToBuffer(buffer, pos);
    // The stored length leaves out tag and length word: a record from 100 to 160 stores 52 and
    // returns 60.
    int64_t body = pos - offset - 8;
    if (body > int64_t(UINT32_MAX)) throw EWriteError("Object record too large");
    w.PatchU32(offset + 4, static_cast<uint32_t>(body));
    return pos - offset;
}

// Returns the end given by the record's own length, not the place where the fields ran out, so
// extra bytes at the tail are stepped over. BoxChanged is left to the calling methods.
int64_t TMapObject::ReadRecord(const uint8_t* data, int64_t size, int64_t offset, bool streamForm)
{
    TBufferReader head(data, size, offset);
    uint32_t tag = head.U32();
    int64_t end = offset + 8 + int64_t(head.U32());
    if (end > size) throw EReadError("Object record past the end of the data");
    if (!IsObjectTag(tag)) {
        // Another record: skipped; its caption size word reads as 0.
        CaptionSize = 0;
        ConstSize = 0;
        return end;
    }
    // Everything is read and checked first; the object changes only once the
    // record is known to be whole.
    TBufferReader r(data, end, offset + 8);
    // The memory image lacks this word, so the object's present value is carried through the
    // assignment below.
    uint32_t reserved = streamForm ? r.U32() : Reserved;
    TCaptionFields cap;
    int32_t x = 0, y = 0;
    uint32_t color = 0;
    int64_t valuesPos = 0;
    switch (tag) {
    case RasterTag: {
        x = r.I32();
        y = r.I32();
        int32_t width = r.I32(), height = r.I32(), words = r.I32(), rows = r.I32();
        color = r.U32();
        cap = ReadCaption(r);
        if (width < 0 || height < 0 || words < 0 || rows < 0) throw EReadError("Mask size out of range");
        // Dividing instead of multiplying keeps the check from overflowing: with 96 bytes left and
        // 2 words a row, at most 96 / 4 / 2 = 12 rows pass. Zero words would divide by zero, so
        // they are let through and give a stored size of 0.
        if (words != 0 && rows > r.Remaining() / 4 / words) throw EReadError("Mask past the end of its record");
        int64_t stored = int64_t(words) * rows * 4;
        // The mask that width and height need must be in the record, so no
        // allocation is larger than the data.
        int64_t needed = (int64_t(width) + 31) / 32 * 4 * height;
        // Rows are padded to whole 32-bit words: width 33 and height 10 need 2 words a row, 80
        // bytes in all. A record may store more than that, but not less.
        if (needed > stored) throw EReadError("Mask larger than its record");
        int64_t maskPos = r.Position();
        // Skips all the stored bytes, even those the mask does not need, because the values record
        // begins after them.
        r.Skip(stored);
        valuesPos = r.Position();
        bool values = HasValuesRecord(data, valuesPos, end);
        Reserved = reserved;
        FX = x;
        FY = y;
        // Has to come before the copy, since it gives FMask its size. The copy then takes the
        // smaller of that size and the stored bytes.
        SetMaskSize(width, height);
        set_Color(color);
        if (!FMask.empty())
            std::memcpy(FMask.data(), data + maskPos, static_cast<size_t>(std::min<int64_t>(stored, FMask.size())));
        if (values) FParams->ReadFromBuffer(data, end, valuesPos);
        break;
    }
    case LineTag: {
        color = r.U32();
        cap = ReadCaption(r);
        uint32_t colorA = r.U32();
        int32_t markIndex = r.I32();
        uint32_t lineWidth = r.U32();
        int32_t n = r.I32();
        // Each top takes two words, so 800 bytes left allow at most 100 tops. This bounds the
        // vector below by the data really present and keeps n * 8 from running past the record.
        if (n < 0 || n > r.Remaining() / 8) throw EReadError("Tops past the end of their record");
        const uint8_t* tops = data + r.Position();
        r.Skip(int64_t(n) * 8);
        valuesPos = r.Position();
        bool values = HasValuesRecord(data, valuesPos, end);
        Reserved = reserved;
        set_Color(color);
        ColorA = colorA;
        FMarkIndex = markIndex;
        // The record has a whole word for the width, the object one byte; only the low eight bits
        // are kept.
        FLineWidth = static_cast<uint8_t>(lineWidth);
        std::vector<TMapPoint> points(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) points[size_t(i)] = {LoadI32(tops + 8 * i), LoadI32(tops + 8 * i + 4)};
        FTops.swap(points);
        if (values) FParams->ReadFromBuffer(data, end, valuesPos);
        break;
    }
    case IconTag: {
        x = r.I32();
        y = r.I32();
        color = r.U32();
        cap = ReadCaption(r);
        int32_t markIndex = r.I32();
        valuesPos = r.Position();
        bool values = HasValuesRecord(data, valuesPos, end);
        Reserved = reserved;
        FX = x;
        FY = y;
        set_CaptionColor(cap.Color);
        // The entry's size first, then the colour: a complex icon entry's picture
        // selection needs the index.
        set_MarkIndex(markIndex);
        set_Color(color);
        if (values) FParams->ReadFromBuffer(data, end, valuesPos);
        break;
    }
    case ComplexIconTag: {
        x = r.I32();
        y = r.I32();
        color = r.U32();
        cap = ReadCaption(r);
        int64_t libPos = r.Position();
        // The library record is not optional as the values are: its header is read without first
        // asking whether 8 bytes are left. Its end is also where the values begin, so an object
        // without FPictList can still step over it.
        int64_t libEnd = NestedEnd(data, libPos, end);
        valuesPos = libEnd;
        bool values = HasValuesRecord(data, valuesPos, end);
        // The library's own reader leaves it as it was when it refuses the record.
        if (FPictList) {
            if (streamForm) {
                // The stream reader gets a copy of the library's bytes alone, hence start 0. The
                // memory image is read in place instead, with libEnd as its limit so that it
                // cannot run on into the values.
                TMemoryStream lib(std::vector<uint8_t>(data + libPos, data + libEnd));
                FPictList->ReadFromStream(lib, 0);
            } else {
                FPictList->ReadFromBuffer(data, libEnd, libPos);
            }
        }
        Reserved = reserved;
        FX = x;
        FY = y;
        if (values) FParams->ReadFromBuffer(data, end, valuesPos);
        break;
    }
    }
    // The steps from here on are shared by the four kinds. They stand after the switch, so a
    // record refused by the checks above never gets this far.
    CaptionX = cap.X;
    CaptionY = cap.Y;
    CaptionAngle = cap.Angle;
    CaptionSize = static_cast<int32_t>(cap.SizeWord & 0xFFFF);
    ConstSize = static_cast<uint8_t>(cap.SizeWord >> 31);
    set_CaptionColor(cap.Color);
    // A line's position is that of its tops, whatever record it read.
    UpdateExtent();
    // Comes after the values record has been read, so it works on what the record brought, and it
    // runs as well when there was no values record.
    EnsureParamValues();
    // Last, so that the picture index it selects exists.
    if (tag == ComplexIconTag) set_Color(color);
    return end;
}

int64_t TMapObject::WriteToBuffer(uint8_t* buffer, int64_t offset) const { return WriteRecord(buffer, offset, false); }

int64_t TMapObject::ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset)
{
    const int64_t end = ReadRecord(buffer, size, offset, false);
    // ReadRecord changes position, size and tops without reporting it, so each reading method here
    // calls BoxChanged once, when all the fields are in place.
    BoxChanged();
    return end;
}

int64_t TMapObject::WriteStreamRecord(uint8_t* buffer, int64_t offset) const
{
    return WriteRecord(buffer, offset, true);
}

int64_t TMapObject::ReadStreamRecord(const uint8_t* data, int64_t size, int64_t offset)
{
    const int64_t end = ReadRecord(data, size, offset, true);
    BoxChanged();
    return end;
}

int64_t TMapObject::WriteToStream(TStream& stream, int64_t start) const
{
    // The first pass only measures and the second fills a buffer of exactly that size, so both
    // must see the same object. The stream then gets the record in a single write. For an unknown
    // kind the stream is still moved to start, but nothing is written.
    int64_t size = WriteRecord(nullptr, 0, true);
    stream.SetPosition(start);
    if (size == 0) return 0;
    std::vector<uint8_t> image(static_cast<size_t>(size));
    WriteRecord(image.data(), 0, true);
    stream.WriteBuffer(image.data(), size);
    return size;
}

int64_t TMapObject::ReadFromStream(TStream& stream, int64_t start)
{
    // Without a limit from the caller, the record may reach as far as the stream does.
    return ReadFromStream(stream, start, stream.Size());
}

int64_t TMapObject::ReadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    TRecordHeader h = ReadRecordHeader(stream, start, limit);
    // Foreign records are sorted out from the header alone, before any buffer is made for their
    // body. The result matches ReadRecord's: the caption size reads as 0 and the stream stands
    // behind the record.
    if (!IsObjectTag(h.Tag)) {
        CaptionSize = 0;
        ConstSize = 0;
        stream.SetPosition(h.End);
        return h.End;
    }
    // One block read of the whole record, then the fields from memory.
    std::vector<uint8_t> image(8 + size_t(h.Length));
    // The header has already been taken from the stream, so it is rebuilt in front of the body.
    // ReadRecord expects a complete record and works out its end from that length word.
    TBufferWriter head(image.data(), 0);
    head.U32(h.Tag);
    head.U32(h.Length);
    stream.ReadBuffer(image.data() + 8, h.Length);
    ReadRecord(image.data(), static_cast<int64_t>(image.size()), 0, true);
    BoxChanged();
    stream.SetPosition(h.End);
    return h.End;
}

// --- mobile record ---

int64_t TMapObject::AppendMobile(TBigEndianWriter& out, int32_t x0, int32_t y0, int32_t squareWidth,
                                 int32_t squareHeight, std::vector<int32_t>* iconNumbers,
                                 TMobileObjectOmissions* omitted, int32_t objectIndex, size_t room) const
{
    // Positions are made relative to the square's corner, in 64 bits so that distant coordinates
    // cannot wrap. Touching counts as inside: in a square 1000 wide, an object at 1000 is kept and
    // one at 1001 is not. An object outside returns 0 without being reported as omitted.
    int64_t rx = int64_t(FX) - x0, ry = int64_t(FY) - y0;
    if (rx > squareWidth || ry > squareHeight || rx + FWidth < 0 || ry + FHeight < 0) return 0;
    // Records why the whole object was left out, with -1 in place of a figure number, and gives
    // the 0 that the caller returns. A caller not interested passes null.
    auto omit = [&](TMobileOmissionReason why) -> int64_t {
        if (omitted) omitted->push_back({objectIndex, -1, why});
        return 0;
    };

    uint8_t kindByte = 0;
    int32_t number = -1;
    bool newNumber = false;
    const TMapMark* picture = nullptr;
    switch (FType) {
    case okLine:
        // The count is written as 16 bits; 65535 would still fit but is refused too.
        if (FTops.size() >= 65535) return omit(moRecordTooLong);
        kindByte = 2;
        break;
    case okIcon: {
        // Raster icons are not exported; an index outside the collection or the
        // table names nothing to export.
        const TMapObject* entry = MarkEntry();
        if (!entry || entry->FType == okRaster) return 0;
        // A negative index turns into a huge one in the cast, so the single comparison covers both
        // ends.
        if (!iconNumbers || size_t(FMarkIndex) >= iconNumbers->size()) return 0;
        number = (*iconNumbers)[size_t(FMarkIndex)];
        // An icon met for the first time gets the number after the highest in use: {0, -1, 2, -1}
        // gives 3, and a table without numbers gives 0. The table is not changed yet, so an object
        // refused further down uses up no number.
        if (number < 0) {
            int32_t highest = -1;
            for (int32_t v : *iconNumbers) highest = std::max(highest, v);
            number = highest + 1;
            newNumber = true;
        }
        if (number > 0xFFFF) return omit(moCoordinateRange);
        kindByte = 3;
        break;
    }
    case okComplexIcon:
        picture = SelectedPicture();
        if (!picture) return 0;
        kindByte = 4;
        break;
    default: return 0;
    }

    AnsiString caption = Caption();
    // The length shares its byte with the sign of the angle, which leaves seven bits for it.
    if (caption.size() > 127) caption.resize(127);
    // Whole degrees within -180..180.
    int32_t angle = (CaptionAngle / 10) % 360;
    // CaptionAngle is in tenths of a degree and the remainder keeps its sign, so one turn either
    // way is enough: 2700 becomes 270 and then -90, -2000 becomes -200 and then 160.
    if (angle < -180) angle += 360;
    if (angle > 180) angle -= 360;

    TMobileRecord rec(MobileObjectClass, kindByte);
    rec.U16(ColorToRGB555(get_Color()));
    // Bit 7 is the angle's sign and the rest the length: five characters at -90 degrees give 0x85,
    // and the byte 90 follows. An empty caption has none of the fields in the block below, so a
    // reader must go by the length.
    rec.U8(static_cast<uint8_t>(caption.size() | (angle < 0 ? 0x80 : 0)));
    if (!caption.empty()) {
        if (!Fits16(CaptionX) || !Fits16(CaptionY)) return omit(moCoordinateRange);
        rec.U8(static_cast<uint8_t>(std::abs(angle)));
        rec.I16(static_cast<int16_t>(CaptionX));
        rec.I16(static_cast<int16_t>(CaptionY));
        rec.U16(ColorToRGB555(get_CaptionColor()));
        rec.Bytes(caption.data(), caption.size());
    }
    // Kept apart from the caller's list until the record is accepted; otherwise an object refused
    // as a whole would also report single figures.
    TMobileOmissions pictureOmitted;
    switch (FType) {
    case okLine:
        rec.U8(FLineWidth);
        rec.U16(static_cast<uint16_t>(FTops.size()));
        // All X values are written before all Y values. This loop checks both coordinates of each
        // top, which is why the second one can narrow Y without a test.
        for (const TMapPoint& p : FTops) {
            if (!Fits16(int64_t(p.X) - x0) || !Fits16(int64_t(p.Y) - y0)) return omit(moCoordinateRange);
            rec.I16(static_cast<int16_t>(int64_t(p.X) - x0));
        }
        for (const TMapPoint& p : FTops) rec.I16(static_cast<int16_t>(int64_t(p.Y) - y0));
        break;
    case okIcon:
        if (!Fits16(rx) || !Fits16(ry)) return omit(moCoordinateRange);
        rec.U16(static_cast<uint16_t>(number));
        rec.I16(static_cast<int16_t>(rx));
        rec.I16(static_cast<int16_t>(ry));
        break;
    case okComplexIcon:
        if (!Fits16(rx) || !Fits16(ry)) return omit(moCoordinateRange);
        rec.I16(static_cast<int16_t>(rx));
        rec.I16(static_cast<int16_t>(ry));
        picture->AppendMobile(rec, &pictureOmitted, FPictIndex);
        break;
    }
    // The last point at which the object can be refused. Until here only rec has been filled, so a
    // record that does not end well or exceeds the room leaves out and the icon table untouched.
    if (!rec.End() || rec.Size() > room) return omit(moRecordTooLong);

    if (newNumber) (*iconNumbers)[size_t(FMarkIndex)] = number;
    if (omitted)
        for (const TMobileOmission& m : pictureOmitted) omitted->push_back({objectIndex, m.Figure, m.Reason});
    out.Append(rec);
    return static_cast<int64_t>(rec.Size());
}

int64_t TMapObject::WriteMobile(TStream& stream, int64_t position, int32_t x0, int32_t y0, int32_t squareWidth,
                                int32_t squareHeight, std::vector<int32_t>* iconNumbers,
                                TMobileObjectOmissions* omitted, int32_t objectIndex) const
{
    // A single object goes through a writer of its own. The stream is moved to position even when
    // the object gives no record, and then 0 is returned.
    TBigEndianWriter out;
    int64_t size = AppendMobile(out, x0, y0, squareWidth, squareHeight, iconNumbers, omitted, objectIndex);
    stream.SetPosition(position);
    if (size) stream.WriteBuffer(out.Data().data(), size);
    return size;
}
