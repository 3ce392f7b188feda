/*
 * Serves tiles over HTTP from a second thread, where a worker object owns the listening socket.
 * Request bytes gather per connection until the blank line that ends the head, then Answer picks a
 * reply from the owner's atomic settings, and most replies end by closing the connection. The test
 * thread shares only those atomics and the login list, which a mutex guards. Construction blocks
 * until the socket listens, so the port can be read at once.
 */
#include "tests/tarpo/TileServer.h"

#include <memory>

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// The mask keeps each channel in 0..255 by wrapping: tile (2, 1, 1) gives red 73, green 137, blue
// 122, while x = 5 gives 285, which wraps to 29.
QRgb TileColour(int z, int x, int y) { return qRgb((x * 53 + 20) & 255, (y * 97 + 40) & 255, (z * 31 + 60) & 255); }

namespace {
QByteArray Png(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Each line in extra must carry its own line end, because the blank line that closes the head
// follows it directly.
QByteArray Response(const QByteArray& status, const QByteArray& body, const QByteArray& extra = {})
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}
} // namespace

class TServerWorker : public QObject {
public:
    explicit TServerWorker(TTileServer& owner) : Owner(owner)
    {
        Server.listen(QHostAddress::LocalHost, 0);
        Owner.FPort = Server.serverPort();
        QObject::connect(&Server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = Server.nextPendingConnection()) {
                auto* request = new QByteArray;
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, request] {
                    delete request;
                    socket->deleteLater();
                });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    request->append(socket->readAll());
                    if (request->contains("\r\n\r\n")) {
                        // Copied and cleared before Answer: closing the socket there can emit
                        // disconnected, which deletes request while this handler still runs.
                        // Nothing may touch request after the call.
                        QByteArray head = *request;
                        request->clear();
                        Answer(socket, head);
                    }
                });
            }
        });
    }

private:
    void Answer(QTcpSocket* socket, const QByteArray& head)
    {
        // Counts each complete request head, including those answered with a 407.
        ++Owner.FRequests;
        QList<QByteArray> lines = head.split('\n');
        QByteArray path = lines.value(0).split(' ').value(1);
        if (Owner.FProxy) {
            QByteArray login;
            // The name and its colon are 20 characters. The value is cut from the line as
            // received, since Base64 is case-sensitive, and trimming drops the carriage return
            // left by the split.
            for (const auto& line : lines)
                if (line.toLower().startsWith("proxy-authorization:")) login = line.mid(20).trimmed();
            if (login.isEmpty()) {
                socket->write(
                    Response("407 Proxy Authentication Required", "", "Proxy-Authenticate: Basic realm=\"tiles\"\r\n"));
                socket->disconnectFromHost();
                return;
            }
            {
                std::lock_guard lock(Owner.FMutex);
                Owner.FLogins.push_back(login.toStdString());
            }
            int at = path.indexOf("//");
            if (at >= 0) path = path.mid(path.indexOf('/', at + 2));
        }
        // The target of RedirectHome gets a real tile whatever the setting, otherwise it would be
        // redirected again without end.
        bool again = path.startsWith("/again");
        if (again) path = path.mid(6);
        // The leading slash makes part 0 empty, so /2/1/2.png has z, x and y in parts 1 to 3.
        QList<QByteArray> parts = path.split('/');
        int z = parts.value(1).toInt(), x = parts.value(2).toInt(), y = parts.value(3).split('.').value(0).toInt();
        QByteArray tile = Png(256, 256, TileColour(z, x, y));
        switch (again ? TServe::Tile : Owner.FServe.load()) {
        case TServe::Tile: socket->write(Response("200 OK", tile)); break;
        case TServe::NotFound: socket->write(Response("404 Not Found", "no")); break;
        case TServe::Huge: socket->write(Response("200 OK", tile + QByteArray(2 << 20, '\0'))); break;
        case TServe::NotImage: socket->write(Response("200 OK", "<html>not a tile</html>")); break;
        case TServe::WrongSize: socket->write(Response("200 OK", Png(257, 256, TileColour(z, x, y)))); break;
        case TServe::Dropped:
            // The 200 bytes include the head, so Content-Length promises more than arrives. The
            // flush comes first because abort discards unsent data.
            socket->write(Response("200 OK", tile).left(200));
            socket->flush();
            socket->abort();
            return;
        case TServe::RedirectAway:
            socket->write(Response("302 Found", "", "Location: http://elsewhere.invalid" + path + "\r\n"));
            break;
        case TServe::RedirectHome: socket->write(Response("302 Found", "", "Location: /again" + path + "\r\n")); break;
        case TServe::Trickle: {
            // The head at once, then the body a byte at a time: bytes keep coming, so only
            // the call's limit ends it.
            QByteArray all = Response("200 OK", tile);
            int body = all.indexOf("\r\n\r\n") + 4;
            socket->write(all.left(body));
            all = all.mid(body);
            // As a child of the socket the timer dies with it. At one byte per 100 ms, a three
            // second limit passes after about 30 bytes.
            auto* timer = new QTimer(socket);
            auto sent = std::make_shared<int>(0);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, all, sent, timer] {
                if (*sent >= all.size() || socket->state() != QAbstractSocket::ConnectedState) {
                    timer->stop();
                    return;
                }
                socket->write(all.mid((*sent)++, 1));
            });
            timer->start(100);
            return;
        }
        }
        socket->disconnectFromHost();
    }

    TTileServer& Owner;
    QTcpServer Server;
};

TTileServer::TTileServer()
{
    FThread.start();
    // This object lives in the server thread only so that calls can be queued to it, which makes
    // the worker and its sockets belong to that thread.
    FContext = new QObject;
    FContext->moveToThread(&FThread);
    QMetaObject::invokeMethod(
        FContext, [this] { FWorker = new TServerWorker(*this); }, Qt::BlockingQueuedConnection);
}

TTileServer::~TTileServer()
{
    // The worker must go in its own thread while the event loop still runs; after quit this
    // blocking call would never return.
    QMetaObject::invokeMethod(
        FContext, [this] { delete FWorker; }, Qt::BlockingQueuedConnection);
    FThread.quit();
    FThread.wait();
    delete FContext;
}

std::vector<std::string> TTileServer::ProxyLogins()
{
    // The list is returned as a copy made under the lock, since the worker may be appending to it.
    std::lock_guard lock(FMutex);
    return FLogins;
}
