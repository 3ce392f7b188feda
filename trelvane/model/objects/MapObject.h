#pragma once
// One drawable item of a layer: a raster shape painted pixel by pixel, a line or
// filled polygon made of vertices ("tops"), an icon that shows an entry of the
// document's icon collection, or a complex icon with its own vector pictures. Every
// object has a caption, a caption colour and user parameter values.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/MobileRecord.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/core/BoxGrid.h"
#include "trelvane/model/core/DispatchFrame.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/objects/MapObjectLinks.h"

class TParams;
class TObjectParam;
class TMapMarks;
class TDeviceContext;
class TBitmap;

enum TMapObjectKind : int32_t {
    okRaster = 0,      // raster shape: a 1-bit mask, one pixel per map unit
    okLine = 1,        // line (LineWidth 1..255) or filled polygon (LineWidth 0)
    okIcon = 2,        // shows entry MarkIndex of the icon collection
    okComplexIcon = 3, // shows picture PictIndex of its own PictList
};

constexpr bool IsMapObjectKind(int32_t kind) { return kind >= okRaster && kind <= okComplexIcon; }

// Object records: high half 4, low half the kind + 1.
constexpr uint32_t ObjectRecordKind = 4;
constexpr uint32_t ObjectRecordTag(int32_t kind) { return (ObjectRecordKind << 16) | uint32_t(kind + 1); }
constexpr uint8_t MobileObjectClass = 0x04;

// Default object definitions that every layer keeps (all strings).
constexpr int32_t ObjectKeyParamId = 0;
constexpr int32_t ObjectNameParamId = 1;
constexpr int32_t ObjectCaptionParamId = 2;
constexpr int32_t ObjectOwnerParamId = 3;
constexpr int32_t ObjectGuidParamId = 1000000;

// The largest mask an object takes (bytes); a larger size counts as a failed
// allocation, so no record or caller can ask for gigabytes.
constexpr int64_t MaxMaskBytes = int64_t(1) << 28;

struct TMapPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TMapPoint&) const = default;
};

// A 1-bit bitmap description of the mask as drawing hands it to the platform: the
// header fields that are not fixed (1 plane, 1 bit, no compression, the rest 0) and
// the two palette entries, each blue, green, red, reserved.
struct TMaskBitmapInfo {
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t Palette[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
};

// An object the mobile writer left out rather than write a wrapped field.
struct TMobileObjectOmission {
    int32_t Object = -1; // position in its layer, -1 for an object written alone
    int32_t Figure = -1; // a figure of a complex icon's picture left out, -1 for the whole object
    TMobileOmissionReason Reason = moCoordinateRange;
    bool operator==(const TMobileObjectOmission&) const = default;
};
using TMobileObjectOmissions = std::vector<TMobileObjectOmission>;

class TMapObject : public TDispatchObject {
public:
    // page and document may be null. The object keeps a counted reference on its
    // schema, so its values never outlive it. For kind 3 an empty PictList is made.
    TMapObject(IMapPageLink* page, TParams* definitions, int32_t kind, IMapDocumentLink* document);
    // A raster shape without an icon collection.
    TMapObject(IMapPageLink* page, TParams* definitions);

    // Plain fields; the caption offsets are relative to the top-left corner, in map
    // units (pixels when ConstSize is set).
    uint32_t Reserved = 0; // stored first in the stream record; nothing else uses it
    int32_t CaptionX = 0;
    int32_t CaptionY = 0;
    int32_t CaptionAngle = 0; // tenths of a degree, counter-clockwise
    int32_t CaptionSize = 16; // only the low 16 bits are stored
    uint32_t ColorA = 0;      // line: colour of the set pixels of a fill pattern
    uint8_t ConstSize = 0;    // 1: the object and its caption keep their pixel size
    uint8_t Visible = 1;      // no record stores it; drawing skips a 0
    uint8_t Selected = 0;

    int32_t get_Type() const { return FType; }
    int32_t get_X() const { return FX; }
    int32_t get_Y() const { return FY; }
    int32_t get_Width() const { return FWidth; }
    int32_t get_Height() const { return FHeight; }

