/*
 * Runs forms on two nested widgets: an outer window, whose events keep the form's bounds and state
 * in step, and a client widget below the menu bar that holds the children and paints. Window
 * events pass through SafeCall into the form's methods, which fire the handlers. One tracker
 * shared by all forms records the active one, fed by show, hide, press and focus changes. Closing
 * takes two paths: a modal form only sets its result and its loop asks the close handlers, while
 * other forms ask them in Close. The form's stored height includes the menu bar, so menu changes
 * lay out the client area again.
 */
#include "platform/vcl/core/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/core/Application.h"
#include "platform/vcl/core/ControlWidget.h"
#include "platform/vcl/core/QtText.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "platform/vcl/menus/Menus.h"

// The window around the client area: it hears of showing, hiding, closing and sizing.
class TFormWindow : public QWidget {
public:
    explicit TFormWindow(TForm* form) : FForm(form) {}
    // Called first thing when the form is destroyed: the widget lives a little longer, and its
    // late events must find null here.
    void Detach() { FForm = nullptr; }
    TForm* Form() const { return FForm; }

protected:
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        // Spontaneous events come from the window system, such as a minimize or restore; they must
        // not fire OnShow again.
        if (FForm && !e->spontaneous()) SafeCall(FForm, [&] { FForm->WindowShown(); });
    }
    void hideEvent(QHideEvent* e) override
    {
        QWidget::hideEvent(e);
        if (FForm && !e->spontaneous()) SafeCall(FForm, [&] { FForm->WindowHidden(); });
    }
    void closeEvent(QCloseEvent* e) override
    {
        // The form decides: it hides itself, ends its modal loop or ends the program.
        e->ignore();
        if (FForm) SafeCall(FForm, [&] { FForm->WindowCloseRequested(); });
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (FForm) SafeCall(FForm, [&] { FForm->WidgetGeometryChanged(true); });
    }
    void moveEvent(QMoveEvent* e) override
    {
        QWidget::moveEvent(e);
        if (FForm) SafeCall(FForm, [&] { FForm->WidgetGeometryChanged(false); });
    }
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (FForm && e->type() == QEvent::ActivationChange) {
            bool active = isActiveWindow();
            SafeCall(FForm, [&] { FForm->WindowActivationChanged(active); });
        }
    }

private:
    TForm* FForm;
};

// Which of our windows the user works in. Qt hears of activation only through the
// window manager, and a borderless or stay-on-top window may never be activated by
// it; so a press in another window, a window shown, or the program losing the
// focus moves the activation here, and the forms' handlers follow. Popup menus,
// tool tips and modal dialogs (a form's own questions) take no activation.
class TFormActivation : public QObject {
public:
    // Made on first use, then owned by the application and installed as a filter over all its
    // events.
    static TFormActivation& Get()
    {
        static TFormActivation* tracker = nullptr;
        if (!tracker) {
            tracker = new TFormActivation;
            if (QCoreApplication* app = QCoreApplication::instance()) {
                tracker->setParent(app);
                app->installEventFilter(tracker);
            }
        }
        return *tracker;
    }
    TForm* Active() const { return FActive; }
    void Activate(TForm* form)
    {
        if (form == FActive) return;
        TForm* old = FActive;
        // The new form is recorded before any handler runs, so ActiveForm already answers it
        // inside OnDeactivate.
        FActive = form;
        if (old) SafeCall(old, [&] { old->WindowActivation(false); });
        // The old form's handler may have activated another form or destroyed this one, which
        // clears FActive through Forget; the second check then keeps OnActivate from firing. A
        // null form only deactivates the old one.
        if (form && FActive == form) SafeCall(form, [&] { form->WindowActivation(true); });
    }
    // The form goes or hides: it is no longer active, and hears nothing of it.
    void Forget(TForm* form)
    {
        if (FActive == form) FActive = nullptr;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        QEvent::Type t = event->type();
        // An application-wide filter also sees events of objects that are not widgets, so the cast
        // needs this check. The filter answers false throughout, so the press still reaches its
        // target.
        if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) && object->isWidgetType()) {
            QWidget* window = static_cast<QWidget*>(object)->window();
            if (!window || Passive(window)) return false;
            auto* fw = dynamic_cast<TFormWindow*>(window);
            // A press in a window that is not a form leaves no form active.
            Activate(fw ? fw->Form() : nullptr);
        } else if (t == QEvent::ApplicationStateChange && object == QCoreApplication::instance()) {
            // A modal dialog that is up keeps the active form as it is, even when the application
            // loses its state.
            if (QGuiApplication::applicationState() != Qt::ApplicationActive && !QApplication::activeModalWidget())
                Activate(nullptr);
        }
        return false;
    }

