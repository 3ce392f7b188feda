// The main window driven through its handlers with a headless window: start-up with and
// without a settings file, a command-line map that loads and one that does not, the
// painted view, the coordinate read-out and fields, and the palettes.
#include <cstdlib>
#include <functional>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLibrary>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

#include "platform/vcl/controls/ListBox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/commands/MobileExportCommand.h"
#include "app/dialogs/MapPrint.h"
#include "app/dialogs/Setting.h"
#include "app/libraries/DazaZazuzev.h"
#include "app/main/MainWindow.h"
#include "app/main/ToolPictures.h"
#include "app/settings/CredentialStore.h"
#include "app/settings/Settings.h"
#include "platform/dazazazuzev/DazaEntries.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/core/Application.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "tests/support/AppEnvironment.h"
#include "tests/support/ChildProcess.h"
#include "tests/vcl/VclTestHelpers.h"
#include "trelvane/editors/MapFind.h"
#include "trelvane/editors/MapLayersEdit.h"
#include "trelvane/editors/MapObjSelectDlg.h"
#include "trelvane/editors/NodeEdit.h"
#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/document/PageGeography.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace fs = std::filesystem;

namespace {

class TMemoryStore : public TCredentialStore {
public:
    bool Available() override { return true; }
    bool ReadPassword(AnsiString&) override { return false; }
    bool WritePassword(const AnsiString&) override { return true; }
    void DeletePassword() override {}
};

// The dialog library in its test mode for the whole run: no form or box is ever shown;
// a test queues answers, an unanswered form closes without a button.
struct TDialogLibrary {
    QLibrary Library;
    TDazaTestAnswersEntry SetAnswers = nullptr;
    TDazaTestLogEntry ReadLog = nullptr;

    bool Load()
    {
        Library.setFileName(QDir(TDazaZazuzev::LibraryFolder()).filePath(QString::fromLatin1(kDazaLibraryName)));
        Library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!Library.load()) return false;
        SetAnswers = reinterpret_cast<TDazaTestAnswersEntry>(Library.resolve(kDazaTestAnswersName));
        ReadLog = reinterpret_cast<TDazaTestLogEntry>(Library.resolve(kDazaTestLogName));
        return SetAnswers && ReadLog && SetAnswers("") == 0;
    }
    void Unload()
    {
        if (SetAnswers) SetAnswers(nullptr);
        SetAnswers = nullptr;
        ReadLog = nullptr;
        Library.unload();
    }
    AnsiString Log() const
    {
        if (!ReadLog) return AnsiString();
        std::string buffer(size_t(ReadLog(nullptr, 0)) + 1, '\0');
        ReadLog(buffer.data(), int32_t(buffer.size()));
        return buffer.c_str();
    }
};
TDialogLibrary DialogLibrary;

// One application for the program; the user's folders point into a scratch folder.
QTemporaryDir* Root = nullptr;
TMemoryStore Store;

void SetUpProgram()
{
    SetCredentialStore(&Store);
    ASSERT_TRUE(DialogLibrary.Load()) << DialogLibrary.Library.errorString().toStdString();
}

void TearDownProgram()
{
    DialogLibrary.Unload();
    SetCredentialStore(nullptr);
    delete Root;
}

// The folders must be set before the application object reads them.
struct TUserFolders {
    TUserFolders()
    {
        Root = new QTemporaryDir;
        std::string root = Root->path().toStdString();
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    }
} UserFolders;

VELMORA_TEST_APPLICATION(TApplication, SetUpProgram, TearDownProgram);

std::vector<uint8_t> ReadAll(const std::string& name)
{
    std::ifstream f(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

TMapObject* AddPolygon(TMapObjects* layer, uint32_t color, int x1, int y1, int x2, int y2)
{
    TMapObject* o = layer->get_MapObject(layer->Add(okLine));
    o->AddTop(x1, y1);
    o->AddTop(x2, y1);
    o->AddTop(x2, y2);
    o->AddTop(x1, y2);
    o->set_Color(color);
    o->LineWidth() = 0;
    return o;
}

uint32_t Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        Folder = std::make_unique<QTemporaryDir>();
        TMap::SetProgramFolder(Folder->path().toStdString());
        TMap::SetCommandLineMap("");
        Places = TSettingPlaces::Standard();
        fs::remove(Places.IniFile);
        fs::remove_all(Places.CacheFolder);
    }
    void TearDown() override
    {
        delete Window;
        Window = nullptr;
        DialogLibrary.SetAnswers("");
        TMap::SetProgramFolder("");
        TMap::SetCommandLineMap("");
    }
    std::string Path(const char* name) const { return Folder->path().toStdString() + "/" + name; }
    // The next forms and boxes of the dialog library; clears its log.
    static void AnswerForms(const AnsiString& script) { ASSERT_EQ(DialogLibrary.SetAnswers(script.c_str()), 0); }

    // The window as the application makes it, then shown: the first resize and the show.
    TMap* Start(bool show = true)
    {
        Window = new TMap(nullptr);
        Window->AfterConstruction();
        if (show) {
            Window->Show();
            QApplication::processEvents();
        }
        return Window;
    }

    // A map of one page whose content starts at (1000, 2000): a red square and a green
    // one beside it on two layers.
    std::string WriteMap(const char* name)
    {
        auto* doc = new TMapDocument;
        TMapPage* page = doc->Pages()->Page(doc->Pages()->AddPage());
        page->get_Params()->SetValueText(PageNameParamId, "First");
        AddPolygon(page->Layer(page->AddLayer()), 0x0000FF, 1000, 2000, 1100, 2100);
        AddPolygon(page->Layer(page->AddLayer()), 0x00FF00, 1200, 2000, 1300, 2100);
        page->CurrentLayerIndex = 1;
        doc->Pages()->Page(doc->Pages()->AddPage());
        doc->SaveToFile(Path(name));
        doc->Release();
        return Path(name);
    }

    std::unique_ptr<QTemporaryDir> Folder;
    TSettingPlaces Places;
    TMap* Window = nullptr;
    TScriptedDialogs Dialogs;
};

TEST_F(MainWindowTest, FirstStartUsesDefaultsAndWritesTheFileWithoutThePassword)
{
    Start();
    EXPECT_EQ(SettingText(SettingData.MarkFileName), "default.mrk");
    EXPECT_EQ(SettingText(SettingData.CommFileName), "defaultc.mrk");
    EXPECT_EQ(SettingData.UseDirectDraw, 1);
    EXPECT_FLOAT_EQ(SettingData.LonFactor, 1.0f);
    EXPECT_TRUE(fs::is_directory(Places.CacheFolder));
    EXPECT_FALSE(fs::exists(Places.IniFile)); // not written at start

    // No map on the command line: a current map of one page exists before the show step.
    ASSERT_NE(Window->Document, nullptr);
    EXPECT_EQ(Window->Document->Pages()->get_Count(), 1);
    EXPECT_EQ(Window->Document->Pages()->get_CurrentPage(), 0);
    EXPECT_EQ(Window->N25->Count(), 1);
    EXPECT_TRUE(Window->N25->Items(0)->Checked());
    EXPECT_EQ(Window->Caption(), "Velmora");

    SetSettingText(SettingData.ProxyPass, "secret");
    bool canClose = false;
    Window->FormCloseQuery(Window, canClose);
    EXPECT_TRUE(canClose);
    std::vector<uint8_t> bytes = ReadAll(Places.IniFile);
    ASSERT_EQ(bytes.size(), sizeof(TSettingData));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[24])), "default.mrk");
    for (size_t i = offsetof(TSettingData, ProxyPass); i < offsetof(TSettingData, SavePassword); ++i)
        ASSERT_EQ(bytes[i], 0) << i;
}

