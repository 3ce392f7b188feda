// A dialog library that lacks most entries, for the wrapper's missing-entry paths.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t _DorvDlgBox1(const char*, const char*, const char*,
                                                                       const char*, uint32_t, uint32_t, const char*)
{
    return 7;
}

// The old form entry alone: the wrapper must not fall back to it.
extern "C" __attribute__((visibility("default"))) int32_t _ParamDialog(const char*, const char*, void* block, int32_t,
                                                                       int32_t)
{
    *static_cast<char*>(block) = 'X';
    return 1;
}
