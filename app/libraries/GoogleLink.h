#pragma once
// The editor's hold on the tile library: loaded once by the main window, every entry
// looked up, freed with the wrapper. A library that lacks one of the five entries the
// editor calls counts as not loaded, so no call goes through an entry that is missing.
#include <cstdint>

#include <QLibrary>
#include <QString>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Exceptions.h"
#include "platform/tarpo/TarpoEntries.h"
#include "platform/vcl/core/Component.h"

class TBitmap;

// A background that could not be built; the text is the library's reason.
class ETileError : public Exception {
public:
    ETileError(const std::string& reason, bool outOfMemory) : Exception(reason), OutOfMemory(outOfMemory) {}
    bool OutOfMemory;
};

inline constexpr const char* kTarpoInaccessible = "Library Tarpo.dll inaccessible";

class TGoogleLink : public TComponent {
public:
    explicit TGoogleLink(TComponent* owner);
    ~TGoogleLink() override;

    bool Loaded() const { return FModule != nullptr; }
    // kTarpoInaccessible, or the library's version text.
    AnsiString get_Version() const;
    void set_Version(const AnsiString& version) { FDllVersion = version; }

    void tarpodllinfo(char* buffer) const;
    int32_t GetDiscret(float latitude, float longitude, int32_t level) const;
    // Fills the bitmap, which must already be width x height; raises ETileError with the
    // library's reason when it failed (the bitmap holds what could be drawn).
    int32_t CreateRectangleBitmapDiscret(float latitude, float longitude, int32_t width, int32_t height,
                                         int32_t centimetresPerPixel, int32_t level, void* cache, const char* cachePath,
                                         int32_t reserved9, TBitmap* bitmap, uint8_t reserved0, uint8_t download,
                                         const char* proxy) const;
    void* ConnectToCashe(const char* fileName) const;
    void DisconnectCashe(void* cache) const;
    int32_t GetBlockNum(int32_t* a, int32_t* b, int32_t* c, int32_t* d, int32_t e, int32_t f, int32_t g) const;
    int32_t GetBlockName(int32_t a, int32_t b, int32_t c, char* d) const;
    int32_t CreateRectangleBitmap(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, void* f, char* g, int32_t h,
                                  void* i, uint8_t j, uint8_t k, char* l) const;
    int32_t GetBitmapCoord(int32_t* a, int32_t* b, float c, float d, int32_t e) const;
    int32_t GetAngleCoord(float* a, float* b, int32_t c, int32_t d, int32_t e) const;
    int32_t GetBlockImageFromHTTP(int32_t a, int32_t b, int32_t c, char* d, int32_t e, uint8_t f, uint8_t g, char* h,
                                  int32_t i) const;
    int32_t GetBlockImageFromHTTPEX(void** a, int32_t b, int32_t c, int32_t d, char* e, int32_t f, uint8_t g, uint8_t h,
                                    char* i, int32_t j) const;
    int32_t GetBlockMapFromHTTPEX(void** a, int32_t b, int32_t c, int32_t d, char* e, int32_t f, uint8_t g, uint8_t h,
                                  char* i, int32_t j) const;
    int32_t CloseHTTP(void** a) const;
    int32_t CreateCompactCashe(char* a, char* b) const;
    void* NavigateOpen(char* a) const;
    int32_t NavigateClose(void* a) const;
    int32_t AddNavigateBookmark(void* a, int32_t b, float c, float d, char* e) const;
    int32_t DeleteNavigateBookmark(void* a, int32_t b) const;
    int32_t GetNavigateBookmark(void* a, int32_t b, float* c, float* d, char* e) const;
    int32_t GetBookMarkList(void* a, void* b) const;
    // The reason of the library's last failure (empty when it has none to give).
    AnsiString tarpolasterror() const;

    // The folder the library is loaded from: the program's folder unless set (tests).
    static void SetLibraryFolder(const QString& folder);
    static QString LibraryFolder();

private:
    template <class TEntry> TEntry Entry(int i) const { return reinterpret_cast<TEntry>(FEntries[i]); }

    QLibrary* FModule = nullptr;
    void* FEntries[21] = {};
    void* FLastError = nullptr;
    AnsiString FDllVersion;
};
