// The parameter tab's commands: colour and picture editors, and adding, deleting and
// showing definitions through the dialog library.
#include <algorithm>
#include <cstring>
#include <fstream>

#include <QDir>
#include <QLibrary>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/libraries/DazaEditorDialogs.h"
#include "platform/dazazazuzev/DazaEntries.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/controls/ValueListEditor.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "tests/editors/EditorsTestSupport.h"
#include "trelvane/editors/MapObjEdit.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"

namespace {

using testing::HasSubstr;
using testing::Not;

struct TParamsFixture : TMapFixture {
    TMapObjEdit Edit{nullptr};
    TFakeDialogs Daza;
    TScriptedDialogs Scripted;
    TParamsFixture() { Edit.Dialogs = &Daza; }
    // FindRow gives 0 for a key that has no row, so a misspelt key asks for row 0 here instead of
    // failing at once.
    void SelectRow(const char* key) { Edit.ParamList()->SetRow(Edit.ParamList()->FindRow(R(key))); }
    // The add form answered with a type index and a name.
    void AnswerAdd(int32_t type, const AnsiString& name)
    {
        // The answer runs later, inside AddParameter, so type and name are captured by value; a
        // reference to a temporary name would be dead by then.
        Daza.FormAnswers.push_back([type, name](void* block) {
            auto* b = static_cast<NewParamBlock*>(block);
            b->TypeIndex = type;
            // Zeroing the field and copying at most its size less one keeps a closing zero behind
            // the name; a longer name is cut.
            std::memset(b->Name, 0, sizeof b->Name);
            std::memcpy(b->Name, name.data(), std::min(name.size(), sizeof b->Name - 1));
            // 1 stands for an accepted form. The cancelled form further down returns 0.
            return 1;
        });
    }
};

TEST(MapObjEditParams, AddingGivesEveryItemOfTheLayerTheNewRow)
{
    TParamsFixture f;
    TMapObject* first = f.Add(okRaster);
    TMapObject* second = f.Add(okIcon);
    f.Edit.SetMapObject(first);

    // An empty name, a type outside the list: the warning, nothing added.
    f.AnswerAdd(0, "");
    f.Edit.AddParameter(nullptr);
    // Depth is a free name, so it is the type index alone that gets this answer refused.
    f.AnswerAdd(7, "Depth");
    f.Edit.AddParameter(nullptr);
    ASSERT_EQ(f.Scripted.Boxes.size(), 2u);
    EXPECT_EQ(f.Scripted.Boxes[0].Text, R("Параметр с таким именем существует или это имя зарезервировано!"));
    EXPECT_EQ(f.Scripted.Boxes[0].Caption, R("Предупреждение"));
    EXPECT_EQ(f.Scripted.Boxes[0].Flags, MB_OK);
    EXPECT_EQ(f.Edit.ParamList()->FindRow("Depth"), 0);

    // Type index 3 is the colour type, which the dialog library test below checks as ptColor. Such
    // a row carries the ellipsis button that opens its editor.
    f.AnswerAdd(3, R("Толщина"));
    f.Edit.AddParameter(nullptr);
    // Three forms for three calls: the answers are judged after the form closes, so the two
    // refused ones count as well.
    ASSERT_EQ(f.Daza.Forms.size(), 3u);
    EXPECT_EQ(f.Daza.Forms[0].Title, R("Добавление нового параметра"));
    // The 260 bytes are 4 for the type index and 256 for the name field.
    EXPECT_EQ(f.Daza.Forms[0].BlockSize, 260u);
    int row = f.Edit.ParamList()->FindRow(R("Толщина"));
    ASSERT_GT(row, 0);
    EXPECT_EQ(f.Edit.ParamList()->ItemProps(row).EditStyle, esEllipsis);
    // The definition belongs to the layer, so the second item shows the row although nothing was
    // added while it was selected.
    f.Edit.SetMapObject(second);
    row = f.Edit.ParamList()->FindRow(R("Толщина"));
    ASSERT_GT(row, 0);
    EXPECT_EQ(f.Edit.ParamList()->ItemProps(row).EditStyle, esEllipsis);

    // The same name again is refused; a cancelled form adds nothing and says nothing.
    f.AnswerAdd(0, R("Толщина"));
    // This brings the third warning: the name is taken now, whatever type is asked for.
    f.Edit.AddParameter(nullptr);
    EXPECT_EQ(f.Scripted.Boxes.size(), 3u);
    f.Daza.FormAnswers.push_back([](void*) { return 0; });
    f.Edit.AddParameter(nullptr);
    EXPECT_EQ(f.Scripted.Boxes.size(), 3u);

    // A name filling the whole field without its zero is read within the field.
    f.Daza.FormAnswers.push_back([](void* block) {
        auto* b = static_cast<NewParamBlock*>(block);
        b->TypeIndex = 2;
        // All 256 bytes are filled, so a reader that looks for the closing zero would run past the
        // end of the block.
        std::memset(b->Name, 'n', sizeof b->Name);
        return 1;
    });
    f.Edit.AddParameter(nullptr);
    // The row is found under all 256 letters, so no character is given up for a zero.
    EXPECT_GT(f.Edit.ParamList()->FindRow(AnsiString(256, 'n')), 0);

    // A level shown: the commands do nothing.
    f.Page->Communications()->Add();
    f.Edit.SetCommLevel(f.Page->Communications()->Layer(0));
    f.Edit.AddParameter(nullptr);
    // Six forms come from the six calls made while an item was shown: two refused, one added, one
    // repeated, one cancelled, one with the full field. A seventh would mean that the level had
    // opened the form.
    EXPECT_EQ(f.Daza.Forms.size(), 6u);
}

TEST(MapObjEditParams, DeletingAsksFirstAndTheReservedDefinitionsStay)
{
    TParamsFixture f;
    // The first definition added to a layer gets the id 100000, which the tests here use to reach
    // its value.
    ASSERT_TRUE(f.Layer->AddParamDef("Depth", ptDecimal));
    TMapObject* o = f.Add(okRaster);
    f.Edit.SetMapObject(o);

    f.SelectRow("ObjectName");
    // Answer 1 is Button1, the one that deletes. The user agrees here, and the reserved row must
    // still be there afterwards.
    f.Daza.BoxAnswers = {1};
    f.Edit.DeleteParameter(nullptr);
    ASSERT_EQ(f.Daza.Boxes.size(), 1u);
    // This refers into the recorded list, so it is read in full before the next command records
    // another box.
    const TFakeDialogs::TBox& box = f.Daza.Boxes[0];
    EXPECT_EQ(box.Caption, R("Удаление параметра"));
    EXPECT_EQ(box.Text, R("Выбранный параметр будет удален у всех объектов слоя"));
    EXPECT_EQ(box.Button1, R("Удалить"));
    EXPECT_EQ(box.Button2, R("Не удалять"));
    EXPECT_EQ(box.TextColor, 255u);
    EXPECT_EQ(box.FonColor, 0xFF00000Fu);
    EXPECT_EQ(box.Style, "ICONWARNING");
    EXPECT_GT(f.Edit.ParamList()->FindRow("ObjectName"), 0);

    f.SelectRow("Depth");
    // Answer 2 is Button2, which keeps the parameter.
    f.Daza.BoxAnswers = {2};
    f.Edit.DeleteParameter(nullptr);
    EXPECT_GT(f.Edit.ParamList()->FindRow("Depth"), 0);
    // Selected again so that the next deletion does not depend on where the declined one left the
    // selection.
    f.SelectRow("Depth");
    f.Daza.BoxAnswers = {1};
    f.Edit.DeleteParameter(nullptr);
    EXPECT_EQ(f.Edit.ParamList()->FindRow("Depth"), 0);
    // Removing the row is not enough: the item must hold no value under the deleted id either.
    EXPECT_FALSE(o->get_Params()->HasValue(100000));
}

TEST(MapObjEditParams, TheInformationFormShowsNameIdAndTypeAsText)
{
    TParamsFixture f;
    // The name is written like a piece of a form description: its first bracket would close the
    // label it stands in, and the rest would start a label of its own.
    ASSERT_TRUE(f.Layer->AddParamDef("Tint) LABEL(1,1,1,1,1,x", ptColor));
    f.Edit.SetMapObject(f.Add(okRaster));
    f.SelectRow("Tint) LABEL(1,1,1,1,1,x");
    f.Edit.ParameterProperties(nullptr);
    ASSERT_EQ(f.Daza.Forms.size(), 1u);
    const TFakeDialogs::TForm& form = f.Daza.Forms[0];
    EXPECT_EQ(form.Title, R("Свойства параметра"));
    // A block size of 0 means that the form hands no data back; it is there to be read.
    EXPECT_EQ(form.BlockSize, 0u);
    EXPECT_EQ(form.Width, 300);
    EXPECT_EQ(form.Height, 140);
    EXPECT_THAT(form.Description, HasSubstr("LABEL(110,30,170,0,0,100000)"));
    EXPECT_THAT(form.Description, HasSubstr(R("LABEL(110,50,170,0,0,Цвет)")));
    // Round brackets inside the name become square ones while its commas stay, and the last round
    // bracket is the label's own. The name is therefore shown as text and adds no second label.
    EXPECT_THAT(form.Description, HasSubstr("Tint] LABEL[1,1,1,1,1,x)"));
    // A type code without a name gives an empty string and not an error.
    EXPECT_EQ(TMapObjEdit::ParamTypeName(0), "");
    EXPECT_EQ(TMapObjEdit::ParamTypeName(5), R("Картинка"));
}

// The real dialog library in its test mode reads the forms as the user would see them.
TEST(MapObjEditParams, TheFormsParseAndBindInTheDialogLibrary)
{
    QLibrary library(QDir(TDazaZazuzev::LibraryFolder()).filePath(QString::fromLatin1(kDazaLibraryName)));
    // The hint has to be set before load() to take effect. It keeps the library in memory after
    // unload() below, which runs while daza and dialogs still exist.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    auto answers = reinterpret_cast<TDazaTestAnswersEntry>(library.resolve(kDazaTestAnswersName));
    auto log = reinterpret_cast<TDazaTestLogEntry>(library.resolve(kDazaTestLogName));
    // resolve() gives null for a name the library does not export, so both pointers are checked
    // before either is called.
    ASSERT_TRUE(answers && log);

    TMapFixture map;
    TMapObjEdit edit(nullptr);
    TDazaZazuzev daza;
    TDazaEditorDialogs dialogs(daza);
    edit.Dialogs = &dialogs;
    edit.SetMapObject(map.Add(okRaster));
    // One script serves both forms: type index 3 and the name go into the add form, the first
    // press accepts it, and the second press closes the information form opened later.
    ASSERT_EQ(answers(Utf8ToAnsi("set 0 3\nset 4 Толщина\npress 1\npress 1\n").c_str()), 0);
    edit.AddParameter(nullptr);
    int row = edit.ParamList()->FindRow(R("Толщина"));
    ASSERT_GT(row, 0);
    EXPECT_EQ(map.Layer->get_ObjectDefs()->FindById(100000)->TypeCode(), ptColor);
    edit.ParamList()->SetRow(row);
    edit.ParameterProperties(nullptr);
    // The first call, without a buffer, gives the length of the log; one more byte leaves room for
    // a closing zero, and the second call fills the buffer.
    std::string text(size_t(log(nullptr, 0)) + 1, '\0');
    log(text.data(), int32_t(text.size()));
    // The log must not contain the word anywhere, so this one check covers both forms.
    EXPECT_THAT(text, Not(HasSubstr("refused")));
    answers(nullptr);
    library.unload();
}

TEST(MapObjEditParams, TheColourEditorWritesTheChosenColourInDecimal)
{
    TParamsFixture f;
    ASSERT_TRUE(f.Layer->AddParamDef("Tint", ptColor));
    TMapObject* o = f.Add(okRaster);
    // The stored text is hexadecimal, and the editor has to read it although it writes decimal.
    o->get_Params()->SetValueText(100000, "0x10");
    f.Edit.SetMapObject(o);
    f.SelectRow("Tint");
    f.Scripted.ColorAnswers = {TColor(0x00FF8040)};
    f.Edit.ParamEditButtonClick(nullptr);
    // 0x00FF8040 is 16711680 + 32768 + 64 = 16744512. The grid and the item are checked apart,
    // since the editor has to update both.
    EXPECT_EQ(f.Edit.ParamList()->Values("Tint"), "16744512");
    EXPECT_EQ(o->get_Params()->ValueText(100000), "16744512");

    // Cancelled: nothing changes. A text that is no number fails before the dialog.
    f.Scripted.ColorAnswers = {std::nullopt};
    f.Edit.ParamEditButtonClick(nullptr);
    EXPECT_EQ(o->get_Params()->ValueText(100000), "16744512");
    f.Edit.ParamList()->SetCells(1, f.Edit.ParamList()->FindRow("Tint"), "teal");
    // No colour answer is queued for this click, because the conversion has to throw before a
    // dialog is asked for.
    EXPECT_THROW(f.Edit.ParamEditButtonClick(nullptr), EConvertError);
    EXPECT_TRUE(f.Scripted.ColorAnswers.empty());
}

TEST(MapObjEditParams, ThePictureEditorStoresItsPictureHoweverItCloses)
{
    TParamsFixture f;
    ASSERT_TRUE(f.Layer->AddParamDef("Photo", ptPicture));
    TMapObject* o = f.Add(okRaster);
    TBitmap picture(3, 2);
    // The picture is 3 by 2, so a width and height swapped on the way would show.
    ASSERT_TRUE(o->get_Params()->SetPictureData(100000, picture.SaveToBmpData()));
    f.Edit.SetMapObject(o);
    f.SelectRow("Photo");

    QTemporaryDir dir;
    std::string junk = dir.filePath("junk.bmp").toStdString();
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // LoadPicture opens the file.
    std::ofstream(junk) << "not a picture";

    // Closed by its close box, with a file that does not load on the way: the
    // picture shown is stored as it was.
    f.Scripted.FileAnswers = {junk};
    // This runs inside ParamEditButtonClick in place of the modal loop, the one time at which
    // PictureForm() can be examined; after the call it is null again.
    f.Scripted.ModalAnswers.push_back([&](TForm& form) {
        EXPECT_EQ(&form, f.Edit.PictureForm());
        EXPECT_EQ(form.Caption(), "Photo");
        EXPECT_EQ(f.Edit.PictureSizeLabel()->Caption(), "Size: 3x2");
        f.Edit.LoadPicture(nullptr);
        EXPECT_EQ(f.Edit.PictureSizeLabel()->Caption(), "Size: 3x2");
        return mrCancel;
    });
    f.Edit.ParamEditButtonClick(nullptr);
    EXPECT_EQ(f.Edit.PictureForm(), nullptr);
    // The recorded request shows that LoadPicture did ask for a file, so the unchanged size above
    // comes from a failed load and not from a skipped one.
    EXPECT_EQ(f.Scripted.FileRequests.at(0).Filter, "Bitmaps (*.bmp)|*.bmp");
    TBitmap stored;
    std::vector<uint8_t> data = o->get_Params()->PictureData(100000);
    stored.LoadFromBmpData(data.data(), int64_t(data.size()));
    EXPECT_EQ(stored.Width(), 3);
    EXPECT_EQ(stored.Height(), 2);

    // "Очистить", then "Ок": an empty picture.
    f.Scripted.ModalAnswers.push_back([&](TForm& form) {
        f.Edit.ClearPicture(nullptr);
        EXPECT_EQ(f.Edit.PictureSizeLabel()->Caption(), "Size: 0x0");
        // The button's handler sets the modal result, and returning that value ends the scripted
        // form the way the button would.
        f.Edit.PictureOkClick(nullptr);
        return form.ModalResult();
    });
    f.Edit.ParamEditButtonClick(nullptr);
    EXPECT_TRUE(o->get_Params()->PictureData(100000).empty());
    // The text is [BITMAP] even for an empty picture, so it cannot tell whether there is one;
    // PictureData can.
    EXPECT_EQ(o->get_Params()->ValueText(100000), "[BITMAP]");
}

} // namespace
