#include "platform/vcl/core/Application.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QToolTip>
#include <QTranslator>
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
    UseDesktopLook();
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

void TApplication::UseDesktopLook()
{
    // Pictures by their freedesktop names: the desktop's theme, Adwaita where it names none
    // or lacks a picture.
    const QString adwaita = QStringLiteral("Adwaita");
    // Without a desktop platform (offscreen) Qt looks only into its resources.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                        QStandardPaths::LocateDirectory))
        if (!paths.contains(dir)) paths << dir;
    QIcon::setThemeSearchPaths(paths);
    QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QStringLiteral("hicolor")) QIcon::setThemeName(adwaita);
    QIcon::setFallbackThemeName(adwaita);
    // The forms name the platform's sans fonts; Liberation Sans has their metrics.
    for (const char* name : {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma"})
        QFont::insertSubstitution(QString::fromLatin1(name), QStringLiteral("Liberation Sans"));
}

bool TApplication::LoadQtTranslations(const std::string& language)
{
    auto* translator = new QTranslator(FQt);
    QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(language), dir)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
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
