/*
 * Collects the description strings of the program's parameter forms, together with the title,
 * size, block size and item counts that go with each. Some builder functions take arguments that
 * are spliced into the text, others return a fixed string, and ProgramForms gathers them all into
 * one list of rows. In a description, the first number of an input item is its byte offset in the
 * form's block, so the text and the block size must change together. Texts that contain Cyrillic
 * pass through Utf8ToAnsi before they are joined with others.
 */
#pragma once
// Every parameter form the editor builds, as it builds it, with the size of its block.
#include <cstdint>
#include <vector>

#include "platform/dazazazuzev/DialogText.h"
#include "platform/rtl/AnsiString.h"

// Rows are filled by position and the last five fields are all integers, so swapping two of them
// would still compile and give wrong expectations.
struct TProgramForm {
    const char* Name;
    AnsiString Title;
    AnsiString Description;
    int32_t Width, Height;
    // Reaches the end of the last bound field. In the move block form the last NUMBOX starts at 20
    // and takes 4 bytes, which gives 24.
    int32_t BlockSize; // 0: no block
    int ItemCount;     // every item, group box contents included
    // The image of the about form uses the block but is not counted here, so that row has a block
    // and still 0 inputs.
    int InputCount;    // controls bound to the block
};

// The layer names are appended as they are, so they must already be in the ANSI encoding; only the
// literals are converted here.
inline AnsiString ExportDescription(const std::vector<AnsiString>& layerNames)
{
    // Offsets do not follow the order on screen: the check box is at 0, the combo box at 4 and the
    // edit at 12. The edit takes 256 bytes, so the first number box starts at 268; the last starts
    // at 304 and ends the block at 308.
    AnsiString d = Utf8ToAnsi("{OKBUTTON(1,85,270,70,20,0,Ok) CANCELBUTTON(2,165,270,70,20,0,Cancel) LABEL(10,10,0,0,0,"
                              "Название карты: )  EDIT(12,100,8,180,0,0,0)LABEL(10,30,0,0,0,Слой поиска: )  "
                              "COMBOBOX(4,100,28,180,0,0,0");
    // Each name brings its own leading comma, so an empty list leaves the COMBOBOX arguments well
    // formed. The names are arguments and not items, which is why the item count is 26 with or
    // without layers.
    for (const auto& name : layerNames) d += "," + name;
    d += Utf8ToAnsi(")CHECKBOX(0,10,60,280,0,0,Создать файл списка карт)GROUPBOX(5,90,310,65,0,0,Экспортируемый "
                    "блок) {LABEL(5,15,0,0,0,X: ) NUMBOX(268,50,15,100,0,0,0,-2000000000,2000000000) "
                    "LABEL(160,15,0,0,0,Y: ) NUMBOX(272,205,15,100,0,0,0,-2000000000,2000000000) "
                    "LABEL(5,35,0,0,0,Ширина: ) NUMBOX(276,50,35,100,0,0,0,-2000000000,2000000000) "
                    "LABEL(160,35,0,0,0,Высота: ) NUMBOX(280,205,35,100,0,0,0,-2000000000,2000000000) "
                    "}GROUPBOX(5,160,310,40,0,0,Цвет фона) {RADIOBUTTON(284,5,15,0,0,0,Черный) "
                    "RADIOBUTTON(288,105,15,0,0,0,Серый) RADIOBUTTON(292,205,15,80,0,0,Белый) "
                    "}LABEL(5,214,0,0,0,Размер квадрата: ) NUMBOX(296,100,210,50,0,0,0,1000,5000) "
                    "LABEL(160,214,0,0,0,Перекрытие: ) NUMBOX(300,240,210,50,0,0,0,0,1000) "
                    "LABEL(5,244,0,0,0,Минимальный масштаб отображения текста: ) "
                    "NUMBOX(304,240,240,50,0,0,0,10,100)}");
    return d;
}

