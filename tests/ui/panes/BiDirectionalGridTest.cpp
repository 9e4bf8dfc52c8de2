// The two-way grid: rows settle on whole row steps and become active only
// there, rows shrink and fade with their distance from the centre, the up
// arrow at the top plays its refusal at most every 0.65 s, and a flat index
// finds its row (or nothing past the end).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/xr/InputTracking.h"
#include "ui/panes/BiDirectionalGrid.h"

using Zorvik::BiDirectionalGrid;
using Zorvik::BubbleNode2;

namespace {

// Creates a named child of the given size, with an Image only on request, and returns its rect.
// The scene hierarchy keeps the object; the caller gets a plain pointer.
Engine::RectTransform* Rect(Engine::GameObject* parent, const std::string& name, Engine::Vector2 size,
                            bool image = false) {
    auto* obj = Engine::GameObject::Create(name, parent->transform());
    auto* rect = obj->AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta(size);
    if (image) obj->AddComponent<Engine::Image>();
    return rect;
}

// A pane with the two-way grid's arrows, wrapper and bar, as the editor lays it out.
BiDirectionalGrid* Pane(Zorvik::NodeUI* ui) {
    auto* pane = Engine::GameObject::Create("Pane", ui->transform());
    pane->AddComponent<Engine::RectTransform>()->SetSizeDelta(Engine::Vector2(800, 600));
    auto* grid = pane->AddComponent<BiDirectionalGrid>();
    // The references are filled in by hand here and must all be set before build is called on the
    // grid.
    grid->m_bubbles = Engine::Ref<Zorvik::NodeUI>(ui);
    grid->m_active_background = Engine::Ref<Engine::Image>(
        Rect(pane, "Bar", {10, 10}, true)->gameObject()->GetComponent<Engine::Image>());
    grid->m_grid_wrapper = Engine::Ref<Engine::RectTransform>(Rect(pane, "Wrapper", {0, 0}));
    grid->m_left_arrow = Engine::Ref<Engine::RectTransform>(Rect(pane, "Left", {40, 40}, true));
    grid->m_right_arrow = Engine::Ref<Engine::RectTransform>(Rect(pane, "Right", {40, 40}, true));
    grid->m_up_arrow = Engine::Ref<Engine::RectTransform>(Rect(pane, "Up", {40, 40}, true));
    grid->m_down_arrow = Engine::Ref<Engine::RectTransform>(Rect(pane, "Down", {40, 40}, true));
    return grid;
}

// The numbering runs on from one list to the next, so an item's text is also its flat index: sizes
// {4, 3} give "0" to "3" and then "4" to "6".
std::vector<std::vector<std::string>> Lists(std::vector<int> sizes) {
    std::vector<std::vector<std::string>> lists;
    int next = 0;
    for (int n : sizes) {
        lists.emplace_back();
        for (int i = 0; i < n; ++i) lists.back().push_back(std::to_string(next++));
    }
    return lists;
}

// Three lists in rows of 100 high bubbles, 20 apart.
void Build(BiDirectionalGrid* grid, std::vector<int> sizes = {5, 5, 5}) {
    // A row is 100 high with a gap of 20, so rows lie 120 apart on the scroll axis; the 10 is the
    // gap between bubbles within a row. The scroll positions in the tests below are built on that
    // step of 120.
    grid->build<std::string>(
        Engine::Vector2(), Lists(std::move(sizes)), 1, 3, 10, 20, Engine::Vector2(100, 100),
        [](const std::string&, BubbleNode2*) {}, [](const std::string& item, BubbleNode2* b) { b->SetTitleText(item); });
}

// Reads the first bubble's alpha as that of the whole row. An empty row gives -1, which cannot be
// mistaken for a real alpha.
float RowAlpha(const BiDirectionalGrid* grid, std::size_t row) {
    const auto nodes = grid->m_grids[row].m_grid->GetNodes();
    return nodes.empty() ? -1.0f : nodes.front()->canvasGroup->alpha;
}

float RowScale(const BiDirectionalGrid* grid, std::size_t row) {
    return grid->m_grids[row].m_transform->transform()->localScale().x;
}

}  // namespace

