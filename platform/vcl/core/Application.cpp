#include "platform/vcl/core/Application.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

#include "platform/vcl/core/Controls.h"
#include "platform/vcl/core/QtText.h"
#include "platform/vcl/core/Screen.h"
#include "platform/vcl/dialogs/DialogServices.h"

TApplication* Application = nullptr;

namespace {

// Every event passes through here: an exception that escapes its handler is shown
// and the loop goes on.
class TVclQtApplication : public QApplication {
public:
    TVclQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            TObject* sender =
                receiver && receiver->isWidgetType() ? FindControl(static_cast<QWidget*>(receiver)) : nullptr;
            HandleHandlerException(sender);
            return false;
        }
    }
};

} // namespace

void Abort() { throw EAbort(); }

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr)
{
    FQt = new TVclQtApplication(argc, argv);
    // The main form decides when the program ends, not the last window.
    FQt->setQuitOnLastWindowClosed(false);
    Title = QStringToAnsi(QCoreApplication::applicationName());
    Application = this;
    Screen = new TScreen(nullptr);
}

TApplication::~TApplication()
{
    DestroyComponents(); // the forms, while Qt is still there
    delete Screen;
    Screen = nullptr;
    if (Application == this) Application = nullptr;
    delete FQt;
}

void TApplication::Run()
{
    if (FMainForm && !FTerminated) FMainForm->Show();
    if (!FTerminated) FQt->exec();
}

void TApplication::Terminate()
{
    FTerminated = true;
    QCoreApplication::quit();
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

void TApplication::HandleException(TObject* sender)
{
    try {
        try {
            throw;
        } catch (const EAbort&) {
        } catch (const Exception& e) {
            if (OnException)
                OnException(sender, e);
            else
                ShowException(e);
        } catch (...) {
            // Not one of ours: shown as an exception with an empty message.
            Exception e("");
            if (OnException)
                OnException(sender, e);
            else
                ShowException(e);
        }
    } catch (...) {
        // The display itself failed; nothing more can be shown.
    }
}

void TApplication::ShowException(const Exception& e)
{
    AnsiString text = e.Message();
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    MessageBox(text, Title, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, int flags)
{
    return MessageBoxService().MessageBox(text, caption, flags);
}

void TApplication::ActivateHint(TPoint cursorPos)
{
    QPoint at(cursorPos.X, cursorPos.Y);
    for (QWidget* w = QApplication::widgetAt(at); w; w = w->parentWidget()) {
        TControl* c = FindControl(w);
        if (!c) continue;
        if (c->ShowHint() && !c->Hint().empty())
            QToolTip::showText(at, AnsiToQString(c->Hint()), w);
        else
            QToolTip::hideText();
        return;
    }
}

std::string TApplication::ExeName() const { return QCoreApplication::applicationFilePath().toStdString(); }
