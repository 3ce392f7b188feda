#pragma once
// Where a map named by a URL is kept: a file of the cache folder named by the URL's
// last path component. The name comes from outside (a host's FileName), so it may
// only ever name a plain file directly inside the cache folder.
#include <string>
#include <string_view>

// "http:" or "https:", in any case, at the start.
bool IsUrlMapName(std::string_view name);

// The cache name of a URL: lower case, the text after the last "/", "\" or ":".
// False for a name that could leave the folder or name no file: empty, "." or "..",
// a NUL or control character, or more than 255 bytes.
bool MapCacheName(std::string_view url, std::string& cacheName);

// $APPDATA/Trelvane/Data when APPDATA is set and not empty, else Trelvane/Data in
// the user's data folder; "/" separators, no trailing one. Created when missing;
// an empty text when it cannot be made.
std::string MapCacheFolder();

// folder + "/" + the cache name; false when the name is refused.
bool MapCachePath(const std::string& folder, std::string_view url, std::string& path);

// The cache path names a regular file of its own (not a folder, not a symbolic
// link), or nothing yet.
bool MapCacheFileUsable(const std::string& path);
