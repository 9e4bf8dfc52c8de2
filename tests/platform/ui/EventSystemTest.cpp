/*
 * Pins how pointer input turns into hits and events: which graphic is found, in what order hits
 * are listed, and which handlers get enter, exit, press, click, submit and select. The scenes
 * share one pattern: make an event system and canvases, set the pointer on its test module, step a
 * frame, then read lookingAt() or the log that listeners write. A hit is found through a canvas's
 * raycaster, and its events may climb to handlers on its ancestors. Further tests destroy objects
 * inside handlers, change selection from within a selection, and run two runtimes side by side.
 */
#include "platform/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "PointerScene.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransformUtility.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Canvas;
using Engine::CanvasGroup;
using Engine::EventSystem;
using Engine::ExecuteEvents;
using Engine::GameObject;
using Engine::Image;
using Engine::RenderMode;
using Engine::Vector2;
using Engine::Vector3;
using UiTest::MakeCanvas;
using UiTest::MakeEventSystem;
using UiTest::MakeImage;
using UiTest::MakeRect;

// Turns a miss into the text "none", so that expectations compare names and a null result is not
// dereferenced.
std::string NameOf(const GameObject* go) { return go ? go->name() : "none"; }

TEST(EventSystem, TheTopTargetIsHitUnlessRaysPassThroughItOrAMaskCutsItOff) {
    // One change to the shared scene and the name of the object the pointer must then find. The
    // change gets both the holder and the front image, so it can act on the parent, the leaf or
    // both.
    struct Case {
        const char* name;
        std::function<void(GameObject* holder, Image* front)> change;
        const char* expected;
    };
    // The pointer is at x = 250. The rectangle mask's third padding value trims the right edge of
    // the 1000-wide holder: 760 leaves it ending at 240, short of the point, while 700 leaves it
    // ending at 300, beyond it.
    const std::vector<Case> cases = {
        {"nothing changed", [](GameObject*, Image*) {}, "Front"},
        {"a canvas group that does not block rays",
         [](GameObject* holder, Image*) { holder->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, "Back"},
        {"a blocking group inside a non-blocking one",
         [](GameObject* holder, Image* front) {
             // The front's own group blocks by default, but every group up the chain has to block,
             // so the holder's false decides.
             holder->AddComponent<CanvasGroup>()->blocksRaycasts = false;
             front->gameObject()->AddComponent<CanvasGroup>();
         },
         "Back"},
        {"a blocking group that ignores the non-blocking parent",
         [](GameObject* holder, Image* front) {
             holder->AddComponent<CanvasGroup>()->blocksRaycasts = false;
             // Ending the walk at the front's own group drops the holder's false, so the front
             // takes rays again.
             front->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         "Front"},
        {"a mask that ends left of the point",
         [](GameObject* holder, Image*) {
             // The mask gets an image beside it; with this flag off, that image can never be the
             // hit, so the result shows only what the mask does to the front.
             holder->AddComponent<Image>()->raycastTarget = false;
             holder->AddComponent<Engine::Mask>();
             // Narrows the holder to x 0 to 240, ten pixels short of the pointer.
             holder->GetComponent<Engine::RectTransform>()->SetSizeDelta({240, 1000});
         },
         "Back"},
        {"a rectangle mask padded left of the point",
         [](GameObject* holder, Image*) { holder->AddComponent<Engine::RectMask2D>()->padding = {0, 0, 760, 0}; },
         "Back"},
        {"a rectangle mask that holds the point",
         [](GameObject* holder, Image*) { holder->AddComponent<Engine::RectMask2D>()->padding = {0, 0, 700, 0}; },
         "Front"},
        {"not a ray target", [](GameObject*, Image* front) { front->raycastTarget = false; }, "Back"},
        {"inactive", [](GameObject*, Image* front) { front->gameObject()->SetActive(false); }, "Back"},
        {"disabled", [](GameObject*, Image* front) { front->SetEnabled(false); }, "Back"},
        {"fully transparent (still takes rays)", [](GameObject*, Image* front) { front->color.a = 0; }, "Front"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that a group or mask added by one change cannot reach the
        // next.
        ZorvikTest::RuntimeHarness h;
        auto pointer = MakeEventSystem();
        Canvas* screen = MakeCanvas("Screen", RenderMode::ScreenSpaceOverlay);
        // Back covers 100 to 500 on both axes and Front 200 to 300, so the point (250, 250) lies
        // in both. Front belongs to a later sibling and is therefore on top.
        MakeImage("Back", screen->gameObject(), {100, 100}, {400, 400});
        GameObject* holder = MakeRect("Holder", screen->gameObject(), {0, 0}, {1000, 1000})->gameObject();
        Image* front = MakeImage("Front", holder, {200, 200}, {100, 100});
        c.change(holder, front);

        pointer.module->SetPointerPosition({250, 250});
        h.StepFrames(1);
        EXPECT_EQ(NameOf(pointer.module->lookingAt()), c.expected);
        // Holds in every case, because Back still lies under the point when Front drops out.
        EXPECT_TRUE(pointer.system->IsPointerOverGameObject());
    }
}

TEST(EventSystem, RaycastAllListsEveryHitOnTopFirstAndNothingOffTheGraphics) {
    ZorvikTest::RuntimeHarness h;
    auto pointer = MakeEventSystem();
    Canvas* screen = MakeCanvas("Screen", RenderMode::ScreenSpaceOverlay);
    MakeImage("Under", screen->gameObject(), {0, 0}, {500, 500});
    MakeImage("Middle", screen->gameObject(), {100, 100}, {300, 300});
    MakeImage("Over", screen->gameObject(), {200, 200}, {100, 100});

    // Raycasts directly with hand-made event data, so no frame is needed before the hits are read.
    Engine::PointerEventData data(pointer.system);
    data.position = {250, 250};
    std::vector<Engine::RaycastResult> hits;
    pointer.system->RaycastAll(data, hits);
    // The point lies in all three images. They were made from bottom to top, and the list comes
    // back the other way round.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(NameOf(hits[0].gameObject.get()), "Over");
    EXPECT_EQ(NameOf(hits[1].gameObject.get()), "Middle");
    EXPECT_EQ(NameOf(hits[2].gameObject.get()), "Under");
    EXPECT_EQ(hits[0].screenPosition, Vector2(250, 250));

    // Beyond Middle, which ends at 400, and Over, which ends at 300, but still inside Under. The
    // same vector is reused: earlier hits must not remain in it.
    data.position = {450, 450};
    pointer.system->RaycastAll(data, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(NameOf(hits[0].gameObject.get()), "Under");

    data.position = {600, 600};
    pointer.system->RaycastAll(data, hits);
    EXPECT_TRUE(hits.empty());
    // The same empty spot again, this time through the module and a frame.
    pointer.module->SetPointerPosition({600, 600});
    h.StepFrames(1);
    EXPECT_FALSE(pointer.system->IsPointerOverGameObject());
}

TEST(EventSystem, EnterAndExitFireOncePerChangeOfTheHoveredObject) {
    // Outlives the harness: handlers still write while it tears down.
    std::vector<std::string> log;
    ZorvikTest::RuntimeHarness h;
    auto pointer = MakeEventSystem();
    Canvas* screen = MakeCanvas("Screen", RenderMode::ScreenSpaceOverlay);
    Image* panel = MakeImage("Panel", screen->gameObject(), {0, 0}, {1000, 1000});
    Image* a = MakeImage("A", panel->gameObject(), {100, 100}, {100, 100});
    Image* b = MakeImage("B", panel->gameObject(), {300, 100}, {100, 100});
    UiTest::Listen(panel->gameObject(), log);
    UiTest::Listen(a->gameObject(), log);
    UiTest::Listen(b->gameObject(), log);

    // Moves the pointer, runs one frame and returns a copy of what that frame alone logged; the
    // log is cleared first.
    auto at = [&](Vector2 p) {
        log.clear();
        pointer.module->SetPointerPosition(p);
        h.StepFrames(1);
        return log;
    };
    using V = std::vector<std::string>;
    // The hit is A, but its ancestor Panel is entered too, the innermost object first.
    EXPECT_EQ(at({150, 150}), (V{"A enter", "Panel enter"}));
    // Neither a pointer at rest nor a move within A changes the hovered object, so both frames
    // stay silent.
    EXPECT_EQ(at({150, 150}), V{});
    EXPECT_EQ(at({160, 170}), V{});
    // Panel is above both A and B, so it stays hovered and gets neither an exit nor a second
    // enter.
    EXPECT_EQ(at({350, 150}), (V{"A exit", "B enter"}));
    // Off B but still on Panel, which reaches to 1000: only B is left.
    EXPECT_EQ(at({600, 600}), V{"B exit"});
    EXPECT_EQ(at({2000, 1000}), V{"Panel exit"});
    EXPECT_EQ(at({2000, 1000}), V{});

    // A hovered object that is deactivated takes no more events (not even
    // the exit); the pointer is then over what lies under it.
    EXPECT_EQ(at({150, 150}), (V{"A enter", "Panel enter"}));
    log.clear();
    a->gameObject()->SetActive(false);
    h.StepFrames(1);
    EXPECT_EQ(log, V{});
    EXPECT_EQ(pointer.module->lookingAt(), panel->gameObject());
    // Panel was hovered all along, so bringing A back logs only A's enter.
    a->gameObject()->SetActive(true);
    h.StepFrames(1);
    EXPECT_EQ(log, V{"A enter"});
}

TEST(EventSystem, SubmitAndSelectGoUpTheHierarchyToTheFirstHandler) {
    // Outlives the harness: handlers still write while it tears down.
    std::vector<std::string> log;
    ZorvikTest::RuntimeHarness h;
    auto pointer = MakeEventSystem();
    Canvas* screen = MakeCanvas("Screen", RenderMode::ScreenSpaceOverlay);
    // Row and Cell are bare rectangles without a graphic, so the Label is what the pointer hits
    // and events have to climb from there.
    GameObject* row = MakeRect("Row", screen->gameObject(), {0, 0}, {1000, 1000})->gameObject();
    GameObject* cell = MakeRect("Cell", row, {0, 0}, {500, 500})->gameObject();
    Image* label = MakeImage("Label", cell, {100, 100}, {100, 100});
    UiTest::Listen(row, log);
    // A disabled handler does not take events: they go on up.
    UiTest::Listen(cell, log)->SetEnabled(false);

    pointer.module->SetPointerPosition({150, 150});
    // Position and submit are both given before a single frame; the enter is logged ahead of the
    // submit.
    pointer.module->Submit();
    h.StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Row enter", "Row submit"}));
    ASSERT_EQ(pointer.module->lastSubmitHandlers().size(), 1u);
    EXPECT_EQ(pointer.module->lastSubmitHandlers()[0], row);

    log.clear();
    Engine::BaseEventData data(pointer.system);
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(label->gameObject(), data, ExecuteEvents::selectHandler), row);
    // Only looks the handler up: the log checked next holds the select from the call before and no
    // submit.
    EXPECT_EQ(ExecuteEvents::GetEventHandler<Engine::ISubmitHandler>(label->gameObject()), row);
    EXPECT_EQ(log, std::vector<std::string>{"Row select"});

    // Nothing above takes it: no handler, and Execute says so.
    log.clear();
    // The climb starts at the canvas, above Row, so Row's handler is out of its reach.
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(screen->gameObject(), data, ExecuteEvents::submitHandler), nullptr);
    // Execute tries the given object alone and does not climb, so Row is not reached from the
    // label.
    EXPECT_FALSE(ExecuteEvents::Execute(label->gameObject(), data, ExecuteEvents::submitHandler));
    EXPECT_TRUE(log.empty());
}

// Throws on every submit.
class Throwing : public Engine::Behaviour, public Engine::ISubmitHandler {
public:
    void OnSubmit(Engine::BaseEventData&) override { throw std::runtime_error("submit went wrong"); }
};

TEST(EventSystem, AClickIsAPressAndReleaseOverTheSameHandlerAndAThrowingHandlerIsLogged) {
    // Declared before the harness so that it is destroyed after it; listeners hold on to this
    // vector.
    std::vector<std::string> log;
    ZorvikTest::RuntimeHarness h;
    auto pointer = MakeEventSystem();
    Canvas* screen = MakeCanvas("Screen", RenderMode::ScreenSpaceOverlay);
    Image* a = MakeImage("A", screen->gameObject(), {0, 0}, {100, 100});
    Image* b = MakeImage("B", screen->gameObject(), {200, 0}, {100, 100});
    // The click handler sits above the hit image.
    Image* icon = MakeImage("Icon", a->gameObject(), {10, 10}, {20, 20});
    UiTest::Listen(a->gameObject(), log);
    UiTest::Listen(b->gameObject(), log);
    // Returns the click entries logged since the last call and empties the whole log, dropping
    // enters, exits and presses on the way.
    auto clicks = [&] {
        std::vector<std::string> out;
        for (const std::string& l : log)
            if (l.ends_with("click")) out.push_back(l);
        log.clear();
        return out;
    };

    pointer.module->SetPointerPosition({20, 20});
    pointer.module->Click();
    h.StepFrames(1);
    EXPECT_EQ(NameOf(pointer.module->lookingAt()), "Icon");
    // The icon has no handler, so the click goes to A, its parent.
    EXPECT_EQ(clicks(), std::vector<std::string>{"A click"});

    // Pressed on A, released over B: no click.
    pointer.module->Press();
    h.StepFrames(1);
    // The pointer stays over B from here on, which the submit below relies on.
    pointer.module->SetPointerPosition({250, 50});
    pointer.module->Release();
    h.StepFrames(1);
    EXPECT_TRUE(clicks().empty());

    // A handler that throws is logged; the others on the object still get the event.
    b->gameObject()->AddComponent<Throwing>();
    // A second listener, added after the throwing component, so that one handler stands on either
    // side of it.
    UiTest::Listen(b->gameObject(), log);
    pointer.module->Submit();
    h.StepFrames(1);
    // One entry from each listener. Nothing else is logged, because clicks() emptied the log and
    // the pointer was already over B.
    EXPECT_EQ(log, (std::vector<std::string>{"B submit", "B submit"}));
    h.ExpectLogged("submit went wrong", Engine::LogType::Exception);
    (void)icon;
}

// Destroys an object (its own parent, say) when the pointer enters or presses it.
class Destroyer : public Engine::Behaviour, public Engine::IPointerEnterHandler, public Engine::IPointerDownHandler {
public:
    // What to destroy on enter and on press; null means do nothing. Each is used once and then
    // cleared.
    GameObject* onEnter = nullptr;
    GameObject* onDown = nullptr;
    void OnPointerEnter(Engine::PointerEventData&) override {
        // The exchange clears the member before the object is destroyed. That order matters: the
        // destroyed object may own this component, so nothing here may touch the member
        // afterwards, and a further event finds null.
        if (onEnter) Engine::Object::DestroyImmediate(std::exchange(onEnter, nullptr));
    }
    void OnPointerDown(Engine::PointerEventData&) override {
        if (onDown) Engine::Object::DestroyImmediate(std::exchange(onDown, nullptr));
    }
};

TEST(EventSystem, HandlersThatDestroyWhatTheEventsGoToEndTheRoundSafely) {
    std::vector<std::string> log;
    ZorvikTest::RuntimeHarness h;
    auto pointer = MakeEventSystem();
    Canvas* screen = MakeCanvas("Screen", RenderMode::ScreenSpaceOverlay);
    Image* card = MakeImage("Card", screen->gameObject(), {0, 0}, {100, 100});
    Image* icon = MakeImage("Icon", card->gameObject(), {10, 10}, {20, 20});
    // The card would log an enter after the icon's, as the round climbs from the hit upwards.
    UiTest::Listen(card->gameObject(), log);
    // Entering the icon destroys the card above it (and the icon with it).
    icon->gameObject()->AddComponent<Destroyer>()->onEnter = card->gameObject();
    pointer.module->SetPointerPosition({20, 20});
    // Destroys the card and the icon during the enter round, so the card's listener never runs.
    // Neither pointer is used below this step.
    h.StepFrames(1);
    EXPECT_TRUE(log.empty());
    // The next raycast finds neither image.
    h.StepFrames(1);
    EXPECT_EQ(NameOf(pointer.module->lookingAt()), "none");

    // A press whose handler destroys the pressed object: no up, no click, nothing left pressed.
    Image* button = MakeImage("Button", screen->gameObject(), {0, 0}, {100, 100});
    // The pointer is still at (20, 20), inside the new button, so the press goes to it and it
    // destroys itself.
    button->gameObject()->AddComponent<Destroyer>()->onDown = button->gameObject();
    pointer.module->Click();
    h.StepFrames(2);
    // The pressed object must not outlive its destruction in the pointer data, or a later release
    // would go to it.
    EXPECT_EQ(pointer.module->pointerData()->pointerPress.get(), nullptr);
    EXPECT_EQ(pointer.module->lookingAt(), nullptr);
}

// Selects another object from inside its own select handler.
class Recursing : public Engine::Behaviour, public Engine::ISelectHandler {
public:
    // The object asked for from within the handler; the test expects that request to be refused.
    GameObject* other = nullptr;
    // Runs while the outer selection call is still sending its event, which is what makes the
    // inner call recursive.
    void OnSelect(Engine::BaseEventData&) override { EventSystem::current()->SetSelectedGameObject(other); }
};

TEST(EventSystem, SelectionSendsDeselectThenSelectAndRefusesToRecurse) {
    // Outlives the harness: handlers still write while it tears down.
    std::vector<std::string> log;
    ZorvikTest::RuntimeHarness h;
    auto pointer = MakeEventSystem();
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    UiTest::Listen(first, log);
    UiTest::Listen(second, log);

    EventSystem* es = EventSystem::current();
    ASSERT_EQ(es, pointer.system);
    es->SetSelectedGameObject(first);
    // Selecting the object already selected sends nothing: the log has one select for First, not
    // two, and no deselect in between.
    es->SetSelectedGameObject(first);
    es->SetSelectedGameObject(second);
    // Null clears the selection, and the old object still gets its deselect.
    es->SetSelectedGameObject(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"First select", "First deselect", "Second select", "Second deselect"}));
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);

    GameObject* loop = GameObject::Create("Loop");
    loop->AddComponent<Recursing>()->other = first;
    es->SetSelectedGameObject(loop);
    // The outer selection stands: the inner request for First is logged as an error and dropped.
    EXPECT_EQ(es->currentSelectedGameObject(), loop);
    h.ExpectLogged("Attempting to select First while already selecting an object.");
    // The guard must be lifted once the round ends, or every later selection would be refused as
    // well.
    EXPECT_FALSE(es->alreadySelecting());

    // A destroyed selection reads as none.
    Engine::Object::DestroyImmediate(loop);
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
}

