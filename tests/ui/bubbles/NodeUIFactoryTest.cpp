// The menu factory: pooled bubbles and warts, cloned labels, pictures and
// loading indicators, the graph's shape, appearance pacing and destruction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FactoryFixture.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleLabel.h"
#include "ui/bubbles/UIWidget.h"

namespace {

using BubbleTest::Factory;
using Zorvik::BubbleNode2;
using Zorvik::BubbleType;
using GraphState = BubbleNode2::GraphState;

// Counts by current graphState, which changes from frame to frame, not by initialState, which the
// factory sets. The ObjectPool object is created outside the menu, so objects waiting there are
// not found when the root is the menu.
int CountIn(Engine::GameObject* root, GraphState state) {
    int n = 0;
    for (auto* b : root->GetComponentsInChildren<BubbleNode2>(true))
        if (b->graphState.value() == state) ++n;
    return n;
}

// The parent stands at (5, 6, 7) so that local and world coordinates differ: an object left at the
// world's origin would read (-5, -6, -7) locally and fail the check for zero.
TEST(NodeUIFactory, PoolsHandOutInactiveObjectsPlacedUnderTheParentAndNamed) {
    ZorvikTest::RuntimeHarness h;
    Factory f;
    auto* parent = Engine::GameObject::Create("Parent");
    parent->transform()->SetPosition(Engine::Vector3(5, 6, 7));
    struct Case {
        const char* what;
        Engine::GameObject* (*take)(Engine::Transform*, const std::string&);
    };
    // Both functions are static with the same signature, so a plain function pointer is enough to
    // run the same checks on bubbles and warts.
    const Case cases[] = {{"bubble", &Zorvik::SystemMenu::GetBubbleFromPool},
                          {"wart", &Zorvik::SystemMenu::GetWartFromPool}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::GameObject* obj = c.take(parent->transform(), "Taken");
        ASSERT_TRUE(obj);
        EXPECT_FALSE(obj->activeSelf());
        EXPECT_EQ(obj->name(), "Taken");
        EXPECT_EQ(obj->transform()->parent(), parent->transform());
        EXPECT_EQ(obj->transform()->localPosition(), Engine::Vector3::zero);
        EXPECT_EQ(obj->transform()->localScale(), Engine::Vector3(1, 1, 1));
        EXPECT_TRUE(obj->GetComponent<BubbleNode2>());
    }
    // Without the global settings there is nothing to clone.
    Zorvik::NodeUI::SetGlobalsSource({});
    // With the source cleared, these creators report the lack by returning null, so a caller has
    // to check the result before using it. The fixture's destructor clears the source once more
    // with the same empty value.
    EXPECT_EQ(Zorvik::SystemMenu::GetBubbleFromPool(parent->transform(), "None"), nullptr);
    EXPECT_EQ(f.menu.ui->CreateBubble("None"), nullptr);
    EXPECT_EQ(f.menu.ui->CreateLabel("None", nullptr, 0, 0), nullptr);
    EXPECT_EQ(f.menu.ui->CreateLoadingIndicator(parent->transform()), nullptr);
}

// The order of creation decides the graph: the first bubble becomes the centre, and the later ones
// get it as parent with childIndex counted from 0. No frame is stepped, so initialState is checked
// here and not graphState.
TEST(NodeUIFactory, TheFirstBubbleIsTheCentreAndLaterOnesItsChildren) {
    ZorvikTest::RuntimeHarness h;
    Factory f;
    // Written straight to the field, as there is no bubble to update yet. The children made
    // afterwards take it on, which the GetLabelAlwaysVisible check below relies on.
    f.menu.ui->bubbleLabelsVisible = true;
    BubbleNode2* centre = f.menu.ui->CreateBubble("FIRST");
    BubbleNode2* child = f.menu.ui->CreateBubble("SECOND");
    BubbleNode2* next = f.menu.ui->CreateBubble("THIRD");
    ASSERT_TRUE(centre && child && next);
    EXPECT_EQ(f.menu.ui->center(), centre);
    EXPECT_EQ(centre->initialState, GraphState::Parent);
    EXPECT_EQ(child->initialState, GraphState::Child);
    EXPECT_EQ(child->parent.get(), centre);
    EXPECT_EQ(child->childIndex, 0);
    EXPECT_EQ(next->childIndex, 1);
    // Stops the test here if the list is short, since the next line indexes it.
    ASSERT_EQ(centre->children.size(), 2u);
    EXPECT_EQ(centre->children[0].get(), child);
    // The graph's parent and the transform's parent are different things: the child belongs to the
    // centre in the graph, but its object hangs under the shared nodes holder beside the other
    // bubbles.
    EXPECT_EQ(child->transform()->parent(), f.nodes->transform());
    EXPECT_EQ(child->gameObject()->name(), "SECOND");
    EXPECT_TRUE(child->GetLabelAlwaysVisible());
    // The factory leaves the bubble's menu alone.
    EXPECT_FALSE(child->ui);
}

// At most three bubbles leave Hidden in one frame, so ten need four frames: 10, 7, 4, 1, 0. The
// last frame has just one left to start.
TEST(NodeUIFactory, TenBubblesMadeInOneFrameAppearThreePerFrame) {
    ZorvikTest::RuntimeHarness h;
    Factory f;
    // The fixture's Bubble also sets the menu, which CreateBubble on its own leaves unset.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(f.Bubble("B" + std::to_string(i)));
    EXPECT_EQ(CountIn(f.menu.object, GraphState::Hidden), 10);
    for (int hidden : {7, 4, 1, 0}) {
        h.StepFrames(1);
        EXPECT_EQ(CountIn(f.menu.object, GraphState::Hidden), hidden);
    }
}

// The object's name is made from the text with line breaks turned into spaces and letters into
// capitals, while the title keeps the text as given. A boolean's label follows its getter, and its
// action passes the opposite value to the setter.
TEST(NodeUIFactory, ActionAndBooleanBubblesNameTitleAndLabelThemselves) {
    ZorvikTest::RuntimeHarness h;
    Factory f;
    // Takes the centre's place, so that neither bubble under test is the first of the graph.
    f.menu.ui->CreateBubble("CENTRE");
    int runs = 0;
    BubbleNode2* action = f.menu.ui->CreateAction("Play\nagain", [&](BubbleNode2*) { ++runs; });
    ASSERT_TRUE(action);
    EXPECT_EQ(action->gameObject()->name(), "PLAY AGAIN");
    EXPECT_EQ(action->title()->text, "Play\nagain");
    EXPECT_TRUE(action->removedLabel);
    // The action is run directly with its own bubble as argument, so no pointer or focus is needed
    // to test it.
    action->GetAction()(action);
    EXPECT_EQ(runs, 1);

    // Traced from true: the label starts as ON, the first action sets false and shows OFF, the
    // second sets true and shows ON. The recorded values are therefore false, then true.
    bool value = true;
    std::vector<bool> set;
    BubbleNode2* flag = f.menu.ui->CreateBoolean(
        "Sound", [&] { return value; },
        [&](bool v) {
            set.push_back(v);
            // The setter has to store the value: the next toggle and the label are both worked out
            // from what the getter returns.
            value = v;
        },
        "ON", "OFF");
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->gameObject()->name(), "SOUND");
    EXPECT_EQ(flag->GetLabelText(), "ON");
    flag->GetAction()(flag);
    EXPECT_EQ(flag->GetLabelText(), "OFF");
    flag->GetAction()(flag);
    EXPECT_EQ(flag->GetLabelText(), "ON");
    EXPECT_EQ(set, (std::vector<bool>{false, true}));
}

