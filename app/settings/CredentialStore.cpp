/*
 * Reads, writes and deletes one password entry in the desktop's secret service, making
 * qtkeychain's asynchronous jobs look like plain calls. Each operation builds a job for the same
 * service and key and hands it to Run, which waits in a local event loop and returns a TJobResult.
 * Callers look at Finished before Error, since a timeout leaves Finished false. CredentialStore()
 * picks the store in use: the one set through Current, or else a desktop store made at the first
 * call.
 */
#include "app/settings/CredentialStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include "platform/vcl/core/QtText.h"

namespace {

const QString kService = QStringLiteral("Velmora");
const QString kKey = QStringLiteral("ProxyPassword");
// A secret service that does not answer in this time counts as absent.
constexpr int kTimeoutMs = 10000;

struct TJobResult {
    bool Finished = false;
    // Stays an error until the job reports, so a result left by a timeout can't pass for success.
    QKeychain::Error Error = QKeychain::OtherError;
    QString Text;
};

// Runs a job to its end. The job deletes itself when it finishes, also after a
// timeout has given up on it; the loop that waited is gone by then and hears nothing.
TJobResult Run(QKeychain::Job* job, bool readText)
{
    TJobResult result;
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    // The loop is the receiver as well as the thing waited on: destroying it drops the connection,
    // so a late job never writes into result, which is captured by reference. The cast below holds
    // because only ReadPassword, which makes a ReadPasswordJob, passes readText as true.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        result.Finished = true;
        result.Error = j->error();
        if (readText && j->error() == QKeychain::NoError)
            result.Text = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
        loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // If the job finished inside start(), its quit() came before the loop ran and had no effect;
    // entering the loop then would wait out the full 10 seconds.
    if (!result.Finished) loop.exec();
    return result;
}

TCredentialStore* Current = nullptr;

} // namespace

bool TKeychainCredentialStore::Available()
{
    if (!QCoreApplication::instance()) return false;
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(kKey);
    TJobResult r = Run(job, false);
    // A missing entry still proves that the service answered, so it counts as available.
    return r.Finished && (r.Error == QKeychain::NoError || r.Error == QKeychain::EntryNotFound);
}

bool TKeychainCredentialStore::ReadPassword(AnsiString& password)
{
    if (!QCoreApplication::instance()) return false;
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(kKey);
    TJobResult r = Run(job, true);
    // On failure the caller's password is left untouched.
    if (!r.Finished || r.Error != QKeychain::NoError) return false;
    password = QStringToAnsi(r.Text);
    return true;
}

bool TKeychainCredentialStore::WritePassword(const AnsiString& password)
{
    if (!QCoreApplication::instance()) return false;
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(kKey);
    job->setTextData(AnsiToQString(password));
    TJobResult r = Run(job, false);
    return r.Finished && r.Error == QKeychain::NoError;
}

void TKeychainCredentialStore::DeletePassword()
{
    if (!QCoreApplication::instance()) return;
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(kKey);
    Run(job, false);
}

TCredentialStore& CredentialStore()
{
    static TKeychainCredentialStore desktop;
    return Current ? *Current : desktop;
}

void SetCredentialStore(TCredentialStore* store) { Current = store; }
