// A tap on a registered object fires its animator's trigger: always, or
// only while some layer is in the named state.

#include <gtest/gtest.h>

#include "experiences/ExperienceWorld.h"
#include "experiences/sync/AnimTriggerFromUITap.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "ui/input/InteractionController.h"

using namespace Zorvik;

namespace {

// The animator sits on the parent and the three tap components on its children, so a trigger that
// gets set also shows that a component reaches the animator above it. OnTap is called directly,
// without a ray hitting the colliders.
TEST(AnimTriggerFromUITap, ATapFiresTheTriggerInItsStateOnly) {
    ZorvikTest::ExperienceWorld w(false);
    Engine::Animator* animator = nullptr;
    AnimTriggerFromUITap *always = nullptr, *inState = nullptr, *early = nullptr;
    w.h.Build([&] {
        auto* prop = Engine::GameObject::Create("Jukebox");
        animator = prop->AddComponent<Engine::Animator>();
        animator->layers = {"Base Layer", "Lights"};
        animator->states = {"Idle", "Playing"};
        animator->triggers = {"Spin", "Glow"};
        auto* button = Engine::GameObject::Create("Button", prop->transform());
        button->AddComponent<Engine::BoxCollider>();
        always = button->AddComponent<AnimTriggerFromUITap>();
        // m_inState is left unset here, so this one fires whatever state the layers are in.
        always->m_trigger = "Spin";
        auto* lever = Engine::GameObject::Create("Lever", prop->transform());
        lever->AddComponent<Engine::BoxCollider>();
        inState = lever->AddComponent<AnimTriggerFromUITap>();
        inState->m_inState = "Playing";
        inState->m_trigger = "Glow";
        // Woken before the controller exists: it registers once there is one.
        auto* knob = Engine::GameObject::Create("Knob", prop->transform());
        knob->AddComponent<Engine::BoxCollider>();
        early = knob->AddComponent<AnimTriggerFromUITap>();
        early->m_trigger = "Spin";
    });
    w.h.StepFrames(1);
    // Without a controller there is nothing to register with; the component has to try again
    // later, which the step after the controller's creation checks for all three.
    EXPECT_FALSE(early->registered);
    w.h.Build([&] { Engine::GameObject::Create("Interaction")->AddComponent<InteractionController>(); });
    w.h.StepFrames(1);
    for (AnimTriggerFromUITap* tap : {always, inState, early})
        EXPECT_TRUE(InteractionController::instance()->IsRegistered(tap));

    always->OnTap();
    w.h.ExpectLogged("Triggering Spin");
    EXPECT_TRUE(animator->IsTriggerSet("Spin"));

    // Layer 0 is in Idle and nothing has put layer 1 into Playing, so the tap must only log its
    // refusal.
    animator->Play("Idle", 0);
    inState->OnTap();
    w.h.ExpectLogged("Not in state Playing");
    EXPECT_FALSE(animator->IsTriggerSet("Glow"));
    // Layer 0 stays in Idle while layer 1 enters Playing, so a check of the first layer alone
    // would fail here.
    animator->Play("Playing", 1);  // any layer will do
    inState->OnTap();
    w.h.ExpectLogged("In state Playing, triggering Glow");
    EXPECT_TRUE(animator->IsTriggerSet("Glow"));

    // Disabled: unregistered.
    inState->SetEnabled(false);
    EXPECT_FALSE(InteractionController::instance()->IsRegistered(inState));
}

}  // namespace
