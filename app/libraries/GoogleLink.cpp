/*
 * Loads the tile library once in the constructor, keeps its entry points in a table and forwards
 * each method through its slot. Construction either succeeds with all required entries present or
 * leaves the object empty, so Loaded() and the null tests in the methods agree. A missing entry
 * gives a neutral result (0, -1, null or nothing), except in CreateRectangleBitmapDiscret, which
 * reports failures by throwing ETileError with the text from tarpolasterror. That method also lets
 * the library draw straight into the bitmap's own pixels.
 */
#include "app/libraries/GoogleLink.h"

#include <cstring>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include "platform/gdi/Bitmap.h"

namespace {
QString& FolderOverride()
{
    static QString folder;
    return folder;
}

// These values index FEntries, which the constructor fills in the order of kTarpoEntryNames, so
// both lists must keep the same order. They run from 0 (eInfo) to 20 (eGetBookMarkList), matching
// the 21 slots; a value inserted in the middle shifts all later ones.
enum : int {
    eInfo,
    eGetDiscret,
    eCreateRectangleBitmapDiscret,
    eConnectToCashe,
    eDisconnectCashe,
    eGetBlockNum,
    eGetBlockName,
    eCreateRectangleBitmap,
    eGetBitmapCoord,
    eGetAngleCoord,
    eGetBlockImageFromHTTP,
    eGetBlockImageFromHTTPEX,
    eGetBlockMapFromHTTPEX,
    eCloseHTTP,
    eCreateCompactCashe,
    eNavigateOpen,
    eNavigateClose,
    eAddNavigateBookmark,
    eDeleteNavigateBookmark,
    eGetNavigateBookmark,
    eGetBookMarkList
};
} // namespace

void TGoogleLink::SetLibraryFolder(const QString& folder) { FolderOverride() = folder; }

