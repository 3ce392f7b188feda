// The find window over a small page: terms, the owner chain, the layer box, the
// result lines, the double-click with a stale line, and where the window shows.
#include <random>

#include <gtest/gtest.h>

#include "platform/vcl/controls/ListBox.h"
#include "platform/vcl/controls/PageControl.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/core/Screen.h"
#include "tests/editors/EditorsTestSupport.h"
#include "trelvane/editors/MapFind.h"
#include "trelvane/model/objects/MapObject.h"

namespace {

// Layer "Центр": Дом 5 (owner Улица), a caption ДОМ alone, Улица, a caption Склад
// alone. Layer "Окраина": дом 7 (owner Проспект), Проспект.
class FindWindow : public testing::Test {
protected:
    // "Дом", "ДОМ" and "дом" differ in case so that one term has to find three objects. SetPage
    // comes after the layers are filled because the layer box takes its items from the page at
    // that moment.
    FindWindow()
    {
        TMapObjects* centre = P.AddLayer("Центр");
        Add(centre, "Дом 5", "", "Улица", 10, 20);
        Add(centre, "", "ДОМ", "", 30, 40);
        Add(centre, "Улица", "", "", 50, 60);
        Add(centre, "", "Склад", "", 70, 80);
        TMapObjects* outskirts = P.AddLayer("Окраина");
        Add(outskirts, "дом 7", "", "Проспект", 90, 100);
        Add(outskirts, "Проспект", "", "", 110, 120);
        Find.SetPage(P.Page);
        Find.OnFocus = [&](TObject*, int32_t x, int32_t y) { Focused.push_back(TPoint(x, y)); };
    }
    // An owner is just the text of another object's name, not a pointer. It may therefore be
    // written before the owner exists, as with "Дом 5", which is added ahead of "Улица".
    static TMapObject* Add(TMapObjects* layer, const char* name, const char* caption, const char* owner, int x, int y)
    {
        TMapObject* o = TDocumentPage::AddBox(layer, x, y, 4, 4);
        o->get_Params()->SetValueText(ObjectNameParamId, R(name));
        o->get_Params()->SetValueText(ObjectCaptionParamId, R(caption));
        o->get_Params()->SetValueText(ObjectOwnerParamId, R(owner));
        return o;
    }
    // Keeps the order of the lines, so comparing with an expected vector also checks the order of
    // the hits.
    std::vector<AnsiString> Results() const
    {
        std::vector<AnsiString> out;
        for (int i = 0; i < Find.ResultList()->Items().Count(); ++i)
            out.push_back(Find.ResultList()->Items().Strings(i));
        return out;
    }

