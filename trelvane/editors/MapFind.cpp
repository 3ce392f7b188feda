/*
 * Runs the map's search window: the user types lines of text, picks a layer, and double-clicks a
 * hit to have its position handed to OnFocus. SetPage takes a page and fills the boxes; Find turns
 * the memo's lines into terms and passes them to FindMapObjects, which makes a single walk over
 * the objects through TTermMatches and then narrows the matches line by line along the owner
 * names. The hits are held by reference in FHits, in the same order as the rows of the result
 * list, so a row number is also an index into FHits. Any change of that list has to go with a
 * change of FHits.
 */
#include "trelvane/editors/MapFind.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/controls/ListBox.h"
#include "platform/vcl/controls/PageControl.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/core/Screen.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

AnsiString R(const char* utf8) { return Utf8ToAnsi(utf8); }

// The IDs behind the names, looked up once per schema: every object of a layer
// shares its layer's.
struct TNameIds {
    // Schemas are compared by address. The null start value agrees with the IDs of -1, so a first
    // call with a null schema may return early.
    const TParams* Schema = nullptr;
    int32_t Name = -1, Caption = -1, Owner = -1;
    void For(const TParams* schema)
    {
        if (schema == Schema) return;
        Schema = schema;
        auto id = [&](const char* name) {
            // A name the schema lacks gets -1, which TextOf answers with an empty text.
            const TParam* def = schema ? schema->Item(schema->IndexOfName(name)) : nullptr;
            return def ? def->ID() : -1;
        };
        Name = id("ObjectName");
        Caption = id("Caption");
        Owner = id("Owner");
    }
};

AnsiString TextOf(const TObjectParam* values, int32_t id)
{
    return values && id >= 0 ? values->ValueText(id) : AnsiString();
}

// The code page's lower case, byte by byte (what AnsiLowerCase does to a text).
const unsigned char* LowerTable()
{
    // Built at the first call and kept, so the lower-casing of a whole search costs one table
    // look-up per byte.
    static const auto table = [] {
        std::array<unsigned char, 256> t{};
        // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop
        // would never end.
        for (int c = 0; c < 256; ++c)
            t[size_t(c)] = static_cast<unsigned char>(AnsiLowerCase(AnsiString(1, char(c)))[0]);
        return t;
    }();
    return table.data();
}

// The text of a value, read in place for a string (as the values' own text form
// reads it: up to the first zero byte), through that form for other types.
class TValueReader {
public:
    // The view points either into the value's own bytes or into FOther. The next non-string value
    // read through the same reader overwrites FOther, so texts needed at the same time take a
    // reader each.
    std::string_view Text(const TObjectParam& values, const TParamValue& v)
    {
        if (v.TypeCode != ptString) {
            FOther = values.ValueText(int32_t(v.ID));
            return FOther;
        }
        // The smaller of the stated size and the bytes really held bounds the read.
        const size_t n = std::min<size_t>(v.Size, v.Data.size());
        const auto* bytes = reinterpret_cast<const char*>(v.Data.data());
        const void* zero = n ? std::memchr(bytes, 0, n) : nullptr;
        return std::string_view(bytes, zero ? size_t(static_cast<const char*>(zero) - bytes) : n);
    }

private:
    AnsiString FOther;
};

// Names are short: a plain scan for the first byte beats the library's search, whose
// set-up costs more than the scan. An empty term or an empty text never matches.
bool Contains(std::string_view text, std::string_view term)
{
    // The length test also guards the subtraction below: a text of 2 and a term of 3 would wrap
    // the unsigned difference to a huge last position.
    if (term.empty() || term.size() > text.size()) return false;
    const size_t m = term.size();
    // The last start position is included: with a text of 5 bytes and a term of 2, starts 0 to 3
    // are tried.
    for (size_t i = 0, last = text.size() - m; i <= last; ++i) {
        size_t j = 0;
        while (j < m && text[i + j] == term[j]) ++j;
        if (j == m) return true;
    }
    return false;
}

// One walk over the objects for all terms at once: each object's name and caption are
// read and lower-cased once and tested against every term; an object that a later
// term matches keeps its owner for the chain.
class TTermMatches {
public:
    struct TEntry {
        TMapObject* Object;
        // A position and length in the shared Owners string, not a view, since that string may
        // move while it grows.
        uint32_t Owner, OwnerLength;
    };

