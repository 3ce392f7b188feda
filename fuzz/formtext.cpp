// The form description parser on outside input: it ends, with or without an error, and
// the window frees whatever it built. Errors the platform raises (a bad Name, GUID or
// picture) end a parse like the texts do.
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/core/Application.h"
#include "platform/vcl/core/Forms.h"
#include "trelvane/scripting/FormParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16)) return 0;
    static TApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "fuzz_formtext";
        static char* argv[] = {name, nullptr};
        auto* a = new TApplication(argc, argv);
        // Gone before the process ends, as in the editor, so its fonts are freed.
        std::atexit([] { delete app; });
        return a;
    }();
    (void)app;
    TForm window(nullptr);
    AnsiString code(reinterpret_cast<const char*>(data), size);
    try {
        ParseFormText(code, &window, false, nullptr);
    } catch (const Exception&) {}
    return 0;
}
