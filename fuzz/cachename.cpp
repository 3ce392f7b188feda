// URL names from outside: any name is refused or maps to a path whose folder is
// exactly the cache folder, naming neither the folder itself nor its parent.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "trelvane/control/MapCacheName.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = "/cache/Trelvane/Data";
    std::string url(reinterpret_cast<const char*>(data), size);
    for (const std::string& name : {url, "http://host/" + url, "HTTPS:" + url}) {
        std::string path;
        if (!MapCachePath(folder, name, path)) {
            if (!path.empty()) std::abort();
            continue;
        }
        if (path.compare(0, folder.size() + 1, folder + "/") != 0) std::abort();
        std::string leaf = path.substr(folder.size() + 1);
        if (leaf.empty() || leaf == "." || leaf == ".." || leaf.size() > 255) std::abort();
        if (leaf.find_first_of(std::string("/\\:\0", 4)) != std::string::npos) std::abort();
        for (unsigned char c : leaf)
            if (c < 0x20 || c == 0x7F) std::abort();
    }
    return 0;
}