    // The terms must already be in lower case, as only the objects' texts are lowered here. A
    // negative layer walks the whole page.
    TTermMatches(const TMapPage& page, int layer, const std::vector<AnsiString>& lowerTerms)
        : PerTerm(lowerTerms.size())
    {
        const int first = layer < 0 ? 0 : layer, last = layer < 0 ? page.LayerCount() - 1 : layer;
        size_t count = 0;
        for (int l = first; l <= last; ++l)
            if (const TMapObjects* objects = page.Layer(l)) count += size_t(objects->get_Count());
        Entries.reserve(count);
        // Reserved for the worst case, every object matching every term.
        for (auto& list : PerTerm) list.reserve(count);
        TNameIds ids;
        TValueReader name, caption, owner;
        const unsigned char* table = LowerTable();
        // Two buffers, because the views of name and caption must both stay valid until the terms
        // have been tested.
        std::string lowerName, lowerCaption;
        auto lower = [table](std::string_view s, std::string& out) -> std::string_view {
            out.resize(s.size());
            for (size_t k = 0; k < s.size(); ++k) out[k] = char(table[static_cast<unsigned char>(s[k])]);
            return out;
        };
        // Owners matter only from the second term on. With a single term hasOwner starts out true,
        // so the scan over the values can stop once name and caption are found.
        const bool chain = lowerTerms.size() > 1;
        for (int l = first; l <= last; ++l) {
            const TMapObjects* objects = page.Layer(l);
            if (!objects) continue;
            for (int i = 0; i < objects->get_Count(); ++i) {
                TMapObject* o = objects->get_MapObject(i);
                const TObjectParam* values = o->get_Params();
                if (!values) continue;
                ids.For(values->Schema());
                // The first value of an ID is the one its text form reads.
                std::string_view n, c, w;
                bool hasName = false, hasCaption = false, hasOwner = !chain;
                for (int v = 0; v < values->get_Count() && !(hasName && hasCaption && hasOwner); ++v) {
                    const TParamValue& pv = *values->Value(v);
                    const auto id = int32_t(pv.ID);
                    if (!hasName && id == ids.Name) {
                        n = lower(name.Text(*values, pv), lowerName);
                        hasName = true;
                    } else if (!hasCaption && id == ids.Caption) {
                        c = lower(caption.Text(*values, pv), lowerCaption);
                        hasCaption = true;
                    } else if (!hasOwner && id == ids.Owner) {
                        // The owner keeps its case: it is later compared whole with object names,
                        // not searched for a term.
                        w = owner.Text(*values, pv);
                        hasOwner = true;
                    }
                }
                // Marks an object no term has matched yet; the first match creates its entry and
                // later terms reuse it.
                uint32_t entry = UINT32_MAX;
                for (size_t k = 0; k < lowerTerms.size(); ++k) {
                    if (!Contains(n, lowerTerms[k]) && !Contains(c, lowerTerms[k])) continue;
                    if (entry == UINT32_MAX) {
                        entry = uint32_t(Entries.size());
                        // The offset is taken before the owner is appended: with 2 bytes already
                        // stored and an owner of 3, the entry gets offset 2 and length 3.
                        Entries.push_back(TEntry{o, uint32_t(Owners.size()), uint32_t(w.size())});
                        Owners += w;
                    }
                    PerTerm[k].push_back(entry);
                }
            }
        }
    }

    // The view holds as long as Owners is unchanged, which is the case once the constructor is
    // done.
    std::string_view Owner(const TEntry& e) const { return std::string_view(Owners).substr(e.Owner, e.OwnerLength); }

    std::vector<TEntry> Entries;
    // The entries each term matches, in page order.
    std::vector<std::vector<uint32_t>> PerTerm;

private:
    std::string Owners;
};

int32_t NameId(const TMapObject& o)
{
    const TParams* schema = o.get_Params() ? o.get_Params()->Schema() : nullptr;
    const TParam* def = schema ? schema->Item(schema->IndexOfName("ObjectName")) : nullptr;
    return def ? def->ID() : -1;
}

AnsiString OwnerText(const TMapObject& o)
{
    return o.get_Params() ? o.get_Params()->ValueTextByName("Owner") : AnsiString();
}

} // namespace

