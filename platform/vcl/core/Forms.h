#pragma once
// Forms: top-level windows (or, with a parent, child windows) with a client area, an
// optional main menu, the creation, show, close and paint handlers, and modal showing
// through the modal service, so that an Execute is load / ShowModal / store and a test
// answers the middle step without a window.
#include <QPointer>
#include <QWidget>

#include "platform/vcl/core/Controls.h"

class QEventLoop;
class QImage;
class TDeviceContext;
class TMainMenu;
class TFormWindow;
class TFormActivation;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poScreenCenter, poMainFormCenter };

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // Runs OnCreate once; the application's CreateForm calls it after construction.
    void AfterConstruction();

    void SetCaption(const AnsiString& caption) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    // The smallest size the user can give the window (0: no limit), frame and caption
    // included as the platform counted them.
    void SetMinSize(int width, int height);

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle style);
    TPosition Position = poDesigned;

    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* menu);

    void SetParent(TWinControl* parent) override;
    void SetVisible(bool visible) override;
    void Close();
    bool CloseQuery();
    // Frees the form once the current event is over.
    void Release();

    // Modal showing; ModalResult set to anything but mrNone ends it.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result);
    bool Modal() const { return FModal; }
    // The real modal loop, used by the modal service that shows windows.
    TModalResult ExecModalLoop();

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnPaint;
    // The user turned to this form, or away from it to another window (a press in
    // another of the program's windows, or another program).
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    // The form the user works in now, or null.
    static TForm* ActiveForm();
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;

    QWidget* ClientWidget() const override;

    // While OnPaint runs: the drawing context over the client area, filled with the
    // form's colour first. Null at any other time.
    TDeviceContext* Canvas() const { return FCanvas; }
    // Runs OnPaint onto an image of the client size, as the screen shows it.
    void PaintTo(QImage& image);

protected:
    friend class TFormWindow;
    friend class TFormActivation;
    void ApplyBounds() override;
    void Paint() override;
    void WidgetGeometryChanged(bool resized) override;
    // Places the menu bar and the client area inside the window.
    void LayoutClient();
    int MenuHeight() const;
    void ApplyWindowFlags();
    // From the window.
    void WindowShown();
    void WindowHidden();
    void WindowCloseRequested();
    // Activation as our own tracking decides it, and as the window system reports it.
    void WindowActivation(bool active);
    void WindowActivationChanged(bool active);

    TMainMenu* FMenu = nullptr;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TFormStyle FFormStyle = fsNormal;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FCreated = false;
    bool FShownOnce = false;
    QEventLoop* FModalLoop = nullptr;
    TDeviceContext* FCanvas = nullptr;
    QPointer<QWidget> FClient;
};
