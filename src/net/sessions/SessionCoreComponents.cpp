#include "net/sessions/SessionCoreComponents.h"

#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/AvatarEyeMovement.h"
#include "avatar/live/AvatarGestureList.h"
#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/AvatarSpawner.h"
#include "avatar/live/ChinOffset.h"
#include "avatar/live/EyeOffset.h"
#include "avatar/live/HandleLooking.h"
#include "avatar/live/LocalPositionLimit.h"
#include "avatar/live/LocalPositionLimitRaycast.h"
#include "avatar/live/LocalPositionLimitSphere.h"
#include "avatar/live/PositionOnAvatar.h"
#include "avatar/live/ZorvikAvatar.h"
#include "avatar/live/ZorvikAvatarPool.h"
#include "net/objects/NetAutoObject.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/avatar/NetBehaviourAvatarCustomisation.h"
#include "net/sessions/AutoJoinLeave.h"
#include "net/sessions/CoordinatedSessionLaunch.h"
#include "net/sessions/EventConnector.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/Presentation.h"
#include "net/sessions/SessionConnector.h"
#include "net/sessions/SpectatorCameraLocator.h"
#include "net/transport/TransportComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "xr/DemoCamera.h"
#include "xr/XRSystemDebug.h"
#include "xr/input/DragToLook.h"
#include "xr/ZorvikDynamicReality.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/CameraClearCallbacks.h"
#include "xr/head/CameraPostRender.h"
#include "xr/head/CameraRig.h"
#include "xr/head/CameraStereoSkybox.h"
#include "xr/head/CameraTeleport.h"
#include "xr/head/Head.h"
#include "xr/head/Scissor.h"
#include "xr/input/OrientationController.h"
#include "xr/input/ZorvikInput.h"
#include "xr/tracking/OutOfBoundsHandler.h"
#include "xr/tracking/OutOfBoundsMonitor.h"
#include "xr/tracking/PositionalTrackingSupport.h"
#include "xr/tracking/TrackedController.h"
#include "xr/view/CardboardMenu.h"
#include "xr/view/CullForCardboard.h"
#include "xr/view/EditorLook.h"
#include "xr/view/MagicWindowSwitch.h"
#include "xr/view/MagneticCompass.h"
#include "xr/view/MagnetometerDirectionHinting.h"
#include "xr/view/VRPostReprojection.h"
#include "xr/view/WorldAlignedTransform.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_SESSION_CORE_COMPONENTS(X)   \
    X(Zorvik::AutoJoinLeave)                \
    X(Zorvik::AvatarAnimation)              \
    X(Zorvik::AvatarEyeMovement)            \
    X(Zorvik::AvatarGestureList)            \
    X(Zorvik::AvatarGestures)               \
    X(Zorvik::AvatarIK)                     \
    X(Zorvik::AvatarRezFx)                  \
    X(Zorvik::AvatarSpawner)                \
    X(Zorvik::CameraClearCallbacks)         \
    X(Zorvik::CameraPostRender)             \
    X(Zorvik::CameraRig)                    \
    X(Zorvik::CameraStereoSkybox)           \
    X(Zorvik::CameraTeleport)               \
    X(Zorvik::CardboardMenu)                \
    X(Zorvik::ChinOffset)                   \
    X(Zorvik::CoordinatedSessionLaunch)     \
    X(Zorvik::CullForCardboard)             \
    X(Zorvik::DemoCamera)                   \
    X(Zorvik::DragToLook)                   \
    X(Zorvik::EditorLook)                   \
    X(Zorvik::EventConnector)               \
    X(Zorvik::ExperienceSession)            \
    X(Zorvik::EyeOffset)                    \
    X(Zorvik::HandleLooking)                \
    X(Zorvik::LocalPositionLimit)           \
    X(Zorvik::LocalPositionLimitRaycast)    \
    X(Zorvik::LocalPositionLimitSphere)     \
    X(Zorvik::Head)                         \
    X(Zorvik::MagicWindowSwitch)            \
    X(Zorvik::MagneticCompass)              \
    X(Zorvik::MagnetometerDirectionHinting) \
    X(Zorvik::NetAutoObject)                \
    X(Zorvik::NetBehaviourAvatar)           \
    X(Zorvik::NetBehaviourAvatarCustomisation) \
    X(Zorvik::NetIdentity)                  \
    X(Zorvik::NetObjectIdentity)            \
    X(Zorvik::NetObjects)                   \
    X(Zorvik::NetSessions)                  \
    X(Zorvik::OrientationController)        \
    X(Zorvik::OutOfBoundsHandler)           \
    X(Zorvik::OutOfBoundsMonitor)           \
    X(Zorvik::PositionOnAvatar)             \
    X(Zorvik::PositionalTrackingSupport)    \
    X(Zorvik::Presentation)                 \
    X(Zorvik::Scissor)                      \
    X(Zorvik::ScreenFade)                   \
    X(Zorvik::SessionConnector)             \
    X(Zorvik::SpectatorCameraLocator)       \
    X(Zorvik::TrackedController)            \
    X(Zorvik::VRPostReprojection)           \
    X(Zorvik::WorldAlignedTransform)        \
    X(Zorvik::ZorvikAvatar)                 \
    X(Zorvik::ZorvikAvatarPool)             \
    X(Zorvik::XRSystemDebug)                \
    X(Zorvik::ZorvikDynamicReality)         \
    X(Zorvik::ZorvikInput)

ZORVIK_SESSION_CORE_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Zorvik {

void RegisterSessionCoreComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        RegisterTransportComponents();
        ZORVIK_SESSION_CORE_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