// Each further term steps down one level of ownership. For the terms "pump" and "valve", the first
// keeps objects whose name or caption contains "pump", the second those containing "valve" whose
// Owner is exactly the name of one of the former; only these last are returned. The pointers carry
// no reference, so a caller that keeps them must add its own.
std::vector<TMapObject*> FindMapObjects(const TMapPage& page, int layer, const std::vector<AnsiString>& terms)
{
    std::vector<TMapObject*> hits;
    // Layer -1 means all layers; anything lower finds nothing.
    if (terms.empty() || layer < -1) return hits;
    std::vector<AnsiString> lowerTerms;
    for (const AnsiString& t : terms) lowerTerms.push_back(AnsiLowerCase(t));
    const TTermMatches matches(page, layer, lowerTerms);
    std::vector<uint32_t> current = matches.PerTerm[0];
    // An empty term has no matches, so one anywhere in the chain leaves the result empty.
    for (size_t k = 1; k < terms.size() && !current.empty(); ++k) {
        // The owners a hit of this line may have: the names of the hits before, so
        // that each object is checked once, not against every hit before.
        std::vector<AnsiString> names;
        names.reserve(current.size());
        for (uint32_t e : current) {
            const TMapObject& o = *matches.Entries[e].Object;
            AnsiString name = TextOf(o.get_Params(), NameId(o));
            // Unnamed hits are left out, otherwise every object without an owner would pass as
            // theirs.
            if (!name.empty()) names.push_back(std::move(name));
        }
        // The set holds views into the strings of names, so that vector must not change while the
        // set is in use.
        const std::unordered_set<std::string_view> owners(names.begin(), names.end());
        std::vector<uint32_t> next;
        for (uint32_t e : matches.PerTerm[k])
            if (owners.count(matches.Owner(matches.Entries[e]))) next.push_back(e);
        current = std::move(next);
    }
    hits.reserve(current.size());
    for (uint32_t e : current) hits.push_back(matches.Entries[e].Object);
    return hits;
}

// The controls are created with FForm as their owner and go with it, which is why the destructor
// deletes only the form.
TMapFind::TMapFind(TWinControl* parent)
{
    FForm = new TForm(parent);
    FForm->SetFormStyle(fsStayOnTop);
    if (parent) FForm->SetBorderStyle(bsNone);
    FForm->SetCaption(R("Поиск объекта"));
    FForm->SetMinSize(300, 270);
    FForm->SetBounds(10, 50, 300, 270);

    FPageControl = new TPageControl(FForm);
    FPageControl->SetParent(FForm);
    FPageControl->SetAlign(alClient);
    auto* criteria = new TTabSheet(FForm);
    criteria->SetPageControl(FPageControl);
    criteria->SetCaption(R("Критерии поиска"));
    auto* results = new TTabSheet(FForm);
    results->SetPageControl(FPageControl);
    results->SetCaption(R("Результаты"));

    FMemo = new TMemo(FForm);
    FMemo->SetParent(criteria);
    FMemo->SetAlign(alTop);
    FMemo->SetHeight(100);
    FMemo->SetWordWrap(false);
    // A label ends before its box (left 140) whatever the running font makes of it.
    auto label = [&](const char* text, int left, int top) {
        auto* l = new TLabel(FForm);
        l->SetParent(criteria);
        l->SetCaption(R(text));
        // A label 130 wide asked for at 10 moves to 6 and so ends at 136; one wider than 136
        // starts at 0.
        l->SetLeft(std::max(0, std::min(left, 136 - l->Width())));
        l->SetTop(top);
    };
    label("Слои карты:", 60, 125);
    FLayerBox = new TComboBox(FForm);
    FLayerBox->SetParent(criteria);
    FLayerBox->SetBounds(140, 120, 130, FLayerBox->Height());
    label("Уровни коммуникаций:", 10, 145);
    FLevelBox = new TComboBox(FForm);
    FLevelBox->SetParent(criteria);
    FLevelBox->SetBounds(140, 140, 130, FLevelBox->Height());
    FFindButton = new TButton(FForm);
    FFindButton->SetParent(criteria);
    FFindButton->SetCaption(R("Найти"));
    FFindButton->SetTop(FForm->ClientHeight() - FFindButton->Height() - 40);
    FFindButton->SetLeft((FForm->ClientWidth() - FFindButton->Width()) / 2);
    FFindButton->OnClick = Method(this, &TMapFind::Find);

    FResultList = new TListBox(FForm);
    FResultList->SetParent(results);
    FResultList->SetAlign(alClient);
    FResultList->OnDblClick = Method(this, &TMapFind::ResultClick);
    FPageControl->SetActivePageIndex(0);
}

TMapFind::~TMapFind()
{
    // Runs in the body, so the hits are released while FPage still holds the page.
    ClearHits();
    delete FForm;
}

bool TMapFind::get_Visible() const { return FForm->Visible(); }

// Gives back the one reference Find took on each hit; emptying the list keeps it from being given
// back twice.
void TMapFind::ClearHits()
{
    for (TMapObject* o : FHits) o->Release();
    FHits.clear();
}

