/*
 * Keeps an ordered list of counted icons together with the schema they are made with, and reads
 * and writes both as one tagged record, on a stream or in memory. Edits come in a plain form and
 * in a notified form, which checks the index, asks the listener and then runs the plain one. Both
 * readers build the new schema and icons in a separate state object and swap them in once the
 * whole record has been parsed. The mobile writer instead measures each icon against the length
 * limit before it joins the list.
 */
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/core/CountedRef.h"

#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/RecordFraming.h"
#include "trelvane/model/params/Params.h"

namespace {

void AddDefaultParams(TParams& defs)
{
    // Add leaves a definition that is there already alone.
    defs.Add(MarkKeyParamId, "MarkKey", ptString);
    defs.Add(MarkNameParamId, "MarkName", ptString);
    defs.Add(MarkCaptionParamId, "Caption", ptString);
}

// A private copy of a schema through its memory image.
TParams* CloneParams(const TParams& source)
{
    // The first call has a null buffer and only counts, which sizes the vector; the second fills
    // it from the same unchanged schema.
    std::vector<uint8_t> image(static_cast<size_t>(source.WriteToBuffer(nullptr, 0)));
    source.WriteToBuffer(image.data(), 0);
    TOwned<TParams> copy(new TParams());
    copy->ReadFromBuffer(image.data(), static_cast<int64_t>(image.size()), 0);
    return copy.Take();
}

void ReleaseAll(std::vector<TMapMark*>& items)
{
    for (TMapMark* m : items) m->Release();
    items.clear();
}

// What a library read builds before it replaces the library's contents.
struct TMarksReadState {
    TParams* Definitions = nullptr;
    std::vector<TMapMark*> Items;

    // Serves both ways out of a read: after an exception it releases the half-built icons and
    // schema, after the final swap it releases the library's former schema.
    ~TMarksReadState()
    {
        ReleaseAll(Items);
        if (Definitions) Definitions->Release();
    }
};

} // namespace

TMapMarks::TMapMarks() : FDefinitions(new TParams()) { EnsureDefaultParams(); }

TMapMarks::~TMapMarks()
{
    Clear();
    // Gives up just the library's own reference; an icon still held elsewhere keeps the schema
    // alive through its own.
    FDefinitions->Release();
}

void TMapMarks::Clear() { ReleaseAll(FItems); }

TMapMark* TMapMarks::NewMark() const { return new TMapMark(FDefinitions); }

TMapMark* TMapMarks::get_Items(int i) const
{
    return i >= 0 && i < get_Count() ? FItems[static_cast<size_t>(i)] : nullptr;
}

int TMapMarks::Add()
{
    FItems.push_back(NewMark());
    return get_Count() - 1;
}

int TMapMarks::Insert(int i)
{
    if (i < 0 || i > get_Count()) return -1;
    FItems.insert(FItems.begin() + i, NewMark());
    return i;
}

void TMapMarks::Delete(int i)
{
    if (i < 0 || i >= get_Count()) return;
    TMapMark* m = FItems[static_cast<size_t>(i)];
    // Taken out of the list before the release, so the list does not hold a pointer to an icon
    // that may already be gone.
    FItems.erase(FItems.begin() + i);
    m->Release();
}

void TMapMarks::MoveRight(int i)
{
    // The last icon has no right neighbour: of 3 icons, 0 and 1 pass. In an empty library the
    // bound is -2, so no index passes.
    if (i < 0 || i > get_Count() - 2) return;
    std::swap(FItems[static_cast<size_t>(i)], FItems[static_cast<size_t>(i) + 1]);
}

void TMapMarks::MoveLeft(int i)
{
    if (i < 1 || i > get_Count() - 1) return;
    std::swap(FItems[static_cast<size_t>(i) - 1], FItems[static_cast<size_t>(i)]);
}

int TMapMarks::InsertNotified(int i, TMarkIndexListener* listener)
{
    if (i < 0 || i > get_Count()) return -1;
    bool allow = true;
    // The listener is called before the change and still sees the old order and count.
    if (listener) listener->MarkInserted(*this, i, allow);
    return allow ? Insert(i) : -1;
}

