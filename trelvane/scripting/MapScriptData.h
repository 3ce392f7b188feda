#pragma once
// The script data of one document: its menus, functions and forms, read from and
// written as the last block of the map file. A chunk that does not read cleanly is
// loaded as far as it goes and its bytes are kept: a save gives them back unchanged
// until a host changes one of the lists, so a damaged part is never dropped silently.
#include <cstdint>
#include <vector>

#include "trelvane/model/document/MapScriptDataLink.h"

class TMapMenus;
class TMapFunctions;
class TMapForms;

class TMapScriptData : public IMapScriptData {
public:
    TMapScriptData();
    ~TMapScriptData() override;
    TMapScriptData(const TMapScriptData&) = delete;
    TMapScriptData& operator=(const TMapScriptData&) = delete;

    TMapMenus* Menus() const { return FMenus; }
    TMapFunctions* Functions() const { return FFunctions; }
    TMapForms* Forms() const { return FForms; }

    // Writes a 0x80060002 chunk; a list that cannot be written raises EWriteError.
    int64_t Save(TStream& stream, int64_t start) override;
    int64_t Load(TStream& stream, int64_t start) override;

    // Whether the last load kept the original bytes of a chunk that did not read cleanly.
    bool KeepsDamagedChunk() const { return !FKept.empty(); }

    // Every chunk of a script data block at start is well formed: known tags, counts
    // and lengths that fill each chunk exactly, item nesting within the cap.
    static bool IsClean(TStream& stream, int64_t start);

private:
    std::vector<uint8_t> Image();

    TMapMenus* FMenus;
    TMapFunctions* FFunctions;
    TMapForms* FForms;
    // A damaged chunk's bytes, and the image of the lists as they were read from it.
    std::vector<uint8_t> FKept;
    std::vector<uint8_t> FKeptImage;
};

// Makes every new document carry a TMapScriptData.
void InstallMapScriptData();
