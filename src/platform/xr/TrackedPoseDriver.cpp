/*
 * Copies the pose of an XR node into the local transform of its object. ApplyPose is reached from
 * Update and from a render-phase hook that OnEnable adds and OnDisable removes; updateType decides
 * which of the two acts. The device and pose together choose the source, and Belongs checks the
 * pair both when it is set and when it is applied.
 */
#include "platform/xr/TrackedPoseDriver.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/xr/InputTracking.h"

ZORVIK_REGISTER_COMPONENT(Engine::TrackedPoseDriver, "Engine.TrackedPoseDriver",
                          Engine::Field("trackingType", &Engine::TrackedPoseDriver::trackingType),
                          Engine::Field("updateType", &Engine::TrackedPoseDriver::updateType));

namespace Engine {

namespace {

// Before the cameras, which render at order 0 of the render phase.
constexpr int kBeforeRenderOrder = -100;

bool Belongs(TrackedPoseDriver::DeviceType device, TrackedPoseDriver::TrackedPose pose) {
    using D = TrackedPoseDriver::DeviceType;
    using P = TrackedPoseDriver::TrackedPose;
    switch (device) {
        case D::GenericXRDevice:
            return pose == P::LeftEye || pose == P::RightEye || pose == P::Center || pose == P::Head ||
                   pose == P::ColorCamera;
        case D::GenericXRController: return pose == P::LeftPose || pose == P::RightPose;
        case D::GenericXRRemote: return pose == P::RemotePose;
    }
    // A device value outside the enum owns no pose.
    return false;
}

}  // namespace

// These fields name the private members directly, so SetPoseSource's check is not part of this
// path; ApplyPose checks the pair again.
void TrackedPoseDriver::RegisterFields(ComponentFields<TrackedPoseDriver>& fields) {
    fields.Add("deviceType", &TrackedPoseDriver::m_device).Add("poseSource", &TrackedPoseDriver::m_pose);
}

TrackedPoseDriver::~TrackedPoseDriver() = default;

bool TrackedPoseDriver::SetPoseSource(DeviceType device, TrackedPose pose) {
    if (!Belongs(device, pose)) return false;
    m_device = device;
    m_pose = pose;
    return true;
}

XRNode TrackedPoseDriver::node() const noexcept {
    switch (m_pose) {
        case TrackedPose::LeftEye: return XRNode::LeftEye;
        case TrackedPose::RightEye: return XRNode::RightEye;
        case TrackedPose::Center: return XRNode::CenterEye;
        case TrackedPose::Head: return XRNode::Head;
        case TrackedPose::LeftPose: return XRNode::LeftHand;
        case TrackedPose::RightPose: return XRNode::RightHand;
        case TrackedPose::ColorCamera: return XRNode::CenterEye;
        case TrackedPose::RemotePose: return XRNode::GameController;
    }
    return XRNode::CenterEye;
}

void TrackedPoseDriver::ApplyPose() {
    // Data may name a pose of another device: such a driver follows nothing.
    if (!Belongs(m_device, m_pose)) return;
    const XRNode n = node();
    // While the node is lost the object stays where it was last put.
    if (!InputTracking::IsTracked(n)) return;
    Transform* t = transform();
    // Each test excludes only the opposite mode, so RotationAndPosition passes both.
    if (trackingType != TrackingType::PositionOnly) t->SetLocalRotation(InputTracking::GetLocalRotation(n));
    if (trackingType != TrackingType::RotationOnly) t->SetLocalPosition(InputTracking::GetLocalPosition(n));
}

void TrackedPoseDriver::OnEnable() {
    Ref<TrackedPoseDriver> self(this);
    // The hook tests its Ref before using the component, and rechecks the enabled state and
    // updateType at each call, so updateType can change without adding the hook again.
    m_beforeRenderHook = Runtime::Get().Service<FrameLoop>().AddHook(FramePhase::Render, kBeforeRenderOrder, [self] {
        if (self && self->isActiveAndEnabled() && self->updateType != UpdateType::Update) self->ApplyPose();
    });
}

void TrackedPoseDriver::OnDisable() {
    // Neither the runtime nor the frame loop has to exist here; without them there is no hook to
    // remove. An id of 0 stands for no hook.
    Runtime* rt = Runtime::Current();
    if (FrameLoop* loop = rt ? rt->FindService<FrameLoop>() : nullptr; loop && m_beforeRenderHook)
        loop->RemoveHook(m_beforeRenderHook);
    m_beforeRenderHook = 0;
}

void TrackedPoseDriver::Update() {
    // In the default mode the pose is applied twice a frame, so the hook picks up a pose set after
    // Update.
    if (updateType != UpdateType::BeforeRender) ApplyPose();
}

}  // namespace Engine