bool TMapMarks::DeleteNotified(int i, TMarkIndexListener* listener)
{
    if (i < 0 || i >= get_Count()) return false;
    bool allow = true;
    if (listener) listener->MarkDelete(*this, i, allow);
    if (!allow) return false;
    Delete(i);
    return true;
}

bool TMapMarks::MoveRightNotified(int i, TMarkIndexListener* listener)
{
    if (i < 0 || i > get_Count() - 2) return false;
    bool allow = true;
    if (listener) listener->MarksSwapped(*this, i, i + 1, allow);
    if (!allow) return false;
    MoveRight(i);
    return true;
}

bool TMapMarks::MoveLeftNotified(int i, TMarkIndexListener* listener)
{
    if (i < 1 || i > get_Count() - 1) return false;
    bool allow = true;
    // The moving icon comes first and its new place second: moving icon 1 left passes 1 and 0, so
    // a listener must not expect a < b.
    if (listener) listener->MarksSwapped(*this, i, i - 1, allow);
    if (!allow) return false;
    MoveLeft(i);
    return true;
}

int TMapMarks::FindByGuid(const AnsiString& guid) const
{
    for (int i = 0; i < get_Count(); ++i)
        if (FItems[static_cast<size_t>(i)]->get_Params()->ValueText(MarkGuidParamId) == guid) return i;
    return -1;
}

void TMapMarks::EnsureDefaultParams() { AddDefaultParams(*FDefinitions); }

void TMapMarks::DeclareParam(int32_t id, const AnsiString& name, int32_t type)
{
    // A taken ID ends the call here; the name and type of the existing definition are not
    // compared.
    if (FDefinitions->FindById(id)) return;
    FDefinitions->Add(id, name, type);
    // Icons made earlier took their values from the schema as it stood then, so the new one has to
    // be added to them here.
    for (TMapMark* m : FItems)
        if (!m->get_Params()->HasValue(id)) m->get_Params()->AddValue(id, AnsiString());
}

// --- records ---

int64_t TMapMarks::WriteToStream(TStream& stream, int64_t start) const
{
    TRecordWriter w(stream, start, MarksRecordTag);
    // The body begins behind the 8-byte tag and length. Nested writers take an absolute position
    // and answer their byte count, which keeps pos at the end of the last record.
    int64_t pos = start + 8;
    pos += FDefinitions->WriteToStream(stream, pos);
    for (TMapMark* m : FItems) pos += m->WriteToStream(stream, pos);
    return w.Finish();
}

int64_t TMapMarks::ReadFromStream(TStream& stream, int64_t start)
{
    TRecordHeader h = ReadRecordHeader(stream, start);
    if (h.Tag != MarksRecordTag && h.Tag != MarksRecordTagOld) {
        // A foreign tag is not an error: the library is emptied and the record skipped by its
        // length, so the caller can go on behind it.
        Clear();
        stream.SetPosition(h.End);
        return h.End;
    }
    TMarksReadState st;
    int64_t pos = h.BodyStart;
    if (h.Tag == MarksRecordTag) {
        ReadRecordHeader(stream, pos, h.End); // the schema lies inside the library
        st.Definitions = new TParams();
        pos = st.Definitions->ReadFromStream(stream, pos, h.End);
    } else {
        // The older form keeps the schema; a copy, so a damaged record changes nothing.
        st.Definitions = CloneParams(*FDefinitions);
    }
    // Done before any icon is made, so that icons are constructed from a schema that has the
    // default IDs even when the stored one lacks them.
    AddDefaultParams(*st.Definitions);
    while (pos < h.End) {
        // The result is dropped; the call is here for its bound, because the icon's own reader is
        // not told where the library ends.
        ReadRecordHeader(stream, pos, h.End);
        // The state owns the icon before its reader runs, so an exception there does not leak it.
        st.Items.push_back(new TMapMark(st.Definitions));
        pos = st.Items.back()->ReadFromStream(stream, pos);
    }
    for (size_t i = 0; i < st.Items.size(); ++i) {
        TObjectParam* values = st.Items[i]->get_Params();
        // Numbered by position from 0: a nameless third icon becomes Mark_2.
        if (values->ValueText(MarkNameParamId).empty())
            values->SetValueText(MarkNameParamId, "Mark_" + IntToStr(static_cast<int64_t>(i)));
    }
    // Parsing is over here. FItems is emptied first, so after the swaps the state holds no icons
    // and just the old schema.
    Clear();
    std::swap(FItems, st.Items);
    std::swap(FDefinitions, st.Definitions);
    stream.SetPosition(h.End);
    return h.End;
}