private:
    static bool Passive(QWidget* window)
    {
        Qt::WindowType type = window->windowType();
        return type == Qt::Popup || type == Qt::ToolTip || window->windowModality() != Qt::NonModal;
    }
    TForm* FActive = nullptr;
};

namespace {

// The client area routes the mouse and painting; its size follows the window's.
class TFormClient : public TControlWidget<QWidget> {
public:
    TFormClient(TControl* form, QWidget* window) : TControlWidget<QWidget>(form, window) {}

protected:
    // Goes straight to QWidget, past TControlWidget: the form's bounds follow the outer window,
    // and the client's smaller size must not be taken for them.
    void resizeEvent(QResizeEvent* e) override { QWidget::resizeEvent(e); }
    void moveEvent(QMoveEvent* e) override { QWidget::moveEvent(e); }
};

} // namespace

// A form starts hidden, unlike other controls. The client is a child of the window, and both must
// exist before LayoutClient can place them.
TForm::TForm(TComponent* owner) : TWinControl(owner)
{
    FVisible = false;
    FWidth = 320;
    FHeight = 240;
    auto* window = new TFormWindow(this);
    window->setWindowFlags(Qt::Window);
    auto* client = new TFormClient(this, window);
    FClient = client;
    SetWidget(window, client);
    LayoutClient();
}

TForm::~TForm()
{
    FDestroying = true;
    if (FModalLoop) FModalLoop->quit();
    // The constructor gives each form a TFormWindow as its outer widget, which is what makes this
    // static cast valid.
    if (auto* w = static_cast<TFormWindow*>(Widget())) w->Detach();
    if (FMenu) SetMenu(nullptr);
    if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
    TFormActivation::Get().Forget(this);
    // Owned components go here, while the form's own fields still exist for them to reach.
    DestroyComponents();
}

void TForm::AfterConstruction()
{
    // The flag makes OnCreate fire once, however often this is called.
    if (FCreated) return;
    FCreated = true;
    if (OnCreate) OnCreate(this);
}

QWidget* TForm::ClientWidget() const { return FClient.data(); }

void TForm::SetCaption(const AnsiString& caption)
{
    TControl::SetCaption(caption);
    if (QWidget* w = Widget()) w->setWindowTitle(AnsiToQString(caption));
}

int TForm::MenuHeight() const
{
    QMenuBar* bar = FMenu ? FMenu->MenuBar() : nullptr;
    return bar ? bar->sizeHint().height() : 0;
}

int TForm::ClientWidth() const { return FWidth; }
// With a menu bar 20 high, a form of height 240 has a client height of 220, and
// SetClientHeight(220) sets 240 again. A form lower than its bar answers 0.
int TForm::ClientHeight() const { return std::max(0, FHeight - MenuHeight()); }
void TForm::SetClientWidth(int width) { SetBounds(FLeft, FTop, width, FHeight); }
void TForm::SetClientHeight(int height) { SetBounds(FLeft, FTop, FWidth, height + MenuHeight()); }

void TForm::SetMinSize(int width, int height)
{
    // The limits count the frame and caption the platform drew around a sizeable window;
    // here the desktop draws them outside the window.
    constexpr int frame = 4, caption = 19;
    // For example, 400 x 300 becomes 392 x 273: 400 - 8 across, and 300 - 8 - 19 down.
    if (QWidget* w = Widget())
        w->setMinimumSize(std::max(0, width - 2 * frame), std::max(0, height - 2 * frame - caption));
}

void TForm::LayoutClient()
{
    int mh = MenuHeight();
    if (FMenu && FMenu->MenuBar()) FMenu->MenuBar()->setGeometry(0, 0, FWidth, mh);
    if (QWidget* c = FClient.data()) c->setGeometry(0, mh, std::max(0, FWidth), std::max(0, FHeight - mh));
}

// Lays out at once instead of waiting for the resize event, which Qt holds back while a widget is
// hidden.
void TForm::ApplyBounds()
{
    TControl::ApplyBounds();
    LayoutClient();
    Realign();
}

void TForm::WidgetGeometryChanged(bool resized)
{
    QWidget* w = Widget();
    if (!w) return;
    // Takes the geometry without the window frame and writes the fields directly, not through
    // SetBounds, so the change is not sent back to the widget. A plain move updates the position
    // only.
    QRect g = w->geometry();
    FLeft = g.x();
    FTop = g.y();
    if (g.width() != FWidth || g.height() != FHeight || resized) {
        FWidth = g.width();
        FHeight = g.height();
        LayoutClient();
        Realign();
    }
    // Comes last, so OnResize sees the children already in their new places.
    if (resized) Resize();
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    FBorderStyle = style;
    ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle style)
{
    FFormStyle = style;
    ApplyWindowFlags();
}