TEST(EventSystem, OnlyTheCurrentEventSystemRunsAndOnlyItsFirstUsableModule) {
    ZorvikTest::RuntimeHarness h;
    auto a = MakeEventSystem("A");
    auto b = MakeEventSystem("B");
    Canvas* screen = MakeCanvas("Screen", RenderMode::ScreenSpaceOverlay);
    MakeImage("Target", screen->gameObject(), {0, 0}, {100, 100});
    // Both modules point at the target, so a null from B can only mean that its system did not
    // run.
    a.module->SetPointerPosition({50, 50});
    b.module->SetPointerPosition({50, 50});
    // The first system made stays current when a second one appears.
    EXPECT_EQ(EventSystem::current(), a.system);
    h.StepFrames(1);
    EXPECT_EQ(NameOf(a.module->lookingAt()), "Target");
    EXPECT_EQ(b.module->lookingAt(), nullptr);

    EventSystem::SetCurrent(b.system);
    h.StepFrames(1);
    EXPECT_EQ(NameOf(b.module->lookingAt()), "Target");

    // A disabled module is not run; a second module on the object takes over.
    auto* spare = b.system->gameObject()->AddComponent<Engine::TestInputModule>();
    // Added while the first module is still enabled, which keeps its turn until the next line
    // switches it off.
    spare->SetPointerPosition({50, 50});
    b.module->SetEnabled(false);
    h.StepFrames(1);
    EXPECT_EQ(b.system->currentInputModule(), spare);
    EXPECT_EQ(NameOf(spare->lookingAt()), "Target");

    // With the current system disabled, the remaining enabled one takes its place.
    b.system->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), a.system);
}

