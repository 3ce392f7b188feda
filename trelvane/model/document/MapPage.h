#pragma once
// One sheet of a map: an ordered stack of layers, the communication levels drawn over
// them, background, view state, grid, geographic frame, user parameters and an
// optional undo history. Communication nodes name the objects they are bound to by
// (layer, object) indices, so every change of the layer order renumbers them here.
#include <cstdint>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/core/DispatchFrame.h"
#include "trelvane/model/network/MapCommLinks.h"
#include "trelvane/model/objects/MapObjectLinks.h"

class TMapDocument;
class TMapObjects;
class TMapObject;
class TMapCommLevels;
class TMapHistory;
class TParams;
class TObjectParam;
class TBMP;
class TDeviceContext;
class QImage;

constexpr uint32_t PageRecordTag = 0x00060002;
constexpr uint32_t PageRecordTagV1 = 0x00060001;

// Default page definitions.
constexpr int32_t PageKeyParamId = 0;
constexpr int32_t PageNameParamId = 1;
constexpr int32_t PageAdjustmentXParamId = 2;
constexpr int32_t PageAdjustmentYParamId = 3;

#include "trelvane/model/document/LayersWindowLink.h"

// The window a page paints into: only its identity travels through the model.
using TViewWindow = void*;

class TMapPage : public TDispatchObject, public IMapPageLink, public IMapCommPage, private IMapCommLayersEdit {
public:
    explicit TMapPage(TMapDocument* document);
    TMapPage(TMapDocument* document, int32_t radius, int32_t discret);

    // --- layers ---
    int LayerCount() const override { return static_cast<int>(FLayers.size()); }
    TMapObjects* Layer(int i) const override;
    TMapObjects* CurrentLayer() const { return Layer(CurrentLayerIndex); }
    int ObjectCount() const;
    int AddLayer();
    // Raises EListError for an index outside 0..count; nothing changes then.
    void InsertLayer(int i);
    void DeleteLayer(int i);
    int MoveLayerUp(int i);
    int MoveLayerDown(int i);
    int32_t IndexOfLayer(const TMapObjects* layer) const override;
    IMapObjectRefs* CommLevels() override;
    TMapObject* ObjectAt(int32_t x, int32_t y) override;
    // Topmost line object of the current layer with a vertex at the point.
    TMapObject* TopAt(int32_t x, int32_t y, int& vertex);
    // The object recognised at the point within the colour tolerances (0..100 each):
    // the page recognises nothing, so the answer is null.
    TMapObject* QueryPoint(int32_t x, int32_t y, int red, int green, int blue, int flag);
    void GetSize(int32_t& left, int32_t& top, int32_t& width, int32_t& height) const;

    int32_t CurrentLayerIndex = -1;

    // --- view and appearance ---
    void SetView(TViewWindow window, int32_t paintTop, int32_t paintLeft, int32_t width, int32_t height);
    int32_t get_Scale() const { return FScale; }
    void set_Scale(int32_t z);
    void GetViewCoord(int32_t& x, int32_t& y) const
    {
        x = ViewX;
        y = ViewY;
    }
    // Stores the origin brought into the page's band (see the geographic frame).
    void SetViewCoord(int32_t x, int32_t y);
    uint32_t get_BGColor() const { return BackgroundBrush[1]; }
    void set_BGColor(uint32_t color) { BackgroundBrush[1] = color; }
    int32_t GetGridStep() const { return GridStep; }
    void SetGridStep(int32_t step) { GridStep = step; }
    uint32_t GetGridStyle() const { return GridStyle; }
    void SetGridStyle(uint32_t style) { GridStyle = style; }

    uint32_t BackgroundBrush[3] = {0, 0x7F7F7F, 0}; // style, colour, hatch
    int32_t SelectionRect[4] = {0, 0, 0, 0};
    uint8_t HideHandles = 0;
    // The editor is dragging the selection frame as a rubber band; not stored.
    uint8_t RubberBand = 0;
    TViewWindow ViewWindow = nullptr;
    int32_t PaintTop = 0, PaintLeft = 0;
    int32_t WindowWidth = 0, WindowHeight = 0;
    int32_t ViewX = 0, ViewY = 0;
    int32_t ViewWidth = 0, ViewHeight = 0;
    int32_t GridStep = 100;
    uint32_t GridStyle = 258;

    // --- geographic frame ---
    int32_t Radius = 637103200;
    int32_t HalfCircumference = 0;
    int32_t Discret = 100;
    float OriginLatitude = 0;
    float OriginLongitude = 0;

    // --- parts ---
    TMapCommLevels* Communications() const { return FCommunications; }
    TMapHistory* History() const { return FHistory; }
    TBMP* Background() const { return FBackground; }
    TParams* PageDefs() const { return FPageDefs; }
    TObjectParam* get_Params() const { return FPageValues; }
    TMapDocument* Document() const { return FDocument; }
    // Moves the page to another document, or, with null, cuts it loose from its own
    // (the page left its list or the document went while a script holds the page):
    // its layers, objects and levels then use that document's icon libraries, or none.
    void SetDocument(TMapDocument* document);
    IMapLayersWindow* LayersEdit() const { return FLayersEdit; }
    // Sets the page's and its levels' layers window (the page list keeps them alike).
    void SetLayersEdit(IMapLayersWindow* window);
    // The layers window, when one is attached, shows this page again.
    void RefreshLayersEdit();

