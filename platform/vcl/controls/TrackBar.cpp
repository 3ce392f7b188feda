#include "platform/vcl/controls/TrackBar.h"

#include <QSignalBlocker>
#include <QSlider>

#include "platform/vcl/core/ControlWidget.h"

TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner)
{
    FWidth = 150;
    FHeight = 45;
    auto* w = new TControlWidget<QSlider>(this);
    w->setOrientation(Qt::Horizontal);
    w->setRange(FMin, FMax);
    w->setTickPosition(QSlider::TicksBelow);
    QObject::connect(w, &QSlider::valueChanged, w, [this](int) {
        SafeCall(this, [this] {
            if (OnChange) OnChange(this);
        });
    });
    SetWidget(w);
}

void TTrackBar::SetRange(int min, int max)
{
    FMin = min;
    FMax = max < min ? min : max;
    if (auto* w = static_cast<QSlider*>(Widget())) {
        const QSignalBlocker quiet(w);
        w->setRange(FMin, FMax);
    }
}

int TTrackBar::Position() const
{
    auto* w = static_cast<QSlider*>(Widget());
    return w ? w->value() : FMin;
}

void TTrackBar::SetPosition(int position)
{
    if (auto* w = static_cast<QSlider*>(Widget())) {
        const QSignalBlocker quiet(w);
        w->setValue(position);
    }
}
