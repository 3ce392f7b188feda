/*
 * Builds a page that can be painted without a real window and reads the resulting pixels back.
 * TPaintPage makes the document, attaches the fake view and sets a white background; Box and Line
 * then fill it, adding missing layers and levels on the way. After drawing, At and CountColor
 * check the picture in COLORREF values. The compass option is shared by the process: it is off
 * while a TPaintPage lives and gets its old value back at the end.
 */
#pragma once
// A small page for the painting tests: a document with one page whose view window
// is a fake that keeps what it was shown, polygons in layers, polylines in levels
// and pixel helpers.
#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPagePaint.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

struct TFakeView : TViewTarget {
    QImage Shown;
    // These start values mean that nothing has been shown yet.
    int Left = -1, Top = -1, Calls = 0;
    void ShowPage(const QImage& image, int left, int top) override
    {
        Shown = image;
        Left = left;
        Top = top;
        ++Calls;
    }
};

// COLORREF of a pixel.
inline uint32_t At(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    // QRgb holds red in the high byte and COLORREF in the low one, so a pure red pixel gives
    // 0x0000FF and 0xFF0000 means blue.
    return uint32_t(qRed(p)) | uint32_t(qGreen(p)) << 8 | uint32_t(qBlue(p)) << 16;
}

// The right and bottom bounds are not counted: (0, 0, 20, 20) covers 400 pixels. The area must lie
// inside the image.
inline int CountColor(const QImage& image, uint32_t color, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += At(image, x, y) == color;
    return n;
}

struct TPaintPage {
    TFakeView View;
    TMapDocument* Doc = new TMapDocument;
    TMapPage* Page = nullptr;
    // Member initialisers run before the constructor's body, so this reads the option before it is
    // switched off.
    bool OldCompass = ModelOptions().Compass;

    TPaintPage(int width = 100, int height = 80)
    {
        ModelOptions().Compass = false;
        Doc->Pages()->AddPage();
        Page = Doc->Pages()->Page(0);
        Page->SetView(AsViewWindow(&View), 0, 0, width, height);
        Page->SetGridStep(0);
        Page->set_BGColor(0xFFFFFF);
    }
    ~TPaintPage()
    {
        // The page was taken from the document and is not released on its own; Page must not be
        // used after this.
        Doc->Release();
        ModelOptions().Compass = OldCompass;
    }

    // Layers are added until index i exists, so asking an empty page for layer 1 makes layers 0
    // and 1.
    TMapObjects* Layer(int i)
    {
        while (Page->LayerCount() <= i) Page->AddLayer();
        return Page->Layer(i);
    }
    // A filled polygon from (l, t) to (r, b) in map units.
    TMapObject* Box(int layer, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t color)
    {
        TMapObjects* objects = Layer(layer);
        TMapObject* o = objects->get_MapObject(objects->Add(okLine));
        o->AddTop(l, t);
        o->AddTop(r, t);
        o->AddTop(r, b);
        o->AddTop(l, b);
        o->LineWidth() = 0;
        o->set_Color(color);
        return o;
    }
    TMapComms* Level(int i)
    {
        TMapCommLevels* levels = Page->Communications();
        while (levels->get_Count() <= i) levels->Add();
        TMapComms* level = levels->Layer(i);
        // Set before the level is handed out, so Line adds its nodes with automatic connection
        // already off.
        level->SetAutoConnect(false);
        return level;
    }
    TMapComm* Line(int level, std::initializer_list<std::pair<int32_t, int32_t>> nodes, uint32_t color, int32_t width)
    {
        TMapComms* l = Level(level);
        TMapComm* c = l->CommObject(l->Add());
        for (auto [x, y] : nodes) c->AddNode(x, y);
        c->Color = color;
        c->set_Width(width);
        return c;
    }
};
