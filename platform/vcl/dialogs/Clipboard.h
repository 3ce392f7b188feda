#pragma once
// The system clipboard with registered formats: a format is a name, its data plain
// bytes, carried by Qt's clipboard as MIME data under that name, so another running
// editor (X11, Wayland) sees it. One format is set at a time: setting empties the
// clipboard first, as the platform's empty-then-set does.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QMetaObject>

#include "platform/rtl/AnsiString.h"
#include "platform/vcl/core/VclTypes.h"

using TClipboardFormat = uint32_t;

// The same name always gives the same number (0xC000 up); an empty name gives 0.
TClipboardFormat RegisterClipboardFormat(const AnsiString& name);
// The name a number was registered under, empty for none.
AnsiString ClipboardFormatName(TClipboardFormat format);

class TClipboard {
public:
    // Data larger than this is refused: the clipboard is outside input.
    static constexpr size_t MaxDataBytes = size_t(512) << 20;

    TClipboard();
    ~TClipboard();
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;

    bool HasFormat(TClipboardFormat format) const;
    // Empties the clipboard and offers the bytes under the format; false for an
    // unregistered format or data past MaxDataBytes (the clipboard is then empty).
    bool SetData(TClipboardFormat format, const std::vector<uint8_t>& bytes);
    // The format's bytes; false (bytes empty) when the clipboard does not offer it or
    // offers more than MaxDataBytes.
    bool GetData(TClipboardFormat format, std::vector<uint8_t>& bytes) const;
    void Clear();

    // Fires whenever the clipboard's content changes, ours or another program's.
    TNotifyEvent OnChange;

private:
    QMetaObject::Connection FChanged;
};

// The program's one clipboard object.
TClipboard& Clipboard();
