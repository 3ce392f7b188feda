// The mobile format export: one square of a small map checked byte for byte, the
// square grid, clearing of an old folder (links never followed), the refusals and
// the 16-bit limits of the square file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/rtl/AnsiString.h"
#include "tests/model/mobile/test_mobile_support.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/mobile/MapMobileExport.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace fs = std::filesystem;

namespace {

// Exports a small document to a scratch folder and reads the written files back as bytes. The
// fixture holds a document with one current page and the export settings; a test fills the page
// and adjusts the settings first, since both are handed over when it calls the export. The
// returned result is checked along with the files, because an export can finish with records left
// out or with single files failed. Some tests prepare the folder with old files, links or an
// obstacle, and others pass settings that must be refused before anything is created.
struct Releaser {
    // Document objects are reference counted, so the smart pointer gives up its reference and does
    // not delete.
    void operator()(TDispatchObject* o) const { o->Release(); }
};

// A document with one page, made current; the page has no layers or levels yet.
class MobileExport : public ::testing::Test {
protected:
    MobileExport() : Doc(new TMapDocument)
    {
        // The export works on the current page and refuses to run without one, so a new page alone
        // is not enough.
        Doc->Pages()->set_CurrentPage(Doc->Pages()->AddPage());
        Page = Doc->Pages()->Current();
        Settings.BlockX = 1000;
        Settings.BlockY = 2000;
        // The block is smaller than a square, so these settings give the single square 0_0 with
        // its corner at (1000, 2000).
        Settings.BlockWidth = 500;
        Settings.BlockHeight = 500;
        Settings.SquareSize = 1000;
        Settings.Overlap = 0;
        Settings.MinTextScale = 50;
        Settings.BackGrey = 0;
        Settings.BackWhite = 1;
        // Only the path is set. The folder is not created here, so a refused export can be
        // recognised by its absence.
        Folder = Scratch.Path / "map";
    }

    TMobileExportResult Export() { return ExportMobile(*Doc, Folder.string(), Settings); }

    // The sample: layer 0 (the search layer) holds a line, an icon and a complex
    // icon; layer 1 is hidden; level 0 holds a polyline and a point symbol.
    void BuildSample()
    {
        // Icon collection entry 0: a line (0, 0)-(10, 5).
        TMapObject* entry = Doc->MapMarks()->get_MapObject(Doc->MapMarks()->Add(okLine));
        entry->AddTop(0, 0);
        entry->AddTop(10, 5);
        entry->set_Color(0);
        entry->LineWidth() = 1;
        // Communication icons: 0 unused, 1 a 10 x 6 rectangle.
        Doc->CommMarks()->get_Items(Doc->CommMarks()->Add())->AddFigure(mfLine, 0, 0, 5, 5, 0, 0, 0, 0, 0, -1, 1);
        Doc->CommMarks()
            ->get_Items(Doc->CommMarks()->Add())
            ->AddFigure(mfRectangle, 0, 0, 10, 6, 0, 0, 0, 0, 0xFFFFFF, -1, 1);

        Page->Discret = 100;
        Page->HalfCircumference = 0x01020304;
        Page->OriginLatitude = -55.5f;
        Page->OriginLongitude = 37.25f;
        Page->get_Params()->SetValueText(PageAdjustmentXParamId, "-3");
        Page->get_Params()->SetValueText(PageAdjustmentYParamId, "7");

        TMapObjects* layer = Page->Layer(Page->AddLayer());
        TMapObject* line = layer->get_MapObject(layer->Add(okLine));
        line->AddTop(1010, 2020);
        line->AddTop(1050, 2040);
        line->set_Color(0x0000FF);
        line->set_CaptionColor(0x00FF00);
        line->LineWidth() = 3;
        line->CaptionX = 5;
        line->CaptionY = -3;
        // In tenths of a degree: 450 is written as 45 (0x2D).
        line->CaptionAngle = 450;
        line->get_Params()->SetValueText(ObjectCaptionParamId, "Ab");

        TMapObject* icon = layer->get_MapObject(layer->Add(okIcon));
        icon->set_MarkIndex(0);
        icon->SetPos(1100, 2100);
        icon->set_Color(0);

        TMapObject* complex = layer->get_MapObject(layer->Add(okComplexIcon));
        complex->get_PictList()
            ->get_Items(complex->get_PictList()->Add())
            ->AddFigure(mfLine, 1, 2, 3, 4, 0, 0, 0, 0, 0xFFFFFF, -1, 1);
        complex->set_Color(0); // picture 0, black
        complex->SetPos(1200, 2200);

        TMapObjects* hidden = Page->Layer(Page->AddLayer());
        // The line below lies inside the exported square and has a caption, so this flag is what
        // must keep it out of the files.
        hidden->Visible = 0;
        TMapObject* unseen = hidden->get_MapObject(hidden->Add(okLine));
        unseen->AddTop(1100, 2100);
        unseen->AddTop(1200, 2200);
        unseen->get_Params()->SetValueText(ObjectCaptionParamId, "Hidden");

        TMapCommLevels* levels = Page->Communications();
        TMapComms* level = levels->Layer(levels->Add());
        level->SetAutoConnect(false);
        TMapComm* pipe = level->CommObject(level->Add());
        pipe->AddNode(1010, 2010);
        pipe->AddNode(1110, 2010);
        pipe->AddNode(1110, 2060);
        pipe->Color = 0xFFFFFF;
        pipe->CaptionInfo() = TMapCommCaption{0, 0, 0, 16};
        pipe->get_Params()->SetValueText(2, "K");

        TMapComm* valve = level->CommObject(level->Add());
        valve->AddNode(1500, 2500);
        valve->set_MarkIndex(1);
        valve->Color = 0;
    }