TEST_F(MainWindowTest, FifosInPlaceOfTheSettingsAndTheIconFilesNeitherHangNorStopTheStart)
{
    fs::create_directories(fs::path(Places.IniFile).parent_path());
    for (const std::string& name : {Places.IniFile, Path("defaultc.mrk"), Path("default.mrk")})
        ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0) << name;
    {
        TWatchdog guard("start with FIFOs", 30);
        Start();
    }
    // The defaults, the base level of a missing icon file, and a new map.
    EXPECT_EQ(SettingText(SettingData.CommFileName), "defaultc.mrk");
    ASSERT_NE(Window->Document, nullptr);
    TMapCommLevels* library = Window->Document->LevelLibrary();
    ASSERT_EQ(library->get_Count(), 1);
    EXPECT_EQ(library->Layer(0)->get_Params()->ValueText(LevelNameParamId), "Base Library");
    // Closing does not write into the FIFO nor replace it.
    bool canClose = false;
    {
        TWatchdog guard("close with a FIFO settings file", 30);
        Window->FormCloseQuery(Window, canClose);
    }
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(fs::is_fifo(Places.IniFile));
    fs::remove(Places.IniFile);
}

TEST_F(MainWindowTest, ClosingEmptiesTheClipboardOnlyOfOwnData)
{
    Start(false);
    QClipboard* clip = QGuiApplication::clipboard();
    clip->setText("foreign");
    bool canClose = false;
    Window->FormCloseQuery(Window, canClose);
    EXPECT_EQ(clip->text(), "foreign");
    auto* own = new QMimeData;
    own->setData("MapObjectFormat", QByteArray("x"));
    clip->setMimeData(own);
    Window->FormCloseQuery(Window, canClose);
    EXPECT_TRUE(canClose);
    const QMimeData* left = clip->mimeData();
    EXPECT_TRUE(!left || !left->hasFormat("MapObjectFormat"));
}

TEST_F(MainWindowTest, PagesKeepTheirOwnZoomAndTheirGridCheck)
{
    TMap::SetCommandLineMap(WriteMap("pages.ovm"));
    Start();
    TMapPages* pages = Window->Document->Pages();
    pages->Page(1)->SetGridStep(0);
    Window->Scale1Click(Window);
    ASSERT_EQ(pages->Page(0)->get_Scale(), 200);
    Window->N25->Items(1)->Click();
    EXPECT_EQ(pages->get_CurrentPage(), 1);
    EXPECT_FALSE(Window->GridItem->Checked());
    EXPECT_EQ(Window->ScaleBox->Text(), "200"); // the box is not brought in line
    EXPECT_EQ(pages->Page(1)->get_Scale(), 100);
    Window->N25->Items(0)->Click();
    EXPECT_TRUE(Window->GridItem->Checked());
}

TEST_F(MainWindowTest, ShortSettingsFileIsTakenByteForByte)
{
    fs::create_directories(fs::path(Places.IniFile).parent_path());
    std::vector<uint8_t> head(24, 0);
    head[20] = 1; // CursorCoords
    head[8] = 7;  // UseDirectDraw
    std::ofstream(Places.IniFile, std::ios::binary).write(reinterpret_cast<const char*>(head.data()), 24);
    Start(false);
    EXPECT_EQ(SettingData.CursorCoords, 1);
    EXPECT_EQ(SettingData.UseDirectDraw, 7);
    EXPECT_EQ(SettingText(SettingData.MarkFileName), ""); // the missing tail is zero
    EXPECT_EQ(SettingData.LonFactor, 0.0f);
}

TEST_F(MainWindowTest, CommandLineMapOpensAtTheCornerOfItsContent)
{
    std::string map = WriteMap("city.ovm");
    TMap::SetCommandLineMap(map);
    Start();
    ASSERT_NE(Window->Document, nullptr);
    EXPECT_EQ(Window->FileName, map);
    EXPECT_EQ(Window->Caption(), "Velmora - " + map);
    EXPECT_EQ(Window->ScaleBox->Text(), "100");
    EXPECT_TRUE(Window->GridItem->Checked());
    EXPECT_EQ(Window->Document->Pages()->get_CurrentPage(), 0);
    ASSERT_EQ(Window->N25->Count(), 2);
    EXPECT_EQ(Window->N25->Items(0)->Caption(), "First");
    EXPECT_TRUE(Window->N25->Items(0)->Checked());
    int32_t x = 0, y = 0;
    Window->Document->Pages()->Page(0)->GetViewCoord(x, y);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 2000);
    // The base library is there, and the communication palettes are hidden.
    EXPECT_GE(Window->Document->LevelLibrary()->get_Count(), 1);
    EXPECT_FALSE(Window->CommTools->Visible());
    EXPECT_TRUE(Dialogs.Boxes.empty());
}

TEST_F(MainWindowTest, CommandLineMapThatFailsShowsTheLoaderMessageAndStartsANewMap)
{
    TMap::SetCommandLineMap(Path("missing.ovm"));
    Start(false);
    EXPECT_EQ(Window->Document, nullptr);
    EXPECT_EQ(Dialogs.Boxes.size(), 1u);
    Window->FormResize(Window->MapView);
    ASSERT_NE(Window->Document, nullptr);
    EXPECT_EQ(Window->Document->Pages()->get_Count(), 1);
    EXPECT_TRUE(Window->FileName.empty());
    EXPECT_EQ(Window->Caption(), "Velmora");
}

TEST_F(MainWindowTest, CommandLineMapThatIsAFolderOrAFifoCannotBeOpened)
{
    fs::create_directories(Path("folder.ovm"));
    ASSERT_EQ(::mkfifo(Path("pipe.ovm").c_str(), 0644), 0);
    for (const char* name : {"folder.ovm", "pipe.ovm"}) {
        SCOPED_TRACE(name);
        Dialogs.Boxes.clear();
        TMap::SetCommandLineMap(Path(name));
        {
            TWatchdog guard(name, 30);
            Start(false);
        }
        EXPECT_EQ(Window->Document, nullptr);
        // The user named the map: the loader's own message, as it stands.
        ASSERT_EQ(Dialogs.Boxes.size(), 1u);
        EXPECT_EQ(Dialogs.Boxes[0].Text, Utf8ToAnsi("Ошибка открытия файла"));
        Window->FormResize(Window->MapView);
        ASSERT_NE(Window->Document, nullptr);
        EXPECT_TRUE(Window->FileName.empty());
        delete Window;
        Window = nullptr;
    }
}

