/*
 * Builds a modal settings form in code and moves values between its controls and the caller's
 * TSettingData. Execute runs the cycle: Load fills the controls, ShowModal waits, and Store writes
 * back only if Button1Click has set Result. The icon buttons take a separate path: they work on
 * the Document given to Execute as soon as they are pressed, so Cancel does not undo them. Their
 * questions and error messages go through FDialogs, which the form owns.
 */
#include "app/dialogs/Setting.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <vector>

#include <QFile>

#include "app/libraries/DazaZazuzev.h"
#include "app/settings/Settings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/SafeFileWriter.h"
#include "platform/vcl/core/Colors.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "trelvane/model/core/CountedRef.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/objects/MapObjects.h"

TSetting* Setting = nullptr;

namespace {

AnsiString Text(const char* utf8) { return Utf8ToAnsi(utf8); }

// The stretch modes of the scaling buttons, in their order.
constexpr int32_t StretchModes[4] = {3, 1, 2, 4};
// An icon file read whole into memory is refused beyond this size.
constexpr qint64 MaxIconFileSize = 256 * 1024 * 1024;

// owner is the form in the calls here, while parent is the tab, group box or form that shows the
// control, so left and top count from the parent's corner.
template <class T> T* Add(TComponent* owner, TWinControl* parent, int left, int top, int width, int height)
{
    auto* c = new T(owner);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

TLabel* AddLabel(TComponent* owner, TWinControl* parent, int left, int top, const char* caption)
{
    auto* l = Add<TLabel>(owner, parent, left, top, 0, 13);
    l->SetCaption(Text(caption));
    return l;
}

template <class T>
T* AddCaptioned(TComponent* owner, TWinControl* parent, int left, int top, int width, int height, const char* caption)
{
    auto* c = Add<T>(owner, parent, left, top, width, height);
    c->SetCaption(Text(caption));
    return c;
}

TTabSheet* AddTab(TComponent* owner, TPageControl* control, const char* caption)
{
    auto* t = new TTabSheet(owner);
    t->SetPageControl(control);
    t->SetCaption(Text(caption));
    return t;
}

// The shortest text that reads back as the same float, with the user's separator.
AnsiString FactorText(float v)
{
    // The shortest form of a float needs far fewer than 64 characters, so the "0" result is only a
    // fallback. With a comma as DecimalSeparator, 0.5 is first written as "0.5" and returned as
    // "0,5".
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general);
    if (ec != std::errc()) return AnsiString("0");
    std::string s(buffer, end);
    for (char& c : s)
        if (c == '.') c = DecimalSeparator;
    return AnsiString(s);
}

// Text that does not parse, a NaN, an infinity or a magnitude above 3.4e38 leaves field as it was.
// The bound lies just under the largest float, which keeps the narrowing cast in range.
void StoreFactor(const AnsiString& text, float& field)
{
    double v = 0;
    if (TryStrToFloat(text, v) && std::isfinite(v) && std::fabs(v) <= 3.4e38) field = static_cast<float>(v);
}

// The text cut to at most n characters.
std::string Cut(const AnsiString& text, size_t n) { return text.substr(0, std::min(text.size(), n)); }

} // namespace