// Old hits are dropped even when the page stays the same, and the layer list is read afresh.
void TMapFind::SetPage(TMapPage* page)
{
    if (page != FPage.get()) {
        if (page) page->AddRef();
        FPage = TOwned<TMapPage>(page);
    }
    ClearHits();
    FResultList->Items().Clear();
    if (!page) return; // the boxes keep their items
    FLayerBox->Items().Clear();
    // This entry comes first, so a box index is the layer number plus one.
    FLayerBox->Items().Add(R("Все слои"));
    for (int i = 0; i < page->LayerCount(); ++i) {
        const TMapObjects* layer = page->Layer(i);
        // A layer without parameters still gets an empty row, which keeps that numbering intact.
        FLayerBox->Items().Add(layer->get_Params() ? layer->get_Params()->ValueTextByName("LayerName") : AnsiString());
    }
    FLayerBox->SetItemIndex(0);
    FLevelBox->Items().Clear();
    FLevelBox->Items().Add(R("Все уровни"));
    if (const TMapCommLevels* levels = page->Communications())
        for (int i = 0; i < levels->get_Count(); ++i) {
            const TMapComms* level = levels->Layer(i);
            FLevelBox->Items().Add(level->get_Params() ? level->get_Params()->ValueTextByName("LevelName")
                                                       : AnsiString());
        }
    FLevelBox->SetItemIndex(0);
}

void TMapFind::Show(TMapPage* page, int x, int y)
{
    // Only two negative coordinates ask for centring: a form 300 wide on a screen of 1920 goes to
    // x = 810. A single negative one is used as it is.
    if (x < 0 && y < 0) {
        x = (ScreenWidth() - FForm->Width()) / 2;
        y = (ScreenHeight() - FForm->Height()) / 2;
    }
    FForm->SetBounds(x, y, FForm->Width(), FForm->Height());
    SetPage(page);
    FForm->Show();
    FMemo->Clear();
    FPageControl->SetActivePageIndex(0);
}

void TMapFind::Find(TObject*)
{
    TMapPage* page = FPage.get();
    // Without a page or a line the earlier results stay as they were.
    if (!page || FMemo->LineCount() == 0) return;
    std::vector<AnsiString> terms;
    for (int i = 0; i < FMemo->LineCount(); ++i) terms.push_back(FMemo->Line(i));
    // The box's text decides; a chosen item that still reads as its text stands for
    // itself (two layers may share a name).
    const AnsiString text = FLayerBox->Text();
    int item = FLayerBox->ItemIndex();
    if (item < 0 || item >= FLayerBox->Items().Count() || FLayerBox->Items().Strings(item) != text)
        item = FLayerBox->Items().IndexOf(text);
    // Item 0 gives -1, all layers; item 3 gives layer 2; a text matching no item gives -2, which
    // finds nothing, and the result page then opens empty.
    const int layer = item < 0 ? -2 : item - 1;
    ClearHits();
    FHits = FindMapObjects(*page, layer, terms);
    // The references keep the hits alive even if the map drops them while the list is still shown.
    for (TMapObject* o : FHits) o->AddRef();
    FResultList->Items().Clear();
    for (const TMapObject* o : FHits) {
        const TObjectParam* values = o->get_Params();
        AnsiString name = values ? values->ValueTextByName("ObjectName") : AnsiString();
        // An object without a name is listed by its caption; with neither, it still gets a row, so
        // that rows and hits stay in step.
        if (name.empty()) name = values ? values->ValueTextByName("Caption") : AnsiString();
        // The owner stands directly before the name: owner "A1" and name "B2" read "A1B2".
        FResultList->Items().Add(OwnerText(*o) + name);
    }
    FPageControl->SetActivePageIndex(1);
}

void TMapFind::ResultClick(TObject*)
{
    TMapPage* page = FPage.get();
    const int i = FResultList->ItemIndex();
    if (!page || i < 0 || i >= HitCount()) return;
    TMapObject* hit = FHits[size_t(i)];
    // A hit that has left its page's layers since the search (deleted, cut, moved,
    // its layer deleted) leads nowhere.
    bool present = false;
    // Comparing addresses is enough here: the reference in FHits keeps the object alive, so no
    // newer object can have taken its address.
    for (int l = 0; l < page->LayerCount() && !present; ++l) present = page->Layer(l)->IndexOf(hit) >= 0;
    if (!present) return;
    // The target is the caption's position, the object's origin plus the caption offset. The sum
    // is made in 64 bits so that it cannot overflow before Clamp32 sees it.
    if (OnFocus)
        OnFocus(nullptr, Clamp32(int64_t(hit->get_X()) + hit->CaptionX),
                Clamp32(int64_t(hit->get_Y()) + hit->CaptionY));
}
