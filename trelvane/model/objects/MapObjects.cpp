/*
 * Keeps a layer's objects in a list whose order is the stacking order, back to front, and whose
 * indices are what the page's communication nodes refer to. Anything that moves indices therefore
 * first has the references renumbered, in terms of the old indices, and then changes the list. Two
 * more structures follow the list: the grid, which answers area queries by order numbers, and the
 * record of the last paint, which must not keep a released object. Objects are reference counted
 * and are detached from page and document before the layer lets go of them.
 */
#include "trelvane/model/objects/MapObjects.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "trelvane/model/params/Params.h"

TMapObjects::TMapObjects(IMapDocumentLink* document, IMapPageLink* page)
    : FObjectDefs(new TParams()), FLayerDefs(new TParams()), FDocument(document), FPage(page)
{
    // The order matters: the values object is built on the layer definitions, EnsureLayerParams
    // fills both, and only then is there a layer name to set.
    FLayerValues = new TObjectParam(FLayerDefs);
    EnsureDefaultParams();
    EnsureLayerParams();
    FLayerValues->SetValueText(LayerNameParamId, "New layer");
}

TMapObjects::~TMapObjects()
{
    // No renumbering: the page may be gone already, and its references to this
    // layer were dropped when the layer left it.
    Clear(false);
    // The objects and the layer values go first, then the definitions they were built on.
    FLayerValues->Release();
    FLayerDefs->Release();
    FObjectDefs->Release();
}

void TMapObjects::Clear(bool unbind)
{
    // Must run while the list is still full, since the number of objects tells the page which
    // references to drop. A layer without a page, or not found on it, has nothing to unbind.
    if (unbind && FPage && !FObjects.empty()) {
        int32_t layer = FPage->IndexOfLayer(this);
        IMapObjectRefs* refs = FPage->CommLevels();
        if (layer >= 0 && refs) refs->UnbindObjectRefs(layer, get_Count());
    }
    // The list is moved aside first, so FObjects is already empty while the objects are being
    // released.
    std::vector<TMapObject*> objects;
    objects.swap(FObjects);
    FDrawn.clear();
    FDrawnMarked = 0;
    for (TMapObject* o : objects) {
        // The grid slot is read from the object, so this has to come before the release.
        Unindex(o);
        o->DetachOwner();
        o->Release();
    }
}

void TMapObjects::DetachOwner()
{
    // The objects hold links of their own, so they are detached as well. With FPage null, later
    // edits skip the renumbering.
    FPage = nullptr;
    FDocument = nullptr;
    for (TMapObject* o : FObjects) o->DetachOwner();
}

void TMapObjects::SetDocumentLink(IMapDocumentLink* document)
{
    FDocument = document;
    TMapObjects* marks = document ? document->MapMarks() : nullptr;
    // Objects without an icon collection (raster shapes read from a file) stay so.
    for (TMapObject* o : FObjects)
        if (o->get_MapMarks()) o->SetMapMarks(marks);
}

// Exchanges what the two layers hold, while each keeps its own page and document. No references
// are renumbered: nodes bound to a layer keep their index and now mean the object that came in at
// that place.
void TMapObjects::SwapContents(TMapObjects& other)
{
    std::swap(FObjects, other.FObjects);
    std::swap(FDrawn, other.FDrawn);
    std::swap(FDrawnMarked, other.FDrawnMarked);
    std::swap(FDrawnStamp, other.FDrawnStamp);
    std::swap(FGrid, other.FGrid);
    std::swap(FNextOrder, other.FNextOrder);
    std::swap(FObjectDefs, other.FObjectDefs);
    std::swap(FLayerDefs, other.FLayerDefs);
    FLayerValues->SwapContents(*other.FLayerValues);
    std::swap(Visible, other.Visible);
    // The objects still point to their former page and grid. Their slot numbers stay good, because
    // the grids were swapped whole; only the grid's address has to be set anew.
    for (TMapObject* o : FObjects) {
        o->SetPage(FPage);
        o->SetGrid(&FGrid, o->GridSlot());
    }
    for (TMapObject* o : other.FObjects) {
        o->SetPage(other.FPage);
        o->SetGrid(&other.FGrid, o->GridSlot());
    }
}

TMapObject* TMapObjects::get_MapObject(int i) const
{
    return i >= 0 && i < get_Count() ? FObjects[size_t(i)] : nullptr;
}

int TMapObjects::IndexOf(const TMapObject* object) const
{
    auto it = std::find(FObjects.begin(), FObjects.end(), object);
    return it == FObjects.end() ? -1 : static_cast<int>(it - FObjects.begin());
}

