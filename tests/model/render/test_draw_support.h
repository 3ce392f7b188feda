#pragma once
// Helpers of the drawing tests: counted references, recorded calls by kind, and a
// small map: a document whose icon collection holds a raster icon and a complex
// icon, and a layer whose objects see that collection.
#include <QImage>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "tests/gdi/GdiTestSupport.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

template <class T> struct TDrawRef {
    T* P;
    explicit TDrawRef(T* p) : P(p) {}
    ~TDrawRef()
    {
        if (P) P->Release();
    }
    TDrawRef(TDrawRef&& o) noexcept : P(o.P) { o.P = nullptr; }
    TDrawRef(const TDrawRef&) = delete;
    TDrawRef& operator=(const TDrawRef&) = delete;
    T* operator->() const { return P; }
    T& operator*() const { return *P; }
};

inline std::vector<TDrawRecord> RecordsOf(const TDeviceContext& dc, TDrawOp op)
{
    std::vector<TDrawRecord> out;
    for (const TDrawRecord& r : dc.Records())
        if (r.Op == op) out.push_back(r);
    return out;
}

inline bool IsIdentity(const TXForm& x) { return x == TXForm(); }

struct TDrawDocument : IMapDocumentLink {
    TMapObjects* Marks = nullptr;
    TMapObjects* MapMarks() override { return Marks; }
};

// Entry 0: a raster icon 4 x 4 with a checker of set pixels (set where x + y is
// even). Entry 1: a complex icon whose picture 0 is a filled 10 x 4 rectangle and
// picture 1 a filled 6 x 6 rectangle, showing picture 0.
struct TDrawMap {
    TDrawDocument Document;
    TDrawRef<TMapObjects> Marks{new TMapObjects(nullptr, nullptr)};
    TDrawRef<TMapObjects> Layer{nullptr};

    TDrawMap()
    {
        Document.Marks = Marks.P;
        TMapObject* raster = Marks->get_MapObject(Marks->Add(okRaster));
        raster->SetMaskSize(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) raster->SetPixel(x, y, (x + y) % 2 == 0);
        TMapObject* complex = Marks->get_MapObject(Marks->Add(okComplexIcon));
        TMapMarks* pictures = complex->get_PictList();
        pictures->get_Items(pictures->Add())->AddFigure(mfRectangle, 0, 0, 10, 4, 0, 0, 0, 0, -1, 0x00FF00, 0);
        pictures->get_Items(pictures->Add())->AddFigure(mfRectangle, 0, 0, 6, 6, 0, 0, 0, 0, -1, 0xFF00FF, 0);
        complex->set_Color(0);
        Layer.P = new TMapObjects(&Document, nullptr);
    }

    TMapObject* Add(int32_t kind) { return Layer->get_MapObject(Layer->Add(kind)); }
    TMapObject* Entry(int i) const { return Marks->get_MapObject(i); }
};
