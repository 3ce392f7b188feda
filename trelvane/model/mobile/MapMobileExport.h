#pragma once
// Export of a document's current page into a folder of the mobile format: square tile
// files cut from a block of the page, a search index of one layer's captions, the
// icons those records use, the head file, the list of squares and, when asked, the
// list of maps in the parent folder. Every multi-byte field is big-endian.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "trelvane/model/icons/MapMark.h"

class TMapDocument;

// The parameter block the export dialog fills, field by field at these offsets.
struct ExportSettings {
    int32_t WriteMapList = 0; // non-zero: write index.maps beside the folder
    int32_t SearchLayer = 0;  // layer whose captions go into the search index
    int32_t Fixed = 5;        // not used by the export
    char MapTitle[256] = "New map";
    int32_t BlockX = 0;
    int32_t BlockY = 0;
    int32_t BlockWidth = 0;
    int32_t BlockHeight = 0;
    int32_t BackBlack = 0; // black is the fallback: not consulted
    int32_t BackGrey = 1;
    int32_t BackWhite = 0;
    int32_t SquareSize = 1000;
    int32_t Overlap = 0;
    int32_t MinTextScale = 100; // written as one byte
};
static_assert(sizeof(ExportSettings) == 308, "the dialog's block is 308 bytes");
static_assert(offsetof(ExportSettings, MapTitle) == 12 && offsetof(ExportSettings, BlockX) == 268 &&
                  offsetof(ExportSettings, SquareSize) == 296 && offsetof(ExportSettings, MinTextScale) == 304,
              "the dialog fills the block by offset");

// Where an item left out of the export came from.
enum TMobileExportItem {
    meObject,      // an object of a layer (Container: layer index, Item: object index)
    meLayer,       // a whole layer record of a square did not fit the square file
    meComm,        // a communication of a level (Container: level index, Item: its index)
    meLevel,       // a whole level record of a square did not fit the square file
    meObjectIcon,  // an entry of the icon collection in mapmrk.mmrk (Item: entry index)
    meCommIcon,    // a communication icon in commmrk.mmrk (Item: mark index)
    meSearchEntry, // search entries beyond the 65535 of a file (Item: how many, Square: the file)
};

struct TMobileExportOmission {
    TMobileExportItem Kind = meObject;
    int32_t Container = -1;
    int32_t Item = -1;
    int32_t Figure = -1; // a figure of an icon left out, -1 for the whole item
    TMobileOmissionReason Reason = moCoordinateRange;
    AnsiString Square; // "R_C" of the square (or the file) it was left out of; "" for the icon files
};

struct TMobileExportResult {
    // False when the export was refused before anything was written; Error says why.
    bool Done = false;
    AnsiString Error;
    int32_t Squares = 0;              // square files the block asked for
    int32_t ObjectRecords = 0;        // object records written over all squares
    int32_t CommRecords = 0;          // communication records written over all squares
    int32_t ObjectIcons = 0;          // entries in mapmrk.mmrk
    int32_t CommIcons = 0;            // entries in commmrk.mmrk
    int32_t SearchEntries = 0;        // entries over all search index files
    std::vector<std::string> Written; // every file written, full paths
    std::vector<std::string> Failed;  // files (or folders) that could not be written
    std::vector<TMobileExportOmission> Omissions;

    // Whether everything asked for was written.
    bool Complete() const { return Done && Failed.empty() && Omissions.empty(); }
    // Lines for the user: what was written, what was left out and why.
    AnsiString Report() const;
};

// Exports the document's current page into folder (an absolute path; a trailing "/"
// is ignored). The old squa and find folders are cleared of their regular files
// first; symbolic links are never followed. Refused, with nothing written, without a
// current page, with a square step SquareSize - Overlap at or below 0, or with
// settings whose squares or head fields cannot be written unwrapped.
TMobileExportResult ExportMobile(TMapDocument& document, const std::string& folder, const ExportSettings& settings);