// The new object is in neither list nor grid yet; the caller must add it to both. A raster object
// without values is made by the shorter constructor, which gets no kind and no document.
TMapObject* TMapObjects::NewObject(int32_t kind, bool withValues) const
{
    auto* o = kind == okRaster && !withValues ? new TMapObject(FPage, FObjectDefs)
                                              : new TMapObject(FPage, FObjectDefs, kind, FDocument);
    if (withValues) o->EnsureParamValues();
    return o;
}

// Passes on one renumbering step for this layer, in indices as they were before the edit. Without
// a page, a place on it or levels, it does nothing.
void TMapObjects::Renumber(int32_t match, int32_t delta, int32_t high, int32_t low, int32_t replacement) const
{
    if (!FPage) return;
    int32_t layer = FPage->IndexOfLayer(this);
    IMapObjectRefs* refs = FPage->CommLevels();
    // A layer that is not on its page has no references to renumber.
    if (layer < 0 || !refs) return;
    refs->RenumberObjectRefs(layer, match, delta, high, low, replacement);
}

void TMapObjects::ForgetDrawn(const TMapObject* object)
{
    // Asked before the list shrinks, because FDrawnMarked is set to the list's size to keep the
    // state, and the old size is gone after the erase.
    const bool marked = DrawnMarked();
    FDrawn.erase(std::remove(FDrawn.begin(), FDrawn.end(), object), FDrawn.end());
    // The places of the later entries keep their order, so the marks stay good.
    if (marked) FDrawnMarked = FDrawn.size();
}

void TMapObjects::BeginDrawn()
{
    FDrawn.clear();
    FDrawnMarked = 0;
    // A new stamp sets this paint's marks apart from those that earlier paints left on objects,
    // without visiting the objects.
    ++FDrawnStamp;
}

void TMapObjects::AddDrawn(TMapObject* object)
{
    const bool marked = DrawnMarked();
    object->DrawnStamp = FDrawnStamp;
    // The position is the entry's index at this moment. After a removal the positions may have
    // gaps, such as 0 and 2, so they give the order of entries but no longer their index.
    object->DrawnPos = static_cast<int32_t>(FDrawn.size());
    FDrawn.push_back(object);
    if (marked) FDrawnMarked = FDrawn.size();
}

void TMapObjects::Index(TMapObject* object)
{
    // The order number is higher than those given since the last count began, so an object
    // appended to the list also ranks last in the grid. One placed elsewhere needs Reorder
    // afterwards.
    object->SetGrid(&FGrid, FGrid.Add(object, object->GridBox(), FNextOrder++));
}

void TMapObjects::Unindex(TMapObject* object)
{
    FGrid.Remove(object->GridSlot());
    // Slot -1 with no grid marks the object as filed nowhere.
    object->SetGrid(nullptr, -1);
}

// Numbers the filed objects 0, 1, 2 and so on by list position. Needed after an insertion or a
// move; a plain removal leaves gaps but the right order.
void TMapObjects::Reorder()
{
    FNextOrder = 0;
    for (TMapObject* o : FObjects) FGrid.SetOrder(o->GridSlot(), FNextOrder++);
}

std::vector<TMapObject*> TMapObjects::ObjectsIn(int64_t left, int64_t top, int64_t right, int64_t bottom,
                                                bool topFirst) const
{
    return FGrid.Query(TMapObject::TGrid::TBox{left, top, right, bottom}, topFirst);
}

bool TMapObjects::NarrowQuery(int64_t left, int64_t top, int64_t right, int64_t bottom) const
{
    return FGrid.Narrow(TMapObject::TGrid::TBox{left, top, right, bottom});
}

int TMapObjects::Add(int32_t kind)
{
    // Appending moves no existing index, so no references are renumbered. An unknown kind adds
    // nothing and returns -1.
    if (!IsMapObjectKind(kind)) return -1;
    FObjects.push_back(NewObject(kind));
    Index(FObjects.back());
    return get_Count() - 1;
}

int TMapObjects::AddRasterObject()
{
    auto* o = new TMapObject(FPage, FObjectDefs);
    o->EnsureParamValues();
    FObjects.push_back(o);
    Index(o);
    return get_Count() - 1;
}

