// The object itself: mask painting and filling, tops, moving, colours and indices.
#include <gtest/gtest.h>

#include "tests/model/objects/test_object_fakes.h"

namespace {

struct ObjectTest : ::testing::Test {
    TRef<TParams> Defs{new TParams()};
    TRef<TMapObjects> Marks{MakeIconCollection()};
    TFakeDocument Doc;

    ObjectTest() { Doc.Marks = Marks.get(); }

    TMapObject* Make(int32_t kind) { return new TMapObject(nullptr, Defs.get(), kind, &Doc); }

    // The mask as rows of '#' and '.', top row first.
    static std::vector<std::string> Picture(const TMapObject& o)
    {
        std::vector<std::string> rows;
        for (int y = 0; y < o.MaskRows(); ++y) {
            std::string row;
            for (int x = 0; x < o.get_Width(); ++x) row += o.GetPixel(x, y) ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
};

// --- raster mask ---

TEST_F(ObjectTest, MaskSizeAndPixelBounds)
{
    TRef<TMapObject> o(Make(okRaster));
    EXPECT_FALSE(o->SetMaskSize(33, 2));
    EXPECT_EQ(o->WordsPerRow(), 2);
    EXPECT_EQ(o->MaskRows(), 2);
    EXPECT_EQ(o->MaskBits().size(), 16u);
    o->SetPixel(63, 0, true); // a spare bit at the end of the row is still the mask's
    EXPECT_TRUE(o->GetPixel(63, 0));
    for (auto [x, y] : {std::pair{64, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
        o->SetPixel(x, y, true);
        EXPECT_FALSE(o->GetPixel(x, y)) << x << "," << y;
    }
    // Pixel (0, 0) is the top bit of the first byte of the last stored row.
    o->SetPixel(0, 0, true);
    EXPECT_EQ(o->MaskBits()[8], 0x80);
    EXPECT_EQ(o->MaskBits()[15], 0x01); // pixel 63 of row 0
    o->SetPixel(0, 0, false);
    EXPECT_EQ(o->MaskBits()[8], 0x00);
}

TEST_F(ObjectTest, MaskSizesThatCannotBeMadeLeaveAnEmptyMask)
{
    TRef<TMapObject> o(Make(okRaster));
    for (auto [w, h] : {std::pair{-1, 4}, {4, -1}, {INT32_MAX, INT32_MAX}, {1 << 20, 1 << 12}}) {
        o->SetMaskSize(8, 8);
        EXPECT_TRUE(o->SetMaskSize(w, h)) << w << "x" << h;
        EXPECT_EQ(o->get_Width(), 0);
        EXPECT_EQ(o->get_Height(), 0);
        EXPECT_EQ(o->WordsPerRow(), 0);
        EXPECT_TRUE(o->MaskBits().empty());
    }
    // An empty mask is a valid one: every operation on it is a no-op.
    EXPECT_FALSE(o->SetMaskSize(0, 0));
    o->MaskLine(0, 0, 5, 5);
    o->FloodFill(0, 0);
    o->SmoothMask();
    EXPECT_FALSE(o->HasContent());
    // Other kinds have no mask at all.
    TRef<TMapObject> line(Make(okLine));
    EXPECT_FALSE(line->SetMaskSize(8, 8));
    EXPECT_TRUE(line->MaskBits().empty());
}

TEST_F(ObjectTest, AMaskWithNoBytesHasNoRowsToWalk)
{
    // Width and height are checked together: a zero one makes a mask of no bytes, with
    // no words and no rows, whatever the other says, so no routine walks it.
    for (auto [w, h] : {std::pair{0, 500000000}, {INT32_MAX, 0}, {0, INT32_MAX}, {0, 0}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        TRef<TMapObject> o(Make(okRaster));
        EXPECT_FALSE(o->SetMaskSize(w, h));
        EXPECT_EQ(o->get_Width(), w);
        EXPECT_EQ(o->get_Height(), h);
        EXPECT_EQ(o->WordsPerRow(), 0);
        EXPECT_EQ(o->MaskRows(), 0);
        EXPECT_TRUE(o->MaskBits().empty());
        o->MaskLine(0, 0, 0, INT32_MAX);
        o->MaskLine(0, 0, INT32_MAX, 0);
        o->MaskRectangle(0, 0, INT32_MAX, INT32_MAX);
        o->FloodFill(0, 0);
        o->SmoothMask();
        o->ResizeMask(w, h);
        EXPECT_FALSE(o->GetPixel(0, 0));
        EXPECT_FALSE(o->HasContent());
    }
}

TEST_F(ObjectTest, MaskLines)
{
    TRef<TMapObject> o(Make(okRaster));
    o->SetMaskSize(6, 4);
    o->MaskLine(0, 0, 3, 3); // equal extents step along y
    EXPECT_EQ(Picture(*o), (std::vector<std::string>{"#.....", ".#....", "..#...", "...#.."}));

    o->SetMaskSize(6, 4);
    o->MaskLine(2, 1, 2, 1); // both ends on one point
    EXPECT_EQ(Picture(*o), (std::vector<std::string>{"......", "..#...", "......", "......"}));

    o->SetMaskSize(6, 4);
    o->MaskLine(5, 3, 0, 1); // flat: one pixel per column, truncated toward zero
    EXPECT_EQ(Picture(*o), (std::vector<std::string>{"......", "###...", "...##.", ".....#"}));

    // Ends far outside the mask only cost the columns that meet it.
    o->SetMaskSize(6, 4);
    o->MaskLine(-2000000000, 2, 2000000000, 2);
    EXPECT_EQ(Picture(*o)[2], "######");

    o->SetMaskSize(5, 4);
    o->MaskRectangle(0, 0, 4, 3);
    EXPECT_EQ(Picture(*o), (std::vector<std::string>{"#####", "#...#", "#...#", "#####"}));
}

TEST_F(ObjectTest, ResizeKeepsTheTopLeftContent)
{
    TRef<TMapObject> o(Make(okRaster));
    o->SetMaskSize(4, 2);
    o->SetPixel(1, 0, true);
    o->SetPixel(3, 1, true);
    o->SetPixel(20, 1, true); // a spare bit: not content
    o->ResizeMask(40, 3);
    EXPECT_EQ(o->get_Width(), 40);
    EXPECT_EQ(o->WordsPerRow(), 2);
    EXPECT_TRUE(o->GetPixel(1, 0));
    EXPECT_TRUE(o->GetPixel(3, 1));
    EXPECT_FALSE(o->GetPixel(20, 1));
    EXPECT_EQ(Picture(*o)[2], std::string(40, '.'));
    o->ResizeMask(2, 1);
    EXPECT_EQ(Picture(*o), (std::vector<std::string>{".#"}));
    EXPECT_FALSE(o->GetPixel(3, 0));
}

TEST_F(ObjectTest, FloodFill)
{
    TRef<TMapObject> o(Make(okRaster));
    o->SetMaskSize(5, 5);
    o->MaskRectangle(0, 0, 4, 4);
    o->FloodFill(2, 0); // from a set pixel: the clear area that touches it
    EXPECT_EQ(Picture(*o), (std::vector<std::string>(5, "#####")));

    // A clear seed whose four neighbours are set stays clear.
    o->SetMaskSize(3, 3);
    for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {2, 1}, {1, 2}}) o->SetPixel(x, y, true);
    o->FloodFill(1, 1);
    EXPECT_EQ(Picture(*o), (std::vector<std::string>{".#.", "#.#", ".#."}));

    // A clear seed with a clear neighbour is reached back from it.
    o->SetMaskSize(3, 1);
    o->FloodFill(0, 0);
    EXPECT_EQ(Picture(*o), (std::vector<std::string>{"###"}));
}

TEST_F(ObjectTest, FloodFillBetweenStopsAtOtherObjects)
{
    TRef<TMapObject> o(Make(okRaster));
    o->SetMaskSize(6, 2);
    o->SetPos(100, 200);
    TFakePage page;
    TRef<TMapObject> other(Make(okRaster));
    std::vector<std::pair<int, int>> asked;
    page.Lookup = [&](int32_t x, int32_t y) -> TMapObject* {
        asked.push_back({x, y});
        return x >= 104 ? other.get() : nullptr; // another object from map x 104 on
    };
    o->FloodFillBetween(0, 0, page);
    EXPECT_EQ(Picture(*o), (std::vector<std::string>{"####..", "####.."}));
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::pair{101, 200}), asked.end());
}

TEST_F(ObjectTest, SmoothMask)
{
    TRef<TMapObject> o(Make(okRaster));
    o->SetMaskSize(5, 3);
    o->SetPixel(2, 1, true); // isolated: its neighbours agree on clear
    o->SmoothMask();
    EXPECT_FALSE(o->HasContent());
    // A hole whose neighbours agree on set is closed.
    o->SetMaskSize(5, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) o->SetPixel(x, y, !(x == 2 && y == 2));
    o->SmoothMask();
    EXPECT_EQ(Picture(*o), (std::vector<std::string>(5, "#####")));
}

TEST_F(ObjectTest, HasContentPerKind)
{
    TRef<TMapObject> raster(Make(okRaster)), line(Make(okLine)), icon(Make(okIcon)), complex(Make(okComplexIcon));
    TRef<TMapObject> unknown(Make(7));
    raster->SetMaskSize(4, 4);
    EXPECT_FALSE(raster->HasContent());
    raster->SetPixel(3, 3, true);
    EXPECT_TRUE(raster->HasContent());
    line->AddTop(0, 0);
    EXPECT_FALSE(line->HasContent());
    line->AddTop(1, 1);
    EXPECT_TRUE(line->HasContent());
    EXPECT_FALSE(icon->HasContent());
    icon->set_MarkIndex(0);
    EXPECT_TRUE(icon->HasContent());
    EXPECT_FALSE(complex->HasContent());
    complex->get_PictList()->Add();
    EXPECT_TRUE(complex->HasContent());
    EXPECT_FALSE(unknown->HasContent());
}

// --- tops ---

TEST_F(ObjectTest, InsertTopAtTheLastIndexAppends)
{
    TRef<TMapObject> o(Make(okLine));
    for (int i = 0; i < 3; ++i) o->AddTop(i * 10, 0);
    EXPECT_EQ(o->InsertTop(2, 99, 0), 2); // count - 1: appended, not inserted
    EXPECT_EQ(o->Tops().back(), (TMapPoint{99, 0}));
    EXPECT_EQ(o->Tops()[2], (TMapPoint{20, 0}));
    EXPECT_EQ(o->InsertTop(1, 5, 5), 1);
    EXPECT_EQ(o->Tops()[1], (TMapPoint{5, 5}));
    EXPECT_EQ(o->get_TopsCount(), 5);
    EXPECT_EQ(o->InsertTop(6, 0, 0), -1);
    EXPECT_EQ(o->InsertTop(-1, 0, 0), -1);
    EXPECT_EQ(o->get_TopsCount(), 5);
    TRef<TMapObject> raster(Make(okRaster));
    EXPECT_EQ(raster->AddTop(1, 1), -1);
    EXPECT_EQ(raster->InsertTop(0, 1, 1), -1);
}

TEST_F(ObjectTest, TopsKeepTheExtent)
{
    TRef<TMapObject> o(Make(okLine));
    o->AddTop(10, 50);
    EXPECT_EQ(std::tuple(o->get_X(), o->get_Y(), o->get_Width(), o->get_Height()), std::tuple(10, 50, 0, 0));
    o->AddTop(-5, 70);
    o->AddTop(30, 60);
    EXPECT_EQ(std::tuple(o->get_X(), o->get_Y(), o->get_Width(), o->get_Height()), std::tuple(-5, 50, 35, 20));
    o->SetTopCoord(1, 0, 40);
    EXPECT_EQ(std::tuple(o->get_X(), o->get_Y(), o->get_Width(), o->get_Height()), std::tuple(0, 40, 30, 20));
    int32_t x = -1, y = -1;
    EXPECT_FALSE(o->GetTopCoord(3, x, y));
    EXPECT_EQ(std::pair(x, y), std::pair(-1, -1));
    EXPECT_TRUE(o->GetTopCoord(1, x, y));
    EXPECT_EQ(std::pair(x, y), std::pair(0, 40));
    o->Move(5, -10);
    EXPECT_EQ(o->Tops()[0], (TMapPoint{15, 40}));
    EXPECT_EQ(std::tuple(o->get_X(), o->get_Y(), o->get_Width(), o->get_Height()), std::tuple(5, 30, 30, 20));
    o->SetPos(0, 0); // a line's position is its tops'
    EXPECT_EQ(o->get_X(), 5);

    // Deleting the only top leaves the extent as it was.
    TRef<TMapObject> one(Make(okLine));
    one->AddTop(7, 8);
    one->DeleteTop(0);
    one->DeleteTop(0);
    EXPECT_EQ(one->get_TopsCount(), 0);
    EXPECT_EQ(std::pair(one->get_X(), one->get_Y()), std::pair(7, 8));
}

TEST_F(ObjectTest, TopAtIsStrictWithinThreeUnits)
{
    TRef<TMapObject> o(Make(okLine));
    o->AddTop(100, 100);
    o->AddTop(200, 200);
    EXPECT_EQ(o->TopAt(102, 98), 0);
    EXPECT_EQ(o->TopAt(103, 100), -1);
    EXPECT_EQ(o->TopAt(198, 202), 1);
    EXPECT_EQ(o->TopAt(INT32_MAX, INT32_MIN), -1);
}

TEST_F(ObjectTest, CompleteRectangleAndOrthogonalTops)
{
    TRef<TMapObject> o(Make(okLine));
    o->AddTop(0, 0);
    o->AddTop(10, 0);
    o->CompleteRectangle(5, 4);
    EXPECT_EQ(o->Tops(), (std::vector<TMapPoint>{{0, 0}, {10, 0}, {10, 4}, {0, 4}}));
    o->CompleteRectangle(5, 4); // only with exactly two tops
    EXPECT_EQ(o->get_TopsCount(), 4);

    TRef<TMapObject> dot(Make(okLine));
    dot->AddTop(3, 3);
    dot->AddTop(3, 3);
    dot->CompleteRectangle(9, 9); // no side to build on
    EXPECT_EQ(dot->get_TopsCount(), 2);

    struct Case {
        TMapPoint Point, Added;
    };
    for (Case c : {Case{{7, 0}, {7, 0}}, Case{{3, 5}, {0, 5}}, Case{{5, 5}, {5, 0}}}) {
        TRef<TMapObject> l(Make(okLine));
        EXPECT_EQ(l->AddTopOrthogonal(0, 0), 0); // the first top as given
        EXPECT_EQ(l->AddTopOrthogonal(c.Point.X, c.Point.Y), 1);
        EXPECT_EQ(l->Tops()[1], c.Added);
    }
}

TEST_F(ObjectTest, MoveAndPositionOfTheOtherKinds)
{
    for (int32_t kind : {okRaster, okIcon, okComplexIcon}) {
        TRef<TMapObject> o(Make(kind));
        o->SetPos(10, 20);
        o->CaptionX = 4;
        o->Move(-3, 5);
        EXPECT_EQ(std::tuple(o->get_X(), o->get_Y(), o->CaptionX), std::tuple(7, 25, 4)) << kind;
        o->SetPos(INT32_MAX, 0);
        o->Move(1, 0); // wraps as the stored field does, without overflow
        EXPECT_EQ(o->get_X(), INT32_MIN);
    }
}

// --- colours and indices ---

TEST_F(ObjectTest, NewObjectsColours)
{
    struct Case {
        int32_t Kind;
        uint32_t Color;
    };
    for (Case c :
         {Case{okRaster, 0x00FFFFFF}, {okLine, 0x00FFFFFF}, {okIcon, 0xFFFFFFFF}, {okComplexIcon, 0xFF000000}}) {
        TRef<TMapObject> o(Make(c.Kind));
        EXPECT_EQ(o->get_Color(), c.Color) << c.Kind;
        EXPECT_EQ(o->get_CaptionColor(), 0u);
        EXPECT_EQ(o->get_MarkIndex(), -1);
        EXPECT_EQ(o->get_PictIndex(), -1);
        EXPECT_EQ(o->CaptionSize, 16);
        EXPECT_EQ(o->Visible, 1);
        EXPECT_EQ(o->get_PictList() != nullptr, c.Kind == okComplexIcon);
    }
}

TEST_F(ObjectTest, ColourLivesInvertedInTheColourPass)
{
    TRef<TMapObject> raster(Make(okRaster));
    raster->set_Color(0xFF123456);
    EXPECT_EQ(raster->get_Color(), 0x00123456u); // the high byte is not kept
    TMaskBitmapInfo pass = raster->ColorPass();
    EXPECT_EQ(pass.Palette[1][0], uint8_t(~0x12)); // blue
    EXPECT_EQ(pass.Palette[1][2], uint8_t(~0x56)); // red
    EXPECT_EQ(pass.Palette[1][3], 255);
    EXPECT_EQ(raster->ShapePass().Palette[1][0], 255);

    TRef<TMapObject> icon(Make(okIcon));
    icon->set_Color(0x05123456);
    EXPECT_EQ(icon->get_Color(), 0x05123456u);

    raster->set_CaptionColor(0xAB010203);
    EXPECT_EQ(raster->get_CaptionColor(), 0x00010203u);
}

TEST_F(ObjectTest, ComplexIconColourSelectsItsPicture)
{
    TRef<TMapObject> o(Make(okComplexIcon));
    TMapMarks* pictures = o->get_PictList();
    pictures->get_Items(pictures->Add())->AddFigure(mfRectangle, 2, 3, 10, 7, 0, 0, 0, 0, 0, -1, 1);
    pictures->get_Items(pictures->Add())->AddFigure(mfLine, 1, 1, 20, 5, 0, 0, 0, 0, 0, -1, 1);
    o->set_Color(0x01000000);
    EXPECT_EQ(o->get_PictIndex(), 1);
    EXPECT_EQ(std::pair(o->get_Width(), o->get_Height()), std::pair(21, 6));
    EXPECT_EQ(o->get_Color(), 0x01000000u);
    o->set_Color(0x05FFFFFF); // no picture 5: nothing changes
    EXPECT_EQ(o->get_PictIndex(), 1);
    EXPECT_EQ(o->get_Width(), 21);
    o->set_Color(0x00000000);
    EXPECT_EQ(std::tuple(o->get_PictIndex(), o->get_Width(), o->get_Height()), std::tuple(0, 12, 10));
    o->set_Color(0xFF000000);
    EXPECT_EQ(o->get_PictIndex(), -1);
    EXPECT_EQ(o->get_Width(), 12); // size kept
    EXPECT_EQ(o->get_Color(), 0xFF000000u);
    EXPECT_EQ(o->SelectedPicture(), nullptr);
}

TEST_F(ObjectTest, IconTakesItsEntrysSizeAndPicture)
{
    TRef<TMapObject> icon(Make(okIcon));
    icon->set_MarkIndex(0);
    EXPECT_EQ(std::pair(icon->get_Width(), icon->get_Height()), std::pair(8, 6));
    icon->set_MarkIndex(1);
    icon->set_Color(0x01FFFFFF); // picture 1 of the complex entry: 4 x 2
    EXPECT_EQ(icon->get_PictIndex(), 1);
    EXPECT_EQ(std::pair(icon->get_Width(), icon->get_Height()), std::pair(4, 2));
    icon->set_Color(0x02FFFFFF); // the entry has no picture 2
    EXPECT_EQ(icon->get_PictIndex(), -1);
    EXPECT_EQ(icon->get_Width(), 4);
    // Indices the collection does not have name nothing.
    for (int32_t bad : {2, 1000000, -5, INT32_MIN}) {
        icon->set_MarkIndex(bad);
        EXPECT_EQ(icon->MarkEntry(), nullptr);
        EXPECT_EQ(std::pair(icon->get_Width(), icon->get_Height()), std::pair(0, 0));
        icon->set_Color(0x00FFFFFF);
        EXPECT_EQ(icon->get_PictIndex(), -1);
    }
    // A line keeps its size; the index is its fill pattern or mark.
    TRef<TMapObject> line(Make(okLine));
    line->set_MarkIndex(0);
    EXPECT_EQ(line->get_Width(), 0);
    EXPECT_EQ(line->MarkEntry(), Marks->get_MapObject(0));
}

TEST_F(ObjectTest, ValuesFollowTheSchemaById)
{
    Defs->Add(5, "", ptString); // an empty name must not make a value at every call
    Defs->Add(2, "Caption", ptString);
    TRef<TMapObject> o(Make(okLine));
    o->EnsureParamValues();
    o->EnsureParamValues();
    EXPECT_EQ(o->get_Params()->get_Count(), 2);
    o->get_Params()->SetValueText(ObjectCaptionParamId, "Main street");
    EXPECT_EQ(o->Caption(), "Main street");
}

TEST_F(ObjectTest, AnObjectOutlivesItsSchemaHolder)
{
    auto* defs = new TParams();
    defs->Add(2, "Caption", ptString);
    auto* o = new TMapObject(nullptr, defs, okLine, nullptr);
    o->EnsureParamValues();
    defs->Release(); // the layer is gone; a script still holds the object
    o->get_Params()->SetValueText(2, "kept");
    EXPECT_EQ(o->Caption(), "kept");
    o->Release();
}

} // namespace
