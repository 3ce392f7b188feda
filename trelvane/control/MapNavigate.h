#pragma once
// A small panel for one geographic axis: a label and three spin edits for degrees,
// minutes and seconds. Attached to a map view control it shows the view origin while
// the user pans and moves the view when the user edits a value; unattached it only
// reports edits through OnNavigateChange.
#include <cstdint>

#include "platform/vcl/controls/StdControls.h"
#include "trelvane/model/document/PageGeography.h"

class TCSpinEdit;
class TLabel;
class TTrelvane;

class TMapNavigate : public TPanel {
public:
    explicit TMapNavigate(TComponent* owner);
    ~TMapNavigate() override;

    // 1 X (longitude), 2 Y (latitude); any other value is ignored.
    int32_t get_NavigatorTyp() const { return FNavigatorTyp; }
    void set_Typ(int32_t typ);

    // Shows the view origin of the attached control's current page.
    void ShowCoord();
    // The three field values (a degrees field showing "-0" reads 0).
    void GetCoord(int32_t& degrees, int32_t& minutes, int32_t& seconds) const;
    // The same with the sign apart, so that "-0" degrees keeps its minus.
    TDms GetCoord() const;
    // Writes the three fields with events off.
    void SetCoord(int32_t degrees, int32_t minutes, int32_t seconds);

    bool get_Visible() const { return Visible(); }
    void set_Visible(bool visible) { SetVisible(visible); }

    TNotifyEvent OnNavigateChange;

    // --- handlers ---
    void OfsChange(TObject* Sender);

    // The control this navigator is attached to; only the control sets it.
    TTrelvane* Map() const { return FMap; }
    void Attach(TTrelvane* map) { FMap = map; }
    uint8_t EventsOn() const { return FEventsOn; }

    TLabel* AxisLabel() const { return FAxisLabel; }
    TCSpinEdit* Degrees() const { return FDegrees; }
    TCSpinEdit* Minutes() const { return FMinutes; }
    TCSpinEdit* Seconds() const { return FSeconds; }

private:
    TLabel* AddLabel(const char* caption, int left, int top, int points);
    TCSpinEdit* AddField(int left, int minValue, int maxValue);

    TLabel* FAxisLabel = nullptr;
    TCSpinEdit* FDegrees = nullptr;
    TCSpinEdit* FMinutes = nullptr;
    TCSpinEdit* FSeconds = nullptr;
    TTrelvane* FMap = nullptr;
    int32_t FNavigatorTyp = 1;
    uint8_t FEventsOn = 1;
};

// Design-time palette registration: nothing to do at run time.
void RegisterMapNavigate();