// The control pointers have no initial values in the class, so whatever Load, Store and the
// handlers touch has to be created here before the form is used.
TSetting::TSetting(TComponent* owner) : TForm(owner)
{
    SetCaption(Text("Настройки"));
    SetBorderStyle(bsDialog);
    SetClientWidth(426);
    SetClientHeight(286);
    Position = poScreenCenter;
    TFont font;
    font.SetName("MS Sans Serif");
    font.SetSize(8);
    SetFont(font);

    PageControl1 = Add<TPageControl>(this, this, 0, 0, 426, 249);
    TabGeneral = AddTab(this, PageControl1, "Общие");
    TabInterface = AddTab(this, PageControl1, "Интерфейс");
    TabRecognition = AddTab(this, PageControl1, "Распознание объектов");
    TabGraphics = AddTab(this, PageControl1, "Графика");
    TabGoogle = AddTab(this, PageControl1, "Google");

    // "Общие"
    auto* marks = AddCaptioned<TGroupBox>(this, TabGeneral, 8, 8, 401, 89, "Картографические значки");
    AddLabel(this, marks, 8, 24, "Файл по умолчанию:");
    MarkFile = Add<TEdit>(this, marks, 120, 20, 273, 21);
    // The length limits set in this constructor match the Cut calls in Store: 255 for the two icon
    // files, 1000 for the cache folder and 250 for each proxy text. Change both places together.
    MarkFile->SetMaxLength(255);
    BitBtn3 = AddCaptioned<TBitBtn>(this, marks, 232, 52, 75, 25, "Сохранить");
    BitBtn3->OnClick = Method(this, &TSetting::BitBtn3Click);
    BitBtn4 = AddCaptioned<TBitBtn>(this, marks, 316, 52, 75, 25, "Загрузить");
    BitBtn4->SetEnabled(false);
    auto* comms = AddCaptioned<TGroupBox>(this, TabGeneral, 8, 104, 401, 89, "Коммуникационные объекты");
    AddLabel(this, comms, 8, 24, "Файл по умолчанию:");
    CommFile = Add<TEdit>(this, comms, 120, 20, 273, 21);
    CommFile->SetMaxLength(255);
    BitBtn1 = AddCaptioned<TBitBtn>(this, comms, 192, 52, 115, 25, "Загрузить значки");
    BitBtn1->OnClick = Method(this, &TSetting::BitBtn1Click);
    BitBtn2 = AddCaptioned<TBitBtn>(this, comms, 316, 52, 75, 25, "Сохранить");
    BitBtn2->OnClick = Method(this, &TSetting::BitBtn2Click);

    // "Интерфейс"
    auto* grid = AddCaptioned<TGroupBox>(this, TabInterface, 8, 8, 401, 65, "Координаты сетки");
    // Radio buttons exclude one another within their parent, so each pair needs a group box of its
    // own; in a shared one, choosing grid coordinates would clear the cursor choice.
    GCRound = AddCaptioned<TRadioButton>(this, grid, 8, 18, 300, 17, "Угловые");
    GCLine = AddCaptioned<TRadioButton>(this, grid, 8, 38, 300, 17, "Прямоугольные (линейные)");
    auto* cursor = AddCaptioned<TGroupBox>(this, TabInterface, 8, 80, 401, 65, "Координаты курсора");
    CCRound = AddCaptioned<TRadioButton>(this, cursor, 8, 18, 300, 17, "Угловые");
    CCLine = AddCaptioned<TRadioButton>(this, cursor, 8, 38, 300, 17, "Прямоугольные (линейные)");

    // "Распознание объектов": shown to nobody, kept as the form has it.
    auto* similarity = AddCaptioned<TGroupBox>(this, TabRecognition, 8, 8, 401, 145, "Подобие цвета");
    // Addresses of the three members, so that the loop can fill them. Rows are 40 apart: the track
    // bars get tops 16, 56 and 96, with each label 8 lower.
    TTrackBar** tracks[] = {&TrackRed, &TrackGreen, &TrackBlue};
    const char* names[] = {"Red", "Grren", "Blue"};
    for (int i = 0; i < 3; ++i) {
        AddLabel(this, similarity, 8, 24 + 40 * i, names[i]);
        *tracks[i] = Add<TTrackBar>(this, similarity, 56, 16 + 40 * i, 330, 33);
        (*tracks[i])->SetRange(0, 100);
    }
    AddLabel(this, TabRecognition, 8, 164, "Коеффоциент сглаживания : ");

    // "Графика"
    Acsel = AddCaptioned<TCheckBox>(this, TabGraphics, 8, 8, 300, 17, "Использовать DirectDraw");
    Acsel->OnClick = Method(this, &TSetting::AcselClick);
    StretchGroup = AddCaptioned<TGroupBox>(this, TabGraphics, 8, 32, 401, 105, "Режим масштабирования");
    // The captions must stay in the order of StretchModes, because Load and Store link a button to
    // its stored value by index alone: the first button stands for 3, the second for 1.
    const char* modes[] = {"Удаление пикселей", "Сохранение черных пикселей за счет белых",
                           "Сохранение белых пикселей за счет черных", "Аппроксимация цвета в блоке"};
    for (int i = 0; i < 4; ++i)
        StretchButtons[i] = AddCaptioned<TRadioButton>(this, StretchGroup, 8, 18 + 20 * i, 380, 17, modes[i]);

    // "Google"
    auto* cache = AddCaptioned<TGroupBox>(this, TabGoogle, 4, 0, 409, 65, "Кэш");
    AddLabel(this, cache, 8, 18, "Папка для кэша:");
    GCashe = Add<TEdit>(this, cache, 104, 14, 297, 21);
    GCashe->SetMaxLength(1000);
    GDownload = AddCaptioned<TCheckBox>(this, cache, 8, 40, 393, 17, "Закачивать недостающие данные с сервера Google");
    auto* proxy = AddCaptioned<TGroupBox>(this, TabGoogle, 4, 68, 409, 93, "Прокси сервер");
    AddLabel(this, proxy, 8, 20, "Адрес:");
    GProxy = Add<TEdit>(this, proxy, 56, 16, 209, 21);
    GProxy->SetMaxLength(250);
    AddLabel(this, proxy, 272, 20, "порт:");
    AddLabel(this, proxy, 8, 48, "User:");
    GProxyUser = Add<TEdit>(this, proxy, 56, 44, 121, 21);
    GProxyUser->SetMaxLength(250);
    AddLabel(this, proxy, 184, 48, "Password:");
    GProxyPass = Add<TEdit>(this, proxy, 240, 44, 145, 21);
    GProxyPass->SetMaxLength(250);
    GProxyPass->SetPasswordChar('*');
    GPPS = AddCaptioned<TCheckBox>(this, proxy, 240, 68, 145, 17, "Сохранить");
    auto* factors = AddCaptioned<TGroupBox>(this, TabGoogle, 4, 164, 409, 53, "Коэффициенты преобразования координат");
    AddLabel(this, factors, 8, 24, "Широты:");
    GKLat = Add<TEdit>(this, factors, 64, 20, 121, 21);
    AddLabel(this, factors, 200, 24, "Долготы:");
    GKLon = Add<TEdit>(this, factors, 256, 20, 121, 21);

    Button1 = AddCaptioned<TButton>(this, this, 256, 256, 75, 25, "Ok");
    Button1->OnClick = Method(this, &TSetting::Button1Click);
    Button2 = AddCaptioned<TButton>(this, this, 340, 256, 75, 25, "Cancel");
    Button2->OnClick = Method(this, &TSetting::Button2Click);

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->Filter = Text("Файлы значков (*.mrk)|*.mrk");
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->Filter = OpenDialog1->Filter;

    PortEdit = Add<TCSpinEdit>(this, proxy, 304, 16, 81, 22);
    // Created here and never replaced by null, since SetDialogs ignores an empty pointer; the
    // handlers therefore use FDialogs without a check.
    FDialogs = std::make_unique<TDazaZazuzev>();
    FDialogs->Button1 = "Ok";
    FDialogs->Button2 = "Cancel";
    FDialogs->FonColor = clBtnFace;

    PageControl1->SetActivePageIndex(0);
    OnCreate = Method(this, &TSetting::FormCreate);
}

