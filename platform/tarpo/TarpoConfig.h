#pragma once
// The library's own settings, "Tarpo.ini" beside the editor's "Velmora.ini", and the
// proxy text the editor hands over.
#include <cstdint>
#include <string>

#include <QString>

inline constexpr const char* kDefaultUrlTemplate = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
inline constexpr int kDefaultIdleMs = 10000; // no bytes for this long ends a download
inline constexpr int kDefaultCallMs = 60000; // nothing is pending past this

struct TTarpoConfig {
    QString UrlTemplate = QString::fromLatin1(kDefaultUrlTemplate);
    // The ini may only shorten the limits.
    int IdleMs = kDefaultIdleMs;
    int CallMs = kDefaultCallMs;
};

// The path of "Tarpo.ini" in the user's configuration folder.
QString TarpoIniPath();
// Reads the ini; a missing one is written with the defaults (and only written).
TTarpoConfig LoadTarpoConfig();

// Why a template cannot be used, or empty when it can: http or https, with a host and
// each of {z}, {x} and {y}.
QString TemplateProblem(const QString& urlTemplate);
QString TileUrl(const QString& urlTemplate, int level, uint32_t x, uint32_t y);
// The cache key of a template: 16 hex digits of its hash.
uint64_t TemplateKey(const QString& urlTemplate);
std::string TemplateKeyText(uint64_t key);

// "host:port:user:password": the first three ":" split, the rest is the password (a ":"
// in it stays). An empty host means no proxy.
struct TProxyText {
    std::string Host;
    uint16_t Port = 0;
    std::string User;
    std::string Password;
    bool PortValid = true;
};
TProxyText ParseProxyText(const char* text);
