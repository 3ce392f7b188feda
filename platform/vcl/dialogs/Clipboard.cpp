/*
 * Maps format names to numbers for the life of the process and moves raw bytes through Qt's
 * clipboard as MIME data under those names. Registration comes first: testing, writing and reading
 * turn the number back into its name, and a number without one is refused. Without a GUI
 * application these three report false.
 */
#include "platform/vcl/dialogs/Clipboard.h"

#include <map>
#include <string>

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

constexpr TClipboardFormat FirstFormat = 0xC000;

std::map<std::string, TClipboardFormat>& Formats()
{
    static std::map<std::string, TClipboardFormat> formats;
    return formats;
}

QString MimeName(TClipboardFormat format)
{
    AnsiString name = ClipboardFormatName(format);
    return name.empty() ? QString() : QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QClipboard* System()
{
    // Qt's clipboard needs a GUI application; the cast gives null both for no application and for
    // a plain QCoreApplication.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

TClipboardFormat RegisterClipboardFormat(const AnsiString& name)
{
    if (name.empty()) return 0;
    auto& formats = Formats();
    auto it = formats.find(std::string(name));
    if (it != formats.end()) return it->second;
    // Numbers follow the order of registration, 0xC000 and then 0xC001. No entry is removed, so
    // the map's size is the next free offset.
    TClipboardFormat format = FirstFormat + TClipboardFormat(formats.size());
    formats.emplace(std::string(name), format);
    return format;
}

AnsiString ClipboardFormatName(TClipboardFormat format)
{
    for (const auto& [name, number] : Formats())
        if (number == format) return AnsiString(name);
    return AnsiString();
}

TClipboard::TClipboard()
{
    if (QClipboard* clip = System())
        FChanged = QObject::connect(clip, &QClipboard::dataChanged, [this] {
            if (OnChange) OnChange(nullptr);
        });
}

// The connected lambda holds this object's address, so the connection must end with it.
TClipboard::~TClipboard() { QObject::disconnect(FChanged); }

bool TClipboard::HasFormat(TClipboardFormat format) const
{
    QClipboard* clip = System();
    QString name = MimeName(format);
    if (!clip || name.isEmpty()) return false;
    const QMimeData* data = clip->mimeData();
    return data && data->hasFormat(name);
}

bool TClipboard::SetData(TClipboardFormat format, const std::vector<uint8_t>& bytes)
{
    QClipboard* clip = System();
    QString name = MimeName(format);
    if (!clip) return false;
    clip->clear();
    if (name.isEmpty() || bytes.size() > MaxDataBytes) return false;
    auto* data = new QMimeData;
    data->setData(name, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    // The clipboard takes ownership of data here, so it must not be deleted afterwards.
    clip->setMimeData(data);
    return true;
}

bool TClipboard::GetData(TClipboardFormat format, std::vector<uint8_t>& bytes) const
{
    bytes.clear();
    if (!HasFormat(format)) return false;
    QByteArray data = System()->mimeData()->data(MimeName(format));
    if (size_t(data.size()) > MaxDataBytes) return false;
    bytes.assign(reinterpret_cast<const uint8_t*>(data.constData()),
                 reinterpret_cast<const uint8_t*>(data.constData()) + data.size());
    return true;
}

void TClipboard::Clear()
{
    if (QClipboard* clip = System()) clip->clear();
}

TClipboard& Clipboard()
{
    // Constructed at the first call, which must come after the GUI application exists for OnChange
    // to be connected.
    static TClipboard clipboard;
    return clipboard;
}
