#pragma once
// One layer of a page: an ordered list of map objects (the first drawn first), the
// schema of its objects' values, a schema of the layer's own values and those values.
// The same class is the document's icon collection, which has no document or page.
#include <cstdint>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "trelvane/model/core/DispatchFrame.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjectLinks.h"

class TParams;
class TObjectParam;

constexpr uint32_t LayerRecordTag = 0x00050001;
constexpr uint8_t MobileLayerClass = 0x05;

// Default layer definitions (strings).
constexpr int32_t LayerKeyParamId = 0;
constexpr int32_t LayerNameParamId = 1;

class TMapObjects : public TDispatchObject {
public:
    // Pages pass themselves and their document; the icon collection passes neither.
    TMapObjects(IMapDocumentLink* document, IMapPageLink* page);

    // 1 shows the layer, 0 hides it (only the low byte counts as the flag's byte).
    int32_t Visible = 1;

    int get_Count() const { return static_cast<int>(FObjects.size()); }
    // Object i (no new reference), null outside 0..count-1.
    TMapObject* get_MapObject(int i) const;
    int IndexOf(const TMapObject* object) const;

    // Index of a new last object of kind 0..3 with a value for every definition;
    // another kind adds nothing and answers -1.
    int Add(int32_t kind);
    // Index of a new last raster object without an icon collection.
    int AddRasterObject();
    // A new object of the kind before position i. An index outside 0..count raises
    // EListError, another kind than 0..3 answers false; both change nothing, the
    // communication references included.
    bool Insert(int i, int32_t kind);
    // The operations below renumber the communication references first; indices out
    // of their range are ignored.
    void Delete(int i);
    // Object i (1..count-1) moves to position 0, drawn first.
    void SendToBack(int i);
    // Object i (0..count-2) moves to the last position, drawn last.
    void BringToFront(int i);

    // The editing commands' loops over the selected objects in one pass and one
    // renumbering each, with the loops' result: every selected object deleted (the
    // count answered); the selected ones moved to the bottom in reverse order (send
    // to back of each, from index 0 up); the selected ones moved last in their order
    // (bring to front of each, in layer order).
    int DeleteSelected();
    void SendSelectedToBack();
    void BringSelectedToFront();

    // Appends a copy of each object, made through its stream record as a record copy
    // in a scratch stream makes it, with a value for every definition of this layer;
    // answers the index of the first copy (the count when none).
    int AppendCopies(const std::vector<const TMapObject*>& objects);

    // Topmost object whose hit test accepts the map point, -1.
    int FindObject(int32_t x, int32_t y) const;
    // First object whose GUID value equals the text exactly, -1.
    int FindByGuid(const AnsiString& guid) const;
    void ClearSelection();
    // Object kind for an object record tag: low half 2, 3, 4 give 1, 2, 3; else 0.
    static int32_t KindFromTag(uint32_t tag);

    // The objects the last paint of the page drew (not counted); the page fills it
    // through BeginDrawn and AddDrawn, which also mark each object with its place.
    std::vector<TMapObject*>& DrawnList() { return FDrawn; }
    void BeginDrawn();
    void AddDrawn(TMapObject* object);
    // Whether every object of the drawn list carries its mark (the list was filled
    // only through AddDrawn since the last BeginDrawn).
    bool DrawnMarked() const { return FDrawn.size() == FDrawnMarked; }
    uint64_t DrawnStamp() const { return FDrawnStamp; }

    // The objects whose box [X, X + Width] x [Y, Y + Height] meets the rectangle
    // (inclusive), in layer order, the topmost first with topFirst.
    std::vector<TMapObject*> ObjectsIn(int64_t left, int64_t top, int64_t right, int64_t bottom,
                                       bool topFirst = false) const;
    // Whether such a query reads less than a walk over the layer.
    bool NarrowQuery(int64_t left, int64_t top, int64_t right, int64_t bottom) const;
    const std::vector<TMapObject*>& DrawnList() const { return FDrawn; }