bool TMapObjects::Insert(int i, int32_t kind)
{
    // An index equal to the count is allowed and appends. Other values outside the list throw
    // here, whereas Delete and the two moving methods ignore them.
    if (i < 0 || i > get_Count()) throw EListError("List index out of bounds (" + IntToStr(i) + ")");
    // An object of no known kind is never saved; inserting it would shift the
    // references of the later objects for nothing.
    if (!IsMapObjectKind(kind)) return false;
    TMapObject* o = NewObject(kind);
    int32_t n = get_Count();
    // With five objects and i = 2, references 2..4 become 3..5. Match -1 names no object, so no
    // node is rebound or unbound; when i is the count, the range is empty.
    Renumber(-1, +1, n - 1, i, -1);
    FObjects.insert(FObjects.begin() + i, o);
    Index(o);
    Reorder();
    return true;
}

void TMapObjects::Delete(int i)
{
    if (i < 0 || i >= get_Count()) return;
    int32_t n = get_Count();
    // With five objects and i = 1, nodes bound to 1 are unbound and 2..4 become 1..3.
    Renumber(i, -1, n - 1, i + 1, -1);
    TMapObject* o = FObjects[size_t(i)];
    FObjects.erase(FObjects.begin() + i);
    // The page must not find a released object in its last paint's list.
    ForgetDrawn(o);
    Unindex(o);
    // A script may keep the object: it then has no page or icon collection.
    o->DetachOwner();
    o->Release();
}

void TMapObjects::SendToBack(int i)
{
    if (i < 1 || i > get_Count() - 1) return;
    // For i = 3, reference 3 becomes 0 and 0..2 become 1..3, which is just what the rotation does
    // to the list. An object already at the back is left alone.
    Renumber(i, +1, i - 1, 0, 0);
    std::rotate(FObjects.begin(), FObjects.begin() + i, FObjects.begin() + i + 1);
    Reorder();
}

void TMapObjects::BringToFront(int i)
{
    int32_t n = get_Count();
    if (i < 0 || i > n - 2) return;
    // With five objects and i = 1, reference 1 becomes 4 and 2..4 become 1..3, matching the
    // rotation below.
    Renumber(i, -1, n - 1, i + 1, n - 1);
    std::rotate(FObjects.begin() + i, FObjects.begin() + i + 1, FObjects.end());
    Reorder();
}

// Takes the old indices in their new order and deletes the objects that are left out. Each index
// must be valid and appear at most once; neither is checked here.
void TMapObjects::Rearrange(const std::vector<int32_t>& order)
{
    const int32_t n = get_Count();
    std::vector<int32_t> newIndex(size_t(n), -1);
    // Inverts the order: with four objects, {2, 0} gives {1, -1, 0, -1}, where -1 marks an object
    // to be deleted and its nodes to be unbound.
    for (size_t k = 0; k < order.size(); ++k) newIndex[size_t(order[k])] = int32_t(k);
    if (FPage) {
        int32_t layer = FPage->IndexOfLayer(this);
        if (IMapObjectRefs* refs = FPage->CommLevels(); refs && layer >= 0) refs->RemapObjectRefs(layer, newIndex);
    }
    std::vector<TMapObject*> kept;
    kept.reserve(order.size());
    for (int32_t i : order) kept.push_back(FObjects[size_t(i)]);
    std::vector<TMapObject*> gone;
    for (int32_t i = 0; i < n; ++i)
        if (newIndex[size_t(i)] < 0) gone.push_back(FObjects[size_t(i)]);
    FObjects.swap(kept);
    if (!gone.empty()) {
        // The page must not find a released object in its last paint's list; the
        // later entries keep their order, so the marks stay good.
        const bool marked = DrawnMarked();
        // A set lets the last paint's list be filtered in one pass, however many objects go.
        std::unordered_set<const TMapObject*> set(gone.begin(), gone.end());
        FDrawn.erase(std::remove_if(FDrawn.begin(), FDrawn.end(), [&](TMapObject* o) { return set.count(o) != 0; }),
                     FDrawn.end());
        if (marked) FDrawnMarked = FDrawn.size();
        // Most of a layer going: filing the rest anew is cheaper than unfiling each.
        const bool refile = gone.size() > FObjects.size();
        // With 10 objects, deleting 6 leaves 4 and takes this way. Clearing makes the old slots
        // worthless, so the deleted objects only drop theirs, and the kept ones are filed again
        // below with new slots.
        if (refile) FGrid.Clear();
        for (TMapObject* o : gone) {
            if (refile)
                o->SetGrid(nullptr, -1);
            else
                Unindex(o);
            // A script may keep the object: it then has no page or icon collection.
            o->DetachOwner();
            o->Release();
        }
        if (refile) {
            FNextOrder = 0;
            for (TMapObject* o : FObjects) Index(o);
        }
    }
    // The grid answers in the list's order.
    Reorder();
}