// The three values are shown in plain labels, so nothing is bound and the form needs no block.
// Name, id and type must already be ANSI text.
inline AnsiString ParamInfoDescription(const AnsiString& name, const AnsiString& id, const AnsiString& typeName)
{
    return Utf8ToAnsi("{OKBUTTON(1,115,80,70,20,0,Ok) LABELEX(10,10,0,0,Arial Black,0,8,,Имя параметра: ) "
                      "LABEL(110,10,170,0,0,") +
           name + Utf8ToAnsi(")LABELEX(10,30,0,0,Arial Black,0,8,,ID параметра: ) LABEL(110,30,170,0,0,") + id +
           Utf8ToAnsi(")LABELEX(10,50,0,0,Arial Black,0,8,,Тип параметра: ) LABEL(110,50,170,0,0,") + typeName + ")}";
}

// Shared by the layer, level and new icon forms. Its two edits take 256 bytes each, at 0 and 256,
// so they fill 512 bytes; the new icon row gives 520 and leaves the last 8 unbound.
inline const AnsiString& LayerDescription()
{
    // Converted once, on the first call; the returned reference stays valid until the program
    // ends.
    static const AnsiString d =
        Utf8ToAnsi("{OKBUTTON(1,115,60,70,20,0,Ok) LABEL(10,10,0,0,0,Идентификатор: ) EDIT(0,100,10,170,0,0,0)"
                   "LABEL(10,30,0,0,0,Имя: ) EDIT(256,100,30,170,0,0,0) }");
    return d;
}

inline const AnsiString& NewPageDescription()
{
    // The page name comes first on screen but sits at offset 16, after four 4-byte fields. The
    // three edits then follow at 16, 272 and 528, and the last one ends the block at 784.
    // Positions inside the group box start again from its own corner.
    static const AnsiString d =
        Utf8ToAnsi("{OKBUTTON(1,115,245,70,20,0,Ok) LABEL(10,50,0,0,0,Поверхность: ) "
                   "COMBOBOX(0,100,50,0,0,0,0,Земля,Луна,Марс) CHECKBOX(8,10,90,0,0,0,Радиус [м]: ) "
                   "NUMBOX(12,100,90,100,0,0,0,1,2000000000) LABEL(10,130,0,0,0,Дискретность [см/точку]: ) "
                   "NUMBOX(4,150,130,80,0,0,0,1,100000) LABEL(10,10,0,0,0,Имя страницы: ) "
                   "EDIT(16,100,10,0,0,0,0) GROUPBOX(10,165,280,70,0,0,Смещение координат) "
                   "{LABEL(10,20,0,0,0,Широта: ) EDIT(272,80,20,0,0,0,0) LABEL(210,20,0,0,0,градусов ) "
                   "LABEL(10,40,0,0,0,Долгота: ) EDIT(528,80,40,0,0,0,0) LABEL(210,40,0,0,0,градусов ) } }");
    return d;
}

// The text is plain ASCII, so it needs no conversion. The image item is bound at offset 0 and
// measures 100 x 200.
inline AnsiString AboutDescription()
{
    return AnsiString("{") + "CANCELBUTTON(1,200,180,70,25,0,Ok)" +
           "GROUPBOX(10,4,106,211,0,0,) { IMAGE(0,3,8,100,200,0) " + "}" +
           "LABELEX(130,10,0,0,Arial Black,0,30,BOLD,Velmora) LABEL(130,80,0,0,0,Version " + "1.0" + " [Build " +
           "20080623" + "]) " + "}";
}

// The 100 x 200 image at 4 bytes a pixel takes 80000 bytes, and 8 more bring the block to 80008. A
// new image size in the description has to be repeated here.
inline constexpr int32_t kAboutBlockSize = 8 + 100 * 200 * 4;

