/*
 * Applies each change to all live sources of a set, while most questions are answered by the first
 * source alone. The set keeps its own level apart from what the sources hold, because those get it
 * multiplied by the mixer's AR factor. Empty references are skipped throughout, so a set with
 * destroyed sources still works.
 */
#include "audio/AudioSet.h"

#include "audio/ZorvikMixer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace Zorvik::ZorvikAudioTools {

namespace {
// Falls back to 1 without a mixer, which leaves levels unscaled.
float ArMultiplier() { return ZorvikMixer::exists() ? ZorvikMixer::instance()->m_arSFXVolumeMultiplier : 1.0f; }
}  // namespace

std::shared_ptr<AudioSet> AudioSet::Create(std::vector<Engine::Ref<Engine::AudioSource>> sources, std::string name) {
    auto set = std::make_shared<AudioSet>(std::move(name));
    set->AudioSources = std::move(sources);
    return set;
}

Engine::AudioSource* AudioSet::First() const { return AudioSources.empty() ? nullptr : AudioSources.front().get(); }

float AudioSet::volume() {
    // The first read takes the level from the first source, or 0 if there is none, and keeps it;
    // later changes made directly on a source are not seen.
    if (!unscaledVolumeInitialised) {
        Engine::AudioSource* first = First();
        unscaledVolume = first ? first->volume : 0.0f;
        unscaledVolumeInitialised = true;
    }
    return unscaledVolume;
}

void AudioSet::SetVolume(float v) {
    unscaledVolume = v;
    unscaledVolumeInitialised = true;
    // With v = 0.5 and a multiplier of 1.5 the sources get 0.75, while volume() still returns 0.5.
    // The multiplier is read only here, so a new one takes effect at the next SetVolume.
    const float ar = ArMultiplier();
    for (const auto& s : AudioSources)
        if (s) s->volume = v * ar;
}

float AudioSet::time() const {
    float t = 0;
    for (const auto& s : AudioSources)
        if (s && s->isPlaying()) t = s->time();
    return t;
}

void AudioSet::SetTime(float seconds) {
    for (const auto& s : AudioSources)
        if (s) s->SetTime(seconds);
}

float AudioSet::clipLength() const {
    Engine::AudioSource* first = First();
    // The first source's clip is the answer while nothing plays; a playing source with a clip
    // replaces it.
    float length = first && first->clip ? first->clip->length() : 0.0f;
    for (const auto& s : AudioSources)
        if (s && s->isPlaying() && s->clip) length = s->clip->length();
    return length;
}

void AudioSet::Play() {
    for (const auto& s : AudioSources)
        if (s) s->Play();
}

void AudioSet::Stop() {
    for (const auto& s : AudioSources)
        if (s) s->Stop();
}

bool AudioSet::isPlaying() const {
    Engine::AudioSource* first = First();
    return first && first->isPlaying();
}

bool AudioSet::loop() const {
    Engine::AudioSource* first = First();
    return first && first->loop;
}

bool AudioSet::mute() const {
    Engine::AudioSource* first = First();
    return first && first->mute;
}

void AudioSet::SetMute(bool m) {
    for (const auto& s : AudioSources)
        if (s) s->mute = m;
}

float AudioSet::pitch() const {
    Engine::AudioSource* first = First();
    return first ? first->pitch : 1.0f;
}

void AudioSet::SetPitch(float p) {
    for (const auto& s : AudioSources)
        if (s) s->pitch = p;
}

// A null argument never matches, even when the set has empty references.
bool AudioSet::HasSource(const Engine::AudioSource* source) const {
    for (const auto& s : AudioSources)
        if (s.get() == source && source) return true;
    return false;
}

bool AudioSet::HasNulls() const {
    for (const auto& s : AudioSources)
        if (!s) return true;
    return false;
}

// Order matters: the same two sources listed the other way round make unequal sets.
bool AudioSet::Equals(const AudioSet& other) const {
    if (other.AudioSources.size() != AudioSources.size()) return false;
    for (std::size_t i = 0; i < AudioSources.size(); ++i)
        if (AudioSources[i].get() != other.AudioSources[i].get()) return false;
    return true;
}

}  // namespace Zorvik::ZorvikAudioTools
