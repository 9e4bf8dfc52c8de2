// The tab bar's layout from its labels' widths, its selection mask and its
// scale per view; the help bubble's open and close; the person menu's grid
// of choices; the menu's bounds around a grid.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../panes/GridFixture.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/MeshCollider.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/MenuChoice.h"
#include "ui/bubbles/MenuHelp.h"
#include "ui/bubbles/TabBar.h"
#include "ui/panes/Grid.h"

using Zorvik::BubbleNode2;
using Zorvik::TabBar;

namespace {

// A label of the stock font at the tab's size 16 measures 8 per "a".
std::string Wide(int units) { return std::string(static_cast<std::size_t>(units / 8), 'a'); }

// CreateTabBar returns the object, not the component, and a null object is passed on as null. The
// bar comes back inactive and goes under the menu itself, though no parent is given.
TabBar* MakeBar(Zorvik::NodeUI* ui) {
    Engine::GameObject* obj = ui->CreateTabBar(nullptr);
    return obj ? obj->GetComponent<TabBar>() : nullptr;
}

// Reads the width of the laid-out rectangle in the bar's own units, so the bar's scale does not
// enter into it.
float Width(const Engine::Ref<Engine::Image>& image) {
    return image->gameObject()->GetComponent<Engine::RectTransform>()->rect().width;
}

// This is the rectangle's width, not the text's: the layout makes it 60 wider than the text.
float Width(Engine::RichTextLabel* label) { return label->gameObject()->GetComponent<Engine::RectTransform>()->rect().width; }

}  // namespace

// For a text of width w, the label's rectangle is w + 60, the background w / 2 - 45, and the next
// tab starts w / 2 + 60 further on. The last tab adds lastLabelBGOffset to its background and to
// the total length. The bar's x is 10 less half that total, times the scale.
TEST(TabBar, TabsAreLaidOutFromTheirLabelsWidthsAndCentred) {
    struct Case {
        const char* what;
        std::vector<int> labels;
        float lastOffset;
        std::vector<float> x, labelWidth, backgroundWidth;
        float barX;
    };
    // First case: steps of 160 and 120 make 280, so the bar's x is (10 - 140) * 1.2 = -156. Third
    // case: 120 + 120 + 80 and the extra 20 make 340, half of it 170. Its last background is 40 /
    // 2 - 45 + 20 = -5, so a short text can give a negative width.
    const Case cases[] = {
        {"two tabs of 200 and 120", {200, 120}, 0, {0, 160}, {260, 180}, {55, 15}, -156},
        {"one tab is the last: it takes the extra", {200}, 30, {0}, {260}, {85}, (10 - 95) * 1.2f},
        {"the extra goes to the last of three", {120, 120, 40}, 20, {0, 120, 240}, {180, 180, 100}, {15, 15, -5},
         (10 - 170) * 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridTest::Plain p;
        TabBar* bar = MakeBar(p.ui());
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->gameObject()->name(), Zorvik::SceneObjectExt::CloneName("TabBar", "TabBar"));
        EXPECT_FALSE(bar->gameObject()->activeSelf()) << "the caller shows it";
        EXPECT_EQ(bar->transform()->parent(), p.ui()->transform()) << "always under the menu itself";
        // Set before Build, which does the layout with it.
        bar->lastLabelBGOffset = c.lastOffset;
        std::vector<std::string> items;
        // Wide divides by 8 and drops the remainder, so the widths in the table have to be
        // multiples of 8: 200 gives 25 letters.
        for (int w : c.labels) items.push_back(Wide(w));
        // The null is the select action, which the layout does not need. The last argument
        // decorates each tab, and it has to set the text before the widths are measured.
        bar->Build<std::string>(Engine::Vector2(0, 300), items, nullptr,
                                [](const std::string& item, BubbleNode2* b) { b->SetLabelText(item); });
        ASSERT_EQ(bar->nodes.size(), c.labels.size());
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            SCOPED_TRACE(i);
            BubbleNode2* tab = bar->nodes[i].get();
            // Checks the font's measure first: if this fails, the other widths in the table have
            // lost their basis.
            EXPECT_FLOAT_EQ(tab->label()->GetPreferredValues().x, static_cast<float>(c.labels[i]));
            EXPECT_FLOAT_EQ(tab->GetIsolatedPos().x, c.x[i]);
            EXPECT_FLOAT_EQ(Width(tab->label()), c.labelWidth[i]);
            EXPECT_FLOAT_EQ(Width(tab->labelBG), c.backgroundWidth[i]);
            EXPECT_EQ(tab->gameObject()->name(), items[i]);
            EXPECT_TRUE(tab->skipFocussing);
        }
        EXPECT_FLOAT_EQ(bar->transform()->localPosition().x, c.barX);
        // The scale applies to the bar's x but not to its y, which stays as passed to Build.
        EXPECT_FLOAT_EQ(bar->transform()->localPosition().y, 300.0f);
        EXPECT_FLOAT_EQ(bar->transform()->localScale().x, 1.2f);
    }
}

