// The windows of the script forms: a text window, a web page or a described form, owned
// by the application and forgotten by their form when the platform frees them.
#include <QTextBrowser>
#include <QUrl>

#include "platform/vcl/core/Application.h"
#include "platform/vcl/core/CursorPos.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/core/QtText.h"
#include "platform/vcl/core/Screen.h"
#include "trelvane/scripting/ActiveXHost.h"
#include "trelvane/scripting/DesignerControls.h"
#include "trelvane/scripting/MapForms.h"

// The form's window: when the platform frees it (at shutdown, as its owner goes) the
// form hears of it and forgets it.
class TMapFormWindow : public TForm {
public:
    TMapFormWindow(TComponent* owner, TMapForm* form) : TForm(owner), FForm(form) {}
    ~TMapFormWindow() override
    {
        // FForm is null when the form itself deletes the window, so the form is told only of a
        // removal it did not start.
        if (FForm) FForm->WindowGone();
    }
    TMapForm* FForm;
};

// The web page: our page view, which loads nothing and follows no link; every link
// goes to the form's BeforeNavigate.
class TMapFormBrowser : public TOleControl {
public:
    TMapFormBrowser(TComponent* owner, TMapForm* form) : TOleControl(owner)
    {
        // The classes are registered before the control is created from its class id.
        RegisterScriptingOleClasses();
        CreateControl();
        // The view is also the connection's context object, so the connection ends with it. The
        // bare form pointer holds because the form's destructor frees the window and the browser
        // with it.
        if (auto* view = qobject_cast<QTextBrowser*>(HostedWidget()))
            QObject::connect(view, &QTextBrowser::anchorClicked, view,
                             [form](const QUrl& url) { form->BeforeNavigate(QStringToAnsi(url.toString())); });
    }
    void SetHtml(const AnsiString& html)
    {
        if (auto* view = qobject_cast<QTextBrowser*>(HostedWidget())) view->setHtml(AnsiToQString(html));
    }

protected:
    void InitControlData() override { ControlData.ClassID = CLSID_VelmoraWebView; }
};

// Without this the window would outlive the form and its handlers would call into freed memory.
TMapForm::~TMapForm() { FreeWindow(); }

TForm* TMapForm::Window() const { return FWindow; }

// Reached from the window's destructor and from FreeWindow. The label and browser belong to the
// window, so their pointers are dropped too. The flag is set to false before it is released
// because other holders share it and must see the change; the reset only gives up the form's
// share.
void TMapForm::WindowGone()
{
    FWindow = nullptr;
    FLabel = nullptr;
    FBrowser = nullptr;
    if (FLife) *FLife = false;
    FLife.reset();
}

void TMapForm::FreeWindow()
{
    if (!FWindow) return;
    TMapFormWindow* window = FWindow;
    // The present place and size are saved so that a window created later appears where this one
    // was.
    Width = window->Width();
    Height = window->Height();
    Left = window->Left();
    Top = window->Top();
    // Cleared before the delete so that the destructor does not call WindowGone a second time.
    window->FForm = nullptr;
    WindowGone();
    delete window;
}

void TMapForm::CreateWindow()
{
    FreeWindow();
    // Each window gets its own flag: objects made for an earlier window keep seeing false and
    // cannot come back to life with the new one.
    FLife = std::make_shared<bool>(true);
    auto* window = new TMapFormWindow(Application, this);
    FWindow = window;
    // Placed as stored (the show modes' table), not re-centred by the platform at show.
    window->Position = poDesigned;
    window->SetCaption(Caption);
    if (Type == 1) {
        FBrowser = new TMapFormBrowser(window, this);
        FBrowser->SetParent(window);
        FBrowser->SetBounds(0, 0, window->ClientWidth(), window->ClientHeight());
    } else if (Type == 2) {
        try {
            ParseForm(window, false);
        } catch (...) {
            // A platform error ends the parse; the window keeps what was built.
        }
    } else {
        auto* label = new TZQLabel(window);
        label->SetParent(window);
        label->SetAlign(alClient);
        label->SetWordWrap(true);
        label->SetAlignment(taCenter);
        FLabel = label;
    }
    // Set before the bounds, so that a resize they cause already fits the browser.
    window->OnResize = [this](TObject* sender) { FormResize(sender); };
    window->SetBounds(Left, Top, Width, Height);
    // Comes last because the browser or label must exist to receive the code. For a described form
    // both are null and nothing more happens.
    SetCode(Code);
}

void TMapForm::SetCode(const AnsiString& code)
{
    Code = code;
    if (FBrowser) FBrowser->SetHtml(code);
    if (FLabel) FLabel->SetCaption(code);
}

