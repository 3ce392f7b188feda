// The wrapper over the real library loaded from the program's folder, answered through the
// library's test switch; and over a missing library or missing entries.
#include <cstring>

#include <QDir>
#include <QLibrary>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/libraries/DazaZazuzev.h"
#include "platform/dazazazuzev/DazaEntries.h"
#include "tests/dazazazuzev/ProgramForms.h"

namespace {

using testing::HasSubstr;

// Holds the library loaded for the whole test, so its test mode lives across the wrapper's
// own load and free around each call.
class DazaLibrary : public testing::Test {
protected:
    // Loads the very file the wrapper will find, because both take the folder from
    // LibraryFolder(). A fatal assertion here skips the test body but not TearDown, which
    // therefore has to cope with a half-finished set-up.
    void SetUp() override
    {
        // The folder is shared by every wrapper object, so a setting left by another test has to
        // be cleared before LibraryFolder() is asked.
        TDazaZazuzev::SetLibraryFolder(QString());
        Library.setFileName(QDir(TDazaZazuzev::LibraryFolder()).filePath(QString::fromLatin1(kDazaLibraryName)));
        // Has to be set before load(). The library then stays in memory after unload(), with its
        // static data intact, so an answer script left in place could reach the next test.
        Library.setLoadHints(QLibrary::PreventUnloadHint);
        ASSERT_TRUE(Library.load()) << Library.errorString().toStdString();
        SetAnswers = reinterpret_cast<TDazaTestAnswersEntry>(Library.resolve(kDazaTestAnswersName));
        ReadLog = reinterpret_cast<TDazaTestLogEntry>(Library.resolve(kDazaTestLogName));
        ASSERT_TRUE(SetAnswers && ReadLog);
    }
    // The script is withdrawn while the entry pointer is still good, hence before unload(). The
    // pointer is null when SetUp stopped early.
    void TearDown() override
    {
        if (SetAnswers) SetAnswers(nullptr);
        Library.unload();
        TDazaZazuzev::SetLibraryFolder(QString());
    }
    // Zero means the script was accepted. A failed ASSERT leaves only this helper, so the calling
    // test would run on without its answers.
    void Answer(const AnsiString& script) { ASSERT_EQ(SetAnswers(script.c_str()), 0); }
    AnsiString Log() const
    {
        // The first call passes no buffer and yields the length; one byte more is reserved for the
        // terminator that c_str() relies on when the text is returned.
        std::string buffer(size_t(ReadLog(nullptr, 0)) + 1, '\0');
        ReadLog(buffer.data(), int32_t(buffer.size()));
        return buffer.c_str();
    }

