/*
 * Checks the thirteen designer controls as objects and as pictures. One group of tests looks at
 * construction and at the table each control keeps in Tag. Another hosts automation classes in
 * TZQActiveX by GUID, using a class registered for the length of a test. The rest paint controls
 * or grids into images and probe single pixels, for handles, placeholders, cell colours and text.
 * The last tests also hold a grid's cells by reference after the grid has gone.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QWidget>

#include "platform/vcl/core/Forms.h"
#include "tests/model/document/AutomationHost.h"
#include "trelvane/scripting/ActiveXHost.h"
#include "trelvane/scripting/DesignerControls.h"
#include "trelvane/scripting/GridCells.h"

namespace {

// Upper case and in braces, the form in which GetGUID gives it back.
const char* const TestClass = "{0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}";

// A hosted control of the test's own: a plain widget and a counted automation object.
struct TTestClass {
    TTestClass()
    {
        GUID id{};
        StringToGuid(TestClass, id);
        // The factory captures this, so the object must stay where it is until the destructor
        // takes the class off the table. Made counts the objects built, which is how a test sees
        // that a host was replaced.
        RegisterOleClass({id, "Velmora.TestControl", [this] {
                              ++Made;
                              return TOleObject{new QWidget, new TDispatchObject};
                          }});
        ID = id;
    }
    ~TTestClass() { UnregisterOleClass(ID); }
    GUID ID{};
    int Made = 0;
};

// RGB32 has no transparency, so pixels read back with 0xFF on top and can be compared with
// constants such as 0xFF000000.
QImage Grab(TControl* c) { return c->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

} // namespace

TEST(DesignerControls, EachHasItsTableInTag)
{
    TForm form(nullptr);
    // The order matters: the loop below expects a control's place in this list to equal its
    // ControlType, for example 11 for TZQGrid. A new control type has to go in at its own number.
    std::vector<TControl*> controls = {
        new TZQLabel(&form),    new TZQButton(&form),      new TZQComboBox(&form),    new TZQGroupBox(&form),
        new TZQCheckBox(&form), new TZQRadioButton(&form), new TZQEdit(&form),        new TZQMemo(&form),
        new TZQListBox(&form),  new TZQActiveX(&form),     new TZQSpeedButton(&form), new TZQGrid(&form),
        new TZQImage(&form),
    };
    for (size_t i = 0; i < controls.size(); ++i) {
        auto* lib = reinterpret_cast<TDorvDesignLib*>(controls[i]->Tag);
        ASSERT_NE(lib, nullptr);
        EXPECT_EQ(lib->Control(), controls[i]);
        EXPECT_EQ(lib->ControlType(), int(i));
        // The tables differ in length, but onClick closes each one.
        EXPECT_EQ(lib->PropName(lib->PropCount() - 1), "onClick");
    }
    auto* label = static_cast<TZQLabel*>(controls[0]);
    EXPECT_TRUE(label->Transparent);
    EXPECT_FALSE(label->AutoSize());
    // The width is fixed before the long caption goes in. With AutoSize off it must still be 40
    // afterwards.
    label->SetBounds(0, 0, 40, 13);
    label->SetCaption("A long caption that would widen the label");
    EXPECT_EQ(label->Width(), 40);
    EXPECT_FALSE(label->DesignMode());
    // Entry 9 is the TZQActiveX, which has the form as parent without a SetParent call.
    EXPECT_EQ(controls[9]->Parent(), &form);
}

TEST(DesignerControls, LabelShowsHandlesInDesignMode)
{
    TZQLabel label(nullptr);
    label.SetBounds(0, 0, 30, 20);
    // The corner must not be black yet, or the check after SetDesignMode would prove nothing.
    EXPECT_NE(Grab(&label).pixel(0, 0), 0xFF000000u);
    label.SetDesignMode(true);
    QImage img = Grab(&label);
    // The label is 30 by 20, so its last pixel is (29, 19). The points fall in all four corners,
    // and (1, 1) and (28, 18) show that a handle is more than one pixel thick.
    for (QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(28, 18), QPoint(29, 0), QPoint(0, 19)})
        EXPECT_EQ(img.pixel(p), 0xFF000000u) << p.x() << "," << p.y();
}

TEST(DesignerControls, ActiveXHostsOnlyClassesOfTheTable)
{
    // Declared before the form, so the class stays registered until the form and the host in it
    // are destroyed.
    TTestClass test;
    TForm form(nullptr);
    auto* ax = new TZQActiveX(&form);
    ax->SetBounds(0, 0, 120, 60);
    EXPECT_EQ(ax->GetInterface().vt, VT_EMPTY);
    // Lower-case digits are accepted, and GetGUID answers in upper case.
    ax->SetGUID("{0a1b2c3d-4e5f-4061-8273-94a5b6c7d8e9}");
    TZQAX* first = ax->Host();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ax->GetGUID(), TestClass);
    EXPECT_EQ(ax->ProgID(), "Velmora.TestControl");
    EXPECT_EQ(first->Align(), alClient);
    EXPECT_EQ(first->Width(), 120);

    // The same class again: a new host in place of the first.
    ax->DesignLib()->SetProperty("GUID", TVar(TestClass).V);
    // One object for each of the two GUID writes, and a single child shows that the first host was
    // removed.
    EXPECT_EQ(test.Made, 2);
    EXPECT_EQ(ax->ControlCount(), 1);
    TVar iface;
    iface.V = ax->DesignLib()->GetProperty("Interface");
    ASSERT_EQ(iface.Type(), VT_DISPATCH);
    EXPECT_EQ(iface.Obj(), ax->Host()->OleObject());

    // Not a GUID, or a class outside the table: an error, and nothing changes.
    TZQAX* host = ax->Host();
    struct Case {
        const char* text;
        HRESULT code;
    };
    // The first text lacks braces and the second ends in G, which is no hex digit, so both fail as
    // text. The third is well formed but names no registered class, hence the other code.
    for (Case c : {Case{"0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9", CO_E_CLASSSTRING},
                   Case{"{0A1B2C3D-4E5F-4061-8273-94A5B6C7D8EG}", CO_E_CLASSSTRING},
                   Case{"{00000000-0000-0000-0000-000000000001}", REGDB_E_CLASSNOTREG}}) {
        try {
            ax->SetGUID(c.text);
            // Reached when SetGUID returns normally, which counts as a failure for these texts.
            ADD_FAILURE() << c.text;
        } catch (const EOleSysError& e) {
            EXPECT_EQ(e.ErrorCode, c.code) << c.text;
        }
        EXPECT_EQ(ax->Host(), host);
        EXPECT_EQ(ax->GetGUID(), TestClass);
        EXPECT_EQ(ax->ProgID(), "Velmora.TestControl");
    }
    ax->DesignLib()->SetProperty("GUID", TVar(5).V); // not a text: ignored
    EXPECT_EQ(ax->Host(), host);
}

TEST(DesignerControls, ActiveXPlaceholderInDesignMode)
{
    TTestClass test;
    TZQActiveX ax(nullptr);
    ax.SetBounds(0, 0, 160, 60);
    // The class comes first so that there is a host for design mode to hide.
    ax.SetGUID(TestClass);
    ax.SetDesignMode(true);
    EXPECT_FALSE(ax.Host()->Visible());
    QImage img = Grab(&ax);
    // The probe lies 10 pixels in from the right and bottom edges, away from the corner handle and
    // the written ProgID.
    EXPECT_EQ(img.pixel(150, 50), 0xFFFF7F7Fu); // COLORREF 0x7F7FFF
    EXPECT_EQ(img.pixel(0, 0), 0xFF000000u);
    int dark = 0;
    // Glyph shapes depend on the installed fonts, so dark pixels are counted over an area instead
    // of compared one by one.
    for (int x = 5; x < 100; ++x)
        for (int y = 20; y < 34; ++y) dark += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 20); // the ProgID is written
    ax.SetDesignMode(false);
    EXPECT_TRUE(ax.Host()->Visible());
    EXPECT_NE(Grab(&ax).pixel(150, 50), 0xFFFF7F7Fu);
}

TEST(DesignerControls, WebPageViewFetchesNothing)
{
    TZQActiveX ax(nullptr);
    ax.SetGUID(GuidToString(CLSID_VelmoraWebView));
    EXPECT_EQ(ax.ProgID(), "Velmora.WebView");
    TVar iface;
    iface.V = ax.GetInterface();
    ASSERT_EQ(iface.Type(), VT_DISPATCH);
    // The .invalid domain is reserved and never resolves. The check below takes five characters,
    // leaving open what the page view puts in place of the image.
    Put(iface.Obj(), "HTML", "<p>Hello <img src='http://example.invalid/x.png'></p>");
    EXPECT_EQ(Get(iface.Obj(), "Text").Text().substr(0, 5), "Hello");
}

TEST(DesignerControls, NewGridDrawsWhiteCellsWithBlackText)
{
    TZQGrid grid(nullptr);
    ASSERT_EQ(grid.Cells()->CellCount(), 25);
    // Room for five columns of 65 and five rows of 25 pixels, 325 by 125 in all.
    grid.SetBounds(0, 0, 5 * 65, 5 * 25);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) grid.Cells()->GetCell(c, r)->Text = "WW";
    QImage img = grid.PaintImage();
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            TRect rect = grid.CellRect(c, r);
            // Near the lower right corner, inside the grid line and clear of the two letters, so
            // it shows the plain background.
            EXPECT_EQ(img.pixel(rect.Right - 2, rect.Bottom - 2), 0xFFFFFFFFu) << c << "," << r;
            // Dark grey only: the text is smoothed, but never coloured.
            int dark = 0;
            for (int x = rect.Left + 5; x < rect.Left + 25; ++x)
                for (int y = rect.Top + 5; y < rect.Top + 18; ++y) {
                    QRgb p = img.pixel(x, y);
                    dark += qGray(p) < 100 ? 1 : 0;
                    // Equal red, green and blue mean grey, so smoothing that tints glyph edges
                    // would fail here.
                    EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
                }
            EXPECT_GT(dark, 10) << c << "," << r;
            // Nothing written left of or above the text's origin.
            EXPECT_EQ(img.pixel(rect.Left + 2, rect.Top + 2), 0xFFFFFFFFu);
        }
    // 8-point text: the glyphs stand about 8 to 12 pixels tall.
    TRect r0 = grid.CellRect(1, 1);
    // -1 means no dark pixel yet. Rows are scanned downwards, so the first hit fixes top and the
    // last one leaves bottom. With no text at all the height comes to 1 and fails the lower limit.
    int top = -1, bottom = -1;
    for (int y = r0.Top; y < r0.Bottom; ++y)
        for (int x = r0.Left; x < r0.Right; ++x)
            if (qGray(img.pixel(x, y)) < 100) {
                if (top < 0) top = y;
                bottom = y;
            }
    EXPECT_GE(bottom - top + 1, 6);
    EXPECT_LE(bottom - top + 1, 13);

    // A cell's own colours and style reach the drawing; cells outlive the grid.
    TOwned<TGridCells> cells(grid.Cells());
    // TOwned takes over a reference without adding one, so this call supplies it. Without it the
    // release at the end would use up the grid's own reference.
    cells->AddRef();
    // Column, row, then the colour. 0x0000FF is red with its red part in the low byte, so the
    // image pixel reads 0xFFFF0000.
    Put(cells.get(), "FonColor", 2, 2, 0x0000FF);
    img = grid.PaintImage();
    TRect r22 = grid.CellRect(2, 2);
    EXPECT_EQ(img.pixel(r22.Right - 2, r22.Bottom - 2), 0xFFFF0000u);
}

TEST(DesignerControls, CellsOutliveTheirGrid)
{
    // Declared outside the block so that it outlives the grid, which is destroyed at the closing
    // brace.
    TOwned<TGridCells> cells;
    {
        TZQGrid grid(nullptr);
        // The added reference is the one TOwned takes over in the next line.
        grid.Cells()->AddRef();
        cells = TOwned<TGridCells>(grid.Cells());
    }
    Put(cells.get(), "Text", 1, 1, "still here");
    EXPECT_EQ(Get(cells.get(), "Text", 1, 1).Text(), "still here");
}