// A tab that is not selectable has an empty action, so callers have to test the action before they
// run it. The bubble's selectable flag changes with it.
TEST(TabBar, AMaskLeavesOnlyItsTabsSelectable) {
    GridTest::Plain p;
    TabBar* bar = MakeBar(p.ui());
    std::vector<int> chosen;
    bar->Build<int>(Engine::Vector2(), {10, 11, 12, 13}, [&chosen](const int& item, BubbleNode2*) { chosen.push_back(item); },
                    nullptr);
    // Bit i stands for tab i: 5 is binary 101, so tabs 0 and 2 stay selectable and the items
    // chosen are 10 and 12.
    bar->SetAllSelectableMask(5);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        BubbleNode2* tab = bar->nodes[i].get();
        const bool selectable = i == 0 || i == 2;
        EXPECT_EQ(static_cast<bool>(tab->GetAction()), selectable);
        EXPECT_EQ(tab->bubble->selectable, selectable) << "the look follows";
        if (selectable) tab->GetAction()(tab);
    }
    EXPECT_EQ(chosen, (std::vector<int>{10, 12}));
    bar->SetAllSelectable(false);
    for (auto& tab : bar->nodes) EXPECT_FALSE(tab->GetAction());
    // Tabs 1 and 3 get their actions back as well, although the mask had taken them away before:
    // switching a tab off does not lose what it does.
    bar->SetAllSelectable(true);
    for (auto& tab : bar->nodes) EXPECT_TRUE(tab->GetAction());

    // Copied before DestroyItems empties the bar's list, since the bubbles themselves go later and
    // can then be checked only through these handles.
    std::vector<Engine::Ref<BubbleNode2>> held = bar->nodes;
    bar->DestroyItems();
    EXPECT_TRUE(bar->nodes.empty());
    bar->SetAllSelectableMask(-1);  // no tabs: nothing to do
    p.h.StepSeconds(1);
    for (auto& tab : held) EXPECT_FALSE(tab);
}

// Build runs the decorator once per tab, making 2 calls, and RedecorateAll runs it on the same
// tabs again, making 4. The second pass also clears canReorder, which is still set after Build.
TEST(TabBar, RedecoratedTabsNoLongerComeToTheFront) {
    GridTest::Plain p;
    TabBar* bar = MakeBar(p.ui());
    int decorated = 0;
    bar->Build<std::string>(Engine::Vector2(), {"A", "B"}, nullptr,
                            [&decorated](const std::string&, BubbleNode2*) { ++decorated; });
    EXPECT_EQ(decorated, 2);
    EXPECT_TRUE(bar->nodes[0]->canReorder);
    bar->RedecorateAll();
    EXPECT_EQ(decorated, 4);
    EXPECT_FALSE(bar->nodes[0]->canReorder);
    EXPECT_FALSE(bar->nodes[1]->canReorder);
}