void TForm::ApplyWindowFlags()
{
    QWidget* w = Widget();
    if (!w) return;
    Qt::WindowFlags flags;
    // Inside a parent the form is a plain child widget, and its border and stay-on-top styles have
    // no effect until it is a window again.
    if (FParent) {
        flags = Qt::Widget;
    } else {
        switch (FBorderStyle) {
        case bsToolWindow:
        case bsSizeToolWin: flags = Qt::Tool; break;
        case bsDialog: flags = Qt::Dialog; break;
        default: flags = Qt::Window; break;
        }
        if (FBorderStyle == bsNone) flags |= Qt::FramelessWindowHint;
        if (FFormStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    }
    if (w->windowFlags() == flags) return;
    // Must be read before the flags are set, because setting them hides the widget and a shown
    // window has to be shown again.
    bool shown = w->isVisible();
    w->setWindowFlags(flags); // hides the widget
    if (FParent)
        ApplyVisible();
    else if (shown)
        w->show();
}

void TForm::SetParent(TWinControl* parent)
{
    if (parent == FParent) return;
    QWidget* w = Widget();
    // Runs before ApplyWindowFlags, which chooses the flags by the new FParent.
    TWinControl::SetParent(parent);
    if (!parent && w) {
        // Back to a window of its own.
        w->setParent(nullptr);
        // Changing a widget's parent hides it, so flags, bounds and visibility are all applied
        // again.
        ApplyWindowFlags();
        ApplyBounds();
        if (FVisible) w->show();
    } else {
        ApplyWindowFlags();
    }
}

void TForm::SetVisible(bool visible)
{
    if (FParent) {
        TWinControl::SetVisible(visible);
        return;
    }
    FVisible = visible;
    QWidget* w = Widget();
    if (!w) return;
    if (!visible) {
        // Read before Forget clears it. Forgetting before the hide also means that a form hidden
        // this way gets OnHide but no OnDeactivate.
        bool wasActive = TFormActivation::Get().Active() == this;
        TFormActivation::Get().Forget(this);
        w->hide();
        // The user goes on in the main window, as when the platform hides the active form.
        TForm* main = Application ? Application->MainForm() : nullptr;
        if (wasActive && main && main != this && main->Visible() && !main->FParent && main->Widget()) {
            main->Widget()->activateWindow();
            // Records the activation directly, since the window manager may not act on the request
            // above.
            TFormActivation::Get().Activate(main);
        }
        return;
    }
    // Centres the form on its first showing only; later it reappears where it was left. In a free
    // area of 1920 x 1040 at the origin, a 320 x 240 form goes to (800, 400).
    if (!FShownOnce && Position != poDesigned && qGuiApp) {
        QScreen* s = QGuiApplication::primaryScreen();
        if (s) {
            QRect area = s->availableGeometry();
            SetBounds(area.x() + (area.width() - FWidth) / 2, area.y() + (area.height() - FHeight) / 2, FWidth,
                      FHeight);
        }
    }
    FShownOnce = true;
    if (w->isVisible()) w->raise(); // shown again: brought to the front
    w->show();
    // ExecModalLoop sets FModal before it shows the form, so a modal form does not take the
    // activation here.
    if (!FModal) {
        // Showing a window activates it, as on the platform.
        w->activateWindow();
        TFormActivation::Get().Activate(this);
    }
}

void TForm::WindowShown()
{
    if (OnShow) OnShow(this);
}

void TForm::WindowActivationChanged(bool active)
{
    if (active)
        TFormActivation::Get().Activate(this);
    else if (!QApplication::activeWindow() && !QApplication::activeModalWidget())
        TFormActivation::Get().Activate(nullptr); // the program lost the focus
}

void TForm::WindowHidden()
{
    // Also covers hides that bypass SetVisible, such as the one at the end of a modal loop.
    TFormActivation::Get().Forget(this);
    if (OnHide) OnHide(this);
}

void TForm::WindowActivation(bool active)
{
    if (active && OnActivate) OnActivate(this);
    if (!active && OnDeactivate) OnDeactivate(this);
}

void TForm::WindowCloseRequested() { Close(); }

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Close()
{
    if (FModal) {
        // No handler is asked here; the modal loop wakes up and runs CloseQuery and OnClose
        // itself, so they are not fired twice.
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    // For the main form, any action but caNone ends the program, caMinimize included.
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
    } else if (action == caHide) {
        Hide();
    } else if (action == caMinimize) {
        if (QWidget* w = Widget()) w->showMinimized();
    } else {
        Release();
    }
}

void TForm::Release()
{
    // Deletion waits for the event loop so that handlers now running on the form can finish. The
    // widget goes with the form, so its pointer tells whether the form still exists; a second
    // Release finds it null and does nothing.
    QPointer<QWidget> alive(Widget());
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive, this] {
            if (alive) delete this;
        },
        Qt::QueuedConnection);
}

