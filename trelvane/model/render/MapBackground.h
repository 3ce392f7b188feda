#pragma once
// A page's background picture: where it lies on the map, its scale and the bitmap.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/Bitmap.h"

class TBMP {
public:
    int32_t X = 0; // map position of the picture's top-left corner
    int32_t Y = 0;
    int32_t Scale = 100; // picture pixels per 100 map units
    uint8_t Visible = 1;

    TBMP() : FBitmap(std::make_unique<TBitmap>()) {}
    // Each side is kept apart, so setting the width and then the height of an empty
    // picture gives a picture of both (the bitmap empties itself on a zero side).
    void SetWidth(int width)
    {
        FWidth = width;
        FBitmap->SetSize(FWidth, FHeight);
    }
    void SetHeight(int height)
    {
        FHeight = height;
        FBitmap->SetSize(FWidth, FHeight);
    }
    // Loads a BMP file; raises the bitmap's errors for a missing or bad file.
    void LoadFromFile(const std::string& fileName);
    TBitmap& Bitmap() { return *FBitmap; }
    const TBitmap& Bitmap() const { return *FBitmap; }
    // Whether the bitmap has a surface to copy from.
    bool HasCanvas() const { return !FBitmap->Empty(); }

private:
    std::unique_ptr<TBitmap> FBitmap;
    int FWidth = 0;
    int FHeight = 0;
};
