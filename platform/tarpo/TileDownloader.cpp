/*
 * Downloads a batch of tiles in parallel while the caller waits in a local event loop. Run starts
 * the first requests; from then on each finished reply makes room for the next job, until none is
 * left or the time for the whole call is up. Active holds the requests under way, and the replies'
 * signals find their entry there by pointer. A job's Body is filled only by a complete, successful
 * answer, so an empty one means failure.
 */
#include "platform/tarpo/TileDownloader.h"

#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "platform/tarpo/TileDecode.h"

namespace {

int DefaultPort(const QUrl& url) { return url.port(url.scheme() == QStringLiteral("https") ? 443 : 80); }

bool SameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           DefaultPort(a) == DefaultPort(b);
}

class TDownload {
public:
    TDownload(const TTarpoConfig& config, const TProxyText& proxy, std::vector<TTileJob>& jobs)
        : Config(config), Jobs(jobs)
    {
        // Redirects are followed by hand so that Finished can check each target first.
        Manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // Finished and Run release the replies themselves.
        Manager.setAutoDeleteReplies(false);
        if (!proxy.Host.empty()) {
            QNetworkProxy p(QNetworkProxy::HttpProxy, QString::fromStdString(proxy.Host), proxy.Port,
                            QString::fromStdString(proxy.User), QString::fromStdString(proxy.Password));
            Manager.setProxy(p);
        } else {
            // Set explicitly, as otherwise Qt would use the application's own proxy.
            Manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        }
        Origin = QUrl(TileUrl(config.UrlTemplate, 0, 0, 0));
        UserAgent = QByteArrayLiteral("Velmora/1.0 (map editor tile background)");
    }

    TDownloadOutcome Run()
    {
        CallTimer.setSingleShot(true);
        QObject::connect(&CallTimer, &QTimer::timeout, [this] {
            Outcome.TimedOut = true;
            Stopping = true;
            Loop.quit();
        });
        // One limit for the whole batch, however many jobs it has.
        CallTimer.start(Config.CallMs);
        while (Next < Jobs.size() && Active.size() < size_t(kParallelDownloads)) StartNext();
        // Entered only with something under way, because the loop is left from a reply or the
        // timer. Clicks and keys wait until it ends, so the user cannot start another action in
        // the middle.
        if (!Active.empty()) Loop.exec(QEventLoop::ExcludeUserInputEvents);
        Stopping = true;
        // Whatever is still pending after the call's limit is given up.
        for (auto& a : Active)
            if (a.Reply) {
                // Disconnected first: abort() emits finished, and Finished would erase from Active
                // while this loop walks it.
                a.Reply->disconnect();
                a.Reply->abort();
                a.Reply->deleteLater();
            }
        // Also counts the jobs that were never started.
        for (const auto& job : Jobs)
            if (job.Body.isEmpty()) ++Outcome.Failed;
        return Outcome;
    }

private:
    struct TActive {
        size_t Job;
        int Redirects;
        QNetworkReply* Reply;
        QByteArray Body;
        std::shared_ptr<QTimer> Idle;
    };

    void StartNext()
    {
        size_t job = Next++;
        const TTileJob& j = Jobs[job];
        Start(job, 0, QUrl(TileUrl(Config.UrlTemplate, j.Level, j.X, j.Y)));
    }

    // Used for first requests and redirects alike; a redirect gets a new entry with an empty body
    // and a fresh idle timer.
    void Start(size_t job, int redirects, const QUrl& url)
    {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        QNetworkReply* reply = Manager.get(request);
        // Bounds what Qt holds back between two reads, so the size check in Read sees the data in
        // small pieces.
        reply->setReadBufferSize(64 * 1024);
        auto idle = std::make_shared<QTimer>();
        idle->setSingleShot(true);
        idle->start(Config.IdleMs);
        Active.push_back(TActive{job, redirects, reply, {}, idle});
        // The abort leads to Finished, which drops the job and starts the next one.
        QObject::connect(idle.get(), &QTimer::timeout, reply, [reply] { reply->abort(); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply] { Read(reply); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] { Finished(reply); });
    }