TEST_F(MainWindowTest, PaintDrawsThePageAndWritesTheStatusTexts)
{
    TMap::SetCommandLineMap(WriteMap("paint.ovm"));
    Start();
    ASSERT_GT(Window->MapView->Width(), 320);
    ASSERT_GT(Window->MapView->Height(), 120);
    Window->FormPaint(Window);
    const QImage& image = Window->ViewImage();
    ASSERT_EQ(image.width(), Window->MapView->Width());
    EXPECT_EQ(Pixel(image, 50, 50), 0xFF0000u);  // red square at the origin
    EXPECT_EQ(Pixel(image, 250, 50), 0x00FF00u); // green one 200 units right
    EXPECT_EQ(Pixel(image, 150, 50), 0x7F7F7Fu); // the page's ground between them
    EXPECT_EQ(Pixel(image, 50, 110), 0x7F7F7Fu);
    EXPECT_EQ(Window->StatusBar1->Panels(2)->Text(), Utf8ToAnsi(" Объектов: 2/1"));
    EXPECT_EQ(Window->StatusBar1->Panels(3)->Text(), "   New layer"); // the current layer's name
    EXPECT_EQ(Window->StatusBar1->Panels(1)->Text(), "");

    // Twice the zoom: the red square covers 200 pixels now.
    Window->Scale1Click(Window);
    EXPECT_EQ(Window->ScaleBox->Text(), "200");
    EXPECT_EQ(Window->Document->Pages()->Current()->get_Scale(), 200);
    EXPECT_EQ(Pixel(Window->ViewImage(), 150, 150), 0xFF0000u);
    EXPECT_EQ(Pixel(Window->ViewImage(), 250, 50), 0x7F7F7Fu);
}

TEST_F(MainWindowTest, ScaleCommandsStopAtTheEndsAndRefuseForeignText)
{
    Start();
    Window->ScaleBox->SetItemIndex(9);
    Window->Scale1Click(Window);
    EXPECT_EQ(Window->ScaleBox->ItemIndex(), 9);
    Window->ScaleBox->SetItemIndex(0);
    Window->Scale2Click(Window);
    EXPECT_EQ(Window->ScaleBox->ItemIndex(), 0);
    Window->ScaleBox->SetText("abc");
    EXPECT_THROW(Window->ScaleBoxSelect(Window->ScaleBox), EConvertError);
    EXPECT_EQ(Window->Document->Pages()->Current()->get_Scale(), 100);
    Window->N1001Click(Window);
    EXPECT_EQ(Window->ScaleBox->Text(), "100");
}

TEST_F(MainWindowTest, CursorReadOutInMapUnitsAndDegrees)
{
    Start();
    TMapPage* page = Window->Document->Pages()->Current();
    page->SetViewCoord(1000, -500);
    page->set_Scale(200);
    SettingData.CursorCoords = 0;
    struct {
        int X, Y;
        const char* Text;
    } linear[] = {{0, 0, "   X= 1000   Y= -500"}, {3, 5, "   X= 1001   Y= -498"}, {-3, -1, "   X= 999   Y= -500"}};
    for (const auto& c : linear) EXPECT_EQ(Window->CursorText(c.X, c.Y), c.Text) << c.X << "," << c.Y;

    SettingData.CursorCoords = 1;
    page->SetViewCoord(0, 0);
    page->set_Scale(100);
    int32_t h = page->HalfCircumference;
    ASSERT_GT(h, 0);
    EXPECT_EQ(Window->CursorText(0, 0), Utf8ToAnsi("   X= 0°0'0\" O   Y= 0°0'0\" S"));
    // A quarter of the half circumference north: 45 degrees, north of the origin.
    page->SetViewCoord(0, -(h / 4) - 1);
    AnsiString north = Window->CursorText(0, 0);
    EXPECT_NE(north.find(Utf8ToAnsi("Y= 45°0'")), AnsiString::npos) << AnsiToUtf8(north);
    EXPECT_EQ(north.substr(north.size() - 1), "N");

    SettingData.CursorCoords = 5; // anything else leaves the panel alone
    Window->StatusBar1->Panels(0)->SetText("kept");
    Window->FormMouseMove(Window->MapView, TShiftState(), 1, 1);
    EXPECT_EQ(Window->StatusBar1->Panels(0)->Text(), "kept");
    SettingData.CursorCoords = 0;
}

TEST_F(MainWindowTest, CoordinateFieldsKeepTheSignBelowOneDegree)
{
    Start();
    TMapPage* page = Window->Document->Pages()->Current();
    // Half a degree west and south-positive of the origin.
    TDms lon{-1, 0, 30, 0}, lat{1, 0, 20, 0};
    int32_t x = 0, y = 0;
    PageDMSToLinear(*page, lon, lat, x, y);
    ASSERT_LT(x, 0);
    ASSERT_GT(y, 0);
    page->SetViewCoord(x, y);
    Window->ShowViewCoordinates();
    EXPECT_EQ(Window->XDegEdit->Text(), "-0");
    EXPECT_EQ(Window->XMinEdit->Value(), 29); // the truncated map unit takes a little off
    EXPECT_EQ(Window->YDegEdit->Text(), "0");
    int32_t vx = 0, vy = 0;
    page->GetViewCoord(vx, vy);
    EXPECT_EQ(vx, x); // writing the fields did not move the view
    EXPECT_EQ(vy, y);

    // Typed in by the user: -0 degrees 30 minutes stays west.
    Window->XMinEdit->SetText("30");
    Window->XSecEdit->SetText("0");
    page->GetViewCoord(vx, vy);
    EXPECT_LT(vx, 0);
    EXPECT_EQ(vx, x);
    // An empty field means the user is typing: nothing moves.
    Window->XDegEdit->SetText("");
    Window->YMinEdit->SetText("10");
    int32_t wx = 0, wy = 0;
    page->GetViewCoord(wx, wy);
    EXPECT_EQ(wx, vx);
    EXPECT_EQ(wy, vy);
    Window->XDegEdit->SetText("-1");
    page->GetViewCoord(wx, wy);
    EXPECT_LT(wx, x);
}

TEST_F(MainWindowTest, FirstResizeRunsTheNewMapCommandWithThePageAskedInTheForm)
{
    AnswerForms(Utf8ToAnsi("set 16 Улицы\nset 4 50\npress 1\n"));
    Start();
    EXPECT_THAT(DialogLibrary.Log().c_str(), testing::HasSubstr("form|"));
    ASSERT_NE(Window->Document, nullptr);
    ASSERT_EQ(Window->Document->Pages()->get_Count(), 1);
    TMapPage* page = Window->Document->Pages()->Current();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->get_Params()->ValueText(PageNameParamId), Utf8ToAnsi("Улицы"));
    EXPECT_EQ(page->Discret, 50);
    ASSERT_EQ(page->LayerCount(), 1);
    EXPECT_EQ(page->Layer(0)->get_Params()->ValueText(LayerNameParamId), "Layer1");
    ASSERT_EQ(Window->N25->Count(), 1);
    EXPECT_EQ(Window->N25->Items(0)->Caption(), Utf8ToAnsi("Улицы"));
    EXPECT_EQ(Window->Caption(), "Velmora");
    EXPECT_TRUE(Window->FileName.empty());
    EXPECT_TRUE(Window->GridItem->Checked());
    EXPECT_EQ(Window->ScaleBox->Text(), "100");
    EXPECT_EQ(Window->Document->LevelLibrary()->Layer(0)->get_Params()->ValueText(1), "Base Library");
    // The settings' icon file is not in the program folder: the base level all the same,
    // and no message.
    EXPECT_TRUE(Dialogs.Boxes.empty());

    // A second resize keeps the map; a second form is not asked.
    int pagesBefore = Window->Document->Pages()->get_Count();
    TMapDocument* before = Window->Document;
    Window->FormResize(Window->MapView);
    EXPECT_EQ(Window->Document, before);
    EXPECT_EQ(Window->Document->Pages()->get_Count(), pagesBefore);
}

