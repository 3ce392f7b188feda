/*
 * Takes both sides from the loaded bitmap, so a later SetWidth or SetHeight keeps the other.
 */
#include "trelvane/model/render/MapBackground.h"

void TBMP::LoadFromFile(const std::string& fileName)
{
    FBitmap->LoadFromFile(fileName);
    FWidth = FBitmap->Width();
    FHeight = FBitmap->Height();
}
