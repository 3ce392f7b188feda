#include "platform/vcl/controls/CustomControl.h"

#include "platform/vcl/controls/ShownImage_p.h"
#include "platform/vcl/core/ControlWidget.h"

class TCustomControlWidget : public TControlWidget<QWidget> {
public:
    explicit TCustomControlWidget(TCustomControl* control) : TControlWidget<QWidget>(control)
    {
        // The image covers the control; Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (auto* c = static_cast<TCustomControl*>(Control())) c->PaintWidget();
    }
};

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner)
{
    FWidth = 185;
    FHeight = 41;
    SetWidget(new TCustomControlWidget(this));
}

void TCustomControl::ShowImage(const QImage& image)
{
    FImage = image;
    if (FInPaint) return;
    // The image is new: the paint it asks for only copies it.
    FFresh = true;
    Repaint();
    FFresh = false;
}

void TCustomControl::PaintWidget()
{
    if (!FFresh) {
        FInPaint = true;
        TControlEvents::Paint(this);
        FInPaint = false;
    }
    FFresh = false;
    QWidget* w = EventWidget();
    if (!w) return;
    PaintShownImage(*w, FImage, FColor);
}