TEST_F(MainWindowTest, FileMenuAndToolButtonsCarryTheCommandsAndTheirShortCuts)
{
    Start();
    struct {
        const char* Caption;
        TMenuItem* Item;
        TShortCut Keys;
    } const items[] = {
        {"Новый", Window->NewMapItem, 0},
        {"Открыть", Window->N18, ShortCut('O', TShiftState(ssCtrl))},
        {"Сохранить", Window->N19, ShortCut('S', TShiftState(ssCtrl))},
        {"Сохранить как...", Window->N17, 0},
        {"Новая страница", Window->N6, 0},
        {"Экспорт в мобильный формат", Window->N5, 0},
    };
    for (const auto& i : items) {
        ASSERT_NE(i.Item, nullptr) << i.Caption;
        EXPECT_EQ(Window->FindMenuItem(Utf8ToAnsi(i.Caption)), i.Item) << i.Caption;
        EXPECT_EQ(i.Item->ShortCut(), i.Keys) << i.Caption;
        EXPECT_TRUE(static_cast<bool>(i.Item->OnClick)) << i.Caption;
    }
    EXPECT_EQ(Window->FileMenu->Items(0), Window->NewMapItem);
    EXPECT_EQ(Window->FileMenu->Items(1), Window->N18);
    EXPECT_EQ(Window->EditMenu->Caption(), Utf8ToAnsi("Редактирование"));
    EXPECT_EQ(Window->ServiceMenu->Caption(), Utf8ToAnsi("Сервис"));
    EXPECT_EQ(Window->MobileMenu->Caption(), Utf8ToAnsi("Мобильный формат"));
    EXPECT_EQ(Window->SpeedButton3->Hint(), Utf8ToAnsi("Новая карта"));
    EXPECT_EQ(Window->OpenMapButton->Hint(), Utf8ToAnsi("Загрузить карту"));
    EXPECT_EQ(Window->SaveMapButton->Hint(), Utf8ToAnsi("Сохранить карту"));

    // A second page through the menu, then save: no file yet, so the name is asked.
    AnswerForms("set 16 Second\npress 1\n");
    Window->N6->Click();
    ASSERT_EQ(Window->Document->Pages()->get_Count(), 2);
    EXPECT_EQ(Window->N25->Count(), 2);
    std::string saved = Path("saved");
    Dialogs.FileAnswers.push_back(saved);
    Window->N19->Click();
    ASSERT_EQ(Dialogs.FileRequests.size(), 1u);
    EXPECT_TRUE(Dialogs.FileRequests[0].Save);
    EXPECT_EQ(Window->FileName, saved + ".ovm");
    EXPECT_EQ(Window->Caption(), "Velmora - " + saved + ".ovm");
    ASSERT_TRUE(fs::exists(saved + ".ovm"));

    // The tool button saves to the same file without asking.
    Window->Document->Pages()->Page(1)->get_Params()->SetValueText(PageNameParamId, "Renamed");
    Window->SaveMapButton->Click();
    EXPECT_EQ(Dialogs.FileRequests.size(), 1u);

    // A new map from the tool button drops the saved one; open brings it back.
    AnswerForms("");
    Window->SpeedButton3->Click();
    ASSERT_EQ(Window->Document->Pages()->get_Count(), 1);
    EXPECT_TRUE(Window->FileName.empty());
    Dialogs.FileAnswers.push_back(saved + ".ovm");
    Window->N18->Click();
    ASSERT_EQ(Dialogs.FileRequests.size(), 2u);
    EXPECT_FALSE(Dialogs.FileRequests[1].Save);
    ASSERT_NE(Window->Document, nullptr);
    ASSERT_EQ(Window->Document->Pages()->get_Count(), 2);
    EXPECT_EQ(Window->Document->Pages()->Page(1)->get_Params()->ValueText(PageNameParamId), "Renamed");
    EXPECT_EQ(Window->FileName, saved + ".ovm");
    EXPECT_EQ(Window->Caption(), "Velmora - " + saved + ".ovm");
    ASSERT_EQ(Window->N25->Count(), 2);
    EXPECT_EQ(Window->N25->Items(1)->Caption(), "Renamed");
    EXPECT_TRUE(Dialogs.Boxes.empty());

    // Save as asks again, and the window goes on with the copy.
    Dialogs.FileAnswers.push_back(Path("copy.ovm"));
    Window->N17->Click();
    EXPECT_TRUE(fs::exists(Path("copy.ovm")));
    EXPECT_EQ(Window->FileName, Path("copy.ovm"));

    // "Новый" starts a new map as the tool button does.
    Window->NewMapItem->Click();
    EXPECT_TRUE(Window->FileName.empty());
    EXPECT_EQ(Window->Caption(), "Velmora");
    EXPECT_EQ(Window->Document->Pages()->get_Count(), 1);
}

std::vector<std::string> ShownTitles(const QWidget* menu)
{
    std::vector<std::string> titles;
    for (const QAction* a : menu->actions()) titles.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return titles;
}

// Whether the picture has anything on it.
bool Drawn(const QIcon& icon)
{
    QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}

