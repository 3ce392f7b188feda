// The node window: its clicks as a table over the node's flags and colours, the
// binding, the link panel with its condition menu, its size and place on the screen,
// its drawing and the trace when it loses activation.
#include <QImage>

#include <gtest/gtest.h>

#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "platform/vcl/menus/Menus.h"
#include "tests/editors/EditorsTestSupport.h"
#include "trelvane/editors/NodeEdit.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"

namespace {

// The mode click steps through these three in turn. None of them holds cnBlocked, so a test that
// assigns one also clears the blocked state a new node starts with.
constexpr uint32_t Plain = cnConducts;
constexpr uint32_t Source = cnConducts | cnSource;
constexpr uint32_t Binding = cnConducts | cnColorsObject;

// A page with a line of three nodes at (1000, 1000), (1100, 1000), (1200, 1000) on
// level 0 and, on level 1, a line from (1000, 1000) up to (1000, 900).
class NodeWindow : public testing::Test {
protected:
    NodeWindow()
    {
        Layer = P.AddLayer("a");
        // Both lines have a node at (1000, 1000). With automatic connection off, a node has just
        // the links a test gives it, and the expected window widths depend on that.
        for (int i = 0; i < 2; ++i) Levels()->Layer(Levels()->Add())->SetAutoConnect(false);
        Line = Levels()->Layer(0)->CommObject(Levels()->Layer(0)->Add());
        for (int k = 0; k < 3; ++k) Line->AddNode(1000 + 100 * k, 1000);
        Other = Levels()->Layer(1)->CommObject(Levels()->Layer(1)->Add());
        Other->AddNode(1000, 1000);
        Other->AddNode(1000, 900);
        // A fixed screen size makes the expected window positions the same on every machine.
        Edit.SetScreenSize(1600, 1000);
    }
    TMapCommLevels* Levels() { return P.Page->Communications(); }
    TMapCommNode* Node(int k) { return Line->Node(k); }
    // The second node, linked to node 0 of the other line.
    TMapCommNode* Linked()
    {
        Node(1)->SetPos(1000, 1000);
        Node(1)->AddLink(1, 0, 0, ccNop);
        return Node(1);
    }

