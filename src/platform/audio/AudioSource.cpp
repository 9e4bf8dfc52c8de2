/*
 * Keeps the play state of one source: whether it plays, is paused or waits out a delay, its
 * position in ticks, and its list of one-shot voices. No audio is rendered here; the methods only
 * change that state, which SoftwareMixer can reach as a friend of the class. Awake hands the mixer
 * a raw pointer to the source, and OnDestroy or the destructor takes it back. Positions are stored
 * as 64-bit ticks, kTicksPerFrame to a clip frame, and the time functions convert them to frames
 * or seconds.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Engine::AudioSource, "Engine.AudioSource",
                          Engine::Field("clip", &Engine::AudioSource::clip),
                          Engine::Field("outputAudioMixerGroup", &Engine::AudioSource::outputAudioMixerGroup),
                          Engine::Field("volume", &Engine::AudioSource::volume),
                          Engine::Field("pitch", &Engine::AudioSource::pitch),
                          Engine::Field("loop", &Engine::AudioSource::loop),
                          Engine::Field("mute", &Engine::AudioSource::mute),
                          Engine::Field("playOnAwake", &Engine::AudioSource::playOnAwake),
                          Engine::Field("panStereo", &Engine::AudioSource::panStereo),
                          Engine::Field("spatialBlend", &Engine::AudioSource::spatialBlend),
                          Engine::Field("minDistance", &Engine::AudioSource::minDistance),
                          Engine::Field("maxDistance", &Engine::AudioSource::maxDistance),
                          Engine::Field("rolloffMode", &Engine::AudioSource::rolloffMode),
                          Engine::Field("priority", &Engine::AudioSource::priority),
                          Engine::Field("dopplerLevel", &Engine::AudioSource::dopplerLevel),
                          Engine::Field("spread", &Engine::AudioSource::spread),
                          Engine::Field("reverbZoneMix", &Engine::AudioSource::reverbZoneMix),
                          Engine::Field("spatialize", &Engine::AudioSource::spatialize),
                          Engine::Field("spatializePostEffects", &Engine::AudioSource::spatializePostEffects),
                          Engine::Field("bypassEffects", &Engine::AudioSource::bypassEffects),
                          Engine::Field("bypassReverbZones", &Engine::AudioSource::bypassReverbZones),
                          Engine::Field("ignoreListenerVolume", &Engine::AudioSource::ignoreListenerVolume),
                          Engine::Field("ignoreListenerPause", &Engine::AudioSource::ignoreListenerPause));

namespace Engine {

namespace {
// Caps the one-shots a script can pile up on one source.
constexpr std::size_t kMaxOneShots = 64;

// Orders one-shot requests across the sources of one runtime.
struct OneShotSerials {
    // The counter is raised before it is read, so the first request gets serial 1.
    explicit OneShotSerials(Runtime&) {}
    std::uint64_t last = 0;
};
// GetCustomCurve returns this by reference for an unknown type, so it has to outlive the call.
const AnimationCurve kNoCurve;
}  // namespace

AudioSource::AudioSource() = default;

// Covers a source that is destroyed without OnDestroy, which clears m_registered. The runtime or
// its mixer may already be gone by then, so both are looked up and tested for null.
AudioSource::~AudioSource() {
    if (m_registered)
        if (auto* rt = Runtime::Current())
            if (auto* mixer = rt->FindService<SoftwareMixer>()) mixer->RemoveSource(this);
}

// The mixer gets this object's address, so m_registered must stay true until RemoveSource has been
// called.
void AudioSource::Awake() {
    SoftwareMixer::Instance().AddSource(this);
    m_registered = true;
}

void AudioSource::OnEnable() {
    if (playOnAwake && !m_playedOnAwake) {
        // Set before Play and never cleared here, so disabling and enabling again does not start
        // the clip a second time. The one chance is used up even if no clip is assigned yet.
        m_playedOnAwake = true;
        Play();
    }
}

// Stop also rewinds, so a source played again after being enabled starts at 0 instead of resuming.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (m_registered)
        if (auto* mixer = Runtime::Get().FindService<SoftwareMixer>()) mixer->RemoveSource(this);
    m_registered = false;
}

void AudioSource::Play() {
    if (!clip) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on '" + name() + "' is disabled or inactive: not playing");
        return;
    }
    // Play restarts from the position set last (0 after Stop or an end).
    m_playing = true;
    m_paused = false;
    // Cancels the wait left by an earlier PlayDelayed.
    m_delayLeft_s = 0;
}

void AudioSource::PlayDelayed(float delay_s) {
    Play();
    // Has to follow Play, which zeroes the delay. A NaN, infinite, zero or negative delay leaves
    // that 0 in place, so there is no wait.
    if (m_playing && std::isfinite(delay_s) && delay_s > 0) m_delayLeft_s = delay_s;
}

// Ends the clip and its one-shots and rewinds, but keeps the log in m_oneShotRequests.
void AudioSource::Stop() {
    m_playing = false;
    m_paused = false;
    m_ticks = 0;
    m_delayLeft_s = 0;
    m_oneShots.clear();
}

void AudioSource::Pause() {
    if (isPlaying()) m_paused = true;
}

void AudioSource::UnPause() { m_paused = false; }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Debug::LogError("PlayOneShot was called without a clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on '" + name() + "' is disabled or inactive: not playing");
        return;
    }
    // With 64 voices held, the front one is dropped to make room for the new one.
    if (m_oneShots.size() >= kMaxOneShots) m_oneShots.erase(m_oneShots.begin());
    OneShot o;
    // Backward playback starts on the last frame: a clip of 48000 samples starts at frame 47999.
    // The pitch is read once, when the voice is made.
    o.ticks = pitch < 0 ? std::int64_t(oneShot->samples() - 1) * SoftwareMixer::kTicksPerFrame : 0;
    // NaN and infinity become 0, as do negative scales; there is no upper limit.
    o.volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    if (m_oneShotRequests.size() >= kOneShotRequestsKept) m_oneShotRequests.pop_front();
    // The log copies the clip pointer, so this must come before the move below, which leaves
    // oneShot null.
    m_oneShotRequests.push_back({oneShot, o.volumeScale, ++Runtime::Get().Service<OneShotSerials>().last});
    o.clip = std::move(oneShot);
    m_oneShots.push_back(std::move(o));
    // Clip and one-shots share one pause flag, so this also releases a clip that was paused.
    m_paused = false;
}

// A paused source still counts as playing, and so does one waiting out a PlayDelayed.
bool AudioSource::isPlaying() const noexcept { return (m_playing && clip) || !m_oneShots.empty(); }

int AudioSource::timeSamples() const noexcept { return static_cast<int>(m_ticks / SoftwareMixer::kTicksPerFrame); }

void AudioSource::SetTimeSamples(int position) {
    const int len = clip ? clip->samples() : 0;
    // Position 60000 in a clip of 48000 frames becomes 47999. The length test also keeps clamp
    // from getting an upper bound of -1.
    m_ticks = len > 0 ? std::int64_t(std::clamp(position, 0, len - 1)) * SoftwareMixer::kTicksPerFrame : 0;
}

float AudioSource::time() const noexcept {
    if (!clip || clip->frequency() <= 0) return 0.0f;
    // Unlike timeSamples, this keeps the fraction of a frame; frame 22050 at 44100 Hz gives 0.5 s.
    return float(double(m_ticks) / double(SoftwareMixer::kTicksPerFrame) / clip->frequency());
}

void AudioSource::SetTime(float seconds) {
    if (!clip || !std::isfinite(seconds)) return;
    // Negative times end up at frame 0 through the clamp in SetTimeSamples.
    SetTimeSamples(static_cast<int>(std::floor(double(seconds) * clip->frequency())));
}

void AudioSource::SetCustomCurve(AudioSourceCurveType type, const AnimationCurve& curve) {
    const int i = static_cast<int>(type);
    if (i >= 0 && i < 4) m_curves[i] = curve;
}

const AnimationCurve& AudioSource::GetCustomCurve(AudioSourceCurveType type) const {
    const int i = static_cast<int>(type);
    return i >= 0 && i < 4 ? m_curves[i] : kNoCurve;
}

}  // namespace Engine
