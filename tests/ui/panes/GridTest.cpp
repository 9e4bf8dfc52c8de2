// The bubble grid: its geometry, which bubbles show which items, column
// recycling through a long list, selecting an index, the remembered
// position, arrow taps in the phone view and gaze scrolling beside a menu
// bubble.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/input/InputDevice.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UiReadBack.h"
#include "platform/xr/InputTracking.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/panes/Grid.h"

using Zorvik::BubbleNode2;
using Zorvik::Grid;

namespace {

// The argument true takes in inactive objects too, so the hidden spare column is part of the
// count.
int Bubbles(const Grid* grid) {
    return static_cast<int>(grid->gameObject()->GetComponentsInChildren<BubbleNode2>(true).size());
}

// A missing arrow counts as not shown, so callers need no null check of their own.
bool Active(const Engine::Ref<Engine::RectTransform>& arrow) { return arrow && arrow->gameObject()->activeSelf(); }

// Every shown bubble stands where its item's column belongs at the current scroll.
void ExpectColumnsInPlace(const Grid* grid) {
    // The distance from one column to the next, 178 + 40 = 218 for the grids of GridTest::Build.
    const float step = static_cast<float>(grid->nodeWidth + grid->gap);
    for (const BubbleNode2* b : grid->GetNodes()) {
        // Hidden bubbles are left out because only what is shown has to be in place, and bubbles
        // without an item because they have no column to compare with.
        if (!b->gameObject()->activeSelf() || !b->populated()) continue;
        // Works only for grids whose items are named by their index, as GridTest::Names does; stoi
        // throws on other names.
        const int item = std::stoi(b->gameObject()->name());
        // Items fill a column before the next one starts, so the integer division gives the
        // column: item 5 in two rows is in column 2, and at scroll 178 it belongs at -218 + 2 x
        // 218 - 178 = 40.
        const float expected = grid->baseX + static_cast<float>(item / grid->numRows) * step - grid->scrollLeft;
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes
        // on.
        ASSERT_NEAR(b->GetIsolatedPos().x, expected, 0.5f) << "item " << item << " at scroll " << grid->scrollLeft;
    }
}

}  // namespace

// Ten items in two rows need 5 columns. With 3 in view the scroll range is (5 - 3) x 218 = 436,
// and one spare column makes 4 columns of bubbles. The spare is made even when everything fits, as
// with 6 items. When the items need fewer columns than asked for, the view shrinks with them: 3
// items give 2 columns and 3 of bubbles.
TEST(Grid, BuildSizesTheGridFromItsItems) {
    struct Case {
        const char* what;
        int items, columns, rows;
        int maxColumns, numColumns, maxScroll, bubbleColumns;
        bool right;
    };
    const Case cases[] = {
        {"10 items scroll through 5 columns, 3 in view", 10, 3, 2, 5, 3, 436, 4, true},
        {"6 items fit: no scroll, no arrows", 6, 3, 2, 3, 3, 0, 4, false},
        {"3 items need only 2 columns", 3, 3, 2, 2, 2, 0, 3, false},
        {"an uneven last column still counts", 7, 3, 2, 4, 3, 218, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridTest::Plain p;
        Grid* grid = GridTest::Build(p.ui(), "Grid", c.items, c.columns, c.rows);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->maxColumns, c.maxColumns);
        EXPECT_EQ(grid->numColumns, c.numColumns);
        EXPECT_EQ(grid->maxScrollLeft, c.maxScroll);
        EXPECT_EQ(grid->columns.size(), static_cast<std::size_t>(c.bubbleColumns));
        EXPECT_EQ(Bubbles(grid), c.bubbleColumns * c.rows);
        EXPECT_FLOAT_EQ(grid->scrollDeadZone, 22.0f);
        // With three columns the width is 3 x 178 + 2 x 40 = 614; the height is 2 x 178 + 40 =
        // 396, even where the last column is not full.
        EXPECT_EQ(grid->getTotalGridSize(),
                  Engine::Vector2(static_cast<float>(178 * c.numColumns + 40 * (c.numColumns - 1)), 396.0f));
        // A new grid stands at scroll 0, where there is nothing to the left, so the left arrow is
        // hidden in every case.
        EXPECT_FALSE(Active(grid->leftArrow));
        EXPECT_EQ(Active(grid->rightArrow), c.right);
        EXPECT_EQ(grid->IsScrollable(), c.right);
    }
}

