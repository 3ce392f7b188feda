/*
 * Builds, saves and loads a whole map. Open brings a file into memory and passes it to
 * LoadFromStream, which checks the magic and version, lets ReadInto fill a scratch document and
 * has TakeOver swap the contents into this one once the read has succeeded. SaveToStream writes
 * the sections in the order in which ReadInto expects them, so the two must change together.
 * Within ReadInto, EnsureParams and DeclareGuids supply definitions and GUIDs that the data lacks.
 * Links give the layers a way to their document and change hands together with the pages.
 */
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/core/CountedRef.h"

#include "platform/ole/OleTypes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RecordFraming.h"
#include "platform/rtl/SafeFileWriter.h"
#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/document/MapScriptDataLink.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

// A local static is built on first use, so the sink can be set or asked for even while other
// statics are still being initialised.
TModelMessageSink& Sink()
{
    static TModelMessageSink sink;
    return sink;
}

AnsiString NewGuidText() { return GuidToString(CreateGuid()); }

} // namespace

void SetModelMessageSink(TModelMessageSink sink) { Sink() = std::move(sink); }

void ShowModelMessage(const AnsiString& text)
{
    // With no sink set, the message is dropped.
    if (Sink()) Sink()(text);
}

TMapObjects* TMapDocumentLink::MapMarks() { return FDocument ? FDocument->MapMarks() : nullptr; }

TMapDocument::TMapDocument()
{
    // The link comes first because Link() answers the last element of FLinks, which must therefore
    // never be empty in a live document.
    FLinks.push_back(std::make_unique<TMapDocumentLink>(this));
    FMapMarks = new TMapObjects(nullptr, nullptr);
    FCommMarks = new TMapMarks;
    FLevelLibrary = new TMapCommLevels(FCommMarks, nullptr);
    FPages = new TMapPages(this);
    FDefs = new TParams;
    FValues = new TObjectParam(FDefs);
    // The definitions and values must exist before the texts below can be set by id. This also
    // gives the new document its GUID.
    EnsureParams();
    FValues->SetValueText(DocMapNameParamId, "New map");
    FValues->SetValueText(DocAuthorParamId, "Undefined");
    FScriptData.reset(NewScriptData());
    FMapMarks->DeclareParam(ParamIdGuid, ParamNameGuid, ptString);
    FCommMarks->DeclareParam(ParamIdGuid, ParamNameGuid, ptString);
}

TMapDocument::~TMapDocument()
{
    FPages->SetLayersEdit(nullptr);
    // A script may keep the page list or a page: they go on without a document.
    FPages->SetDocument(nullptr);
    FPages->Release();
    FValues->Release();
    FDefs->Release();
    FLevelLibrary->Release();
    FMapMarks->Release();
    FCommMarks->Release();
    // A layer a script still holds keeps its link: it then sees no document. The links
    // are a pointer each, so they are kept for the rest of the process.
    static std::vector<std::unique_ptr<TMapDocumentLink>> retired;
    for (auto& link : FLinks) {
        link->Retarget(nullptr);
        retired.push_back(std::move(link));
    }
}

void TMapDocument::SetView(TViewWindow window, int32_t paintTop, int32_t paintLeft, int32_t width, int32_t height)
{
    FPages->SetView(window, paintTop, paintLeft, width, height);
}

// The option belongs to the process, so this changes the compass for every open document, as
// SetContrastBorders does for the borders.
void TMapDocument::SetCompass(bool on) { ModelOptions().Compass = on; }

void TMapDocument::SetContrastBorders(bool on) { ModelOptions().ContrastBorders = on; }

// Runs for a new document and again after a file's parameters are read. Definitions already
// present stay, missing ones are added, and a GUID is made only when the value is empty, so a
// stored one survives loading.
void TMapDocument::EnsureParams()
{
    static const struct {
        int32_t id;
        const char* name;
        int32_t type;
    } defs[] = {
        {DocMapNameParamId, "Map name", ptString}, {DocAuthorParamId, "Autor", ptString},
        {DocScaleParamId, "Scale", ptInteger},     {DocGuidParamId, "GUID", ptString},
        {DocTypeParamId, "DocType", ptString},
    };
    for (const auto& d : defs)
        if (!FDefs->FindById(d.id)) FDefs->Add(d.id, d.name, d.type);
    FValues->EnsureValues();
    TParam* guid = FDefs->FindById(DocGuidParamId);
    // The GUID definition is found by id, and its name may differ, as it can come from the table
    // above or from a file; here it is brought to the name the icon lists use.
    if (guid->Name() != ParamNameGuid) guid->set_Name(ParamNameGuid);
    if (FValues->ValueText(DocGuidParamId).empty()) FValues->SetValueText(DocGuidParamId, NewGuidText());
}

