/*
 * Brings the XR runtime up in stereo or mono and takes it down again. enableVR prepares the avatar
 * and any spectator first, then starts the runtime or toggles its display, and at last waits for
 * the experience to load. The two flags it leaves behind answer the interface's queries until the
 * next enable or disable.
 */
#include "xr/reality/GoogleVRToggler.h"

#include <utility>

#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ZorvikAvatar.h"
#include "net/objects/avatar/NetAvatarSources.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "xr/XRSystemControl.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

namespace {

bool ExperienceLoading() {
    auto catalogue = ExperienceCatalogue::Installed();
    // No catalogue counts as not loading, so a wait on this ends at once.
    return catalogue && catalogue->IsLoading();
}

bool SubScenesLoaded() {
    // False while no ZorvikDynamicReality exists, which keeps a spectator waiting in enableVR
    // until there is one.
    return ZorvikDynamicReality::exists() && ZorvikDynamicReality::instance()->SubScenesLoaded();
}

void PlaceSpectator() {
    if (!Head::exists()) return;
    Head* head = Head::instance();
    auto catalogue = ExperienceCatalogue::Installed();
    Engine::GameObject* point = catalogue ? catalogue->SpectatePoint(1) : nullptr;
    if (Engine::Transform* body = head->Body(); body && point)
        body->SetPositionAndRotation(point->transform()->position(), point->transform()->rotation());
    // The rig is centred even when no spectate point was found, so that no leftover offset
    // separates the view from the body.
    if (head->CameraRig) {
        Engine::Transform* rig = head->CameraRig->transform();
        rig->SetLocalPosition(Engine::Vector3(0, 0, 0));
        rig->SetLocalRotation(Engine::Quaternion::identity);
    }
}

}  // namespace

Engine::Coroutine GoogleVRToggler::enableVR(bool skip_setup, ViewModeChanged::ViewMode target_mode) {
    if (ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance()) {
        if (NetBehaviourAvatar* net = avatar->GetNetBehaviourAvatar()) net->SnapToCorrectSeat();
        if (const auto* a = NetAvatarSources::assembly(); a && a->setHeadVisible)
            a->setHeadVisible(avatar->gameObject(), false);
    }
    if (ExperienceSession::GetIsSpectator()) {
        while (!SubScenesLoaded()) co_await Engine::NextFrame();
        PlaceSpectator();
    }
    const bool mono = target_mode == ViewModeChanged::ViewMode::Mono;
    if (!XRSystemControl::Started()) {
        // Named: an awaited temporary is destroyed twice by one compiler we build with.
        Engine::Coroutine start = XRSystemControl::Start(true, true);
        co_await std::move(start);
        // Only a runtime that came up has a display to turn off.
        if (mono && XRSystemControl::Started()) XRSystemControl::ToggleDisplaySubsystem();
    } else if (mono == XRSystemControl::IsStereo()) {
        // The display is toggled only when it disagrees with the request: mono wanted while stereo
        // is on, or stereo wanted while it is off. When they already agree, a toggle would put the
        // runtime in the wrong mode.
        XRSystemControl::ToggleDisplaySubsystem();
    }
    // Read back from the runtime, since a start can fail; m_complete only says that this coroutine
    // got through its steps.
    m_enabled = XRSystemControl::Started();
    // This way out leaves out the wait for loading and the release of the avatar's forced
    // invisibility.
    if (skip_setup) {
        m_complete = true;
        co_await Engine::NextFrame();
        co_return;
    }
    while (ExperienceLoading()) co_await Engine::NextFrame();
    if (ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance())
        if (AvatarRezFx* fx = avatar->GetAvatarRezFx()) fx->SetForceInvisibleOff();
    m_complete = true;
    co_await Engine::NextFrame();
}

Engine::Coroutine GoogleVRToggler::disableVR() {
    XRSystemControl::Stop();
    m_enabled = false;
    m_complete = false;
    co_await Engine::NextFrame();
}

}  // namespace Zorvik
