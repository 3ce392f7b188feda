// The main menu's drawing, the about box, the map list and the hidden review of
// objects at x = 0.
#include <deque>
#include <fstream>
#include <iterator>

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include "app/commands/HelpCommands.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/controls/ValueListEditor.h"
#include "platform/vcl/core/Application.h"
#include "tests/app/tools/MouseTestSupport.h"
#include "tests/support/AppEnvironment.h"
#include "trelvane/editors/MapObjEdit.h"

// Calls the window's menu handlers directly and checks what they leave behind: pixels in an image,
// bytes in a file, files in a folder or the arguments given to a dialog. The fixture replaces the
// window's dialog object with a scripted one, so a handler that asks a question gets its answer
// from a queue instead of a user. The test and the window share that object: answers go in before
// the handler runs, and recorded texts and blocks are read afterwards.
VELMORA_TEST_APPLICATION(TApplication);

namespace {

// Boxes take the queued answers (then 0); forms are recorded with their block.
class TScriptedDialogs : public TDazaZazuzev {
public:
    std::deque<int32_t> Answers;
    std::vector<AnsiString> Texts;
    AnsiString FormTitle, FormDescription;
    std::vector<uint8_t> FormBlock;
    int32_t FormWidth = 0, FormHeight = 0;
    int32_t MsgBox(const AnsiString&, const AnsiString& text, const AnsiString&, const AnsiString&, uint32_t textColor,
                   uint32_t fonColor, const AnsiString& style) override
    {
        // Checking the colours and style here covers each box a handler raises, without repeating
        // it in the tests.
        EXPECT_EQ(textColor, 255u);
        EXPECT_EQ(fonColor, 0xFF00000Fu);
        EXPECT_EQ(style, "ICONDANGER");
        Texts.push_back(text);
        // Calling front() on an empty deque is undefined, so an unscripted box gets 0.
        if (Answers.empty()) return 0;
        int32_t a = Answers.front();
        Answers.pop_front();
        return a;
    }
    // This override would hide other FreeDialog overloads of the base, hence the using declaration
    // below.
    int32_t FreeDialog(const AnsiString& title, const AnsiString& description, void* block, size_t size, int32_t w,
                       int32_t h) override
    {
        FormTitle = title;
        FormDescription = description;
        // The bytes are copied so that a test can still read them after the handler has returned.
        FormBlock.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size);
        FormWidth = w;
        FormHeight = h;
        return 1;
    }
    using TDazaZazuzev::FreeDialog;
};

class MenusTest : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        // The base set-up runs first because Window is used here. The old dialog object is deleted
        // before its pointer is overwritten; Scripted then points to the same object as
        // Window->Dialogs.
        delete Window->Dialogs;
        Window->Dialogs = Scripted = new TScriptedDialogs;
    }
    TScriptedDialogs* Scripted = nullptr;
};

// Converts to the order the expected values use, with blue in the high byte: 0xFF0000 is blue.
uint32_t Pixel(const QImage& image, int x, int y) { return QRgbToColor(image.pixel(x, y)); }

TEST_F(MenusTest, MenuBarItemsAndDropDownsDrawInTheEditorsColours)
{
    QImage image(80, 20, QImage::Format_RGB32);
    {
        TDeviceContext dc(image);
        Window->AdvancedDrawItem(Window->FileMenu, dc, TRect(0, 0, 80, 20), mdsHotLight);
        // Drawing is flushed before the image is read.
        dc.Flush();
    }
    EXPECT_EQ(Pixel(image, 0, 0), 0xFF0000u); // the frame
    EXPECT_EQ(Pixel(image, 79, 10), 0xFF0000u);
    EXPECT_EQ(Pixel(image, 78, 18), 0xFFE0E0u); // the fill
    {
        TDeviceContext dc(image);
        Window->AdvancedDrawItem(Window->FileMenu, dc, TRect(0, 0, 80, 20), mdsSelected);
        dc.Flush();
    }
    // The same image is reused, so this pixel was frame blue before and must have been painted
    // over.
    EXPECT_EQ(Pixel(image, 0, 0), 0xFFE0E0u);
    bool blueText = false;
    // Searching for one blue pixel avoids depending on the font's exact glyph shapes.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x) blueText = blueText || Pixel(image, x, y) == 0xFF0000u;
    EXPECT_TRUE(blueText);

    Window->N44->SetEnabled(false);
    QImage item(200, 20, QImage::Format_RGB32);
    {
        TDeviceContext dc(item);
        Window->DrawItem(Window->N44, dc, TRect(0, 0, 200, 20), false);
        dc.Flush();
    }
    bool grey = false;
    // Starts at x = 28, so grey in the left part of the item cannot satisfy the check.
    for (int y = 0; y < 20; ++y)
        for (int x = 28; x < 200; ++x) grey = grey || Pixel(item, x, y) == 0x9F9F9Fu;
    EXPECT_TRUE(grey);
    EXPECT_EQ(Pixel(item, 5, 5), 0xFFE0E0u); // the left band
    int w = 100, h = 20;
    // The width is changed in place, from 100 to 130.
    Window->MeasureItem(Window->N44, w, h);
    EXPECT_EQ(w, 130);

    // Every item below the bar draws itself, the page items made later too.
    EXPECT_TRUE(bool(Window->FileMenu->OnAdvancedDrawItem));
    EXPECT_TRUE(bool(Window->N37->OnDrawItem));
    EXPECT_TRUE(bool(Window->N44->OnMeasureItem));
    Window->CreatePageMenu();
    // Stops the test here if the menu is empty, before Items(0) is used.
    ASSERT_GT(Window->N25->Count(), 0);
    EXPECT_TRUE(bool(Window->N25->Items(0)->OnDrawItem));
}