    std::unique_ptr<TMapDocument, Releaser> Doc;
    // Borrowed from the document and valid only as long as Doc is.
    TMapPage* Page = nullptr;
    ExportSettings Settings;
    ScratchFolder Scratch;
    fs::path Folder;
};

TEST_F(MobileExport, OneSquareByteForByte)
{
    BuildSample();
    // Asks for index.maps, which goes beside the map's folder and not into it.
    Settings.WriteMapList = 1;
    std::strcpy(Settings.MapTitle, "City");
    TMobileExportResult r = Export();
    ASSERT_TRUE(r.Done) << r.Error;
    EXPECT_TRUE(r.Complete()) << r.Report();
    EXPECT_EQ(r.Squares, 1);
    // The line, the icon and the complex icon; the hidden line is not counted.
    EXPECT_EQ(r.ObjectRecords, 3);
    EXPECT_EQ(r.CommRecords, 2);

    // Numbers go high byte first and positions are relative to the square: the tops (1010, 2020)
    // and (1050, 2040) become 0A, 32 and then 14, 28, with both X before both Y. The colour
    // 0x0000FF becomes 0x001F. The record lengths 0x17, 0x09 and 0x1E and three 4-byte headers add
    // up to 0x4A.
    Bytes layer = {0x05, 0x01, 0x00, 0x4A,
                   // line: colour, caption (length 2, angle 45, offset 5, -3, colour), width, tops
                   0x04, 0x02, 0x00, 0x17, 0x00, 0x1F, 0x02, 0x2D, 0x00, 0x05, 0xFF, 0xFD, 0x03, 0xE0, 'A', 'b', 0x03,
                   0x00, 0x02, 0x00, 0x0A, 0x00, 0x32, 0x00, 0x14, 0x00, 0x28,
                   // icon: number 0 at (100, 100)
                   0x04, 0x03, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x64,
                   // complex icon at (200, 200) with its picture of one line figure
                   0x04, 0x04, 0x00, 0x1E, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x00, 0xC8, 0x12, 0x01, 0x00, 0x13, 0x01, 0x00,
                   0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F,
                   0xFF};
    // The caption's X is 0x2F = 47 = (100 - 6) / 2, a text 6 wide centred on a segment 100 long,
    // and its Y is -10, both relative to the polyline's box. The point symbol still lacks its last
    // four bytes, which its length 9 and the level's 0x2C already count.
    Bytes level = {0x09, 0x01, 0x00, 0x2C,
                   // polyline: white, caption "K" centred over the first segment, three nodes
                   0x08, 0x01, 0x00, 0x1B, 0x7F, 0xFF, 0x01, 0x00, 0x00, 0x2F, 0xFF, 0xF6, 0x00, 0x00, 'K', 0xFF, 0xFF,
                   0x00, 0x03, 0x00, 0x0A, 0x00, 0x6E, 0x00, 0x6E, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0x3C,
                   // point symbol: icon id 0 at its box
                   0x08, 0x01, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The head takes 29 bytes. Bytes 5 and 6 hold the length and are filled in below; the numbers
    // of layer and level records stand at 25 and 27. The hidden layer is not counted.
    Bytes square = {'M',  'O',  'V',  'M',  0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0xE8, 0x00, 0x00, 0x07, 0xD0,
                    0x00, 0x00, 0x03, 0xE8, 0x00, 0x00, 0x03, 0xE8, 0x7F, 0xFF, 0x00, 0x01, 0x00, 0x01};
    // The point symbol's box from its icon; checked apart below.
    TMapComm* valve = Page->Communications()->Layer(0)->CommObject(1);
    int32_t bx = valve->BoxX() - 1000, by = valve->BoxY() - 2000;
    EXPECT_EQ(bx, 500);
    EXPECT_EQ(by, 500);
    for (int32_t v : {bx, by}) {
        level.push_back(uint8_t(v >> 8));
        level.push_back(uint8_t(v));
    }
    square.insert(square.end(), layer.begin(), layer.end());
    square.insert(square.end(), level.begin(), level.end());
    // The length leaves out the 7 bytes up to its own end. Head, layer and level are 29 + 78 + 48
    // = 155 bytes, so it is 148. It can be set only after both records are appended.
    square[5] = uint8_t((square.size() - 7) >> 8);
    square[6] = uint8_t(square.size() - 7);
    EXPECT_EQ(FileBytes(Folder / "squa" / "0_0.movm"), square);

    // The latitude -55.5 is written as 55 and 30 and the longitude 37.25 as 37 and 15, whole
    // degrees and minutes without a sign. Of the page adjustments Y (7) comes before X (-3, as FF
    // FD).
    Bytes head = {0x00, 0x02, 0x00, 0x00, 0x00, 0x64, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00,
                  0x03, 0xE8, 0x00, 0x00, 0x07, 0xD0, 55,   30,   0x00, 0x00, 37,   15,
                  0x00, 0x00, 0x02, 0x00, 0x07, 0xFF, 0xFD, 0x03, 0xE8, 0x00, 0x00, 50};
    EXPECT_EQ(FileBytes(Folder / "head.mmap"), head);

    // Only the icon that a record used, with the first id.
    EXPECT_EQ(FileBytes(Folder / "commmrk.mmrk"),
              (Bytes{0x13, 0x01, 0x00, 0x17, 0x12, 0x01, 0x00, 0x13, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0x0A, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F, 0xFF}));
    // Without a caption the length byte 0 is followed at once by the width; angle, offset and
    // caption colour take no room.
    EXPECT_EQ(FileBytes(Folder / "mapmrk.mmrk"),
              (Bytes{0x05, 0x01, 0x00, 0x12, 0x04, 0x02, 0x00, 0x0E, 0x00, 0x00, 0x00,
                     0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x05}));

    // The caption "AB" of the search layer; the hidden layer's caption is not there.
    EXPECT_EQ(FileBytes(Folder / "find" / "065.find"), (Bytes{0x00, 0x01, 0x02, 'A', 'B', 0x03, '0', '_', '0'}));
    EXPECT_EQ(FileBytes(Folder / "find" / "072.find"), (Bytes{0x00, 0x00}));
    EXPECT_EQ(FileBytes(Folder / "find" / "000.find"), (Bytes{0x00, 0x00}));
    EXPECT_EQ(FileBytes(Folder / "find" / "192.find"), (Bytes{0x00, 0x00}));
    int finds = 0;
    for (const auto& e : fs::directory_iterator(Folder / "find")) finds += e.is_regular_file();
    // One file for each of the 32 Cyrillic and 26 Latin capitals, and 000 for other first bytes.
    // They are written even when they have no entries, with a count of 0.
    EXPECT_EQ(finds, 32 + 26 + 1);

    Bytes squares = {0x00, 0x01, 10, 'S', 'q', 'u', 'a', 'r', 'e', ' ', '0',
                     ':',  '0',  8,  '0', '_', '0', '.', 'm', 'o', 'v', 'm'};
    EXPECT_EQ(FileBytes(Folder / "index.squa"), squares);
    EXPECT_EQ(FileBytes(Scratch.Path / "index.maps"), (Bytes{0x00, 0x01, 4, 'C', 'i', 't', 'y', 3, 'm', 'a', 'p'}));
}

TEST_F(MobileExport, SearchKeysGoToTheFileOfTheirFirstByte)
{
    TMapObjects* layer = Page->Layer(Page->AddLayer());
    const char* captions[] = {"жук", "7up", "zebra", "Жаба", "zebra"};
    for (const char* c : captions) {
        TMapObject* o = layer->get_MapObject(layer->Add(okLine));
        o->AddTop(1100, 2100);
        o->AddTop(1110, 2110);
        o->get_Params()->SetValueText(ObjectCaptionParamId, Utf8ToAnsi(c));
    }
    ASSERT_TRUE(Export().Done);
    AnsiString zh = Utf8ToAnsi("Ж");
    // The expected bytes below hold only in this code page, so a different conversion stops the
    // test here.
    ASSERT_EQ(uint8_t(zh[0]), 198);
    // Upper case, ascending, one entry per key.
    Bytes expected = {0x00, 0x02, 4, 198, 192, 193, 192, 3, '0', '_', '0', 3, 198, 211, 202, 3, '0', '_', '0'};
    // The key starting 198, 192 comes before the one starting 198, 211 although its object was
    // added later: the order follows the bytes and not the layer.
    EXPECT_EQ(FileBytes(Folder / "find" / "198.find"), expected);
    EXPECT_EQ(FileBytes(Folder / "find" / "090.find"),
              (Bytes{0x00, 0x01, 5, 'Z', 'E', 'B', 'R', 'A', 3, '0', '_', '0'}));
    // A digit has no file of its own, so this key goes to the shared one.
    EXPECT_EQ(FileBytes(Folder / "find" / "000.find"), (Bytes{0x00, 0x01, 3, '7', 'U', 'P', 3, '0', '_', '0'}));
}

TEST_F(MobileExport, HiddenSearchLayerGivesNoEntries)
{
    BuildSample();
    Settings.SearchLayer = 1; // hidden, with the caption "Hidden"
    TMobileExportResult r = Export();
    ASSERT_TRUE(r.Done);
    // A hidden search layer is not replaced by a visible one: the caption of layer 0 must be
    // missing from 065.find as well.
    EXPECT_EQ(r.SearchEntries, 0);
    EXPECT_EQ(FileBytes(Folder / "find" / "072.find"), (Bytes{0x00, 0x00}));
    EXPECT_EQ(FileBytes(Folder / "find" / "065.find"), (Bytes{0x00, 0x00}));
}

TEST_F(MobileExport, SquareGrid)
{
    Settings.BlockWidth = 5000;
    Settings.BlockHeight = 3000;
    Settings.SquareSize = 2000;
    TMobileExportResult r = Export();
    ASSERT_TRUE(r.Done);
    // The grid has width / step + 1 columns in whole numbers, and rows likewise: 5000 / 2000 + 1 =
    // 3 and 3000 / 2000 + 1 = 2.
    EXPECT_EQ(r.Squares, 6);
    for (const char* name : {"0_0", "0_1", "0_2", "1_0", "1_1", "1_2"}) {
        Bytes b = FileBytes(Folder / "squa" / (std::string(name) + ".movm"));
        // An empty page: the head alone, with both counts 0.
        ASSERT_EQ(b.size(), 29u) << name;
        EXPECT_EQ(BigU16(b, 5), 22);
        EXPECT_EQ(BigU16(b, 25), 0);
        EXPECT_EQ(BigU16(b, 27), 0);
    }
    Bytes last = FileBytes(Folder / "squa" / "1_2.movm");
    // A name is row, then column, so 1_2 starts two steps along X and one along Y. It keeps the
    // full size of 2000 although the block ends halfway through it.
    EXPECT_EQ(BigI32(last, 7), 1000 + 4000);
    EXPECT_EQ(BigI32(last, 11), 2000 + 2000);
    EXPECT_EQ(BigI32(last, 15), 2000);

    // With an overlap the squares start 1500 apart; the second export leaves none of
    // the first one's squares behind.
    Settings.Overlap = 500;
    Settings.BlockWidth = 1500;
    Settings.BlockHeight = 0;
    r = Export();
    ASSERT_TRUE(r.Done);
    // The step is 2000 - 500 = 1500, so there are 1500 / 1500 + 1 = 2 columns, and a height of 0
    // still gives one row.
    EXPECT_EQ(r.Squares, 2);
    EXPECT_EQ(BigI32(FileBytes(Folder / "squa" / "0_1.movm"), 7), 1000 + 1500);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Folder / "squa")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"0_0.movm", "0_1.movm"}));
}

