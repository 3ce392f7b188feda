/*
 * Follows script forms through the life of their windows: building, showing, hiding, rebuilding
 * and freeing. Modal shows are answered at once by a service installed for the length of each
 * test, so nothing waits for a user. Scripts reach controls through automation faces got from
 * Objects, and asking for one builds the window of a described form if it has none. A rebuild
 * replaces that window, so the tests hold old faces across it and expect errors from them, while
 * new ones work.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/vcl/core/CursorPos.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/core/Screen.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "tests/model/document/AutomationHost.h"
#include "trelvane/scripting/DesignerControls.h"
#include "trelvane/scripting/MapForms.h"

namespace {

// Answers modal shows at once, after letting the test look at the window.
class TAnswerModal : public TModalService {
public:
    std::function<void(TForm&)> During;
    int Shown = 0;
    // Returns without an event loop, so a modal Show comes straight back. During runs in between,
    // while the form is still inside its Show call.
    TModalResult RunModal(TForm& form) override
    {
        ++Shown;
        if (During) During(form);
        return mrOk;
    }
};

struct TFormsFixture : testing::Test {
    TOwned<TMapForms> forms{new TMapForms};
    TAnswerModal modal;
    void SetUp() override { SetModalService(&modal); }
    // The service is cleared before the fixture's members are destroyed, so no pointer to modal is
    // left behind.
    void TearDown() override { SetModalService(nullptr); }
    TMapForm* Add(const char* name, uint32_t type, const char* code = "")
    {
        // Add gives an index and Get the form at it. The pointer is borrowed from the list, so
        // deleting the entry can end the form unless someone holds a reference.
        TMapForm* f = forms->Get(forms->Add(name, type));
        f->SetCode(code);
        return f;
    }
};

// The group and the edit are at the top level, and the button is nested in the group. The tests
// below count on that order and nesting.
const char* const Described = "FORM {TZQGROUPBOX(Name=\"G\"){TZQBUTTON(Name=\"B\" Caption=\"Go\" onClick=\"OnGo\")}"
                              " TZQEDIT(Name=\"E\" Text=\"t\")}";

} // namespace

TEST_F(TFormsFixture, ShowRebuildsAtTheLastBounds)
{
    TMapForm* f = Add("T", 0, "hello");
    f->Show(4, true);
    TForm* first = f->Window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(f->get_Visible());
    // Stands in for a user moving and sizing the window. The next Show has to carry these bounds
    // over.
    first->SetBounds(40, 50, 260, 180);
    // With true the window is built anew, so first is not used after this call.
    f->Show(4, true);
    TForm* second = f->Window();
    EXPECT_EQ(second->Left(), 40);
    EXPECT_EQ(second->Width(), 260);
    f->Show(4, false);
    EXPECT_EQ(f->Window(), second); // only re-applied
    f->Hide();
    EXPECT_FALSE(f->get_Visible());
    EXPECT_NE(f->Window(), nullptr); // hidden, not destroyed
    f->FreeWindow();
    // The height was set on the first window, taken over by the second and kept in the form when
    // its window went.
    EXPECT_EQ(f->Height, 180);
}

TEST_F(TFormsFixture, ModalModesAndTheContextPopup)
{
    TMapForm* f = Add("M", 0);
    // Starts as another style, so bsDialog below also proves that During ran.
    TFormBorderStyle seen = bsNone;
    modal.During = [&](TForm& w) { seen = w.BorderStyle(); };
    f->Show(1, true);
    EXPECT_EQ(seen, bsDialog);
    // A host that lets the form go during the modal show: the call's reference holds it.
    modal.During = [&](TForm&) { forms->Delete(0); };
    IDispatch* d = f;
    // Plays the part of the reference a script holds. It keeps the form valid after the list drops
    // it in mid-call, until the Release below.
    d->AddRef();
    EXPECT_EQ(Invoke(d, "Show", DISPATCH_METHOD, Args(2)).Hr, S_OK);
    EXPECT_EQ(modal.Shown, 2);
    EXPECT_EQ(forms->Count(), 0);
    d->Release();

    TMapForm* pop = Add("P", 0);
    pop->SetBounds(0, 0, 100, 80);
    // The cursor is put 10 pixels from the right edge, where a window 100 wide does not fit. It
    // opens to the left instead, at ScreenWidth() - 10 - 100. Downwards 20 + 80 fits, so the top
    // stays at the cursor.
    TCursorPosSource old = SetCursorPosSource([] { return TPoint{ScreenWidth() - 10, 20}; });
    EXPECT_EQ(Call(pop, "ShowContext").Type(), VT_NULL);
    // Put back before the ASSERT below, which could leave the test early with the fake cursor
    // still installed.
    SetCursorPosSource(old);
    ASSERT_NE(pop->Window(), nullptr);
    EXPECT_EQ(pop->Window()->Left(), ScreenWidth() - 110); // flipped left of the cursor
    EXPECT_EQ(pop->Window()->Top(), 20);
    EXPECT_EQ(pop->Window()->BorderStyle(), bsNone);
    EXPECT_TRUE(bool(pop->Window()->OnDeactivate));
    // Called by hand in place of a real loss of focus, which must close a context popup.
    pop->Window()->OnDeactivate(pop->Window());
    EXPECT_FALSE(pop->get_Visible());
}

TEST_F(TFormsFixture, ObjectsOfADescribedForm)
{
    TMapForm* text = Add("T", 0);
    // A form of type 0 has no objects: the answer is null, and asking must not create a window.
    EXPECT_EQ(Get(text, "Objects", 0).Type(), VT_NULL);
    EXPECT_EQ(text->Window(), nullptr);

    TMapForm* f = Add("D", 2, Described);
    std::vector<std::string> events;
    f->OnEvent = [&](TObject*, const AnsiString& form, const AnsiString& handler) {
        events.push_back(form + "/" + handler);
    };
    TOwned<IDispatch> group = GetObj(f, "Objects", 0);
    ASSERT_TRUE(group.get());
    ASSERT_NE(f->Window(), nullptr);
    EXPECT_FALSE(f->get_Visible()); // built, not shown
    TOwned<IDispatch> edit = GetObj(f, "Objects", 1);
    ASSERT_TRUE(edit.get());
    EXPECT_EQ(Get(edit.get(), "text").Text(), "t");  // names ignore case
    EXPECT_EQ(Get(f, "Objects", 2).Type(), VT_NULL); // the nested button is not listed
    // A lookup by name also finds nested controls, whereas the index covers the top level.
    TOwned<IDispatch> button = GetObj(f, "Objects", "B");
    ASSERT_TRUE(button.get());
    EXPECT_EQ(Get(button.get(), "Caption").Text(), "Go");
    // A put with a result place still writes.
    Put(button.get(), "Caption", "Run");
    EXPECT_EQ(Get(button.get(), "Caption").Text(), "Run");
    // Scripts get the alignment as a plain integer, although the property table itself answers
    // with varAlignValue.
    EXPECT_EQ(Get(button.get(), "Align").Type(), VT_I4);
    auto* b = dynamic_cast<TControl*>(TMapForm::FindControl(f->Window(), "B"));
    ASSERT_NE(b, nullptr);
    b->OnClick(b);
    EXPECT_EQ(events, std::vector<std::string>{"D/OnGo"});

    // The window is rebuilt: the old faces answer an error and touch nothing.
    f->Show(4, true);
    // TOwned keeps the face alive but not the control behind it, so the face must notice that the
    // control has gone.
    EXPECT_EQ(Invoke(button.get(), "Caption", DISPATCH_PROPERTYGET).Hr, DISP_E_EXCEPTION);
    EXPECT_EQ(Invoke(edit.get(), "Text", DISPATCH_PROPERTYPUT, Args("x")).Hr, DISP_E_EXCEPTION);
    TOwned<IDispatch> fresh = GetObj(f, "Objects", "B");
    // The new window comes from the description, so "Run", written to the old button, is lost.
    EXPECT_EQ(Get(fresh.get(), "Caption").Text(), "Go");
}

TEST_F(TFormsFixture, SetBoundsAndWebPages)
{
    TMapForm* d = Add("D", 2, Described);
    // -1 for left and top centres the window, which gives (ScreenWidth() - 300) / 2 across.
    d->SetBounds(-1, -1, 300, 200);
    ASSERT_NE(d->Window(), nullptr); // a described form gets its window
    EXPECT_EQ(d->Window()->Left(), (ScreenWidth() - 300) / 2);
    // -5 is taken as a real position, while -1 for width and height keeps the present size.
    d->SetBounds(10, -5, -1, -1);
    EXPECT_EQ(d->Window()->Top(), -5);
    EXPECT_EQ(d->Window()->Width(), 300);

    TMapForm* page = Add("W", 1, "<p>hi <a href=\"about:blankOnSave\">save</a></p>");
    page->SetBounds(5, 5, 200, 100);
    EXPECT_EQ(page->Window(), nullptr); // a page waits for its show
    page->Show(3, true);
    ASSERT_NE(page->Window(), nullptr);
    page->SetCode("<p>other</p>");
    EXPECT_EQ(page->Code, "<p>other</p>");
}

TEST_F(TFormsFixture, FontAndLinesFacesFollowTheirControl)
{
    TMapForm* f = Add("D", 2, "FORM {TZQLISTBOX(Name=\"Lst\") TZQMEMO(Name=\"M\")}");
    TOwned<IDispatch> list = GetObj(f, "Objects", "Lst");
    ASSERT_TRUE(list.get());
    TOwned<IDispatch> items = GetObj(list.get(), "Items");
    TOwned<IDispatch> font = GetObj(list.get(), "Font");
    ASSERT_TRUE(items.get() && font.get());
    // Added through the face, the lines land in the control's own list, as the checks on box show.
    Call(items.get(), "Add", "one");
    Call(items.get(), "Add", "two");
    EXPECT_EQ(Invoke(font.get(), "Size", DISPATCH_PROPERTYPUT, Args(20), false).Hr, S_OK);
    auto* box = dynamic_cast<TZQListBox*>(TMapForm::FindControl(f->Window(), "Lst"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Items().Count(), 2);
    EXPECT_EQ(box->Items().Strings(1), "two");
    EXPECT_EQ(box->Font().Size(), 20);
    // The memo's face is a temporary released at the end of this statement, so lines has to work
    // without it.
    TOwned<IDispatch> lines = GetObj(GetObj(f, "Objects", "M").get(), "Items");
    Call(lines.get(), "Add", "line");
    EXPECT_EQ(Get(lines.get(), "Count").Int(), 1);

    // Held across a rebuild: the faces answer an error and touch nothing.
    f->Show(4, true);
    // The list, font and memo faces are checked separately because each has to find out for itself
    // that its control is gone.
    EXPECT_EQ(Invoke(items.get(), "Add", DISPATCH_METHOD, Args("three")).Hr, DISP_E_EXCEPTION);
    EXPECT_EQ(Invoke(font.get(), "Size", DISPATCH_PROPERTYGET).Hr, DISP_E_EXCEPTION);
    EXPECT_EQ(Invoke(lines.get(), "Count", DISPATCH_PROPERTYGET).Hr, DISP_E_EXCEPTION);
}