TEST(EventSystem, TwoRuntimesKeepTheirOwnEventSystemsRaycastersAndSelections) {
    ZorvikTest::RuntimeHarness h1({.name = "one"});
    ZorvikTest::RuntimeHarness h2({.name = "two"});
    // Declared outside the scopes, because each pointer is made in one block and read again in a
    // later one.
    UiTest::Pointer p1, p2;
    GameObject* picked1 = nullptr;
    {
        // Makes the first runtime the one that static calls such as Create and current() act on,
        // until the block ends.
        auto scope = h1.Enter();
        p1 = MakeEventSystem();
        Canvas* screen = MakeCanvas("Screen", RenderMode::ScreenSpaceOverlay);
        picked1 = MakeImage("One", screen->gameObject(), {0, 0}, {100, 100})->gameObject();
        p1.module->SetPointerPosition({50, 50});
        p1.system->SetSelectedGameObject(picked1);
    }
    {
        auto scope = h2.Enter();
        // The first runtime already has an event system, but it must not show here.
        EXPECT_EQ(EventSystem::current(), nullptr);
        p2 = MakeEventSystem();
        Canvas* screen = MakeCanvas("Screen", RenderMode::ScreenSpaceOverlay);
        MakeImage("Two", screen->gameObject(), {0, 0}, {100, 100});
        p2.module->SetPointerPosition({50, 50});
        EXPECT_EQ(EventSystem::current(), p2.system);
        EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
        // Counts only this runtime's canvas; a shared list would hold two.
        EXPECT_EQ(EventSystem::raycasters().size(), 1u);
    }
    // Both are stepped before either is checked, so that a frame of one could show up in the
    // other's state.
    h1.StepFrames(1);
    h2.StepFrames(1);
    {
        auto scope = h1.Enter();
        EXPECT_EQ(EventSystem::current(), p1.system);
        EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), picked1);
        EXPECT_EQ(NameOf(p1.module->lookingAt()), "One");
    }
    {
        auto scope = h2.Enter();
        EXPECT_EQ(NameOf(p2.module->lookingAt()), "Two");
        // The selection made in the first runtime must not appear here, even after both have run.
        EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
    }
}