TEST(Grid, ColumnsShowTheirItemsTopToBottomAndTheSpareWaitsHidden) {
    GridTest::Plain p;
    std::vector<std::string> selected;
    Grid* grid = GridTest::Build(p.ui(), "Grid", 7, 3, 2, &selected);
    ASSERT_NE(grid, nullptr);
    p.h.StepFrames(30);
    struct Case {
        const char* item;
        float x, y;
        bool active;
    };
    // baseX -218, baseY 109; the spare column (item 6 and none) waits beyond the right edge.
    const Case cases[] = {
        {"0", -218, 109, true}, {"1", -218, -109, true}, {"2", 0, 109, true},
        {"3", 0, -109, true},   {"5", 218, -109, true},  {"6", 436, 109, false},
    };
    // Item 6 would be in column 3, at -218 + 3 x 218 = 436. Its bubble is already filled and
    // placed there, but stays inactive until the grid scrolls.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        BubbleNode2* b = GridTest::Showing(grid, c.item);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetIsolatedPos(), Engine::Vector2(c.x, c.y));
        EXPECT_EQ(b->gameObject()->activeSelf(), c.active);
        EXPECT_TRUE(b->isGridComponent);
    }
    EXPECT_EQ(GridTest::Showing(grid, "7"), nullptr) << "item 7 does not exist";
    // Seven items in 4 x 2 = 8 bubbles leave exactly one over, and GetNodes returns it along with
    // the others.
    int empty = 0;
    for (BubbleNode2* b : grid->GetNodes())
        if (!b->populated()) {
            ++empty;
            EXPECT_FALSE(b->gameObject()->activeSelf());
            EXPECT_FALSE(b->GetAction()) << "a bubble without an item has no action";
        }
    EXPECT_EQ(empty, 1) << "the spare column's bottom bubble stands for item 7";

    BubbleNode2* three = GridTest::Showing(grid, "3");
    ASSERT_TRUE(three->GetAction());
    // The action is called directly, without gaze or tap, to show that the bubble hands its own
    // item to the callback given to Build.
    three->GetAction()(three);
    EXPECT_EQ(selected, std::vector<std::string>{"3"});
    // Switching selection off takes the action away from the bubbles that already stand, and
    // switching it on has to give it back without a new Build.
    grid->enableNodeSelect(false);
    EXPECT_FALSE(three->GetAction());
    grid->enableNodeSelect(true);
    ASSERT_TRUE(three->GetAction());
}

TEST(Grid, ItemsThatAreNoneAreNamedByTheirIndex) {
    GridTest::Plain p;
    Grid* grid = p.ui()->CreateGrid("Grid");
    ASSERT_NE(grid, nullptr);
    std::vector<std::shared_ptr<std::string>> items = {std::make_shared<std::string>("first"), nullptr};
    // Both callbacks are null here, the one for selecting and the one that dresses a bubble: Build
    // has to manage without either, and the name still comes from the item or, for a null one,
    // from its index.
    grid->Build<std::shared_ptr<std::string>>(items, 2, 1, 100, 100, 10, nullptr, Engine::Vector2(), nullptr);
    EXPECT_NE(GridTest::Showing(grid, "first"), nullptr);
    EXPECT_NE(GridTest::Showing(grid, "item 1"), nullptr);
}

