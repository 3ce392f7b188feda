/*
 * Keeps a program-wide table of class factories, searched by class ID, and builds a hosted control
 * from it. Classes are registered first; a subclass then calls CreateControl, which gets the ID
 * from InitControlData, runs the matching factory and puts the made widget in a layout without
 * margins.
 */
#include "platform/vcl/controls/OleControl.h"

#include <vector>

#include <QVBoxLayout>
#include <QWidget>

#include "platform/vcl/core/ControlWidget.h"

namespace {

std::vector<TOleClass>& Table()
{
    static std::vector<TOleClass> table;
    return table;
}

} // namespace

void RegisterOleClass(const TOleClass& entry)
{
    // Removing the old entry first keeps an ID from being in the table twice, so a search can stop
    // at its first match.
    UnregisterOleClass(entry.ClassID);
    Table().push_back(entry);
}

void UnregisterOleClass(const GUID& classID)
{
    auto& t = Table();
    for (auto it = t.begin(); it != t.end(); ++it)
        if (it->ClassID == classID) {
            t.erase(it);
            return;
        }
}

// The pointer is into the table's vector: registering or unregistering a class can invalidate it.
const TOleClass* FindOleClass(const GUID& classID)
{
    for (const TOleClass& c : Table())
        if (c.ClassID == classID) return &c;
    return nullptr;
}

AnsiString ProgIDFromCLSID(const GUID& classID)
{
    const TOleClass* c = FindOleClass(classID);
    return c ? c->ProgID : AnsiString();
}

GUID StringToGUID(const AnsiString& text)
{
    GUID g{};
    if (!StringToGuid(text, g)) throw EOleSysError("Invalid class string", CO_E_CLASSSTRING);
    return g;
}

AnsiString GUIDToString(const GUID& guid) { return GuidToString(guid); }

TOleControl::TOleControl(TComponent* owner) : TWinControl(owner)
{
    FWidth = 100;
    FHeight = 100;
    auto* w = new TControlWidget<QWidget>(this);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    SetWidget(w);
}

TOleControl::~TOleControl()
{
    if (FDispatch) FDispatch->Release();
}

void TOleControl::CreateControl()
{
    InitControlData();
    const TOleClass* c = FindOleClass(ControlData.ClassID);
    // The platform's text for REGDB_E_CLASSNOTREG.
    if (!c || !c->Create) throw EOleSysError(Utf8ToAnsi("Класс не зарегистрирован"), REGDB_E_CLASSNOTREG);
    // The factory runs before the old control is let go, so if it throws, the host keeps what it
    // had.
    TOleObject made = c->Create();
    if (FDispatch) FDispatch->Release();
    delete FHosted;
    FDispatch = made.Dispatch;
    FHosted = made.Widget;
    if (FHosted && Widget()) Widget()->layout()->addWidget(FHosted);
}
