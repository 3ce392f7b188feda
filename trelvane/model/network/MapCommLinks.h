#pragma once
// What the communication network shares between its classes and asks of its owners:
// the node flags, the 16-byte link record, the record tags, and the two narrow links
// to the page that holds the levels and to the layers window that lists them.
#include <cstdint>

class TMapObjects;
class TMapCommLevels;

// Node flags (low byte of a node's flags word).
constexpr uint32_t cnReached = 0x01;         // the last trace reached the node
constexpr uint32_t cnReachedAlong = 0x02;    // reached along its communication
constexpr uint32_t cnReachedOverLink = 0x04; // reached over a link
constexpr uint32_t cnSource = 0x08;          // tracing starts here; never recoloured
constexpr uint32_t cnColorsObject = 0x10;    // bound to the map object under it, which it recolours
constexpr uint32_t cnConducts = 0x20;        // passes a trace on along its communication
constexpr uint32_t cnBlocked = 0x40;         // stored and shown; changes nothing in the model
constexpr uint32_t cnTraceFlags = cnReached | cnReachedAlong | cnReachedOverLink;
// The bits a saved state compares and applies.
constexpr uint32_t cnStateFlags = cnSource | cnColorsObject | cnConducts;
constexpr uint32_t cnNewNodeFlags = cnConducts | cnBlocked;

enum TMapCommCondition : int32_t {
    ccNop = 0,
    ccAnd = 1,
    ccOr = 2,
};

// A link of a node to a node of another (or the same) communication, stored in
// files exactly as these four i32.
struct TMapCommLink {
    int32_t Level = 0; // level index in the page's level list
    int32_t Comm = 0;  // communication index within that level
    int32_t Node = 0;  // node index within that communication
    int32_t Condition = ccNop;

    bool operator==(const TMapCommLink&) const = default;
};
static_assert(sizeof(TMapCommLink) == 16, "the link record is four i32");

// The map object a node is bound to: layer index and object index on the page.
struct TMapCommBinding {
    int32_t Layer = -1;
    int32_t Object = -1;

    bool operator==(const TMapCommBinding&) const = default;
};

// Record tags.
constexpr uint32_t CommNodeRecordTag = 0x00110001;
constexpr uint32_t CommStatesRecordTag = 0x00140001;
constexpr uint32_t CommRecordTagV1 = 0x00080001; // read, never written
constexpr uint32_t CommRecordTagV2 = 0x00080002; // read, never written
constexpr uint32_t CommRecordTag = 0x00080003;
constexpr uint32_t CommLevelRecordTag = 0x00090001;
constexpr uint32_t CommLevelsRecordTag = 0x00100001;

// Default parameter definitions (strings) of a level and of its communications.
constexpr int32_t LevelKeyParamId = 0;
constexpr int32_t LevelNameParamId = 1;
constexpr int32_t CommKeyParamId = 0;
constexpr int32_t CommNameParamId = 1;
constexpr int32_t CommCaptionParamId = 2;

// The page that holds a level list, as far as the network asks of it: its layers,
// for the map objects that nodes are bound to.
class IMapCommPage {
public:
    virtual int LayerCount() const = 0;
    // Layer i, null out of range.
    virtual TMapObjects* Layer(int i) const = 0;

protected:
    ~IMapCommPage() = default;
};

// The layers window that lists the levels; refreshed after levels are added,
// inserted or deleted.
class IMapCommLayersEdit {
public:
    virtual void RefreshLevels(TMapCommLevels& levels) = 0;

protected:
    ~IMapCommLayersEdit() = default;
};
