// Windows to look at by eye (not run by ctest): a host that writes a map with three
// script forms (a text, a web page, a described form), reads it back and shows each.
//   look_forms <map file> [seconds]
#include <cstdio>
#include <string>

#include <QTimer>

#include "platform/rtl/Streams.h"
#include "platform/vcl/core/Application.h"
#include "platform/vcl/core/Forms.h"
#include "trelvane/model/core/CountedRef.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/scripting/MapForms.h"
#include "trelvane/scripting/MapScriptData.h"

namespace {

// Writes two upper-case digits per byte, high half first, so 0x0C becomes "0C". Binary properties
// of the described form are embedded in its text this way.
std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    // The bytes must be unsigned here: a negative char would shift to a negative index into the
    // digits.
    for (unsigned char b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// A 16 x 16 24-bit BMP: a red square on yellow.
std::string Bmp()
{
    std::string b;
    auto u32 = [&](uint32_t v) {
        // BMP fields are little-endian, so the low byte goes first whatever the host's byte order.
        for (int i = 0; i < 4; ++i) b += char(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
        b += char(v);
        b += char(v >> 8);
    };
    b += "BM";
    // The headers take 14 + 40 = 54 bytes, and 54 is also the offset of the pixels below. A row is
    // 16 * 3 = 48 bytes, already a multiple of four, so it needs no padding.
    u32(54 + 16 * 16 * 3);
    u32(0);
    u32(54);
    u32(40);
    u32(16);
    u32(16);
    u16(1);
    u16(24);
    u32(0);
    u32(16 * 16 * 3);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // True for 4 to 11 in both directions, an 8 x 8 square in the middle.
            bool inner = x > 3 && x < 12 && y > 3 && y < 12;
            // Pixels are stored blue, green, red: 0, 0, 255 is red and 0, 255, 255 is yellow.
            b += char(0);
            b += char(inner ? 0 : 255);
            b += char(255);
        }
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: look_forms <map file> [seconds]\n");
        return 2;
    }
    // Comes before either document is created, since both have their ScriptData() cast to
    // TMapScriptData.
    InstallMapScriptData();
    TApplication app(argc, argv);
    {
        // The writing document lives only in this block; the windows shown later belong to a
        // second one filled from the file.
        TOwned<TMapDocument> doc(new TMapDocument);
        auto* data = dynamic_cast<TMapScriptData*>(doc->ScriptData());
        TMapForms* forms = data->Forms();
        // The second argument of Add picks the kind of form: 0 for text, 1 for a web page, 2 for a
        // described form.
        TMapForm* text = forms->Get(forms->Add("Text", 0));
        text->Caption = "Text window";
        text->Code = "A plain text window: its code is the label's text, wrapped and centred.";
        text->SetBounds(20, 20, 300, 160);
        TMapForm* web = forms->Get(forms->Add("Web", 1));
        web->Caption = "Web page";
        web->Code =
            "<h2>A page</h2><p>Text and <b>bold</b>, an image that never loads: <img src='http://example.org/x.png'>"
            "</p><p><a href='about:blankOnSave'>Save</a> &middot; <a href='http://example.org/'>elsewhere</a></p>";
        web->SetBounds(340, 20, 360, 220);
        TMapForm* dlg = forms->Get(forms->Add("Dlg", 2));
        dlg->Caption = "Described form";
        // The sizes 4 and 12 are given because the pieces contain zero bytes, at which a plain
        // literal would end.
        std::string font = std::string("\x05\0\0\0", 4) + "Arial" + std::string("\xFF\0\0\0\x0C\0\0\0\x08\0\0\0", 12);
        // Braces nest the controls: two buttons and the label sit inside the group box, while the
        // grid and the image belong to the form itself. Only the Ok button names an onClick
        // handler.
        dlg->Code =
            "FORM Dlg {\r\n"
            " TZQGROUPBOX(Name=\"G\" Caption=\"Group\" Left=\"8\" Top=\"8\" Width=\"220\" Height=\"110\") {\r\n"
            "  TZQBUTTON(Name=\"Ok\" Caption=\"OK\" Left=\"12\" Top=\"24\" Width=\"90\" Height=\"28\" "
            "onClick=\"OnOk\")\r\n"
            "  TZQBUTTON(Name=\"No\" Caption=\"Cancel\" Left=\"112\" Top=\"24\" Width=\"90\" Height=\"28\")\r\n"
            "  TZQLABEL(Name=\"L\" Caption=\"Red bold label\" Left=\"12\" Top=\"64\" Width=\"190\" Height=\"24\" "
            "Font=\"" +
            Hex(font) +
            "\")\r\n"
            " }\r\n"
            " TZQGRID(Name=\"Grid\" Left=\"8\" Top=\"126\" Width=\"220\" Height=\"90\" ColCount=\"3\" "
            "RowCount=\"3\")\r\n"
            " TZQIMAGE(Name=\"Pic\" Left=\"240\" Top=\"16\" Width=\"48\" Height=\"48\" Stretch=\"true\" Bitmap=\"" +
            Hex(Bmp()) + "\")\r\n}\r\n";
        dlg->SetBounds(20, 280, 320, 260);
        doc->SaveToFile(argv[1]);
    }
    // Read back from the file, as a host opening the map would.
    TOwned<TMapDocument> doc(new TMapDocument);
    TMemoryStream in;
    in.LoadFromFile(argv[1]);
    doc->LoadFromStream(in, 0);
    auto* data = dynamic_cast<TMapScriptData*>(doc->ScriptData());
    TMapForms* forms = data->Forms();
    // Three forms were added above, so a complete round trip prints 3.
    std::printf("forms read: %d\n", forms->Count());
    // Flushed at once, because output to a pipe or file is otherwise held back until the buffer
    // fills or the program ends.
    std::fflush(stdout);
    forms->OnEvent = [](TObject*, const AnsiString& form, const AnsiString& handler) {
        std::printf("event %s %s\n", form.c_str(), handler.c_str());
        std::fflush(stdout);
    };
    for (int i = 0; i < forms->Count(); ++i) {
        // Each form is given the handler before it is shown, so events are printed from the start.
        forms->Get(i)->OnEvent = forms->OnEvent;
        forms->Get(i)->Show(4, true);
    }
    // Without a second argument the windows stay for 20 seconds; std::stoi throws on text that
    // does not start with a number.
    int seconds = argc > 2 ? std::stoi(argv[2]) : 20;
    // The timer fires only while Run is processing events, and the captured app outlives that
    // call.
    QTimer::singleShot(seconds * 1000, [&] { app.Terminate(); });
    app.Run();
    // The windows are freed while the document and the application still exist; on return doc is
    // destroyed before app.
    for (int i = 0; i < forms->Count(); ++i) forms->Get(i)->FreeWindow();
    return 0;
}
