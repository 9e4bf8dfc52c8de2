// The selection wheel from its shipped template, on the system menu's bubble
// pool, driven on the frame clock and through the real gaze path (the view
// centre cast through the wheel's raycaster and the wedges' hit filter).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "menus/SelectionWheel.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/render/Sprite.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/input/GazeFixture.h"
#include "ui/panes/Grid.h"
#include "menus/WheelGlobals.h"
#include "ui/input/RaycastMask.h"
#include "platform/render/Camera.h"

namespace {

using Zorvik::BubbleNode2;
using Zorvik::SelectionWheel;
using State = SelectionWheel::State;

// Installs the shipped globals for as long as it lives and puts an empty source back when it goes,
// so a test that ends early on a failed assertion still leaves none behind for the next.
struct ShippedGlobals {
    ShippedGlobals() { WheelTest::InstallShippedGlobals(); }
    ~ShippedGlobals() { Zorvik::NodeUI::SetGlobalsSource({}); }
};

// A wheel in a gaze rig, with a count of its close actions and the labels of the options chosen.
// Members are built in the order declared and destroyed in reverse: the globals go in after the
// rig and come out before it. The wheel is null when Create fails, so a test asserts it before
// use.
struct WheelRig {
    GazeTest::Rig r;
    ShippedGlobals globals;
    SelectionWheel* wheel = nullptr;
    int closed = 0;
    std::vector<std::string> chosen;

