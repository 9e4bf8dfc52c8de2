// Selection of 3D objects by the interaction controller's one ray: enter,
// tap, back, exit in the order the pointer gives them, registration errors,
// the phone-viewer profile's double tap, and the one input-disabled count.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/XRScript.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/input/InputDevice.h"
#include "platform/physics/BoxCollider.h"
#include "support/RuntimeHarness.h"
#include "ui/input/InputHandler.h"
#include "ui/input/InteractionController.h"
#include "xr/XRSystemControl.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"

using Zorvik::InteractionController;
using Zorvik::InteractionObject;
using Reality = Zorvik::ZorvikDynamicReality::Reality;

namespace {

// An interactable that writes down what it is told.
class Journal : public Engine::Behaviour, public InteractionObject {
public:
    // Borrowed from the World, not owned. Note writes through it unchecked, so it has to be set
    // before the first event; World::Listen does so as it adds the component.
    std::vector<std::string>* events = nullptr;
    std::string tag;
    void Note(const char* what) { events->push_back(tag + what); }
    void OnEnter() override { Note("enter"); }
    void OnExit() override { Note("exit"); }
    void OnCancel() override { Note("cancel"); }
    void OnTap() override { Note("tap"); }
    void OnBack() override { Note("back"); }
};

enum class View { Stereo, Phone, AR };

struct World {
    ZorvikTest::RuntimeHarness h;
    InteractionController* controller = nullptr;
    Engine::InputDevice& device = Engine::InputDevice::Instance();
    std::vector<std::string> events;

    explicit World(View view) {
        h.Log().SetCapture(true);
        const Reality r = view == View::Stereo ? Reality::Virtual : view == View::AR ? Reality::Augmented
                                                                                     : Reality::MagicWindow;
        // Set before the rig is instantiated, so its components start in the chosen view and not
        // in one left from before.
        ZorvikTest::SetCurrentReality(r);
        ZorvikTest::SetTargetReality(r);
        ZorvikTest::SetStereo(view == View::Stereo);
        // The app's rig, with its gesture reader and interaction controller.
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
        controller = InteractionController::instance();
        h.StepFrames(1);
        Engine::Camera* mono = Zorvik::Head::instance()->MonoCamera();
        // The pointer rests at the centre of the mono camera, on the line along which Ahead places
        // its boxes; the step after lets the rig take the position in.
        device.SetMousePosition({mono->pixelWidth() / 2.0f, mono->pixelHeight() / 2.0f, 0});
        h.StepFrames(1);
    }
    Engine::Transform* Camera() const {
        auto* head = Zorvik::Head::instance();
        return Zorvik::ZorvikDynamicReality::isMagicWindow() ? head->MonoCamera()->transform()
                                                            : head->ActiveCameraTransform();
    }
    // A point on the pointer's line, or well off it.
    Engine::Vector3 Ahead(float metres = 5) const { return Camera()->position() + Camera()->forward() * metres; }
    Engine::Vector3 Aside() const { return Ahead() + Camera()->right() * 50; }