// Defined here and not in the header, because the unique_ptr member needs the complete
// TDazaZazuzev type to delete it.
TSetting::~TSetting()
{
    // The global is cleared only when it refers to this very form; destroying another instance
    // leaves it alone.
    if (Setting == this) Setting = nullptr;
}

void TSetting::SetDialogs(std::unique_ptr<TDazaZazuzev> dialogs)
{
    // The move destroys the previous wrapper, so a pointer taken earlier from Dialogs() must not
    // be used afterwards.
    if (dialogs) FDialogs = std::move(dialogs);
}

void TSetting::FormCreate(TObject*)
{
    // Hiding the tabs does not remove their controls: Load and Store still carry the DirectDraw
    // flag and the stretch mode through the hidden "Графика" page.
    TabRecognition->SetTabVisible(false);
    TabGraphics->SetTabVisible(false);
}

void TSetting::Load(const TSettingData& data)
{
    Acsel->SetChecked(data.UseDirectDraw != 0);
    // Called directly so that the visibility of StretchGroup matches the loaded flag even if
    // SetChecked finds no change and raises no click.
    AcselClick(Acsel);
    // Index 0 is the fallback. A stored 2 selects button 2 and a stored 4 selects button 3, while
    // 3 or an unknown value selects button 0, which Store then writes back as 3.
    int mode = 0;
    for (int i = 1; i < 4; ++i)
        if (data.StretchMode == StretchModes[i]) mode = i;
    StretchButtons[mode]->SetChecked(true);
    (data.GridCoords == 0 ? GCLine : GCRound)->SetChecked(true);
    (data.CursorCoords == 0 ? CCLine : CCRound)->SetChecked(true);
    MarkFile->SetText(SettingText(data.MarkFileName));
    CommFile->SetText(SettingText(data.CommFileName));
    GCashe->SetText(SettingText(data.CachePath));
    GKLon->SetText(FactorText(data.LonFactor));
    GKLat->SetText(FactorText(data.LatFactor));
    GDownload->SetChecked(data.DownloadTiles != 0);
    GProxy->SetText(SettingText(data.ProxyHost));
    GProxyUser->SetText(SettingText(data.ProxyUserName));
    GProxyPass->SetText(SettingText(data.ProxyPass));
    PortEdit->SetValue(data.ProxyPortNumber);
    GPPS->SetChecked(data.SavePassword != 0);
}