TEST(BiDirectionalGrid, RowsSettleOnWholeStepsAndAreActiveOnlyWithinAQuarter) {
    struct Case {
        float start;
        float settled;
        int active;
    };
    // The starts lie around the midpoints between rows. 50 / 120 is 0.42 and goes back to row 0,
    // 70 / 120 is 0.58 and goes on to row 1. 180 is exactly halfway between 120 and 240 and falls
    // to the lower row, while 181 goes up to 240.
    const Case cases[] = {{50, 0, 0}, {70, 120, 1}, {180, 120, 1}, {181, 240, 2}, {200, 240, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        GridTest::Plain p;
        BiDirectionalGrid* grid = Pane(p.ui());
        Build(grid);
        // Three rows have two steps between them: 2 x 120 = 240.
        EXPECT_FLOAT_EQ(grid->m_max_scroll, 240.0f);
        EXPECT_FLOAT_EQ(grid->m_scroll_speed, 200.0f);
        ASSERT_EQ(grid->m_grids.size(), 3u);
        grid->m_current_scroll = c.start;
        p.h.StepFrames(1);
        EXPECT_EQ(grid->m_active_grid, -1) << "on the way no row is active";
        // Three seconds are ample for settling, since no start is more than 60 from its row. The
        // active row is set only on arrival, so it is checked after this and not before.
        p.h.StepSeconds(3);
        EXPECT_NEAR(grid->m_current_scroll, c.settled, 0.01f);
        EXPECT_EQ(grid->m_active_grid, c.active);
        EXPECT_FLOAT_EQ(grid->m_active_background->color.a, 1.0f);
        for (std::size_t row = 0; row < 3; ++row) {
            const BubbleNode2* first = grid->m_grids[row].m_grid->GetNodes().front();
            // A bubble takes selections only while it has an action, so the presence of the action
            // is what tells the active row from the others.
            EXPECT_EQ(static_cast<bool>(first->GetAction()), static_cast<int>(row) == c.active)
                << "only the active row takes selections";
        }
    }
    // The offset is the distance from row 1's exact place at 120, in scroll units. 0.2 on either
    // side still counts as arrived, 0.3 does not; the limit is a quarter of a unit, not a quarter
    // of a row.
    struct Edge {
        float offset;
        bool active;
    };
    for (const Edge& e : {Edge{0.2f, true}, Edge{0.3f, false}, Edge{-0.2f, true}}) {
        SCOPED_TRACE(e.offset);
        GridTest::Plain p;
        BiDirectionalGrid* grid = Pane(p.ui());
        Build(grid);
        // Lets row 0 become active first, so that its bubbles hold actions which the jump below
        // has to take away.
        p.h.StepFrames(20);
        ASSERT_EQ(grid->m_active_grid, 0);
        grid->m_current_scroll = 120 + e.offset;
        // A frame so short that the settling barely moves.
        p.h.StepFrames(1, 0.0001);
        EXPECT_EQ(grid->m_active_grid == 1, e.active);
        // The bar behind the active row is not hidden while no row is active; it drops to a third
        // of its opacity.
        EXPECT_FLOAT_EQ(grid->m_active_background->color.a, e.active ? 1.0f : 0.33f);
        EXPECT_EQ(static_cast<bool>(grid->m_grids[0].m_grid->GetNodes().front()->GetAction()), false)
            << "the row left behind takes no selections";
    }
}

TEST(BiDirectionalGrid, RowsShrinkAndFadeWithTheirDistanceFromTheCentre) {
    // The distance is that between the scroll and the row's own place, row x 120. Row 2 lies at
    // 240, so a scroll of 40 puts it 200 away and a scroll of 90 puts it 150 away.
    struct Case {
        const char* what;
        float scroll;
        std::size_t row;
        float scale, alpha;
    };
    // The scale runs from 1 to 0.75 over one row step and then stays there. The alpha holds at 1
    // up to 100 away and falls to 0 over the next 90: at 150 it is 1 - 50 / 90, about 0.44.
    const Case cases[] = {
        {"60 from the centre: lerp(1, 0.75, 0.5), still opaque", 60, 0, 0.875f, 1},
        {"200 away: smallest and gone, lerp(1, 0, 100 / 90) = 0", 40, 2, 0.75f, 0},
        {"150 away: 50 past the fade distance", 90, 2, 0.75f, 1 - 50.0f / 90.0f},
        {"at the centre", 120, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridTest::Plain p;
        BiDirectionalGrid* grid = Pane(p.ui());
        Build(grid);
        p.h.StepFrames(20);
        grid->m_current_scroll = c.scroll;
        // One tiny frame makes the grid apply scale and alpha for the given scroll before settling
        // can change it noticeably. The tolerance of 0.002 takes up what little it moves.
        p.h.StepFrames(1, 0.00001);
        EXPECT_NEAR(RowScale(grid, c.row), c.scale, 0.002f);
        EXPECT_NEAR(RowAlpha(grid, c.row), c.alpha, 0.002f);
    }
}

TEST(BiDirectionalGrid, TheUpArrowAtTheTopRefusesAtMostEverySixFiveHundredthsOfASecond) {
    // This test needs the fixture with an eye, because the arrow reacts to being looked at.
    GridTest::Viewed v;
    BiDirectionalGrid* grid = Pane(v.ui());
    Build(grid);
    v.rig.h.StepFrames(5);
    // Look at the up arrow.
    Engine::RectTransform* up = grid->m_up_arrow.get();
    // Takes the centre of the arrow's rect into world space, so that the gaze hits the middle of
    // the arrow wherever its pivot lies.
    const Engine::Vector3 at = up->transform()->TransformPoint(Engine::Vector3(up->rect().center().x, up->rect().center().y, 0));
    Engine::InputTracking::SetHeadPose({0, 0, 0},
                                       Engine::Quaternion::LookRotation(at - v.rig.Eye()->transform()->position()));
    // keynegative is a list of clips, so plays of any clip in it count as a refusal. The count
    // covers everything played so far; the caller compares two counts to get its own share.
    const auto negative = [] {
        std::vector<std::string> names;
        for (const auto& sfx : Zorvik::UISFX::instance()->keynegative) names.push_back(sfx.audio->name());
        long n = 0;
        for (const std::string& played : ZorvikTest::UISoundsPlayed())
            n += std::count(names.begin(), names.end(), played);
        return n;
    };
    const long before = negative();
    // Twenty frames of 0.1 s. Refusals fall on frames 1, 8 and 15, and the next would need frame
    // 22. Shorter frames would shift these counts, since the wait can end only on a frame.
    v.rig.h.StepSeconds(2.0, 0.1);
    EXPECT_FLOAT_EQ(grid->m_current_scroll, 0.0f) << "nothing above the first row";
    EXPECT_EQ(grid->m_active_grid, -1) << "no row is active while an arrow is looked at";
    // 2 s at 0.1 s a frame: the first frame, then once 0.65 s have run out (0.7 s later), twice.
    EXPECT_EQ(negative() - before, 3);
    // The arrow that leads nowhere is faint, while the down arrow, with rows still below, stays
    // opaque.
    EXPECT_NEAR(grid->m_up_arrow_img->color.a, 0.15f, 1e-6f);
    EXPECT_FLOAT_EQ(grid->m_down_arrow_img->color.a, 1.0f);
}

TEST(BiDirectionalGrid, AFlatIndexFindsItsRowAndOnePastTheEndChangesNothing) {
    // A row of -1 stands for an index past the end, where nothing may change.
    struct Case {
        int index;
        int row;
        // The step is 100 + 10 = 110. Index 5 is column 1 of row 1: 110 x 0 - 10 = -10, raised to
        // 0 + 1 = 1. Index 3 is column 3 of row 0: 110 x 2 - 10 = 210, cut to 110 - 1 = 109. Index
        // 6 is column 2 of row 1: 110 x 1 - 10 = 100, but three items in a view of three leave a
        // range of 0, so it is cut to -1.
        float itemScroll;  // the row's grid after selecting
    };
    // Rows of 4 and 3 items, 3 bubbles of 100 + 10 in view.
    // Forced, the target step x (column - 1) - gap is bounded to the range + 1 and - 1.
    const Case cases[] = {{5, 1, 1}, {3, 0, 109}, {6, 1, -1}, {7, -1, 0}, {40, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        GridTest::Plain p;
        BiDirectionalGrid* grid = Pane(p.ui());
        Build(grid, {4, 3});
        p.h.StepFrames(5);
        ASSERT_EQ(grid->m_active_grid, 0);
        // The selection takes effect at once: scroll, active row and item scroll are read without
        // a frame in between, so no settling is involved.
        grid->setSelectedIndex(c.index);
        // Index 7 equals the item count, 4 + 3, and is the first invalid one; 40 is far beyond.
        // Leaving the loop here also keeps -1 from being used as an index into the rows.
        if (c.row < 0) {
            EXPECT_FLOAT_EQ(grid->m_current_scroll, 0.0f);
            EXPECT_EQ(grid->m_active_grid, 0);
            continue;
        }
        EXPECT_FLOAT_EQ(grid->m_current_scroll, 120.0f * static_cast<float>(c.row));
        EXPECT_EQ(grid->m_active_grid, c.row);
        EXPECT_FLOAT_EQ(grid->m_grids[static_cast<std::size_t>(c.row)].m_grid->scrollLeft, c.itemScroll);
    }
}

TEST(BiDirectionalGrid, DestroyingRemovesTheRowsAndThenItselfInHalfASecond) {
    GridTest::Plain p;
    BiDirectionalGrid* grid = Pane(p.ui());
    Build(grid);
    p.h.StepFrames(5);
    // The reference turns false once the object is destroyed, so the end can be checked without
    // touching a dead pointer.
    Engine::Ref<BiDirectionalGrid> held(grid);
    // The rows are copied out first, because destroyGrid empties m_grids and they could not be
    // reached afterwards.
    std::vector<Engine::Ref<Zorvik::Grid>> rows;
    for (auto& set : grid->m_grids) rows.push_back(set.m_grid);
    grid->destroyGrid();
    EXPECT_TRUE(grid->m_grids.empty());
    for (auto& row : rows) EXPECT_TRUE(row->empty()) << "each row is cleared at once";
    // Halfway through the half second the scale has come down to about half. The 0.4 s that follow
    // bring the total to 0.65 s, past the end.
    p.h.StepSeconds(0.25);
    ASSERT_TRUE(held);
    EXPECT_NEAR(held->transform()->localScale().x, 0.5f, 0.05f);
    p.h.StepSeconds(0.4);
    EXPECT_FALSE(held);
}
