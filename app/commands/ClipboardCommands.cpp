/*
 * Moves map items between the current page and the clipboard as serialized map documents. Copying
 * fills a temporary document and saves it to bytes; pasting loads such bytes into another
 * temporary document, appends its items to the current layer or level, shifts them and leaves them
 * selected. The host's current level index picks the kind of item on both paths: -1 means objects
 * of the current layer, another value means communications of that level. Icon indices are valid
 * only inside one document's libraries, so a paste has to translate them before the new items can
 * use them.
 */
#include "app/commands/ClipboardCommands.h"

#include <unordered_map>

#include "app/commands/EditCommands_p.h"
#include "app/commands/EditHost.h"
#include "platform/gdi/Geometry.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/core/CountedRef.h"
#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommStatus.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

using namespace editing;

namespace {

// Reads the first four bytes as a little-endian number, so 02 00 01 00 gives 0x00010002. A stream
// shorter than that gives 0, and the pointer is then never read.
uint32_t TagAt(const TMemoryStream& stream)
{
    const uint8_t* p = stream.Memory();
    return stream.Data().size() < 4
               ? 0
               : uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Copies of single items go through their file records in one scratch stream.
class TScratch {
public:
    // The kind is not asked of the source: it comes from the tag at the start of the record just
    // written, which is why the record must begin at offset 0. When the target yields no object
    // for that kind, made is set to null and the caller has to check it.
    void Object(const TMapObject& from, TMapObjects& to, TMapObject** made)
    {
        Reset();
        from.WriteToStream(FStream, 0);
        int added = to.Add(TMapObjects::KindFromTag(TagAt(FStream)));
        *made = to.get_MapObject(added);
        if (!*made) return;
        (*made)->ReadFromStream(FStream, 0);
        (*made)->EnsureParamValues();
    }
    // Appends a new communication and fills it from the source's record, so the copy comes back
    // with the source's icon indices, which a paste must still translate.
    TMapComm* Comm(const TMapComm& from, TMapComms& to)
    {
        Reset();
        from.WriteToStream(FStream, 0);
        TMapComm* made = to.CommObject(to.Add());
        made->ReadFromStream(FStream, 0);
        made->EnsureParams();
        return made;
    }
    void Mark(const TMapMark& from, TMapMark& to)
    {
        Reset();
        from.WriteToStream(FStream, 0);
        to.ReadFromStream(FStream, 0);
    }
    TMemoryStream& Stream() { return FStream; }
    // Has to run before each new record or block: a short record written over a longer one would
    // leave the old tail in the stream, and CopyBytes returns the whole stream as its result.
    void Reset()
    {
        FStream.Clear();
        FStream.SetPosition(0);
    }

private:
    TMemoryStream FStream;
};

// Icon indices of the clipboard's libraries mapped into the current map by GUID, each
// looked up once; an index that names no entry maps to -1.
class TIconMap {
public:
    // Keeps a reference, so the scratch must outlive the map. The caches are keyed by index alone,
    // which ties one instance to a single pair of source and target libraries.
    TIconMap(TScratch& scratch) : FScratch(scratch) {}

    int32_t Object(TMapObjects* from, TMapObjects* to, int32_t index)
    {
        // The -1 is stored before the search, so the early returns below leave a remembered
        // failure. If index 5 has its GUID at position 2 of the target, the first call stores 2
        // and later calls for 5 return it without a search.
        auto [it, fresh] = FObjects.try_emplace(index, -1);
        if (!fresh) return it->second;
        TMapObject* entry = from ? from->get_MapObject(index) : nullptr;
        if (!entry || !to) return -1;
        // An entry with the same GUID is used as it stands; the clipboard's version is copied in
        // only when the target has none.
        int found = to->FindByGuid(entry->get_Params()->ValueText(ObjectGuidParamId));
        if (found < 0) {
            TMapObject* made = nullptr;
            FScratch.Object(*entry, *to, &made);
            found = made ? to->IndexOf(made) : -1;
        }
        return it->second = found;
    }

    // Works as Object does, but with its own cache, because object icons and communication marks
    // are numbered in separate libraries.
    int32_t Mark(TMapMarks* from, TMapMarks* to, int32_t index)
    {
        auto [it, fresh] = FMarks.try_emplace(index, -1);
        if (!fresh) return it->second;
        TMapMark* mark = from ? from->get_Items(index) : nullptr;
        if (!mark || !to) return -1;
        int found = to->FindByGuid(mark->get_Params()->ValueText(MarkGuidParamId));
        if (found < 0) {
            found = to->Add();
            if (TMapMark* made = to->get_Items(found))
                FScratch.Mark(*mark, *made);
            else
                found = -1;
        }
        return it->second = found;
    }

private:
    TScratch& FScratch;
    std::unordered_map<int32_t, int32_t> FObjects, FMarks;
};

} // namespace

// With a page but nothing selected the result is still a complete map, just without items, so
// copying then replaces what the clipboard held.
std::vector<uint8_t> TClipboardCommands::CopyBytes()
{
    TMapDocument* document = H.Document();
    TMapPage* page = CurrentPage(document);
    if (!page) return {};
    TOwned<TMapDocument> temp(new TMapDocument);
    TScratch scratch;
    // The whole icon libraries, through their blocks.
    document->MapMarks()->WriteToStream(scratch.Stream(), 0);
    temp->MapMarks()->ReadFromStream(scratch.Stream(), 0);
    // The second library is also written from offset 0 and needs an empty stream.
    scratch.Reset();
    document->CommMarks()->WriteToStream(scratch.Stream(), 0);
    temp->CommMarks()->ReadFromStream(scratch.Stream(), 0);
    TMapPage* tp = temp->Pages()->Page(temp->Pages()->Add(page->Radius, page->Discret));
    // Paste insists on both a layer and a level, so both are created here although only one of
    // them gets items.
    tp->CurrentLayerIndex = tp->AddLayer();
    tp->Communications()->Add();
    const int levelIndex = H.GetCurrentCommLevel();
    if (levelIndex == -1) {
        if (TMapObjects* layer = page->CurrentLayer()) {
            std::vector<const TMapObject*> selected;
            for (int i = 0; i < layer->get_Count(); ++i)
                if (TMapObject* o = layer->get_MapObject(i); o->Selected) selected.push_back(o);
            tp->Layer(0)->AppendCopies(selected);
        }
    } else if (TMapComms* level = LevelOf(page, levelIndex)) {
        TMapComms* to = tp->Communications()->Layer(0);
        for (int i = 0; i < level->get_Count(); ++i)
            if (TMapComm* c = level->CommObject(i); c->Selected) scratch.Comm(*c, *to);
    }
    // Drops the library block or the last communication record, so that the returned bytes hold
    // the saved document alone.
    scratch.Reset();
    temp->SaveToStream(scratch.Stream(), 0);
    return scratch.Stream().Data();
}

void TClipboardCommands::N32Click()
{
    // Without this check the empty result of CopyBytes would overwrite the clipboard.
    if (!CurrentPage(H.Document())) return;
    H.Clipboard().SetData(H.ClipboardFormat(), CopyBytes());
}

void TClipboardCommands::N35Click()
{
    TMapPage* page = CurrentPage(H.Document());
    if (!page) return;
    // The polygon or line under construction may be among the selected items.
    H.EndConstructions();
    // The copy must come before the deletion, since it collects the items by their selection.
    N32Click();
    DeleteSelection(page, H.GetCurrentCommLevel());
    H.Repaint();
}

void TClipboardCommands::N33Click()
{
    std::vector<uint8_t> bytes;
    H.Clipboard().GetData(H.ClipboardFormat(), bytes);
    PasteBytes(bytes);
}

void TClipboardCommands::PasteBytes(const std::vector<uint8_t>& bytes)
{
    TMapDocument* document = H.Document();
    TMapPage* page = CurrentPage(document);
    TOwned<TMapDocument> temp(new TMapDocument);
    // Empty input skips the load, and the page check below then decides on the untouched temporary
    // document.
    if (!bytes.empty()) {
        TMemoryStream stream(bytes);
        temp->LoadFromStream(stream, 0);
        if (ModelOptions().LoadMessages) {
            if (temp->LoadResult() == lrUnknownFormat) H.ShowReaderMessage(Utf8ToAnsi("Неизвестный формат файла"));
            if (temp->LoadResult() == lrUnsupportedVersion)
                H.ShowReaderMessage(Utf8ToAnsi("Неподдерживаемая версия файла"));
        }
    }
    TMapPage* tp = temp->Pages()->Page(0);
    // The current map has not been changed up to this point, so leaving here costs only a repaint.
    if (!page || !tp || tp->LayerCount() < 1 || !tp->Communications() || tp->Communications()->get_Count() < 1) {
        H.Repaint();
        return;
    }
    int32_t left = 0, top = 0, width = 0, height = 0, vx = 0, vy = 0;
    tp->GetSize(left, top, width, height);
    page->GetViewCoord(vx, vy);
    // The top-left corner of the pasted group lands on that of the visible area.
    const int32_t dx = Clamp32(int64_t(vx) - left), dy = Clamp32(int64_t(vy) - top);
    TScratch scratch;
    TIconMap icons(scratch);
    const int levelIndex = H.GetCurrentCommLevel();
    // The mode is that of the moment of pasting. Objects pasted while a level is current find an
    // empty source level: nothing is added, but the level's selection is cleared.
    if (levelIndex == -1) {
        TMapObjects* layer = page->CurrentLayer();
        if (layer) {
            layer->ClearSelection();
            TMapObjects* from = tp->Layer(0);
            std::vector<const TMapObject*> objects;
            std::vector<int32_t> mapped;
            for (int i = 0; i < from->get_Count(); ++i) {
                TMapObject* o = from->get_MapObject(i);
                int32_t index = -1;
                // Lines and icons alone have their index translated; other kinds keep the -1 set
                // above.
                if ((o->get_Type() == okLine || o->get_Type() == okIcon) && o->get_MarkIndex() != -1)
                    index = icons.Object(temp->MapMarks(), document->MapMarks(), o->get_MarkIndex());
                objects.push_back(o);
                mapped.push_back(index);
            }
            // Relies on the copies being appended in the order of the list. If the layer held 10
            // objects and 3 are pasted, first is 10 and objects 10 to 12 take mapped entries 0 to
            // 2.
            const int first = layer->AppendCopies(objects);
            for (int i = first; i < layer->get_Count(); ++i) {
                TMapObject* made = layer->get_MapObject(i);
                made->Move(dx, dy);
                made->set_MarkIndex(mapped[size_t(i - first)]);
                made->Selected = 1;
            }
        }
    } else if (TMapComms* level = LevelOf(page, levelIndex)) {
        level->ClearSelection();
        TMapComms* from = tp->Communications()->Layer(0);
        TMapMarks* fromMarks = temp->CommMarks();
        for (int i = 0; i < from->get_Count(); ++i) {
            TMapComm* c = from->CommObject(i);
            TMapComm* made = scratch.Comm(*c, *level);
            TMapCommStatus* states = made->get_State();
            const TMapCommStatus* source = c->get_State();
            // Runs to the smaller of the two state counts. A state without a mark keeps its -1.
            for (int s = 0; states && source && s < source->get_Count() && s < states->get_Count(); ++s) {
                int32_t mark = source->StateMarkIndex(s);
                if (mark != -1) mark = icons.Mark(fromMarks, document->CommMarks(), mark);
                states->SetStateMarkIndex(s, mark);
            }
            const int32_t fill = c->get_FillMarkIndex();
            // A fill index outside the clipboard's library, negative ones included, stays as the
            // record brought it.
            if (fill >= 0 && fill < fromMarks->get_Count())
                made->set_FillMarkIndex(icons.Mark(fromMarks, document->CommMarks(), fill));
            if (states) {
                // The current state is applied again only after the mark indices have been
                // rewritten, so that it works with those of this map.
                int current = states->CurrentState();
                if (current >= 0) states->ApplyState(current);
            }
            made->Move(dx, dy, false);
            made->Selected = 1;
        }
    }
    H.Repaint();
}

void TClipboardCommands::N34Click()
{
    // Select all covers just the objects of the current layer; while a level is current it does
    // nothing.
    if (H.GetCurrentCommLevel() != -1) return;
    TMapPage* page = CurrentPage(H.Document());
    TMapObjects* layer = page ? page->CurrentLayer() : nullptr;
    if (!layer) return;
    for (int i = 0; i < layer->get_Count(); ++i) layer->get_MapObject(i)->Selected = 1;
    H.Repaint();
}

// Tests for the format without reading the data, so unusable content shows itself only when it is
// pasted.
bool TClipboardCommands::PasteOffered() { return H.Clipboard().HasFormat(H.ClipboardFormat()); }
