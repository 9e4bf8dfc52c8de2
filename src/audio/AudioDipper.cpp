/*
 * Polls two lists of scene objects on a countdown and moves the mixer to another snapshot when the
 * outcome changes. The outcome is 0 for normal, 1 for ducked and 2 for muted.
 */
#include "audio/AudioDipper.h"

#include "foundation/DelayStartExt.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioMixerSnapshot.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AudioDipper, "Zorvik.AudioDipper",
                          Engine::Field("DuckIfActive", &Zorvik::AudioDipper::DuckIfActive),
                          Engine::Field("MuteIfActive", &Zorvik::AudioDipper::MuteIfActive),
                          Engine::Field("CheckFrequency", &Zorvik::AudioDipper::CheckFrequency),
                          Engine::Field("transitionTime", &Zorvik::AudioDipper::transitionTime));

namespace Zorvik {

namespace {
// Empty references are passed over; an empty list counts as inactive.
bool AnyActive(const std::vector<Engine::Ref<Engine::GameObject>>& list) {
    for (const auto& go : list)
        if (go && go->activeSelf()) return true;
    return false;
}
}  // namespace

void AudioDipper::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void AudioDipper::Start() { timer = kFirstCheck_s; }

void AudioDipper::Update() {
    timer -= static_cast<float>(Engine::Time::deltaTime());
    if (timer > 0) return;
    timer = CheckFrequency;
    duck = 0;
    if (AnyActive(DuckIfActive)) duck = 1;
    // Tested last so that it overwrites the 1: with objects active in both lists the result is 2.
    if (AnyActive(MuteIfActive)) duck = 2;
    // Without this the transition would restart at every check. Both values begin at 0, so no
    // transition to normal is made at first.
    if (duck == oldDuck) return;
    oldDuck = duck;
    Engine::AudioMixerSnapshot* target = duck == 2 ? muted : duck == 1 ? ducked : normal;
    if (target) target->TransitionTo(transitionTime);
}

}  // namespace Zorvik
