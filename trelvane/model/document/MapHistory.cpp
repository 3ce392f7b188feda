/*
 * Records edits in blocks and takes them back by writing the before images into the page.
 * BeginBlock opens a block at the position, entries are added to it, and EndBlock moves the
 * position past it only if it holds at least one. Undo has the block before the position replayed,
 * where the image tag decides between objects and communications. The position then stands at the
 * undone block, which stays stored until the next BeginBlock cuts it off.
 */
#include "trelvane/model/document/MapHistory.h"

#include "platform/rtl/Exceptions.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObjects.h"

namespace {

uint32_t ImageTag(const std::vector<uint8_t>& image)
{
    if (image.size() < 4) return 0;
    // The bytes are joined low byte first: 02 00 04 00 gives 0x00040002, whose upper half, 4,
    // marks an object in Replay.
    return uint32_t(image[0]) | (uint32_t(image[1]) << 8) | (uint32_t(image[2]) << 16) | (uint32_t(image[3]) << 24);
}

void ReplayObject(TMapPage& page, const TMapHistoryEntry& e)
{
    TMapObjects* layer = page.Layer(e.ContainerIndex);
    if (!layer) return;
    const auto& img = e.OldImage;
    const int64_t size = static_cast<int64_t>(img.size());
    int i = e.ItemIndex;
    if (img.empty()) {
        if (!e.NewImage.empty()) layer->Delete(i);
        return;
    }
    if (!e.NewImage.empty()) {
        if (TMapObject* o = layer->get_MapObject(i)) o->ReadFromBuffer(img.data(), size, 0);
        return;
    }
    // An index equal to the count is allowed, since the deleted object may have been the last one.
    if (i < 0 || i > layer->get_Count()) return;
    if (!layer->Insert(i, TMapObjects::KindFromTag(ImageTag(img)))) return;
    layer->get_MapObject(i)->ReadFromBuffer(img.data(), size, 0);
}

void ReplayComm(TMapPage& page, const TMapHistoryEntry& e)
{
    TMapCommLevels* levels = page.Communications();
    TMapComms* level = levels ? levels->Layer(e.ContainerIndex) : nullptr;
    if (!level) return;
    const auto& img = e.OldImage;
    const int64_t size = static_cast<int64_t>(img.size());
    int i = e.ItemIndex;
    if (img.empty()) {
        if (!e.NewImage.empty() && i >= 0 && i < level->get_Count()) level->Delete(i);
        return;
    }
    if (!e.NewImage.empty()) {
        if (TMapComm* c = level->CommObject(i)) c->ReadFromBuffer(img.data(), size, 0);
        return;
    }
    if (i < 0 || i > level->get_Count()) return;
    level->Insert(i);
    level->CommObject(i)->ReadFromBuffer(img.data(), size, 0);
}

} // namespace

const TMapHistoryEntry* TMapHistoryBlock::Entry(int i) const
{
    return i >= 0 && i < EntryCount() ? &FEntries[static_cast<size_t>(i)] : nullptr;
}

void TMapHistoryBlock::DeleteEntry(int i)
{
    if (i >= 0 && i < EntryCount()) FEntries.erase(FEntries.begin() + i);
}

void TMapHistoryBlock::Replay() const
{
    if (!FPage) return;
    // An entry's index fits the state its own edit left behind. If A and then B were deleted at
    // index 5, B goes back to 5 first and A then pushes it to 6.
    for (size_t k = FEntries.size(); k-- > 0;) {
        const TMapHistoryEntry& e = FEntries[k];
        // A created item has no old image, so its kind is taken from the new one.
        uint32_t tag = ImageTag(e.OldImage.empty() ? e.NewImage : e.OldImage);
        try {
            switch (tag >> 16) {
            case 4: ReplayObject(*FPage, e); break;
            case 8: ReplayComm(*FPage, e); break;
            default: break;
            }
        } catch (const EReadError&) {
            // A damaged image leaves its item as the reader left it.
        }
    }
}

int TMapHistory::BeginBlock()
{
    if (FPosition < BlockCount()) FBlocks.resize(static_cast<size_t>(FPosition));
    FBlocks.push_back(std::make_unique<TMapHistoryBlock>(FPage));
    return BlockCount() - 1;
}

void TMapHistory::EndBlock()
{
    TMapHistoryBlock* b = Block(FPosition);
    if (b && b->EntryCount() > 0) ++FPosition;
}

void TMapHistory::Undo()
{
    if (FPosition <= 0) return;
    Block(FPosition - 1)->Replay();
    --FPosition;
}

void TMapHistory::Clear()
{
    FBlocks.clear();
    FPosition = 0;
}

TMapHistoryBlock* TMapHistory::Block(int i) const
{
    return i >= 0 && i < BlockCount() ? FBlocks[static_cast<size_t>(i)].get() : nullptr;
}
