/*
 * Registers the session, avatar and XR component types, and the screen fader's timeline
 * behaviours, with the engine through one function. Two macro lists name the types, and each list
 * is expanded twice: once at file scope to declare the registration of every type, and once inside
 * the function to call it. Since both expansions read the same list, a type cannot be called
 * without being declared. The registrations themselves are defined by a macro in each type's own
 * .cpp, so a type needs both that macro and its line in the list. The transport components are
 * registered first, on the same single pass.
 */
#include "net/sessions/SessionCoreComponents.h"

#include "platform/animation/PlayableBehaviourRegistry.h"

#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/AvatarAttachedToHead.h"
#include "avatar/live/AvatarEyeMovement.h"
#include "avatar/live/AvatarGestureList.h"
#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarHandHaptics.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/AvatarPopulateTrackingHelper.h"
#include "avatar/live/DynamicGestureTarget.h"
#include "avatar/live/GestureMapper.h"
#include "avatar/live/SwitchGestures.h"
#include "avatar/live/AvatarReceive.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/AvatarSpawner.h"
#include "avatar/live/BreathInfo.h"
#include "avatar/live/BreathingAvatar.h"
#include "avatar/live/ChinOffset.h"
#include "avatar/live/EyeOffset.h"
#include "avatar/live/ExpObjectsOfInterest.h"
#include "avatar/live/FacialSkinColour.h"
#include "avatar/live/Fingers.h"
#include "avatar/live/HeadGestures.h"
#include "avatar/live/HandleLooking.h"
#include "avatar/live/LocalPositionLimit.h"
#include "avatar/live/LocalPositionLimitRaycast.h"
#include "avatar/live/LocalPositionLimitSphere.h"
#include "avatar/live/NameTag.h"
#include "avatar/live/PersonalShield.h"
#include "avatar/live/ObjectOfInterest.h"
#include "avatar/live/PositionOnAvatar.h"
#include "avatar/live/ZorvikAvatar.h"
#include "avatar/live/ZorvikAvatarPool.h"
#include "net/objects/NetAutoObject.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/avatar/NetBehaviourAvatarCustomisation.h"
#include "net/objects/avatar/NetBehaviourFaceSync.h"
#include "net/objects/avatar/NetBehaviourIKSync.h"
#include "net/objects/avatar/NetTransform.h"
#include "net/objects/avatar/NetTransformLegacyPre2_7.h"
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
#include "xr/input/DrennickButtons.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/fade/ScreenFade.h"
#include "xr/fade/ScreenFaderBehaviour.h"
#include "xr/fade/ScreenFaderMixerBehaviour.h"
#include "xr/head/CameraClearCallbacks.h"
#include "xr/head/CameraPostRender.h"
#include "xr/head/CameraRig.h"
#include "xr/head/CameraStereoSkybox.h"
#include "xr/head/CameraTeleport.h"
#include "xr/head/Head.h"
#include "xr/head/Scissor.h"
#include "xr/input/OrientationController.h"
#include "xr/input/PlatformAssetSwap.h"
#include "xr/input/ZorvikInput.h"
#include "xr/tracking/OutOfBoundsHandler.h"
#include "xr/tracking/OutOfBoundsMonitor.h"
#include "xr/tracking/PositionalTrackingSupport.h"
#include "xr/tracking/TrackedController.h"
#include "xr/tracking/TrackedControllerHelper.h"
#include "xr/view/CardboardMenu.h"
#include "xr/view/CullForCardboard.h"
#include "xr/view/EditorLook.h"
#include "xr/placement/LockToWorldSpaceInMagicWindow.h"
#include "xr/placement/MagicWindowSwitch.h"
#include "xr/placement/MagicWindowSwitchExplicit.h"
#include "xr/view/MagneticCompass.h"
#include "xr/view/MagnetometerDirectionHinting.h"
#include "xr/view/VRPostReprojection.h"
#include "xr/view/WorldAlignedTransform.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_SESSION_CORE_COMPONENTS(X)   \
    X(Zorvik::AutoJoinLeave)                \
    X(Zorvik::AvatarAnimation)              \
    X(Zorvik::AvatarAttachedToHead)         \
    X(Zorvik::AvatarEyeMovement)            \
    X(Zorvik::AvatarGestureList)            \
    X(Zorvik::AvatarGestures)               \
    X(Zorvik::AvatarHandHaptics)            \
    X(Zorvik::AvatarIK)                     \
    X(Zorvik::AvatarPopulateTrackingHelper) \
    X(Zorvik::AvatarReceive)                \
    X(Zorvik::AvatarRezFx)                  \
    X(Zorvik::AvatarSpawner)                \
    X(Zorvik::BreathInfo)                   \
    X(Zorvik::BreathingAvatar)              \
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
    X(Zorvik::DrennickButtons)              \
    X(Zorvik::DynamicGestureTarget)         \
    X(Zorvik::EditorLook)                   \
    X(Zorvik::EventConnector)               \
    X(Zorvik::ExperienceSession)            \
    X(Zorvik::EyeOffset)                    \
    X(Zorvik::ExpObjectsOfInterest)         \
    X(Zorvik::FacialSkinColour)             \
    X(Zorvik::Fingers)                      \
    X(Zorvik::GestureMapper)                \
    X(Zorvik::HandleLooking)                \
    X(Zorvik::HeadGestures)                 \
    X(Zorvik::LocalPositionLimit)           \
    X(Zorvik::LocalPositionLimitRaycast)    \
    X(Zorvik::LocalPositionLimitSphere)     \
    X(Zorvik::Head)                         \
    X(Zorvik::MagicWindowSwitch)            \
    X(Zorvik::MagicWindowSwitchExplicit)    \
    X(Zorvik::LockToWorldSpaceInMagicWindow) \
    X(Zorvik::MagneticCompass)              \
    X(Zorvik::MagnetometerDirectionHinting) \
    X(Zorvik::NameTag)                      \
    X(Zorvik::NetAutoObject)                \
    X(Zorvik::NetBehaviourAvatar)           \
    X(Zorvik::NetBehaviourAvatarCustomisation) \
    X(Zorvik::NetBehaviourFaceSync)         \
    X(Zorvik::NetBehaviourIKSync)           \
    X(Zorvik::NetIdentity)                  \
    X(Zorvik::NetObjectIdentity)            \
    X(Zorvik::NetObjects)                   \
    X(Zorvik::NetSessions)                  \
    X(Zorvik::NetTransform)                 \
    X(Zorvik::NetTransformLegacyPre2_7)     \
    X(Zorvik::ObjectOfInterest)             \
    X(Zorvik::OrientationController)        \
    X(Zorvik::OutOfBoundsHandler)           \
    X(Zorvik::OutOfBoundsMonitor)           \
    X(Zorvik::PersonalShield)               \
    X(Zorvik::PlatformAssetSwap)            \
    X(Zorvik::PositionOnAvatar)             \
    X(Zorvik::PositionalTrackingSupport)    \
    X(Zorvik::Presentation)                 \
    X(Zorvik::Scissor)                      \
    X(Zorvik::ScreenFade)                   \
    X(Zorvik::SessionConnector)             \
    X(Zorvik::SwitchGestures)               \
    X(Zorvik::SpectatorCameraLocator)       \
    X(Zorvik::TrackedController)            \
    X(Zorvik::TrackedControllerHelper)      \
    X(Zorvik::VRPostReprojection)           \
    X(Zorvik::WorldAlignedTransform)        \
    X(Zorvik::ZorvikAvatar)                 \
    X(Zorvik::ZorvikAvatarPool)             \
    X(Zorvik::XRSystemDebug)                \
    X(Zorvik::ZorvikDynamicReality)         \
    X(Zorvik::ZorvikInput)