    WheelRig() {
        // The close action holds this rig's address, as do the actions made in Options, so the rig
        // must stay where it was built while the wheel can still run them.
        wheel = SelectionWheel::Create(Engine::Vector3::zero, 1.0f, [this] { ++closed; });
        if (!wheel) return;
        Engine::Transform* eye = r.Eye()->transform();
        // Takes the eye's own rotation, so the wheel's plane lies square to the view.
        wheel->transform()->SetRotation(eye->rotation());
    }
    Engine::Vector3 Ahead() const {
        Engine::Transform* eye = r.Eye()->transform();
        return eye->position() + eye->forward() * 2.0f;
    }
    std::vector<SelectionWheel::Option> Options(int n) {
        std::vector<SelectionWheel::Option> out;
        for (int i = 0; i < n; ++i) {
            const std::string label = "Option " + std::to_string(i);
            // The label is captured by value, since the loop's own string is gone before the
            // action can run. With n of 3 the labels run from "Option 0" to "Option 2".
            out.push_back({label, nullptr, [this, label] { chosen.push_back(label); }});
        }
        return out;
    }
    bool Reached(State s, int frames = 600) {
        // Gives false when the state is not seen within the given frames, so callers assert the
        // result before they look at the rings.
        return r.h.RunUntil([&] { return wheel->wheelState == s; }, frames);
    }
    // Slides the wheel in its plane until `world` is straight ahead of the eye.
    void Aim(const Engine::Vector3& world) {
        Engine::Transform* eye = r.Eye()->transform();
        const Engine::Vector3 f = eye->forward();
        const Engine::Vector3 ahead = eye->position() + f * Engine::Vector3::Dot(world - eye->position(), f);
        wheel->transform()->SetPosition(wheel->transform()->position() + (ahead - world));
    }
};

TEST(SelectionWheel, RingsTakeTheirSegmentCountStepAndAnglesFromTheOptionCount) {
    struct Case {
        int options;
        SelectionWheel::SegmentSize size;
        int step;
        const char* sprite;
        const char* background;
    };
    // Counts on both sides of some size changes: 23 still gets the 15 degree step, while 24 gets
    // no size, no step and no sprites.
    const Case cases[] = {
        {1, SelectionWheel::SegmentSize::Small, 45, "ColorWheel_8", "ColorWheelBG_8"},
        {5, SelectionWheel::SegmentSize::Small, 45, "ColorWheel_8", "ColorWheelBG_8"},
        {8, SelectionWheel::SegmentSize::Medium, 22, "ColorWheel_16", "ColorWheelBG_16"},
        {9, SelectionWheel::SegmentSize::Medium, 22, "ColorWheel_16", "ColorWheelBG_16"},
        {20, SelectionWheel::SegmentSize::Large, 15, "ColorWheel_24", "ColorWheelBG_24"},
        {23, SelectionWheel::SegmentSize::Large, 15, "ColorWheel_24", "ColorWheelBG_24"},
        {24, SelectionWheel::SegmentSize::None, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(SelectionWheel::GetSegmentSize(c.options), c.size);
        // A new rig for each count, so no ring or pooled bubble of the case before can colour this
        // one.
        WheelRig w;
        ASSERT_TRUE(w.wheel) << "the shipped template";
        w.wheel->OpenAt(w.Ahead(), w.Options(c.options), std::nullopt, std::nullopt);
        ASSERT_TRUE(w.Reached(State::Opened));
        ASSERT_EQ(w.wheel->Tiers.size(), 1u);
        const auto& ring = w.wheel->Tiers[0];
        // The ring of 24 still holds all its segments. Only their wedge and background are
        // missing, which the null sprites below check.
        ASSERT_EQ(ring.size(), static_cast<std::size_t>(c.options));
        const auto wedge = c.sprite ? Zorvik::NodeUI::GlobalSprite(c.sprite) : nullptr;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            // Five options at a step of 45 start at -112.5 + 22.5 = -90 and end at 90, even about
            // the top. The 22.5 is half of the 45 step only, so eight options at 22 run from -65.5
            // to 88.5 and are not even. With a step of 0 each segment sits at 22.5.
            const float angle = -0.5f * static_cast<float>(c.options * c.step) + 22.5f + static_cast<float>(i) * static_cast<float>(c.step);
            EXPECT_FLOAT_EQ(ring[i].angle_deg, angle) << i;
            const float rad = angle * std::numbers::pi_v<float> / 180.0f;
            // Sine gives x and cosine gives y, so 0 degrees is straight up and angles grow towards
            // positive x: at 90 the segment stands at (30, 0).
            EXPECT_NEAR(ring[i].position.x, 30 * std::sin(rad), 1e-3f) << i;
            EXPECT_NEAR(ring[i].position.y, 30 * std::cos(rad), 1e-3f) << i;
            BubbleNode2* b = ring[i].bubble.get();
            ASSERT_TRUE(b) << i;
            EXPECT_EQ(b->bubble->solidParent, wedge) << i;
            EXPECT_EQ(b->iconBG->sprite, c.background ? Zorvik::NodeUI::GlobalSprite(c.background) : nullptr) << i;
        }
        EXPECT_TRUE(w.wheel->centerBubble);
        EXPECT_TRUE(w.wheel->closeBubble);
    }
}

TEST(SelectionWheel, ACloseAskedWithTheOpenRunsAfterItThenTheRingGoesOneSegmentATenthOfASecondApart) {
    WheelRig w;
    ASSERT_TRUE(w.wheel);
    w.wheel->OpenAt(w.Ahead(), w.Options(3), std::nullopt, std::nullopt);
    EXPECT_FALSE(w.wheel->IsSelectable()) << "opens unselectable";
    w.wheel->Close(false);
    ASSERT_EQ(w.wheel->Tiers.size(), 1u) << "the open ran to its end first";
    // The close empties Tiers, so the bubbles are held here by reference to be watched while they
    // leave.
    std::vector<Engine::Ref<BubbleNode2>> segments;
    for (const auto& s : w.wheel->Tiers.at(0)) segments.push_back(s.bubble);
    ASSERT_EQ(segments.size(), 3u);
    // Each segment's time of leaving (its action is taken as it goes).
    std::vector<double> goneAt(3, -1);
    // A time of -1 means not seen yet. Each time is written once, on the first frame that shows
    // the change, and later frames leave it alone.
    double closingAt = -1;
    ASSERT_TRUE(w.r.h.RunUntil(
        [&] {
            if (closingAt < 0 && w.wheel->wheelState == State::Closing) closingAt = Engine::Time::time();
            for (std::size_t i = 0; i < 3; ++i)
                if (goneAt[i] < 0 && (!segments[i] || !segments[i]->GetAction())) goneAt[i] = Engine::Time::time();
            return w.wheel->wheelState == State::Closed;
        },
        600));
    ASSERT_GE(closingAt, 0) << "the close ran once the opening had ended";
    // Each segment is measured against the one before it, so this also proves they leave in index
    // order. Times are read once a frame, hence the 0.02 s of tolerance.
    for (std::size_t i = 1; i < 3; ++i) {
        ASSERT_GE(goneAt[i], 0) << i;
        EXPECT_NEAR(goneAt[i] - goneAt[i - 1], SelectionWheel::kStep_s, 0.02) << i;
    }
    EXPECT_TRUE(w.wheel->Tiers.empty());
    EXPECT_FALSE(w.wheel->centerBubble);
    EXPECT_FALSE(w.wheel->nodeUI->gameObject()->activeSelf()) << "kept for the next opening";
    EXPECT_EQ(w.closed, 0) << "only the close button runs the close action";
}

TEST(SelectionWheel, AnOpenWhileClosingWaitsForTheCloseAndASecondWaitingOpenIsDropped) {
    WheelRig w;
    ASSERT_TRUE(w.wheel);
    w.wheel->OpenAt(w.Ahead(), w.Options(2), std::nullopt, std::nullopt);
    ASSERT_TRUE(w.Reached(State::Opened));
    w.wheel->Close(false);
    w.r.h.StepFrames(1);
    ASSERT_EQ(w.wheel->wheelState, State::Closing);
    // The three openings ask for 2, 5 and 7 options, so the size of the final ring tells which of
    // them made it.
    w.wheel->OpenAt(w.Ahead(), w.Options(5), std::nullopt, std::nullopt);
    w.wheel->OpenAt(w.Ahead(), w.Options(7), std::nullopt, std::nullopt);
    bool sawClosed = false;
    ASSERT_TRUE(w.r.h.RunUntil(
        [&] {
            // Latched, because the wheel is Closed only in passing before the waiting open takes
            // it on to Opened.
            sawClosed = sawClosed || w.wheel->wheelState == State::Closed;
            return w.wheel->wheelState == State::Opened;
        },
        600));
    EXPECT_TRUE(sawClosed) << "the waiting open began only after the close";
    ASSERT_EQ(w.wheel->Tiers.size(), 1u);
    EXPECT_EQ(w.wheel->Tiers[0].size(), 5u) << "the second waiting open was dropped";
}

TEST(SelectionWheel, APointInsideASegmentsSquareButOffItsWedgeTakesNoRay) {
    WheelRig w;
    ASSERT_TRUE(w.wheel);
    w.wheel->OpenAt(w.Ahead(), w.Options(1), std::nullopt, std::nullopt);
    ASSERT_TRUE(w.Reached(State::Opened));
    w.r.h.StepSeconds(1);
    Engine::Ref<BubbleNode2> held = w.wheel->Tiers.at(0).at(0).bubble;
    ASSERT_TRUE(held);
    Engine::Image* shape = held->bubble->image.get();
    ASSERT_TRUE(shape);
    auto* mask = shape->GetComponent<Zorvik::RaycastMask>();
    ASSERT_TRUE(mask) << "only the drawn wedge takes rays";
    EXPECT_FALSE(held->icon->raycastTarget) << "the icon in it takes none";
    // The wedge of an 8-segment ring narrows towards the centre: the corners
    // of its square nearest the centre are not drawn, its middle is.
    Engine::Camera* eye = w.r.Eye();
    // Probes are fractions of the shape's size measured from its centre, where 0.5 is an edge. At
    // -0.48 and -0.48 the point lies just inside the lower left corner, still within the square,
    // so only the wedge filter can refuse it.
    const Engine::Rect rect = shape->rectTransform()->rect();
    Engine::Transform* frame = shape->transform();
    struct Probe {
        float fx, fy;
        bool drawn;
    };
    for (const Probe p : {Probe{-0.48f, -0.48f, false}, Probe{0.48f, -0.48f, false}, Probe{0, 0.2f, true}, Probe{0, -0.2f, true}}) {
        SCOPED_TRACE(std::to_string(p.fx) + ", " + std::to_string(p.fy));
        const Engine::Vector3 world =
            frame->TransformPoint(Engine::Vector3(rect.center().x + p.fx * rect.width, rect.center().y + p.fy * rect.height, 0));
        // The filter takes a screen point and a camera, so the world point is projected through
        // the same eye that is then handed to it.
        const Engine::Vector3 screen = eye->WorldToScreenPoint(world);
        EXPECT_EQ(mask->IsRaycastLocationValid(Engine::Vector2(screen.x, screen.y), eye), p.drawn);
    }
    // Asking the filter is only a question: no option's action ran.
    EXPECT_TRUE(w.chosen.empty());
}

TEST(SelectionWheel, AGridClosesTheTopRingSegmentBySegmentAndWideCellsSpanTwo) {
    WheelRig w;
    ASSERT_TRUE(w.wheel);
    w.wheel->OpenAt(w.Ahead(), w.Options(2), std::nullopt, std::nullopt);
    ASSERT_TRUE(w.Reached(State::Opened));
    w.wheel->Close(false);
    ASSERT_TRUE(w.Reached(State::Closed));
    // One wide icon (a two-cell sprite) and one narrow one.
    auto wide = Engine::Resources::Load<Engine::Sprite>("UI/SelectionWheel/GridOptionFrameDouble");
    auto narrow = Engine::Resources::Load<Engine::Sprite>("UI/SelectionWheel/GridOptionFrameSingle");
    ASSERT_TRUE(wide && narrow);
    SelectionWheel::GridParams grid;
    // The places are optional: the third is left without an option. The cells are found again
    // below by index, 0 for the wide one and 1 for the narrow.
    grid.Options = {SelectionWheel::Option{"Wide", wide, {}}, SelectionWheel::Option{"Narrow", narrow, {}}, std::nullopt};
    grid.NumColumns = 2;
    grid.NumRows = 3;
    grid.CloseTier = true;
    w.wheel->OpenAt(w.Ahead(), w.Options(3), grid, std::nullopt);
    ASSERT_TRUE(w.Reached(State::Opened));
    ASSERT_TRUE(w.wheel->grid());
    // The ring goes segment by segment, so it is given a second before Tiers is expected to be
    // empty.
    w.r.h.StepSeconds(1);
    EXPECT_TRUE(w.wheel->Tiers.empty()) << "the ring closed while the grid was built";
    Zorvik::Grid* g = w.wheel->grid();
    BubbleNode2* wideCell = nullptr;
    BubbleNode2* narrowCell = nullptr;
    for (BubbleNode2* cell : g->GetNodes()) {
        if (g->IndexOf(cell) == 0) wideCell = cell;
        if (g->IndexOf(cell) == 1) narrowCell = cell;
    }
    ASSERT_TRUE(wideCell && narrowCell);
    // The narrow cell's diameter is the unit: the wide cell is two of them and 2 more. A radius of
    // 5 would give 10 for the narrow cell and 22 for the wide.
    const float d = 2 * narrowCell->GetIsolatedRadius();
    EXPECT_NEAR(wideCell->isolatedSize.x, 2 * d + 2, 1e-3f);
    EXPECT_NEAR(narrowCell->isolatedSize.x, d, 1e-3f);
}

}  // namespace
