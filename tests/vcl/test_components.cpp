// Owners free what they own; parents free their children; whoever goes first leaves
// no dangling entry behind (the sanitizer would see it).
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/core/Colors.h"
#include "platform/vcl/core/Component.h"
#include "platform/vcl/core/Forms.h"

namespace {

// Counts its own destruction.
class TCounted : public TComponent {
public:
    TCounted(TComponent* owner, int& gone) : TComponent(owner), FGone(gone) {}
    ~TCounted() override { ++FGone; }

private:
    int& FGone;
};

TEST(Components, OwnerFreesWhatItOwnsAndLosesWhatGoesFirst)
{
    int gone = 0;
    auto* owner = new TComponent(nullptr);
    auto* a = new TCounted(owner, gone);
    auto* b = new TCounted(owner, gone);
    new TCounted(a, gone); // owned by a, freed with it
    EXPECT_EQ(owner->ComponentCount(), 2);
    delete b; // leaves its owner's list
    EXPECT_EQ(gone, 1);
    ASSERT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(owner->Components(0), a);
    EXPECT_THROW(owner->Components(1), EListError);
    delete owner;
    EXPECT_EQ(gone, 3);
}

TEST(Components, NamesAreUniquePerOwnerIgnoringCase)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("XDegEdit");
    EXPECT_EQ(owner.FindComponent("xdegedit"), a);
    EXPECT_THROW(b->SetName("XDEGEDIT"), EComponentError);
    EXPECT_TRUE(b->Name().empty());
    a->SetName("XDegEdit"); // its own name again is fine
    b->SetName("YDegEdit");
    EXPECT_EQ(owner.FindComponent("YDegEdit"), b);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
}

TEST(Components, ParentFreesChildrenOwnedElsewhere)
{
    // A control owned by the form but placed on a panel goes with the panel, and the
    // form's list no longer holds it.
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* label = new TLabel(&form);
    label->SetParent(panel);
    auto* edit = new TEdit(&form);
    edit->SetParent(panel);
    EXPECT_EQ(form.ComponentCount(), 3);
    EXPECT_EQ(panel->ControlCount(), 2);
    delete label;
    EXPECT_EQ(panel->ControlCount(), 1);
    delete panel;
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.ControlCount(), 0);
}

// Published handlers are methods; Method makes a handler of one.
struct THandlers {
    TObject* Clicked = nullptr;
    void Click(TObject* sender) { Clicked = sender; }
    void CloseQuery(TObject*, bool& canClose) { canClose = false; }
};

TEST(Components, MethodsServeAsHandlers)
{
    THandlers h;
    TForm form(nullptr);
    form.OnClick = Method(&h, &THandlers::Click);
    form.OnCloseQuery = Method(&h, &THandlers::CloseQuery);
    form.Click();
    EXPECT_EQ(h.Clicked, &form);
    EXPECT_FALSE(form.CloseQuery());
}

} // namespace

namespace {

// The component layer resolves colours by the same rule as the dialog library: both forms
// of a system colour are the desktop's, a plain value is RGB with red in the low byte.
TEST(Components, ColoursFollowTheOneRule)
{
    QPalette p = QGuiApplication::palette();
    EXPECT_EQ(ColorToQColor(clBtnFace), p.color(QPalette::Button));
    EXPECT_EQ(ColorToQColor(0xFF00000F), p.color(QPalette::Button));
    EXPECT_EQ(ColorToQColor(clWindow), p.color(QPalette::Base));
    EXPECT_EQ(ColorToQColor(0x80000063), p.color(QPalette::Window)); // unknown: the window's ground
    EXPECT_EQ(ColorToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ColorToRGB(clBtnFace), QColorToColor(p.color(QPalette::Button)));
    EXPECT_EQ(ColorToRGB(0x02345678), 0x345678u);
}

} // namespace
