#pragma once
// A map with one page and one layer, an icon collection, and the dialog library's
// questions answered in advance.
#include <deque>
#include <functional>
#include <vector>

#include "trelvane/editors/EditorDialogs.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

inline AnsiString R(const char* utf8) { return Utf8ToAnsi(utf8); }

struct TMapFixture {
    TMapDocument* Doc = new TMapDocument;
    TMapPage* Page = nullptr;
    TMapObjects* Layer = nullptr;
    TMapFixture()
    {
        Doc->Pages()->AddPage();
        Page = Doc->Pages()->Page(0);
        Layer = Page->Layer(Page->AddLayer());
    }
    ~TMapFixture() { Doc->Release(); }
    TMapObject* Add(int32_t kind) { return Layer->get_MapObject(Layer->Add(kind)); }
    void AddIcon(const char* name)
    {
        TMapObjects* marks = Doc->MapMarks();
        marks->get_MapObject(marks->Add(okRaster))->get_Params()->SetValueText(ObjectNameParamId, R(name));
    }
};

struct TFakeDialogs : IEditorDialogs {
    struct TBox {
        AnsiString Caption, Text, Button1, Button2, Style;
        uint32_t TextColor, FonColor;
    };
    struct TForm {
        AnsiString Title, Description;
        size_t BlockSize;
        int32_t Width, Height;
    };
    std::vector<TBox> Boxes;
    std::deque<int32_t> BoxAnswers;
    std::vector<TForm> Forms;
    // Plays the user on the block; answers the result.
    std::deque<std::function<int32_t(void* block)>> FormAnswers;

    int32_t MsgBox(const AnsiString& caption, const AnsiString& text, const AnsiString& button1,
                   const AnsiString& button2, uint32_t textColor, uint32_t fonColor, const AnsiString& style) override
    {
        Boxes.push_back({caption, text, button1, button2, style, textColor, fonColor});
        if (BoxAnswers.empty()) return 2;
        int32_t a = BoxAnswers.front();
        BoxAnswers.pop_front();
        return a;
    }
    int32_t ParamDialog(const AnsiString& title, const AnsiString& description, void* block, size_t blockSize,
                        int32_t width, int32_t height) override
    {
        Forms.push_back({title, description, blockSize, width, height});
        if (FormAnswers.empty()) return 0;
        auto a = std::move(FormAnswers.front());
        FormAnswers.pop_front();
        return a(block);
    }
};