    QLibrary Library;
    // Both pointers lead into Library and are usable only while it is loaded; null marks an entry
    // that was not resolved.
    TDazaTestAnswersEntry SetAnswers = nullptr;
    TDazaTestLogEntry ReadLog = nullptr;
};

TEST_F(DazaLibrary, MessageBoxReturnsThePressedButtonWithTheWrappersCaptionsAndColours)
{
    struct Case {
        const char* Script;
        const char* Button2;
        int32_t Result;
    };
    const Case cases[] = {
        {"press 1\n", "Cancel", 1}, {"press 2\n", "Cancel", 2},
        {"close\n", "Cancel", 0},   {"", "Cancel", 0}, // unanswered: closed, never waits
        {"press 2\n", "", 0},                          // an empty second caption has no button
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        // A new wrapper for each case keeps one case's Button2 from reaching the next, while the
        // untouched first button and colours show their defaults in the log.
        TDazaZazuzev daza;
        daza.Button2 = c.Button2;
        Answer(c.Script);
        EXPECT_EQ(daza.MsgBox("Velmora", "line 1\r\nline 2", "ICONWARNING"), c.Result);
        // The log writes the line break of the text as visible \r\n. After the captions come the
        // text colour, the background colour, the style and the result.
        EXPECT_THAT(Log(), HasSubstr("box|Velmora|line 1\\r\\nline 2|Ok|" + AnsiString(c.Button2) +
                                     "|00000000|FF00000F|ICONWARNING|" + std::to_string(c.Result)));
    }
    TDazaZazuzev daza;
    Answer("press 1\n");
    // This overload takes captions and colours from the call instead of the wrapper's fields: 255
    // is logged as 000000FF.
    EXPECT_EQ(daza.MsgBox(Utf8ToAnsi("Удаление параметра"), "t", Utf8ToAnsi("Удалить"), Utf8ToAnsi("Не удалять"), 255,
                          0xFF00000F, "ICONQUESTION"),
              1);
    EXPECT_THAT(Log(),
                HasSubstr(Utf8ToAnsi("box|Удаление параметра|t|Удалить|Не удалять|000000FF|FF00000F|ICONQUESTION|1")));
}

TEST_F(DazaLibrary, FormThroughTheWrapperEditsTheCallersRecordWithinItsSize)
{
    // Two 256-byte fields put Name at offset 256, which is the number the script uses to address
    // it.
    struct LayerParamBlock {
        char Key[256] = "ID_NEW_LAYER";
        char Name[256] = "Layer3";
    } layer;
    TDazaZazuzev daza;
    Answer("set 256 Roads\npress 1\n");
    EXPECT_EQ(daza.FreeDialog(Utf8ToAnsi("Параметры нового слоя"), LayerDescription(), layer, 300, 120), 1);
    EXPECT_STREQ(layer.Key, "ID_NEW_LAYER");
    EXPECT_STREQ(layer.Name, "Roads");

    // A record too small for the description is refused, whatever the answer.
    struct Short {
        // 256 + 255 makes 511 bytes, one short of the 512 that the edit at offset 256 needs for
        // its own 256 bytes.
        char Key[256] = "k";
        char Name[255] = "n";
    } small;
    Answer("set 0 x\npress 1\n");
    EXPECT_EQ(daza.FreeDialog("t", LayerDescription(), small, 300, 120), -1);
    // The script would have put "x" here, so the old value proves that the refusal comes before
    // any write.
    EXPECT_STREQ(small.Key, "k");
    EXPECT_THAT(Log(), HasSubstr("refused|t|EDIT at offset 256: outside the block"));

    // The information form binds nothing and takes no block.
    Answer("press 1\n");
    EXPECT_EQ(daza.FreeDialog("i", ParamInfoDescription("n", "1", "s"), nullptr, 0, 300, 140), 1);
}

TEST_F(DazaLibrary, InputBoxVersionAndSettings)
{
    TDazaZazuzev daza;
    AnsiString value = "old";
    // Each press closes one dialog, so this single script serves both InputBox calls in turn; the
    // second is cancelled and its "lost" must not reach value.
    Answer(Utf8ToAnsi("set 0 новое\npress 1\nset 0 lost\npress 2\n"));
    EXPECT_EQ(daza.InputBox("c", "t", "", value), 1);
    EXPECT_EQ(value, Utf8ToAnsi("новое"));
    EXPECT_EQ(daza.InputBox("c", "t", "", value), 2);
    EXPECT_EQ(value, Utf8ToAnsi("новое"));

    // In the test mode the settings stay inside the library.
    daza.SaveSettingToReg("Velmora", "Proxy", "host:8080");
    EXPECT_EQ(daza.LoadSettingFromReg("Velmora", "Proxy"), "host:8080");
    EXPECT_EQ(daza.LoadSettingFromReg("Velmora", "Other"), "");

    AnsiString version = daza.DllVersion();
    EXPECT_FALSE(version.empty());
    // DllVersion reports its failures as text too, so a non-empty result alone would not prove
    // that the library answered.
    EXPECT_THAT(version, testing::Not(HasSubstr("not found")));
    EXPECT_THAT(version, testing::Not(HasSubstr("inaccessible")));
}

TEST(DazaZazuzev, MissingLibraryDoesNothing)
{
    QTemporaryDir empty;
    // This check stands before the folder is changed, so leaving the test here leaves no shared
    // setting to undo.
    ASSERT_TRUE(empty.isValid());
    TDazaZazuzev::SetLibraryFolder(empty.path());
    TDazaZazuzev daza;
    char block[512] = "preset";
    AnsiString value = "kept";
    // -1 is kept apart from 0, which means a box closed without a button.
    EXPECT_EQ(daza.MsgBox("c", "t", "ICONWARNING"), -1);
    EXPECT_EQ(daza.FreeDialog("t", LayerDescription(), block, 300, 120), -1);
    EXPECT_STREQ(block, "preset");
    EXPECT_EQ(daza.InputBox("c", "t", "", value), -1);
    EXPECT_EQ(value, "kept");
    daza.SaveSettingToReg("a", "b", "c");
    EXPECT_EQ(daza.LoadSettingFromReg("a", "b"), "");
    EXPECT_EQ(daza.DllVersion(), "Library dazazazuzev.dll inaccessible");
    TDazaZazuzev::SetLibraryFolder(QString());
}

TEST(DazaZazuzev, MissingEntriesDoNothing)
{
    TDazaZazuzev::SetLibraryFolder(QStringLiteral(DAZA_STUB_DIR));
    TDazaZazuzev daza;
    // 7 is none of the button codes used elsewhere in these tests, so it shows that the call
    // reached the stub library and not the real one.
    EXPECT_EQ(daza.MsgBox("c", "t", "ICONWARNING"), 7); // the one entry it has
    char block[512] = "preset";
    EXPECT_EQ(daza.FreeDialog("t", LayerDescription(), block, 300, 120), -1);
    EXPECT_STREQ(block, "preset"); // the unchecked old entry is not used
    AnsiString value = "kept";
    EXPECT_EQ(daza.InputBox("c", "t", "", value), -1);
    EXPECT_EQ(daza.LoadSettingFromReg("a", "b"), "");
    // The folder and file are found this time, so the message names the entry instead of calling
    // the library inaccessible.
    EXPECT_EQ(daza.DllVersion(), "Function dorvdialogsdllinfo not found");
    TDazaZazuzev::SetLibraryFolder(QString());
}

} // namespace
