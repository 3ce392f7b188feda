#pragma once
// The editor's options: one fixed record of 2344 bytes, stored whole and raw (no header,
// no keys) in "Velmora.ini" in the user's configuration folder. Read once at start,
// edited in place by the settings dialog, written whole at close. The proxy password
// never reaches the file: it is kept, when the user asks, in the desktop's protected
// store.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/rtl/AnsiString.h"

class TCredentialStore;

// Text fields are code page 1251 texts ended by a zero byte; a field from a foreign
// file may fill its whole width without one (see SettingText).
struct TSettingData {
    uint8_t ColorSimilarity[3]; // red, green, blue tolerance of the recognition tool, 0..100
    uint8_t Reserved1;
    int32_t SmoothPasses;
    int32_t UseDirectDraw;  // kept and edited by the settings dialog only
    int32_t StretchMode;    // picture scaling: 1 black on white, 2 white on black, 3 colour, 4 halftone
    int32_t GridCoords;     // grid labels: 0 linear, 1 angular
    int32_t CursorCoords;   // cursor read-out: 0 linear, 1 angular
    char MarkFileName[256]; // icon collection file, inside the program's folder
    char CommFileName[256]; // communication icon file, inside the program's folder; empty: none
    char CachePath[1024];   // tile cache folder, or a cache file ending in ".gvc"
    float LonFactor;
    float LatFactor;
    uint8_t DownloadTiles;
    char ProxyHost[257];
    uint16_t ProxyPortNumber;
    char ProxyUserName[256];
    char ProxyPass[256];  // all zero in the file
    uint8_t SavePassword; // 1: keep the proxy password in the protected store
    uint8_t Reserved2[3];
};

static_assert(std::endian::native == std::endian::little, "the record is stored as the memory holds it");
static_assert(std::is_trivially_copyable_v<TSettingData>);
static_assert(sizeof(TSettingData) == 2344);
static_assert(offsetof(TSettingData, SmoothPasses) == 4);
static_assert(offsetof(TSettingData, MarkFileName) == 24);
static_assert(offsetof(TSettingData, CommFileName) == 280);
static_assert(offsetof(TSettingData, CachePath) == 536);
static_assert(offsetof(TSettingData, LonFactor) == 1560);
static_assert(offsetof(TSettingData, DownloadTiles) == 1568);
static_assert(offsetof(TSettingData, ProxyHost) == 1569);
static_assert(offsetof(TSettingData, ProxyPortNumber) == 1826);
static_assert(offsetof(TSettingData, ProxyUserName) == 1828);
static_assert(offsetof(TSettingData, ProxyPass) == 2084);
static_assert(offsetof(TSettingData, SavePassword) == 2340);

// The process-wide record, shared by the main window and its dialogs.
extern TSettingData SettingData;

// A text field up to its first zero byte, never beyond its width.
template <size_t N> AnsiString SettingText(const char (&field)[N])
{
    return AnsiString(field, static_cast<size_t>(std::find(field, field + N, '\0') - field));
}

// Writes a text field, cut to its width less one so that the zero byte fits, and
// clears the rest of the field.
template <size_t N> void SetSettingText(char (&field)[N], std::string_view text)
{
    size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}

// Where the settings live.
struct TSettingPlaces {
    std::string IniFile;       // "Velmora.ini" in the user's configuration folder
    std::string CacheFolder;   // the default tile cache, "GoogleCashe" in the user's cache folder
    std::string ProgramFolder; // the executable's folder, for the icon files
    static TSettingPlaces Standard();
};

// A file name of the record inside the program's folder, as a host path ("/" for "\").
// An empty name gives an empty path.
std::string ProgramFilePath(const std::string& programFolder, std::string_view ansiName);

// Fills the record: byte for byte from the file when it opens (a short file leaves the
// rest zero, bytes past the record are ignored), the defaults when it does not. With
// SavePassword 1 the protected store's password, when it has one, replaces ProxyPass.
// Never fails.
void LoadSettingData(TSettingData& data, const TSettingPlaces& places, TCredentialStore& store);

// Writes the record whole through a temporary file. SavePassword 1 puts the password
// into the store (refused with a message when the store cannot take it), any other
// value removes it; ProxyPass is then cleared, in the record too, before the write.
// Answers whether the file was written; a failure is otherwise silent.
bool StoreSettingData(TSettingData& data, const TSettingPlaces& places, TCredentialStore& store);

// The message shown when a password cannot be kept.
AnsiString ProxyPasswordRefusal();

// The process-wide record with the standard places and the program's store.
void LoadSettings();
bool StoreSettings();