TEST_F(MobileExport, ReexportNeverFollowsLinks)
{
    fs::path outside = Scratch.Path / "outside";
    fs::create_directories(outside / "dir");
    PutFile(outside / "square.movm", "keep square");
    PutFile(outside / "stray", "keep stray");
    PutFile(outside / "dir" / "065.find", "keep find");
    PutFile(outside / "head", "keep head");
    fs::create_directories(Folder / "squa");
    PutFile(Folder / "squa" / "9_9.movm", "old");
    // The links stand at the places an export touches: a square file it will write, another file
    // with the same extension, the search folder and the head file.
    fs::create_symlink(outside / "square.movm", Folder / "squa" / "0_0.movm");
    fs::create_symlink(outside / "stray", Folder / "squa" / "stray.movm");
    fs::create_symlink(outside / "dir", Folder / "find");
    fs::create_symlink(outside / "head", Folder / "head.mmap");

    TMobileExportResult r = Export();
    ASSERT_TRUE(r.Done);
    EXPECT_TRUE(r.Failed.empty());
    EXPECT_EQ(FileText(outside / "square.movm"), "keep square");
    EXPECT_EQ(FileText(outside / "stray"), "keep stray");
    EXPECT_EQ(FileText(outside / "dir" / "065.find"), "keep find");
    EXPECT_EQ(FileText(outside / "head"), "keep head");
    // Writing through the folder link would have created this file outside the map.
    EXPECT_FALSE(fs::exists(outside / "dir" / "000.find"));
    // The links that stood where the export writes are replaced by its files.
    EXPECT_FALSE(fs::exists(Folder / "squa" / "9_9.movm"));
    // symlink_status looks at the entry itself. A check that follows links would also accept a
    // link left in place.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Folder / "squa" / "0_0.movm")));
    EXPECT_EQ(FileBytes(Folder / "squa" / "0_0.movm").size(), 29u);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(Folder / "find")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Folder / "find" / "065.find")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Folder / "head.mmap")));
    EXPECT_EQ(FileBytes(Folder / "head.mmap").size(), 36u);
}

