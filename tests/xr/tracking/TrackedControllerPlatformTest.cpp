// A tracked hand as a scripted headset platform drives it through the
// tracking support: the support feeds its own pose to the controller, so a
// support at exactly (0, 0, 0) gives an invalid hand that the avatar does not
// take; a still hand becomes idle after 2.5 s, its model fades out and the
// avatar lets go of it until it moves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "avatar/live/AvatarIK.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Profile.h"
#include "foundation/EventHandlers.h"
#include "onboarding/Onboarding.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "support/ScriptedTrackablePlatform.h"
#include "support/AvatarRig.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "support/XRScript.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/input/DragToLook.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/tracking/ITrackablePlatform.h"
#include "xr/tracking/PositionalTrackingSupport.h"
#include "xr/tracking/TrackedController.h"

namespace {

using Engine::Vector3;
using Zorvik::IKNode;
using Zorvik::PositionalTrackingSupport;

// No hand device is described, so the right hand exists only because the platform below reports it
// in its nodes.
constexpr const char* kDevice =
    R"({"device": {"uniqueIdentifier": "hands"}, "xr": {"loaders": [{"name": "Viewer", "display": "Viewer Display",
        "input": "Viewer Input", "devices": ["Head"], "originModes": ["Device", "Floor"], "origin": "Floor"}]}})";

// A headset that tracks the right hand and leaves its pose to the support.
struct RightHandPlatform : ZorvikTest::ScriptedTrackablePlatform {
    // With customUpdate off the platform writes no pose of its own, and the support passes on its
    // own position instead. The test can therefore move the hand by moving the support. The hand
    // is reported from the start, so loading the support is enough to create its controller.
    RightHandPlatform() {
        hasActive = false;
        lostMessage.clear();
        nodes = IKNode::Right_Hand;
        customUpdate = false;
    }
};

std::shared_ptr<Engine::Template> ControllerTemplate() { return ZorvikTest::TrackedControllerTemplate(true); }

// A single renderer is enough here, as the test follows the alpha of one material.
std::shared_ptr<Engine::Template> ModelTemplate() {
    return Engine::Template::FromJson(
        {{"name", "Model"},
         {"components", {{{"type", "Engine.MeshRenderer"}, {"fields", {{"sharedMaterials", {{{"resource", "hubMaterial"}}}}}}}}}});
}