// A negative width or height keeps the stored one. The position is centred only when both
// coordinates are negative: (-1, 50) is used as given, while (-1, -1) with a width of 800 on a
// 1920-wide screen gives a left of 560.
void TMapForm::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (width >= 0) Width = width;
    if (height >= 0) Height = height;
    if (left >= 0 || top >= 0) {
        Left = left;
        Top = top;
    } else {
        Left = static_cast<int32_t>((int64_t(ScreenWidth()) - Width) / 2);
        Top = static_cast<int32_t>((int64_t(ScreenHeight()) - Height) / 2);
    }
    // A described form is built even before it is shown. There is no window to free at this point,
    // so CreateWindow does not overwrite the values just stored.
    if (Type == 2 && !FWindow) CreateWindow();
    if (FWindow) FWindow->SetBounds(Left, Top, Width, Height);
}

void TMapForm::FormResize(TObject*)
{
    // Only the browser needs this; the label follows the window through its alClient alignment.
    if (FBrowser && FWindow) FBrowser->SetBounds(0, 0, FWindow->ClientWidth() + 20, FWindow->ClientHeight());
}

void TMapForm::DeactivateClose(TObject*)
{
    if (FWindow) FWindow->Close();
}

void TMapForm::Show(int mode, bool recreate)
{
    if (!FWindow || recreate) CreateWindow();
    TMapFormWindow* window = FWindow;
    window->SetCaption(Caption);
    window->SetFormStyle(fsStayOnTop);
    window->SetBorderStyle(bsSizeable);
    FormResize(window);
    // Drops the handler that mode 5 sets; otherwise a window once shown as a popup would still
    // close on losing focus in the other modes.
    window->OnDeactivate = nullptr;
    switch (mode) {
    case 1:
    case 2:
        window->SetBorderStyle(mode == 1 ? bsDialog : bsSizeable);
        // Returns only when the window has been closed, so nothing after it touches the window.
        window->ShowModal();
        return;
    case 3:
    case 4:
        window->SetBorderStyle(mode == 3 ? bsDialog : bsSizeable);
        window->SetVisible(true);
        return;
    case 5: {
        window->SetBorderStyle(bsNone);
        TPoint at = GetCursorPos();
        int left = at.X, top = at.Y;
        // A popup that would cross the screen's edge is flipped to the other side of the cursor:
        // at 1900 with a width of 300 on a 1920-wide screen, left becomes 1600.
        if (left + window->Width() > ScreenWidth()) left -= window->Width();
        if (top + window->Height() > ScreenHeight()) top -= window->Height();
        window->SetBounds(left, top, window->Width(), window->Height());
        window->OnDeactivate = [this](TObject* sender) { DeactivateClose(sender); };
        window->SetVisible(true);
        return;
    }
    case 6:
    case 7:
    case 8:
    case 9: {
        static const TAlign aligns[] = {alLeft, alRight, alTop, alBottom};
        window->SetBorderStyle(bsNone);
        if (OwnerWindow) window->SetParent(OwnerWindow);
        // Modes 6 to 9 index the table from 0, so 6 is left and 9 is bottom.
        window->SetAlign(aligns[mode - 6]);
        window->SetVisible(true);
        return;
    }
    // An unknown mode leaves the window created and styled but does not show it.
    default: return;
    }
}

void TMapForm::Hide()
{
    if (FWindow && FWindow->Visible()) FWindow->Close();
}

bool TMapForm::get_Visible() const { return FWindow && FWindow->Visible(); }

void TMapForm::set_Visible(bool visible)
{
    // Without a window this does nothing; unlike Show, it creates none.
    if (FWindow) FWindow->SetVisible(visible);
}

TComponent* TMapForm::GetObjectByIndex(int i)
{
    if (Type != 2) return nullptr;
    // The window is built on demand, so scripts can reach controls before the form is shown. Only
    // components the window owns directly are counted; nested ones belong to their containing
    // control.
    if (!FWindow) CreateWindow();
    if (i < 0 || i >= FWindow->ComponentCount()) return nullptr;
    return FWindow->Components(i);
}

TControl* TMapForm::FindControl(TComponent* owner, const AnsiString& name)
{
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* c = owner->Components(i);
        auto* control = dynamic_cast<TControl*>(c);
        // A control whose Tag is 0 is passed over, but what it owns is still searched. With
        // duplicate names the first in component order wins, and controls nested in an earlier
        // component come before its later siblings.
        if (control && control->Tag && c->Name() == name) return control;
        if (TControl* inner = FindControl(c, name)) return inner;
    }
    return nullptr;
}

TControl* TMapForm::GetObjectByName(const AnsiString& name)
{
    if (Type != 2) return nullptr;
    if (!FWindow) CreateWindow();
    // Searches the whole owner tree, so unlike GetObjectByIndex it also finds nested controls.
    return FindControl(FWindow, name);
}