TEST(EventSystem, OverlaysSortByOrderAboveCameraCanvasesWhichSortByDistance) {
    ZorvikTest::RuntimeHarness h;
    auto pointer = MakeEventSystem();
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<Engine::Camera>();

    // World canvases 10 and 5 units ahead, each 100 units wide at scale 0.1 (10 m).
    auto world = [&](const char* name, float z) {
        Canvas* c = MakeCanvas(name, RenderMode::WorldSpace);
        auto* rt = c->GetComponent<Engine::RectTransform>();
        rt->SetSizeDelta({100, 100});
        c->transform()->SetLocalScale({0.1f, 0.1f, 0.1f});
        c->transform()->SetPosition({0, 0, z});
        auto* img = MakeImage(name, c->gameObject(), {0, 0}, {100, 100});
        // Stretches the image over the whole canvas, so that a ray through the middle of the
        // screen is sure to meet it.
        img->GetComponent<Engine::RectTransform>()->SetAnchorMax({1, 1});
        img->GetComponent<Engine::RectTransform>()->SetSizeDelta({0, 0});
        return c;
    };
    world("Far", 10);
    Canvas* nearCanvas = world("Near", 5);
    // The centre of the 2400 x 1080 screen, which looks straight along the camera's axis through
    // both canvases.
    pointer.module->SetPointerPosition({1200, 540});
    h.StepFrames(1);
    EXPECT_EQ(NameOf(pointer.module->lookingAt()), "Near");
    // A higher sorting order beats distance.
    world("Far", 10)->sortingOrder = 3;
    h.StepFrames(1);
    EXPECT_EQ(NameOf(pointer.module->lookingAt()), "Far");
    // One above Far's 3, so order puts Near in front again.
    nearCanvas->sortingOrder = 4;
    h.StepFrames(1);
    EXPECT_EQ(NameOf(pointer.module->lookingAt()), "Near");

    // Overlays come before camera canvases, the higher sorting order first,
    // whatever the order they were made in.
    Canvas* high = MakeCanvas("HighOverlay", RenderMode::ScreenSpaceOverlay, 5);
    // Covers x 1100 to 1300 and y 500 to 600, around the pointer, as do the other overlay images
    // below.
    MakeImage("High", high->gameObject(), {1100, 500}, {200, 100});
    Canvas* low = MakeCanvas("LowOverlay", RenderMode::ScreenSpaceOverlay, 1);
    MakeImage("Low", low->gameObject(), {1100, 500}, {200, 100});
    h.StepFrames(1);
    // High was made first but has order 5 against 1. With Low raised to 9, the result turns round.
    EXPECT_EQ(NameOf(pointer.module->lookingAt()), "High");
    low->sortingOrder = 9;
    h.StepFrames(1);
    EXPECT_EQ(NameOf(pointer.module->lookingAt()), "Low");

    // A nested canvas with its own raycaster sorts by its own order.
    Canvas* nested = MakeCanvas("Nested", RenderMode::ScreenSpaceOverlay, 20);
    // High becomes its root and parent, so its rectangle now comes from its own anchors. They are
    // stretched below to cover High, which keeps the image at the same pixels.
    nested->transform()->SetParent(high->transform(), false);
    // Without this the nested canvas would sort with its root's order, 5, and Low with 9 would
    // still win.
    nested->overrideSorting = true;
    auto* nestedRt = nested->GetComponent<Engine::RectTransform>();
    nestedRt->SetAnchorMin({0, 0});
    nestedRt->SetAnchorMax({1, 1});
    nestedRt->SetSizeDelta({0, 0});
    nestedRt->SetAnchoredPosition({0, 0});
    MakeImage("NestedImage", nested->gameObject(), {1100, 500}, {200, 100});
    h.StepFrames(1);
    EXPECT_EQ(NameOf(pointer.module->lookingAt()), "NestedImage");
}

