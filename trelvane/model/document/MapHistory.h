#pragma once
// A page's undo history: blocks of entries, each entry the memory images of one map
// object or one communication before and after an edit. Undo replays a block
// backwards. Plain classes owned by their page.
#include <cstdint>
#include <memory>
#include <vector>

class TMapPage;

struct TMapHistoryEntry {
    std::vector<uint8_t> OldImage; // empty: the edit created the item
    std::vector<uint8_t> NewImage; // empty: the edit deleted the item
    int32_t ContainerIndex = -1;   // layer (objects) or level (communications)
    int32_t ItemIndex = -1;
};

class TMapHistoryBlock {
public:
    explicit TMapHistoryBlock(TMapPage* page) : FPage(page) {}
    int EntryCount() const { return static_cast<int>(FEntries.size()); }
    const TMapHistoryEntry* Entry(int i) const;
    void AddEntry(TMapHistoryEntry entry) { FEntries.push_back(std::move(entry)); }
    void DeleteEntry(int i);
    // Replays the entries from the last to the first; entries whose container or item
    // no longer exists, or whose image does not read, are passed over.
    void Replay() const;

private:
    std::vector<TMapHistoryEntry> FEntries;
    TMapPage* FPage;
};

class TMapHistory {
public:
    explicit TMapHistory(TMapPage* page) : FPage(page) {}
    int BeginBlock();
    void EndBlock();
    void Undo();
    void Clear();
    TMapHistoryBlock* Block(int i) const;
    int BlockCount() const { return static_cast<int>(FBlocks.size()); }
    int Position() const { return FPosition; }
    // The block at the position (the one being recorded), null.
    TMapHistoryBlock* OpenBlock() const { return Block(FPosition); }

private:
    std::vector<std::unique_ptr<TMapHistoryBlock>> FBlocks;
    TMapPage* FPage;
    int FPosition = 0;
};