int64_t TMapMarks::WriteToBuffer(uint8_t* buffer, int64_t offset) const
{
    TBufferWriter w(buffer, offset);
    w.U32(MarksRecordTag);
    w.U32(0);
    int64_t pos = w.Position();
    pos += FDefinitions->WriteToBuffer(buffer, pos);
    for (TMapMark* m : FItems) pos += m->WriteToBuffer(buffer, pos);
    // The zero written above held this place. A 100-byte body at offset 16 leaves pos at 124: 100
    // is stored and 108 answered.
    w.PatchU32(offset + 4, static_cast<uint32_t>(pos - offset - 8));
    return pos - offset;
}

int64_t TMapMarks::ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset)
{
    TBufferReader r(buffer, size, offset);
    uint32_t tag = r.U32();
    uint32_t length = r.U32();
    int64_t end = offset + 8 + int64_t(length);
    // Tested before the tag, so a record of a foreign kind must lie inside the image too.
    if (end > size) throw EReadError("Icon library past the end of the image");
    if (tag != MarksRecordTag && tag != MarksRecordTagOld) {
        Clear();
        return end;
    }
    TMarksReadState st;
    int64_t pos = offset + 8;
    if (tag == MarksRecordTag) {
        st.Definitions = new TParams();
        // The library's end bounds every nested record.
        pos = st.Definitions->ReadFromBuffer(buffer, end, pos);
    } else {
        st.Definitions = CloneParams(*FDefinitions);
    }
    AddDefaultParams(*st.Definitions);
    while (pos < end) {
        st.Items.push_back(new TMapMark(st.Definitions));
        pos = st.Items.back()->ReadFromBuffer(buffer, end, pos);
    }
    Clear();
    std::swap(FItems, st.Items);
    std::swap(FDefinitions, st.Definitions);
    return end;
}

// --- mobile record ---

int64_t TMapMarks::WriteMobile(TStream& stream, int64_t position, TMobileOmissions* omitted) const
{
    TMobileRecord list(MobileMarkListClass, 1);
    for (int i = 0; i < get_Count(); ++i) {
        TBigEndianWriter rec;
        // Collected apart, because these figures count as omitted only if the icon itself is kept;
        // otherwise a single entry with figure -1 stands for the whole icon.
        TMobileOmissions markOmitted;
        FItems[static_cast<size_t>(i)]->AppendMobile(rec, &markOmitted, i);
        if (list.BodySize() + rec.Size() <= TMobileRecord::MaxBody) {
            list.Append(rec);
            if (omitted) omitted->insert(omitted->end(), markOmitted.begin(), markOmitted.end());
            continue;
        }
        if (omitted) omitted->push_back({i, -1, moRecordTooLong});
        // An icon without figures keeps the place, and so the number, of the later icons.
        TMobileRecord empty(MobileMarkClass, 1);
        if (list.BodySize() + empty.Size() <= TMobileRecord::MaxBody) empty.AppendTo(list);
    }
    list.End(); // fits: every icon was checked against the length above
    stream.SetPosition(position);
    stream.WriteBuffer(list.Data().data(), static_cast<int64_t>(list.Size()));
    return static_cast<int64_t>(list.Size());
}
