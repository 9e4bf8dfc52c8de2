#include "net/sessions/SessionCoreComponents.h"

#include "avatar/live/AvatarGestureList.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ZorvikAvatar.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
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
#include "xr/Head.h"
#include "xr/MagnetometerDirectionHinting.h"
#include "xr/ScreenFade.h"
#include "xr/ZorvikDynamicReality.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_SESSION_CORE_COMPONENTS(X)   \
    X(Zorvik::AutoJoinLeave)                \
    X(Zorvik::CoordinatedSessionLaunch)     \
    X(Zorvik::DemoCamera)                   \
    X(Zorvik::EventConnector)               \
    X(Zorvik::ExperienceSession)            \
    X(Zorvik::Head)                         \
    X(Zorvik::MagnetometerDirectionHinting) \
    X(Zorvik::NetBehaviourAvatar)           \
    X(Zorvik::NetIdentity)                  \
    X(Zorvik::NetObjects)                   \
    X(Zorvik::NetSessions)                  \
    X(Zorvik::Presentation)                 \
    X(Zorvik::ScreenFade)                   \
    X(Zorvik::SessionConnector)             \
    X(Zorvik::SpectatorCameraLocator)       \
    X(Zorvik::ZorvikAvatar)                 \
    X(Zorvik::AvatarRezFx)                  \
    X(Zorvik::AvatarGestureList)            \
    X(Zorvik::ZorvikDynamicReality)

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
