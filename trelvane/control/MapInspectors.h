#pragma once
// Component faces of the editor's property window and layers window, for a host that
// places them beside a map view control: published properties and events that live in
// the wrapped window, and forwarding methods.
#include <memory>

#include "platform/vcl/core/Component.h"
#include "platform/vcl/core/VclTypes.h"

class TMapComm;
class TMapLayersEdit;
class TMapObjEdit;
class TMapObject;
class TMapPage;
class TTrelvane;
class TWinControl;

class TMapPropertyInspector : public TComponent {
public:
    explicit TMapPropertyInspector(TComponent* owner);
    ~TMapPropertyInspector() override;

    bool get_Visible() const;
    void set_Visible(bool visible);
    // The window's own event fields, read and written in place.
    TNotifyEvent& OnVisibleChange();
    TNotifyEvent& OnPropertyChange();
    bool get_ReadOnly() const;
    void set_ReadOnly(bool readOnly);
    void SetBounds(int left, int top, int width, int height);
    void Show();
    void Hide();
    void set_MapObject(TMapObject* object);
    void set_MapComm(TMapComm* comm);
    // A new window in that parent (docked without a border), or a window of its own
    // for null: events, flags, bounds and the shown object start afresh.
    void set_Parent(TWinControl* parent);

    TMapObjEdit* ObjEdit() const { return FEdit.get(); }

private:
    std::unique_ptr<TMapObjEdit> FEdit;
};

class TMapLayerInspector : public TComponent {
public:
    explicit TMapLayerInspector(TComponent* owner);
    // An attached control goes back to its own layers window.
    ~TMapLayerInspector() override;

    bool get_ReadOnly() const;
    void set_ReadOnly(bool readOnly);
    TNotifyEvent& OnMapVisibleChange();
    TNotifyEvent& OnCommsVisibleChange();
    TNotifyEvent& OnEditChange();
    bool get_Visible() const;
    void set_Visible(bool visible);
    // Moves the window; its size stays.
    void SetBounds(int left, int top, int width, int height);
    void set_MapPage(TMapPage* page);
    // The same window, placed in another parent.
    void set_Parent(TWinControl* parent);

    TMapLayersEdit* LayersEdit() const { return FEdit.get(); }
    // The control that took this inspector's window; set by the control.
    TTrelvane* AttachedTo() const { return FAttached; }
    void AttachTo(TTrelvane* control) { FAttached = control; }

private:
    std::unique_ptr<TMapLayersEdit> FEdit;
    TTrelvane* FAttached = nullptr;
};

// Design-time palette registration of both inspectors: nothing to do at run time.
void Register();
