#pragma once
// A tile server on 127.0.0.1 (port 0) in a thread of its own: each tile is one colour
// made of (z, x, y); a test picks how it misbehaves. Used as a proxy it asks for a login
// first and records the Proxy-Authorization it then gets.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QRgb>
#include <QThread>

enum class TServe { Tile, NotFound, Huge, NotImage, WrongSize, Trickle, Dropped, RedirectAway, RedirectHome };

QRgb TileColour(int z, int x, int y);

class TTileServer {
public:
    TTileServer();
    ~TTileServer();
    uint16_t Port() const { return FPort; }
    void SetServe(TServe serve) { FServe = serve; }
    void SetProxy(bool proxy) { FProxy = proxy; }
    int Requests() const { return FRequests; }
    std::vector<std::string> ProxyLogins();

private:
    friend class TServerWorker;
    QThread FThread;
    std::atomic<uint16_t> FPort{0};
    std::atomic<TServe> FServe{TServe::Tile};
    std::atomic<bool> FProxy{false};
    std::atomic<int> FRequests{0};
    std::mutex FMutex;
    std::vector<std::string> FLogins;
    class TServerWorker* FWorker = nullptr;
    QObject* FContext = nullptr;
};
