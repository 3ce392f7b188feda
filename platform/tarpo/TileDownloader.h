#pragma once
// Downloads tiles with QtNetwork in a local event loop that takes no user input. Every
// response is outside input: only status 200 with at most kMaxTileBytes is kept, no bytes
// for the idle time or the call running past its limit ends what is pending, redirects go
// only to the template's own scheme, host and port, at most five of them.
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/tarpo/TarpoConfig.h"

struct TTileJob {
    int Level;
    uint32_t X;
    uint32_t Y;
    QByteArray Body; // empty when the tile could not be had
};

struct TDownloadOutcome {
    int Failed = 0;
    bool Unreachable = false;  // the server could not be reached at all
    bool ProxyRefused = false; // the proxy refused the connection or the login
    bool TimedOut = false;
};

inline constexpr int kMaxRedirects = 5;
inline constexpr int kParallelDownloads = 6;

// The proxy's password is used for this call only and never appears in what comes back.
TDownloadOutcome DownloadTiles(const TTarpoConfig& config, const TProxyText& proxy, std::vector<TTileJob>& jobs);
