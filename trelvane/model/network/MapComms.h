#pragma once
// One communication level: an ordered list of communications with a visibility
// flag, an auto-connect flag, the level's own parameters and the definitions that
// its communications' values follow.
#include <cstdint>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/core/BoxGrid.h"
#include "trelvane/model/core/DispatchFrame.h"
#include "trelvane/model/network/MapCommLinks.h"

class TParams;
class TObjectParam;
class TMapComm;

class TMapComms : public TDispatchObject {
public:
    TMapComms(TMapCommLevels* levels, IMapCommPage* page);

    uint8_t Visible = 1;    // hidden levels are neither drawn nor hit
    uint8_t Suppressed = 0; // not drawn, still hit

    int get_Count() const { return static_cast<int>(FComms.size()); }
    // Communication i (no new reference), null out of range.
    TMapComm* CommObject(int i) const;
    int IndexOf(const TMapComm* comm) const;
    // This level's index in its list and the communication's in this level, -1 each
    // when not found.
    void GetCommIndex(const TMapComm* comm, int32_t& level, int32_t& index) const;

    // Index of a new communication with a value for every definition.
    int Add();
    // Links into communications from i on are shifted first. An index outside
    // 0..count raises EListError before anything changes.
    void Insert(int i);
    // Links into the communication are removed and links into later ones shifted.
    // Ignored out of range.
    void Delete(int i);
    // A new communication (appended, or inserted at i) copied from source with its
    // box starting at x, y: nodes, colour, width, mark, node flags and saved states.
    int Clone(TMapComm* source, int32_t x, int32_t y);
    void InsertClone(int i, TMapComm* source, int32_t x, int32_t y);
    void ClearSelection();

    bool get_AutoConnect() const { return FAutoConnect != 0; }
    // On: every node is placed again where it is, which links it anew. Off: every
    // link of the level's own nodes is deleted.
    void SetAutoConnect(bool on);

    // Link maintenance over every node of every communication.
    void DeleteLinksToLevel(int32_t level);
    void DeleteLinksToComm(int32_t level, int32_t comm);
    void DeleteLinksToNode(int32_t level, int32_t comm, int32_t node);
    void ShiftLevelRefs(int32_t firstLevel, int32_t delta);
    void ShiftCommRefs(int32_t level, int32_t firstComm, int32_t delta);
    void ShiftNodeRefs(int32_t level, int32_t comm, int32_t firstNode, int32_t delta);
    void ResetTraces();

    // The communications whose box meets the rectangle (inclusive), in level order.
    std::vector<TMapComm*> CommsIn(int64_t left, int64_t top, int64_t right, int64_t bottom) const;
    // Whether such a query reads less than a walk over the level.
    bool NarrowQuery(int64_t left, int64_t top, int64_t right, int64_t bottom) const;
    // First communication whose node handle holds the point (selected ones only),
    // first one the point hits; null for none or when the level is hidden.
    TMapComm* CommAtNode(int32_t x, int32_t y) const;
    TMapComm* CommAt(int32_t x, int32_t y) const;

    // A user parameter of the communications with the first free ID of
    // 100000..199998; false for an empty or taken name, a type outside 1..5 or a full
    // range. Every communication lacking a value gets an empty one.
    bool AddParamDef(const AnsiString& name, int32_t type);
    // Removes a user parameter (ID 100000..999999) and its values; false otherwise.
    bool DeleteParamDef(const AnsiString& name);
    // Adds each missing definition 0 ObjectKey, 1 ObjectName, 2 Caption.
    void EnsureCommSchema();
    // Adds each missing definition 0 LevelKey, 1 LevelName, then each missing value.
    void EnsureLevelParams();
    TParams* get_LevelDefs() const { return FLevelDefs; }
    TObjectParam* get_Params() const { return FLevelValues; }
    TParams* get_CommDefs() const { return FCommDefs; }

    // Level block 0x90001: flags, level definitions, level values, communication
    // definitions, communication blocks. The reader answers the position behind the
    // block (another tag is skipped, the communications deleted); a damaged block
    // raises EReadError and changes nothing. AutoConnect keeps its value.
    int64_t WriteToStream(TStream& stream, int64_t start) const;
    int64_t ReadFromStream(TStream& stream, int64_t start);
    int64_t ReadFromStream(TStream& stream, int64_t start, int64_t limit);
    int64_t ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset);
    // Mobile level record (0x09 0x01): the communications' records for one square.
    int64_t WriteMobile(TStream& file, int64_t start, std::vector<int32_t>& markIds, int32_t x0, int32_t y0,
                        int32_t squareWidth, int32_t squareHeight) const;

    TMapCommLevels* get_Levels() const { return FLevels; }
    IMapCommPage* get_Page() const { return FPage; }
    // The owners, handed on to the communications and their nodes.
    void SetOwners(TMapCommLevels* levels, IMapCommPage* page);
    // Forgets the owners (and the communications theirs).
    void DetachOwner() { SetOwners(nullptr, nullptr); }

protected:
    ~TMapComms() override;
    // Automation: MapCommsDispatch.cpp.
    std::span<const TDispMember> Members() const override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    friend class TMapCommLevels;
    friend class TMapCommTrace;
    TMapComm* NewComm();
    void CopyInto(TMapComm* target, TMapComm* source, int32_t x, int32_t y);
    int32_t OwnIndex() const;
    void ReleaseComms();

    TMapCommLevels* FLevels;
    IMapCommPage* FPage;
    void Index(TMapComm* comm);
    void Unindex(TMapComm* comm);
    void Reorder();
    std::vector<TMapComm*> FComms; // one counted reference each
    TBoxGrid<TMapComm> FGrid;
    int64_t FNextOrder = 0;
    uint8_t FAutoConnect = 1; // not stored in files
    TParams* FLevelDefs = nullptr;
    TObjectParam* FLevelValues = nullptr;
    TParams* FCommDefs = nullptr;
};
