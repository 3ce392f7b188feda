// The view commands on a fake window: the background picture waits hidden for its
// placement, the marks and options they switch, and the page radius in metres.
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/commands/ViewCommands.h"
#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/render/MapBackground.h"

namespace {

// A window with one page at index 0. WithPage set to false plays a window without a page while the
// document stays. BackgroundChecked starts true so that a command clearing the mark can be seen.
struct TFakeViewHost : IMapViewHost {
    TMapDocument* Doc = new TMapDocument;
    bool Pending = false, BackgroundChecked = true;
    int Repaints = 0, MoveModes = 0;
    TCursor Cursor = 0;
    std::string Picture; // empty: the chooser is cancelled
    std::vector<AnsiString> Messages;
    bool WithPage = true;

    TFakeViewHost() { Doc->Pages()->AddPage(); }
    ~TFakeViewHost() { Doc->Release(); }
    TMapPage* CurrentPage() override { return WithPage ? Doc->Pages()->Page(0) : nullptr; }
    void Repaint() override { ++Repaints; }
    // Returned by reference, so a command writes straight into Pending; the test clears it in the
    // window's place.
    bool& BackgroundPending() override { return Pending; }
    void SetBackgroundItemChecked(bool checked) override { BackgroundChecked = checked; }
    void SetViewCursor(TCursor cursor) override { Cursor = cursor; }
    bool ChoosePicture(std::string& fileName) override
    {
        fileName = Picture;
        return !Picture.empty();
    }
    void MoveMapMode() override { ++MoveModes; }
    void ShowMessage(const AnsiString& text) override { Messages.push_back(text); }
    void EndTileBackground() override { ++TileEnds; }
    int TileEnds = 0;
};

// Takes the load through its outcomes on one host, cancelled, failed, then loaded. The order
// matters: the first two must leave no trace for the last to build on.
TEST(ViewCommands, ALoadedBackgroundWaitsHiddenForItsPlacement)
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath("b.bmp");
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    TFakeViewHost host;
    TBMP& background = *host.CurrentPage()->Background();
    // Chosen to show what a load touches: the scale goes back to 100, while X stays at 40.
    background.X = 40;
    background.Scale = 250;

    LoadBackgroundCommand(host); // cancelled
    EXPECT_FALSE(host.Pending);

    host.Picture = dir.filePath("bad.bmp").toStdString(); // does not exist
    // The exception must leave everything as it was: the mark, the pending flag and the old scale.
    EXPECT_ANY_THROW(LoadBackgroundCommand(host));
    EXPECT_FALSE(host.Pending);
    EXPECT_TRUE(host.BackgroundChecked);
    EXPECT_EQ(background.Scale, 250);

    host.Picture = bmp.toStdString();
    LoadBackgroundCommand(host);
    EXPECT_TRUE(host.Pending);
    EXPECT_FALSE(host.BackgroundChecked);
    EXPECT_EQ(host.Cursor, 2);
    EXPECT_EQ(background.Visible, 0);
    EXPECT_EQ(background.Scale, 100);
    EXPECT_EQ(background.Bitmap().Width(), 7);
    EXPECT_EQ(background.X, 40);
    EXPECT_EQ(host.TileEnds, 1); // only the picture that was loaded ends the tiles

    // While it waits "Фон" only changes its own mark.
    BackgroundCommand(host, true);
    EXPECT_EQ(background.Visible, 0);
    EXPECT_EQ(host.Repaints, 0);
    // Plays the end of the placement; from here the same command shows the picture and repaints.
    host.Pending = false;
    BackgroundCommand(host, true);
    EXPECT_EQ(background.Visible, 1);
    EXPECT_EQ(host.MoveModes, 1);
    EXPECT_EQ(host.Repaints, 1);
}

TEST(ViewCommands, GridCompassAndContrastWithAndWithoutAPage)
{
    TFakeViewHost host;
    GridCommand(host, false);
    // The grid's state is its step: 0 when off, 100 when on.
    EXPECT_EQ(host.CurrentPage()->GetGridStep(), 0);
    GridCommand(host, true);
    EXPECT_EQ(host.CurrentPage()->GetGridStep(), 100);
    EXPECT_EQ(host.Repaints, 2);

    // Without a page the grid command does not even repaint, while the background command still
    // does, which takes the count from 2 to 3.
    host.WithPage = false;
    GridCommand(host, false);
    BackgroundCommand(host, false);
    LoadBackgroundCommand(host);
    EXPECT_EQ(host.Repaints, 3); // only the background's repaint
    // These options are shared by the whole program, so they are saved here and put back at the
    // end, or later tests would start with them changed. They need no page: each command repaints,
    // which makes 5.
    const bool compass = ModelOptions().Compass, contrast = ModelOptions().ContrastBorders;
    CompassCommand(host, !compass);
    ContrastBordersCommand(host, !contrast);
    EXPECT_EQ(ModelOptions().Compass, !compass);
    EXPECT_EQ(ModelOptions().ContrastBorders, !contrast);
    EXPECT_EQ(host.Repaints, 5);
    CompassCommand(host, compass);
    ContrastBordersCommand(host, contrast);
}

// The reverse of the new-page sum: metres = radius x discreteness / 100. 637103200 x 1 / 100 gives
// 6371032, and 2000000000 x 100000 / 100 gives 2000000000000, with a product of 2e14 on the way
// that needs 64 bits.
TEST(ViewCommands, PageRadiusIsShownInMetres)
{
    TFakeViewHost host;
    TMapPage& page = *host.CurrentPage();
    struct Case {
        int32_t Radius, Discret;
        const char* Text;
    };
    const Case cases[] = {
        {6371032, 100, "Радиус поверхности: 6371032 м"},             // units of a metre
        {637103200, 1, "Радиус поверхности: 6371032 м"},             // units of a centimetre
        {2000000000, 100000, "Радиус поверхности: 2000000000000 м"}, // past 32 bits
    };
    for (const Case& c : cases) {
        page.Radius = c.Radius;
        page.Discret = c.Discret;
        EXPECT_EQ(PageRadiusText(page), Utf8ToAnsi(c.Text));
    }
    PagePropertiesCommand(host);
    ASSERT_EQ(host.Messages.size(), 1u);
}

} // namespace