TEST(EventSystem, WorldRaysHitFacingGraphicsInFrontOfTheirOrigin) {
    ZorvikTest::RuntimeHarness h;
    auto pointer = MakeEventSystem();
    Canvas* c = MakeCanvas("Board", RenderMode::WorldSpace);
    auto* rt = c->GetComponent<Engine::RectTransform>();
    rt->SetSizeDelta({100, 100});
    // At this scale 100 units become 1, so the board reaches from x -0.5 to 0.5 and from y 0.5 to
    // 1.5, at z = 3.
    c->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    c->transform()->SetPosition({0, 1, 3});
    MakeImage("Key", c->gameObject(), {50, 50}, {50, 50});  // the upper-right quarter: x 0..0.5, y 1..1.5

    // Points with a world ray instead of a screen position; the scene has no camera, so nothing
    // else could supply one.
    auto hit = [&](Vector3 from, Vector3 dir) {
        pointer.module->SetPointerRay(Engine::Ray(from, dir));
        h.StepFrames(1);
        return NameOf(pointer.module->lookingAt());
    };
    EXPECT_EQ(hit({0.25f, 1.25f, 0}, {0, 0, 1}), "Key");
    // From z = 0 straight to the board at z = 3.
    EXPECT_NEAR(pointer.module->pointerData()->pointerCurrentRaycast.distance, 3.0f, 1e-4f);
    // Meets the board left of its middle, where there is no key.
    EXPECT_EQ(hit({-0.25f, 1.25f, 0}, {0, 0, 1}), "none");
    // Behind the origin.
    EXPECT_EQ(hit({0.25f, 1.25f, 4}, {0, 0, 1}), "none");
    // From behind the board: it faces away.
    EXPECT_EQ(hit({0.25f, 1.25f, 6}, {0, 0, -1}), "none");
    // The ray is the same as before; only this setting lets it hit the key from the back.
    c->GetComponent<Engine::GraphicRaycaster>()->ignoreReversedGraphics = false;
    EXPECT_EQ(hit({0.25f, 1.25f, 6}, {0, 0, -1}), "Key");
    // A slanted ray.
    EXPECT_EQ(hit({0, 1, 0}, {0.25f, 0.25f, 3}), "Key");
}

