/*
 * Start draws a volume at once, then Update counts down frame time and draws again when sampleTime
 * has run out.
 */
#include "audio/KX_AudioLoopVolume.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/math/Random.h"

using Zorvik::KX_AudioLoopVolume;

ZORVIK_REGISTER_COMPONENT(Zorvik::KX_AudioLoopVolume, "Zorvik.KX_AudioLoopVolume",
                          Engine::Field("volume", &KX_AudioLoopVolume::volume),
                          Engine::Field("volumeNeg", &KX_AudioLoopVolume::volumeNeg),
                          Engine::Field("volumePos", &KX_AudioLoopVolume::volumePos),
                          Engine::Field("audioSource", &KX_AudioLoopVolume::audioSource),
                          Engine::Field("audioSource2", &KX_AudioLoopVolume::audioSource2),
                          Engine::Field("sampleTime", &KX_AudioLoopVolume::sampleTime));

namespace Zorvik {

void KX_AudioLoopVolume::Start() {
    sampleCounter = sampleTime;
    Draw();
}

void KX_AudioLoopVolume::Update() {
    sampleCounter -= static_cast<float>(Engine::Time::deltaTime());
    if (sampleCounter > 0) return;
    // Adding instead of assigning carries the overshoot into the next wait, so the average
    // interval stays at sampleTime; a sampleTime of 0 draws on each frame.
    sampleCounter += sampleTime;
    Draw();
}

void KX_AudioLoopVolume::Draw() {
    // Both offsets are added to volume, so the defaults 100, -20 and 0 draw from 80 to 100, a
    // level of 0.8 to 1.
    newVolume = Engine::Random::Range(volume + volumeNeg, volume + volumePos);
    // The volumes are percent; an engine source's level is 0..1.
    for (Engine::AudioSource* src : {audioSource.get(), audioSource2.get()})
        if (src) src->volume = newVolume / 100.0f;
}

}  // namespace Zorvik
