#pragma once
// The status bar: panels of fixed widths side by side, the last one reaching to the
// right edge, each with its own text.
#include <memory>
#include <vector>

#include "platform/vcl/core/Controls.h"

class QLabel;
class TStatusBar;

class TStatusPanel {
public:
    int Width() const { return FWidth; }
    void SetWidth(int width);
    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& text);

private:
    friend class TStatusBar;
    explicit TStatusPanel(TStatusBar& bar) : FBar(bar) {}
    TStatusBar& FBar;
    QLabel* FLabel = nullptr;
    int FWidth = 50;
    AnsiString FText;
};

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* owner);
    ~TStatusBar() override;

    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    // Raises EListError for an index outside 0..count-1.
    TStatusPanel* Panels(int index) const;
    TStatusPanel* AddPanel();
    void ClearPanels();

protected:
    friend class TStatusPanel;
    void AlignControls(TRect rect) override;
    // Places the panels' labels.
    void LayoutPanels();

private:
    std::vector<std::unique_ptr<TStatusPanel>> FPanels;
};
