#pragma once
// A map with one page and one layer, an icon collection, and the dialog library's
// questions answered in advance; or the real library in its test mode over a page
// whose layers and levels a test fills.
#include <deque>
#include <functional>
#include <vector>

#include <QDir>
#include <QLibrary>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/libraries/DazaEditorDialogs.h"
#include "app/libraries/DazaZazuzev.h"
#include "platform/dazazazuzev/DazaEntries.h"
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

// The dialog library loaded for the whole test, answered by a script and read back
// through its log.
class TDazaTestMode {
public:
    TDazaTestMode()
    {
        TDazaZazuzev::SetLibraryFolder(QString());
        FLibrary.setFileName(QDir(TDazaZazuzev::LibraryFolder()).filePath(QString::fromLatin1(kDazaLibraryName)));
        FLibrary.setLoadHints(QLibrary::PreventUnloadHint);
        EXPECT_TRUE(FLibrary.load()) << FLibrary.errorString().toStdString();
        FSetAnswers = reinterpret_cast<TDazaTestAnswersEntry>(FLibrary.resolve(kDazaTestAnswersName));
        FReadLog = reinterpret_cast<TDazaTestLogEntry>(FLibrary.resolve(kDazaTestLogName));
        EXPECT_TRUE(FSetAnswers && FReadLog);
        Answer("");
    }
    ~TDazaTestMode()
    {
        if (FSetAnswers) FSetAnswers(nullptr);
        FLibrary.unload();
        TDazaZazuzev::SetLibraryFolder(QString());
    }
    void Answer(const AnsiString& script)
    {
        if (FSetAnswers) {
            EXPECT_EQ(FSetAnswers(script.c_str()), 0);
        }
    }
    AnsiString Log() const
    {
        if (!FReadLog) return AnsiString();
        std::string buffer(size_t(FReadLog(nullptr, 0)) + 1, '\0');
        FReadLog(buffer.data(), int32_t(buffer.size()));
        return buffer.c_str();
    }
    // The library is looked for in an empty folder from now on.
    void MakeMissing() { TDazaZazuzev::SetLibraryFolder(FEmpty.path()); }

    TDazaZazuzev Wrapper;
    TDazaEditorDialogs Dialogs{Wrapper};

private:
    QLibrary FLibrary;
    QTemporaryDir FEmpty;
    TDazaTestAnswersEntry FSetAnswers = nullptr;
    TDazaTestLogEntry FReadLog = nullptr;
};

// A document holding one page; the page's layers and levels are the tests' to fill.
struct TDocumentPage {
    TDocumentPage()
    {
        Doc->Pages()->AddPage();
        Page = Doc->Pages()->Page(0);
    }
    ~TDocumentPage() { Doc->Release(); }
    TDocumentPage(const TDocumentPage&) = delete;
    TDocumentPage& operator=(const TDocumentPage&) = delete;

    TMapObjects* AddLayer(const char* name)
    {
        TMapObjects* layer = Page->Layer(Page->AddLayer());
        layer->get_Params()->SetValueText(LayerNameParamId, R(name));
        return layer;
    }
    // A raster box that a hit test accepts anywhere in it.
    static TMapObject* AddBox(TMapObjects* layer, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        TMapObject* o = layer->get_MapObject(layer->Add(okRaster));
        o->SetMaskSize(w, h);
        o->SetPos(x, y);
        return o;
    }

    TMapDocument* Doc = new TMapDocument;
    TMapPage* Page = nullptr;
};
