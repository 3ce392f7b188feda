#pragma once
// The entries of the tile library as the program calls them: C linkage, texts are
// zero-terminated single-byte strings, floats 32 bits, handles opaque. The program loads
// the library once, looks every entry up by the name below and frees it at the end.
// No entry throws: a failure is an answer.
#include <cstdint>

extern "C" {

// The picture the library fills: 32-bit pixels 0xFFRRGGBB, row by row, each row
// BytesPerLine bytes apart.
struct TTarpoBitmap {
    uint32_t* Pixels;
    int32_t Width;
    int32_t Height;
    int32_t BytesPerLine;
};

using TTarpoDllInfoEntry = void (*)(char* buffer256);
using TGetDiscretEntry = int32_t (*)(float latitude, float longitude, int32_t level);
// 0 when every tile of the area was drawn; otherwise a failure code, whose reason
// _tarpolasterror gives. The bitmap holds what could be drawn either way.
using TCreateRectangleBitmapDiscretEntry = int32_t (*)(float latitude, float longitude, int32_t width, int32_t height,
                                                       int32_t centimetresPerPixel, int32_t level, void* cache,
                                                       const char* cachePath, int32_t reserved9, TTarpoBitmap* bitmap,
                                                       uint8_t reserved0, uint8_t download, const char* proxy);
using TConnectToCasheEntry = void* (*)(const char* fileName);
using TDisconnectCasheEntry = void (*)(void* cache);
// Copies the reason of the calling thread's last failure, cut to size - 1 bytes; answers
// its full length (0: the last call did not fail).
using TTarpoLastErrorEntry = int32_t (*)(char* buffer, int32_t size);

// Loaded by the program, never called; each answers a neutral failure.
using TGetBlockNumEntry = int32_t (*)(int32_t*, int32_t*, int32_t*, int32_t*, int32_t, int32_t, int32_t);
using TGetBlockNameEntry = int32_t (*)(int32_t, int32_t, int32_t, char*);
using TCreateRectangleBitmapEntry = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, void*, char*, int32_t,
                                                void*, uint8_t, uint8_t, char*);
using TGetBitmapCoordEntry = int32_t (*)(int32_t*, int32_t*, float, float, int32_t);
using TGetAngleCoordEntry = int32_t (*)(float*, float*, int32_t, int32_t, int32_t);
using TGetBlockImageFromHTTPEntry = int32_t (*)(int32_t, int32_t, int32_t, char*, int32_t, uint8_t, uint8_t, char*,
                                                int32_t);
using TGetBlockImageFromHTTPEXEntry = int32_t (*)(void**, int32_t, int32_t, int32_t, char*, int32_t, uint8_t, uint8_t,
                                                  char*, int32_t);
using TGetBlockMapFromHTTPEXEntry = TGetBlockImageFromHTTPEXEntry;
using TCloseHTTPEntry = int32_t (*)(void**);
using TCreateCompactCasheEntry = int32_t (*)(char*, char*);
using TNavigateOpenEntry = void* (*)(char*);
using TNavigateCloseEntry = int32_t (*)(void*);
using TAddNavigateBookmarkEntry = int32_t (*)(void*, int32_t, float, float, char*);
using TDeleteNavigateBookmarkEntry = int32_t (*)(void*, int32_t);
using TGetNavigateBookmarkEntry = int32_t (*)(void*, int32_t, float*, float*, char*);
using TGetBookMarkListEntry = int32_t (*)(void*, void*);
}

inline constexpr const char* kTarpoLibraryName = "tarpo";

// The 21 entries in the program's order; the first five are the ones it calls.
inline constexpr const char* kTarpoEntryNames[21] = {"_tarpodllinfo",
                                                     "_GetDiscret",
                                                     "_CreateRectangleBitmapDiscret",
                                                     "_ConnectToCashe",
                                                     "_DisconnectCashe",
                                                     "_GetBlockNum",
                                                     "_GetBlockName",
                                                     "_CreateRectangleBitmap",
                                                     "_GetBitmapCoord",
                                                     "_GetAngleCoord",
                                                     "_GetBlockImageFromHTTP",
                                                     "_GetBlockImageFromHTTPEX",
                                                     "_GetBlockMapFromHTTPEX",
                                                     "_CloseHTTP",
                                                     "_CreateCompactCashe",
                                                     "_NavigateOpen",
                                                     "_NavigateClose",
                                                     "_AddNavigateBookmark",
                                                     "_DeleteNavigateBookmark",
                                                     "_GetNavigateBookmark",
                                                     "_GetBookMarkList"};
inline constexpr int kTarpoUsedEntries = 5;
// Ours, beside the 21: the reason of the last failure.
inline constexpr const char* kTarpoLastErrorName = "_tarpolasterror";

inline constexpr int kTarpoInfoBufferSize = 256;

// Failure codes of _CreateRectangleBitmapDiscret.
inline constexpr int32_t kTarpoBadArgument = -1;
inline constexpr int32_t kTarpoNoMemory = -2;
inline constexpr int32_t kTarpoTilesMissing = -3; // some tiles could not be had
inline constexpr int32_t kTarpoBadTemplate = -4;
inline constexpr int32_t kTarpoInternal = -5;