void TSetting::Store(TSettingData& data)
{
    data.UseDirectDraw = Acsel->Checked() ? 1 : 0;
    // Reverses the lookup in Load. If no button is checked, the stored mode stays as it is.
    for (int i = 0; i < 4; ++i)
        if (StretchButtons[i]->Checked()) {
            data.StretchMode = StretchModes[i];
            break;
        }
    // Load treats a nonzero value as angular, so a stored 5 checks GCRound and comes back from
    // here as 1. The cursor choice below works the same way.
    if (GCRound->Checked())
        data.GridCoords = 1;
    else if (GCLine->Checked())
        data.GridCoords = 0;
    if (CCRound->Checked())
        data.CursorCoords = 1;
    else if (CCLine->Checked())
        data.CursorCoords = 0;
    SetSettingText(data.MarkFileName, Cut(MarkFile->Text(), 255));
    SetSettingText(data.CommFileName, Cut(CommFile->Text(), 255));
    SetSettingText(data.CachePath, Cut(GCashe->Text(), 1000));
    // A factor that StoreFactor rejects keeps its former value without a message, while the other
    // fields are still stored.
    StoreFactor(GKLon->Text(), data.LonFactor);
    StoreFactor(GKLat->Text(), data.LatFactor);
    data.DownloadTiles = GDownload->Checked() ? 1 : 0;
    SetSettingText(data.ProxyHost, Cut(GProxy->Text(), 250));
    SetSettingText(data.ProxyUserName, Cut(GProxyUser->Text(), 250));
    SetSettingText(data.ProxyPass, Cut(GProxyPass->Text(), 250));
    // Keeps the low 16 bits of the spin value: 8080 stays 8080, 65537 becomes 1 and -1 becomes
    // 65535.
    data.ProxyPortNumber = static_cast<uint16_t>(static_cast<uint32_t>(PortEdit->Value()) & 0xFFFFu);
    data.SavePassword = GPPS->Checked() ? 1 : 0;
}

// Without data the dialog is not shown at all. A null document is allowed: the settings can still
// be edited, and the three icon handlers return at once.
void TSetting::Execute(TSettingData* data, TMapDocument* document)
{
    if (!data) return;
    Document = document;
    // The form can be shown many times, so an earlier "Ok" must be forgotten first; otherwise a
    // later Cancel would store the edits.
    Result = false;
    Load(*data);
    ShowModal();
    if (Result) Store(*data);
}

void TSetting::Button1Click(TObject*)
{
    // Execute looks at Result, not at the modal result, so this flag is what makes the edits
    // count. SetModalResult only ends ShowModal.
    Result = true;
    SetModalResult(mrOk);
}

void TSetting::Button2Click(TObject*) { SetModalResult(mrCancel); }

