/*
 * Wraps the property window and the layers window as components, passing each call on to the
 * window held in FEdit. Both windows are made without a parent at construction, so the forwarding
 * methods have something to work on from the start. The event accessors return references into the
 * window, so they are valid only as long as that window lives. The layers inspector also knows the
 * control that took its window and tells it before the window goes.
 */
#include "trelvane/control/MapInspectors.h"

#include "trelvane/control/Trelvane.h"
#include "trelvane/editors/MapLayersEdit.h"
#include "trelvane/editors/MapObjEdit.h"

void Register() {}

TMapPropertyInspector::TMapPropertyInspector(TComponent* owner)
    : TComponent(owner), FEdit(std::make_unique<TMapObjEdit>(nullptr))
{}

TMapPropertyInspector::~TMapPropertyInspector() { FEdit.reset(); }

bool TMapPropertyInspector::get_Visible() const { return FEdit->get_Visible(); }
void TMapPropertyInspector::set_Visible(bool visible) { FEdit->set_Visible(visible); }
TNotifyEvent& TMapPropertyInspector::OnVisibleChange() { return FEdit->OnVisibleChange; }
TNotifyEvent& TMapPropertyInspector::OnPropertyChange() { return FEdit->OnPropertyChange; }
bool TMapPropertyInspector::get_ReadOnly() const { return FEdit->get_ReadOnly(); }
void TMapPropertyInspector::set_ReadOnly(bool readOnly) { FEdit->set_ReadOnly(readOnly); }
void TMapPropertyInspector::SetBounds(int left, int top, int width, int height)
{
    FEdit->SetBounds(left, top, width, height);
}
void TMapPropertyInspector::Show() { FEdit->Show(); }
void TMapPropertyInspector::Hide() { FEdit->Hide(); }
void TMapPropertyInspector::set_MapObject(TMapObject* object) { FEdit->SetMapObject(object); }
void TMapPropertyInspector::set_MapComm(TMapComm* comm) { FEdit->SetMapComm(comm); }

// Pointers from ObjEdit() and event references taken before this call are dead after it.
void TMapPropertyInspector::set_Parent(TWinControl* parent)
{
    // The old window goes whole before the new one is made.
    FEdit.reset();
    FEdit = std::make_unique<TMapObjEdit>(parent);
}

TMapLayerInspector::TMapLayerInspector(TComponent* owner)
    : TComponent(owner), FEdit(std::make_unique<TMapLayersEdit>(nullptr, nullptr))
{}

TMapLayerInspector::~TMapLayerInspector()
{
    // Must run while FEdit still exists: the control clears its handlers in that window and calls
    // AttachTo(nullptr) on this inspector.
    if (FAttached) FAttached->LayerInspectorGone(this);
    FAttached = nullptr;
    FEdit.reset();
}

bool TMapLayerInspector::get_ReadOnly() const { return FEdit->get_ReadOnly(); }
void TMapLayerInspector::set_ReadOnly(bool readOnly) { FEdit->set_ReadOnly(readOnly); }
TNotifyEvent& TMapLayerInspector::OnMapVisibleChange() { return FEdit->OnMapVisibleChange; }
TNotifyEvent& TMapLayerInspector::OnCommsVisibleChange() { return FEdit->OnCommsVisibleChange; }
TNotifyEvent& TMapLayerInspector::OnEditChange() { return FEdit->OnEditChange; }
bool TMapLayerInspector::get_Visible() const { return FEdit->get_Visible(); }
void TMapLayerInspector::set_Visible(bool visible) { FEdit->set_Visible(visible); }
void TMapLayerInspector::SetBounds(int left, int top, int, int) { FEdit->SetPosition(left, top); }
void TMapLayerInspector::set_MapPage(TMapPage* page) { FEdit->SetMapPage(page); }
// Moves the existing window instead of making a new one, so its handlers and an attached control's
// pointer to it stay valid.
void TMapLayerInspector::set_Parent(TWinControl* parent) { FEdit->set_Parent(parent); }
