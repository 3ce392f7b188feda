#pragma once
// One whole map: its pages, its own parameters, the icon collection of the map
// objects, the communication icon library, the library of communication levels and
// the script data. Reads and writes the map file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/core/DispatchFrame.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/objects/MapObjectLinks.h"

class TMapPages;
class TMapMarks;
class TMapCommLevels;
class IMapScriptData;
class TDeviceContext;

constexpr uint32_t MapFileMagic = 0x6F766D20;
constexpr uint32_t MapFileVersion = 4;

enum TMapLoadResult : int32_t { lrOk = 0, lrCannotOpen = 1, lrUnknownFormat = 2, lrUnsupportedVersion = 3 };

// Where the model's plain information boxes go (the editor shows them; tests catch them).
using TModelMessageSink = std::function<void(const AnsiString& text)>;
void SetModelMessageSink(TModelMessageSink sink);
void ShowModelMessage(const AnsiString& text);

// Document definitions.
constexpr int32_t DocMapNameParamId = 1;
constexpr int32_t DocAuthorParamId = 2;
constexpr int32_t DocScaleParamId = 3;
constexpr int32_t DocGuidParamId = 1000000;
constexpr int32_t DocTypeParamId = 1000001;

// The document as the layers and objects of its pages see it. The document owns one
// per generation of its pages, so a page read into a scratch document and then taken
// over keeps a valid link.
class TMapDocumentLink final : public IMapDocumentLink {
public:
    explicit TMapDocumentLink(class TMapDocument* document) : FDocument(document) {}
    TMapObjects* MapMarks() override;
    void Retarget(class TMapDocument* document) { FDocument = document; }

private:
    class TMapDocument* FDocument;
};

class TMapDocument : public TDispatchObject {
public:
    TMapDocument();

    TMapPages* Pages() const { return FPages; }
    TParams* Definitions() const { return FDefs; }
    TObjectParam* get_Params() const { return FValues; }
    TMapObjects* MapMarks() const { return FMapMarks; }
    TMapMarks* CommMarks() const { return FCommMarks; }
    TMapCommLevels* LevelLibrary() const { return FLevelLibrary; }
    IMapScriptData* ScriptData() const { return FScriptData.get(); }
    IMapDocumentLink* Link() { return FLinks.back().get(); }
    int32_t LoadResult() const { return FLoadResult; }

    // Paint notification: device context, page, view rectangle (left, top, right, bottom).
    std::function<void(TDeviceContext&, TMapPage*, const int32_t (&rect)[4])> OnPaint;

    void SetView(TViewWindow window, int32_t paintTop, int32_t paintLeft, int32_t width, int32_t height);

    // 0 ok, 1 cannot open, 2 not a map file (also a truncated or damaged one), 3
    // unsupported version. On any failure the document stays as it was. Only a regular
    // file is read: a folder or a FIFO cannot be opened (1), and opening never waits.
    // For a file the program reads by itself (the palette map), nameFile makes the
    // messages say which file failed, since the user opened none.
    int32_t Open(const std::string& fileName, bool nameFile = false);
    // Saves through a temporary file renamed over the old one; answers false on
    // success and raises the stream error on failure (the old file stays whole).
    bool SaveToFile(const std::string& fileName);
    int64_t SaveToStream(TStream& stream, int64_t start);
    // Reads a whole document into a scratch document first and takes it over only
    // when the read completed. Answers the position after the document; sets the
    // load result on failure.
    int64_t LoadFromStream(TStream& stream, int64_t start);
    // Reads the communication icons and the level library from an icon file into this
    // document's libraries; a file that does not read whole changes nothing and
    // answers false.
    bool ReadCommIconFile(const std::string& fileName);
    // The same, with GUIDs for the icons; a file that does not read leaves the one
    // "Base Library" level.
    void LoadBaseLibrary(const std::string& fileName);
    void EnsureParams();

    static void SetCompass(bool on);
    static void SetContrastBorders(bool on);

protected:
    ~TMapDocument() override;
    // Automation: CommMarks, MapMarks, Pages, Params, Open (MapDocumentDispatch.cpp).
    std::span<const TDispMember> Members() const override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;
    // A DISPID outside the list answers VT_NULL.
    void UnknownMemberResult(VARIANT* result) override;

private:
    // The unguarded reader: fills this (fresh) document, raising on damaged data.
    int64_t ReadInto(TStream& stream, int64_t start, uint32_t version);
    void TakeOver(TMapDocument& other);
    void DeclareGuids();

    TMapPages* FPages = nullptr;
    TParams* FDefs = nullptr;
    TObjectParam* FValues = nullptr;
    TMapObjects* FMapMarks = nullptr;
    TMapMarks* FCommMarks = nullptr;
    TMapCommLevels* FLevelLibrary = nullptr;
    std::unique_ptr<IMapScriptData> FScriptData;
    std::vector<std::unique_ptr<TMapDocumentLink>> FLinks;
    int32_t FLoadResult = 0;
};
