#pragma once
// Small stand-ins for what objects and layers ask of their page, its communication
// levels and the document, plus builders shared by the object and layer tests.
#include <functional>
#include <vector>

#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

// Releases a counted model object at the end of a scope.
template <class T> struct TRef {
    T* P;
    explicit TRef(T* p) : P(p) {}
    ~TRef()
    {
        if (P) P->Release();
    }
    TRef(const TRef&) = delete;
    TRef& operator=(const TRef&) = delete;
    T* operator->() const { return P; }
    T& operator*() const { return *P; }
    T* get() const { return P; }
};

// Communication nodes bound to (layer, object), renumbered by the levels' rule.
struct TFakeLevels : IMapObjectRefs {
    struct TNode {
        int32_t Layer;
        int32_t Object;
        bool operator==(const TNode&) const = default;
    };
    struct TCall {
        int32_t Layer, Match, Delta, High, Low, Replacement;
        bool operator==(const TCall&) const = default;
    };
    std::vector<TNode> Nodes;
    std::vector<TCall> Calls;
    int UnbindCalls = 0;

    void RenumberObjectRefs(int32_t layer, int32_t match, int32_t delta, int32_t high, int32_t low,
                            int32_t replacement) override
    {
        Calls.push_back({layer, match, delta, high, low, replacement});
        for (TNode& n : Nodes) {
            if (n.Layer != layer) continue;
            if (n.Object == match) {
                n.Object = replacement;
                if (replacement == -1) n.Layer = -1;
            } else if (low <= n.Object && n.Object <= high) {
                n.Object += delta;
            }
        }
    }
    void RemapObjectRefs(int32_t layer, const std::vector<int32_t>& newIndex) override
    {
        ++RemapCalls;
        for (TNode& n : Nodes) {
            if (n.Layer != layer || n.Object < 0 || n.Object >= int32_t(newIndex.size())) continue;
            n.Object = newIndex[size_t(n.Object)];
            if (n.Object == -1) n.Layer = -1;
        }
    }
    int RemapCalls = 0;
    void UnbindObjectRefs(int32_t layer, int32_t count) override
    {
        ++UnbindCalls;
        IMapObjectRefs::UnbindObjectRefs(layer, count);
    }
};

struct TFakePage : IMapPageLink {
    std::vector<const TMapObjects*> Layers;
    TFakeLevels Levels;
    bool HasLevels = true;
    std::function<TMapObject*(int32_t, int32_t)> Lookup;

    int32_t IndexOfLayer(const TMapObjects* layer) const override
    {
        for (size_t i = 0; i < Layers.size(); ++i)
            if (Layers[i] == layer) return int32_t(i);
        return -1;
    }
    IMapObjectRefs* CommLevels() override { return HasLevels ? &Levels : nullptr; }
    TMapObject* ObjectAt(int32_t x, int32_t y) override { return Lookup ? Lookup(x, y) : nullptr; }
};

struct TFakeDocument : IMapDocumentLink {
    TMapObjects* Marks = nullptr;
    TMapObjects* MapMarks() override { return Marks; }
};

// An icon collection: entry 0 a raster icon (8 x 6), entry 1 a complex icon with two
// pictures: a 10 x 4 rectangle and a 4 x 2 line (red pen).
inline TMapObjects* MakeIconCollection()
{
    auto* marks = new TMapObjects(nullptr, nullptr);
    marks->get_MapObject(marks->Add(okRaster))->SetMaskSize(8, 6);
    TMapObject* complex = marks->get_MapObject(marks->Add(okComplexIcon));
    TMapMarks* pictures = complex->get_PictList();
    pictures->get_Items(pictures->Add())->AddFigure(mfRectangle, 0, 0, 10, 4, 0, 0, 0, 0, 0, -1, 1);
    pictures->get_Items(pictures->Add())->AddFigure(mfLine, 0, 0, 4, 2, 0, 0, 0, 0, 0x0000FF, -1, 1);
    complex->set_Color(0);
    return marks;
}

inline std::vector<uint8_t> Bytes(const TMemoryStream& s) { return s.Data(); }