// Covers the creators that place things outside the graph or on an existing bubble. Isolated
// bubbles keep the case of their text in the object's name and lose only the line break, unlike
// actions, whose names are in capitals.
TEST(NodeUIFactory, IsolatedWartsLabelsAndLoadingIndicatorsGoWhereTheyBelong) {
    ZorvikTest::RuntimeHarness h;
    Factory f;
    BubbleNode2* iso = f.menu.ui->CreateIsolated(BubbleType::Menu, "Two\nlines", Engine::Vector2(10, 20));
    ASSERT_TRUE(iso);
    EXPECT_EQ(iso->gameObject()->name(), "Two lines");
    EXPECT_EQ(iso->initialState, GraphState::Isolated);
    // No size was passed, so this is the default for an isolated bubble.
    EXPECT_EQ(iso->isolatedSize, Engine::Vector2(112, 112));
    EXPECT_EQ(f.menu.ui->center(), nullptr) << "isolated bubbles are not the graph";

    BubbleNode2* moving =
        f.menu.ui->CreateIsolatedAt(BubbleType::Menu, "Moving", Engine::Vector2(0, 0), Engine::Vector2(50, 60));
    ASSERT_TRUE(moving);
    // isolatedPosition holds the second of the two positions given, not the first.
    EXPECT_EQ(moving->isolatedPosition, Engine::Vector2(50, 60));

    // A clone of any bubble template, its size a radius.
    BubbleNode2* cloned = f.menu.ui->CreateIsolated(BubbleType::Menu, "From\ntemplate", Engine::Vector2(1, 2),
                                                    iso->gameObject(), 40);
    ASSERT_TRUE(cloned);
    EXPECT_NE(cloned, iso);
    EXPECT_EQ(cloned->gameObject()->name(), "From template");
    // The radius of 40 becomes a width and height of 80.
    EXPECT_EQ(cloned->isolatedSize, Engine::Vector2(80, 80));

    BubbleNode2* wart = f.menu.ui->CreateWart("WART", iso, 90);
    ASSERT_TRUE(wart);
    // Warts hang under the bubble's scaler, not under its own transform.
    EXPECT_EQ(wart->transform()->parent(), iso->scaler->transform());
    EXPECT_EQ(wart->initialState, GraphState::Wart);
    ASSERT_EQ(iso->warts.size(), 1u);
    // The last two arguments end up on different objects: the overlap of 20 is stored on the
    // bubble that carries the warts, the radius of 30 on the new wart. Its childIndex is 1 because
    // the first wart is already there.
    BubbleNode2* wide = f.menu.ui->CreateWart("WIDE", iso, 180, 20, 30);
    ASSERT_TRUE(wide);
    EXPECT_EQ(iso->wartOverlap, 20);
    EXPECT_EQ(wide->childRadius, 30) << "the radius is set before the wart is initialised";
    EXPECT_EQ(wide->childIndex, 1);

    // Bubble and label refer to each other, so both directions are checked below. Like a wart, the
    // label's object goes under the scaler.
    Zorvik::BubbleLabel* label = f.menu.ui->CreateLabel("LABEL", iso, 45, 10);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->gameObject()->name(), "LABEL");
    EXPECT_EQ(label->transform()->parent(), iso->scaler->transform());
    EXPECT_EQ(iso->bubblelabel.get(), label);
    EXPECT_EQ(label->parentnode.get(), iso);

    // Comes back inactive, so the caller has to switch it on. It goes directly under the transform
    // passed in, without the detour through a scaler.
    Engine::GameObject* loading = f.menu.ui->CreateLoadingIndicator(iso->transform());
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->name(), "Loading (Clone)");
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_EQ(loading->transform()->parent(), iso->transform());
    // Lets the new objects live through two frames, so that an error logged while they run fails
    // the test too.
    h.StepFrames(2);
    h.ExpectNoErrors();
}

