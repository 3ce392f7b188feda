// Mobile records of communications and levels: layout, icon ids, caption placement
// and the items that cannot be written unwrapped.
#include <gtest/gtest.h>

#include "platform/rtl/Streams.h"
#include "tests/model/mobile/test_mobile_support.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommMobile.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/params/Params.h"

namespace {

// A level list without a page; the library holds six 4 x 4 marks.
class CommRecords : public ::testing::Test {
protected:
    CommRecords() : Marks(new TMapMarks()), Levels(new TMapCommLevels(Marks, nullptr))
    {
        for (int i = 0; i < 6; ++i)
            Marks->get_Items(Marks->Add())->AddFigure(mfRectangle, 0, 0, 4, 4, 0, 0, 0, 0, 0, -1, 1);
        Level = Levels->Layer(Levels->Add());
        Level->SetAutoConnect(false);
        Ids.assign(6, -1);
    }
    ~CommRecords() override
    {
        Levels->Release();
        Marks->Release();
    }
    TMapComm* Polyline(std::initializer_list<std::pair<int32_t, int32_t>> nodes)
    {
        TMapComm* c = Level->CommObject(Level->Add());
        for (auto [x, y] : nodes) c->AddNode(x, y);
        return c;
    }
    // A polyline of n nodes alternating between (0, 0) and (1, 1), read from a block
    // made of a two-node one (placing that many nodes one by one takes minutes).
    TMapComm* ManyNodes(int n)
    {
        TMapComm* two = Polyline({{0, 0}, {1, 1}});
        TMemoryStream s;
        two->WriteToStream(s, 0);
        Bytes b = s.Data();
        const size_t nodes = 48;
        auto u32 = [&](size_t at) {
            return uint32_t(b[at]) | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
        };
        size_t first = 8 + u32(nodes + 4), second = 8 + u32(nodes + first + 4);
        Bytes block(b.begin(), b.begin() + nodes);
        for (int i = 0; i < n / 2; ++i)
            block.insert(block.end(), b.begin() + nodes, b.begin() + nodes + first + second);
        block.insert(block.end(), b.begin() + nodes + first + second, b.end());
        auto put = [&](size_t at, uint32_t v) {
            for (int k = 0; k < 4; ++k) block[at + size_t(k)] = uint8_t(v >> (8 * k));
        };
        put(4, uint32_t(block.size() - 8));
        put(44, uint32_t(n));
        TMemoryStream m(block);
        two->ReadFromStream(m, 0);
        return two;
    }
    Bytes Write(const TMapComm& c, int32_t x0 = 0, int32_t y0 = 0)
    {
        TMemoryStream s;
        int64_t n = c.WriteMobile(s, 0, Ids, x0, y0, 1000, 1000);
        EXPECT_EQ(n, int64_t(s.Size()));
        return s.Data();
    }

