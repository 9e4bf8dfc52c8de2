/*
 * Runs a TrackedPoseDriver through whole frames and checks what reaches its transform. The tests
 * put poses into InputTracking, step the harness and read the local position and rotation back. A
 * pose stays in InputTracking until it is replaced or lost, so the order of setting and stepping
 * matters. A helper that writes in LateUpdate and a hook in the render phase tell a pose applied
 * in Update from one applied just before rendering.
 */
#include "platform/xr/TrackedPoseDriver.h"

#include <gtest/gtest.h>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/xr/InputTracking.h"
#include "platform/xr/XRDisplay.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::InputTracking;
using Engine::Quaternion;
using Engine::TrackedPoseDriver;
using Engine::Vector3;
using Engine::XRNode;

// Sets the head pose in its LateUpdate: after every Update, before the render phase.
class LatePose : public Engine::Behaviour {
public:
    // Read again at every LateUpdate, so a test can change it between steps.
    Quaternion rotation;
    void LateUpdate() override { InputTracking::SetHeadPose(Vector3(0, 2, 0), rotation); }
};

TEST(TrackedPoseDriver, ARotationOnlyDriverTakesTheHeadRotationAndLeavesThePosition) {
    ZorvikTest::RuntimeHarness h;
    auto* rig = Engine::GameObject::Create("Rig");
    rig->transform()->SetLocalPosition(Vector3(1, 1, 1));
    auto* driver = rig->AddComponent<TrackedPoseDriver>();
    ASSERT_TRUE(driver->SetPoseSource(TrackedPoseDriver::DeviceType::GenericXRDevice, TrackedPoseDriver::TrackedPose::Center));
    driver->trackingType = TrackedPoseDriver::TrackingType::RotationOnly;

    // Nothing tracked yet: the transform stays.
    h.StepFrames(1);
    EXPECT_EQ(rig->transform()->localRotation(), Quaternion::identity);

    // The tracked position differs from the rig's (1, 1, 1), so an unchanged position shows that
    // only the rotation was taken.
    InputTracking::SetHeadPose(Vector3(0, 1.6f, 0), Quaternion::Euler(10, 30, 0));
    h.StepFrames(1);
    EXPECT_EQ(rig->transform()->localRotation(), Quaternion::Euler(10, 30, 0));
    EXPECT_EQ(rig->transform()->localPosition(), Vector3(1, 1, 1));

    // A pose that changes after Update is taken again before the cameras render.
    auto* late = Engine::GameObject::Create("Late")->AddComponent<LatePose>();
    late->rotation = Quaternion::Euler(0, -45, 0);
    Quaternion atRender;
    // Samples the rotation during the render phase, which is the moment that matters here, rather
    // than after the frame has ended.
    h.runtime().Service<Engine::FrameLoop>().AddHook(Engine::FramePhase::Render, 0,
                                                     [&] { atRender = rig->transform()->localRotation(); });
    h.StepFrames(2);
    EXPECT_EQ(atRender, Quaternion::Euler(0, -45, 0));

    // Update only: the late pose waits for the next frame's Update.
    driver->updateType = TrackedPoseDriver::UpdateType::Update;
    // Update applies the 5 degrees set here; LateUpdate then writes 90, too late for this driver,
    // so the render hook must still see 5.
    InputTracking::SetHeadPose(Vector3::zero, Quaternion::Euler(0, 5, 0));
    late->rotation = Quaternion::Euler(0, 90, 0);
    h.StepFrames(1);
    EXPECT_EQ(atRender, Quaternion::Euler(0, 5, 0));

    // Lost tracking keeps the last applied pose; a disabled driver applies nothing.
    Engine::Object::Destroy(late->gameObject());
    h.StepFrames(1);
    InputTracking::SetNodeLost(XRNode::CenterEye);
    // Set by hand to a value unlike the last tracked pose, so a driver that applied the old pose
    // again would be noticed.
    rig->transform()->SetLocalRotation(Quaternion::identity);
    h.StepFrames(1);
    EXPECT_EQ(rig->transform()->localRotation(), Quaternion::identity);
    // A new pose is given first, so that only the disabled driver can explain the unchanged
    // rotation.
    InputTracking::SetHeadPose(Vector3::zero, Quaternion::Euler(0, 60, 0));
    driver->SetEnabled(false);
    h.StepFrames(1);
    EXPECT_EQ(rig->transform()->localRotation(), Quaternion::identity);
}

TEST(TrackedPoseDriver, SourcesBelongToTheirDeviceAndTrackingTypesPickTheParts) {
    ZorvikTest::RuntimeHarness h;
    auto* go = Engine::GameObject::Create("Hand");
    auto* driver = go->AddComponent<TrackedPoseDriver>();
    using D = TrackedPoseDriver::DeviceType;
    using P = TrackedPoseDriver::TrackedPose;
    // Device and pose are checked as a pair: LeftPose is refused for GenericXRDevice but accepted
    // for GenericXRController, where it selects the left hand's node.
    EXPECT_FALSE(driver->SetPoseSource(D::GenericXRController, P::Center));
    EXPECT_EQ(driver->poseSource(), P::Center);
    EXPECT_FALSE(driver->SetPoseSource(D::GenericXRDevice, P::LeftPose));
    ASSERT_TRUE(driver->SetPoseSource(D::GenericXRController, P::LeftPose));
    EXPECT_EQ(driver->node(), XRNode::LeftHand);

    InputTracking::SetNodePose(XRNode::LeftHand, Vector3(-0.2f, 1, 0.3f), Quaternion::Euler(0, 0, 20));
    // A head pose unlike the hand's: a driver reading the wrong node would show a height of 9
    // instead of 1. The eye and head checks at the end use it too.
    InputTracking::SetHeadPose(Vector3(0, 9, 0), Quaternion::Euler(0, 90, 0));
    driver->trackingType = TrackedPoseDriver::TrackingType::PositionOnly;
    h.StepFrames(1);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(-0.2f, 1, 0.3f));
    // The hand is rolled by 20 degrees, yet PositionOnly must leave the rotation alone.
    EXPECT_EQ(go->transform()->localRotation(), Quaternion::identity);
    driver->trackingType = TrackedPoseDriver::TrackingType::RotationAndPosition;
    h.StepFrames(1);
    EXPECT_EQ(go->transform()->localRotation(), Quaternion::Euler(0, 0, 20));

    // The head pose moves every eye node with it; the display starts off.
    EXPECT_EQ(InputTracking::GetLocalRotation(XRNode::LeftEye), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(InputTracking::GetLocalPosition(XRNode::Head), Vector3(0, 9, 0));
    // Only the left hand was given a pose, and that must not make the right one tracked.
    EXPECT_FALSE(InputTracking::IsTracked(XRNode::RightHand));
    EXPECT_FALSE(Engine::XRDisplay::running());
}

}  // namespace