    // Gives the box what selection asks for: a collider, without which RegisterObject throws, and
    // a layer that the rig's ray hits. It is neither registered nor given a listener here.
    Engine::GameObject* Box(const std::string& name, const Engine::Vector3& at) {
        auto* go = Engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<Engine::BoxCollider>();
        go->SetLayer(InteractionController::InteractionLayer());
        return go;
    }
    Journal* Listen(Engine::GameObject* go, const std::string& tag) {
        auto* j = go->AddComponent<Journal>();
        j->events = &events;
        j->tag = tag;
        return j;
    }
    // The buttons are let go after the step, so the controller sees the release in the next frame
    // that is stepped, not in this one.
    void Frame(bool select = false, bool back = false) {
        device.SetButton("Tap", select);
        device.SetButton("Fire2", back);
        h.StepFrames(1);
        device.SetButton("Tap", false);
        device.SetButton("Fire2", false);
    }
    // Empties the journal as it reads it, so each expectation covers what happened since the last
    // Take.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

using V = std::vector<std::string>;

TEST(InteractionController, ThePointerEntersWithoutAPressTapsWithoutEnteringAndAlwaysExits) {
    World w(View::Stereo);
    auto* box = w.Box("Box", w.Aside());
    w.controller->RegisterObject(box, w.Listen(box, ""));
    w.Frame();
    EXPECT_EQ(w.Take(), V{});

    box->transform()->SetPosition(w.Ahead());
    // The box's arrival and the press fall in the same frame: the tap goes out at once, while
    // enter waits for a frame without a press. A listener can therefore hear a tap before its
    // enter.
    w.Frame(true);
    EXPECT_EQ(w.Take(), V{"tap"}) << "a press in the arrival frame taps without entering";
    ASSERT_NE(w.controller->LastHitObj(), nullptr);
    EXPECT_EQ(w.controller->LastHitSceneObject(), box);
    w.h.StepFrames(1);  // the button's release frame
    EXPECT_EQ(w.Take(), V{"enter"}) << "the first frame without a press enters";
    w.Frame();
    EXPECT_EQ(w.Take(), V{}) << "an entered object is entered once";
    w.Frame(true);
    w.h.StepFrames(1);
    EXPECT_EQ(w.Take(), V{"tap"}) << "a tap leaves it entered";
    w.Frame(false, true);
    EXPECT_EQ(w.Take(), V{"back"});
    // In cancel mode the object under the pointer hears cancel in each frame, so two frames give
    // two; the mode holds until it is set back.
    w.controller->setCancel(true);
    w.Frame();
    w.Frame();
    EXPECT_EQ(w.Take(), (V{"cancel", "cancel"})) << "cancel mode, every frame";
    w.controller->setCancel(false);

    box->transform()->SetPosition(w.Aside());
    w.Frame();
    EXPECT_EQ(w.Take(), V{"exit"});
    EXPECT_EQ(w.controller->LastHitObj(), nullptr);
}

TEST(InteractionController, TwoRegistrationsOfOneObjectBothHearAndUnregisteringTakesTheFirst) {
    World w(View::Stereo);
    auto* box = w.Box("Box", w.Ahead());
    Journal* a = w.Listen(box, "a.");
    Journal* b = w.Listen(box, "b.");
    w.controller->RegisterObject(box, a);
    w.controller->RegisterObject(box, b);
    // The list is now a, b, a: duplicates are kept, not merged, and events go out in list order.
    w.controller->RegisterObject(box, a);
    w.Frame();
    EXPECT_EQ(w.Take(), (V{"a.enter", "b.enter", "a.enter"}));
    // Drops entry 0 of a, b, a and leaves b, a. The listener a exits once for the entry taken and
    // is still registered through the other, so the tap below reaches b first and then a.
    w.controller->UnregisterObject(box, a);
    EXPECT_EQ(w.Take(), V{"a.exit"}) << "an active registration exits as it goes";
    ASSERT_EQ(w.controller->interactionObjects().size(), 2u);
    EXPECT_EQ(w.controller->interactionObjects()[0].interactionObject, b) << "only the first match went";
    EXPECT_TRUE(w.controller->IsRegistered(a));
    w.Frame(true);
    EXPECT_EQ(w.Take(), (V{"b.tap", "a.tap"}));
}

TEST(InteractionController, AColliderOnAChildOfTheRegisteredObjectIsNoHit) {
    World w(View::Stereo);
    auto* parent = w.Box("Parent", w.Aside());
    auto* child = w.Box("Child", w.Ahead());
    child->transform()->SetParent(parent->transform(), true);
    w.controller->RegisterObject(parent, w.Listen(parent, ""));
    // Both kinds of frame are tried, since a press would give a tap and a frame without one would
    // give an enter. The ray meets the child, whose registered parent is off the line.
    w.Frame(true);
    w.Frame();
    EXPECT_EQ(w.Take(), V{});
    EXPECT_EQ(w.controller->LastHitObj(), nullptr);
}

TEST(InteractionController, RegisteringAndUnregisteringRefuseWithTheirTexts) {
    World w(View::Stereo);
    auto* bare = Engine::GameObject::Create("Bare");
    auto* listener = w.Listen(bare, "");
    // Returns the text of the std::invalid_argument that the call throws, or "no error" when it
    // throws nothing. An exception of another type is not caught here and fails the test.
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { w.controller->RegisterObject(bare, listener); }),
              "Registering an object requires a collider Bare (GameObject)");
    auto* box = w.Box("Box", w.Ahead());
    EXPECT_EQ(message([&] { w.controller->RegisterObject(box); }),
              "Registering an object requires it have a InteractionObject Box (GameObject)");
    EXPECT_EQ(message([&] { w.controller->UnregisterObject(box, listener); }),
              "Unregistering an object that wasn't registered (Box (GameObject))");
    EXPECT_TRUE(w.controller->interactionObjects().empty()) << "the list is unchanged";
    w.controller->RegisterObject(box, w.Listen(box, ""));
    EXPECT_EQ(w.controller->interactionObjects().size(), 1u);
    w.controller->RegisterObject(bare->AddComponent<Engine::BoxCollider>()->gameObject());
    EXPECT_EQ(w.controller->interactionObjects().back().interactionObject, listener)
        << "none given: the object's own interaction object";
}

