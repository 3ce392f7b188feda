#pragma once
// The application object: the forms it creates and owns, the message loop, and the
// standard exception display. An exception that escapes an event handler is shown in a
// message box and the program goes on.
#include <functional>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/core/Component.h"
#include "platform/vcl/core/Forms.h"

class QApplication;

// The silent exception: it ends an operation and shows nothing.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};
[[noreturn]] void Abort();

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;

class TApplication : public TComponent {
public:
    // Builds the Qt application too; there is one of each per process.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize() {}
    // Creates a form owned by the application; the first one becomes the main form. The
    // reference is set before the form's creation handler runs.
    template <class T> void CreateForm(T*& reference)
    {
        T* form = new T(this);
        reference = form;
        form->AfterConstruction();
        if (!FMainForm) FMainForm = form;
    }
    TForm* MainForm() const { return FMainForm; }

    // Shows the main form and runs the loop until the main form closes.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    void ProcessMessages();

    // Inside a catch: hands the current exception to OnException or the display.
    void HandleException(TObject* sender);
    // The display: the message (a full stop added when it ends in a letter or digit)
    // in a message box titled with Title.
    void ShowException(const Exception& e);
    TExceptionEvent OnException;

    int MessageBox(const AnsiString& text, const AnsiString& caption, int flags);
    // Shows at once the hint of the control under the screen point (no waiting).
    void ActivateHint(TPoint cursorPos);

    AnsiString Title;
    // Qt's own windows (file, colour, print dialogs, standard buttons) in the language
    // ("ru"), from the toolkit's installed translations; false when they are missing.
    bool LoadQtTranslations(const std::string& language);
    // The executable's path (UTF-8).
    std::string ExeName() const;
    QApplication* QtApplication() const { return FQt; }

private:
    friend class TForm;
    // The desktop's icon theme with a fallback, and the platform's font names.
    void UseDesktopLook();
    QApplication* FQt = nullptr;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
};

extern TApplication* Application;