int TMapObjects::DeleteSelected()
{
    // Lists the objects that stay, in their present order; Rearrange deletes the rest. With
    // nothing selected the layer is left untouched.
    std::vector<int32_t> order;
    order.reserve(FObjects.size());
    for (int32_t i = 0; i < get_Count(); ++i)
        if (!FObjects[size_t(i)]->Selected) order.push_back(i);
    const int deleted = get_Count() - int(order.size());
    if (deleted) Rearrange(order);
    return deleted;
}

void TMapObjects::SendSelectedToBack()
{
    std::vector<int32_t> order;
    // Walks from the front, so the selected objects end up reversed, as if each were sent to the
    // back in turn: A B C D with B and D selected becomes D B A C.
    for (int32_t i = get_Count() - 1; i >= 0; --i)
        if (FObjects[size_t(i)]->Selected) order.push_back(i);
    if (order.empty()) return;
    for (int32_t i = 0; i < get_Count(); ++i)
        if (!FObjects[size_t(i)]->Selected) order.push_back(i);
    Rearrange(order);
}

void TMapObjects::BringSelectedToFront()
{
    std::vector<int32_t> order, selected;
    // Both groups keep their order: A B C D with A and C selected becomes B D A C.
    for (int32_t i = 0; i < get_Count(); ++i) (FObjects[size_t(i)]->Selected ? selected : order).push_back(i);
    if (selected.empty()) return;
    order.insert(order.end(), selected.begin(), selected.end());
    Rearrange(order);
}

int TMapObjects::FindObject(int32_t x, int32_t y) const
{
    // Searches from the end of the list, so the frontmost of several objects under the point is
    // found.
    for (int i = get_Count() - 1; i >= 0; --i)
        if (FObjects[size_t(i)]->HitTest(x, y)) return i;
    return -1;
}

int TMapObjects::FindByGuid(const AnsiString& guid) const
{
    // If several objects carry the same value, the one with the lowest index is returned.
    for (int i = 0; i < get_Count(); ++i)
        if (FObjects[size_t(i)]->get_Params()->ValueText(ObjectGuidParamId) == guid) return i;
    return -1;
}

void TMapObjects::ClearSelection()
{
    for (TMapObject* o : FObjects) o->Selected = 0;
}

// Looks only at the low 16 bits and takes anything but 2, 3 and 4 for a raster object, so it
// cannot tell whether a tag is valid.
int32_t TMapObjects::KindFromTag(uint32_t tag)
{
    switch (tag & 0xFFFF) {
    case 2: return okLine;
    case 3: return okIcon;
    case 4: return okComplexIcon;
    default: return okRaster;
    }
}

// --- schemas ---

void TMapObjects::EnsureDefaultParams()
{
    // Add leaves an ID that is there already alone.
    FObjectDefs->Add(ObjectKeyParamId, "ObjectKey", ptString);
    FObjectDefs->Add(ObjectNameParamId, "ObjectName", ptString);
    FObjectDefs->Add(ObjectCaptionParamId, "Caption", ptString);
    FObjectDefs->Add(ObjectOwnerParamId, "Owner", ptString);
}

void TMapObjects::EnsureLayerParams()
{
    FLayerDefs->Add(LayerKeyParamId, "LayerKey", ptString);
    FLayerDefs->Add(LayerNameParamId, "LayerName", ptString);
    // Runs after the definitions have been added, so that the values can be completed from them.
    FLayerValues->EnsureValues();
}

void TMapObjects::DeclareParam(int32_t id, const AnsiString& name, int32_t type)
{
    // An ID that is already defined keeps its name and type, and the objects are not touched. A
    // new one is added to each object that has no value for it yet.
    if (FObjectDefs->FindById(id)) return;
    FObjectDefs->Add(id, name, type);
    for (TMapObject* o : FObjects)
        if (!o->get_Params()->HasValue(id)) o->get_Params()->AddValue(id, AnsiString());
}

bool TMapObjects::AddParamDef(const AnsiString& name, int32_t type)
{
    // Definitions and objects are handed over together, here and in DeleteParamDef, as a change to
    // the one concerns the values of the other.
    return AddUserParamDef(*FObjectDefs, FObjects, name, type);
}

bool TMapObjects::DeleteParamDef(const AnsiString& name) { return DeleteUserParamDef(*FObjectDefs, FObjects, name); }