TEST_F(MainWindowTest, ViewItemsAndButtonsFlipTheirOptionsAndPrintRunsOnTheCurrentPage)
{
    Start();
    struct {
        const char* Caption;
        TMenuItem* Item;
        TShortCut Keys;
        bool AutoCheck, Checked;
    } const items[] = {
        {"Зпгрузить фон", Window->N12, 0, false, false},
        {"Фон", Window->BackgroundItem, ShortCut('B', TShiftState(ssCtrl)), true, true},
        {"Координатная сетка", Window->GridItem, 0, true, true},
        {"Компас", Window->N36, 0, true, true},
        {"Контрасные границы объектов", Window->N42, 0, true, false},
        {"Печать", Window->N29, ShortCut('P', TShiftState(ssCtrl)), false, false},
        {"Свойства страницы", Window->N53, 0, false, false},
        {"Коммуникационные значки", Window->N51, 0, false, false},
    };
    for (const auto& i : items) {
        ASSERT_NE(i.Item, nullptr) << i.Caption;
        EXPECT_EQ(Window->FindMenuItem(Utf8ToAnsi(i.Caption)), i.Item) << i.Caption;
        EXPECT_EQ(i.Item->ShortCut(), i.Keys) << i.Caption;
        EXPECT_EQ(i.Item->AutoCheck, i.AutoCheck) << i.Caption;
        if (i.AutoCheck) {
            EXPECT_EQ(i.Item->Checked(), i.Checked) << i.Caption;
        }
    }
    EXPECT_EQ(Window->SpeedButton15->Hint(), Utf8ToAnsi("Сетка"));
    EXPECT_EQ(Window->SpeedButton8->Parent(), Window->ToolBar3);

    TMapPage* page = Window->Document->Pages()->Current();
    Window->SpeedButton15->Click(); // the grid button flips the item's mark
    EXPECT_FALSE(Window->GridItem->Checked());
    EXPECT_EQ(page->GetGridStep(), 0);
    Window->GridItem->Click();
    EXPECT_EQ(page->GetGridStep(), 100);
    const bool compass = ModelOptions().Compass;
    Window->SpeedButton8->Click();
    EXPECT_EQ(ModelOptions().Compass, !compass);
    EXPECT_FALSE(Window->N36->Checked());
    Window->N36->Click();
    EXPECT_EQ(ModelOptions().Compass, compass);

    // Printing a page without content opens nothing; one with a box opens the dialog.
    TMapPrint print(nullptr);
    MapPrint = &print;
    Window->N29->Click();
    EXPECT_TRUE(Dialogs.ModalForms.empty());
    TMapObject* o = page->Layer(0)->get_MapObject(page->Layer(0)->Add(okLine));
    for (auto [x, y] : {std::pair{0, 0}, {50, 0}, {50, 40}}) o->AddTop(x, y);
    o->UpdateExtent();
    Window->N29->Click();
    ASSERT_EQ(Dialogs.ModalForms.size(), 1u);
    EXPECT_EQ(Dialogs.ModalForms[0], &print);
    MapPrint = nullptr;

    // The settings command applies the grid labels to every page after "Ok".
    TSetting setting(nullptr);
    Setting = &setting;
    const TSettingData oldSettings = SettingData;
    Dialogs.ModalAnswers.push_back([&setting](TForm&) {
        setting.GCRound->SetChecked(true);
        setting.Button1->Click();
        return setting.ModalResult();
    });
    Window->SettingsMenu->Click();
    EXPECT_EQ(SettingData.GridCoords, 1);
    EXPECT_EQ((page->GetGridStyle() >> 8) & 0xFF, 1u);
    SettingData = oldSettings;
    Setting = nullptr;

    Window->N53->Click();
    ASSERT_FALSE(Dialogs.Boxes.empty());
    EXPECT_EQ(AnsiToUtf8(Dialogs.Boxes.back().Text).rfind("Радиус поверхности: ", 0), 0u);
}

TEST(ToolPictures, EveryToolOfTheTableHasAPicture)
{
    // Also the tools whose commands come later: a misspelt theme name would leave a blank.
    for (const std::string& name : ToolPictureNames()) EXPECT_TRUE(Drawn(ToolPicture(name))) << name;
    EXPECT_TRUE(Drawn(ToolPicture("document-open"))); // a freedesktop name directly
    EXPECT_TRUE(Drawn(ToolPicture("comm-line")));     // one of ours directly
    EXPECT_TRUE(ToolPicture("no-such-tool").isNull());
    EXPECT_FALSE(HasToolPicture("no-such-tool"));
}

TEST_F(MainWindowTest, WhatTheUserSeesOfTheMainWindow)
{
    using V = std::vector<std::string>;
    Start(false);
    // The client area of the form resource, the menu bar above it.
    EXPECT_EQ(Window->ClientWidth(), 633);
    EXPECT_EQ(Window->ClientHeight(), 437);
    Window->Show();
    QApplication::processEvents();

    // The menu bar in the order of its titles; the ones whose items come with later commands
    // stay hidden while they offer nothing.
    V all;
    for (int i = 0; i < Window->MainMenu1->Items()->Count(); ++i)
        all.push_back(AnsiToUtf8(Window->MainMenu1->Items()->Items(i)->Caption()));
    EXPECT_EQ(all, (V{"Файл", "Редактирование", "Страницы", "Сервис", "Вид", "Настройки", "Помощь"}));
    EXPECT_EQ(ShownTitles(Window->MainMenu1->MenuBar()),
              (V{"Файл", "Редактирование", "Страницы", "Сервис", "Вид", "Настройки", "Помощь"}));
    EXPECT_EQ(ShownTitles(Window->FileMenu->Menu()),
              (V{"Новый", "Открыть", "Сохранить", "Сохранить как...", "-", "Печать", "-", "Выход"}));

    // Every item shows a text; the file and scale commands a picture beside it.
    std::vector<const QMenu*> menus;
    for (const QAction* a : Window->MainMenu1->MenuBar()->actions())
        if (a->menu()) menus.push_back(a->menu());
    for (size_t i = 0; i < menus.size(); ++i)
        for (const QAction* a : menus[i]->actions()) {
            if (a->menu()) menus.push_back(a->menu());
            EXPECT_TRUE(a->isSeparator() || !a->text().isEmpty());
        }
    for (TMenuItem* item : {Window->NewMapItem, Window->N18, Window->N19, Window->N17, Window->N29, Window->N2})
        EXPECT_TRUE(Drawn(item->Action()->icon())) << AnsiToUtf8(item->Caption());

    // No tool button is blank: the tool bars' and the fixed tabs' buttons show a picture,
    // the palette buttons their glyph.
    int tools = 0;
    for (const QToolButton* b : Window->Widget()->findChildren<QToolButton*>()) {
        if (qobject_cast<const QTabBar*>(b->parentWidget())) continue; // the tab bar's own arrows
        ++tools;
        EXPECT_TRUE(Drawn(b->icon()) || !b->text().isEmpty()) << b->toolTip().toStdString();
    }
    EXPECT_GE(tools, 12);
    for (TSpeedButton* b : {Window->SpeedButton3, Window->OpenMapButton, Window->SaveMapButton, Window->ScaleUpButton,
                            Window->ScaleDownButton, Window->Scale100Button, Window->NoAddObject, Window->TBSelect,
                            Window->TBLine, Window->TBCommSelect, Window->TBCommLine, Window->TBCommObj})
        EXPECT_TRUE(Drawn(b->Picture())) << AnsiToUtf8(b->Hint());

    // The tool bars take at most two rows at the smallest width, one on a wide screen.
    const int twoRows = 2 * Window->ControlBar1->RowSize + 3 * 2;
    QWidget* w = Window->Widget();
    w->resize(w->minimumSize());
    QApplication::processEvents();
    EXPECT_LE(Window->ClientWidth(), 633);
    EXPECT_LE(Window->ControlBar1->Height(), twoRows);
    w->resize(1600, 1000);
    QApplication::processEvents();
    EXPECT_LE(Window->ControlBar1->Height(), Window->ControlBar1->RowSize + 2 * 2);
}

