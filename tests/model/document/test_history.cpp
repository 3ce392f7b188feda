/*
 * Checks undo at the level of history blocks: the tests build blocks by hand from before and after
 * images of map objects, replay them with Undo and compare the layer with its earlier state. An
 * entry with two images puts the old one back, an entry with an empty old image undoes a creation,
 * and one with an empty new image undoes a deletion.
 */
#include <gtest/gtest.h>

#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapHistory.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/objects/MapObjects.h"

namespace {

// The first call, with no buffer, gives just the size; the second fills a vector of exactly that
// size.
std::vector<uint8_t> Image(const TMapObject* o)
{
    std::vector<uint8_t> b(static_cast<size_t>(o->WriteToBuffer(nullptr, 0)));
    o->WriteToBuffer(b.data(), 0);
    return b;
}

struct Fixture {
    TMapDocument* doc;
    TMapPage* page;
    TMapObjects* layer;
    Fixture()
    {
        // The option is on just while the page is created, so the page has a history, while the
        // layer edits below run with it off and the tests add their own entries.
        ModelOptions().Undo = true;
        doc = new TMapDocument;
        doc->Pages()->AddPage();
        ModelOptions().Undo = false;
        page = doc->Pages()->Page(0);
        layer = page->Layer(page->AddLayer());
        for (int i = 0; i < 6; ++i) {
            layer->Add(1);
            layer->get_MapObject(i)->AddTop(i, i);
        }
    }
    ~Fixture() { doc->Release(); }
    TMapHistoryEntry Entry(std::vector<uint8_t> oldImage, std::vector<uint8_t> newImage, int item)
    {
        return TMapHistoryEntry{std::move(oldImage), std::move(newImage), 0, item};
    }
};

} // namespace

TEST(MapHistory, PositionRules)
{
    Fixture f;
    TMapHistory* h = f.page->History();
    ASSERT_NE(h, nullptr);
    auto img = Image(f.layer->get_MapObject(0));
    for (int k = 0; k < 2; ++k) {
        h->BeginBlock();
        h->OpenBlock()->AddEntry(f.Entry(img, img, 0));
        h->EndBlock();
    }
    EXPECT_EQ(h->Position(), 2);
    h->Undo();
    EXPECT_EQ(h->Position(), 1);
    EXPECT_EQ(h->BlockCount(), 2); // stays until the next block
    // Drops the undone block above position 1 and opens a new one, so the count is 1 + 1 = 2.
    h->BeginBlock();
    EXPECT_EQ(h->BlockCount(), 2);
    h->EndBlock(); // empty: does not advance and is replaced next time
    EXPECT_EQ(h->Position(), 1);
    h->BeginBlock();
    EXPECT_EQ(h->BlockCount(), 2);
    h->Clear();
    h->Undo();
    EXPECT_EQ(h->Position(), 0);
    h->EndBlock(); // nothing to close
}

TEST(MapHistory, ReplayRunsBackwards)
{
    Fixture f;
    TMapHistory* h = f.page->History();
    TMapObject* two = f.layer->get_MapObject(2);
    auto oldTwo = Image(two);
    two->AddTop(99, 99); // the edit
    auto newTwo = Image(two);
    f.layer->Add(1); // object 6 created by the edit
    auto created = Image(f.layer->get_MapObject(6));
    auto deleted = Image(f.layer->get_MapObject(5));
    f.layer->Delete(5); // and object 5 deleted: 6 moved to 5

    h->BeginBlock();
    h->OpenBlock()->AddEntry(f.Entry(oldTwo, newTwo, 2));
    h->OpenBlock()->AddEntry(f.Entry({}, created, 6));
    h->OpenBlock()->AddEntry(f.Entry(deleted, {}, 5));
    h->EndBlock();
    // Taken last to first: object 5 goes back in (7 objects, the created one at 6), object 6 is
    // deleted (6 left), then object 2 gets its old image. In forward order the created object
    // would still be at 5 when index 6 is deleted.
    h->Undo();
    EXPECT_EQ(f.layer->get_Count(), 7 - 1); // reinserted 5, then deleted 6
    EXPECT_EQ(f.layer->get_MapObject(2)->get_TopsCount(), 1);
    EXPECT_EQ(Image(f.layer->get_MapObject(5)), deleted);
}

TEST(MapHistory, StaleEntriesDoNothing)
{
    Fixture f;
    TMapHistory* h = f.page->History();
    auto img = Image(f.layer->get_MapObject(0));
    h->BeginBlock();
    h->OpenBlock()->AddEntry(TMapHistoryEntry{img, img, 7, 0});   // no such layer
    h->OpenBlock()->AddEntry(TMapHistoryEntry{img, img, 0, 40});  // no such object
    h->OpenBlock()->AddEntry(TMapHistoryEntry{img, {}, 0, 40});   // insert past the end
    h->OpenBlock()->AddEntry(TMapHistoryEntry{{1, 2}, {}, 0, 0}); // no tag
    std::vector<uint8_t> broken(img.begin(), img.begin() + 10);
    h->OpenBlock()->AddEntry(TMapHistoryEntry{broken, broken, 0, 1}); // damaged image
    h->OpenBlock()->AddEntry(TMapHistoryEntry{{}, img, 0, -3});       // delete a bad index
    h->EndBlock();
    h->Undo();
    EXPECT_EQ(f.layer->get_Count(), 6);
}
