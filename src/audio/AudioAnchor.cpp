/*
 * Moves the audio sources in its list to this object's position every frame, so their sound
 * follows the anchor without being parented to it.
 */
#include "audio/AudioAnchor.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAudioTools::AudioAnchor, "ZorvikAudioTools.AudioAnchor",
                          Engine::Field("AnchorName", &Zorvik::ZorvikAudioTools::AudioAnchor::AnchorName));

namespace Zorvik::ZorvikAudioTools {

void AudioAnchor::Update() {
    // Without a list there is nothing to move; empty entries are skipped below.
    if (!AudioSources) return;
    const Engine::Vector3 here = transform()->position();
    for (const auto& source : *AudioSources)
        if (Engine::AudioSource* s = source.get()) s->transform()->SetPosition(here);
}

}  // namespace Zorvik::ZorvikAudioTools