    void EnsureParams();

    // --- painting (MapPagePaint.cpp) ---
    // Draws the page off-screen and hands the finished image to its view window (a
    // TViewTarget, MapPagePaint.h); without a window or with an empty one nothing
    // is drawn.
    void Paint();
    // The off-screen image Paint hands on: content, paint notification, grid and
    // compass. A null image for an empty window.
    QImage RenderImage();
    // Background, background picture, visible layers and communication levels at
    // view origin (x0, y0) with the page's zoom, as an image (thumbnails); the drawn
    // lists stay as they are. A null image for an empty size.
    QImage RenderContent(int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx);
    // Background, visible layers (their drawn lists refilled), communication levels
    // and the selection frame at view origin (x0, y0) with the page's zoom, on one
    // context.
    void DrawContent(TDeviceContext& dc, int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx);
    // The map rectangle from (x0, y0), mapWidth wide, drawn onto the printer at
    // (destX, destY) in widthPx x heightPx pixels; the zoom follows from the width.
    // False, with nothing printed, for an empty size or a band that cannot be
    // allocated.
    bool PrintTo(TDeviceContext& printer, int32_t x0, int32_t y0, int32_t mapWidth, int32_t mapHeight, int32_t destX,
                 int32_t destY, int32_t widthPx, int32_t heightPx);

    // --- geographic coordinates (MapPageGeo.cpp) ---
    void GeoToLinearCoord(int32_t& x, int32_t& y, float latitude, float longitude) const;
    void LinearToGeoCoord(int32_t x, int32_t y, float& latitude, float& longitude, float latitudeFactor,
                          float longitudeFactor) const;
    void LatitudeDMS(int32_t y, int32_t& sign, int32_t& degrees, int32_t& minutes, int32_t& seconds) const;
    void LongitudeDMS(int32_t x, int32_t y, int32_t& sign, int32_t& degrees, int32_t& minutes, int32_t& seconds) const;
    AnsiString LatitudeText(int32_t y) const;
    AnsiString LongitudeText(int32_t x, int32_t y) const;
    void DMSToLinear(int32_t lonDegrees, int32_t lonMinutes, int32_t lonSeconds, int32_t latDegrees, int32_t latMinutes,
                     int32_t latSeconds, int32_t& x, int32_t& y) const;
    // A metre grid label; 64-bit so that labels far from the origin stay right.
    AnsiString GridText(int64_t v) const;

    // Page record 0x60002 (0x60001 read as well).
    int64_t WriteToStream(TStream& stream, int64_t start) const;
    int64_t ReadFromStream(TStream& stream, int64_t start);

    // trunc(single(radius x pi)); radii whose product does not fit 32 bits are refused.
    static bool HalfCircumferenceOf(int32_t radius, int32_t& out);

protected:
    ~TMapPage() override;
    // Automation: MapPageDispatch.cpp.
    std::span<const TDispMember> Members() const override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    void Init();
    template <class Test>
    TMapObject* TopmostAt(TMapObjects& layer, int32_t x, int32_t y, int32_t reach, Test test) const;
    // The visible layers and the levels at a zoom; the screen refills the drawn lists.
    void DrawLayers(TDeviceContext& dc, int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx, float zoom,
                    bool fillDrawn);
    // Background (screen) or white paper, then the visible layers and the levels, on
    // the rows of the picture from originY that image holds, in bands drawn at once
    // (ModelOptions().PaintBands). viewHeight: the whole picture's height when image
    // holds a part of it. The screen refills the drawn lists.
    void PaintInBands(QImage& image, int32_t originY, int32_t x0, int32_t y0, float zoom, bool screen,
                      int32_t viewHeight = 0, bool fillDrawn = true);
    void DrawSelection(TDeviceContext& dc, int32_t x0, int32_t y0);
    void DrawGrid(TDeviceContext& dc);
    void DrawCompass(TDeviceContext& dc);
    void RefreshLevels(TMapCommLevels&) override { RefreshLayersEdit(); }
    std::vector<TMapObjects*> FLayers;
    IMapLayersWindow* FLayersEdit = nullptr;
    TMapHistory* FHistory = nullptr;
    TMapCommLevels* FCommunications = nullptr;
    int32_t FScale = 100;
    TBMP* FBackground = nullptr;
    TParams* FPageDefs = nullptr;
    TObjectParam* FPageValues = nullptr;
    TMapDocument* FDocument = nullptr;
};

// Degrees, minutes and ten-thousandths of a minute of an angle, with its sign apart
// (the mobile head file).
void SplitDegrees(float angle, uint8_t& degrees, uint8_t& minutes, uint16_t& tenThousandths, uint8_t& negative);