TEST(InteractionController, ThePhoneViewerProfileCastsOnlyOnADoubleTapAndEveryFrameInAR) {
    {
        World w(View::Phone);
        auto* box = w.Box("Box", w.Ahead());
        w.controller->RegisterObject(box, w.Listen(box, ""));
        w.Frame();
        w.Frame(true);
        w.Frame();
        // Lets the single press grow older than 0.2 s; otherwise the next one would pair with it
        // and count as the second of a double tap.
        w.h.StepSeconds(0.5);
        EXPECT_EQ(w.Take(), V{}) << "nothing is hovered and a single tap selects nothing";
        w.Frame(true);
        w.Frame();
        w.Frame(true);
        EXPECT_TRUE(w.controller->doubleTapped());
        // No enter comes with it: the frame that casts is also a press frame, and a press taps
        // without entering.
        EXPECT_EQ(w.Take(), V{"tap"}) << "the second press within 0.2 s casts and taps";
        w.Frame();
        EXPECT_FALSE(w.controller->doubleTapped());
        // Keeps the next press from pairing with the double tap before; the two after it are then
        // 0.25 s apart, over the limit of 0.2 s.
        w.h.StepSeconds(0.3);
        w.Frame(true);
        w.h.StepSeconds(0.25);
        w.Frame(true);
        EXPECT_EQ(w.Take(), V{}) << "presses 0.25 s apart are no double tap";
    }
    {
        World w(View::AR);
        auto* box = w.Box("Box", w.Ahead());
        w.controller->RegisterObject(box, w.Listen(box, ""));
        // In AR the pointer is the finger: it rests on the screen's centre.
        const Engine::Vector3 centre = w.device.frame().mousePosition;
        w.device.TouchDown(0, {centre.x, centre.y});
        w.h.StepFrames(1);
        w.device.TouchUp(0);
        w.h.StepFrames(2);
        const V touched = w.Take();
        // How many events the touch gives is left open; what counts is that the last is an enter,
        // with the finger already gone.
        ASSERT_FALSE(touched.empty());
        EXPECT_EQ(touched.back(), "enter") << "the lifted finger's place is kept";
        w.Frame();
        EXPECT_EQ(w.Take(), V{});
        box->transform()->SetPosition(w.Aside());
        w.Frame();
        EXPECT_EQ(w.Take(), V{"exit"}) << "in AR every frame casts";
    }
}