// Gives a GUID to each icon of both collections that has none and keeps those already stored. The
// parameter is declared first, since older data may lack it.
void TMapDocument::DeclareGuids()
{
    FMapMarks->DeclareParam(ParamIdGuid, ParamNameGuid, ptString);
    for (int i = 0; i < FMapMarks->get_Count(); ++i) {
        TObjectParam* values = FMapMarks->get_MapObject(i)->get_Params();
        if (values->ValueText(ParamIdGuid).empty()) values->SetValueText(ParamIdGuid, NewGuidText());
    }
    FCommMarks->DeclareParam(ParamIdGuid, ParamNameGuid, ptString);
    for (int i = 0; i < FCommMarks->get_Count(); ++i) {
        TObjectParam* values = FCommMarks->get_Items(i)->get_Params();
        if (values->ValueText(ParamIdGuid).empty()) values->SetValueText(ParamIdGuid, NewGuidText());
    }
}

int32_t TMapDocument::Open(const std::string& fileName, bool nameFile)
{
    auto show = [&](const char* text) {
        // Switching the messages off silences only the display; the load result is still set and
        // returned.
        if (!ModelOptions().LoadMessages) return;
        AnsiString message = Utf8ToAnsi(text);
        if (nameFile) message += ": " + Utf8ToAnsi(fileName);
        ShowModelMessage(message);
    };
    FLoadResult = lrOk;
    TMemoryStream data;
    try {
        data.LoadFromFile(fileName);
    } catch (const std::exception&) {
        // Not there, not readable, no regular file, or more than memory holds.
        FLoadResult = lrCannotOpen;
        show("Ошибка открытия файла");
        return FLoadResult;
    }
    // The outcome arrives through FLoadResult, as the returned position does not tell failure from
    // success.
    LoadFromStream(data, 0);
    if (FLoadResult == lrUnknownFormat) show("Неизвестный формат файла");
    if (FLoadResult == lrUnsupportedVersion) show("Неподдерживаемая версия файла");
    return FLoadResult;
}

bool TMapDocument::SaveToFile(const std::string& fileName)
{
    TSafeFileWriter w(fileName);
    SaveToStream(w.Stream(), 0);
    w.Commit();
    return false;
}

int64_t TMapDocument::SaveToStream(TStream& stream, int64_t start)
{
    stream.SetPosition(start);
    stream.WriteU32(MapFileMagic);
    stream.WriteU32(MapFileVersion);
    // The third header word is written as zero, and reading steps over it: sections begin 12 bytes
    // after start, behind three 4-byte words.
    stream.WriteU32(0);
    int64_t pos = start + 12;
    // Each writer answers the length it wrote, so the results are added up; the readers in
    // ReadInto answer an end position instead, which is assigned.
    pos += FDefs->WriteToStream(stream, pos);
    pos += FValues->WriteToStream(stream, pos);
    pos += FMapMarks->WriteToStream(stream, pos);
    pos += FCommMarks->WriteToStream(stream, pos);
    pos += FLevelLibrary->WriteToStream(stream, pos);
    pos += FPages->WriteToStream(stream, pos);
    pos += FScriptData->Save(stream, pos);
    stream.SetPosition(pos);
    return pos - start;
}

int64_t TMapDocument::LoadFromStream(TStream& stream, int64_t start)
{
    FLoadResult = lrOk;
    uint32_t magic = 0, version = 0;
    try {
        stream.SetPosition(start);
        magic = stream.ReadU32();
        // The version is read only behind a matching magic. Data too short for either word is
        // reported as an unknown format, and the position returned is the unchanged start.
        if (magic == MapFileMagic) version = stream.ReadU32();
    } catch (const EReadError&) {
        FLoadResult = lrUnknownFormat;
        return start;
    }
    if (magic != MapFileMagic) {
        FLoadResult = lrUnknownFormat;
        return start;
    }
    if (version < 2 || version > 4) {
        FLoadResult = lrUnsupportedVersion;
        return start;
    }
    // Read into a scratch document; take it over only when the whole read succeeded.
    auto* scratch = new TMapDocument;
    int64_t end;
    try {
        end = scratch->ReadInto(stream, start, version);
    } catch (const Exception&) {
        scratch->Release();
        FLoadResult = lrUnknownFormat;
        return start;
    } catch (const std::bad_alloc&) {
        scratch->Release();
        FLoadResult = lrUnknownFormat;
        return start;
    }
    if (version == 2) {
        // A version 2 map has no script data: keep ours.
        std::swap(scratch->FScriptData, FScriptData);
    }
    TakeOver(*scratch);
    // After the takeover the scratch document holds our former contents, and this drops its
    // reference to them.
    scratch->Release();
    if (FPages->get_Count() > 0) FPages->set_CurrentPage(0);
    return end;
}