// A widget that records its destruction and leaves its menu, as boxes and sliders do.
class RecordingWidget : public Zorvik::UIWidget {
public:
    // Runs inside DestroyAllBut, so the menu's widget list shrinks while the menu is still busy
    // destroying its widgets. Code that walks that list has to allow for this.
    void OnBecomeDestroyed() override {
        ++destroyed;
        if (menu) menu->RemoveWidget(this);
    }
    Zorvik::NodeUI* menu = nullptr;
    // A count and not a flag, so that a second call would show.
    int destroyed = 0;
};

// Widgets go in all three cases and isolated bubbles stay. What differs is the graph: the kept
// bubble ends as the centre without children, whether it began as the centre or as a child, and
// with null the whole graph goes.
TEST(NodeUIFactory, DestroyAllButKeepsTheCentreAChildOrNothing) {
    enum class Keep { Centre, Child, None };
    for (Keep keep : {Keep::Centre, Keep::Child, Keep::None}) {
        SCOPED_TRACE(static_cast<int>(keep));
        // Made anew for each case. The harness comes first so that it outlives the fixture, whose
        // members are destroyed before it.
        ZorvikTest::RuntimeHarness h;
        Factory f;
        BubbleNode2* centre = f.Bubble("CENTRE");
        BubbleNode2* a = f.Bubble("A");
        BubbleNode2* b = f.Bubble("B");
        BubbleNode2* iso = f.menu.ui->CreateIsolated(BubbleType::Menu, "ISO", Engine::Vector2(300, 0));
        // Set by hand, since this bubble does not come from the fixture's Bubble, which would do
        // it.
        iso->SetUI(f.menu.ui);
        auto* widget = Engine::GameObject::Create("Widget")->AddComponent<RecordingWidget>();
        widget->menu = f.menu.ui;
        f.menu.ui->AddWidget(widget);
        ASSERT_TRUE(BubbleTest::Settle(h, f.menu.object));

        // Held by handles: a destroyed bubble is only known through one.
        const Engine::Ref<BubbleNode2> rc(centre), ra(a), rb(b), riso(iso);
        // Null stands for keeping nothing, and it is also what center() should then return.
        BubbleNode2* kept = keep == Keep::Centre ? centre : keep == Keep::Child ? a : nullptr;
        f.menu.ui->DestroyAllBut(kept);
        // The widgets and the menu's centre change within the call itself, so they are checked
        // before any frame is stepped. The bubbles take some frames to go.
        EXPECT_EQ(widget->destroyed, 1);
        EXPECT_TRUE(f.menu.ui->widgets.empty());
        EXPECT_EQ(f.menu.ui->center(), kept);
        // B is destroyed in every case, so its handle is the one to wait for. Settling afterwards
        // lets the remaining movement finish before the states are compared.
        ASSERT_TRUE(h.RunUntil([&] { return !rb; }, 200));
        ASSERT_TRUE(BubbleTest::Settle(h, f.menu.object));
        EXPECT_TRUE(riso) << "isolated bubbles stay";
        switch (keep) {
            case Keep::Centre:
                EXPECT_TRUE(rc);
                EXPECT_FALSE(ra);
                EXPECT_TRUE(centre->children.empty());
                break;
            case Keep::Child:
                EXPECT_FALSE(rc);
                // Asserted, because the lines below go through the raw pointer.
                ASSERT_TRUE(ra);
                EXPECT_EQ(a->graphState.value(), GraphState::Parent) << "the child moved into the centre";
                EXPECT_FALSE(a->parent);
                EXPECT_TRUE(a->children.empty());
                break;
            case Keep::None:
                EXPECT_FALSE(rc);
                EXPECT_FALSE(ra);
                break;
        }
        // The next bubble of an emptied graph is its centre again.
        if (keep == Keep::None) {
            BubbleNode2* again = f.Bubble("AGAIN");
            EXPECT_EQ(f.menu.ui->center(), again);
        }
    }
}