TEST(InteractionController, OnThePhoneViewerProfileTwoFingerTapsWithinAFifthOfASecondTapTheObject) {
    World w(View::Phone);
    auto* box = w.Box("Box", w.Ahead());
    w.controller->RegisterObject(box, w.Listen(box, ""));
    // Only the screen: the finger is the tap button.
    auto touch = [&](double after_s) {
        // The gap between two presses is the one frame the finger is down plus after_s. With 0.1
        // that stays within 0.2 s, with 0.2 the extra frame takes it over.
        w.device.TouchDown(0, {10, 10});
        w.h.StepFrames(1);
        w.device.TouchUp(0);
        w.h.StepSeconds(after_s);
    };
    w.h.StepSeconds(1);
    touch(0.1);
    EXPECT_EQ(w.Take(), V{}) << "one tap selects nothing";
    touch(0.5);
    EXPECT_EQ(w.Take(), V{"tap"}) << "the second touch within 0.2 s casts and taps";
    touch(0.2);
    touch(0.5);
    EXPECT_EQ(w.Take(), V{}) << "touches more than 0.2 s apart";
}

TEST(InteractionController, TheOneCountSwitchesSelectionOffAndNeverGoesBelowZero) {
    World w(View::Stereo);
    InteractionController::EnableInput();
    EXPECT_EQ(InteractionController::inputDisabledCount(), 0) << "EnableInput at 0 leaves 0";
    auto* box = w.Box("Box", w.Ahead());
    w.controller->RegisterObject(box, w.Listen(box, ""));
    Zorvik::InputHandler::disableAllInput();
    EXPECT_TRUE(InteractionController::inputDisabled());
    // A press frame and a plain one, which would give tap and enter with input on. After input is
    // switched on again just enter comes: the press made meanwhile is not kept.
    w.Frame(true);
    w.Frame();
    EXPECT_EQ(w.Take(), V{}) << "nothing is selected while input is off";
    Zorvik::InputHandler::enableAllInput();
    w.Frame();
    EXPECT_EQ(w.Take(), V{"enter"});
}

TEST(InteractionController, TheRigsControllerHitsBothInteractionLayersOnly) {
    World w(View::Stereo);
    const int layers[] = {0, InteractionController::InteractionLayer(), InteractionController::InteractionNoReticuleLayer()};
    const V expected[] = {V{}, V{"enter"}, V{"enter"}};
    for (int i = 0; i < 3; ++i) {
        auto* box = w.Box("Box" + std::to_string(i), w.Ahead(5.0f + i * 3.0f));
        // Box sets the interaction layer itself, so the layer under test has to be set after it.
        box->SetLayer(layers[i]);
        Journal* j = w.Listen(box, "");
        w.controller->RegisterObject(box, j);
        w.Frame();
        EXPECT_EQ(w.Take(), expected[i]) << "layer " << layers[i];
        // A box that was entered exits as it is unregistered, and the Take below throws that event
        // away. The box is then destroyed, or at 5 m it would stand in front of those at 8 and 11
        // m.
        w.controller->UnregisterObject(box, j);
        w.Take();
        Engine::Object::DestroyImmediate(box);
    }
}

TEST(InteractionController, TheCountAndLayersBelongToTheRuntime) {
    ZorvikTest::RuntimeHarness a;
    // The count is raised in a, before b exists, so that b's 0 can be told from a shared count.
    InteractionController::DisableInput();
    EXPECT_EQ(InteractionController::InteractionLayer(), 10);
    EXPECT_EQ(InteractionController::InteractionNoReticuleLayer(), 11);
    {
        ZorvikTest::RuntimeHarness b;
        EXPECT_EQ(InteractionController::inputDisabledCount(), 0);
    }
    // Makes a the current runtime again, and its count is still the 1 set before b came and went.
    auto scope = a.Enter();
    EXPECT_EQ(InteractionController::inputDisabledCount(), 1);
}

}  // namespace
