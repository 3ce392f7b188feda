#pragma once
// Copy, cut and paste of map objects and communications through the clipboard, and
// select all. The clipboard carries a whole map file: a temporary document with the
// copied items of one layer or one level and the source's two icon libraries. Paste
// reads it back (clipboard bytes are outside input: the map reader is bounded and a
// refused stream changes nothing) and maps icons into the current map by GUID.
#include <cstdint>
#include <vector>

class IEditHost;
class TMapDocument;

class TClipboardCommands {
public:
    explicit TClipboardCommands(IEditHost& host) : H(host) {}

    void N32Click(); // copy
    void N35Click(); // cut
    void N33Click(); // paste
    void N34Click(); // select all
    // "Вставить" is enabled exactly while the clipboard offers the format.
    bool PasteOffered();

    // The map-file bytes a copy of the current selection puts on the clipboard; empty
    // without a page.
    std::vector<uint8_t> CopyBytes();
    // Pastes map-file bytes as a paste from the clipboard does.
    void PasteBytes(const std::vector<uint8_t>& bytes);

private:
    IEditHost& H;
};
