#pragma once
// A vector icon: an ordered list of simple figures with pen and brush colours, plus
// the icon's parameter values over its library's schema. Icons are the pictures of
// complex icon objects, the marks laid along lines and the symbols of communications.
#include <cstdint>
#include <vector>

#include "platform/rtl/MobileRecord.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/core/DispatchFrame.h"

class TParams;
class TObjectParam;
class TDeviceContext;

enum TMapMarkFigureKind : int32_t {
    mfNone = 0,
    mfLine = 1,
    mfRectangle = 2,
    mfEllipse = 3,
    mfQuadrangle = 4,
    mfTriangle = 5,
    mfArc = 6,
};

// One figure, stored in files exactly as these twelve i32 (48 bytes). Points are in
// icon units (map units at zoom 100). A colour of -1 means none: no outline for the
// pen, hollow for the brush.
struct TMapMarkFigure {
    int32_t Kind = mfNone;
    int32_t X1 = 0, Y1 = 0; // line start; box corner of rectangle, ellipse and arc
    int32_t X2 = 0, Y2 = 0; // line end; opposite box corner
    int32_t X3 = 0, Y3 = 0; // quadrangle, triangle; arc start radial point
    int32_t X4 = 0, Y4 = 0; // quadrangle; arc end radial point
    int32_t PenColor = -1;
    int32_t BrushColor = -1;
    int32_t PenWidth = 0;

    bool operator==(const TMapMarkFigure&) const = default;
};
static_assert(sizeof(TMapMarkFigure) == 48, "the figure record is twelve i32");

constexpr uint32_t MarkRecordTag = 0x00120001;
constexpr int64_t MarkFigureRecordSize = 48;
constexpr uint8_t MobileMarkClass = 0x12;
constexpr int64_t MobileMarkFigureSize = 19;

// What a mobile writer left out instead of writing it wrapped.
enum TMobileOmissionReason {
    moCoordinateRange, // a coordinate does not fit 16 bits: the figure is left out
    moRecordTooLong,   // the record body would pass 65535 bytes: the item is left out
    moKindRange,       // a figure kind that does not fit its byte: the figure is left out
};

struct TMobileOmission {
    int32_t Mark = -1;   // icon index in its library, -1 for an icon written alone
    int32_t Figure = -1; // figure index, -1 when the whole icon's figures were left out
    TMobileOmissionReason Reason = moCoordinateRange;

    bool operator==(const TMobileOmission&) const = default;
};
using TMobileOmissions = std::vector<TMobileOmission>;

// Arc angles of the mobile format: whole degrees counter-clockwise from the positive
// x axis with y pointing up, for a figure of kind mfArc.
int32_t MobileArcStartAngle(const TMapMarkFigure& f);
int32_t MobileArcSweep(const TMapMarkFigure& f);

class TMapMark : public TDispatchObject {
public:
    // definitions: the schema of the library that holds the icon. The icon keeps a
    // counted reference on it so that its values never outlive their schema. May be
    // null (an icon without parameters).
    explicit TMapMark(TParams* definitions);

    // Figure i, null outside 0..count-1.
    TMapMarkFigure* Figure(int i);
    const TMapMarkFigure* Figure(int i) const;
    int get_FiguresCount() const { return static_cast<int>(FFigures.size()); }
    const std::vector<TMapMarkFigure>& Figures() const { return FFigures; }

    // Each returns the index of the appended figure and resets the selected figure.
    int AddFigure(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                  int32_t y4, int32_t penColor, int32_t brushColor, int32_t penWidth);
    int AddFigureCopy(const TMapMarkFigure& figure);
    // Ignored outside 0..count-1; otherwise resets the selected figure.
    void DeleteFigure(int i);

    // The figure the icon editor has selected, -1 for none.
    int SelectedFigure() const { return FSelectedFigure; }
    void SetSelectedFigure(int i) { FSelectedFigure = i; }

    // minX, minY start from the first figure's first point; maxX, maxY grow from the
    // values passed in. Kinds 4 and 5 also count P3 and P4. An icon without figures
    // leaves the maxima alone and answers 0 for the minima.
    void GetBounds(int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY) const;
    // Drawing size: max + min with the maxima from 0 (the drawing with an equal
    // margin on the far side); 1 x 1 without figures; any 0 becomes 1.
    void GetSize(int32_t& width, int32_t& height) const;
    // max - min with the maxima from 0; any 0 becomes 1.
    void Extent(int32_t& width, int32_t& height) const;

    // Each figure at (trunc((dx + x) * z * 0.01), ...). Mode 1 (Paint) drops lines
    // thinner than a pixel; mode 0 draws them one pixel wide.
    void Draw(TDeviceContext& dc, int32_t dx, int32_t dy, float zoom, int mode) const;
    void Paint(TDeviceContext& dc, int32_t dx, int32_t dy, float zoom) const;

    // Topmost figure under a point in icon units, -1.
    int FigureAt(int32_t x, int32_t y) const;
    // Topmost figure with a vertex handle under the point, -1.
    int HandleAt(int32_t x, int32_t y) const;

    // A quarter turn counter-clockwise as drawn: (x, y) -> (y, W - x) with W the
    // drawing width; box corners of rectangles and ellipses re-ordered.
    void Rotate();

    // An empty value for every definition the icon holds no value for.
    void EnsureParamValues();

    TParams* get_Definitions() const { return FDefinitions; }
    TObjectParam* get_Params() const { return FValues; }

    // Record 0x120001. Writers answer 8 + body; readers answer the position just
    // behind the record. A damaged record raises EReadError and leaves the icon as
    // it was.
    int64_t WriteToStream(TStream& stream, int64_t start) const;
    int64_t ReadFromStream(TStream& stream, int64_t start);
    // Memory image: the same bytes at buffer + offset; a null buffer only counts.
    int64_t WriteToBuffer(uint8_t* buffer, int64_t offset) const;
    int64_t ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset);

    // Mobile mark record (0x12 0x01, u16 length, 19 bytes per figure), written at
    // position; the stream is left behind it and the bytes written are answered.
    // Figures that cannot be written unwrapped are left out and listed in omitted
    // (when given) under markIndex.
    int64_t WriteMobile(TStream& stream, int64_t position, TMobileOmissions* omitted = nullptr,
                        int32_t markIndex = -1) const;
    // The same record appended to a buffer of records (for records that embed it).
    int64_t AppendMobile(TBigEndianWriter& out, TMobileOmissions* omitted = nullptr, int32_t markIndex = -1) const;

protected:
    ~TMapMark() override;
    // Automation: Figures, FiguresCount, Params, AddFigure, DeleteFigure (MapMarkDispatch.cpp).
    std::span<const TDispMember> Members() const override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    std::vector<TMapMarkFigure> FFigures;
    int FSelectedFigure = -1;
    TParams* FDefinitions = nullptr;
    TObjectParam* FValues = nullptr;
};
