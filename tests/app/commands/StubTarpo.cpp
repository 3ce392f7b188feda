// A tile library whose answers a test sets: _GetDiscret answers from a table, the bitmap
// entry fills with one colour or fails with a reason, and every call is counted.
#include <cstdint>
#include <cstring>
#include <string>

// C linkage keeps the names unmangled and default visibility exports them, so they can be looked
// up by name.
#define STUB extern "C" __attribute__((visibility("default")))

namespace {
// One answer for each level from 0 to 20; StubSet copies the whole table, so its caller must pass
// 21 values.
int32_t Discrets[21] = {};
int32_t Failure = 0;
std::string Reason;
int32_t LastTarget = 0, LastLevel = 0, Connects = 0, Disconnects = 0;
void* LastCache = nullptr;
std::string LastPath, LastProxy;
// Only its address is used, as a cache handle that is not null.
int Handle = 0;
} // namespace

struct TStubBitmap {
    uint32_t* Pixels;
    int32_t Width, Height, BytesPerLine;
};

STUB void _tarpodllinfo(char* buffer) { std::strcpy(buffer, "stub"); }
STUB int32_t _GetDiscret(float, float, int32_t level) { return level >= 0 && level <= 20 ? Discrets[level] : 0; }
STUB int32_t _CreateRectangleBitmapDiscret(float, float, int32_t width, int32_t height, int32_t target, int32_t level,
                                           void* cache, const char* path, int32_t, TStubBitmap* bitmap, uint8_t,
                                           uint8_t, const char* proxy)
{
    LastTarget = target;
    LastLevel = level;
    LastCache = cache;
    LastPath = path;
    LastProxy = proxy;
    // Fills the overlap of the requested size and the bitmap. Rows are stepped in bytes, as a line
    // may be longer than Width * 4.
    for (int y = 0; y < height && y < bitmap->Height; ++y)
        for (int x = 0; x < width && x < bitmap->Width; ++x)
            reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(bitmap->Pixels) + y * bitmap->BytesPerLine)[x] =
                0xFF336699u;
    // The pixels are filled even when a failure is returned.
    return Failure;
}
STUB void* _ConnectToCashe(const char*)
{
    ++Connects;
    return &Handle;
}
STUB void _DisconnectCashe(void* cache)
{
    if (cache) ++Disconnects;
}
STUB int32_t _tarpolasterror(char* buffer, int32_t size)
{
    // strncpy may leave out the end mark, so it is set below. The full length is returned:
    // "broken" with size 4 gives "bro" and 6.
    std::strncpy(buffer, Reason.c_str(), size_t(size) - 1);
    buffer[size - 1] = '\0';
    return int32_t(Reason.size());
}

// The test's controls.
STUB void StubSet(const int32_t* discrets, int32_t failure, const char* reason)
{
    std::memcpy(Discrets, discrets, sizeof Discrets);
    Failure = failure;
    Reason = reason;
    // The counts restart here, while the Last values stay until the next bitmap call.
    Connects = Disconnects = 0;
}
STUB void StubLast(int32_t* target, int32_t* level, void** cache, char* path, char* proxy, int32_t* connects,
                   int32_t* disconnects)
{
    *target = LastTarget;
    *level = LastLevel;
    *cache = LastCache;
    std::strcpy(path, LastPath.c_str());
    std::strcpy(proxy, LastProxy.c_str());
    *connects = Connects;
    *disconnects = Disconnects;
}
