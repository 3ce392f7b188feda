#pragma once
// The folder cache: <root>/<key>/<level>/<x>/<y>.png (or .jpg). Below the root nothing
// is reached through a symbolic link, and a tile is written to a temporary file that is
// then renamed into place, so a reader never sees half a tile.
#include <cstdint>
#include <string>

#include <QByteArray>

// The tile's bytes, or empty when it is not there (or not reachable without a link).
QByteArray ReadFolderTile(const std::string& root, const std::string& key, int level, uint32_t x, uint32_t y);
// ext: "png" or "jpg". False when it could not be written.
bool WriteFolderTile(const std::string& root, const std::string& key, int level, uint32_t x, uint32_t y,
                     const QByteArray& bytes, const char* ext);
