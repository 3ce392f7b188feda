#include "trelvane/editors/MapFind.h"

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

// The texts of one object that the search reads, each taken once.
struct TFindEntry {
    TMapObject* Object;
    AnsiString Name;      // as stored, for the owner chain and the result line
    AnsiString LowerName; // for matching
    AnsiString LowerCaption;
    AnsiString Owner;
};

// The IDs behind the names, looked up once per schema: every object of a layer
// shares its layer's.
struct TNameIds {
    const TParams* Schema = nullptr;
    int32_t Name = -1, Caption = -1, Owner = -1;
    void For(const TParams* schema)
    {
        if (schema == Schema) return;
        Schema = schema;
        auto id = [&](const char* name) {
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

bool Matches(const TFindEntry& e, const AnsiString& term)
{
    if (term.empty()) return false;
    return (!e.LowerName.empty() && e.LowerName.find(term) != AnsiString::npos) ||
           (!e.LowerCaption.empty() && e.LowerCaption.find(term) != AnsiString::npos);
}

std::vector<TFindEntry> Entries(const TMapPage& page, int layer, bool withOwners)
{
    std::vector<TFindEntry> out;
    const int first = layer < 0 ? 0 : layer, last = layer < 0 ? page.LayerCount() - 1 : layer;
    TNameIds ids;
    for (int l = first; l <= last; ++l) {
        const TMapObjects* objects = page.Layer(l);
        if (!objects) continue;
        out.reserve(out.size() + size_t(objects->get_Count()));
        for (int i = 0; i < objects->get_Count(); ++i) {
            TMapObject* o = objects->get_MapObject(i);
            const TObjectParam* values = o->get_Params();
            ids.For(values ? values->Schema() : nullptr);
            TFindEntry e{o, TextOf(values, ids.Name), {}, {}, {}};
            e.LowerName = AnsiLowerCase(e.Name);
            e.LowerCaption = AnsiLowerCase(TextOf(values, ids.Caption));
            if (withOwners) e.Owner = TextOf(values, ids.Owner);
            out.push_back(std::move(e));
        }
    }
    return out;
}

AnsiString OwnerText(const TMapObject& o)
{
    return o.get_Params() ? o.get_Params()->ValueTextByName("Owner") : AnsiString();
}

} // namespace

std::vector<TMapObject*> FindMapObjects(const TMapPage& page, int layer, const std::vector<AnsiString>& terms)
{
    std::vector<TMapObject*> hits;
    if (terms.empty() || layer < -1) return hits;
    const std::vector<TFindEntry> entries = Entries(page, layer, terms.size() > 1);
    std::vector<const TFindEntry*> current;
    const AnsiString first = AnsiLowerCase(terms[0]);
    for (const TFindEntry& e : entries)
        if (Matches(e, first)) current.push_back(&e);
    for (size_t k = 1; k < terms.size(); ++k) {
        // The owners a hit of this line may have: the names of the hits before.
        std::unordered_set<std::string_view> owners;
        for (const TFindEntry* e : current)
            if (!e->Name.empty()) owners.insert(e->Name);
        const AnsiString term = AnsiLowerCase(terms[k]);
        current.clear();
        for (const TFindEntry& e : entries)
            if (Matches(e, term) && owners.count(e.Owner)) current.push_back(&e);
    }
    hits.reserve(current.size());
    for (const TFindEntry* e : current) hits.push_back(e->Object);
    return hits;
}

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
    auto label = [&](const char* text, int left, int top) {
        auto* l = new TLabel(FForm);
        l->SetParent(criteria);
        l->SetCaption(R(text));
        l->SetLeft(left);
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
    ClearHits();
    delete FForm;
}

bool TMapFind::get_Visible() const { return FForm->Visible(); }

void TMapFind::ClearHits()
{
    for (TMapObject* o : FHits) o->Release();
    FHits.clear();
}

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
    FLayerBox->Items().Add(R("Все слои"));
    for (int i = 0; i < page->LayerCount(); ++i) {
        const TMapObjects* layer = page->Layer(i);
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
    if (!page || FMemo->LineCount() == 0) return;
    std::vector<AnsiString> terms;
    for (int i = 0; i < FMemo->LineCount(); ++i) terms.push_back(FMemo->Line(i));
    // The box's text decides; a chosen item that still reads as its text stands for
    // itself (two layers may share a name).
    const AnsiString text = FLayerBox->Text();
    int item = FLayerBox->ItemIndex();
    if (item < 0 || item >= FLayerBox->Items().Count() || FLayerBox->Items().Strings(item) != text)
        item = FLayerBox->Items().IndexOf(text);
    const int layer = item < 0 ? -2 : item - 1;
    ClearHits();
    FHits = FindMapObjects(*page, layer, terms);
    for (TMapObject* o : FHits) o->AddRef();
    FResultList->Items().Clear();
    for (const TMapObject* o : FHits) {
        const TObjectParam* values = o->get_Params();
        AnsiString name = values ? values->ValueTextByName("ObjectName") : AnsiString();
        if (name.empty()) name = values ? values->ValueTextByName("Caption") : AnsiString();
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
    for (int l = 0; l < page->LayerCount() && !present; ++l) present = page->Layer(l)->IndexOf(hit) >= 0;
    if (!present) return;
    if (OnFocus)
        OnFocus(nullptr, Clamp32(int64_t(hit->get_X()) + hit->CaptionX),
                Clamp32(int64_t(hit->get_Y()) + hit->CaptionY));
}