TEST_F(MainWindowTest, FailedOpenShowsTheLoaderMessageAndStartsANewMap)
{
    Start();
    std::string broken = Path("broken.ovm");
    {
        std::ofstream f(broken, std::ios::binary);
        f << "not a map at all";
    }
    AnswerForms("set 16 Fresh\npress 1\n");
    Dialogs.FileAnswers.push_back(broken);
    Window->OpenMapButton->Click();
    // The model's own message, through the plain message box.
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_FALSE(Dialogs.Boxes[0].Text.empty());
    ASSERT_NE(Window->Document, nullptr);
    ASSERT_EQ(Window->Document->Pages()->get_Count(), 1);
    EXPECT_EQ(Window->Document->Pages()->Current()->get_Params()->ValueText(PageNameParamId), "Fresh");
    EXPECT_TRUE(Window->FileName.empty());
    EXPECT_EQ(Window->Caption(), "Velmora - ");

    // A cancelled open keeps the map.
    TMapDocument* current = Window->Document;
    Window->N18->Click();
    EXPECT_EQ(Window->Document, current);
    EXPECT_EQ(Dialogs.Boxes.size(), 1u);
}

TEST_F(MainWindowTest, MobileExportMenuRunsTheExportOfTheCurrentPage)
{
    Start();
    std::vector<std::string> folders;
    SetMobileExporter([&folders](TMapDocument&, const std::string& folder, const ExportSettings&) {
        folders.push_back(folder);
        TMobileExportResult result;
        result.Done = true;
        return result;
    });
    AnswerForms("press 1\n");
    Dialogs.FolderAnswers.push_back(Path("mobile"));
    Window->N5->Click();
    AnswerForms("press 2\n"); // cancelled form: no export
    Window->N5->Click();
    SetMobileExporter(nullptr);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0], Path("mobile"));
}

class PaletteTest : public MainWindowTest {
protected:
    // Page "Lines": a 44 x 44 filled square, a wide 200 x 100 one, an empty layer; a
    // page without layers ends the object palettes, so the third page gets no tab.
    void WritePalette()
    {
        auto* doc = new TMapDocument;
        TMapMark* mark = doc->CommMarks()->get_Items(doc->CommMarks()->Add());
        mark->AddFigure(mfRectangle, 0, 0, 20, 20, 0, 0, 0, 0, 0, 0x00FFFF, 1);
        TMapPage* page = doc->Pages()->Page(doc->Pages()->AddPage());
        page->get_Params()->SetValueText(PageNameParamId, "Lines");
        page->get_Params()->SetValueText(PageKeyParamId, "Key");
        TMapObjects* first = page->Layer(page->AddLayer());
        AddPolygon(first, 0x0000FF, 10, 10, 54, 54)->get_Params()->SetValueText(1, "Square");
        AddPolygon(first, 0x00FF00, 0, 0, 20, 20)->get_Params()->SetValueText(1, "Small");
        AddPolygon(page->Layer(page->AddLayer()), 0xFF0000, 0, 0, 200, 100);
        page->AddLayer();
        TMapComms* level = page->Communications()->Layer(page->Communications()->Add());
        TMapComm* comm = level->CommObject(level->Add());
        comm->get_Params()->SetValueText(1, "Well");
        comm->set_MarkIndex(0);
        TMapComm* line = level->CommObject(level->Add());
        line->get_Params()->SetValueText(1, "Pipe");
        line->AddNode(0, 0);
        line->AddNode(30, 0);
        doc->Pages()->AddPage();
        TMapPage* third = doc->Pages()->Page(doc->Pages()->AddPage());
        third->AddLayer();
        doc->SaveToFile(Path("palette.ovm"));
        doc->Release();
    }
};

TEST_F(PaletteTest, NoPaletteMapKeepsTheFixedTabs)
{
    Start(false);
    EXPECT_EQ(Window->MapTools->PageCount(), 1);
    EXPECT_EQ(Window->MapTools->Pages(0)->Caption(), Utf8ToAnsi("Стандартные"));
    EXPECT_EQ(Window->CommTools->PageCount(), 1);
    EXPECT_EQ(Window->GetMapObjectFromPalett(), nullptr);
    EXPECT_EQ(Window->GetCommObjectFromPalett(), nullptr);
}

TEST_F(PaletteTest, DamagedPaletteMapKeepsTheFixedTabs)
{
    WritePalette();
    fs::resize_file(Path("palette.ovm"), 100);
    Start(false);
    EXPECT_EQ(Window->MapTools->PageCount(), 1);
    EXPECT_EQ(Window->CommTools->PageCount(), 1);
    EXPECT_EQ(Window->PaletteDocument->Pages()->get_Count(), 0);
}

TEST_F(PaletteTest, OddOrDamagedPaletteMapIsNamedInItsMessageAndTheStartGoesOn)
{
    // The user opened nothing: the message says which file failed. A folder or a FIFO
    // in its place cannot be opened, and the start never waits on the FIFO.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* message;
    };
    const Case cases[] = {
        {"folder", [](const std::string& p) { fs::create_directories(p); }, "Ошибка открытия файла"},
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "Ошибка открытия файла"},
        {"damaged",
         [this](const std::string& p) {
             WritePalette();
             fs::resize_file(p, 100);
         },
         "Неизвестный формат файла"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Path("palette.ovm"));
        c.make(Path("palette.ovm"));
        Dialogs.Boxes.clear();
        {
            TWatchdog guard(c.what, 30);
            Start(false);
        }
        ASSERT_EQ(Dialogs.Boxes.size(), 1u);
        EXPECT_EQ(Dialogs.Boxes[0].Text, Utf8ToAnsi(c.message) + ": " + Utf8ToAnsi(Path("palette.ovm")));
        EXPECT_EQ(Window->MapTools->PageCount(), 1);
        EXPECT_EQ(Window->CommTools->PageCount(), 1);
        // The start went on: the first resize makes the new map.
        Window->FormResize(Window->MapView);
        EXPECT_NE(Window->Document, nullptr);
        delete Window;
        Window = nullptr;
    }
}