    TMapMarks* Marks;
    TMapCommLevels* Levels;
    TMapComms* Level;
    std::vector<int32_t> Ids;
};

TEST_F(CommRecords, PolylineWithoutCaption)
{
    TMapComm* c = Polyline({{110, 220}, {150, 220}, {150, 300}});
    c->Color = 0x0000FF;
    Bytes b = Write(*c, 100, 200);
    EXPECT_EQ(b, (Bytes{0x08, 0x01, 0x00, 0x13, 0x00, 0x1F, 0x00, 0xFF, 0xFF, 0x00, 0x03, 0x00,
                        0x0A, 0x00, 0x32, 0x00, 0x32, 0x00, 0x14, 0x00, 0x14, 0x00, 0x64}));
    // Outside the square: nothing.
    EXPECT_TRUE(Write(*c, 2000, 200).empty());
}

TEST_F(CommRecords, IconIdsInOrderOfFirstUse)
{
    TMapComm* a = Level->CommObject(Level->Add());
    a->AddNode(10, 10);
    a->set_MarkIndex(5);
    TMapComm* b = Level->CommObject(Level->Add());
    b->AddNode(20, 20);
    b->set_MarkIndex(2);
    TMapComm* again = Level->CommObject(Level->Add());
    again->AddNode(30, 30);
    again->set_MarkIndex(5);
    EXPECT_EQ(BigU16(Write(*a), 7), 0);
    EXPECT_EQ(BigU16(Write(*b), 7), 1);
    EXPECT_EQ(BigU16(Write(*again), 7), 0);
    EXPECT_EQ(Ids, (std::vector<int32_t>{-1, -1, 1, -1, -1, 0}));
}

TEST_F(CommRecords, CaptionPlacement)
{
    struct Case {
        const char* Name;
        std::initializer_list<std::pair<int32_t, int32_t>> Nodes;
        uint8_t Alignment;
        uint8_t Flags, Degrees;
        int16_t X, Y; // relative to the box
    };
    // Segment right to left: laid out from its left end (100, 0) up to (0, 100) is
    // 45 degrees; L = 141, o = (141 - 12) / 2 = 64, x1 = 0 + 100 * 64 / 141 = 45,
    // y1 = 100 - 100 * 64 / 141 = 55; d = 10: x = 45 - 1000 / 141 = 38, y = 55 - 7 = 48.
    const Case cases[] = {
        {"diagonal up, centred", {{100, 0}, {0, 100}}, 0, 0x02, 45, 38, 48},
        // d = 16 + 0 + 2 = 18 above the axis.
        {"horizontal, at the start, above", {{0, 50}, {200, 50}}, 0x01 | 0x04, 0x02, 0, 0, -18},
        // Equal x: the second node first, so the segment runs up and the angle is +90.
        {"vertical, at the end, on the axis", {{0, 0}, {0, 100}}, 0x02 | 0x0C, 0x02, 90, 0, 12},
        // Running down to the right: a negative angle; o = 141 - 12 = 129.
        {"diagonal down, at the end", {{0, 0}, {100, 100}}, 0x02 | 0x0C, 0x82, 45, 91, 91},
    };
    for (const Case& k : cases) {
        TMapComm* c = Polyline(k.Nodes);
        c->CaptionInfo() = TMapCommCaption{0x0000FF, 0, k.Alignment, 16};
        c->get_Params()->SetValueText(2, "AB");
        Bytes b = Write(*c);
        ASSERT_GE(b.size(), 16u) << k.Name;
        EXPECT_EQ(b[6], k.Flags) << k.Name;
        EXPECT_EQ(b[7], k.Degrees) << k.Name;
        EXPECT_EQ(int16_t(BigU16(b, 8)), k.X) << k.Name;
        EXPECT_EQ(int16_t(BigU16(b, 10)), k.Y) << k.Name;
        EXPECT_EQ(BigU16(b, 12), 0x001F) << k.Name;
        EXPECT_EQ(b[14], 'A');
        EXPECT_EQ(BigU16(b, 2), b.size() - 4);
    }
}

TEST_F(CommRecords, ItemsThatDoNotFitAreLeftOutAndReported)
{
    TMapComm* far = Polyline({{10, 10}, {40000, 10}});
    TMapComm* many = ManyNodes(17000);
    ASSERT_EQ(many->NodesCount(), 17000);
    TMapComm* ok = Polyline({{1, 1}, {2, 2}});

    TMobileCommOmissions left;
    TBigEndianWriter out;
    EXPECT_EQ(AppendCommMobile(*far, out, Ids, 0, 0, 50000, 50000, &left, 0), 0);
    EXPECT_EQ(AppendCommMobile(*many, out, Ids, 0, 0, 50000, 50000, &left, 1), 0);
    EXPECT_EQ(out.Size(), 0u);
    EXPECT_EQ(left, (TMobileCommOmissions{{0, moCoordinateRange}, {1, moRecordTooLong}}));
    // The plain writer leaves them out too, writing nothing.
    EXPECT_TRUE(Write(*far).empty());

    // A level record keeps within its length; a record that would not fit the room
    // is left out.
    left.clear();
    int64_t n = AppendLevelMobile(*Level, out, Ids, 0, 0, 50000, 50000, &left, 4 + 10);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(left.size(), 3u);
    left.clear();
    TMemoryStream s;
    EXPECT_EQ(Level->WriteMobile(s, 0, Ids, 0, 0, 1000, 1000), 4 + 4 + 2 + 1 + 4 + 8);
    Bytes level = s.Data();
    EXPECT_EQ(BigU16(level, 2), level.size() - 4);
    EXPECT_EQ(Write(*ok), Bytes(level.begin() + 4, level.end()));
}

} // namespace