    // The page is declared before the window, so it outlives the window that shows it.
    TDocumentPage P;
    TMapFind Find{nullptr};
    std::vector<TPoint> Focused;
};

TEST_F(FindWindow, TermsOwnersAndLayersDecideTheResults)
{
    // LayerItem is an index in the layer box, where item 0 means all layers, so 2 is the page's
    // second layer. A result line is the owner's name followed directly by the object's name, as
    // in "УлицаДом 5"; an object without a name shows its caption, as in "ДОМ".
    struct Case {
        const char* Name;
        const char* Memo;
        int LayerItem;
        std::vector<const char*> Lines;
    };
    // In the owner chain, "улица" first hits the object "Улица". Then "дом" matches three objects,
    // but "Дом 5" alone has "Улица" as its owner, so one line is left. The result holds the hits
    // of the last term, not those of the terms before it. An empty first line hits nothing, which
    // leaves the second without owners to match.
    const Case cases[] = {
        {"name or caption, any case", "дом", 0, {"УлицаДом 5", "ДОМ", "Проспектдом 7"}},
        {"the owner chain", "улица\nдом", 0, {"УлицаДом 5"}},
        {"a chain over layers", "проспект\nДОМ", 0, {"Проспектдом 7"}},
        {"a caption without name or owner", "склад", 0, {"Склад"}},
        {"one layer only", "дом", 2, {"Проспектдом 7"}},
        {"an empty first line", "\nдом", 0, {}},
        {"nothing matches", "мост", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Find.Memo()->SetText(R(c.Memo));
        Find.LayerBox()->SetItemIndex(c.LayerItem);
        Find.Find(nullptr);
        std::vector<AnsiString> expected;
        for (const char* line : c.Lines) expected.push_back(R(line));
        EXPECT_EQ(Results(), expected);
        EXPECT_EQ(Find.HitCount(), int(expected.size()));
        // Tab 1 holds the results and is shown even when the search finds nothing.
        EXPECT_EQ(Find.PageControl()->ActivePageIndex(), 1);
    }
    // A layer box whose text names no layer searches nothing.
    Find.Memo()->SetText(R("дом"));
    Find.LayerBox()->SetText(R("Нет такого"));
    Find.Find(nullptr);
    EXPECT_TRUE(Results().empty());
}

TEST_F(FindWindow, TheBoxesListThePagesLayersAndLevels)
{
    // Two layers and the entry for all layers in front of them make three.
    ASSERT_EQ(Find.LayerBox()->Items().Count(), 3);
    EXPECT_EQ(Find.LayerBox()->Items().Strings(0), R("Все слои"));
    EXPECT_EQ(Find.LayerBox()->Items().Strings(2), R("Окраина"));
    EXPECT_EQ(Find.LayerBox()->ItemIndex(), 0);
    EXPECT_EQ(Find.LevelBox()->Items().Strings(0), R("Все уровни"));
    Find.SetPage(nullptr); // the boxes keep their items
    EXPECT_EQ(Find.LayerBox()->Items().Count(), 3);
    // The items kept in the boxes do not stand in for a page: with none set, a term that matched
    // before finds nothing.
    Find.Memo()->SetText(R("дом"));
    Find.Find(nullptr);
    EXPECT_TRUE(Results().empty());
}

TEST_F(FindWindow, ADoubleClickAsksForTheCaptionPointUnlessTheObjectIsGone)
{
    // The caption offset is added to the object's position: 10 + 3 = 13 and 20 - 4 = 16 is the
    // point asked for below.
    P.Page->Layer(0)->get_MapObject(0)->CaptionX = 3;
    P.Page->Layer(0)->get_MapObject(0)->CaptionY = -4;
    Find.Memo()->SetText(R("дом"));
    Find.Find(nullptr);
    Find.ResultList()->ChooseItem(0);
    Find.ResultClick(Find.ResultList());
    ASSERT_EQ(Focused.size(), 1u);
    EXPECT_EQ(Focused[0], TPoint(13, 16));

    // The hit's object deleted, then its whole layer: the lines lead nowhere.
    P.Page->Layer(0)->Delete(0);
    Find.ResultClick(Find.ResultList());
    P.Page->DeleteLayer(1);
    Find.ResultList()->ChooseItem(2);
    Find.ResultClick(Find.ResultList());
    EXPECT_EQ(Focused.size(), 1u);
    // A hit still in place works.
    Find.ResultList()->ChooseItem(1);
    // "ДОМ" moved from index 1 to 0 when its neighbour was deleted and is still found, so a shift
    // in the layer does not make a hit stale.
    Find.ResultClick(Find.ResultList());
    EXPECT_EQ(Focused.size(), 2u);
    // A new page empties the hits.
    Find.SetPage(P.Page);
    // This is the page already shown; setting it again empties the hits all the same.
    EXPECT_EQ(Find.HitCount(), 0);
}

TEST_F(FindWindow, ShowKeepsTheSizeAndStartsOnTheCriteria)
{
    // The memo and the tab are changed first so that the resets made by Show can be seen.
    Find.Memo()->SetText("x");
    Find.PageControl()->SetActivePageIndex(1);
    Find.Show(P.Page, 200, 100);
    EXPECT_TRUE(Find.get_Visible());
    EXPECT_EQ(Find.Form()->Left(), 200);
    EXPECT_EQ(Find.Form()->Top(), 100);
    EXPECT_EQ(Find.Form()->Width(), 300);
    EXPECT_EQ(Find.Form()->Height(), 270);
    EXPECT_EQ(Find.Memo()->LineCount(), 0);
    EXPECT_EQ(Find.PageControl()->ActivePageIndex(), 0);
    // Passing -1 for both coordinates centres the window: on a screen 1920 wide, Left would be
    // (1920 - 300) / 2 = 810.
    Find.Show(P.Page, -1, -1);
    EXPECT_EQ(Find.Form()->Left(), (ScreenWidth() - 300) / 2);
    EXPECT_EQ(Find.Form()->Top(), (ScreenHeight() - 270) / 2);
}

// The search as written: each object of a later line against every hit of the line
// before, texts read by name and lower-cased each time.
std::vector<TMapObject*> PlainFind(const TMapPage& page, int layer, const std::vector<AnsiString>& terms)
{
    auto text = [](const TMapObject* o, const char* name) { return o->get_Params()->ValueTextByName(name); };
    // Expects the term in lower case already, since it folds only the object's texts. An empty
    // term matches nothing, although find would report it at position 0 of any text.
    auto matches = [&](const TMapObject* o, const AnsiString& term) {
        const AnsiString n = AnsiLowerCase(text(o, "ObjectName")), c = AnsiLowerCase(text(o, "Caption"));
        return !term.empty() &&
               ((!n.empty() && n.find(term) != AnsiString::npos) || (!c.empty() && c.find(term) != AnsiString::npos));
    };
    // Gathers the candidates by layer and then by index, which fixes the order of the result. A
    // negative layer takes in the whole page.
    std::vector<TMapObject*> all;
    for (int l = 0; l < page.LayerCount(); ++l)
        if (layer < 0 || l == layer)
            for (int i = 0; i < page.Layer(l)->get_Count(); ++i) all.push_back(page.Layer(l)->get_MapObject(i));
    // The first term needs no owner. It is read without a check, so the list of terms must not be
    // empty.
    std::vector<TMapObject*> hits;
    for (TMapObject* o : all)
        if (matches(o, AnsiLowerCase(terms[0]))) hits.push_back(o);
    for (size_t k = 1; k < terms.size(); ++k) {
        // A copy is needed because hits is emptied and refilled while the previous term's hits are
        // still being compared.
        const std::vector<TMapObject*> before = hits;
        hits.clear();
        for (TMapObject* o : all) {
            if (!matches(o, AnsiLowerCase(terms[k]))) continue;
            // The owner must equal the hit's name exactly, case included, unlike the terms. Hits
            // without a name are passed over, or objects with an empty owner would all count as
            // theirs.
            for (const TMapObject* b : before)
                if (!text(b, "ObjectName").empty() && text(o, "Owner") == text(b, "ObjectName")) {
                    hits.push_back(o);
                    // Stops at the first match, so an object enters once even when several hits
                    // share its owner's name.
                    break;
                }
        }
    }
    return hits;
}

TEST(FindMapObjects, AgreesWithThePlainSearchOnRandomPages)
{
    // A fixed seed repeats the same pages on each run of a build, so a failing round can be run
    // again.
    std::mt19937 rng(7);
    // Few words, so that matches and equal names are frequent. "УЛ" is part of "Улица" once
    // lower-cased, and the empty word gives objects without a name and terms that match nothing.
    const char* const words[] = {"Дом", "дом", "Улица", "УЛ", "Склад", "а", ""};
    auto word = [&] { return R(words[rng() % 7]) + (rng() % 2 ? std::to_string(rng() % 3) : ""); };
    int chained = 0; // rounds whose chain of two or more lines found something
    for (int round = 0; round < 40; ++round) {
        TDocumentPage p;
        std::vector<AnsiString> names;
        for (int l = 0; l < 3; ++l) {
            TMapObjects* layer = p.AddLayer("l");
            for (int i = 0; i < 30; ++i) {
                TMapObject* o = TDocumentPage::AddBox(layer, i, l, 2, 2);
                const AnsiString name = word();
                names.push_back(name);
                o->get_Params()->SetValueText(ObjectNameParamId, name);
                o->get_Params()->SetValueText(ObjectCaptionParamId, word());
                // The owner is drawn from the names given so far, on this layer or an earlier one,
                // and may be the object's own name. Chains can therefore cross layers or loop
                // back.
                o->get_Params()->SetValueText(ObjectOwnerParamId, names[rng() % names.size()]);
            }
        }
        std::vector<AnsiString> terms;
        for (int k = 0, n = 1 + int(rng() % 4); k < n; ++k) terms.push_back(word());
        // Gives -1 to 2: the whole page or one of its three layers.
        const int layer = int(rng() % 4) - 1;
        SCOPED_TRACE(round);
        const std::vector<TMapObject*> expected = PlainFind(*p.Page, layer, terms);
        EXPECT_EQ(FindMapObjects(*p.Page, layer, terms), expected);
        chained += terms.size() > 1 && !expected.empty();
    }
    // Guards the comparison itself: if the chains found nothing, both searches could agree on
    // empty results and the owner rule would go untried.
    EXPECT_GE(chained, 5);
}

} // namespace
