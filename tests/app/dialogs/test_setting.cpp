// The settings dialog: what "Ok" stores and "Cancel" keeps, the hidden tabs, and the
// icon file buttons on a small document, with the dialog library's boxes answered by the
// test.
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/dialogs/Setting.h"
#include "app/libraries/DazaZazuzev.h"
#include "app/settings/Settings.h"
#include "platform/rtl/NumberText.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "trelvane/model/core/CountedRef.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapCommLevels.h"

namespace {

// Drives the settings form without a user and checks what reaches its data record, its document
// and the disk. A test queues its answers first: modal steps and file names in the scripted
// dialogs, message box replies in a queue of numbers. It then runs the form through Execute or
// calls an icon button's handler directly. The fixture owns the form, the document, the record and
// the box log, so each test reads the outcome there afterwards. Answers are taken in order, so
// they must be queued before the call that uses them.
class TAnsweringDialogs : public TDazaZazuzev {
public:
    struct TBox {
        AnsiString Caption, Text, Style;
    };
    // Both lists belong to the fixture, because the form takes over this object through a
    // unique_ptr. The test can thus read the boxes and refill the answers while the form holds it.
    std::vector<TBox>* Boxes;
    std::deque<int32_t>* Answers;
    TAnsweringDialogs(std::vector<TBox>* boxes, std::deque<int32_t>* answers) : Boxes(boxes), Answers(answers) {}
    int32_t MsgBox(const AnsiString& caption, const AnsiString& text, const AnsiString& style) override
    {
        Boxes->push_back({caption, text, style});
        // A box nobody planned for gets -1, which is neither the 1 nor the 2 that the tests queue,
        // and it is still logged, so the count of boxes exposes it.
        if (Answers->empty()) return -1;
        const int32_t a = Answers->front();
        Answers->pop_front();
        return a;
    }
};

struct TSettingFixture {
    TScriptedDialogs Dialogs;
    std::vector<TAnsweringDialogs::TBox> Boxes;
    std::deque<int32_t> Answers;
    TSetting* Form = new TSetting(nullptr);
    TMapDocument* Doc = new TMapDocument;
    // The braces zero the whole record, so CursorCoords, DownloadTiles and SavePassword start at 0
    // and the 1 expected after "Ok" must come from the form.
    TSettingData Data{};