TEST(Grid, SelectingAnIndexScrollsItsColumnIntoView) {
    struct Case {
        const char* what;
        int items, index;
        bool force;
        float scroll;
    };
    // The wanted scroll is 218 x (column - 1) - 40, which leaves the column before the chosen one
    // in view, and it is kept between 1 and the maximum - 1. When the grid has nothing to scroll
    // these bounds cross, and the upper one wins: forced, item 5 wants 178 and ends at 0 - 1 = -1.
    const Case cases[] = {
        {"item 9: column 4, 218 x 3 - 40 = 614, bounded to 435", 10, 9, false, 435},
        {"item 0 is bounded to the start + 1", 10, 0, false, 1},
        {"item 5: column 2, 218 - 40", 10, 5, false, 178},
        {"an unscrollable grid stays unless forced", 6, 5, false, 0},
        {"forced, it moves", 6, 5, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridTest::Plain p;
        Grid* grid = GridTest::Build(p.ui(), "Grid", c.items, 3, 2);
        grid->setSelectedIndex(c.index, c.force);
        // Read without running a frame: the jump and the refilling of the columns are complete
        // when setSelectedIndex returns.
        EXPECT_FLOAT_EQ(grid->scrollLeft, c.scroll);
        ExpectColumnsInPlace(grid);
        // Item 9's column is the last one; at scroll 435 it stands at -218 + 4 x 218 - 435 = 219,
        // the right column of the view, so its bubble must be switched on.
        if (c.index == 9) {
            BubbleNode2* nine = GridTest::Showing(grid, "9");
            ASSERT_NE(nine, nullptr);
            EXPECT_TRUE(nine->gameObject()->activeSelf());
        }
    }
}

TEST(Grid, APositionSavedUnderTheGridsNameIsRestoredWithinTheNewRange) {
    struct Case {
        const char* what;
        int itemsAfter;
        float restored;
    };
    const Case cases[] = {
        {"the same list comes back where it was", 10, 435},
        {"a shorter list cuts it to its end", 8, 218},
        {"a list that fits shows its start", 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridTest::Plain p;
        Grid* grid = GridTest::Build(p.ui(), "Movies", 10, 3, 2);
        grid->setSelectedIndex(9);
        // The position is written to the preferences here, under the grid's name, so this has to
        // come before the grid is destroyed.
        grid->SetEnabled(false);
        EXPECT_FLOAT_EQ(Engine::PlayerPrefs::GetFloat("Movies"), 435.0f) << "disabling saves";
        grid->DestroyGrid();
        Grid* again = GridTest::Build(p.ui(), "Movies", c.itemsAfter, 3, 2);
        // Build alone does not bring the position back; it is asked for by name once the new range
        // is known. Eight items make 4 columns and a range of 218, so the saved 435 is cut to 218;
        // six items have no range and give 0.
        again->RestorePosition("Movies");
        EXPECT_FLOAT_EQ(again->scrollLeft, c.restored);
        ExpectColumnsInPlace(again);
        Grid* other = GridTest::Build(p.ui(), "People", 10, 3, 2);
        other->RestorePosition("People");
        EXPECT_FLOAT_EQ(other->scrollLeft, 0.0f) << "nothing saved under another name";
    }
}

TEST(Grid, FiveHundredItemsScrollThroughOneSpareColumnOfBubbles) {
    GridTest::Plain p;
    Grid* grid = GridTest::Build(p.ui(), "Library", 500, 3, 2);
    ASSERT_NE(grid, nullptr);
    // 500 items in two rows are 250 columns, of which 3 are in view.
    EXPECT_EQ(grid->maxScrollLeft, 218 * 247);
    std::set<std::string> seen;
    int frames = 0;
    // The frame limit ends the loop if the grid stops moving; the check of the final scroll after
    // the loop then reports it.
    while (grid->scrollLeft < static_cast<float>(grid->maxScrollLeft) && frames < 1000) {
        grid->manualScroll(Engine::Vector2(90, 0), true);
        p.h.StepFrames(1);
        ++frames;
        // The count never changes: columns that leave on one side are filled anew for the other,
        // and nothing is created or destroyed on the way. ASSERT stops at the first bad frame
        // instead of reporting hundreds.
        ASSERT_EQ(Bubbles(grid), 8) << "frame " << frames;
        ExpectColumnsInPlace(grid);
        // What the user sees: never more bubbles than numColumns + 1 columns.
        const Engine::UiReadBack shown = p.menu.Shown();
        std::set<std::string> drawn;
        for (const Engine::UiReadBackItem& item : shown.items())
            if (item.visible && item.path.find("/Library/Items/") != std::string::npos &&
                item.path.size() > 7 && item.path.compare(item.path.size() - 7, 7, "/Bubble") == 0) {
                drawn.insert(item.path);
                // The item's name is the part of the path right after "/Items/", which is seven
                // characters long, up to the next slash: ".../Library/Items/42/..." gives "42".
                const std::string name = item.path.substr(item.path.find("/Items/") + 7);
                seen.insert(name.substr(0, name.find('/')));
            }
        ASSERT_LE(drawn.size(), 8u);
    }
    EXPECT_FLOAT_EQ(grid->scrollLeft, static_cast<float>(grid->maxScrollLeft));
    EXPECT_EQ(seen.size(), 500u) << "every item was drawn on the way";
    // One item from each of the last three columns: 494 / 2 = 247, 497 / 2 = 248 and 499 / 2 =
    // 249.
    for (const char* last : {"494", "497", "499"}) {
        BubbleNode2* b = GridTest::Showing(grid, last);
        ASSERT_NE(b, nullptr) << last;
        EXPECT_TRUE(b->gameObject()->activeSelf()) << last;
    }
    // The bubble that showed item 0 now stands for another item, so looking for the name finds
    // none.
    EXPECT_EQ(GridTest::Showing(grid, "0"), nullptr);
    // And all the way back.
    while (grid->scrollLeft > 0 && frames < 2000) {
        // The frame counter runs on from the way out, so the limit of 2000 covers both directions.
        // The negative offset makes the columns recycle the other way.
        grid->manualScroll(Engine::Vector2(-150, 0), true);
        p.h.StepFrames(1);
        ++frames;
        ASSERT_EQ(Bubbles(grid), 8);
    }
    ExpectColumnsInPlace(grid);
    EXPECT_NE(GridTest::Showing(grid, "0"), nullptr);
}

TEST(Grid, ClearingDestroysEveryBubbleAndHidesTheArrows) {
    GridTest::Plain p;
    Grid* grid = GridTest::Build(p.ui(), "Grid", 10, 3, 2);
    BubbleNode2* title = grid->CreateSquareBubbleAbove("TITLE");
    ASSERT_NE(title, nullptr);
    // These references turn false once their object is destroyed, which a plain pointer could not
    // tell. The title is held separately because it is not one of the grid's items.
    Engine::Ref<BubbleNode2> heldTitle(title);
    std::vector<Engine::Ref<BubbleNode2>> held;
    for (BubbleNode2* b : grid->GetNodes()) held.emplace_back(b);
    grid->DestroyItems();
    // The grid counts as empty at once, while the bubble objects get two seconds to go before they
    // are checked.
    EXPECT_TRUE(grid->empty());
    EXPECT_EQ(grid->ItemCount(), 0u);
    EXPECT_FALSE(Active(grid->rightArrow));
    EXPECT_FALSE(grid->itemsBG->enabled());
    p.h.StepSeconds(2);
    for (const auto& b : held) EXPECT_FALSE(b);
    EXPECT_FALSE(heldTitle) << "bubbles above the grid go too";
    grid->DestroyItems();  // nothing left: nothing happens
}

TEST(Grid, InThePhoneViewATapOnAnArrowStepsOneColumnAndAHoldOnlyScrolls) {
    struct Case {
        const char* what;
        int heldFrames;  // 0.05 s each
        float settled;
    };
    // The length of the press decides: four frames of 0.05 s still count as a tap and eight no
    // longer do. Either way the grid comes to rest on a whole column. A tap ends one step on, at
    // 218, while the longer hold has moved less than half a step, so its nearest column is the
    // first.
    const Case cases[] = {
        {"released after 0.2 s: one column on", 4, 218},
        {"released after 0.4 s: back to the nearest column", 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridTest::Viewed v(BubbleTest::View::Phone);
        v.rig.h.Log().SetCapture(true);
        Grid* grid = v.ui()->CreateGrid("Grid");
        ASSERT_NE(grid, nullptr);
        grid->OverrideMagicArrowPos(0.1f, 0.5f);  // arrows beside the items, in view
        grid->Build<std::string>(GridTest::Names(10), 3, 2, 178, 178, 40, nullptr, Engine::Vector2(), nullptr);
        v.rig.h.StepFrames(10);
        ASSERT_TRUE(Active(grid->rightArrow));
        const Engine::Rect r = grid->rightArrow->rect();
        // The arrow's centre goes from its own rectangle to the world and from there through the
        // eye's camera to pixels, because the pointer is set in screen coordinates.
        const Engine::Vector3 centre =
            grid->rightArrow->transform()->TransformPoint(Engine::Vector3(r.center().x, r.center().y, 0));
        const Engine::Vector3 screen = Engine::RectTransformUtility::WorldToScreenPoint(v.rig.Eye(), centre);
        v.rig.device.SetMousePosition(screen);
        v.rig.device.SetMouseButton(0, true);
        v.rig.h.StepFrames(c.heldFrames, 0.05);
        // Checked while the button is still down, since the final position of the longer hold is 0
        // again and would not show that it moved at all.
        EXPECT_GT(grid->scrollLeft, 0.0f) << "holding scrolls";
        v.rig.device.SetMouseButton(0, false);
        // Six seconds, enough for the grid to come to rest.
        v.rig.h.StepFrames(120, 0.05);
        EXPECT_FLOAT_EQ(grid->scrollLeft, c.settled);
        v.rig.h.ExpectLogged("Rounding to nearest, end of scrolling");
    }
}

TEST(Grid, LookingSidewaysScrollsUnlessTheGazeRestsOnAMenuBubbleBesideTheGrid) {
    struct Case {
        const char* what;
        bool menuBubble;
        bool scrolls;
    };
    const Case cases[] = {
        {"the confinement surface right of the centre scrolls on", false, true},
        {"a menu bubble there holds the grid still", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridTest::Viewed v;
        Grid* grid = GridTest::Build(v.ui(), "Grid", 10, 3, 2);
        ASSERT_NE(grid, nullptr);
        grid->limitScrollToGrid();
        // Placed at the very point the gaze turns to below, so the two cases differ only in what
        // the ray meets there.
        if (c.menuBubble) v.rig.Bubble("OPTIONS", Zorvik::BubbleType::Menu, nullptr, Engine::Vector2(400, 0));
        v.rig.h.StepFrames(30);
        // Without this a grid that scrolls by itself could pass for one that follows the gaze.
        ASSERT_FLOAT_EQ(grid->scrollLeft, 0.0f) << "looking at the centre does not scroll";
        // Turn to canvas x 400: inside the quad (half width 506), beside the items (half width 307).
        const Engine::Vector3 target = v.rig.menu->object->transform()->TransformPoint(Engine::Vector3(400, 0, 0));
        // Only the head's rotation changes. The direction is taken from the eye, not from the
        // origin, because the eye is where the ray has to start to meet the target.
        Engine::InputTracking::SetHeadPose(
            {0, 0, 0}, Engine::Quaternion::LookRotation(target - v.rig.Eye()->transform()->position()));
        v.rig.h.StepFrames(30);
        if (c.menuBubble) {
            // Makes sure that the menu bubble really is what the gaze rests on; otherwise a still
            // grid would prove nothing.
            ASSERT_NE(Zorvik::BubbleGaze::LookingAt(), nullptr);
            EXPECT_FALSE(Zorvik::BubbleGaze::LookingAt()->isGridComponent);
        }
        // A movement of up to 5 counts as holding still.
        EXPECT_EQ(grid->scrollLeft > 5.0f, c.scrolls) << grid->scrollLeft;
    }
}