TEST(TabBar, ThePhoneViewDrawsTheBarAtScaleTwoAnchoredAboveItsParent) {
    GridTest::Plain p(BubbleTest::View::Phone);
    TabBar* bar = MakeBar(p.ui());
    // The same texts as in the first layout case, so the total is again 280 and half of it 140.
    // With a scale of 2 instead of 1.2, x becomes (10 - 140) * 2 = -260.
    bar->Build<std::string>(Engine::Vector2(), {Wide(200), Wide(120)}, nullptr,
                            [](const std::string& item, BubbleNode2* b) { b->SetLabelText(item); });
    EXPECT_FLOAT_EQ(bar->overallScale, 2.0f);
    EXPECT_FLOAT_EQ(bar->transform()->localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(bar->transform()->localPosition().x, (10 - 140) * 2.0f);
    auto* rect = bar->gameObject()->GetComponent<Engine::RectTransform>();
    // Both anchors are the same point, so the bar does not stretch with its parent. A y of 1.15
    // lies above the parent's top edge, which is at 1.
    EXPECT_EQ(rect->anchorMin(), Engine::Vector2(0, 1.15f));
    EXPECT_EQ(rect->anchorMax(), Engine::Vector2(0, 1.15f));
}

// The two states guard the callbacks: open acts only from Closed and close only from Opened, so
// repeated calls do not reach the owner twice. Selecting the bubble goes through the same check as
// open.
TEST(MenuHelp, OpensOnceWhenSelectedAndClosesWhenItsOwnerSays) {
    GridTest::Plain p;
    BubbleNode2* bubble = p.menu.Bubble("INFO");
    bubble->InitIsolated(Zorvik::BubbleType::Menu, Engine::Vector2());
    // On a child of the bubble: it finds the bubble above it.
    auto* holder = Engine::GameObject::Create("Help", bubble->transform());
    auto* help = holder->AddComponent<Zorvik::MenuHelp>();
    int opened = 0, closed = 0;
    help->m_on_open_action = [&opened] { ++opened; };
    help->m_on_close_action = [&closed] { ++closed; };
    // The help needs these frames to find its bubble and give it an action. Both are checked below
    // before the action is used.
    p.h.StepFrames(2);
    EXPECT_EQ(help->m_node.get(), bubble);
    EXPECT_EQ(help->HelpState, Zorvik::MenuHelp::State::Closed);
    help->close();
    EXPECT_EQ(closed, 0) << "closing while closed does nothing";
    ASSERT_TRUE(bubble->GetAction());
    bubble->GetAction()(bubble);
    EXPECT_EQ(help->HelpState, Zorvik::MenuHelp::State::Opened);
    // A second selection and a direct open, both while already open: the count of openings stays
    // at 1.
    bubble->GetAction()(bubble);
    help->open();
    EXPECT_EQ(opened, 1) << "selecting while open does nothing";
    help->close();
    help->close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(help->HelpState, Zorvik::MenuHelp::State::Closed);
    // Closing leaves the help ready for use: the same action opens it again, which makes the count
    // 2.
    bubble->GetAction()(bubble);
    EXPECT_EQ(opened, 2);
}

TEST(MenuHelp, OnAnObjectWithoutABubbleItLogsAndRemovesItself) {
    GridTest::Plain p;
    // Switched on before the frames run, so that the error logged in them is there to be looked
    // up.
    p.h.Log().SetCapture(true);
    auto* obj = Engine::GameObject::Create("Plain");
    obj->AddComponent<Zorvik::MenuHelp>();
    p.h.StepFrames(2);
    p.h.ExpectLogged("Trying to attach MenuHelp to a non-bubble object, aborting!", Engine::LogType::Error);
    // The help component alone is removed: the object it was put on still exists and can be asked
    // for it.
    EXPECT_EQ(obj->GetComponent<Zorvik::MenuHelp>(), nullptr);
}

// The three choices share one icon, so the sprite does not tell them apart. The label and the
// recorded name show that the bubble found is the right one.
TEST(MenuChoice, CreateGridShowsEachChoiceLabelledOnASolidBubbleAndRunsItsAction) {
    GridTest::Plain p;
    std::vector<std::string> ran;
    auto icon = BubbleTest::MakeSprite();
    const std::vector<Zorvik::MenuChoice> choices = {
        {"Invite", icon, [&ran] { ran.push_back("Invite"); }},
        {"Block", icon, [&ran] { ran.push_back("Block"); }},
        {"Profile", icon, [&ran] { ran.push_back("Profile"); }},
    };
    // The last two numbers are columns and rows, so the three choices fill a single row.
    Zorvik::Grid* grid = Zorvik::MenuChoice::CreateGrid(p.ui(), choices, Engine::Vector2(0, -40), 3, 1);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->gameObject()->name(), "PersonMenu");
    EXPECT_EQ(grid->getNodeSize(), Engine::Vector2(56, 56));
    EXPECT_EQ(grid->gap, 20);
    BubbleNode2* block = GridTest::Showing(grid, "Block");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetLabelText(), "Block");
    EXPECT_TRUE(block->GetLabelAlwaysVisible());
    EXPECT_EQ(block->icon->sprite, icon);
    EXPECT_FALSE(block->bubble->cutout) << "a solid bubble";
    block->GetAction()(block);
    // One entry also shows that building the grid ran none of the actions and that selecting Block
    // did not run its neighbours.
    EXPECT_EQ(ran, std::vector<std::string>{"Block"});
}

// Three columns of 178 with two gaps of 40 make 614, and two rows with one gap make 396. Six items
// fill those cells exactly. Ten do not fit, so the grid scrolls and the bounds grow by one node of
// 178 in both directions.
TEST(NodeUI, BoundsFitAGridAndGrowByANodeWhenItScrolls) {
    struct Case {
        const char* what;
        int items;
        Engine::Vector2 size;
    };
    const Case cases[] = {
        {"a grid that fits: its total size", 6, {614, 396}},
        {"a scrolling grid: one node more both ways", 10, {614 + 178, 396 + 178}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridTest::Plain p;
        auto* grids = Engine::GameObject::Create("Grids", p.menu.object->transform());
        auto* gridsRect = grids->AddComponent<Engine::RectTransform>();
        gridsRect->SetAnchoredPosition3D(Engine::Vector3(10, 20, -5));
        // The holder has to be set before CreateGrid, which puts the new grid under it, and the
        // mesh below before Build, which sets the bounds.
        p.ui()->grids = Engine::Ref<Engine::RectTransform>(gridsRect);
        auto* bounds = Engine::GameObject::Create("Bounds", p.menu.object->transform());
        p.ui()->mesh = Engine::Ref<Engine::MeshCollider>(bounds->AddComponent<Engine::MeshCollider>());
        Zorvik::Grid* grid = p.ui()->CreateGrid("Grid");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->transform()->parent(), grids->transform());
        grid->Build<std::string>(GridTest::Names(c.items), 3, 2, 178, 178, 40, nullptr, Engine::Vector2(0, 100),
                                 nullptr);
        EXPECT_EQ(p.ui()->getBounds(), c.size);
        // The holder's (10, 20, -5) plus the grid's (0, 100): the collider's object hangs beside
        // the holder under the menu, so the holder's offset has to be added.
        EXPECT_EQ(bounds->transform()->localPosition(), Engine::Vector3(10, 120, -5)) << "the grid's place plus its holder's";
    }
}
