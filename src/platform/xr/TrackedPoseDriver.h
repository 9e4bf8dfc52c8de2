#pragma once
// Makes its object follow a tracked pose of the XR runtime (InputTracking):
// it sets the transform's local rotation and/or local position to the pose
// of its source, in Update and again just before the cameras render (frame
// loop render phase, before any camera), as its update type says. A source
// that is not tracked leaves the transform as it is. Scene data names it
// "Engine.TrackedPoseDriver" with the fields below.
//
//   auto* driver = rig->AddComponent<Engine::TrackedPoseDriver>();
//   driver->SetPoseSource(TrackedPoseDriver::DeviceType::GenericXRDevice, TrackedPoseDriver::TrackedPose::Center);
//   driver->trackingType = TrackedPoseDriver::TrackingType::RotationOnly;

#include "platform/engine/Behaviour.h"
#include "platform/xr/XRNode.h"

namespace Engine {

template <class C>
class ComponentFields;

class TrackedPoseDriver : public Behaviour {
public:
    enum class DeviceType { GenericXRDevice = 0, GenericXRController = 1, GenericXRRemote = 2 };
    enum class TrackedPose {
        LeftEye = 0,
        RightEye = 1,
        Center = 2,
        Head = 3,
        LeftPose = 4,
        RightPose = 5,
        ColorCamera = 6,
        RemotePose = 7
    };
    enum class TrackingType { RotationAndPosition = 0, RotationOnly = 1, PositionOnly = 2 };
    enum class UpdateType { UpdateAndBeforeRender = 0, Update = 1, BeforeRender = 2 };

    TrackedPoseDriver() = default;
    ~TrackedPoseDriver() override;

    // False (and nothing changes) when the pose does not belong to the
    // device type: the XR device has the eyes, centre, head and colour
    // camera; a controller its left and right poses; a remote its pose.
    bool SetPoseSource(DeviceType device, TrackedPose pose);
    DeviceType deviceType() const noexcept { return m_device; }
    TrackedPose poseSource() const noexcept { return m_pose; }

    TrackingType trackingType = TrackingType::RotationAndPosition;
    UpdateType updateType = UpdateType::UpdateAndBeforeRender;

    // The node of the source (the remote's pose is the game controller).
    XRNode node() const noexcept;
    // Applies the source's pose now (when tracked).
    void ApplyPose();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Scene data: "deviceType", "poseSource", "trackingType", "updateType" (numbers).
    static void RegisterFields(ComponentFields<TrackedPoseDriver>& fields);

private:
    DeviceType m_device = DeviceType::GenericXRDevice;
    TrackedPose m_pose = TrackedPose::Center;
    int m_beforeRenderHook = 0;
};

}  // namespace Engine