    TParams* get_ObjectDefs() const { return FObjectDefs; }
    TParams* get_LayerDefs() const { return FLayerDefs; }
    TObjectParam* get_Params() const { return FLayerValues; }
    IMapDocumentLink* get_Document() const { return FDocument; }
    IMapPageLink* get_Page() const { return FPage; }
    // Forgets the page and document (and the objects theirs): their owner is going
    // while scripts may still hold the layer.
    void DetachOwner();
    // The layer's page moved to another document (null: its document went). New
    // objects take the icon collection from document; objects that had one show the
    // new one's icons from now on.
    void SetDocumentLink(IMapDocumentLink* document);
    // Exchanges the objects, schemas and values of two layers without owners (the icon
    // collection of a document taking over the one it read).
    void SwapContents(TMapObjects& other);

    // --- schemas ---
    // Adds each missing default object definition (0 ObjectKey, 1 ObjectName,
    // 2 Caption, 3 Owner).
    void EnsureDefaultParams();
    // Adds each missing default layer definition (0 LayerKey, 1 LayerName), then a
    // value for every layer definition the layer values lack.
    void EnsureLayerParams();
    // Adds the object definition when its ID is free and gives every object lacking
    // a value for it an empty one.
    void DeclareParam(int32_t id, const AnsiString& name, int32_t type);
    // A user parameter with the first free ID of 100000..199998; false for an empty
    // or taken name or a full range.
    bool AddParamDef(const AnsiString& name, int32_t type);
    // Removes a user parameter (ID 100000..999999) and its values; false otherwise.
    bool DeleteParamDef(const AnsiString& name);

    // --- layer record 0x50001 ---
    // Visible, the object schema, the layer schema, the layer values, then one object
    // record per object. A damaged record raises EReadError; the layer is then empty.
    int64_t WriteToStream(TStream& stream, int64_t start) const;
    int64_t ReadFromStream(TStream& stream, int64_t start);

    // --- mobile layer record (class 5) ---
    // The objects' mobile records for one square; an object whose record would pass
    // the record's 16-bit length is left out and listed in omitted. With a key list,
    // the upper-case caption of every written object anchored strictly inside the
    // square is added to the search index with squareText.
    int64_t WriteMobile(TStream& stream, int64_t position, int32_t x0, int32_t y0, int32_t squareWidth,
                        int32_t squareHeight, TStringList* keys, TStringList* values, const AnsiString& squareText,
                        std::vector<int32_t>* iconNumbers, TMobileObjectOmissions* omitted = nullptr) const;

protected:
    ~TMapObjects() override;
    // Automation: Count, MapObject, Params, Visible, Add, Delete, Insert, FindObject (MapObjectsDispatch.cpp).
    std::span<const TDispMember> Members() const override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    // withValues: a value for every definition (a record read gives them otherwise).
    TMapObject* NewObject(int32_t kind, bool withValues = true) const;
    // Asks the page's communication levels to renumber, when there are any.
    void Renumber(int32_t match, int32_t delta, int32_t high, int32_t low, int32_t replacement) const;
    // Puts the objects into the order given (old indices, each at most once; those
    // left out are released) and renumbers the references in one pass.
    void Rearrange(const std::vector<int32_t>& order);
    void ForgetDrawn(const TMapObject* object);
    // Releases every object; with unbind the references to them become unbound.
    void Clear(bool unbind);
    void ReadBody(const uint8_t* data, int64_t size);

    // Files a new object in the grid after the last one in layer order.
    void Index(TMapObject* object);
    // Layer order again after a move or an insert in the middle.
    void Reorder();
    void Unindex(TMapObject* object);

    std::vector<TMapObject*> FObjects; // one counted reference each
    std::vector<TMapObject*> FDrawn;
    size_t FDrawnMarked = 0;
    uint64_t FDrawnStamp = 0;
    TMapObject::TGrid FGrid;
    int64_t FNextOrder = 0;
    TParams* FObjectDefs = nullptr;
    TParams* FLayerDefs = nullptr;
    TObjectParam* FLayerValues = nullptr;
    IMapDocumentLink* FDocument = nullptr;
    IMapPageLink* FPage = nullptr;
};

// Keeps two parallel lists in ascending byte-wise key order without duplicates:
// the value goes in beside the key unless the key is there already. The keys the
// layers add are in upper case, for which byte equality is the list's own look-up.
void InsertSortedUnique(TStringList& keys, TStringList& values, const AnsiString& key, const AnsiString& value);