TEST(EventSystem, ACameraCanvasStandsAtItsPlaneDistanceAndMapsScreenPixelsAsAnOverlayWould) {
    ZorvikTest::RuntimeHarness h;
    auto pointer = MakeEventSystem();
    GameObject* camGo = GameObject::Create("UiCamera");
    auto* cam = camGo->AddComponent<Engine::Camera>();
    camGo->transform()->SetPosition({1, 2, -3});
    Canvas* c = MakeCanvas("CameraCanvas", RenderMode::ScreenSpaceCamera);
    c->worldCamera = cam;
    c->planeDistance = 10;
    c->UpdateScreenRect();

    EXPECT_EQ(c->eventCamera(), cam);
    const Vector3 centre = c->transform()->position();
    // The camera looks along z without any turn, so the canvas stands 10 ahead of it: -3 + 10 = 7.
    EXPECT_NEAR(centre.x, 1, 1e-4);
    EXPECT_NEAR(centre.y, 2, 1e-4);
    EXPECT_NEAR(centre.z, 7, 1e-4);
    // It fills the view: 2 * 10 * tan(30 degrees) high.
    const auto corners = c->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    // Corners 0 and 1 are the lower and upper left ones. The expected height is about 11.547 world
    // units.
    EXPECT_NEAR(corners[1].y - corners[0].y, 20.0f * std::tan(3.14159265f / 6.0f), 1e-3);

    Image* button = MakeImage("Button", c->gameObject(), {100, 100}, {200, 100});
    const Engine::Rect onScreen = Engine::RectTransformUtility::ScreenRect(*button->rectTransform(), cam);
    // The button was placed in pixels from the lower left corner, and projecting its world corners
    // through the camera must give those same pixels back.
    EXPECT_NEAR(onScreen.x, 100, 0.05);
    EXPECT_NEAR(onScreen.y, 100, 0.05);
    EXPECT_NEAR(onScreen.width, 200, 0.05);
    EXPECT_NEAR(onScreen.height, 100, 0.05);

    pointer.module->SetPointerPosition({150, 150});
    h.StepFrames(1);
    EXPECT_EQ(NameOf(pointer.module->lookingAt()), "Button");
    // On the canvas's plane, along the slanted ray through that pixel.
    const Engine::RaycastResult& hit = pointer.module->pointerData()->pointerCurrentRaycast;
    // The hit refers to the module's own pointer data, so it is read before another frame can
    // change it.
    EXPECT_NEAR(hit.worldPosition.z, 7.0f, 1e-3f);
    // The plane is 10 away straight ahead; a pixel near the corner is reached along a slanted,
    // longer path.
    EXPECT_GT(hit.distance, 10.0f);
    // The button ends at x = 300, so this pixel lies just beyond it.
    pointer.module->SetPointerPosition({350, 150});
    h.StepFrames(1);
    EXPECT_EQ(pointer.module->lookingAt(), nullptr);

    // It follows its camera when canvases lay out, after the frame's updates
    // (the pointer sees the new place from the next frame on).
    camGo->transform()->SetPosition({0, 0, 40});
    pointer.module->SetPointerPosition({150, 150});
    h.StepFrames(1);
    // One frame is enough for the canvas itself: 40 + 10 = 50.
    EXPECT_NEAR(c->transform()->position().z, 50, 1e-3);
    h.StepFrames(1);
    EXPECT_EQ(NameOf(pointer.module->lookingAt()), "Button");
    // The second frame's ray meets the canvas where the first frame's layout put it.
    EXPECT_NEAR(pointer.module->pointerData()->pointerCurrentRaycast.worldPosition.z, 50.0f, 1e-3f);
}

}  // namespace