    // --- raster mask ---
    // Answers true when the mask cannot be allocated (a negative size or more than
    // MaxMaskBytes included); the mask is then empty and Width and Height are 0.
    bool SetMaskSize(int32_t width, int32_t height);
    // Keeps the content at its top-left corner; new area is clear.
    void ResizeMask(int32_t width, int32_t height);
    // Points outside 0 <= x < 32 * words per row, 0 <= y < rows are ignored (clear).
    void SetPixel(int32_t x, int32_t y, bool on);
    bool GetPixel(int32_t x, int32_t y) const;
    void MaskLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void MaskRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Fills the clear area that touches the seed (the seed itself is not tested).
    void FloodFill(int32_t x, int32_t y);
    // The same fill, stopped where the page finds an object at the map point.
    void FloodFillBetween(int32_t x, int32_t y, IMapPageLink& page);
    void SmoothMask();
    int32_t WordsPerRow() const { return FWordsPerRow; }
    int32_t MaskRows() const { return FRows; }
    // The mask in the layout of a device-independent bitmap: bottom-up rows of
    // WordsPerRow big-endian 32-bit words, the first pixel in the top bit.
    const std::vector<uint8_t>& MaskBits() const { return FMask; }
    // The three bitmap descriptions of the drawing: the template (no palette), the
    // colour pass (black and the inverted Color) and the shape pass (black, white).
    TMaskBitmapInfo MaskTemplate() const;
    TMaskBitmapInfo ColorPass() const;
    TMaskBitmapInfo ShapePass() const;

    // Raster: any mask bit set; line: two tops or more; icon: MarkIndex set; complex
    // icon: at least one picture.
    bool HasContent() const;

    // --- tops of a line ---
    int get_TopsCount() const { return static_cast<int>(FTops.size()); }
    const std::vector<TMapPoint>& Tops() const { return FTops; }
    // Index of the new last top; -1 unless a line.
    int AddTop(int32_t x, int32_t y);
    // i, or -1 unless a line and 0 <= i <= count; i >= count - 1 appends.
    int InsertTop(int i, int32_t x, int32_t y);
    void DeleteTop(int i);
    void SetTopCoord(int i, int32_t x, int32_t y);
    // False (and x, y unchanged) for a bad index or another kind.
    bool GetTopCoord(int i, int32_t& x, int32_t& y) const;
    // First top strictly within 3 units both ways, -1.
    int TopAt(int32_t x, int32_t y) const;
    // Adds the two tops that make a rectangle of a two-top line through the point.
    void CompleteRectangle(int32_t px, int32_t py);
    // Adds a top that makes a horizontal or vertical segment from the last one.
    int AddTopOrthogonal(int32_t x, int32_t y);
    // X, Y, Width, Height from the tops (a line with at least one top).
    void UpdateExtent();

    // Raster and icons: the top-left corner; a line ignores it.
    void SetPos(int32_t x, int32_t y);
    void Move(int32_t dx, int32_t dy);

    // --- colours and indices ---
    // Complex icons take the picture index from the high byte (255 = none); icons
    // keep the high byte as the picture selector of a complex icon entry.
    void set_Color(uint32_t color);
    uint32_t get_Color() const;
    void set_CaptionColor(uint32_t color);
    uint32_t get_CaptionColor() const;
    int32_t get_MarkIndex() const { return FMarkIndex; }
    // An icon also takes the size of the collection entry (0 x 0 without one).
    void set_MarkIndex(int32_t index);
    // The collection entry at MarkIndex, null when the collection has no such entry.
    TMapObject* MarkEntry() const;
    uint8_t& LineWidth() { return FLineWidth; }
    uint8_t LineWidth() const { return FLineWidth; }
    TMapObjects* get_MapMarks() const { return FMapMarks; }
    TMapMarks* get_PictList() const { return FPictList; }
    int32_t get_PictIndex() const { return FPictIndex; }
    // The picture at PictIndex, null when PictIndex names none.
    TMapMark* SelectedPicture() const;

    TParams* get_Definitions() const { return FDefinitions; }
    TObjectParam* get_Params() const { return FParams; }
    // The value of parameter 2, the text drawn as the caption.
    AnsiString Caption() const;
    // An empty value for every definition the object holds no value for.
    void EnsureParamValues();
    IMapPageLink* get_Page() const { return FPage; }
    void SetPage(IMapPageLink* page) { FPage = page; }
    // Drops the references to the page and the icon collection (their owner is going).
    void DetachOwner();
    // The document's icon collection the object shows its icon from (null: none).
    void SetMapMarks(TMapObjects* marks) { FMapMarks = marks; }

    // --- place in its layer's grid (the layer files it and keeps it in step) ---
    using TGrid = TBoxGrid<TMapObject>;
    // The box [X, X + Width] x [Y, Y + Height] that drawing culls by and every hit
    // test lies in.
    TGrid::TBox GridBox() const;
    void SetGrid(TGrid* grid, int slot);
    int GridSlot() const { return FGridSlot; }
    // The last paint of the layer that drew the object and its place in that paint's
    // list (the layer keeps them).
    uint64_t DrawnStamp = 0;
    int32_t DrawnPos = -1;

    // --- hit tests (map units) ---
    bool HitTest(int32_t x, int32_t y) const;
    bool HitTestLine(int32_t x, int32_t y) const;