// The stretch modes are offered only while DirectDraw is off. Their checked state survives hiding,
// so Store still finds the chosen mode.
void TSetting::AcselClick(TObject*) { StretchGroup->SetVisible(!Acsel->Checked()); }

std::string TSetting::ChosenIconFile(TOpenDialog& dialog)
{
    // An empty string stands for "nothing chosen", and the callers stop on it.
    if (!dialog.Execute() || dialog.FileName.empty()) return std::string();
    std::string name = dialog.FileName;
    // Only a name without an extension is completed: "roads" becomes "roads.mrk", while
    // "roads.bak" stays unchanged.
    if (std::filesystem::path(name).extension().empty()) name += ".mrk";
    return name;
}

void TSetting::ReportWriteError()
{
    const AnsiString text = Text("Ошибка записи файла!");
    // A result of -1 is treated as the library box giving no answer, and the same text then goes
    // to the ordinary message box.
    if (FDialogs->MsgBox("Velmora", text, "ICONWARNING") == -1)
        MessageBoxService().MessageBox(text, "Velmora", MB_OK | MB_ICONWARNING);
}

void TSetting::BitBtn3Click(TObject*)
{
    if (!Document) return;
    const std::string name = ChosenIconFile(*SaveDialog1);
    if (name.empty()) return;
    try {
        TSafeFileWriter file(name);
        Document->MapMarks()->WriteToStream(file.Stream(), 0);
        // Reached only when the whole library was written; an Exception thrown before it skips the
        // commit and leads to the error message.
        file.Commit();
    } catch (const Exception&) {
        ReportWriteError();
    }
}

void TSetting::BitBtn2Click(TObject*)
{
    if (!Document) return;
    const std::string name = ChosenIconFile(*SaveDialog1);
    if (name.empty()) return;
    try {
        TSafeFileWriter file(name);
        // The file holds two parts in a row. The first call's result is the position where the
        // icons end, and the level library is written from there, so the two calls cannot change
        // places.
        const int64_t end = Document->CommMarks()->WriteToStream(file.Stream(), 0);
        Document->LevelLibrary()->WriteToStream(file.Stream(), end);
        file.Commit();
    } catch (const Exception&) {
        ReportWriteError();
    }
}

// Replaces the map's communication icons in stages: read the file, parse it into a separate
// library, compare the counts, ask, then swap. The map's own library is not altered before the
// last stage, so each earlier exit leaves it as it was. LevelLibrary is not touched here.
void TSetting::BitBtn1Click(TObject*)
{
    if (!Document) return;
    const std::string name = ChosenIconFile(*OpenDialog1);
    if (name.empty()) return;
    // Read once: the count test and the replacement see the same bytes.
    QFile file(QString::fromStdString(name));
    // A file that cannot be opened or is over the limit ends the action without a message; exactly
    // 256 MiB is still accepted.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxIconFileSize) return;
    const QByteArray bytes = file.readAll();
    file.close();
    // Points into bytes without copying, so bytes has to stay alive and unchanged until parsing is
    // done.
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    TOwned<TMapMarks> library(new TMapMarks);
    try {
        library->ReadFromBuffer(data, bytes.size(), 0);
    } catch (const Exception&) {
        return; // a damaged file changes nothing
    }
    TMapMarks& marks = *Document->CommMarks();
    // The new library may not be shorter than the one in use. With 40 icons in the map, a file
    // with 40 or 41 leads to the question, and one with 39 is refused.
    if (library->get_Count() >= marks.get_Count()) {
        const int answer = FDialogs->MsgBox(Text("Внимание"),
                                            Text("После замены значков изменится отображение всех сложных "
                                                 "коммуникационных объектов. Продолжить?"),
                                            "ICONWARNING");
        // Only the answer 1 replaces the icons. Any other result, including the -1 that
        // ReportWriteError checks for, leaves the map unchanged.
        if (answer == 1) marks.SwapContents(*library.get());
    } else {
        FDialogs->MsgBox(Text("Внимание"),
                         Text("Количество значков в выбранном файле меньше чем уже используется. Такая замена не "
                              "допускается."),
                         "ICONWARNING");
    }
}