    TSettingFixture()
    {
        Form->SetDialogs(std::make_unique<TAnsweringDialogs>(&Boxes, &Answers));
        Form->AfterConstruction();
        SetSettingText(Data.MarkFileName, "default.mrk");
        SetSettingText(Data.CommFileName, "defaultc.mrk");
        SetSettingText(Data.CachePath, "/tmp/cache");
        SetSettingText(Data.ProxyHost, "proxy.local");
        Data.LonFactor = 1.25f;
        Data.LatFactor = 0.5f;
        Data.ProxyPortNumber = 3128;
        Data.UseDirectDraw = 1;
        Data.StretchMode = 2;
        Data.GridCoords = 1;
    }
    ~TSettingFixture()
    {
        // The form goes before the document because its Document pointer may still refer to it.
        // The document is counted, hence Release and not delete.
        delete Form;
        Doc->Release();
    }
    // Runs the dialog; the steps play the user, then the button closes it.
    void Run(std::function<void(TSetting&)> steps, bool ok)
    {
        // Queued before Execute, which calls it while the form is modal. The steps therefore see
        // the controls as filled from the record, and the clicked button decides the modal result
        // handed back.
        Dialogs.ModalAnswers.push_back([this, steps, ok](TForm&) {
            steps(*Form);
            (ok ? Form->Button1 : Form->Button2)->Click();
            return Form->ModalResult();
        });
        Form->Execute(&Data, Doc);
    }
    static void ChangeEverything(TSetting& f)
    {
        f.Acsel->SetChecked(false);
        // Called by hand so that the handler's work is done whether or not SetChecked raises the
        // click itself.
        f.AcselClick(f.Acsel);
        f.StretchButtons[3]->SetChecked(true);
        f.GCLine->SetChecked(true);
        f.CCRound->SetChecked(true);
        for (TEdit* e : {f.MarkFile, f.CommFile, f.GCashe, f.GProxy, f.GProxyUser, f.GProxyPass}) e->SetText("changed");
        f.GKLat->SetText("7,5");
        f.GKLon->SetText("8.5");
        f.GDownload->SetChecked(true);
        f.GPPS->SetChecked(true);
        f.PortEdit->SetText("70000");
    }
};

TEST(Setting, CancelKeepsTheRecordByteForByteAndOkStoresEveryControl)
{
    TSettingFixture s;
    const TSettingData before = s.Data;
    s.Run(TSettingFixture::ChangeEverything, false);
    // Compares the whole record, so even a changed byte behind the end of a text would show.
    EXPECT_EQ(std::memcmp(&before, &s.Data, sizeof before), 0);

    s.Run(TSettingFixture::ChangeEverything, true);
    EXPECT_TRUE(s.Form->Result);
    EXPECT_EQ(s.Data.UseDirectDraw, 0);
    // Button 3 stores 4: the stored mode is not the button's index.
    EXPECT_EQ(s.Data.StretchMode, 4);
    EXPECT_EQ(s.Data.GridCoords, 0);
    EXPECT_EQ(s.Data.CursorCoords, 1);
    EXPECT_EQ(SettingText(s.Data.MarkFileName), "changed");
    EXPECT_EQ(SettingText(s.Data.ProxyPass), "changed");
    EXPECT_FLOAT_EQ(s.Data.LatFactor, 7.5f); // the comma and the dot alike
    EXPECT_FLOAT_EQ(s.Data.LonFactor, 8.5f);
    EXPECT_EQ(s.Data.DownloadTiles, 1);
    EXPECT_EQ(s.Data.SavePassword, 1);
    // The port keeps the low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(s.Data.ProxyPortNumber, 4464); // 70000 in 16 bits
}

TEST(Setting, OddRecordValuesShowAsTheirChoiceAndAreStoredAsIt)
{
    TSettingFixture s;
    s.Data.StretchMode = 0;
    s.Data.GridCoords = 5;
    s.Data.CursorCoords = 0;
    s.Data.UseDirectDraw = 7;
    s.Data.LatFactor = 1.1f;
    // Taken before the run, so the stored factors can be compared exactly, without a tolerance.
    const float lat = s.Data.LatFactor, lon = s.Data.LonFactor;
    s.Run(
        [](TSetting& f) {
            EXPECT_TRUE(f.StretchButtons[0]->Checked());
            EXPECT_TRUE(f.GCRound->Checked());
            EXPECT_TRUE(f.CCLine->Checked());
            EXPECT_TRUE(f.Acsel->Checked());
            EXPECT_FALSE(f.StretchGroup->Visible());
            // The factor reads back as the same number.
            double v = 0;
            EXPECT_TRUE(TryStrToFloat(f.GKLat->Text(), v));
            // Narrowed first, since 1.1 read as a double differs from 1.1f widened to one.
            EXPECT_EQ(float(v), 1.1f);
            f.GKLat->SetText("abc");
            EXPECT_EQ(f.PageControl1->ActivePageIndex(), 0);
            EXPECT_FALSE(f.TabRecognition->TabVisible());
            EXPECT_FALSE(f.TabGraphics->TabVisible());
            EXPECT_TRUE(f.TabGoogle->TabVisible());
            f.PageControl1->SetActivePage(f.TabGoogle);
        },
        true);
    // The odd 0 showed as button 0, and that button stores 3.
    EXPECT_EQ(s.Data.StretchMode, 3);
    EXPECT_EQ(s.Data.GridCoords, 1);
    EXPECT_EQ(s.Data.CursorCoords, 0);
    // Any nonzero value checks the box, here 7, and a checked box stores 1.
    EXPECT_EQ(s.Data.UseDirectDraw, 1);
    EXPECT_EQ(s.Data.LatFactor, lat); // "abc" keeps it, with no message
    EXPECT_EQ(s.Data.LonFactor, lon);
    EXPECT_TRUE(s.Boxes.empty());
    // The next run opens on the tab last shown.
    s.Run([](TSetting& f) { EXPECT_EQ(f.PageControl1->ActivePage(), f.TabGoogle); }, false);
}

// A file that cannot be opened gives an empty vector, so a test for emptiness also covers a
// missing file.
std::vector<uint8_t> Bytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(Setting, CommunicationIconsAreSavedWithTheLevelsAndReplacedOnlyByAsManyOrMore)
{
    QTemporaryDir dir;
    TSettingFixture s;
    s.Form->Document = s.Doc; // as during a run
    for (int i = 0; i < 3; ++i) s.Doc->CommMarks()->Add();
    s.Doc->LevelLibrary()->Add();
    s.Doc->LevelLibrary()->Add();
    const std::string three = dir.filePath("three").toStdString();
    s.Dialogs.FileAnswers.push_back(three);
    s.Form->BitBtn2Click(s.Form->BitBtn2);
    // ".mrk" added; a mark library block, then a levels block.
    const std::vector<uint8_t> file = Bytes(three + ".mrk");
    ASSERT_FALSE(file.empty());
    {
        TOwned<TMapMarks> marks(new TMapMarks);
        // The returned offset is where the levels block starts.
        const int64_t end = marks->ReadFromBuffer(file.data(), int64_t(file.size()), 0);
        EXPECT_EQ(marks->get_Count(), 3);
        TOwned<TMapCommLevels> levels(new TMapCommLevels(marks.get(), nullptr));
        // Ending exactly at the file size proves that nothing follows the levels.
        EXPECT_EQ(levels->ReadFromBuffer(file.data(), int64_t(file.size()), end), int64_t(file.size()));
        // Compared with the document and not with 2, so levels it held before the two Add calls
        // count as well.
        EXPECT_EQ(levels->get_Count(), s.Doc->LevelLibrary()->get_Count());
    }
    // A library of four: fewer icons in the file are refused.
    s.Doc->CommMarks()->Add();
    s.Dialogs.FileAnswers.push_back(three + ".mrk");
    s.Form->BitBtn1Click(s.Form->BitBtn1);
    ASSERT_EQ(s.Boxes.size(), 1u);
    EXPECT_EQ(s.Boxes[0].Caption, Utf8ToAnsi("Внимание"));
    EXPECT_EQ(s.Boxes[0].Style, "ICONWARNING");
    // Three icons in the file against four in the library: the warning comes and the four stay.
    EXPECT_EQ(s.Doc->CommMarks()->get_Count(), 4);
    // A library of two: the question; "Cancel" keeps it, "Ok" replaces it.
    s.Doc->CommMarks()->Delete(0);
    s.Doc->CommMarks()->Delete(0);
    // One reply for each pass of the loop below, in the same order: 2 is "Cancel", 1 is "Ok".
    s.Answers = {2, 1};
    for (int answer : {2, 1}) {
        s.Dialogs.FileAnswers.push_back(three + ".mrk");
        s.Form->BitBtn1Click(s.Form->BitBtn1);
        // The first pass leaves the two icons, the second brings in the file's three.
        EXPECT_EQ(s.Doc->CommMarks()->get_Count(), answer == 1 ? 3 : 2);
    }
    // One warning and two questions.
    EXPECT_EQ(s.Boxes.size(), 3u);
    // A damaged or missing file changes nothing and says nothing.
    std::ofstream(dir.filePath("bad.mrk").toStdString(), std::ios::binary) << "\x02\x00\x13\x00\xff\xff\xff\x7f";
    s.Dialogs.FileAnswers.push_back(dir.filePath("bad.mrk").toStdString());
    s.Form->BitBtn1Click(s.Form->BitBtn1);
    s.Dialogs.FileAnswers.push_back(dir.filePath("none.mrk").toStdString());
    s.Form->BitBtn1Click(s.Form->BitBtn1);
    // Still the three icons from the "Ok" pass.
    EXPECT_EQ(s.Doc->CommMarks()->get_Count(), 3);
    EXPECT_EQ(s.Boxes.size(), 3u);
}

TEST(Setting, MapIconsAreSavedWholeOrTheOldFileStays)
{
    QTemporaryDir dir;
    TSettingFixture s;
    s.Form->Document = s.Doc;
    const std::string name = dir.filePath("marks.mrk").toStdString();
    s.Dialogs.FileAnswers.push_back(name);
    s.Form->BitBtn3Click(s.Form->BitBtn3);
    const std::vector<uint8_t> saved = Bytes(name);
    EXPECT_FALSE(saved.empty());
    // A file that cannot be written: the box, nothing else.
    s.Dialogs.FileAnswers.push_back(dir.filePath("missing/marks.mrk").toStdString());
    s.Form->BitBtn3Click(s.Form->BitBtn3);
    ASSERT_EQ(s.Boxes.size(), 1u);
    EXPECT_EQ(s.Boxes[0].Text, Utf8ToAnsi("Ошибка записи файла!"));
    EXPECT_EQ(s.Boxes[0].Caption, "Velmora");
    s.Dialogs.FileAnswers.push_back(std::nullopt); // cancelled
    s.Form->BitBtn2Click(s.Form->BitBtn2);
    // Only the box of the failed write: a cancelled file dialog adds none.
    EXPECT_EQ(s.Boxes.size(), 1u);
}

} // namespace
