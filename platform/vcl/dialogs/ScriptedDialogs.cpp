/*
 * Takes the place of the three dialog services from construction to destruction and answers from
 * queues, front first. An empty queue means a refusal and raises Unanswered. Since each object
 * restores the services it found, nested ones must end in reverse order of their creation.
 */
#include "platform/vcl/dialogs/ScriptedDialogs.h"

#include "platform/vcl/core/Forms.h"

TScriptedDialogs::TScriptedDialogs()
    : FOldBoxes(&MessageBoxService()), FOldChoosers(&ChooserService()), FOldModal(&ModalService())
{
    SetMessageBoxService(this);
    SetChooserService(this);
    SetModalService(this);
}

TScriptedDialogs::~TScriptedDialogs()
{
    SetMessageBoxService(FOldBoxes);
    SetChooserService(FOldChoosers);
    SetModalService(FOldModal);
}

int TScriptedDialogs::MessageBox(const AnsiString& text, const AnsiString& caption, int flags)
{
    Boxes.push_back({text, caption, flags});
    if (!BoxAnswers.empty()) {
        int id = BoxAnswers.front();
        BoxAnswers.pop_front();
        return id;
    }
    // The low four bits hold the button set: MB_ICONERROR alone gives 0 and answers IDOK
    // uncounted, while MB_YESNO with MB_ICONQUESTION is 0x24, gives 4, and counts as unanswered.
    if ((flags & 0x0F) == MB_OK) return IDOK;
    ++Unanswered;
    return IDCANCEL;
}

bool TScriptedDialogs::ChooseFile(const TFileChooseArgs& args, std::string& fileName, int& filterIndex)
{
    FileRequests.push_back(args);
    if (FileAnswers.empty()) {
        ++Unanswered;
        return false;
    }
    std::optional<std::string> answer = FileAnswers.front();
    FileAnswers.pop_front();
    // A scripted cancel, unlike an empty queue, leaves Unanswered alone; fileName stays untouched.
    if (!answer) return false;
    fileName = *answer;
    filterIndex = args.FilterIndex;
    return true;
}

bool TScriptedDialogs::ChooseFolder(const AnsiString&, std::string& folder)
{
    if (FolderAnswers.empty()) {
        ++Unanswered;
        return false;
    }
    std::optional<std::string> answer = FolderAnswers.front();
    FolderAnswers.pop_front();
    if (!answer) return false;
    folder = *answer;
    return true;
}

bool TScriptedDialogs::ChooseColor(TColor& color)
{
    if (ColorAnswers.empty()) {
        ++Unanswered;
        return false;
    }
    std::optional<TColor> answer = ColorAnswers.front();
    ColorAnswers.pop_front();
    if (!answer) return false;
    color = *answer;
    return true;
}

TModalResult TScriptedDialogs::RunModal(TForm& form)
{
    ModalForms.push_back(&form);
    if (ModalAnswers.empty()) {
        ++Unanswered;
        return mrCancel;
    }
    auto answer = std::move(ModalAnswers.front());
    // Removed before it runs, so an answer that opens another modal form takes the next entry
    // instead of itself. An empty function cancels.
    ModalAnswers.pop_front();
    return answer ? answer(form) : mrCancel;
}

bool TScriptedDialogs::SetupPrinter(QPrinter&)
{
    ++PrinterSetups;
    if (PrinterSetupAnswers.empty()) {
        ++Unanswered;
        return false;
    }
    bool answer = PrinterSetupAnswers.front();
    PrinterSetupAnswers.pop_front();
    return answer;
}
