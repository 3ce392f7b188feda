#pragma once
// What map objects and layers ask of the classes that own them: the page that holds
// a layer, the communication levels that bind nodes to objects, and the document
// with its icon collection. The owners fill these in; objects and layers never see
// more of them than this.
#include <cstdint>
#include <vector>

class TMapObject;
class TMapObjects;

// The communication levels of a page, as far as a layer's object order concerns them.
class IMapObjectRefs {
public:
    // For every node bound to the given layer with object index O: O = match becomes
    // replacement (and the node is unbound when replacement is -1); otherwise an O in
    // low..high gets delta added. Nodes of other layers are not touched.
    virtual void RenumberObjectRefs(int32_t layer, int32_t match, int32_t delta, int32_t high, int32_t low,
                                    int32_t replacement) = 0;
    // Every node bound to an object index in 0..count-1 of the layer becomes unbound:
    // the net effect of deleting the layer's first object count times. The default
    // does exactly that; the levels may answer it in one pass.
    virtual void UnbindObjectRefs(int32_t layer, int32_t count)
    {
        for (int32_t n = count; n > 0; --n) RenumberObjectRefs(layer, 0, -1, n - 1, 1, -1);
    }
    // For every node bound to the layer with an object index O in 0..size-1: O becomes
    // newIndex[O], and the node is unbound when that is -1; other indices stay. One
    // pass for what a run of the single renumberings above does to a whole layer.
    virtual void RemapObjectRefs(int32_t layer, const std::vector<int32_t>& newIndex) = 0;

protected:
    ~IMapObjectRefs() = default;
};

// The page that owns a layer.
class IMapPageLink {
public:
    // Position of the layer on the page, -1.
    virtual int32_t IndexOfLayer(const TMapObjects* layer) const = 0;
    // The page's communication levels; null when it has none.
    virtual IMapObjectRefs* CommLevels() = 0;
    // Topmost object of the current visible layer under a map point, null.
    virtual TMapObject* ObjectAt(int32_t x, int32_t y) = 0;

protected:
    ~IMapPageLink() = default;
};

// The document that owns the pages.
class IMapDocumentLink {
public:
    // The document's icon collection (a layer whose objects are the icons), or null.
    virtual TMapObjects* MapMarks() = 0;

protected:
    ~IMapDocumentLink() = default;
};
