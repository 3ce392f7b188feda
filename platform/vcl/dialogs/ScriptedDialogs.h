#pragma once
// Answers given in advance for every window that would ask the user: while one of these
// lives it stands in for the message boxes, choosers and modal forms, records what was
// asked, and answers from its queues. Nothing is shown and nothing waits.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/dialogs/DialogServices.h"

class TScriptedDialogs : public TMessageBoxService, public TChooserService, public TModalService {
public:
    TScriptedDialogs();           // installs itself
    ~TScriptedDialogs() override; // puts back what was there before
    TScriptedDialogs(const TScriptedDialogs&) = delete;
    TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

    struct TBoxCall {
        AnsiString Text;
        AnsiString Caption;
        int Flags = 0;
    };
    std::vector<TBoxCall> Boxes;
    // Button IDs; with none left a box with only OK answers IDOK, others IDCANCEL.
    std::deque<int> BoxAnswers;

    std::vector<TFileChooseArgs> FileRequests;
    // A file name chooses it; nullopt (or none left) cancels.
    std::deque<std::optional<std::string>> FileAnswers;
    std::deque<std::optional<std::string>> FolderAnswers;
    std::deque<std::optional<TColor>> ColorAnswers;
    // OK (true) or cancel for each printer setup dialog; cancel with none left.
    std::deque<bool> PrinterSetupAnswers;
    int PrinterSetups = 0;

    // Each answer plays the user on the form (sets its controls) and gives the modal
    // result; with none left the form is cancelled.
    std::deque<std::function<TModalResult(TForm&)>> ModalAnswers;
    std::vector<TForm*> ModalForms;

    // Questions that found no answer waiting.
    int Unanswered = 0;

    int MessageBox(const AnsiString& text, const AnsiString& caption, int flags) override;
    bool ChooseFile(const TFileChooseArgs& args, std::string& fileName, int& filterIndex) override;
    bool ChooseFolder(const AnsiString& caption, std::string& folder) override;
    bool ChooseColor(TColor& color) override;
    bool SetupPrinter(QPrinter& printer) override;
    TModalResult RunModal(TForm& form) override;

private:
    TMessageBoxService* FOldBoxes;
    TChooserService* FOldChoosers;
    TModalService* FOldModal;
};
