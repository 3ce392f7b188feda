/*
 * Keeps the communications' icon indices in step with their icon library, and moves a complex
 * icon's pictures between the current layer and icon files. The index callbacks go through
 * ForEachComm, which treats the levels of the pages and the level library alike. A deletion takes
 * two passes, one that counts the uses and one that changes references, and the second runs only
 * when the first finds none.
 */
#include "app/commands/IconCommands.h"

#include <filesystem>
#include <functional>

#include "app/commands/EditorHost.h"
#include "app/libraries/DazaZazuzev.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/SafeFileWriter.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/dialogs/FileDialogs.h"
#include "trelvane/model/core/CountedRef.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommStatus.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"

namespace {

// Every communication of every level of every page, then of the level library.
void ForEachComm(TMapDocument* document, const std::function<void(TMapComm&)>& visit)
{
    if (!document) return;
    auto levels = [&](TMapCommLevels* library) {
        // A page without levels is passed over.
        if (!library) return;
        for (int l = 0; l < library->get_Count(); ++l) {
            TMapComms* level = library->Layer(l);
            for (int c = 0; c < level->get_Count(); ++c) visit(*level->CommObject(c));
        }
    };
    TMapPages* pages = document->Pages();
    for (int p = 0; p < pages->get_Count(); ++p) levels(pages->Page(p)->Communications());
    levels(document->LevelLibrary());
}

TMapObjects* CurrentLayer(TMapDocument* document)
{
    // Null when there is no document, page or layer; both file commands allow for that.
    TMapPage* page = document ? document->Pages()->Current() : nullptr;
    return page ? page->CurrentLayer() : nullptr;
}

} // namespace

void CommMarksShifted(TMapDocument* document, int index)
{
    // With index 3, references to 3 and 4 become 4 and 5, and a reference to 2 stays.
    ForEachComm(document, [index](TMapComm& c) { c.ShiftMarkIndices(index, 1); });
}

bool CanDeleteCommMark(IMapEditorHost& host, int index)
{
    TMapDocument* document = host.Document();
    int count = 0;
    // Counts communications, not references: one that both draws and fills with the icon adds 1.
    // Saved states do not block the deletion.
    ForEachComm(document, [&](TMapComm& c) {
        if (c.get_MarkIndex() == index || c.get_FillMarkIndex() == index) ++count;
    });
    if (count > 0) {
        WarnUser(host, Utf8ToAnsi("Удаляемый значек используется для отображения объектов (") + IntToStr(count) +
                           ").\r" + Utf8ToAnsi("Удаление невозможно!"));
        return false;
    }
    ForEachComm(document, [index](TMapComm& c) {
        // A state that showed the icon shows none, rather than its neighbour.
        if (TMapCommStatus* states = c.get_State())
            for (int s = 0; s < states->get_Count(); ++s)
                if (states->StateMarkIndex(s) == index) states->SetStateMarkIndex(s, -1);
        // The shift must follow the clearing of the states. With index 4, shifting first would
        // turn a state's 5 into 4, and the test above would then wipe a reference to an icon that
        // remains.
        c.ShiftMarkIndices(index, -1);
    });
    // The references have already moved, so a caller that gets true has to go through with the
    // deletion.
    return true;
}

void CommMarksSwapped(TMapDocument* document, int a, int b)
{
    // Both directions go in one call per communication: replacing a by b and then b by a in two
    // passes would leave both at a.
    ForEachComm(document, [a, b](TMapComm& c) { c.SwapMarkIndices(a, b); });
}

// The suffix is added without a look at the name, so "set.mrk" becomes "set.mrk.mrk".
std::string IconFileName(const std::string& chosen, const char* suffix) { return chosen + suffix; }