inline std::vector<TProgramForm> ProgramForms()
{
    // The export form appears twice, with three layers and with none, to cover both shapes of its
    // combo box. The layer and level rows differ only in name and title.
    return {
        {"add parameter", Utf8ToAnsi("Добавление нового параметра"),
         Utf8ToAnsi("{OKBUTTON(1,115,60,70,20,0,Ok) LABEL(10,10,0,0,0,Тип параметра: ) "
                    "COMBOBOX(0,100,10,170,0,0,0,Целое число,Десятичное число,Строка,Цвет,Картинка)"
                    "LABEL(10,30,0,0,0,Имя параметра: ) EDIT(4,100,30,170,0,0,0) }"),
         300, 120, 260, 5, 2},
        {"parameter information", Utf8ToAnsi("Свойства параметра"),
         ParamInfoDescription(Utf8ToAnsi("Высота"), "100001", Utf8ToAnsi("Целое число")), 300, 140, 0, 7, 0},
        {"layer", Utf8ToAnsi("Параметры нового слоя"), LayerDescription(), 300, 120, 512, 5, 2},
        {"level", Utf8ToAnsi("Параметры нового уровня"), LayerDescription(), 300, 120, 512, 5, 2},
        {"new icon", Utf8ToAnsi("Параметры нового значка"), LayerDescription(), 300, 120, 520, 5, 2},
        {"new icon from file", Utf8ToAnsi("Параметры нового значка"),
         Utf8ToAnsi("{OKBUTTON(1,115,100,70,20,0,Ok) LABEL(10,10,0,0,0,Идентификатор: ) "
                    "EDIT(0,100,10,170,0,0,0)LABEL(10,30,0,0,0,Имя: ) EDIT(256,100,30,170,0,0,0) "
                    "LABEL(10,50,0,0,0,Ширина: ) NUMBOX(512,100,50,70,0,0,0,5,256)"
                    "LABEL(10,70,0,0,0,Высота: ) NUMBOX(516,100,70,70,0,0,0,5,256) }"),
         300, 150, 520, 9, 4},
        {"new page", Utf8ToAnsi("Параметры новой страницы"), NewPageDescription(), 300, 300, 784, 16, 7},
        {"export", Utf8ToAnsi("Экспорт в мобильный формат"),
         ExportDescription({"Layer1", Utf8ToAnsi("Дороги"), Utf8ToAnsi("Здания")}), 325, 325, 308, 26, 13},
        {"export, no layers", Utf8ToAnsi("Экспорт в мобильный формат"), ExportDescription({}), 325, 325, 308, 26, 13},
        {"scale", Utf8ToAnsi("Изменение масштаба элементов"),
         Utf8ToAnsi("{OKBUTTON(1,70,60,70,20,0,Ok) LABEL(10,20,0,0,0,Коэффициент: ) "
                    "EDIT(0,100,20,0,0,0,0) CANCELBUTTON(2,150,60,70,20,0,Cancel) }"),
         300, 120, 256, 4, 1},
        {"move block", Utf8ToAnsi("Перемещение блока элементов"),
         Utf8ToAnsi("{OKBUTTON(1,70,140,70,20,0,Ok) LABEL(10,10,0,0,0,Координаты блока: )"
                    "LABEL(10,30,0,0,0,X1: ) NUMBOX(0,30,30,100,0,0,0,-2000000000,2000000000) "
                    "LABEL(140,30,0,0,0,Y1: ) NUMBOX(4,160,30,100,0,0,0,-2000000000,2000000000) "
                    "LABEL(10,60,0,0,0,X2: ) NUMBOX(8,30,60,100,0,0,0,-2000000000,2000000000) "
                    "LABEL(140,60,0,0,0,Y2: ) NUMBOX(12,160,60,100,0,0,0,-2000000000,2000000000) "
                    "LABEL(10,90,0,0,0,Смещение блока: )LABEL(10,110,0,0,0,X: ) "
                    "NUMBOX(16,30,110,100,0,0,0,-2000000000,2000000000) LABEL(140,110,0,0,0,Y: ) "
                    "NUMBOX(20,160,110,100,0,0,0,-2000000000,2000000000) "
                    "CANCELBUTTON(2,150,140,70,20,0,Cancel) }"),
         300, 190, 24, 16, 6},
        {"origin", Utf8ToAnsi("Смещение начала координат в точку"),
         Utf8ToAnsi("{OKBUTTON(1,70,75,70,20,0,Ok) LABEL(10,20,0,0,0,Широта: ) EDIT(0,80,20,0,0,0,0) "
                    "LABEL(210,20,0,0,0,градусов ) LABEL(10,40,0,0,0,Долгота: ) "
                    "EDIT(256,80,40,0,0,0,0) LABEL(210,40,0,0,0,градусов ) "
                    "CANCELBUTTON(2,150,75,70,20,0,Cancel) }"),
         300, 130, 512, 8, 2},
        {"about", Utf8ToAnsi("О программе Velmora"), AboutDescription(), 350, 250, kAboutBlockSize, 5, 0},
    };
}
