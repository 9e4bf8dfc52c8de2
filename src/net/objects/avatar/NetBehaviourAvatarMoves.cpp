// Seat moves and the rez-in of NetBehaviourAvatar.

#include <string>
#include <utility>
#include <vector>

#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Profile.h"
#include "foundation/ComponentExt.h"
#include "foundation/DetectedDevice.h"
#include "foundation/DynamicResource.h"
#include "foundation/EventHandlers.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/avatar/NetAvatarSources.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/avatar/NetBehaviourAvatarCustomisation.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/fade/Fader.h"
#include "xr/fade/ScreenFade.h"

namespace Zorvik {

namespace {
// Takes the effect the avatar root hands out and falls back to searching the children, inactive
// ones included. The result may be null, so callers test it.
AvatarRezFx* RezOf(NetBehaviourAvatar& avatar) {
    if (ZorvikAvatar* root = avatar.zorvikAvatar.get())
        if (AvatarRezFx* rez = root->GetAvatarRezFx()) return rez;
    return avatar.gameObject()->GetComponentInChildren<AvatarRezFx>(true);
}

// Answers false while no profile exists, so code waiting on a flag keeps waiting instead of
// reading a null instance.
bool HasCompleted(const char* flag) { return Profile::exists() && Profile::instance()->HasCompleted(flag); }
}  // namespace

// Starts the move and returns at once; the position changes later, inside the coroutine. A remote
// avatar gets the effect alone, while any other owner also has input and the menu ball held for
// the duration.
void NetBehaviourAvatar::MoveWithRezOutRezIn(const Engine::Vector3& position, const Engine::Quaternion& rotation,
                                             std::int32_t seat) {
    NetIdentity* ident = GetNetIdentity();
    if (!ident) return;
    // Seat 0 is the lowest accepted. A refused move starts no coroutine, so the avatar keeps both
    // its place and its seating index.
    if (seat < 0) {
        Engine::Debug::LogWarning("MoveWithRezOutRezIn refused seat " + std::to_string(seat));
        return;
    }
    if (ident->m_owner == NetOwner::Remote) {
        StartCoroutine(MoveTaskRemote(position, rotation, seat));
        return;
    }
    StartCoroutine(
        MoveTaskSelf(position, rotation, seat, ZorvikDynamicReality::isAR() ? MoveEffect::FXRez : MoveEffect::ScreenFade));
}

// Gives back only what the hold still records and clears each entry as it goes, so releasing the
// same hold twice has no further effect.
void NetBehaviourAvatar::ReleaseHold(const std::shared_ptr<MoveHold>& hold) {
    if (!hold) return;
    if (hold->fader) ScreenFade::Remove(hold->fader);
    hold->fader.reset();
    if (hold->input) NetAvatarSources::EnableAllInput();
    hold->input = false;
    if (hold->menuBall) NetAvatarSources::SetMenuBallHidden(false);
    hold->menuBall = false;
    std::erase(m_moveHolds, hold);
}

void NetBehaviourAvatar::ReleaseAllHolds() {
    // Iterates over a copy because ReleaseHold erases from m_moveHolds, which would invalidate a
    // loop running over the member itself. The copy also keeps each hold alive until its turn is
    // done.
    const auto holds = m_moveHolds;
    for (const auto& hold : holds) ReleaseHold(hold);
    m_currentHold.reset();
}

// Each thing taken is recorded in the hold right after it is taken, and the hold is listed before
// the first suspension. ReleaseAllHolds can therefore undo a move that is stopped halfway.
Engine::Coroutine NetBehaviourAvatar::MoveTaskSelf(Engine::Vector3 position, Engine::Quaternion rotation,
                                                   std::int32_t seat, MoveEffect effect) {
    auto hold = std::make_shared<MoveHold>();
    m_moveHolds.push_back(hold);
    NetAvatarSources::SetMenuBallHidden(true);
    hold->menuBall = true;
    NetAvatarSources::DisableAllInput();
    hold->input = true;
    if (effect == MoveEffect::FXRez) {
        co_await MoveWithFXRez(position, rotation, seat);
    } else {
        // Hands the hold to MoveWithScreenFade, which has no parameter for it and picks it up from
        // this member as it starts.
        m_currentHold = hold;
        co_await MoveWithScreenFade(position, rotation, seat);
    }
    // The fade is over (or the network stop already gave everything back).
    hold->fader.reset();
    // Does nothing more if ReleaseAllHolds ran during the wait, since the flags in this shared
    // hold are then already false.
    ReleaseHold(hold);
}

Engine::Coroutine NetBehaviourAvatar::MoveTaskRemote(Engine::Vector3 position, Engine::Quaternion rotation,
                                                     std::int32_t seat) {
    // The event goes out only after the move has finished, so listeners find the avatar at its new
    // place with its new seating index.
    co_await MoveWithFXRez(position, rotation, seat);
    RemoteAvatarMoved moved;
    moved.m_avatar = zorvikAvatar;
    EventHandlers::Send(this, moved);
}

Engine::Coroutine NetBehaviourAvatar::MoveWithScreenFade(Engine::Vector3 position, Engine::Quaternion rotation,
                                                         std::int32_t seat) {
    auto fader = std::make_shared<Fader>();
    // Taking the hold and clearing the member in one step keeps a later move from writing its
    // fader into this one's hold. With the fader stored there, a release during the fade can
    // remove it from the screen.
    if (auto hold = std::exchange(m_currentHold, nullptr)) hold->fader = fader;
    co_await ScreenFade::FadeOut(fader);
    // The jump happens between fade out and fade in, so it isn't seen. The seating index is set
    // before SnapToCorrectSeat so that the new seat is already in place when it runs.
    transform()->SetPositionAndRotation(position, rotation);
    m_mySeatingIndex = seat;
    SnapToCorrectSeat();
    co_await ScreenFade::FadeIn(fader);
}

Engine::Coroutine NetBehaviourAvatar::MoveWithFXRez(Engine::Vector3 position, Engine::Quaternion rotation,
                                                    std::int32_t seat) {
    // Held as a Ref because the effect may be destroyed while this coroutine is suspended; it is
    // tested again after the wait.
    Engine::Ref<AvatarRezFx> rez(RezOf(*this));
    // Without an effect the avatar still moves, at once and with no transition.
    if (!rez) {
        transform()->SetPositionAndRotation(position, rotation);
        m_mySeatingIndex = seat;
        co_return;
    }
    if (rez->ShouldShowFX()) rez->TriggerRezOut();
    while (rez && rez->IsFading()) co_await Engine::NextFrame();
    transform()->SetPositionAndRotation(position, rotation);
    m_mySeatingIndex = seat;
    // The effect went away during the fade. Position and seat are already set, so only the visual
    // part is dropped.
    if (!rez) co_return;
    if (rez->ShouldShowFX()) SnapToCorrectSeat();
    UpdateLightprobeAnchor();
    rez->TriggerRezIn();
}

// Checks once a frame until the avatar's data is valid. A locally owned avatar must also have
// completed "onboard_avatar"; a remote one, or one with no identity yet, waits for the data alone.
Engine::Coroutine NetBehaviourAvatar::TriggerRezInIfAvatarOKTask() {
    for (;;) {
        NetIdentity* ident = GetNetIdentity();
        const bool waitOnboard = ident && ident->m_owner == NetOwner::Local && !HasCompleted("onboard_avatar");
        NetBehaviourAvatarCustomisation* custom = m_netBehaviourAvatarCustomisation.get();
        if (!waitOnboard && custom && custom->HasValidAvatarData()) break;
        co_await Engine::NextFrame();
    }
    ZorvikAvatar* root = zorvikAvatar.get();
    if (root && !root->IsRemote() && !HasCompleted("avatar_2")) co_return;

    // The assembly's sequence fetches the definition's parts (going on with
    // the default look for any that never load), rebuilds them all and
    // stitches; the avatar takes its seat and rezzes in after the rebuild.
    const Engine::Ref<NetBehaviourAvatar> self(this);
    auto seatAndRezIn = [self] {
        // This runs as a step of the assembly's sequence, by which time the avatar may have been
        // destroyed.
        if (!self) return;
        self->SnapToCorrectSeat();
        if (AvatarRezFx* rez = RezOf(*self)) rez->TriggerRezIn();
    };
    const NetAvatarSources::Assembly* assembly = NetAvatarSources::assembly();
    // With no assembly sequence to run, the avatar is seated and rezzed in one frame later with
    // whatever it has.
    if (!assembly || !assembly->prefetchAndStitch) {
        co_await Engine::NextFrame();
        seatAndRezIn();
        co_return;
    }
    NetAvatarSources::Assembly::RezSteps steps;
    steps.requested = [](std::size_t n) { Engine::Debug::Log("Avatar Requests: " + std::to_string(n)); };
    steps.prefetched = [](int frames) { Engine::Debug::Log("Prefetched in " + std::to_string(frames) + "frames"); };
    steps.rebuilt = seatAndRezIn;
    // Stitching is allowed only for a live avatar, outside mixed reality and with the AR recording
    // menu closed. An avatar that has gone answers false.
    steps.mayStitch = [self] {
        ZorvikAvatar* avatar = self ? self->zorvikAvatar.get() : nullptr;
        return !DetectedDevice::isMixedReality && !NetAvatarSources::ARRecordingMenuOpen() && avatar &&
               avatar->AvatarType() == ZorvikAvatar::Type::Live;
    };
    co_await assembly->prefetchAndStitch(gameObject(), std::move(steps));
}

// The polling counterpart of the coroutine: it invokes itself again every 0.5 seconds until both
// conditions hold, then only triggers the effect, without seating or stitching. Here the
// onboarding flag is required whoever owns the avatar.
void NetBehaviourAvatar::TriggerRezInIfAvatarOK() {
    // Cancelling the pending invokes ends the retry chain, which would otherwise keep rescheduling
    // itself during shutdown.
    if (Engine::Application::isQuitting()) {
        CancelInvoke();
        return;
    }
    NetBehaviourAvatarCustomisation* custom = m_netBehaviourAvatarCustomisation.get();
    if (!HasCompleted("onboard_avatar") || !custom || !custom->HasValidAvatarData()) {
        Invoke("TriggerRezInIfAvatarOK", [this] { TriggerRezInIfAvatarOK(); }, 0.5);
        return;
    }
    if (AvatarRezFx* rez = RezOf(*this)) rez->TriggerRezIn();
}

}  // namespace Zorvik