TEST_F(MobileExport, PathsStayUnderTheChosenFolder)
{
    Settings.WriteMapList = 1;
    // The doubled separator must change neither the place of the files nor the map's name.
    TMobileExportResult r = ExportMobile(*Doc, Folder.string() + "//", Settings);
    ASSERT_TRUE(r.Done);
    EXPECT_TRUE(fs::exists(Folder / "head.mmap"));
    // The map's name is the folder's own, not the empty text after the separator.
    Bytes maps = FileBytes(Scratch.Path / "index.maps");
    ASSERT_GE(maps.size(), 10u);
    EXPECT_EQ(Bytes(maps.end() - 4, maps.end()), (Bytes{3, 'm', 'a', 'p'}));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const std::string& f : r.Written) EXPECT_EQ(f.rfind(Scratch.Path.string(), 0), 0u) << f;
}

TEST_F(MobileExport, Refusals)
{
    struct Case {
        const char* Name;
        int32_t Size, Overlap, Width;
        std::string Folder;
    };
    std::string good = Folder.string();
    // The step is size minus overlap, here 0 and then -1, which would never cross the block. A
    // width of 1000 * 65536 gives 65537 columns, more than the two-byte count in index.squa can
    // hold, and 70000 exceeds the two-byte range as well.
    const Case cases[] = {
        {"step zero", 1000, 1000, 500, good},
        {"step negative", 1000, 1001, 500, good},
        {"relative folder", 1000, 0, 500, "map"},
        {"empty folder", 1000, 0, 500, ""},
        {"root", 1000, 0, 500, "/"},
        {"too many squares", 1000, 0, 1000 * 65536, good},
        {"square size past 16 bits", 70000, 0, 500, good},
    };
    for (const Case& c : cases) {
        Settings.SquareSize = c.Size;
        Settings.Overlap = c.Overlap;
        Settings.BlockWidth = c.Width;
        TMobileExportResult r = ExportMobile(*Doc, c.Folder, Settings);
        EXPECT_FALSE(r.Done) << c.Name;
        EXPECT_FALSE(r.Error.empty()) << c.Name;
        EXPECT_TRUE(r.Written.empty()) << c.Name;
        // The checks come before the first write, so a refusal does not leave even an empty
        // folder.
        EXPECT_FALSE(fs::exists(Folder)) << c.Name;
    }

    // Valid settings again, so that the missing page is the one reason left to refuse.
    Settings.SquareSize = 1000;
    Settings.Overlap = 0;
    Settings.BlockWidth = 500;
    Doc->Pages()->set_CurrentPage(-1);
    ASSERT_EQ(Doc->Pages()->Current(), nullptr);
    TMobileExportResult r = Export();
    EXPECT_FALSE(r.Done);
    EXPECT_FALSE(fs::exists(Folder));
    EXPECT_NE(r.Report().find(r.Error), AnsiString::npos);
}

