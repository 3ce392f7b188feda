/*
 * Shows each panel as a label on a frame and lays the labels out by hand. The bar owns the panels,
 * and a panel calls back into the bar when its width changes; adding a panel or aligning the bar
 * runs the same LayoutPanels.
 */
#include "platform/vcl/controls/StatusBar.h"

#include <algorithm>
#include <string>

#include <QFrame>
#include <QLabel>

#include "platform/vcl/core/ControlWidget.h"
#include "platform/vcl/core/QtText.h"

void TStatusPanel::SetWidth(int width)
{
    FWidth = std::max(0, width);
    FBar.LayoutPanels();
}

void TStatusPanel::SetText(const AnsiString& text)
{
    FText = text;
    if (FLabel) FLabel->setText(AnsiToQString(text));
}

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner)
{
    FHeight = 19;
    FAlign = alBottom;
    SetWidget(new TControlWidget<QFrame>(this));
}

TStatusBar::~TStatusBar() = default;

TStatusPanel* TStatusBar::Panels(int index) const
{
    if (index < 0 || index >= PanelCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FPanels[static_cast<size_t>(index)].get();
}

TStatusPanel* TStatusBar::AddPanel()
{
    FPanels.push_back(std::unique_ptr<TStatusPanel>(new TStatusPanel(*this)));
    TStatusPanel* panel = FPanels.back().get();
    if (QWidget* w = Widget()) {
        panel->FLabel = new QLabel(w);
        panel->FLabel->setTextFormat(Qt::PlainText);
        panel->FLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // A label added to a bar already on the screen stays hidden until it is shown.
        panel->FLabel->show();
    }
    LayoutPanels();
    return panel;
}

// Pointers handed out by Panels or AddPanel are no longer valid after this.
void TStatusBar::ClearPanels()
{
    for (auto& p : FPanels) delete p->FLabel;
    FPanels.clear();
}

void TStatusBar::AlignControls(TRect rect)
{
    TWinControl::AlignControls(rect);
    LayoutPanels();
}

void TStatusBar::LayoutPanels()
{
    int x = 0;
    for (size_t i = 0; i < FPanels.size(); ++i) {
        TStatusPanel& p = *FPanels[i];
        if (!p.FLabel) continue;
        bool last = i + 1 == FPanels.size();
        // With widths 50 and 50 on a bar of 300, the last label starts at 50 and is 250 wide; on a
        // bar of 80 it keeps its own 50 and runs past the edge.
        int w = last ? std::max(p.FWidth, FWidth - x) : p.FWidth;
        p.FLabel->setGeometry(x, 0, w, FHeight);
        x += p.FWidth;
    }
}