    // --- drawing ---
    bool Draw(TDeviceContext& dc, int32_t x0, int32_t y0, int32_t viewWidth, int32_t viewHeight, float zoom) const;
    // A new bitmap of the mask (the caller deletes it); null for other kinds.
    TBitmap* MaskBitmap(TDeviceContext& dc, uint32_t setColor, uint32_t clearColor) const;

    // --- records 0x40001..0x40004 ---
    // Writers answer 8 + body, 0 for a kind outside 0..3 (nothing written, a stream
    // left at start). Readers dispatch on the tag, not the kind, and answer the
    // position behind the record; another tag is skipped (only the caption size and
    // ConstSize become 0). A damaged record raises EReadError and changes nothing.
    int64_t WriteToStream(TStream& stream, int64_t start) const;
    int64_t ReadFromStream(TStream& stream, int64_t start);
    int64_t ReadFromStream(TStream& stream, int64_t start, int64_t limit);
    // Memory image: the stream record without the Reserved word; a null buffer counts.
    int64_t WriteToBuffer(uint8_t* buffer, int64_t offset) const;
    int64_t ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset);
    // The stream record's own bytes in memory, for a layer that moves its object
    // records in blocks; the same rules as the stream forms.
    int64_t WriteStreamRecord(uint8_t* buffer, int64_t offset) const;
    int64_t ReadStreamRecord(const uint8_t* data, int64_t size, int64_t offset);

    // --- mobile object record (class 4, big-endian) ---
    // Clipped to the square (x0, y0, width, height). iconNumbers holds one number per
    // icon collection entry (-1 = none yet); an icon object takes or assigns the
    // number of its entry there. Answers the bytes written, 0 when the object is not
    // exported. A record that would need a wrapped field or length is not written
    // and is listed in omitted under objectIndex.
    int64_t WriteMobile(TStream& stream, int64_t position, int32_t x0, int32_t y0, int32_t squareWidth,
                        int32_t squareHeight, std::vector<int32_t>* iconNumbers,
                        TMobileObjectOmissions* omitted = nullptr, int32_t objectIndex = -1) const;
    // The same record appended to out, only when it takes no more than room bytes
    // (otherwise it is listed as too long and nothing changes, the icon numbers
    // included).
    int64_t AppendMobile(TBigEndianWriter& out, int32_t x0, int32_t y0, int32_t squareWidth, int32_t squareHeight,
                         std::vector<int32_t>* iconNumbers, TMobileObjectOmissions* omitted = nullptr,
                         int32_t objectIndex = -1, size_t room = std::numeric_limits<size_t>::max()) const;

protected:
    ~TMapObject() override;
    // Automation: MapObjectDispatch.cpp.
    std::span<const TDispMember> Members() const override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    void Init(IMapPageLink* page, TParams* definitions, int32_t kind, IMapDocumentLink* document);
    // Refiles the object in its grid after its box may have changed.
    void BoxChanged()
    {
        if (FGrid) FGrid->Update(FGridSlot, GridBox());
    }
    void FreeMask();
    bool AllocateMask(int32_t width, int32_t height);
    // Sets the pixel and answers true when it lies inside the mask.
    bool PutPixel(int32_t x, int32_t y, bool on);
    template <class Accept> void Fill(int32_t x, int32_t y, Accept accept);
    // Shared body of both record forms; the stream form carries Reserved first.
    int64_t WriteRecord(uint8_t* buffer, int64_t offset, bool streamForm) const;
    int64_t ReadRecord(const uint8_t* data, int64_t size, int64_t offset, bool streamForm);

    int32_t FType = okRaster;
    int32_t FX = 0;
    int32_t FY = 0;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    int32_t FWordsPerRow = 0;
    int32_t FRows = 0;
    int32_t FMaskWidth = 0; // the template header's size
    int32_t FMaskHeight = 0;
    std::vector<uint8_t> FMask;
    std::vector<TMapPoint> FTops;
    TMapObjects* FMapMarks = nullptr;
    int32_t FMarkIndex = -1;
    TMapMarks* FPictList = nullptr;
    int32_t FPictIndex = -1;
    uint8_t FLineWidth = 0;
    uint8_t FColorEntry[4] = {0, 0, 0, 255}; // colour pass, second entry: NOT blue, green, red; fourth byte
    uint8_t FCaptionColor[3] = {0, 0, 0};    // blue, green, red
    TParams* FDefinitions = nullptr;
    TObjectParam* FParams = nullptr;
    IMapPageLink* FPage = nullptr;
    TGrid* FGrid = nullptr;
    int FGridSlot = -1;
};

// Saturating conversion of a floating value to i32, dropping the fraction (NaN gives 0).
int32_t TruncToInt(double v);
