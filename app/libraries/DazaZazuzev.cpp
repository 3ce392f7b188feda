/*
 * Forwards dialog and settings requests to a dynamically loaded library that is held only while
 * one call runs. The public methods pass their strings as C pointers and, where text comes back,
 * lend the library a fixed-size buffer that is then turned into an AnsiString. Methods with a
 * numeric result end in CallOrMissing, which supplies the -1 for a missing entry; the others
 * resolve their entry themselves, because they return text or nothing. The folder override is
 * shared by all objects and is read anew for every call.
 */
#include "app/libraries/DazaZazuzev.h"

#include <climits>
#include <cstring>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "platform/dazazazuzev/DazaEntries.h"

namespace {

// A function-local static is built on first use, so the setter may run before the application
// object exists. The reference lets setter and getter work on the same string.
QString& FolderOverride()
{
    static QString folder;
    return folder;
}

// One call's hold on the library: loaded on creation, freed on destruction.
class TLibraryCall {
public:
    TLibraryCall() : Library(QDir(TDazaZazuzev::LibraryFolder()).filePath(QString::fromLatin1(kDazaLibraryName)))
    {
        // Freed after every call as the program always did, but kept mapped: code of
        // the library may still be on the stack of whoever holds it open besides us.
        Library.setLoadHints(QLibrary::PreventUnloadHint);
        Loaded = Library.load();
    }
    ~TLibraryCall()
    {
        // Only a load that succeeded is undone, so loads and unloads stay balanced.
        if (Loaded) Library.unload();
    }
    // A copy would unload a second time for a single load.
    TLibraryCall(const TLibraryCall&) = delete;
    TLibraryCall& operator=(const TLibraryCall&) = delete;

    bool IsLoaded() const { return Loaded; }
    template <class TEntry> TEntry Entry(const char* name)
    {
        // Null stands for both an unloaded library and an unknown name, so callers need one test.
        // The cast is unchecked: TEntry must match the signature of the named entry.
        return Loaded ? reinterpret_cast<TEntry>(Library.resolve(name)) : nullptr;
    }

private:
    QLibrary Library;
    bool Loaded = false;
};

template <class TEntry, class... TArgs> int32_t CallOrMissing(const char* name, TArgs... args)
{
    // Must outlive the call through entry: the library is released only after the return value has
    // been computed.
    TLibraryCall call;
    auto entry = call.Entry<TEntry>(name);
    return entry ? entry(args...) : -1;
}

void CopyToBuffer(const AnsiString& s, std::vector<char>& buffer)
{
    // The last byte is kept for the terminator: 300 characters into a 256-byte buffer are cut to
    // 255, with the zero at index 255. The buffer must not be empty, or size() - 1 would wrap
    // around.
    size_t n = std::min(s.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), s.data(), n);
    buffer[n] = '\0';
}

AnsiString FromBuffer(const std::vector<char>& buffer)
{
    // The bounded length keeps the read inside the buffer even if no terminator was written.
    return AnsiString(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

} // namespace

void TDazaZazuzev::SetLibraryFolder(const QString& folder) { FolderOverride() = folder; }

QString TDazaZazuzev::LibraryFolder()
{
    if (!FolderOverride().isEmpty()) return FolderOverride();
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Qt cannot give the program's folder without an application object, so the link to the
    // running executable is resolved and its last part dropped: /opt/editor/bin/edit gives
    // /opt/editor/bin.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

AnsiString TDazaZazuzev::DllVersion() const
{
    TLibraryCall call;
    if (!call.IsLoaded()) return "Library dazazazuzev.dll inaccessible";
    auto entry = call.Entry<TDorvDialogsDllInfoEntry>(kDorvDialogsDllInfoName);
    if (!entry) return "Function dorvdialogsdllinfo not found";
    std::vector<char> buffer(kDazaInfoBufferSize, '\0');
    entry(buffer.data());
    return FromBuffer(buffer);
}

int32_t TDazaZazuzev::MsgBox(const AnsiString& caption, const AnsiString& text, const AnsiString& style)
{
    // The fields are read at call time, so a changed caption or colour applies from the next box
    // on.
    return MsgBox(caption, text, Button1, Button2, TextColor, FonColor, style);
}

int32_t TDazaZazuzev::MsgBox(const AnsiString& caption, const AnsiString& text, const AnsiString& button1,
                             const AnsiString& button2, uint32_t textColor, uint32_t fonColor, const AnsiString& style)
{
    return CallOrMissing<TDorvDlgBox1Entry>(kDorvDlgBox1Name, caption.c_str(), text.c_str(), button1.c_str(),
                                            button2.c_str(), textColor, fonColor, style.c_str());
}

int32_t TDazaZazuzev::FreeDialog(const AnsiString& title, const AnsiString& description, void* block, size_t blockSize,
                                 int32_t width, int32_t height)
{
    // Only the entry that knows the block's size is used: without it nothing would keep the
    // form inside the block.
    if (blockSize > size_t(INT32_MAX)) return -1;
    return CallOrMissing<TParamDialogExEntry>(kParamDialogExName, title.c_str(), description.c_str(), block,
                                              static_cast<int32_t>(blockSize), width, height);
}

int32_t TDazaZazuzev::InputBox(const AnsiString& caption, const AnsiString& text, const AnsiString& style,
                               AnsiString& value)
{
    return InputBox(caption, text, Button1, Button2, TextColor, FonColor, style, value);
}

int32_t TDazaZazuzev::InputBox(const AnsiString& caption, const AnsiString& text, const AnsiString& button1,
                               const AnsiString& button2, uint32_t textColor, uint32_t fonColor,
                               const AnsiString& style, AnsiString& value)
{
    std::vector<char> buffer(kDazaInputBufferSize, '\0');
    CopyToBuffer(value, buffer);
    int32_t result =
        CallOrMissing<TDorvDlgInBox1Entry>(kDorvDlgInBox1Name, caption.c_str(), text.c_str(), button1.c_str(),
                                           button2.c_str(), textColor, fonColor, style.c_str(), buffer.data());
    // On any other result, -1 for a missing entry included, the caller's text stays as it was.
    if (result == 1) value = FromBuffer(buffer);
    return result;
}

void TDazaZazuzev::SaveSettingToReg(const AnsiString& a, const AnsiString& b, const AnsiString& c)
{
    TLibraryCall call;
    if (auto entry = call.Entry<TSetSettingParamValueEntry>(kSetSettingParamValueName))
        entry(a.c_str(), b.c_str(), c.c_str());
}

AnsiString TDazaZazuzev::LoadSettingFromReg(const AnsiString& a, const AnsiString& b)
{
    TLibraryCall call;
    auto entry = call.Entry<TGetSettingParamValueEntry>(kGetSettingParamValueName);
    // An empty text can therefore mean a missing entry as well as an empty setting.
    if (!entry) return AnsiString();
    std::vector<char> buffer(kDazaSettingBufferSize, '\0');
    entry(a.c_str(), b.c_str(), buffer.data());
    return FromBuffer(buffer);
}
