#pragma once
// Holders of counted objects for code that can raise between taking a reference and
// handing it on: the reference is released when the scope ends, unless taken.
#include <cstddef>
#include <utility>
#include <vector>

template <class T> class TOwned {
public:
    explicit TOwned(T* p = nullptr) : FP(p) {}
    ~TOwned()
    {
        if (FP) FP->Release();
    }
    TOwned(const TOwned&) = delete;
    TOwned& operator=(const TOwned&) = delete;
    TOwned(TOwned&& o) noexcept : FP(o.Take()) {}
    TOwned& operator=(TOwned&& o) noexcept
    {
        T* p = o.Take();
        if (FP) FP->Release();
        FP = p;
        return *this;
    }
    T* get() const { return FP; }
    T* operator->() const { return FP; }
    explicit operator bool() const { return FP != nullptr; }
    T* Take() { return std::exchange(FP, nullptr); }

private:
    T* FP;
};

// A list of counted objects gathered one by one; on an early end each is released
// after Drop (when given) has cut it loose from its owner.
template <class T> class TOwnedList {
public:
    TOwnedList() = default;
    ~TOwnedList()
    {
        for (T* p : FItems) {
            if (FDrop) FDrop(p);
            p->Release();
        }
    }
    TOwnedList(const TOwnedList&) = delete;
    TOwnedList& operator=(const TOwnedList&) = delete;
    void SetDrop(void (*drop)(T*)) { FDrop = drop; }
    void Add(T* p) { FItems.push_back(p); }
    std::vector<T*>& Items() { return FItems; }
    size_t size() const { return FItems.size(); }
    T* operator[](size_t i) const { return FItems[i]; }
    // Hands every object on; the list no longer releases them.
    std::vector<T*> Take() { return std::exchange(FItems, {}); }

private:
    std::vector<T*> FItems;
    void (*FDrop)(T*) = nullptr;
};