QString TGoogleLink::LibraryFolder()
{
    if (!FolderOverride().isEmpty()) return FolderOverride();
    // Without an application object the folder is empty, which QDir takes as the current
    // directory.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

TGoogleLink::TGoogleLink(TComponent* owner) : TComponent(owner)
{
    auto* module = new QLibrary(QDir(LibraryFolder()).filePath(QString::fromLatin1(kTarpoLibraryName)));
    if (!module->load()) {
        delete module;
        return;
    }
    // Every slot is tried, but a name that does not resolve just leaves null; whether that matters
    // is decided by the loop below.
    for (int i = 0; i < 21; ++i) FEntries[i] = reinterpret_cast<void*>(module->resolve(kTarpoEntryNames[i]));
    FLastError = reinterpret_cast<void*>(module->resolve(kTarpoLastErrorName));
    // Only the first kTarpoUsedEntries slots are required, so the required entries must stay at
    // the front of the enum. A null in a later slot makes just that one method answer with its
    // fallback.
    for (int i = 0; i < kTarpoUsedEntries; ++i)
        if (!FEntries[i]) {
            // Not usable: nothing may be called through it.
            std::fill(std::begin(FEntries), std::end(FEntries), nullptr);
            // Kept outside the table, so the fill above does not reach it.
            FLastError = nullptr;
            module->unload();
            delete module;
            return;
        }
    // Set last: Loaded() turns true only after all required entries have been found.
    FModule = module;
}

TGoogleLink::~TGoogleLink()
{
    if (FModule) {
        FModule->unload();
        delete FModule;
    }
}

AnsiString TGoogleLink::get_Version() const
{
    if (!Loaded()) return kTarpoInaccessible;
    std::vector<char> buffer(kTarpoInfoBufferSize, '\0');
    tarpodllinfo(buffer.data());
    // Ends the text inside the buffer even if the library filled it to the last byte.
    buffer.back() = '\0';
    return AnsiString(buffer.data());
}

void TGoogleLink::tarpodllinfo(char* buffer) const
{
    // Without the entry the buffer is left untouched, so the caller has to initialise it, as
    // get_Version does.
    if (auto e = Entry<TTarpoDllInfoEntry>(eInfo)) e(buffer);
}

int32_t TGoogleLink::GetDiscret(float latitude, float longitude, int32_t level) const
{
    auto e = Entry<TGetDiscretEntry>(eGetDiscret);
    return e ? e(latitude, longitude, level) : 0;
}

int32_t TGoogleLink::CreateRectangleBitmapDiscret(float latitude, float longitude, int32_t width, int32_t height,
                                                  int32_t centimetresPerPixel, int32_t level, void* cache,
                                                  const char* cachePath, int32_t reserved9, TBitmap* bitmap,
                                                  uint8_t reserved0, uint8_t download, const char* proxy) const
{
    auto e = Entry<TCreateRectangleBitmapDiscretEntry>(eCreateRectangleBitmapDiscret);
    // Failure is reported by exception throughout this method, so a normal return is always 0.
    if (!e) throw ETileError(kTarpoInaccessible, false);
    // An empty bitmap passes this zeroed view, with null pixels and size 0, while a null bitmap
    // passes no view at all.
    TTarpoBitmap view{nullptr, 0, 0, 0};
    if (bitmap && !bitmap->Empty()) {
        QImage& image = bitmap->Image();
        // The view hands the pixels over as 32-bit values, so another format must be converted
        // first; the bitmap keeps the new format afterwards.
        if (image.format() != QImage::Format_RGB32) image.convertTo(QImage::Format_RGB32);
        // bits() gives a shared image its own copy of the pixels, which needs memory and can fail
        // like the conversion above. The flag marks the error as a lack of memory.
        if (image.isNull() || image.bits() == nullptr) throw ETileError("not enough memory", true);
        // The library writes into the image itself, so nothing is copied back, and a failed call
        // can leave a partly drawn picture. The row length is passed separately from the width, in
        // bytes: 100 pixels take 400.
        view = {reinterpret_cast<uint32_t*>(image.bits()), image.width(), image.height(),
                static_cast<int32_t>(image.bytesPerLine())};
    }
    int32_t result = e(latitude, longitude, width, height, centimetresPerPixel, level, cache, cachePath, reserved9,
                       bitmap ? &view : nullptr, reserved0, download, proxy);
    // The reason is fetched directly after the failing call, before another call can replace it.
    if (result != 0) throw ETileError(tarpolasterror(), result == kTarpoNoMemory);
    return result;
}

void* TGoogleLink::ConnectToCashe(const char* fileName) const
{
    auto e = Entry<TConnectToCasheEntry>(eConnectToCashe);
    return e ? e(fileName) : nullptr;
}

void TGoogleLink::DisconnectCashe(void* cache) const
{
    if (auto e = Entry<TDisconnectCasheEntry>(eDisconnectCashe)) e(cache);
}

AnsiString TGoogleLink::tarpolasterror() const
{
    auto e = reinterpret_cast<TTarpoLastErrorEntry>(FLastError);
    // This entry is optional: the constructor accepts a library without it, and errors then carry
    // an empty text.
    if (!e) return AnsiString();
    char buffer[512] = {};
    e(buffer, sizeof buffer);
    return AnsiString(buffer);
}

// Expands to a whole method body: two statements, the last one a return without its semicolon. It
// declares a local e, which is why parameters that would have that name are called e_. The
// arguments are checked against Type only, so Type has to fit the entry in the slot.
#define TARPO_FORWARD(index, Type, ...)                                                                                \
    auto e = Entry<Type>(index);                                                                                       \
    return e ? e(__VA_ARGS__) : -1

int32_t TGoogleLink::GetBlockNum(int32_t* a, int32_t* b, int32_t* c, int32_t* d, int32_t e_, int32_t f, int32_t g) const
{
    TARPO_FORWARD(eGetBlockNum, TGetBlockNumEntry, a, b, c, d, e_, f, g);
}
int32_t TGoogleLink::GetBlockName(int32_t a, int32_t b, int32_t c, char* d) const
{
    TARPO_FORWARD(eGetBlockName, TGetBlockNameEntry, a, b, c, d);
}
int32_t TGoogleLink::CreateRectangleBitmap(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e_, void* f, char* g,
                                           int32_t h, void* i, uint8_t j, uint8_t k, char* l) const
{
    TARPO_FORWARD(eCreateRectangleBitmap, TCreateRectangleBitmapEntry, a, b, c, d, e_, f, g, h, i, j, k, l);
}
int32_t TGoogleLink::GetBitmapCoord(int32_t* a, int32_t* b, float c, float d, int32_t e_) const
{
    TARPO_FORWARD(eGetBitmapCoord, TGetBitmapCoordEntry, a, b, c, d, e_);
}
int32_t TGoogleLink::GetAngleCoord(float* a, float* b, int32_t c, int32_t d, int32_t e_) const
{
    TARPO_FORWARD(eGetAngleCoord, TGetAngleCoordEntry, a, b, c, d, e_);
}
int32_t TGoogleLink::GetBlockImageFromHTTP(int32_t a, int32_t b, int32_t c, char* d, int32_t e_, uint8_t f, uint8_t g,
                                           char* h, int32_t i) const
{
    TARPO_FORWARD(eGetBlockImageFromHTTP, TGetBlockImageFromHTTPEntry, a, b, c, d, e_, f, g, h, i);
}
int32_t TGoogleLink::GetBlockImageFromHTTPEX(void** a, int32_t b, int32_t c, int32_t d, char* e_, int32_t f, uint8_t g,
                                             uint8_t h, char* i, int32_t j) const
{
    TARPO_FORWARD(eGetBlockImageFromHTTPEX, TGetBlockImageFromHTTPEXEntry, a, b, c, d, e_, f, g, h, i, j);
}
int32_t TGoogleLink::GetBlockMapFromHTTPEX(void** a, int32_t b, int32_t c, int32_t d, char* e_, int32_t f, uint8_t g,
                                           uint8_t h, char* i, int32_t j) const
{
    TARPO_FORWARD(eGetBlockMapFromHTTPEX, TGetBlockMapFromHTTPEXEntry, a, b, c, d, e_, f, g, h, i, j);
}
int32_t TGoogleLink::CloseHTTP(void** a) const { TARPO_FORWARD(eCloseHTTP, TCloseHTTPEntry, a); }
int32_t TGoogleLink::CreateCompactCashe(char* a, char* b) const
{
    TARPO_FORWARD(eCreateCompactCashe, TCreateCompactCasheEntry, a, b);
}
void* TGoogleLink::NavigateOpen(char* a) const
{
    // Written out because the fallback is a null pointer, not the -1 of TARPO_FORWARD.
    auto e = Entry<TNavigateOpenEntry>(eNavigateOpen);
    return e ? e(a) : nullptr;
}
int32_t TGoogleLink::NavigateClose(void* a) const { TARPO_FORWARD(eNavigateClose, TNavigateCloseEntry, a); }
int32_t TGoogleLink::AddNavigateBookmark(void* a, int32_t b, float c, float d, char* e_) const
{
    TARPO_FORWARD(eAddNavigateBookmark, TAddNavigateBookmarkEntry, a, b, c, d, e_);
}
int32_t TGoogleLink::DeleteNavigateBookmark(void* a, int32_t b) const
{
    TARPO_FORWARD(eDeleteNavigateBookmark, TDeleteNavigateBookmarkEntry, a, b);
}
int32_t TGoogleLink::GetNavigateBookmark(void* a, int32_t b, float* c, float* d, char* e_) const
{
    TARPO_FORWARD(eGetNavigateBookmark, TGetNavigateBookmarkEntry, a, b, c, d, e_);
}
int32_t TGoogleLink::GetBookMarkList(void* a, void* b) const
{
    // Slot 20 is the last one; a further entry also needs a larger FEntries and a higher loop
    // bound in the constructor.
    TARPO_FORWARD(eGetBookMarkList, TGetBookMarkListEntry, a, b);
}
