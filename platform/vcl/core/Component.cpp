/*
 * Keeps the two sides of ownership in step: the owner's list and each component's FOwner.
 * InsertComponent and RemoveComponent change both together, and the constructor, destructor and
 * DestroyComponents go through them. Names are compared through FindComponent, both when a name is
 * set and when a named component changes owner.
 */
#include "platform/vcl/core/Component.h"

#include <algorithm>
#include <string>

TComponent::TComponent(TComponent* owner)
{
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // What this component owns goes first, while its own owner still lists it.
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FComponents[static_cast<size_t>(index)];
}

TComponent* TComponent::FindComponent(const AnsiString& name) const
{
    // Unnamed components are allowed in number, so an empty name matches none of them.
    if (name.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (AnsiSameText(c->FName, name)) return c;
    return nullptr;
}

bool IsValidIdent(const AnsiString& name)
{
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

void TComponent::SetName(const AnsiString& name)
{
    if (!name.empty() && !IsValidIdent(name))
        throw EComponentError("Component name \"" + name + "\" is not a valid identifier");
    // Without an owner there is nothing to compare with; InsertComponent checks the name later.
    if (FOwner && !name.empty()) {
        TComponent* other = FOwner->FindComponent(name);
        // Finding itself is no clash, so "edit1" can become "Edit1".
        if (other && other != this) throw EComponentError("A component named " + name + " already exists");
    }
    FName = name;
}

void TComponent::DestroyComponents()
{
    // Each one takes itself out of the list as it goes, and may take others with it
    // (a control frees its children), so the list is read afresh every time.
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        // This clears FOwner, so the destructor does not come back to this list.
        RemoveComponent(c);
        delete c;
    }
}

void TComponent::InsertComponent(TComponent* component)
{
    // Inserting again under the same owner does nothing, so no component is listed twice.
    if (!component || component->FOwner == this) return;
    if (component->FOwner) component->FOwner->RemoveComponent(component);
    if (!component->FName.empty() && FindComponent(component->FName))
        throw EComponentError("A component named " + component->FName + " already exists");
    FComponents.push_back(component);
    component->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* component)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it == FComponents.end()) return;
    FComponents.erase(it);
    component->FOwner = nullptr;
}
