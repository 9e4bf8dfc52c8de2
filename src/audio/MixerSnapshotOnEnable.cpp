/*
 * Looks the named snapshot up each time the object is enabled and blends the mixer to it over
 * blendTime.
 */
#include "audio/MixerSnapshotOnEnable.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioMixerSnapshot.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MixerSnapshotOnEnable, "Zorvik.MixerSnapshotOnEnable",
                          Engine::Field("mixer", &Zorvik::MixerSnapshotOnEnable::mixer),
                          Engine::Field("snapshotName", &Zorvik::MixerSnapshotOnEnable::snapshotName),
                          Engine::Field("blendTime", &Zorvik::MixerSnapshotOnEnable::blendTime));

namespace Zorvik {

void MixerSnapshotOnEnable::OnEnable() {
    Engine::AudioMixerSnapshot* snapshot = mixer ? mixer->FindSnapshot(snapshotName) : nullptr;
    // A missing mixer and an unknown name end up here alike, so the message can also mean that no
    // mixer was assigned.
    if (!snapshot) {
        Engine::Debug::LogError("No mixer snapshot called '" + snapshotName + "'");
        return;
    }
    // One snapshot at weight 1 makes the blend end entirely on it.
    mixer->TransitionToSnapshots({snapshot}, {1.0f}, blendTime);
}

}  // namespace Zorvik
