// The main window's part of the tile background: the host of the tile commands and the
// tile background the mouse tools reload after a release.
#include <QFont>
#include <QImage>
#include <QPainter>

#include "app/commands/TileCommands.h"
#include "app/libraries/GoogleLink.h"
#include "app/main/MainWindow.h"
#include "app/settings/Settings.h"
#include "app/tools/EditingWindows.h"
#include "platform/vcl/controls/ViewForm.h"
#include "platform/vcl/core/QtText.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPages.h"

// Gives the tile commands and the mouse tools their view of the window through a single object,
// which implements ITileHost for the former and ITileBackground for the latter. Reload closes the
// circle by running the load command with the object itself as host. CreateTileHost has to come
// before the accessors and handlers below, because they dereference FTileHost directly.
class TMapTileHost final : public ITileHost, public ITileBackground {
public:
    explicit TMapTileHost(TMap& map) : FMap(map) {}

    TMapPage* CurrentPage() override
    {
        TMapDocument* d = FMap.Document;
        return d && d->Pages()->get_CurrentPage() >= 0 ? d->Pages()->Current() : nullptr;
    }
    TSettingData& Settings() override { return SettingData; }
    TDazaZazuzev& Dialogs() override { return *FMap.Dialogs; }
    TGoogleLink& GoogleLink() override { return *FMap.GoogleLink; }
    bool TileItemChecked() override { return FMap.Google1->Checked(); }
    void SetTileItemChecked(bool checked) override { FMap.Google1->SetChecked(checked); }
    bool BackgroundItemChecked() override { return FMap.BackgroundItem->Checked(); }
    void SetBackgroundItemChecked(bool checked) override { FMap.BackgroundItem->SetChecked(checked); }
    // Without a map view both sizes are 0.
    int ViewWidth() override { return FMap.MapView ? FMap.MapView->Width() : 0; }
    int ViewHeight() override { return FMap.MapView ? FMap.MapView->Height() : 0; }
    void SetWindowEnabled(bool enabled) override { FMap.SetEnabled(enabled); }
    void ShowLoadingText() override
    {
        if (!FMap.MapView) return;
        // The text is painted on a local copy of the view's image, so it appears only once
        // ShowImage hands that copy back.
        QImage image = FMap.MapView->Image();
        if (image.isNull()) return;
        QPainter painter(&image);
        QFont font = painter.font();
        font.setPointSize(24);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // drawText takes the baseline, so adding the ascent puts the top of the text, not its
        // foot, at about y = 30.
        painter.drawText(QPoint(30, 30 + painter.fontMetrics().ascent()),
                         AnsiToQString(Utf8ToAnsi("Идет загрузка фона!")));
        // Ends painting before the image is passed on, since a QImage should not be shared while a
        // painter is active on it.
        painter.end();
        FMap.MapView->ShowImage(image);
    }
    void Repaint() override { FMap.FormPaint(&FMap); }

    // Needs both the checked menu item and a loaded link; either one alone leaves the background
    // inactive.
    bool Active() const override { return FMap.Google1->Checked() && FMap.GoogleLink->Loaded(); }
    void Reload() override { LoadTileBackground(*this); }

private:
    TMap& FMap;
};

void TMap::CreateTileHost() { FTileHost = new TMapTileHost(*this); }

void TMap::DestroyTileHost()
{
    delete FTileHost;
    FTileHost = nullptr;
}

ITileHost& TMap::TileHost() { return *FTileHost; }
ITileBackground& TMap::TileBackground() { return *FTileHost; }

// The :: selects the command function; the plain name would find this method itself. The same
// holds for LoadTileBackground below.
void TMap::Google1Click(TObject*) { ::Google1Click(*FTileHost); }

void TMap::LoadTileBackground() { ::LoadTileBackground(*FTileHost); }
