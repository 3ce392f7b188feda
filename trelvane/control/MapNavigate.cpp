/*
 * Shows one coordinate as degrees, minutes and seconds and reports the user's edits. Each field's
 * change event arrives at OfsChange, which asks the attached control to navigate or, without one,
 * raises OnNavigateChange. Code that fills the fields switches FEventsOn off first; otherwise each
 * field written would count as an edit and move the view to a half-written coordinate. The degrees
 * sign is read from the field's text as well, because the number alone cannot hold "-0".
 */
#include "trelvane/control/MapNavigate.h"

#include <algorithm>

#include "platform/vcl/controls/SpinEdit.h"
#include "trelvane/control/Trelvane.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPages.h"

TMapNavigate::TMapNavigate(TComponent* owner) : TPanel(owner)
{
    SetCaption(" ");
    FAxisLabel = AddLabel(" X=", 0, 5, 0);
    FDegrees = AddField(20, -179, 179);
    AddLabel("\xB0", 72, 0, 10); // the degree sign in code page 1251
    FMinutes = AddField(80, 0, 59);
    AddLabel("'", 132, 0, 0);
    FSeconds = AddField(140, 0, 59);
    AddLabel("'' ", 192, 0, 0);
    // The panel takes the size of what it holds.
    int right = 0, bottom = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // A control narrower than 12 pixels counts as 12 wide, so the panel keeps some room for
        // it.
        right = std::max(right, c->Left() + std::max(c->Width(), 12));
        bottom = std::max(bottom, c->Top() + c->Height());
    }
    SetBounds(Left(), Top(), right, bottom);
}

TMapNavigate::~TMapNavigate()
{
    // Only the slot that holds this navigator is cleared.
    if (FMap) FMap->DetachNavigator(this);
    FMap = nullptr;
    OnNavigateChange = nullptr;
}

TLabel* TMapNavigate::AddLabel(const char* caption, int left, int top, int points)
{
    auto* label = new TLabel(this);
    label->SetParent(this);
    TFont font = label->Font();
    font.Include(fsBold);
    if (points > 0) font.SetSize(points);
    label->SetFont(font);
    label->SetCaption(caption);
    label->SetBounds(left, top, label->Width(), label->Height());
    return label;
}

TCSpinEdit* TMapNavigate::AddField(int left, int minValue, int maxValue)
{
    auto* field = new TCSpinEdit(this);
    field->SetParent(this);
    field->SetMinValue(minValue);
    field->SetMaxValue(maxValue);
    field->SetBounds(left, 0, 50, field->Height());
    field->SetValue(0);
    // Hooked up after the first SetValue, so building the panel raises no change.
    field->OnChange = Method(this, &TMapNavigate::OfsChange);
    return field;
}

void TMapNavigate::set_Typ(int32_t typ)
{
    if (typ != 1 && typ != 2) return;
    FNavigatorTyp = typ;
    FAxisLabel->SetCaption(typ == 1 ? " X=" : " Y=");
    // The sign is part of the degrees field, so its range runs both ways: up to 179 for longitude
    // and 89 for latitude, with minutes and seconds adding the rest.
    FDegrees->SetMinValue(typ == 1 ? -179 : -89);
    FDegrees->SetMaxValue(typ == 1 ? 179 : 89);
}

void TMapNavigate::ShowCoord()
{
    if (!FMap) return;
    TMapDocument* doc = FMap->Document();
    TMapPage* page = doc && doc->Pages()->get_Count() > 0 ? doc->Pages()->Current() : nullptr;
    if (!page) return;
    int32_t x, y;
    page->GetViewCoord(x, y);
    // Longitude is worked out from both x and y, latitude from y alone.
    TDms d = FNavigatorTyp == 1 ? PageLongitudeDMS(*page, x, y) : PageLatitudeDMS(*page, y);
    // The former flag is restored, not simply set to 1, so a call made while events are already
    // off leaves them off. The catch does the same when a field throws.
    uint8_t was = FEventsOn;
    FEventsOn = 0;
    try {
        // A negative angle below one degree still shows its minus ("-0").
        if (d.Sign < 0)
            FDegrees->SetText("-" + std::to_string(d.Degrees));
        else
            FDegrees->SetValue(d.Degrees);
        FMinutes->SetValue(d.Minutes);
        FSeconds->SetValue(d.Seconds);
    } catch (...) {
        FEventsOn = was;
        throw;
    }
    FEventsOn = was;
}

void TMapNavigate::GetCoord(int32_t& degrees, int32_t& minutes, int32_t& seconds) const
{
    degrees = FDegrees->Value();
    minutes = FMinutes->Value();
    seconds = FSeconds->Value();
}

TDms TMapNavigate::GetCoord() const
{
    TDms d;
    int32_t degrees = FDegrees->Value();
    AnsiString text = FDegrees->Text();
    size_t first = text.find_first_not_of(' ');
    // With "-0" in the degrees field and 30 in minutes, Value() gives 0, but the text starts with
    // a minus, so the result is Sign -1, Degrees 0, Minutes 30. Leading spaces are skipped before
    // the sign is looked for.
    bool minus = degrees < 0 || (first != AnsiString::npos && text[first] == '-');
    d.Sign = minus ? -1 : 1;
    d.Degrees = degrees < 0 ? -degrees : degrees;
    d.Minutes = FMinutes->Value();
    d.Seconds = FSeconds->Value();
    return d;
}

void TMapNavigate::SetCoord(int32_t degrees, int32_t minutes, int32_t seconds)
{
    uint8_t was = FEventsOn;
    FEventsOn = 0;
    try {
        FDegrees->SetValue(degrees);
        FMinutes->SetValue(minutes);
        FSeconds->SetValue(seconds);
    } catch (...) {
        FEventsOn = was;
        throw;
    }
    FEventsOn = was;
}

void TMapNavigate::OfsChange(TObject*)
{
    if (!FEventsOn) return;
    // An attached control takes the edit alone; OnNavigateChange is not raised then.
    if (FMap)
        FMap->Navigate();
    else if (OnNavigateChange)
        OnNavigateChange(this);
}

void RegisterMapNavigate() {}