    TDocumentPage P;
    TMapObjects* Layer = nullptr;
    TMapComm* Line = nullptr;
    TMapComm* Other = nullptr;
    TScriptedDialogs Scripted;
    // Declared last and so destroyed first, while the page whose nodes it shows and the scripted
    // dialogs still exist.
    TNodeEdit Edit{nullptr};
};

TEST_F(NodeWindow, ClicksChangeTheNodeAsTheDiagramShows)
{
    // The expected flags and both colours are written out in full, so a click that also changes
    // something beside its target fails.
    struct Case {
        const char* Name;
        int X, Y;
        uint32_t Flags, Active, Passive;
        uint32_t FlagsAfter, ActiveAfter, PassiveAfter;
    };
    // The top byte of a colour is its mask, drawn as a row of boxes from bit 7 on the left to bit
    // 0 on the right. A click flips one bit and leaves the lower 24 alone: 0x00FFFFFF becomes
    // 0x80FFFFFF.
    const Case cases[] = {
        {"mode: plain to source", 65, 50, Plain, 0xFFFFFF, 0, Source, 0xFFFFFF, 0},
        {"mode: source to binding", 65, 50, Source, 0xFFFFFF, 0, Binding, 0xFFFFFF, 0},
        {"mode: binding to plain", 65, 50, Binding, 0xFFFFFF, 0, Plain, 0xFFFFFF, 0},
        {"conduction off", 65, 25, Plain, 0xFFFFFF, 0, 0, 0xFFFFFF, 0},
        {"conduction on", 51, 39, 0, 0xFFFFFF, 0, Plain, 0xFFFFFF, 0},
        {"edges do not count", 50, 25, Plain, 0xFFFFFF, 0, Plain, 0xFFFFFF, 0},
        {"active mask bit 7", 6, 70, Source, 0x00FFFFFF, 0, Source, 0x80FFFFFF, 0},
        {"active mask bit 0", 84, 84, Source, 0x01FFFFFF, 0, Source, 0x00FFFFFF, 0},
        {"passive mask bit 7", 6, 100, Source, 0, 0x00123456, Source, 0, 0x80123456},
        {"masks only of a source", 6, 70, Plain, 0x00FFFFFF, 0, Plain, 0x00FFFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TMapCommNode* n = Node(0);
        // The cases share node 0, so flags and colours are all set afresh and the node is shown
        // again; no case depends on the one before.
        n->Flags() = c.Flags;
        n->ActiveColor() = c.Active;
        n->PassiveColor() = c.Passive;
        Edit.ShowNode(n, 10, 10);
        Edit.MouseDown(Edit.Form(), mbLeft, TShiftState(), c.X, c.Y);
        EXPECT_EQ(n->Flags(), c.FlagsAfter);
        EXPECT_EQ(n->ActiveColor(), c.ActiveAfter);
        EXPECT_EQ(n->PassiveColor(), c.PassiveAfter);
    }
}

TEST_F(NodeWindow, ColoursComeFromTheColourDialogAndKeepTheMask)
{
    TMapCommNode* n = Node(0);
    n->Flags() = Source;
    n->ActiveColor() = 0x81FFFFFF;
    n->PassiveColor() = 0x40000000;
    Edit.ShowNode(n, 10, 10);
    // One answer for each of the three clicks below, taken in order. The middle one is a cancelled
    // dialog.
    Scripted.ColorAnswers = {TColor(0x123456), std::nullopt, TColor(0x00FF00)};
    Edit.MouseDown(Edit.Form(), mbLeft, TShiftState(), 100, 70);
    // The mask 0x81 stays in the top byte and the chosen 0x123456 replaces the rest.
    EXPECT_EQ(n->ActiveColor(), 0x81123456u);
    Edit.MouseDown(Edit.Form(), mbLeft, TShiftState(), 100, 70); // cancelled
    EXPECT_EQ(n->ActiveColor(), 0x81123456u);
    Edit.MouseDown(Edit.Form(), mbLeft, TShiftState(), 129, 109);
    EXPECT_EQ(n->PassiveColor(), 0x4000FF00u);

    // Its own colour dialog takes the activation: the window stays open.
    struct TDeactivating : TScriptedDialogs {
        TNodeEdit* Edit = nullptr;
        bool ChooseColor(TColor& color) override
        {
            // The window is told that it lost activation while its colour dialog is open. Closing
            // on that would end the editing before the chosen colour is written.
            Edit->FormDeactivate(Edit->Form());
            return TScriptedDialogs::ChooseColor(color);
        }
    } chooser;
    // chooser is not handed to the editor anywhere: constructing it is enough to put it in front
    // of the fixture's Scripted. Its Edit has to be set before the click that uses it.
    chooser.Edit = &Edit;
    chooser.ColorAnswers = {TColor(0x0000FF)};
    Edit.MouseDown(Edit.Form(), mbLeft, TShiftState(), 100, 70);
    EXPECT_TRUE(Edit.Form()->Visible());
    EXPECT_EQ(n->ActiveColor(), 0x810000FFu);
}

TEST_F(NodeWindow, TheMapFrameBindsAndUnbinds)
{
    TMapCommNode* n = Node(0);
    n->Flags() = Binding;
    Edit.ShowNode(n, 10, 10);
    // Over empty map: stays unbound, and says so.
    Edit.MouseDown(Edit.Form(), mbLeft, TShiftState(), 60, 80);
    EXPECT_EQ(n->BoundObject(), TMapCommBinding{});
    QImage image(Edit.Form()->ClientWidth(), Edit.Form()->ClientHeight(), QImage::Format_RGB32);
    Edit.Form()->PaintTo(image);
    // Counts black pixels inside the frame. The low limit of 20 proves that text was drawn without
    // tying the test to the exact shape of a font.
    int black = 0;
    for (int y = 58; y < 100; ++y)
        for (int x = 40; x < 90; ++x) black += image.pixelColor(x, y) == QColor(0, 0, 0);
    EXPECT_GT(black, 20); // the three lines of text inside the frame

    // The box covers 990 to 1010 both ways and so lies over the node at (1000, 1000).
    TDocumentPage::AddBox(Layer, 990, 990, 20, 20);
    Edit.MouseDown(Edit.Form(), mbLeft, TShiftState(), 60, 80);
    // The binding is a pair of positions, here the first layer and its first object.
    EXPECT_EQ(n->BoundObject(), (TMapCommBinding{0, 0}));
    Edit.Form()->PaintTo(image); // the thumbnail of the bound object
    // The box still lies under the node, but a bound node is released by the click and not bound
    // again.
    Edit.MouseDown(Edit.Form(), mbLeft, TShiftState(), 60, 80);
    EXPECT_EQ(n->BoundObject(), TMapCommBinding{});
}

TEST_F(NodeWindow, OpensSizedByItsLinksAndStaysOnTheScreen)
{
    Edit.ShowNode(Node(0), 100, 200);
    EXPECT_EQ(Edit.Form()->Width(), 140);
    EXPECT_EQ(Edit.Form()->Left(), 100);
    EXPECT_EQ(Edit.Form()->Top(), 200);
    EXPECT_EQ(Edit.Form()->Caption(), R("Свойства узла 0"));
    EXPECT_TRUE(Edit.BlockedBox()->Checked());

    Node(2)->Flags() &= ~cnBlocked;
    Edit.ShowNode(Node(2), 1500, 900);
    // 1500 + 140 would pass the right edge at 1600 and 900 + 170 the bottom at 1000, so the window
    // opens to the left of the point and above it.
    EXPECT_EQ(Edit.Form()->Left(), 1500 - 140);
    EXPECT_EQ(Edit.Form()->Top(), 900 - 170);
    EXPECT_EQ(Edit.Form()->Caption(), R("Свойства узла 2"));
    EXPECT_FALSE(Edit.BlockedBox()->Checked());

    TMapCommNode* n = Linked();
    Edit.ShowNode(n, 1400, 100);
    EXPECT_EQ(Edit.Form()->Width(), 320);
    // The link panel widens the window to 320, and 1400 + 320 passes 1600. At the unlinked width
    // of 140 it would have fitted without moving.
    EXPECT_EQ(Edit.Form()->Left(), 1400 - 320);
}

TEST_F(NodeWindow, TheBlockedBoxSetsTheFlag)
{
    TMapCommNode* n = Node(0);
    Edit.ShowNode(n, 10, 10);
    Edit.BlockedBox()->Toggle();
    EXPECT_EQ(n->Flags() & cnBlocked, 0u);
    Edit.BlockedBox()->Toggle();
    EXPECT_EQ(n->Flags() & cnBlocked, cnBlocked);
}

TEST_F(NodeWindow, ALinkedCommunicationInThePanelGetsItsCondition)
{
    TMapCommNode* n = Linked();
    n->AddLink(5, 9, 0, ccAnd);                // names nothing: skipped
    // With the damaged link at index 0 the good one has index 1. The menu must keep this index and
    // not the link's place among those the panel can show, or the condition would go to the wrong
    // link.
    std::swap(*n->GetLink(0), *n->GetLink(1)); // the damaged link first
    Edit.ShowNode(n, 10, 10);
    QImage image(320, Edit.Form()->ClientHeight(), QImage::Format_RGB32);
    Edit.Form()->PaintTo(image);

    // The panel shows the map around the node at (220, 5 + (h - 10) / 2): the other
    // line runs up from there.
    const int h = Edit.Form()->ClientHeight();
    // The panel has a margin of 5 above and below and the node sits at its middle: a client height
    // of 170 would give 5 + 160 / 2 = 85.
    const int nodeY = 5 + (h - 10) / 2;
    Edit.MouseDown(Edit.Form(), mbLeft, TShiftState(), 220, nodeY - 40);
    // Tag carries the index of the clicked link to the menu items, which write their condition
    // there. The items themselves are numbered by the condition values.
    EXPECT_EQ(Edit.ConditionMenu()->Tag, 1);
    EXPECT_TRUE(Edit.ConditionMenu()->Items()->Items(ccNop)->Checked());
    Edit.ConditionMenu()->Items()->Items(ccOr)->Click();
    EXPECT_EQ(n->GetLink(1)->Condition, ccOr);
    EXPECT_EQ(n->GetLink(0)->Condition, ccAnd);

    // Opened again, the menu marks the stored condition.
    Edit.MouseDown(Edit.Form(), mbLeft, TShiftState(), 220, nodeY - 40);
    EXPECT_TRUE(Edit.ConditionMenu()->Items()->Items(ccOr)->Checked());
    EXPECT_FALSE(Edit.ConditionMenu()->Items()->Items(ccNop)->Checked());
}

TEST_F(NodeWindow, LosingTheActivationClosesAndTracesAgain)
{
    // The box spans 1090 to 1110 and covers node 1. It starts black so that the colour the trace
    // gives it can be seen.
    TMapObject* box = TDocumentPage::AddBox(Layer, 1090, 990, 20, 20);
    box->set_Color(0x000000);
    Node(0)->Flags() = Source;
    Node(0)->ActiveColor() = 0x0000FF00;
    Node(1)->Flags() = Binding;
    Node(1)->BoundObject() = TMapCommBinding{0, 0};
    Edit.ShowNode(Node(1), 10, 10);
    ASSERT_TRUE(Edit.Form()->Visible());
    Edit.FormDeactivate(Edit.Form());
    EXPECT_FALSE(Edit.Form()->Visible());
    // Green starts at the source, node 0, runs along the line to node 1 and from there into the
    // bound box. The top byte is masked off because the comparison concerns the colour alone.
    EXPECT_EQ(box->get_Color() & 0xFFFFFF, 0x00FF00u);
    EXPECT_TRUE(Node(1)->Flags() & cnReached);
}

} // namespace
