#pragma once
// A grid of square cells over map coordinates that files items by their boxes, so
// that point and rectangle queries look at the items near the place only. Each item
// has a slot; the owner keeps the slot id with the item, refiles it whenever its box
// changes and numbers the items in its own order, which queries hand back sorted.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

template <class T> class TBoxGrid {
public:
    // 512 map units a cell; an item spanning more than BigSpan cells in either
    // direction (or with a box that wraps) is kept in one list that every query reads.
    static constexpr int CellShift = 9;
    static constexpr int64_t BigSpan = 16;

    struct TBox {
        int64_t Left = 0, Top = 0, Right = 0, Bottom = 0; // inclusive
    };

    int Add(T* item, const TBox& box, int64_t order)
    {
        int slot;
        if (!FFree.empty()) {
            slot = FFree.back();
            FFree.pop_back();
        } else {
            slot = static_cast<int>(FSlots.size());
            FSlots.emplace_back();
        }
        TSlot& s = FSlots[size_t(slot)];
        s = TSlot{};
        s.Item = item;
        s.Order = order;
        File(slot, box);
        ++FCount;
        return slot;
    }
    void Remove(int slot)
    {
        if (slot < 0 || size_t(slot) >= FSlots.size() || !FSlots[size_t(slot)].Item) return;
        Unfile(slot);
        FSlots[size_t(slot)] = TSlot{};
        FFree.push_back(slot);
        --FCount;
    }
    // Refiles the item when its box covers other cells now.
    void Update(int slot, const TBox& box)
    {
        if (slot < 0 || size_t(slot) >= FSlots.size() || !FSlots[size_t(slot)].Item) return;
        TSlot& s = FSlots[size_t(slot)];
        TCells c = CellsOf(box);
        s.Box = box;
        if (c == s.Cells) return;
        Unfile(slot);
        File(slot, box);
    }
    void SetOrder(int slot, int64_t order)
    {
        if (slot >= 0 && size_t(slot) < FSlots.size()) FSlots[size_t(slot)].Order = order;
    }
    void Clear()
    {
        FSlots.clear();
        FFree.clear();
        FCells.clear();
        FBig.clear();
        FCount = 0;
    }
    int Count() const { return FCount; }
    // Whether a query of the rectangle reads fewer cells than there are items: a
    // wider one is better served by a plain walk.
    bool Narrow(const TBox& r) const
    {
        const TCells c = CellsOf(r, false);
        return !c.Big && (c.X2 - c.X1 + 1) * (c.Y2 - c.Y1 + 1) < std::max<int64_t>(16, FCount / 8);
    }
    // The items whose box meets the rectangle (both inclusive), each once, in the
    // owner's order (descending with topFirst).
    std::vector<T*> Query(const TBox& r, bool topFirst = false) const
    {
        std::vector<const TSlot*> found;
        ++FStamp;
        auto take = [&](int slot) {
            const TSlot& s = FSlots[size_t(slot)];
            if (s.Stamp == FStamp) return;
            s.Stamp = FStamp;
            // A box that wraps is handed on: the caller's own test decides.
            const bool whole = s.Box.Right >= s.Box.Left && s.Box.Bottom >= s.Box.Top;
            if (whole && (s.Box.Right < r.Left || s.Box.Left > r.Right || s.Box.Bottom < r.Top || s.Box.Top > r.Bottom))
                return;
            found.push_back(&s);
        };
        const TCells c = CellsOf(r, false);
        // A wide rectangle reads every item rather than every cell.
        if (c.Big || (c.X2 - c.X1 + 1) * (c.Y2 - c.Y1 + 1) > int64_t(FSlots.size())) {
            for (size_t i = 0; i < FSlots.size(); ++i)
                if (FSlots[i].Item) take(int(i));
        } else {
            for (int64_t y = c.Y1; y <= c.Y2; ++y)
                for (int64_t x = c.X1; x <= c.X2; ++x) {
                    auto it = FCells.find(Key(x, y));
                    if (it == FCells.end()) continue;
                    for (int slot : it->second) take(slot);
                }
            for (int slot : FBig) take(slot);
        }
        std::sort(found.begin(), found.end(), [topFirst](const TSlot* a, const TSlot* b) {
            return topFirst ? a->Order > b->Order : a->Order < b->Order;
        });
        std::vector<T*> items;
        items.reserve(found.size());
        for (const TSlot* s : found) items.push_back(s->Item);
        return items;
    }

private:
    struct TCells {
        int64_t X1 = 0, Y1 = 0, X2 = -1, Y2 = -1;
        bool Big = false;
        bool operator==(const TCells&) const = default;
    };
    struct TSlot {
        T* Item = nullptr;
        int64_t Order = 0;
        TBox Box;
        TCells Cells;
        mutable uint64_t Stamp = 0;
    };
    // An item's cells (Big for a wide item); a query rectangle is Big only when it is
    // inverted.
    static TCells CellsOf(const TBox& b, bool item = true)
    {
        TCells c;
        if (b.Right < b.Left || b.Bottom < b.Top) {
            c.Big = true;
            return c;
        }
        c.X1 = b.Left >> CellShift;
        c.Y1 = b.Top >> CellShift;
        c.X2 = b.Right >> CellShift;
        c.Y2 = b.Bottom >> CellShift;
        c.Big = item && (c.X2 - c.X1 >= BigSpan || c.Y2 - c.Y1 >= BigSpan);
        return c;
    }
    static uint64_t Key(int64_t x, int64_t y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); }
    void File(int slot, const TBox& box)
    {
        TSlot& s = FSlots[size_t(slot)];
        s.Box = box;
        s.Cells = CellsOf(box);
        if (s.Cells.Big) {
            FBig.push_back(slot);
            return;
        }
        for (int64_t y = s.Cells.Y1; y <= s.Cells.Y2; ++y)
            for (int64_t x = s.Cells.X1; x <= s.Cells.X2; ++x) FCells[Key(x, y)].push_back(slot);
    }
    void Unfile(int slot)
    {
        TSlot& s = FSlots[size_t(slot)];
        auto drop = [slot](std::vector<int>& list) {
            auto it = std::find(list.begin(), list.end(), slot);
            if (it != list.end()) {
                *it = list.back();
                list.pop_back();
            }
        };
        if (s.Cells.Big) {
            drop(FBig);
            return;
        }
        for (int64_t y = s.Cells.Y1; y <= s.Cells.Y2; ++y)
            for (int64_t x = s.Cells.X1; x <= s.Cells.X2; ++x) {
                auto it = FCells.find(Key(x, y));
                if (it == FCells.end()) continue;
                drop(it->second);
                if (it->second.empty()) FCells.erase(it);
            }
    }

    std::vector<TSlot> FSlots;
    std::vector<int> FFree;
    std::unordered_map<uint64_t, std::vector<int>> FCells;
    std::vector<int> FBig;
    int FCount = 0;
    mutable uint64_t FStamp = 0;
};