int64_t TMapDocument::ReadInto(TStream& stream, int64_t start, uint32_t version)
{
    int64_t pos = start + 12;
    pos = FDefs->ReadFromStream(stream, pos);
    pos = FValues->ReadFromStream(stream, pos);
    // Must follow both reads, as they may replace the definitions and values that the constructor
    // prepared.
    EnsureParams();
    ReadRecordHeader(stream, pos);
    pos = FMapMarks->ReadFromStream(stream, pos);
    ReadRecordHeader(stream, pos);
    pos = FCommMarks->ReadFromStream(stream, pos);
    ReadRecordHeader(stream, pos);
    pos = FLevelLibrary->ReadFromStream(stream, pos);
    ReadRecordHeader(stream, pos);
    pos = FPages->ReadFromStream(stream, pos);
    // The data may end after the pages, in which case the script data stays as the constructor
    // made it. Version 2 never gets here.
    if (version >= 3 && pos < stream.Size()) {
        if (version == 4) {
            TRecordHeader h = ReadRecordHeader(stream, pos);
            // In version 4 one other record may stand between the pages and the script data. If
            // the tag is neither of the two script tags, the record is skipped by its end
            // position; otherwise pos stays, so that Load sees the record from its header on.
            if (h.Tag != ScriptDataTagV1 && h.Tag != ScriptDataTagV2) pos = h.End;
        }
        if (pos < stream.Size()) pos = FScriptData->Load(stream, pos);
    }
    DeclareGuids();
    return pos;
}

void TMapDocument::TakeOver(TMapDocument& other)
{
    // Our lists stay (a host may hold them): what was read moves into them, and our
    // old contents go with the scratch document.
    std::swap(FDefs, other.FDefs);
    FValues->SwapContents(*other.FValues);
    FMapMarks->SwapContents(*other.FMapMarks);
    FCommMarks->SwapContents(*other.FCommMarks);
    FLevelLibrary->SwapContents(*other.FLevelLibrary);
    std::swap(FScriptData, other.FScriptData);
    // The layers read into the scratch document reach it through its links: those
    // now answer for this document, and ours for the scratch one until it goes.
    for (auto& link : other.FLinks) link->Retarget(this);
    for (auto& link : FLinks) link->Retarget(&other);
    std::swap(FLinks, other.FLinks);
    // Last, as the pages take the icon libraries of their new document.
    FPages->SwapContents(*other.FPages);
}

bool TMapDocument::ReadCommIconFile(const std::string& fileName)
{
    TMemoryStream data;
    uint32_t tag = 0;
    try {
        data.LoadFromFile(fileName);
        // The tag is only peeked at to turn away other files early. It is the first word of the
        // icon record, so the reads below start at 0 again.
        tag = data.ReadU32();
    } catch (const Exception&) {
        return false;
    }
    if (tag != MarksRecordTagOld && tag != MarksRecordTag) return false;
    // Read into scratch libraries first so a damaged file changes nothing.
    try {
        TOwned<TMapMarks> marks(new TMapMarks);
        TOwned<TMapCommLevels> levels(new TMapCommLevels(FCommMarks, nullptr));
        int64_t pos = marks->ReadFromStream(data, 0);
        ReadRecordHeader(data, pos);
        levels->ReadFromStream(data, pos);
    } catch (const Exception&) {
        return false;
    }
    // The stored libraries are good: read them for real into ours.
    int64_t pos = FCommMarks->ReadFromStream(data, 0);
    FLevelLibrary->ReadFromStream(data, pos);
    return true;
}

void TMapDocument::LoadBaseLibrary(const std::string& fileName)
{
    if (!ReadCommIconFile(fileName)) {
        // An unreadable file is no error for the caller: the library gets its base level and no
        // icon is touched.
        AddBaseLibraryLevel(*FLevelLibrary);
        return;
    }
    FCommMarks->DeclareParam(ParamIdGuid, ParamNameGuid, ptString);
    for (int i = 0; i < FCommMarks->get_Count(); ++i) {
        TObjectParam* values = FCommMarks->get_Items(i)->get_Params();
        // Icons that bring a GUID from the file keep it, so references by GUID stay valid from one
        // load to the next.
        if (values->ValueText(ParamIdGuid).empty()) values->SetValueText(ParamIdGuid, NewGuidText());
    }
}