// DestroyAllIsolated takes the isolated bubble that has finished appearing, but passes over one
// still in Transition. The graph's centre is not touched.
TEST(NodeUIFactory, DestroyAllIsolatedLeavesBubblesStillAppearingAndTheGraph) {
    ZorvikTest::RuntimeHarness h;
    Factory f;
    BubbleNode2* centre = f.Bubble("CENTRE");
    BubbleNode2* settled = f.menu.ui->CreateIsolated(BubbleType::Menu, "SETTLED", Engine::Vector2(200, 0));
    settled->SetUI(f.menu.ui);
    ASSERT_TRUE(BubbleTest::Settle(h, f.menu.object));
    BubbleNode2* appearing = f.menu.ui->CreateIsolated(BubbleType::Menu, "APPEARING", Engine::Vector2(-200, 0));
    appearing->SetUI(f.menu.ui);
    // One frame is enough to bring the new bubble into Transition. Letting it settle would make it
    // just like the first one, and the test would lose its point.
    h.StepFrames(1);
    ASSERT_EQ(appearing->graphState.value(), GraphState::Transition);

    // Held by handles: a destroyed bubble is only known through one.
    const Engine::Ref<BubbleNode2> gone(settled), stays(appearing), graph(centre);
    f.menu.ui->DestroyAllIsolated();
    ASSERT_TRUE(h.RunUntil([&] { return !gone; }, 200));
    ASSERT_TRUE(BubbleTest::Settle(h, f.menu.object));
    EXPECT_TRUE(stays);
    EXPECT_TRUE(graph);
}

// MAIN MENU is a child of the centre just like OTHER, yet it is left out as the centre is. The
// setting also reaches bubbles made later, as LATER shows.
TEST(NodeUIFactory, LabelsShownAlwaysSkipTheFirstBubbleAndTheMainMenu) {
    ZorvikTest::RuntimeHarness h;
    Factory f;
    BubbleNode2* first = f.Bubble("FIRST");
    BubbleNode2* main = f.Bubble("MAIN MENU");
    BubbleNode2* other = f.Bubble("OTHER");
    f.menu.ui->SetBubbleLabelsVisible(true);
    EXPECT_TRUE(f.menu.ui->bubbleLabelsVisible);
    EXPECT_FALSE(first->GetLabelAlwaysVisible());
    EXPECT_FALSE(main->GetLabelAlwaysVisible());
    EXPECT_TRUE(other->GetLabelAlwaysVisible());
    EXPECT_TRUE(f.Bubble("LATER")->GetLabelAlwaysVisible());
    f.menu.ui->SetBubbleLabelsVisible(false);
    EXPECT_FALSE(other->GetLabelAlwaysVisible());
}

}  // namespace
