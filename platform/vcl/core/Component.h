#pragma once
// Components with owners and names: an owner frees what it owns when it goes, and a
// component that goes first takes itself out of its owner's list.
#include <cstdint>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/core/VclTypes.h"

class EComponentError : public Exception {
    using Exception::Exception;
};

// An identifier: a letter or "_" first, then letters, digits and "_" (ASCII only).
bool IsValidIdent(const AnsiString& name);

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    // Raises EListError for an index outside 0..count-1.
    TComponent* Components(int index) const;
    // The owned component of that name (ignoring case), or null.
    TComponent* FindComponent(const AnsiString& name) const;

    const AnsiString& Name() const { return FName; }
    // A name is empty or an identifier (a letter or "_", then letters, digits and "_"),
    // unique among one owner's components; an invalid or taken name raises
    // EComponentError and leaves the old name.
    void SetName(const AnsiString& name);
    // Wide enough to hold a pointer.
    intptr_t Tag = 0;

    // Frees every owned component, the last created first.
    void DestroyComponents();
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

private:
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    AnsiString FName;
};
