/*
 * Draws the about box's logo, describes the box as text for the dialog library, and stores a fixed
 * list of two maps. AboutCommand brings the first two together: the logo's pixels go into a block
 * that is handed to the form along with its description. The map list is separate: MapListBytes
 * builds the record, MapListPath names its usual place, and WriteMapList writes it to the path it
 * is given.
 */
#include "app/commands/HelpCommands.h"

#include <algorithm>
#include <memory>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

#include "app/libraries/DazaZazuzev.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/SafeFileWriter.h"
#include "platform/rtl/Streams.h"

namespace {
AnsiString R(const char* utf8) { return Utf8ToAnsi(utf8); }
} // namespace

std::vector<uint32_t> DrawLogo()
{
    QImage image(100, 200, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(0x1E, 0x4D, 0x8C));
    sky.setColorAt(1, QColor(0xCF, 0xE3, 0xF5));
    p.fillRect(image.rect(), sky);
    // A network of lines and nodes, the editor's subject.
    p.setPen(QPen(QColor(0xFF, 0xD0, 0x40), 3));
    QPainterPath path;
    path.moveTo(15, 170);
    path.lineTo(45, 120);
    path.lineTo(80, 140);
    path.lineTo(60, 70);
    path.lineTo(25, 40);
    p.drawPath(path);
    p.setBrush(QColor(0xFF, 0x40, 0x30));
    p.setPen(QPen(Qt::white, 2));
    for (QPointF node : {QPointF(15, 170), QPointF(45, 120), QPointF(80, 140), QPointF(60, 70), QPointF(25, 40)})
        p.drawEllipse(node, 6, 6);
    p.end();
    std::vector<uint32_t> pixels(100 * 200);
    // Row y starts at y * 100, so the pixel at x 5, y 2 lands at index 205.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 100; ++x) pixels[size_t(y) * 100 + x] = QRgbToColor(image.pixel(x, y));
    return pixels;
}

AnsiString AboutDescription()
{
    return AnsiString("{") + "CANCELBUTTON(1,200,180,70,25,0,Ok)" +
           "GROUPBOX(10,4,106,211,0,0,) { IMAGE(0,3,8,100,200,0) " + "}" +
           "LABELEX(130,10,0,0,Arial Black,0,30,BOLD,Velmora) LABEL(130,80,0,0,0,Version " + kProgramVersion +
           " [Build " + std::to_string(kBuildNumber) + "]) " + "}";
}

void AboutCommand(TDazaZazuzev& dialogs)
{
    // At 80008 bytes the block is better kept on the heap than on the stack.
    auto block = std::make_unique<TAboutBlock>();
    block->Width = 100;
    block->Height = 200;
    std::vector<uint32_t> logo = DrawLogo();
    // The logo's 20000 values fill Pixels exactly; a larger logo would run past the end of the
    // block.
    std::copy(logo.begin(), logo.end(), block->Pixels);
    dialogs.FreeDialog(R("О программе Velmora"), AboutDescription(), *block, 350, 250);
}

std::vector<uint8_t> MapListBytes()
{
    std::vector<uint8_t> bytes = {0, 2};
    // One length byte goes before each text, counted after the conversion to ANSI, so a text may
    // take at most 255 bytes. The sizes add up to 2 + 11 + 9 + 9 + 5 = 36.
    for (const char* s : {"С-Пб Метро", "spbmetro", "Demo map", "demo"}) {
        AnsiString text = R(s);
        bytes.push_back(uint8_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    return bytes;
}

std::string MapListPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Asking for the path also creates the folder, so a writer can open the file there on a first
    // run.
    QDir().mkpath(folder);
    return (folder + QStringLiteral("/index.maps")).toStdString();
}

void WriteMapList(const std::string& path)
{
    std::vector<uint8_t> bytes = MapListBytes();
    TSafeFileWriter writer(path);
    writer.Stream().WriteBuffer(bytes.data(), int64_t(bytes.size()));
    writer.Commit();
}
