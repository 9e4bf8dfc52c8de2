/*
 * Works out a mix number each frame, 0 for normal, 1 for ducked and 2 for muted, and starts a
 * snapshot transition when it changes. TickSeatingUntickImages picks whether the number comes from
 * session seats or from the screens in the scene. Both ways compare newval with oldval and leave
 * the switch to Apply. As oldval starts at 0, the normal snapshot is applied only on a return from
 * another mix.
 */
#include "audio/DuckAudioWhenInSession.h"

#include <algorithm>

#include "foundation/DelayStartExt.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioMixerSnapshot.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/render/MeshRenderer.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DuckAudioWhenInSession, "Zorvik.DuckAudioWhenInSession",
                          Engine::Field("TickSeatingUntickImages",
                                        &Zorvik::DuckAudioWhenInSession::TickSeatingUntickImages),
                          Engine::Field("normalMix", &Zorvik::DuckAudioWhenInSession::normalMix),
                          Engine::Field("duckedMix", &Zorvik::DuckAudioWhenInSession::duckedMix),
                          Engine::Field("mutedMix", &Zorvik::DuckAudioWhenInSession::mutedMix));

namespace Zorvik {

void DuckAudioWhenInSession::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void DuckAudioWhenInSession::Update() {
    if (TickSeatingUntickImages)
        SeatForm();
    else
        ScreenForm();
}

void DuckAudioWhenInSession::SeatForm() {
    const NetSession* session = NetObjects::exists() ? NetObjects::ActiveSession() : nullptr;
    // Without a session the last applied mix stays as it is.
    if (!session) return;
    const std::vector<bool> available = session->GetSeatAvailableFlags();
    // A seat is taken when its available flag is false: the flags false, true, false count 2 and
    // duck the mix.
    const auto taken = std::count(available.begin(), available.end(), false);
    newval = taken >= 2 ? 1 : 0;
    if (newval != oldval) Apply(newval, false);
}

void DuckAudioWhenInSession::ScreenForm() {
    // The search is repeated each frame until the object is found; its renderers are then
    // collected once, inactive ones included, so a screen shown later is already in the list.
    if (!SceneOffset) {
        if (Engine::GameObject* found = Engine::GameObject::Find("SceneOffset")) {
            SceneOffset = found;
            for (Engine::MeshRenderer* r : found->GetComponentsInChildren<Engine::MeshRenderer>(true))
                targets.emplace_back(r);
        }
    }
    if (!SceneOffset || targets.empty()) return;
    newval = 0;
    for (const auto& target : targets) {
        if (!target || !target->gameObject()->activeSelf()) continue;
        // Later renderers overwrite earlier ones: an active "targetVideoScreen" followed by
        // another active renderer ends at 1, not 2. If none is active, the value stays 0.
        newval = target->gameObject()->name() == "targetVideoScreen" ? 2 : 1;
    }
    if (newval != oldval) Apply(newval, true);
}

void DuckAudioWhenInSession::Apply(std::int32_t value, bool allowMuted) {
    // Stored even when the snapshot turns out to be missing, so the same value is not tried again
    // on the next frame.
    oldval = value;
    Engine::AudioMixerSnapshot* snapshot = value == 0 ? normalMix.get() : value == 1 ? duckedMix.get() : nullptr;
    if (allowMuted && value == 2) snapshot = mutedMix.get();
    if (snapshot) snapshot->TransitionTo(kTransitionTime);
}

}  // namespace Zorvik
