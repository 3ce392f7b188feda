// A tile library without _GetDiscret: the editor must count it as missing.
#include <cstring>

extern "C" __attribute__((visibility("default"))) void _tarpodllinfo(char* buffer) { std::strcpy(buffer, "lacking"); }
