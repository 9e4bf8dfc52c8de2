// The AR start-up through the real reality switch, AR support and the
// shipped "ARStartupMenu": the experience shrinks away, taps on a surface
// place it and bring the finish bubble once, flat on the phone's screen
// where a finger presses it, the first time the controls dialog follows (its
// OK pressed where the screen shows it) and records "ARModeSwitch", a
// profile that has it finishes
// at once, a switch back to VR removes the UI, and a second start-up is
// refused while one is open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ar/ARPlacementWorld.h"
#include "ar/ARPlaneHandler.h"
#include "ar/ARRaycaster.h"
#include "ar/ARStartup.h"
#include "backend/Profile.h"
#include "foundation/SupportedControls.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/input/InputDevice.h"
#include "platform/ui/UiReadBack.h"
#include "support/DialogAnswers.h"
#include "support/InView.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/VRBox.h"

namespace {

using ARTest::ARPlacementWorld;
using Engine::Vector2;
using Engine::Vector3;
using Zorvik::ARStartup;

// Where a finger presses the bubble on the phone's screen.
bool Pressable(const Zorvik::BubbleNode2* bubble) {
    return bubble && Zorvik::LabelledBubbles::Pressable(Engine::UiReadBack::OfScreen(), bubble);
}

// A profile with or without the AR controls flag, AR entered with the
// start-up, and one surface found ahead and below.
struct StartUp : ARPlacementWorld {
    Zorvik::Profile* profile = nullptr;
    explicit StartUp(bool seenControls = false) : ARPlacementWorld(true, true) {
        h.Build([&] {
            profile = Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
            nlohmann::json completed = nlohmann::json::object();
            if (seenControls) completed["ARModeSwitch"] = true;
            profile->profile = nlohmann::json{{"completed", completed}};
        });
        dr->switchToAR(false);
        h.RunUntil([&] { return ARStartup::Open(); }, 300);
    }
    ARStartup* Menu() {
        for (ARStartup* s : Engine::Object::FindObjectsOfType<ARStartup>(true))
            if (s->enabled()) return s;
        return nullptr;
    }
    std::vector<Zorvik::BubbleNode2*> Bubbles(const std::string& name) {
        std::vector<Zorvik::BubbleNode2*> found;
        for (auto* b : Engine::Object::FindObjectsOfType<Zorvik::BubbleNode2>(true))
            if (b->gameObject()->name() == name && b->gameObject()->activeInHierarchy()) found.push_back(b);
        return found;
    }
    // A surface reported by the platform, shown and faded in.
    Zorvik::ARPlaneHandler* Surface() {
        AddSurface(1, Vector3(0, -1, 3), 2, 2);
        h.StepSeconds(1);
        return planes().HandlerOf("1");
    }
    void Tap(const Vector3& world) {
        const Vector3 p = camera()->WorldToScreenPoint(world);
        Engine::InputDevice& device = Engine::InputDevice::Instance();
        device.SetMousePosition(Vector3(p.x, p.y, 0));
        device.TouchDown(0, Vector2(p.x, p.y));
        h.StepFrames(2);
        device.TouchUp(0);
        h.StepFrames(2);
    }
    void Finish() {
        ARStartup* menu = Menu();
        ASSERT_TRUE(menu && menu->m_accept_node);
        menu->m_accept_node->OnSelect(Zorvik::SupportedControls{});
        h.StepFrames(2);
    }
};

TEST(ARStartup, TheFirstTimeATapPlacesTheSceneAndTheControlsDialogRecordsTheFlag) {
    StartUp w;
    ASSERT_TRUE(ARStartup::Open());
    ASSERT_NE(w.Menu(), nullptr);
    EXPECT_FLOAT_EQ(w.scene().CurrentScale, 0.00001f) << "the experience is shrunk away";
    EXPECT_EQ(w.ar->ARRaycaster()->m_mode, Zorvik::ARRaycaster::Mode::Auto);
    ASSERT_TRUE(w.Menu()->m_tip_box);
    EXPECT_TRUE(w.Bubbles("AR_INTRO_DONE").empty()) << "the finish bubble waits for a surface";
    EXPECT_FALSE(w.ar->isARSetupComplete());

    Zorvik::ARPlaneHandler* surface = w.Surface();
    ASSERT_NE(surface, nullptr);
    w.Tap(surface->ARPlane->position());
    EXPECT_EQ(w.scene().AlignPlane ? w.scene().AlignPlane->m_handler.get() : nullptr, surface);
    ASSERT_EQ(w.Bubbles("AR_INTRO_DONE").size(), 1u);
    Zorvik::BubbleNode2* finish = w.Bubbles("AR_INTRO_DONE").front();
    EXPECT_TRUE(w.h.RunUntil([&] { return Pressable(finish); }, 300))
        << "the finish bubble is not where a finger presses it: " << ZorvikTest::WhereDrawn(finish);
    w.Tap(surface->ARPlane->position());
    EXPECT_EQ(w.Bubbles("AR_INTRO_DONE").size(), 1u) << "one finish bubble, however many taps";
    ASSERT_TRUE(w.h.RunUntil([&] { return w.scene().isSynced(); }, 900));
    EXPECT_GT(w.scene().CurrentScale, 0.05f);

    w.Finish();
    EXPECT_FALSE(ARStartup::Open());
    EXPECT_FALSE(ARStartup::Finished()) << "the controls dialog comes first";
    Zorvik::DialogBox* dialog = ZorvikTest::LastDialog();
    ASSERT_NE(dialog, nullptr);
    // Opened before the switch announces the phone's view, it still lies on the screen.
    EXPECT_TRUE(w.h.RunUntil([&] { return Pressable(dialog->ButtonBubble(Zorvik::DialogButtons::OK)); }, 300))
        << "the controls dialog's OK is not where a finger presses it: "
        << ZorvikTest::WhereDrawn(dialog->ButtonBubble(Zorvik::DialogButtons::OK));
    EXPECT_FALSE(w.profile->HasCompleted("ARModeSwitch"));
    ZorvikTest::PressDialog(dialog, Zorvik::DialogButtons::OK);
    w.h.StepFrames(2);
    EXPECT_TRUE(ARStartup::Finished());
    EXPECT_TRUE(w.profile->HasCompleted("ARModeSwitch"));
    EXPECT_EQ(w.ar->ARRaycaster()->m_mode, Zorvik::ARRaycaster::Mode::Manual);
    EXPECT_TRUE(w.ar->isARSetupComplete());
    // The menu object goes two seconds later.
    Engine::Ref<Engine::GameObject> menu(w.Menu() ? w.Menu()->gameObject() : nullptr);
    EXPECT_TRUE(w.h.RunUntil([&] { return !menu; }, 200));
}

TEST(ARStartup, AProfileThatHasSeenTheControlsFinishesWithoutADialog) {
    StartUp w(true);
    w.Tap(w.Surface()->ARPlane->position());
    w.Finish();
    EXPECT_TRUE(ARStartup::Finished());
    EXPECT_TRUE(ZorvikTest::OpenDialogs().empty());
}

TEST(ARStartup, SwitchingToVRWhileOpenRemovesTheUIAndClearsOpen) {
    StartUp w;
    w.Tap(w.Surface()->ARPlane->position());
    ARStartup* menu = w.Menu();
    ASSERT_TRUE(menu && menu->m_accept_node && menu->m_tip_box);
    Engine::Ref<Zorvik::BubbleNode2> accept(menu->m_accept_node.get());
    w.LeaveAR();
    EXPECT_FALSE(ARStartup::Open());
    EXPECT_FALSE(menu->m_accept_node);
    EXPECT_FALSE(menu->m_tip_box);
    EXPECT_TRUE(w.h.RunUntil([&] { return !accept; }, 120));
}

TEST(ARStartup, ASecondStartUpWhileOneIsOpenIsRefused) {
    StartUp w;
    ARStartup* first = w.Menu();
    ASSERT_NE(first, nullptr);
    Engine::GameObject* second = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ARStartupMenu"));
    w.h.ExpectLogged("AR Startup menu already open!", Engine::LogType::Error);
    EXPECT_FALSE(second->GetComponent<ARStartup>()->enabled());
    EXPECT_TRUE(ARStartup::Open());
    EXPECT_TRUE(first->m_tip_box) << "the open one is left alone";
    EXPECT_FLOAT_EQ(w.scene().CurrentScale, 0.00001f);
}

TEST(ARStartup, WithoutTutorialsTheFinishBubbleIsThereAtOnceAndTheSceneKeepsItsSize) {
    StartUp w(true);
    w.Tap(w.Surface()->ARPlane->position());
    w.Finish();
    ASSERT_TRUE(w.h.RunUntil([&] { return w.ar->isARSetupComplete() && w.scene().isSynced(); }, 900));
    const float placed = w.scene().CurrentScale;
    ARStartup::SetDisplayTutorials(false);
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ARStartupMenu"));
    EXPECT_TRUE(ARStartup::Open());
    EXPECT_EQ(w.Bubbles("AR_INTRO_DONE").size(), 1u);
    w.h.StepFrames(10);
    EXPECT_NEAR(w.scene().CurrentScale, placed, 1e-4f);
}

}  // namespace
