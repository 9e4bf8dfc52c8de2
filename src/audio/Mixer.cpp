/*
 * Turns stored slider values into levels, applies them to engine mixers and publishes the changes
 * on the hub. Comms volume goes straight to the mixer behind voipGroup, while the SFX volume only
 * sets baseSfxVolume, which a coroutine started by the single live instance glides towards.
 * Microphone volume is only published. A loaded profile applies all three again from the stored
 * preferences.
 */
#include "audio/Mixer.h"

#include <cmath>
#include <optional>

#include "facts/ExperienceView.h"
#include "foundation/DetectedDevice.h"
#include "foundation/ObjectSync.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/engine/ComponentRegistry.h"
#include "storage/DBPrefs.h"
#include "storage/SQLite.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Mixer, "Zorvik.Mixer", Engine::Field("voipGroup", &Zorvik::Mixer::voipGroup));

namespace Zorvik {

namespace {

// Null both when there is no current experience and when that experience has no mixer, so callers
// need one check.
Engine::AudioMixer* ExperienceMixer() {
    const std::optional<ExperienceView::Current> current = ExperienceView::CurrentExperience();
    return current ? current->sceneSpecificAudioMixer.get() : nullptr;
}

}  // namespace

Engine::AudioMixer* Mixer::VoipMixer() {
    // The static setters can run with no Mixer alive, so existence is tested before instance() is
    // used.
    if (!exists()) return nullptr;
    const auto& group = instance()->voipGroup;
    return group ? group->audioMixer() : nullptr;
}

float Mixer::GetCommsVolume() const { return DBPrefs::GetFloat(commsVolumeKey, defaultCommsVolume); }
float Mixer::GetSfxVolume() const { return DBPrefs::GetFloat(sfxVolumeKey, defaultSfxVolume); }
float Mixer::GetMicVolume() const { return DBPrefs::GetFloat(micVolumeKey, defaultMicVolume); }

void Mixer::SetCommsVolume(float sliderVal, bool storepref) {
    // Slider 100 gives 0 - 4 = -4 dB. On a Rift it becomes -13 here, and SetVoipVolume then adds
    // its offset of 10 for -3.
    float db = SlidervalToVol(sliderVal) + masterVOIPVolumeOffset;
    if (DetectedDevice::isOculusRift) db -= 9;
    SetVoipVolume(db);
    // The slider position is stored, not the decibels, so the getters return what the slider
    // showed.
    if (storepref) DBPrefs::SetFloat(commsVolumeKey, sliderVal);
}

void Mixer::SetSfxVolume(float sliderVal, bool storepref) {
    SetSFXVolume(SlidervalToVol(sliderVal) + masterSFXVolumeOffset);
    if (storepref) DBPrefs::SetFloat(sfxVolumeKey, sliderVal);
}

void Mixer::SetMicVolume(float sliderVal, bool storepref) {
    SetMicVolume(SliderMicValToVol(sliderVal));
    if (storepref) DBPrefs::SetFloat(micVolumeKey, sliderVal);
}

void Mixer::SetMicVolume(float MicVol) { ObjectSync::Publish(MicVolChanged(MicVol)); }

float Mixer::SlidervalToVol(float sliderval) {
    // Both halves meet at -10 for slider 50; 0 gives -60 and 75 gives -5.
    return sliderval < 50 ? sliderval - 60 : (sliderval - 50) / 5 - 10;
}

float Mixer::SliderMicValToVol(float sliderval) {
    // An exponential curve shifted to start at zero: slider 0 gives 0 and 96 gives 10 - 1 = 9.
    return static_cast<float>(std::pow(10.0, static_cast<double>(sliderval) / 96.0) - 1.0);
}

void Mixer::SetVoipVolume(float volume) {
    if (Engine::AudioMixer* m = VoipMixer()) {
        if (DetectedDevice::isOculusRift) {
            m->SetFloat("SFXPreLimit", 6);
            m->SetFloat("UIKeyboard", -5);
            m->SetFloat("UI", 0);
            volume += RiftVoipVolumeOffset;
        }
        m->SetFloat("VoipVolume", volume);
    }
    // Published even when no mixer was there to take the value.
    ObjectSync::Publish(CommsVolChanged(volume));
}

float Mixer::GetVoipVolume() {
    Engine::AudioMixer* m = VoipMixer();
    if (!m) return 0;
    float value = 0;
    m->GetFloat("VoipVolume", value);
    // Takes the Rift offset back off, so the result matches what was passed to SetVoipVolume.
    return DetectedDevice::isOculusRift ? value - RiftVoipVolumeOffset : value;
}

void Mixer::SetSFXVolume(float SFXVol) {
    if (DetectedDevice::isOculusRift) SFXVol += RiftVoipVolumeOffset;
    // Only the target changes here; the coroutine carries it to the mixer over the following
    // frames.
    baseSfxVolume = SFXVol;
    ObjectSync::Publish(SFXVolChanged(SFXVol));
}

void Mixer::SetSlooshVolume(float Volume) {
    if (Engine::AudioMixer* m = ExperienceMixer()) m->SetFloat("SlooshVolume", Volume);
}

float Mixer::GetSlooshVolume() {
    Engine::AudioMixer* m = ExperienceMixer();
    // Callers get -1 when there is no experience mixer.
    if (!m) return -1;
    float value = 0;
    m->GetFloat("SlooshVolume", value);
    return value;
}

void Mixer::SetGallery360Volume(float Volume) {
    if (Engine::AudioMixer* m = ExperienceMixer()) m->SetFloat("MyExposedParam", Volume);
}

Engine::Coroutine Mixer::TestForMultiplePlayersToAdjustVolume() {
    float lastSfx = 0;
    float lastFade = 0;
    while (!SQLite::ShuttingDown()) {
        const NetSession* active = NetObjects::exists() ? NetObjects::ActiveSession() : nullptr;
        const bool inGroup = active && active->GetMemberCount() > 1;
        // With a base of 2 the target is 4 alone and -3 in a group of two or more.
        const float target = baseSfxVolume + (inGroup ? sfxVolumeMultiUserModifier : sfxVolumeSingleUserModifier);
        // Once both levels have settled, the loop checks for changes four times a second instead
        // of every frame.
        if (sfxFadeDB == lastFade && lastSfx == target) {
            co_await Engine::WaitForSeconds(0.25f);
            continue;
        }
        const float diff = target - lastSfx;
        // Each pass covers a fifth of the gap: from 4 towards -3 the first step lands on 2.6.
        // Snapping within 0.01 makes the equality test above come true, which lets the loop go
        // back to slow checks.
        if (diff > -0.01f && diff < 0.01f)
            lastSfx = target;
        else
            lastSfx += 0.2f * diff;
        if (Engine::AudioMixer* m = VoipMixer()) {
            m->SetFloat("SFXVolume", lastSfx);
            m->SetFloat("MasterVolume", sfxFadeDB + 6);
            // Recorded only after the mixer took the fade, so a fade set while there is no mixer
            // keeps being retried.
            lastFade = sfxFadeDB;
        }
        co_await Engine::NextFrame();
    }
}

void Mixer::OnProfileLoaded(const std::shared_ptr<Profile::Loaded>& profile) {
    if (!profile) return;
    // Passing false avoids writing back the preferences just read.
    SetCommsVolume(GetCommsVolume(), false);
    SetSfxVolume(GetSfxVolume(), false);
    SetMicVolume(GetMicVolume(), false);
}

void Mixer::Wake() {
    Singleton<Mixer>::Wake();
    // A duplicate that didn't become the instance must not subscribe, or each profile load would
    // be handled twice.
    if (instance() != this) return;
    m_subscribed = true;
    ObjectSync::Subscribe(MakeHandler(this, &Mixer::OnProfileLoaded));
}

void Mixer::Start() {
    if (!exists() || instance() != this) return;
    StartCoroutine(TestForMultiplePlayersToAdjustVolume());
}

void Mixer::Teardown() {
    Singleton<Mixer>::Teardown();
    // Unsubscribes only if Wake got as far as subscribing, and only once if Teardown runs again.
    if (m_subscribed) {
        m_subscribed = false;
        ObjectSync::UnSubscribe(MakeHandler(this, &Mixer::OnProfileLoaded));
    }
}

void Mixer::OnApplicationQuit() { StopAllCoroutines(); }

}  // namespace Zorvik