TModalResult TForm::ShowModal()
{
    if (FModal) throw Exception("Cannot make a visible window modal");
    // Clears the result of an earlier run, which would otherwise end the new loop at once.
    FModalResult = mrNone;
    TModalResult result = ModalService().RunModal(*this);
    FModalResult = result;
    return result;
}

void TForm::SetModalResult(TModalResult result)
{
    FModalResult = result;
    // Setting mrNone leaves the loop running; without a loop the value is only stored.
    if (FModalLoop && result != mrNone) FModalLoop->quit();
}

TModalResult TForm::ExecModalLoop()
{
    QWidget* w = Widget();
    if (!w) return mrCancel;
    struct TModalState {
        TForm& Form;
        QEventLoop Loop;
        explicit TModalState(TForm& f) : Form(f)
        {
            Form.FModal = true;
            Form.FModalLoop = &Loop;
        }
        ~TModalState()
        {
            // Cleared first, so that a handler fired by the hide below cannot reach the ending
            // loop. As a destructor this also runs when an exception leaves the loop.
            Form.FModalLoop = nullptr;
            Form.FModal = false;
            if (QWidget* ww = Form.Widget()) {
                ww->hide();
                ww->setWindowModality(Qt::NonModal);
            }
            Form.FVisible = false;
        }
    } state(*this);
    auto ending = [] { return Application && Application->Terminated(); };
    // Qt applies a change of modality only to a hidden window, so it comes before the show, and
    // the reset after the hide.
    w->setWindowModality(Qt::ApplicationModal);
    SetVisible(true);
    for (;;) {
        // OnShow may already have set a result. Quitting a loop that has not started does nothing,
        // so exec is skipped in that case.
        if (FModalResult == mrNone && !ending()) state.Loop.exec();
        // A loop that ended without a result, as when the program terminates, counts as cancelled.
        if (FModalResult == mrNone) FModalResult = mrCancel;
        // A terminating program does not ask the form, so a refusal cannot hold it up.
        if (ending()) break;
        // The form may still refuse to close.
        TCloseAction action = caHide;
        bool canClose = CloseQuery();
        if (canClose && OnClose) OnClose(this, action);
        if (canClose && action != caNone) break;
        // A refused close drops the result, so the next round waits for a new one.
        FModalResult = mrNone;
    }
    return FModalResult;
}

void TForm::SetMenu(TMainMenu* menu)
{
    if (menu == FMenu) return;
    if (FMenu) FMenu->DetachForm(this);
    FMenu = menu;
    if (menu) menu->AttachForm(this);
    // Done after attaching, because the bar's height decides where the client area starts. The
    // form's size stays, so the client area grows or shrinks.
    LayoutClient();
    Realign();
}

void TForm::PaintTo(QImage& image)
{
    TDeviceContext dc(image);
    dc.FillRect(TRect(0, 0, image.width(), image.height()), TLogBrush::Solid(ColorToRGB(FColor)));
    // FCanvas is valid only while OnPaint runs. Declared after the device context, this is
    // destroyed before it, so the pointer is cleared first, even when the handler throws.
    struct TReset {
        TDeviceContext*& Canvas;
        ~TReset() { Canvas = nullptr; }
    } reset{FCanvas};
    FCanvas = &dc;
    if (OnPaint) OnPaint(this);
    dc.Flush();
}

void TForm::Paint()
{
    // A form draws what it shows off-screen and puts it on the screen at once.
    QWidget* w = ClientWidget();
    if (!OnPaint || !w || w->width() <= 0 || w->height() <= 0) return;
    // No alpha is needed, since PaintTo fills the whole image with the form's colour first.
    QImage image(w->size(), QImage::Format_RGB32);
    PaintTo(image);
    QPainter p(w);
    p.drawImage(0, 0, image);
}

// Null while no form is active, for instance when the program has lost the focus.
TForm* TForm::ActiveForm() { return TFormActivation::Get().Active(); }