TEST_F(PaletteTest, TabsAndButtonsFollowThePaletteMap)
{
    WritePalette();
    Start(false);
    ASSERT_EQ(Window->MapTools->PageCount(), 2);
    EXPECT_EQ(Window->MapTools->Pages(1)->Caption(), "Lines");
    ASSERT_EQ(Window->CommTools->PageCount(), 2);
    EXPECT_EQ(Window->CommTools->Pages(1)->Caption(), "Key"); // the key, not the name

    std::vector<TSpeedButton*> buttons;
    for (int i = 0; i < Window->ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(Window->Components(i));
            b && b->GroupIndex() == 1 && b->Width() == 50 && b->Height() == 50)
            buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 4u); // three object buttons, one communication button
    EXPECT_EQ(buttons[0]->Top(), 2);
    EXPECT_EQ(buttons[2]->Top(), 102);
    EXPECT_EQ(buttons[0]->Hint(), "Square");
    EXPECT_EQ(buttons[2]->Hint(), "");
    EXPECT_EQ(buttons[3]->Hint(), "Well");

    // 44 x 44 units (46 with the border) is drawn at 100 percent from the corner.
    const QImage& square = buttons[0]->Glyph();
    ASSERT_EQ(square.size(), QSize(46, 46));
    uint32_t face = Pixel(buttons[2]->Glyph(), 0, 0);
    EXPECT_EQ(Pixel(square, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(square, 44, 44), 0xFF0000u);
    EXPECT_EQ(Pixel(square, 45, 45), face);
    // 202 x 102 is scaled to 46 x 23 and centred from top to bottom.
    const QImage& wide = buttons[1]->Glyph();
    EXPECT_EQ(Pixel(wide, 23, 5), face);
    EXPECT_EQ(Pixel(wide, 23, 23), 0x0000FFu);
    EXPECT_EQ(Pixel(wide, 23, 40), face);
    // The empty layer's button is blank.
    const QImage& blank = buttons[2]->Glyph();
    for (int y = 0; y < 46; y += 5)
        for (int x = 0; x < 46; x += 5) ASSERT_EQ(Pixel(blank, x, y), face);
}

TEST_F(PaletteTest, ClickingAButtonChoosesItsTemplateAndAgainTheSelectionTool)
{
    WritePalette();
    Start(false);
    std::vector<TSpeedButton*> buttons;
    for (int i = 0; i < Window->ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(Window->Components(i)); b && b->GroupIndex() == 1 && b->Width() == 50)
            buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 4u);
    buttons[1]->SetDown(true); // what the flat button's own click does first
    Window->MapToolsButtonClick(buttons[1]);
    TMapObject* tmpl = Window->GetMapObjectFromPalett();
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(tmpl->get_Color() & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(Window->TBLine->Down()); // a line template draws polygons
    EXPECT_TRUE(Window->NoAddObject->Down());
    // The empty layer's button gives no template.
    buttons[2]->SetDown(true);
    Window->MapToolsButtonClick(buttons[2]);
    EXPECT_FALSE(buttons[1]->Down());
    EXPECT_EQ(Window->GetMapObjectFromPalett(), nullptr);
    // Up again: the selection tool.
    buttons[2]->SetDown(false);
    Window->MapToolsButtonClick(buttons[2]);
    EXPECT_FALSE(buttons[2]->Down());
    EXPECT_TRUE(Window->TBSelect->Down());
    EXPECT_EQ(Window->GetButtonFromPalett(Window->MapTools), nullptr);

    // The point communication becomes the template of the communication tool.
    buttons[3]->SetDown(true);
    Window->CommToolsButtonClick(buttons[3]);
    ASSERT_NE(Window->CommTemplate.get(), nullptr);
    EXPECT_EQ(Window->CommTemplate.get(), Window->GetCommObjectFromPalett());
    EXPECT_TRUE(Window->TBCommObj->Down());
    EXPECT_EQ(Window->MapView->Cursor(), 1);
}

