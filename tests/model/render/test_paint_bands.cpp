// The bands of a picture: every band runs once however many threads take them, an
// error in one comes back to the caller after all have run, and the band count
// follows the setting.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/render/PaintBands.h"

TEST(PaintBands, EveryBandRunsOnceAndRowsJoin)
{
    for (int count : {1, 2, 3, 7, 16, 100}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        RunBands(count, [&](int band) { runs[size_t(band)].fetch_add(1); });
        for (int i = 0; i < count; ++i) EXPECT_EQ(runs[size_t(i)].load(), 1) << count << " bands, band " << i;
        int end = 0;
        for (int i = 0; i < count; ++i) {
            int first, last;
            BandRows(123, count, i, first, last);
            EXPECT_EQ(first, end);
            EXPECT_LE(last - first, 123 / count + 1);
            end = last;
        }
        EXPECT_EQ(end, 123);
    }
}

TEST(PaintBands, AnErrorComesBackAfterEveryBandRan)
{
    std::atomic<int> ran{0};
    EXPECT_THROW(RunBands(9,
                          [&](int band) {
                              ran.fetch_add(1);
                              if (band == 4) throw std::runtime_error("band");
                          }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 9);
    // The pool still works afterwards.
    ran = 0;
    RunBands(5, [&](int) { ran.fetch_add(1); });
    EXPECT_EQ(ran.load(), 5);
}

TEST(PaintBands, CountFollowsTheSettingAndTheRows)
{
    const int old = ModelOptions().PaintBands;
    ModelOptions().PaintBands = 1;
    EXPECT_EQ(PaintBandCount(1080), 1);
    ModelOptions().PaintBands = 7;
    EXPECT_EQ(PaintBandCount(1080), 7);
    EXPECT_EQ(PaintBandCount(3), 3); // never more bands than rows
    EXPECT_EQ(PaintBandCount(0), 1);
    ModelOptions().PaintBands = 0;
    EXPECT_GE(PaintBandCount(1080), 1);
    ModelOptions().PaintBands = old;
}
