// The communication icon callbacks over a document's pages and level library, and the
// commands that move a complex icon's pictures to and from icon files.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/commands/IconCommands.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "tests/app/commands/test_file_commands_host.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommStatus.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"

namespace {

// Checks two groups of commands against a fake host that records message boxes and repaints.
// Communications refer to icons by index, so inserting, deleting or swapping icons must rewrite
// the indexes in communications and their saved states, on the pages and in the level library
// alike. The file commands write the pictures of a selected complex icon and read them back as a
// new object on the current layer. File names come from queued dialog answers, which must be
// pushed before the command runs.
class IconCallbacks : public testing::Test {
protected:
    void SetUp() override
    {
        Host.Doc = new TMapDocument;
        // Four icons make indexes 0 to 3 valid, which covers every icon and fill index the tests
        // assign.
        for (int i = 0; i < 4; ++i) Host.Doc->CommMarks()->Add();
        for (int p = 0; p < 2; ++p) {
            TMapPage* page = Host.Doc->Pages()->Page(Host.Doc->Pages()->AddPage());
            TMapCommLevels* levels = page->Communications();
            // The two page communications, entries 0 and 1, show icon 1; the library's, entry 2,
            // shows icon 2.
            Comms.push_back(AddComm(levels->Layer(levels->Add()), 1));
        }
        TMapCommLevels* library = Host.Doc->LevelLibrary();
        Comms.push_back(AddComm(library->Layer(library->Add()), 2));
    }
    static TMapComm* AddComm(TMapComms* level, int mark)
    {
        TMapComm* c = level->CommObject(level->Add());
        c->AddNode(10, 10);
        c->set_MarkIndex(mark);
        return c;
    }
    TFakeHost Host;
    std::vector<TMapComm*> Comms;
};

TEST_F(IconCallbacks, InsertingAtZeroRaisesEveryReferenceOnEveryPageAndInTheLibrary)
{
    // Only the references are moved; the test inserts no icon. All of them are at or above 0, so
    // each grows by one: 1, 1, 2 become 2, 2, 3.
    CommMarksShifted(Host.Doc, 0);
    EXPECT_EQ(Comms[0]->get_MarkIndex(), 2);
    EXPECT_EQ(Comms[1]->get_MarkIndex(), 2);
    EXPECT_EQ(Comms[2]->get_MarkIndex(), 3);
}

TEST_F(IconCallbacks, AnIconInUseIsKeptAndOneOnlyAStateShowedIsDeletedFromThatState)
{
    Comms[1]->set_FillMarkIndex(3);
    // Icon 1 is shown by both page communications, hence the 2 in the message. A refusal leaves
    // the references as they were.
    EXPECT_FALSE(CanDeleteCommMark(Host, 1));
    ASSERT_EQ(Host.Daza->Boxes.size(), 1u);
    EXPECT_EQ(AnsiToUtf8(Host.Daza->Boxes[0].Text),
              "Удаляемый значек используется для отображения объектов (2).\rУдаление невозможно!");
    EXPECT_EQ(Comms[0]->get_MarkIndex(), 1);

    // Icon 0 is named only by a saved state of the library's communication.
    Comms[2]->set_MarkIndex(0);
    Comms[2]->get_State()->AddState(true);
    Comms[2]->set_MarkIndex(2);
    Comms[2]->get_State()->AddState(true);
    TMapCommStatus* states = Comms[2]->get_State();
    ASSERT_EQ(states->StateMarkIndex(0), 0);
    // Besides answering, the call rewrites the references. The state that named icon 0 gets -1,
    // and higher indexes drop by one: the last state goes from 2 to 1, the first communication
    // from 1 to 0 and the fill from 3 to 2.
    EXPECT_TRUE(CanDeleteCommMark(Host, 0));
    EXPECT_EQ(states->StateMarkIndex(0), -1);
    EXPECT_EQ(states->StateMarkIndex(states->get_Count() - 1), 1);
    EXPECT_EQ(Comms[0]->get_MarkIndex(), 0);
    EXPECT_EQ(Comms[1]->get_FillMarkIndex(), 2);
}

TEST_F(IconCallbacks, SwappingExchangesIconFillAndStateReferences)
{
    Comms[0]->set_FillMarkIndex(2);
    // Saves a state while icon 2 is shown, so the swap has a state reference to turn into 1 as
    // well.
    Comms[2]->AddState();
    CommMarksSwapped(Host.Doc, 1, 2);
    EXPECT_EQ(Comms[0]->get_MarkIndex(), 2);
    EXPECT_EQ(Comms[0]->get_FillMarkIndex(), 1);
    EXPECT_EQ(Comms[2]->get_MarkIndex(), 1);
    EXPECT_EQ(Comms[2]->get_State()->StateMarkIndex(0), 1);
}

// Gives each test a page with one current layer holding a complex icon of two pictures, one with a
// line and one with no figures, so a round trip also has to keep an empty picture.
class IconFiles : public testing::Test {
protected:
    void SetUp() override
    {
        Host.Doc = new TMapDocument;
        TMapPage* page = Host.Doc->Pages()->Page(Host.Doc->Pages()->AddPage());
        page->CurrentLayerIndex = page->AddLayer();
        Layer = page->CurrentLayer();
        Complex = Layer->get_MapObject(Layer->Add(okComplexIcon));
        TMapMarks* pictures = Complex->get_PictList();
        pictures->get_Items(pictures->Add())->AddFigure(mfLine, 0, 0, 9, 9, 0, 0, 0, 0, 0, -1, 1);
        pictures->Add();
    }
    TFakeHost Host;
    TScriptedDialogs Dialogs;
    TTempFolder Folder;
    TMapObjects* Layer = nullptr;
    TMapObject* Complex = nullptr;
};

TEST_F(IconFiles, SavedPicturesOpenAgainAsANewComplexIcon)
{
    SaveObjectIconsCommand(Host, false);
    ASSERT_FALSE(Host.Daza->Boxes.empty()); // nothing selected
    // Cleared so that an empty list after the next save means that nothing was reported.
    Host.Daza->Boxes.clear();
    Complex->Selected = 1;
    // Saving appends the extension even to a name that already has it, so the file becomes
    // x.mrk.mrk.
    Dialogs.FileAnswers.push_back(Folder / "x.mrk");
    SaveObjectIconsCommand(Host, false);
    EXPECT_TRUE(Host.Daza->Boxes.empty());
    const std::string saved = Folder / "x.mrk.mrk";
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(std::filesystem::exists(Folder / "x.mrk"));
    std::ifstream in(saved, std::ios::binary);
    uint8_t head[4] = {};
    in.read(reinterpret_cast<char*>(head), 4);
    // The tag is stored low byte first. The top byte is made unsigned before the shift, so it
    // cannot run into the sign bit of an int.
    EXPECT_EQ(head[0] | head[1] << 8 | head[2] << 16 | uint32_t(head[3]) << 24, MarksRecordTag);

    Dialogs.FileAnswers.push_back(Folder / "x.mrk"); // no extension is added to one that has it
    std::filesystem::rename(saved, Folder / "x.mrk");
    ObjectFromIconsCommand(Host);
    ASSERT_EQ(Layer->get_Count(), 2);
    TMapObject* made = Layer->get_MapObject(1);
    EXPECT_EQ(made->get_Type(), okComplexIcon);
    ASSERT_EQ(made->get_PictList()->get_Count(), 2);
    EXPECT_EQ(made->get_PictList()->get_Items(0)->Figures(), Complex->get_PictList()->get_Items(0)->Figures());
    // One repaint in the whole test: the two save calls add none.
    EXPECT_EQ(Host.Repaints, 1);
}

TEST_F(IconFiles, OtherOrDamagedFilesAddNothing)
{
    const std::string other = Folder / "other.mrk";
    // The length is given because the data contains zero bytes, which would end a C string early.
    // The temporary stream closes at the end of the statement, before the command opens the file.
    std::ofstream(other, std::ios::binary).write("\x01\x00\x12\x00garbage", 11);
    Dialogs.FileAnswers.push_back(Folder / "other"); // ".mrk" is added
    ObjectFromIconsCommand(Host);
    EXPECT_EQ(Layer->get_Count(), 1);
    const std::string damaged = Folder / "damaged.mrk";
    std::ofstream(damaged, std::ios::binary).write("\x02\x00\x13\x00\xff\xff\xff\x7f", 8);
    Dialogs.FileAnswers.push_back(damaged);
    // A damaged file throws, unlike the foreign one above, which is passed over quietly. In both
    // cases the layer keeps its one object, so nothing half-read is left behind.
    EXPECT_ANY_THROW(ObjectFromIconsCommand(Host));
    EXPECT_EQ(Layer->get_Count(), 1);
    Dialogs.FileAnswers.push_back(Folder / "missing.mrk");
    ObjectFromIconsCommand(Host);
    EXPECT_EQ(Layer->get_Count(), 1);
}

TEST_F(IconFiles, AnUnwritableFolderIsReportedAndTheMobileFileHoldsOneRecord)
{
    Complex->Selected = 1;
    Dialogs.FileAnswers.push_back(Folder / "no-such-folder/x");
    SaveObjectIconsCommand(Host, false);
    ASSERT_EQ(Host.Daza->Boxes.size(), 1u);
    EXPECT_EQ(AnsiToUtf8(Host.Daza->Boxes[0].Text), "Ошибка записи файла!");

    Dialogs.FileAnswers.push_back(Folder / "m");
    SaveObjectIconsCommand(Host, true);
    // Still the one box from the failed save, so this save reported nothing.
    EXPECT_EQ(Host.Daza->Boxes.size(), 1u);
    std::ifstream in(Folder / "m.mmrk", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], MobileMarkListClass);
    EXPECT_EQ(bytes[1], 0x01);
    // Bytes 2 and 3 hold the length with the high byte first, not counting the four header bytes,
    // so length plus 4 must equal the file size.
    EXPECT_EQ(size_t(bytes[2] << 8 | bytes[3]) + 4, bytes.size()); // exactly one record
}

} // namespace
