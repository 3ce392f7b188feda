/*
 * Turns outside text into values the tile code can use: the ini into time limits and an address
 * template, a template into tile addresses and a cache key, and the editor's proxy text into its
 * parts. LoadTarpoConfig keeps the last configuration in static variables and hands it out again
 * while the file looks unchanged. It does not judge the template, so TemplateProblem has to be
 * asked before an address from TileUrl is requested.
 */
#include "platform/tarpo/TarpoConfig.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include "platform/rtl/ByteOrder.h"

QString TarpoIniPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/Tarpo.ini");
}

TTarpoConfig LoadTarpoConfig()
{
    // Read again only when the file changed: the background is loaded after every
    // mouse release.
    static QString lastPath;
    static QDateTime lastModified;
    static qint64 lastSize = -1;
    static TTarpoConfig last;
    QString path = TarpoIniPath();
    QFileInfo info(path);
    if (info.exists() && path == lastPath && info.lastModified() == lastModified && info.size() == lastSize)
        return last;
    TTarpoConfig config;
    QSettings ini(path, QSettings::IniFormat);
    // Nothing is remembered on this path, so the next call reads the file just written.
    if (!info.exists()) {
        ini.setValue(QStringLiteral("UrlTemplate"), config.UrlTemplate);
        ini.sync();
        return config;
    }
    config.UrlTemplate = ini.value(QStringLiteral("UrlTemplate"), config.UrlTemplate).toString().trimmed();
    bool ok = false;
    int idle = ini.value(QStringLiteral("IdleTimeoutMs")).toInt(&ok);
    // A missing, non-numeric, zero or negative value leaves the default; 3000 is taken as it is
    // and 20000 becomes 10000.
    if (ok && idle > 0) config.IdleMs = std::min(idle, kDefaultIdleMs);
    int call = ini.value(QStringLiteral("CallTimeoutMs")).toInt(&ok);
    if (ok && call > 0) config.CallMs = std::min(call, kDefaultCallMs);
    lastPath = path;
    lastModified = info.lastModified();
    lastSize = info.size();
    last = config;
    return config;
}

QString TemplateProblem(const QString& urlTemplate)
{
    // Braces do not pass strict parsing, so zeros take the place of the fields first.
    QUrl url(QString(urlTemplate)
                 .replace(QStringLiteral("{z}"), QStringLiteral("0"))
                 .replace(QStringLiteral("{x}"), QStringLiteral("0"))
                 .replace(QStringLiteral("{y}"), QStringLiteral("0")),
             QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")) ||
        url.host().isEmpty())
        return QStringLiteral("the tile address template in Tarpo.ini is not an http or https address");
    for (const char* field : {"{z}", "{x}", "{y}"})
        if (!urlTemplate.contains(QLatin1String(field)))
            return QStringLiteral("the tile address template in Tarpo.ini lacks %1").arg(QLatin1String(field));
    return {};
}

QString TileUrl(const QString& urlTemplate, int level, uint32_t x, uint32_t y)
{
    return QString(urlTemplate)
        .replace(QStringLiteral("{z}"), QString::number(level))
        .replace(QStringLiteral("{x}"), QString::number(x))
        .replace(QStringLiteral("{y}"), QString::number(y));
}

uint64_t TemplateKey(const QString& urlTemplate)
{
    QByteArray hash = QCryptographicHash::hash(urlTemplate.toUtf8(), QCryptographicHash::Sha256);
    // The first 8 of the 32 hash bytes, read in a fixed byte order, so a template has the same key
    // on every machine.
    return byte_order::UnpackLE<uint64_t>(reinterpret_cast<const uint8_t*>(hash.constData()));
}

std::string TemplateKeyText(uint64_t key)
{
    // 16 digits and the closing zero. Padding keeps small keys at full width: 255 becomes
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(key));
    return text;
}

TProxyText ParseProxyText(const char* text)
{
    TProxyText proxy;
    if (!text) return proxy;
    std::string s(text, strnlen(text, 4096));
    std::string fields[3];
    size_t at = 0;
    // "h:8080:u:p:q" gives h, 8080 and u, and leaves at on "p:q", the password. "h:8080" has no
    // second colon, so the loop ends early with user and password empty.
    for (int i = 0; i < 3; ++i) {
        size_t colon = s.find(':', at);
        if (colon == std::string::npos) {
            fields[i] = s.substr(at);
            at = s.size();
            break;
        }
        fields[i] = s.substr(at, colon - at);
        at = colon + 1;
    }
    proxy.Host = fields[0];
    proxy.User = fields[2];
    proxy.Password = at < s.size() ? s.substr(at) : std::string();
    unsigned long port = 0;
    // The limit of five digits keeps std::stoul from overflowing; 70000 gets this far and fails
    // the range test below.
    proxy.PortValid = !fields[1].empty() && fields[1].size() <= 5 &&
                      std::all_of(fields[1].begin(), fields[1].end(), [](char c) { return c >= '0' && c <= '9'; });
    if (proxy.PortValid) port = std::stoul(fields[1]);
    proxy.PortValid = proxy.PortValid && port > 0 && port <= 65535;
    proxy.Port = proxy.PortValid ? uint16_t(port) : 0;
    return proxy;
}