TEST_F(MobileExport, SquareFileNeverPassesItsLength)
{
    // Three layers of long lines: about 3 x 60000 bytes meet one square.
    for (int l = 0; l < 3; ++l) {
        TMapObjects* layer = Page->Layer(Page->AddLayer());
        for (int i = 0; i < 15; ++i) {
            TMapObject* o = layer->get_MapObject(layer->Add(okLine));
            // X starts again after 900 steps, so the points stay within 1000 to 1899 and 2000 to
            // 2999, inside the square. At 4 bytes a point a line needs a little over 4000 bytes,
            // and fifteen of them about 60000.
            for (int k = 0; k < 1000; ++k) o->AddTop(1000 + k % 900, 2000 + k);
        }
    }
    TMobileExportResult r = Export();
    ASSERT_TRUE(r.Done);
    Bytes b = FileBytes(Folder / "squa" / "0_0.movm");
    EXPECT_LE(b.size() - 7, 0xFFFFu);
    EXPECT_EQ(BigU16(b, 5), b.size() - 7);
    // Each written layer record's length and the objects in it add up.
    size_t at = 29;
    int objects = 0;
    // Walks the file by its stated lengths: a layer header gives the end of the layer, and each
    // object's header leads to the next object. A wrong length would make the walk miss the end of
    // the file.
    for (int l = 0; l < BigU16(b, 25); ++l) {
        size_t end = at + 4 + BigU16(b, at + 2);
        for (size_t o = at + 4; o < end; o += 4 + BigU16(b, o + 2)) ++objects;
        at = end;
    }
    EXPECT_EQ(at, b.size());
    EXPECT_EQ(objects, r.ObjectRecords);
    // Three layers of fifteen lines make 45, and a line is either written or reported, so nothing
    // is lost silently.
    EXPECT_EQ(int(r.Omissions.size()), 45 - objects);
    for (const TMobileExportOmission& m : r.Omissions) {
        EXPECT_EQ(m.Reason, moRecordTooLong);
        EXPECT_EQ(m.Square, "0_0");
    }
    EXPECT_FALSE(r.Complete());
}

TEST_F(MobileExport, UnwritableSquareIsReported)
{
    // A folder where the square file should go cannot be replaced by a file.
    fs::create_directories(Folder / "squa" / "0_0.movm");
    // A width equal to the step gives two squares, so there is one left to write after the first
    // has failed.
    Settings.BlockWidth = 1000;
    TMobileExportResult r = Export();
    // A failed square does not stop the export: Done stays true, and Complete and the report tell
    // of the failure.
    ASSERT_TRUE(r.Done);
    ASSERT_EQ(r.Failed.size(), 1u);
    EXPECT_EQ(r.Failed[0], (Folder / "squa" / "0_0.movm").string());
    EXPECT_TRUE(fs::is_regular_file(Folder / "squa" / "0_1.movm"));
    EXPECT_FALSE(r.Complete());
    EXPECT_NE(r.Report().find(r.Failed[0]), AnsiString::npos);
}

} // namespace
