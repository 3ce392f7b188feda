/*
 * Puts message boxes, the file, folder, colour and printer choosers and modal forms behind three
 * replaceable services. Each accessor returns the service last set, or the Qt one when none is
 * set, so setting null brings the Qt one back. The services are held as bare pointers and not
 * owned, so a replacement must live until it is reset. The Qt dialogs use the active window as
 * parent and block until answered; a cancelled file, folder or colour choice leaves the caller's
 * value as it was.
 */
#include "platform/vcl/dialogs/DialogServices.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>

#include "platform/vcl/core/Application.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/core/QtText.h"

namespace {

class TQtMessageBoxes : public TMessageBoxService {
public:
    int MessageBox(const AnsiString& text, const AnsiString& caption, int flags) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(AnsiToQString(caption));
        box.setText(AnsiToQString(text));
        // The flags pack the icon in bits 4 to 7 and the button set in bits 0 to 3. Each field is
        // a number compared whole, not a group of independent bits.
        switch (flags & 0xF0) {
        case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        struct TChoice {
            QMessageBox::StandardButton Button;
            int Id;
        };
        // The order matters: the default button is picked by its index in this list, wherever Qt
        // places the buttons on screen.
        std::vector<TChoice> choices;
        switch (flags & 0x0F) {
        case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
        case MB_ABORTRETRYIGNORE:
            choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
            break;
        case MB_YESNOCANCEL:
            choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
        case MB_RETRYCANCEL: choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
        default: choices = {{QMessageBox::Ok, IDOK}}; break;
        }
        QMessageBox::StandardButtons buttons;
        for (const TChoice& c : choices) buttons |= c.Button;
        box.setStandardButtons(buttons);
        // With Yes and No, MB_DEFBUTTON2 picks index 1, which is No; a lone OK keeps index 0, as
        // there is no second button.
        size_t def = (flags & MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
        box.setDefaultButton(choices[def].Button);
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        for (const TChoice& c : choices)
            if (clicked && clicked == box.button(c.Button)) return c.Id;
        // Reached when none of the listed buttons counts as clicked. A lone OK still answers IDOK;
        // a larger set answers IDCANCEL, even one without a Cancel button, such as Yes and No.
        return choices.size() == 1 ? IDOK : IDCANCEL;
    }
};

class TQtChoosers : public TChooserService {
public:
    bool ChooseFile(const TFileChooseArgs& args, std::string& fileName, int& filterIndex) override
    {
        // The title, filter and default extension are in the system code page, but the paths are
        // UTF-8, which is what fromStdString and toStdString convert, so the two kinds of
        // conversion must not be mixed.
        QFileDialog dlg(QApplication::activeWindow(), AnsiToQString(args.Title),
                        QString::fromStdString(args.InitialDir));
        dlg.setAcceptMode(args.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(args.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        QStringList filters = FilterToQt(args.Filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
        if (!filters.isEmpty()) {
            dlg.setNameFilters(filters);
            // FilterIndex counts from 1 and is forced into range: with three filters, 0 selects
            // the first and 7 the third. The test for an empty list must stay, since clamp needs
            // an upper bound of at least 1.
            int i = std::clamp(args.FilterIndex, 1, int(filters.size())) - 1;
            dlg.selectNameFilter(filters[i]);
        }
        if (!args.DefaultExt.empty()) dlg.setDefaultSuffix(AnsiToQString(args.DefaultExt));
        if (!args.FileName.empty()) dlg.selectFile(QString::fromStdString(args.FileName));
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
        fileName = dlg.selectedFiles().first().toStdString();
        // Back to counting from 1. A filter not found in the list gives -1 + 1 = 0, which is
        // raised to 1, and so does an empty list.
        filterIndex = std::max(1, int(filters.indexOf(dlg.selectedNameFilter())) + 1);
        return true;
    }

    bool ChooseFolder(const AnsiString& caption, std::string& folder) override
    {
        QString dir = QFileDialog::getExistingDirectory(QApplication::activeWindow(), AnsiToQString(caption),
                                                        QString::fromStdString(folder));
        if (dir.isEmpty()) return false;
        folder = dir.toStdString();
        return true;
    }

    bool ChooseColor(TColor& color) override
    {
        QColor c = QColorDialog::getColor(ColorToQColor(color), QApplication::activeWindow());
        // A cancelled colour dialog comes back as an invalid colour.
        if (!c.isValid()) return false;
        color = QColorToColor(c);
        return true;
    }

    bool SetupPrinter(QPrinter& printer) override
    {
        QPrintDialog dlg(&printer, QApplication::activeWindow());
        return dlg.exec() == QDialog::Accepted;
    }
};

class TQtModal : public TModalService {
public:
    TModalResult RunModal(TForm& form) override { return form.ExecModalLoop(); }
};

TQtMessageBoxes QtMessageBoxes;
TQtChoosers QtChoosers;
TQtModal QtModal;
TMessageBoxService* CurrentBoxes = nullptr;
TChooserService* CurrentChoosers = nullptr;
TModalService* CurrentModal = nullptr;

} // namespace

TMessageBoxService& MessageBoxService() { return CurrentBoxes ? *CurrentBoxes : QtMessageBoxes; }
TChooserService& ChooserService() { return CurrentChoosers ? *CurrentChoosers : QtChoosers; }
TModalService& ModalService() { return CurrentModal ? *CurrentModal : QtModal; }
void SetMessageBoxService(TMessageBoxService* service) { CurrentBoxes = service; }
void SetChooserService(TChooserService* service) { CurrentChoosers = service; }
void SetModalService(TModalService* service) { CurrentModal = service; }

void ShowMessage(const AnsiString& text)
{
    AnsiString title = Application ? Application->Title : AnsiString();
    MessageBoxService().MessageBox(text, title, MB_OK);
}

QString FilterToQt(const AnsiString& filter)
{
    QStringList parts = AnsiToQString(filter).split(QLatin1Char('|'));
    QStringList out;
    // The i + 1 bound drops a last name that has no patterns, as well as the empty part after a
    // closing bar; an empty filter gives an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A name that already shows its patterns ("Файлы карт (*.ovm)") keeps them once.
        if (!name.endsWith(QLatin1Char(')')) || !name.contains(QLatin1Char('(')))
            name += QStringLiteral(" (") + patterns + QLatin1Char(')');
        out << name;
    }
    return out.join(QStringLiteral(";;"));
}