// The steps build on each other and cannot be reordered: an invalid hand, a valid one, an idle
// one, then a moving one, all with the same controller and the same model.
TEST(TrackedControllerOnAPlatform, AZeroPoseIsNotTakenAndAStillHandGoesIdleFadesAndIsLetGoUntilItMoves) {
    ZorvikTest::HarnessOptions options;
    options.deviceDescription = kDevice;
    ZorvikTest::RuntimeHarness h(options);
    RightHandPlatform platform;
    platform.controller = ControllerTemplate();
    platform.rightModel = ModelTemplate();
    h.Build([&] {
        auto* body = Engine::GameObject::Create("Body");
        auto* head = Engine::GameObject::Create("Head", body->transform());
        auto* rig = head->AddComponent<Zorvik::CameraRig>();
        rig->MonoCamera = Engine::GameObject::Create("Mono", head->transform())->AddComponent<Engine::Camera>();
        rig->leftEye = Engine::GameObject::Create("Left", head->transform())->AddComponent<Engine::Camera>();
        rig->rightEye = Engine::GameObject::Create("Right", head->transform())->AddComponent<Engine::Camera>();
        auto* drag = Engine::GameObject::Create("DragLook", head->transform())->AddComponent<Zorvik::DragToLook>();
        auto* h2 = head->AddComponent<Zorvik::Head>();
        h2->CameraRig = rig;
        h2->DragLook = drag;
        ZorvikTest::EnsureRealitySwitch();
        auto* profile = Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
        // Onboarding is already complete in the profile, so its start-up rules do not interfere
        // with the view or the hand.
        profile->profile = nlohmann::json{{"completed", {{"onboarding", true}}}};
    });
    h.StepFrames(1);
    ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
    ZorvikTest::SetStereo(true);
    ASSERT_FALSE(Zorvik::ZorvikDynamicReality::isMagicWindow());

    AvatarRig::Rig avatar;
    h.Build([&] { avatar = AvatarRig::Build(true, "Me"); });
    // The avatar is set up before the support is loaded and is its own local instance by the time
    // a controller looks for one.
    avatar.avatar->m_ik = Engine::Ref<Zorvik::AvatarIK>(avatar.ik);
    avatar.avatar->_internal_init();
    h.StepFrames(2);

    PositionalTrackingSupport* s = nullptr;
    h.Build([&] { s = PositionalTrackingSupport::Load(&platform, true); });
    h.StepFrames(2);
    ASSERT_TRUE(s && s->RightController);
    Zorvik::TrackedController* right = s->RightController.get();
    Zorvik::ZorvikAvatar::LocalAvatarChanged changed;
    changed.m_avatar = Engine::Ref<Zorvik::ZorvikAvatar>(avatar.avatar);
    // Sent only once the controller exists, because the event binds the controllers present at
    // that moment; the owner is checked straight after it.
    Zorvik::EventHandlers::Send(changed);
    ASSERT_EQ(right->Owner(), avatar.avatar);
    // The model stays hidden until this event arrives, whatever the profile says, and the alpha of
    // 1 expected below would never be reached.
    Zorvik::EventHandlers::Send(Zorvik::Onboarding::OnboardingStateChange(Zorvik::Onboarding::OnboardingState::EndOnboarding));
    // Ranges that show the model fully wherever the hand is.
    s->m_controller_visibility_range = Engine::Vector2(-1.0f, -0.5f);
    s->m_controller_to_head_fade_range = Engine::Vector2(-1.0f, -0.5f);

    // Load put the support at exactly (0, 0, 0): the hand it feeds is invalid.
    h.StepFrames(2);
    EXPECT_FALSE(right->position_IsValid());
    EXPECT_FALSE(avatar.ik->m_right_controller) << "an invalid hand does not drive the avatar";

    // Any position other than exact zero makes the hand valid. This is also where the hand starts
    // to lie still, so the idle time runs from here.
    s->transform()->SetLocalPosition(Vector3(0.2f, 1.1f, 0.3f));
    h.StepFrames(2);
    EXPECT_TRUE(right->position_IsValid());
    EXPECT_EQ(avatar.ik->m_right_controller.get(), right) << "valid again: the support gives it to the avatar";
    EXPECT_TRUE(s->isHandActive(false));
    // The same material is watched to the end, since fading changes its alpha and does not replace
    // it.
    const Engine::Material* material = s->m_right_model.m_instance_material.get();
    ASSERT_TRUE(material);
    EXPECT_FLOAT_EQ(material->color().a, 1.0f);

    // With the two frames above, the hand has now been still for 142 frames, and for 162 after the
    // next step. At 60 frames a second that is about 2.37 s and 2.7 s, on either side of the 2.5 s
    // limit; a harness with a clearly different frame time would need other counts.
    h.StepFrames(140);
    EXPECT_FALSE(right->isIdle) << "still for less than 2.5 s";
    h.StepFrames(20);
    EXPECT_TRUE(right->isIdle);
    EXPECT_FLOAT_EQ(material->color().a, 0.0f) << "an idle controller's model is hidden";
    EXPECT_FALSE(avatar.ik->m_right_controller) << "and it no longer drives the hand";

    // Only z changes, from 0.30 to 0.35. This one movement ends the idle state, brings the model
    // back and returns the hand to the avatar, without a new controller being made.
    s->transform()->SetLocalPosition(Vector3(0.2f, 1.1f, 0.35f));
    h.StepFrames(2);
    EXPECT_FALSE(right->isIdle) << "5 cm is a movement";
    EXPECT_EQ(avatar.ik->m_right_controller.get(), right);
    EXPECT_FLOAT_EQ(material->color().a, 1.0f);
}

}  // namespace