TEST_F(PaletteTest, ARightClickOpensThePickerAndAChoiceBecomesTheButtonsTemplate)
{
    WritePalette();
    Start(false);
    std::vector<TSpeedButton*> buttons;
    for (int i = 0; i < Window->ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(Window->Components(i)); b && b->GroupIndex() == 1 && b->Width() == 50)
            buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 4u);
    TMapObjSelectDlg* picker = Window->TemplatePicker;
    ASSERT_NE(picker, nullptr);
    TMapPage* palette = Window->PaletteDocument->Pages()->Page(0);

    // Object buttons open it when the right button is released over them.
    QWidget* button0 = buttons[0]->EventWidget();
    SendMouse(button0, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(picker->Form()->Visible());
    SendMouse(button0, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton, Qt::NoButton);
    ASSERT_TRUE(picker->Form()->Visible());
    EXPECT_EQ(picker->Layer(), palette->Layer(0));
    EXPECT_EQ(picker->CallerButton, buttons[0]);
    EXPECT_FALSE(buttons[0]->Down()); // the selection tool while it is open
    EXPECT_TRUE(Window->TBSelect->Down());
    TPoint corner = buttons[0]->ClientToScreen(TPoint(0, 0));
    EXPECT_EQ(picker->Form()->Left(), corner.X + 56);

    // The second template: Tag, hint and glyph follow it and the button is down.
    bool can = true;
    picker->SelectCell(nullptr, 1, 0, can);
    EXPECT_FALSE(picker->Form()->Visible());
    EXPECT_EQ(buttons[0]->Tag, 1);
    EXPECT_EQ(buttons[0]->Hint(), "Small");
    EXPECT_EQ(Pixel(buttons[0]->Glyph(), 23, 23), 0x00FF00u);
    EXPECT_TRUE(buttons[0]->Down());
    EXPECT_EQ(Window->GetMapObjectFromPalett(), palette->Layer(0)->get_MapObject(1));

    // An empty cell beyond the layer leaves the template and puts the button down.
    buttons[0]->OnMouseUp(buttons[0], mbRight, TShiftState(), 5, 5);
    QImage before = buttons[0]->Glyph();
    picker->SelectCell(nullptr, 2, 1, can);
    EXPECT_EQ(buttons[0]->Tag, 1);
    EXPECT_EQ(buttons[0]->Glyph(), before);
    EXPECT_TRUE(buttons[0]->Down());

    // Communication buttons open it on the press.
    SendMouse(buttons[3]->EventWidget(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
    ASSERT_TRUE(picker->Form()->Visible());
    EXPECT_EQ(picker->Level(), palette->Communications()->Layer(0));
    EXPECT_EQ(picker->Layer(), nullptr);
    picker->SelectCell(nullptr, 1, 0, can);
    EXPECT_EQ(buttons[3]->Tag, 1);
    EXPECT_EQ(buttons[3]->Hint(), "Pipe");
    EXPECT_TRUE(buttons[3]->Down());
    EXPECT_FALSE(buttons[0]->Down()); // the object palette is raised
    EXPECT_EQ(Window->GetCommObjectFromPalett(), palette->Communications()->Layer(0)->CommObject(1));

    // A cancelled picker changes nothing.
    buttons[3]->OnMouseDown(buttons[3], mbRight, TShiftState(ssRight), 5, 5);
    picker->Cancel(nullptr);
    EXPECT_EQ(picker->ItemIndex, -1);
    EXPECT_EQ(buttons[3]->Tag, 1);
}

// The editing windows in the running editor: opened from their menus, shown the
// current page, and answered by the main window.
TEST_F(MainWindowTest, TheLayersWindowsTabDecidesWhatIsEdited)
{
    TMap::SetCommandLineMap(WriteMap("layers.ovm"));
    Start();
    TMenuItem* layers = Window->FindMenuItem(Utf8ToAnsi("Слои"));
    TMenuItem* find = Window->FindMenuItem(Utf8ToAnsi("Найти"));
    ASSERT_TRUE(layers && find);
    EXPECT_EQ(layers->ShortCut(), ShortCut(VK_F1 + 8, TShiftState()));
    EXPECT_EQ(find->ShortCut(), ShortCut('F', TShiftState(ssCtrl)));
    EXPECT_EQ(layers->Parent(), Window->ViewMenu);
    EXPECT_EQ(find->Parent(), Window->EditMenu);

    TMapLayersEdit* edit = Window->LayersEdit;
    EXPECT_FALSE(edit->get_Visible());
    layers->Click();
    EXPECT_TRUE(edit->get_Visible());
    EXPECT_EQ(edit->MapPage(), Window->Document->Pages()->Current());
    EXPECT_EQ(edit->LayerList()->Items().Count(), 2);

    // The levels tab with a current level: communications, their tools shown.
    TMapCommLevels* levels = edit->MapPage()->Communications();
    levels->SetCurrentLevelIndex(levels->Add());
    edit->SetMapPage(edit->MapPage());
    edit->PageControl()->SetActivePageIndex(1);
    edit->PageControl()->OnChange(edit->PageControl());
    EXPECT_EQ(Window->GetCurrentCommLevel(), 0);
    EXPECT_TRUE(Window->CommTools->Visible());
    EXPECT_FALSE(Window->MapTools->Visible());
    edit->PageControl()->SetActivePageIndex(0);
    edit->PageControl()->OnChange(edit->PageControl());
    EXPECT_EQ(Window->GetCurrentCommLevel(), -1);
    EXPECT_TRUE(Window->MapTools->Visible());
    EXPECT_FALSE(Window->CommTools->Visible());
    layers->Click();
    EXPECT_FALSE(edit->get_Visible());

    // Another page goes to the windows too.
    Window->N25->Items(1)->Click();
    EXPECT_EQ(edit->MapPage(), Window->Document->Pages()->Page(1));
    EXPECT_EQ(Window->FindWindow->Page(), Window->Document->Pages()->Page(1));
}

TEST_F(MainWindowTest, DeletingTheLayerOrLevelOfAConstructionExtendsNothing)
{
    TMap::SetCommandLineMap(WriteMap("construction.ovm"));
    Start();
    TMapPage* page = Window->Document->Pages()->Current();
    TMapLayersEdit* edit = Window->LayersEdit;
    // A polygon begun on the current layer, then its layer deleted from the window.
    Window->TBLine->SetDown(true);
    Window->FormMouseDown(Window->MapView, mbLeft, TShiftState(ssLeft), 10, 10);
    TMapObject* begun = Window->NewObject.get();
    ASSERT_NE(begun, nullptr);
    begun->AddRef();
    const int tops = begun->get_TopsCount();
    edit->LayerList()->SetItemIndex(page->CurrentLayerIndex);
    AnswerForms("press 1\n");
    edit->LayerMenu()->Items()->Items(1)->Click();
    ASSERT_EQ(page->LayerCount(), 1);
    Window->FormMouseMove(Window->MapView, TShiftState(), 50, 50);
    Window->FormMouseDown(Window->MapView, mbLeft, TShiftState(ssLeft), 40, 40);
    EXPECT_EQ(begun->get_TopsCount(), tops); // the polygon of the deleted layer stays as it was
    EXPECT_NE(Window->NewObject.get(), begun);
    begun->Release();

    // A communication line begun on the current level, then the level deleted.
    TMapCommLevels* levels = page->Communications();
    levels->SetCurrentLevelIndex(levels->Add());
    edit->SetMapPage(page);
    edit->PageControl()->SetActivePageIndex(1);
    edit->PageControl()->OnChange(edit->PageControl());
    ASSERT_TRUE(Window->CommTools->Visible());
    Window->TBCommLine->SetDown(true);
    Window->TBCommLineClick(Window->TBCommLine);
    Window->FormMouseDown(Window->MapView, mbLeft, TShiftState(ssLeft), 10, 10);
    ASSERT_EQ(levels->Layer(0)->get_Count(), 1);
    edit->LevelList()->SetItemIndex(0);
    AnswerForms("press 1\n");
    edit->LevelMenu()->Items()->Items(1)->Click();
    ASSERT_EQ(levels->get_Count(), 0);
    EXPECT_EQ(levels->CurrentLevelIndex(), -1);
    Window->FormMouseDown(Window->MapView, mbLeft, TShiftState(ssLeft), 40, 40);
    Window->FormMouseMove(Window->MapView, TShiftState(), 50, 50);
    EXPECT_EQ(levels->get_Count(), 0);
}

TEST_F(MainWindowTest, FindOpensOnThePageAndCentresTheViewOnAHit)
{
    TMap::SetCommandLineMap(WriteMap("find.ovm"));
    Start();
    TMapPage* page = Window->Document->Pages()->Current();
    TMapObject* square = page->Layer(1)->get_MapObject(0);
    square->get_Params()->SetValueText(ObjectNameParamId, Utf8ToAnsi("Дом 5"));
    square->CaptionX = 10;
    Window->FindMenuItem(Utf8ToAnsi("Найти"))->Click();
    TMapFind* find = Window->FindWindow;
    ASSERT_TRUE(find->get_Visible());
    EXPECT_EQ(find->Page(), page);
    find->Memo()->SetText(Utf8ToAnsi("дом"));
    find->Find(nullptr);
    ASSERT_EQ(find->HitCount(), 1);

    // Zoom 200 on a view 800 pixels wide: the point ends 200 units right of the origin.
    Window->MapView->SetAlign(alNone);
    Window->MapView->SetBounds(0, 0, 800, 400);
    page->set_Scale(200);
    find->ResultList()->ChooseItem(0);
    find->ResultClick(find->ResultList());
    int32_t x = 0, y = 0;
    page->GetViewCoord(x, y);
    EXPECT_EQ(x, 1200 + 10 - 200);
    EXPECT_EQ(y, 2000 - 100);
    // Shown already: the command hands it the page again.
    find->Memo()->SetText("x");
    Window->FindMenuItem(Utf8ToAnsi("Найти"))->Click();
    EXPECT_EQ(find->HitCount(), 0);
    EXPECT_EQ(find->Memo()->LineCount(), 1);
    // A point far out: the origin is computed without overflow and kept in the band.
    Window->OnFindFocused(nullptr, INT32_MIN, INT32_MIN);
    page->GetViewCoord(x, y);
    EXPECT_LE(int64_t(y), 0);
}

TEST_F(MainWindowTest, ANewMapHoldsTheCollectionTheSettingsName)
{
    Start(false);
    TMapObjects* saved = new TMapObjects(nullptr, nullptr);
    for (int k : {okLine, okRaster, okLine}) saved->Add(k);
    TMemoryStream out;
    saved->WriteToStream(out, 0);
    saved->Release();
    std::ofstream(Path("marks.mrk"), std::ios::binary)
        .write(reinterpret_cast<const char*>(out.Data().data()), std::streamsize(out.Data().size()));
    SetSettingText(SettingData.MarkFileName, "marks.mrk");
    Window->SpeedButton3Click(Window);
    TMapObjects* marks = Window->Document->MapMarks();
    ASSERT_EQ(marks->get_Count(), 3);
    EXPECT_FALSE(marks->get_MapObject(2)->get_Params()->ValueText(ObjectGuidParamId).empty());
}

} // namespace