TEST_F(MenusTest, TheMapListIsThirtySixFixedBytes)
{
    QTemporaryDir dir;
    std::string path = dir.filePath("index.maps").toStdString();
    // The temporary stream closes at the end of this statement, before the list is written. Its
    // text has 44 characters, so a write that failed to truncate would leave more than 36 bytes.
    std::ofstream(path) << "an older, longer file that the list replaces";
    WriteMapList(path);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 36u);
    std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 3);
    EXPECT_EQ(head, (std::vector<uint8_t>{0, 2, 10}));
    EXPECT_EQ(std::string(bytes.begin() + 3, bytes.begin() + 13), Utf8ToAnsi("С-Пб Метро"));
    // Each length byte precedes its text. The literal is split because D and d are hex digits and
    // would otherwise extend the \x escapes. The total is 3 + 10 + 23 = 36.
    EXPECT_EQ(std::string(bytes.begin() + 13, bytes.end()), "\x08spbmetro\x08"
                                                            "Demo map\x04"
                                                            "demo");
}

TEST_F(MenusTest, TheAboutBoxGetsItsDescriptionAndTheLogoBlock)
{
    Window->N37Click(Window->N37);
    EXPECT_EQ(Scripted->FormTitle, Utf8ToAnsi("О программе Velmora"));
    EXPECT_EQ(Scripted->FormDescription,
              "{CANCELBUTTON(1,200,180,70,25,0,Ok)GROUPBOX(10,4,106,211,0,0,) { IMAGE(0,3,8,100,200,0) }"
              "LABELEX(130,10,0,0,Arial Black,0,30,BOLD,Velmora) LABEL(130,80,0,0,0,Version 1.0 [Build 20080623]) }");
    EXPECT_EQ(Scripted->FormWidth, 350);
    EXPECT_EQ(Scripted->FormHeight, 250);
    // Two 4-byte sizes plus 100 x 200 pixels of 4 bytes: 8 + 80000. The assertion also guards the
    // reads below.
    ASSERT_EQ(Scripted->FormBlock.size(), 80008u);
    int32_t w, h;
    std::memcpy(&w, Scripted->FormBlock.data(), 4);
    std::memcpy(&h, Scripted->FormBlock.data() + 4, 4);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 200);
    std::vector<uint32_t> logo = DrawLogo();
    EXPECT_EQ(std::memcmp(Scripted->FormBlock.data() + 8, logo.data(), 80000), 0);
    EXPECT_NE(logo.front(), logo.back()); // a picture, not a blank
}

TEST_F(MenusTest, ObjectsAtXZeroAreOfferedForDeletionOneByOne)
{
    AddLine({{10, 10}, {50, 10}});
    TMapObject* shown = AddLine({{0, 0}, {40, 0}, {40, 30}, {0, 30}});
    AddLine({{0, 5}, {20, 5}, {20, 9}});
    AddLine({{5, 5}, {60, 5}});
    // The property window holds the object that goes.
    Window->N14->Click();
    // The point (20,15) lies inside the 40x30 object, so the click selects it.
    Press(20, 15);
    Release(20, 15);
    ASSERT_EQ(Window->ObjEdit->MapObject(), shown);
    // Answer 1 deletes the object at index 1. The three-point object then moves from index 2 to 1
    // and is offered next; answer 2 keeps it, leaving three of four.
    Scripted->Answers = {1, 2};
    Window->Test1Click(Window->Test1);
    ASSERT_EQ(Scripted->Texts.size(), 2u);
    EXPECT_EQ(Scripted->Texts[0],
              "Object index=1\r\nObjectType=1\r\nObject coord=0,0\r\nObject size=40x30\r\nObject TopCount=4");
    EXPECT_NE(Scripted->Texts[1].find("Object index=1\r\n"), std::string::npos); // the walk stays at the index
    EXPECT_NE(Scripted->Texts[1].find("TopCount=3"), std::string::npos);
    EXPECT_EQ(Layer->get_Count(), 3);
    // The object the property window held is gone by now, so Enter must find none there.
    Window->ObjEdit->PropList()->KeyPress('\r');
    EXPECT_EQ(Window->ObjEdit->MapObject(), nullptr);

    // A layer without such objects asks nothing.
    Scripted->Texts.clear();
    // Removes the last object at x = 0; those left start at 10 and 5.
    Layer->Delete(1);
    Window->Test1Click(Window->Test1);
    EXPECT_TRUE(Scripted->Texts.empty());
}

TEST_F(MenusTest, PageBitmapsNeedTheirFolder)
{
    QTemporaryDir data;
    // Points the data folder at an empty temporary directory, so the first call finds no bitmap
    // folder and throws.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    AddLine({{0, 0}, {400, 300}});
    EXPECT_ANY_THROW(Window->Test2Click(Window->Test2));
    QDir().mkpath(QString::fromStdString(TMap::MapBitmapFolder()));
    Window->Test2Click(Window->Test2);
    EXPECT_EQ(QDir(QString::fromStdString(TMap::MapBitmapFolder())).entryList(QDir::Files).size(), 100);
    // The variable belongs to the whole process and would otherwise still name the temporary
    // directory in later tests.
    qunsetenv("XDG_DATA_HOME");
}

} // namespace