// Expands at global scope, outside the namespace below, which is why the list spells out Zorvik::
// on each entry. The first entry becomes ZORVIK_DECLARE_COMPONENT(Zorvik::AutoJoinLeave) here and
// ZORVIK_CALL_COMPONENT(Zorvik::AutoJoinLeave) in the function. The list puts nothing between
// entries, so the macro passed in has to supply any semicolon it needs. When adding a type, end
// its line with a backslash unless it is the last; a line without one cuts the list short, and a
// // comment inside the list would swallow the entries after it.
ZORVIK_SESSION_CORE_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

// Timeline clip behaviours, registered by the macro in their own .cpp.
#define ZORVIK_SESSION_CORE_PLAYABLE_BEHAVIOURS(X) \
    X(Zorvik::ScreenFaderBehaviour)               \
    X(Zorvik::ScreenFaderMixerBehaviour)

ZORVIK_SESSION_CORE_PLAYABLE_BEHAVIOURS(ZORVIK_DECLARE_PLAYABLE_BEHAVIOUR)

namespace Zorvik {

// May be called repeatedly: the work sits in the initialiser of a function-local static, which C++
// runs on the first call and skips on later ones. If two threads arrive together, the second waits
// until the first has finished, so on return the types are registered for both. An exception
// during registration leaves the static uninitialised, and the next call starts again from the
// top. Nothing called from the initialiser may call this function again, because re-entering a
// static's own initialisation is undefined behaviour.
void RegisterSessionCoreComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        // Comes before the lists below, so if a type were registered both there and here, the
        // transport layer's registration would be the one that stands. It lies inside the
        // initialiser too, so repeated calls of this function do not reach it again.
        RegisterTransportComponents();
        // Uses the same lists as the declarations above, so a new entry is picked up here without
        // touching this function. The types are registered in list order, which matters just for a
        // type named twice, where the later entry is the one reported. The initialiser returns
        // true merely to give the static a value; the cast to void after it keeps the unused
        // variable from raising a warning.
        ZORVIK_SESSION_CORE_COMPONENTS(ZORVIK_CALL_COMPONENT)
        ZORVIK_SESSION_CORE_PLAYABLE_BEHAVIOURS(ZORVIK_CALL_PLAYABLE_BEHAVIOUR)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