void ObjectFromIconsCommand(IMapEditorHost& host)
{
    TOpenDialog dialog(nullptr);
    dialog.Filter = Utf8ToAnsi("Файлы значков (*.mrk)|*.mrk");
    if (!dialog.Execute()) return;
    std::string fileName = dialog.FileName;
    // Only a name with no extension gets one: "a" opens "a.mrk", while "a.dat" is opened as it
    // stands and judged by its tag.
    if (std::filesystem::path(fileName).extension().empty()) fileName += ".mrk";
    TMapObjects* layer = CurrentLayer(host.Document());
    std::unique_ptr<TFileStream> file;
    try {
        file = std::make_unique<TFileStream>(fileName, fmOpenRead);
    } catch (const std::exception&) {
        return; // a file that cannot be opened ends the command
    }
    // The first four bytes, read as a little-endian number, must be one of the two known tags. A
    // shorter file or another tag ends the command before the layer is touched. The stream then
    // stands just behind the tag, where ReadFromStream goes on.
    uint8_t head[4];
    if (file->Read(head, 4) != 4) return;
    uint32_t tag = byte_order::UnpackLE<uint32_t>(head);
    if (tag != MarksRecordTagOld && tag != MarksRecordTag) return;
    if (!layer) return;
    // Read whole first: a damaged block adds nothing, and its error is shown.
    TOwned<TMapMarks> pictures(new TMapMarks);
    pictures->ReadFromStream(*file, 0);
    TMapObject* object = layer->get_MapObject(layer->Add(okComplexIcon));
    // The swap hands the pictures read to the new object and leaves its former list in the
    // temporary, which goes at the end of the command.
    object->get_PictList()->SwapContents(*pictures.get());
    object->set_Color(0);
    host.Repaint();
}

void SaveObjectIconsCommand(IMapEditorHost& host, bool mobile)
{
    TMapObjects* layer = CurrentLayer(host.Document());
    TMapObject* object = nullptr;
    // The test of object in the condition stops the search at the lowest matching index. Without a
    // layer the loop does not run, and the warning below follows.
    for (int i = 0; layer && i < layer->get_Count() && !object; ++i) {
        TMapObject* o = layer->get_MapObject(i);
        if (o->Selected && o->get_Type() == okComplexIcon) object = o;
    }
    if (!object) {
        WarnUser(host, Utf8ToAnsi(mobile ? "Не выбран объект типа сложный значек для сохранения его пиктограмм"
                                         : "Не выбран объект типа сложный значок для сохранения его пиктограмм"));
        return;
    }
    TSaveDialog dialog(nullptr);
    dialog.Filter = Utf8ToAnsi("Файлы значков (*.mrk, *.mmrk)|*.mrk;*.mmrk");
    if (!dialog.Execute()) return;
    std::string fileName = IconFileName(dialog.FileName, mobile ? ".mmrk" : ".mrk");
    // Only the mobile writer is given this list, so after a *.mrk save it is empty and no report
    // appears.
    TMobileOmissions omitted;
    try {
        TSafeFileWriter writer(fileName);
        if (mobile)
            object->get_PictList()->WriteMobile(writer.Stream(), 0, &omitted);
        else
            object->get_PictList()->WriteToStream(writer.Stream(), 0);
        // Reached only when the whole block went into the stream; an exception while writing skips
        // it.
        writer.Commit();
    } catch (const std::exception&) {
        WarnUser(host, Utf8ToAnsi("Ошибка записи файла!"));
        return;
    }
    // The file is already committed here; the message only tells what it lacks.
    if (!omitted.empty()) {
        AnsiString text = Utf8ToAnsi("Не записаны в мобильный формат:");
        for (const TMobileOmission& o : omitted) {
            text += "\r" + Utf8ToAnsi("значок ") + IntToStr(o.Mark);
            // Figure 0 is a real figure and is named by its number; a negative one means that the
            // whole icon was left out.
            text += o.Figure >= 0 ? Utf8ToAnsi(", фигура ") + IntToStr(o.Figure) : Utf8ToAnsi(", все фигуры");
        }
        WarnUser(host, text);
    }
}