    // The pointer is good only until Active grows or shrinks.
    TActive* Find(QNetworkReply* reply)
    {
        for (auto& a : Active)
            if (a.Reply == reply) return &a;
        return nullptr;
    }

    void Read(QNetworkReply* reply)
    {
        TActive* a = Find(reply);
        if (!a || !reply->isOpen()) return;
        // Any arriving data restarts the idle limit; a slow but steady tile is bounded by the
        // call's limit alone.
        a->Idle->start(Config.IdleMs);
        QByteArray chunk = reply->readAll();
        // The limit is 1048576 bytes: 1000000 held and 65536 arriving make 1065536, which is
        // refused.
        if (size_t(a->Body.size()) + size_t(chunk.size()) > kMaxTileBytes) {
            a->Body.clear();
            a->Body.squeeze();
            a->Redirects = -1; // marks the body as refused
            reply->abort();
            return;
        }
        a->Body += chunk;
    }

    void Finished(QNetworkReply* reply)
    {
        TActive* a = Find(reply);
        if (!a) return;
        // Fetches what arrived since the last readyRead. Read may abort the reply, so the entry is
        // looked up again afterwards.
        if (a->Redirects >= 0) Read(reply);
        a = Find(reply);
        if (!a) return;
        // Copied before the erase, which would invalidate the pointer.
        TActive done = *a;
        Active.erase(Active.begin() + (a - Active.data()));
        done.Idle->stop();
        reply->deleteLater();
        if (Stopping) return;

        auto error = reply->error();
        // These flags describe the batch as a whole and only help to word the reason; the job is
        // not tried again.
        if (error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError ||
            error == QNetworkReply::TemporaryNetworkFailureError || error == QNetworkReply::NetworkSessionFailedError)
            Outcome.Unreachable = true;
        if (error == QNetworkReply::ProxyConnectionRefusedError || error == QNetworkReply::ProxyNotFoundError ||
            error == QNetworkReply::ProxyAuthenticationRequiredError ||
            error == QNetworkReply::ProxyConnectionClosedError)
            Outcome.ProxyRefused = true;

        // 0 when no HTTP answer came.
        int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        if (done.Redirects >= 0 && redirect) {
            // A relative Location is resolved against the address just asked. A target on another
            // scheme, host or port than the template's is dropped and the job stays empty.
            QUrl target = reply->url().resolved(QUrl(QString::fromLatin1(reply->rawHeader("Location"))));
            if (done.Redirects < kMaxRedirects && target.isValid() && SameOrigin(target, Origin))
                Start(done.Job, done.Redirects + 1, target);
        } else if (done.Redirects >= 0 && error == QNetworkReply::NoError && status == 200 && !done.Body.isEmpty()) {
            Jobs[done.Job].Body = done.Body;
        }
        while (!Stopping && Next < Jobs.size() && Active.size() < size_t(kParallelDownloads)) StartNext();
        // Checked last, after a redirect or a new job may have refilled Active.
        if (Active.empty() && Next >= Jobs.size()) Loop.quit();
    }

    // Both are the caller's objects and must outlive the download, which holds because Run returns
    // only when it is over.
    const TTarpoConfig& Config;
    std::vector<TTileJob>& Jobs;
    QNetworkAccessManager Manager;
    QEventLoop Loop;
    QTimer CallTimer;
    QUrl Origin;
    QByteArray UserAgent;
    std::vector<TActive> Active;
    size_t Next = 0;
    bool Stopping = false;
    TDownloadOutcome Outcome;
};

} // namespace

TDownloadOutcome DownloadTiles(const TTarpoConfig& config, const TProxyText& proxy, std::vector<TTileJob>& jobs)
{
    TDownload download(config, proxy, jobs);
    return download.Run();
}
