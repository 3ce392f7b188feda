/*
 * Lets a command run without the editor window or the dialog library. A test queues its answers,
 * runs the command on a TFakeHost, then reads the recorded forms, boxes and counters. Commands
 * reach the dialogs through Dialogs(), which gives the fake ones unless Library is set; then the
 * real wrapper plays the forms and the fake's queue and records stay unused. TTempFolder stands
 * apart and serves tests that write files.
 */
#pragma once
// A main window for the commands: records what they asked of it, answers the dialog
// library's forms from a queue, and owns the current map like the window does.
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/commands/EditorHost.h"
#include "app/libraries/DazaZazuzev.h"
#include "app/settings/Settings.h"
#include "trelvane/model/document/MapDocument.h"

// Forms are played by the queued answers (they edit the block and give the result);
// with none left a form answers -1, as without the library. Boxes answer BoxResult.
class TFakeDialogs : public TDazaZazuzev {
public:
    // One entry for each showing, answered or not, so the size of Forms tells how often a form was
    // opened.
    struct TForm {
        AnsiString Title, Description;
        size_t BlockSize = 0;
        int32_t Width = 0, Height = 0;
    };
    struct TBox {
        AnsiString Caption, Text, Style;
    };
    using TAnswer = std::function<int32_t(void* block)>;
    std::deque<TAnswer> Answers;
    std::vector<TForm> Forms;
    std::vector<TBox> Boxes;
    int32_t BoxResult = 1;

    // Answers are used in the order they were queued. TBlock must be the type the command really
    // passes: the block arrives as void* and the cast is unchecked, so a wrong type would read and
    // write the wrong memory.
    template <class TBlock> void Answer(std::function<int32_t(TBlock&)> play)
    {
        Answers.push_back([play](void* block) { return play(*static_cast<TBlock*>(block)); });
    }

    int32_t MsgBox(const AnsiString& caption, const AnsiString& text, const AnsiString& style) override
    {
        Boxes.push_back({caption, text, style});
        return BoxResult;
    }
    // Goes through the short overload, so both kinds land in Boxes; the two extra texts and the
    // numbers are dropped and cannot be checked.
    int32_t MsgBox(const AnsiString& caption, const AnsiString& text, const AnsiString&, const AnsiString&, uint32_t,
                   uint32_t, const AnsiString& style) override
    {
        return MsgBox(caption, text, style);
    }
    int32_t FreeDialog(const AnsiString& title, const AnsiString& description, void* block, size_t blockSize,
                       int32_t width, int32_t height) override
    {
        // Recorded before the queue is looked at, so a form that gets -1 still counts.
        Forms.push_back({title, description, blockSize, width, height});
        if (Answers.empty()) return -1;
        // Taken off the queue before it runs, so it is used once and a form opened from inside it
        // gets the next answer.
        TAnswer answer = std::move(Answers.front());
        Answers.pop_front();
        return answer(block);
    }
    using TDazaZazuzev::FreeDialog;
};

class TFakeHost : public IMapEditorHost {
public:
    // Value-initialised, so settings without a default of their own start at zero and not with
    // leftover memory.
    TFakeHost() : Setting{} {}
    ~TFakeHost() override
    {
        if (Doc) Doc->Release();
    }

    // The test creates the document and hands its reference to the host, whose destructor releases
    // it.
    TMapDocument* Doc = nullptr;
    AnsiString File;
    AnsiString Caption = "Velmora";
    TSettingData Setting;
    // Points into this same object, so a copied host would still use the dialogs of the original.
    TFakeDialogs* Daza = &OwnDialogs;
    TDazaZazuzev* Library = nullptr; // the real wrapper, when set
    std::string Folder;
    int SizeViews = 0, Scale100s = 0, PageMenus = 0, ViewCoords = 0, Repaints = 0;
    bool CommToolsHidden = false, GridChecked = false;
    TMapCommLevels* Template = nullptr;
    std::vector<std::string> MarkLoads;

    TMapDocument* Document() override { return Doc; }
    // Swaps the pointer and releases nothing; the destructor releases whatever document is set at
    // the end.
    void SetDocument(TMapDocument* document) override { Doc = document; }
    void ResetEditing() override { ++EditingResets; }
    int EditingResets = 0;
    AnsiString FileName() override { return File; }
    void SetFileName(const AnsiString& fileName) override { File = fileName; }
    void SetCaption(const AnsiString& caption) override { Caption = caption; }
    TSettingData& Settings() override { return Setting; }
    TDazaZazuzev& Dialogs() override { return Library ? *Library : *Daza; }
    std::string ProgramFolder() override { return Folder; }
    void SizeView() override { ++SizeViews; }
    void HideCommTools() override { CommToolsHidden = true; }
    void Scale100() override { ++Scale100s; }
    void SetGridItemChecked(bool checked) override { GridChecked = checked; }
    void CreatePageMenu() override { ++PageMenus; }
    void ShowViewCoordinates() override { ++ViewCoords; }
    void Repaint() override { ++Repaints; }
    void SetTemplateLibrary(TMapCommLevels* library) override { Template = library; }
    void LoadMarks(TMapDocument&, const std::string& fileName) override { MarkLoads.push_back(fileName); }

private:
    TFakeDialogs OwnDialogs;
};

// A fresh folder, removed with everything in it.
class TTempFolder {
public:
    // mkdtemp overwrites the XXXXXX in place, hence the writable string. If it fails, Path stays
    // empty, so a test has to check Path before it uses the folder.
    TTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-commands-XXXXXX").string();
        if (mkdtemp(pattern.data())) Path = pattern;
    }
    ~TTempFolder()
    {
        // With an error_code a failed removal is not thrown, which matters in a destructor.
        std::error_code ec;
        if (!Path.empty()) std::filesystem::remove_all(Path, ec);
    }
    std::string operator/(const std::string& name) const { return Path + "/" + name; }
    std::string Path;
};
