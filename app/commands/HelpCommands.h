#pragma once
// The about box and the fixed map-list file.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/AnsiString.h"

class TDazaZazuzev;

inline constexpr int32_t kBuildNumber = 20080623;
inline constexpr const char* kProgramVersion = "1.0";

// The IMAGE block of the about box: width, height, then 100 x 200 colours row by row.
struct TAboutBlock {
    int32_t Width;
    int32_t Height;
    uint32_t Pixels[100 * 200];
};
static_assert(sizeof(TAboutBlock) == 80008);

// Our logo, drawn by code: 100 x 200 colours (COLORREF) row by row.
std::vector<uint32_t> DrawLogo();
AnsiString AboutDescription();
// "О программе": fills the block from the logo and shows the form; the result is not used.
void AboutCommand(TDazaZazuzev& dialogs);

// The map list of two maps in the mobile format's list layout: 36 bytes.
std::vector<uint8_t> MapListBytes();
// "index.maps" in the user's data folder.
std::string MapListPath();
// Writes the file through the safe writer (raises the writer's errors).
void WriteMapList(const std::string& path);
