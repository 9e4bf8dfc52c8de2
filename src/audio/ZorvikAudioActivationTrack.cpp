/*
 * Reacts to its object being switched on and off by starting and stopping one sound, and keeps
 * that sound in step with a timeline. OnEnable finds the target and starts it, trying the
 * container first, then the bypassed engine source, then the single-shot clip; OnDisable follows
 * the same order and acts just when m_stopOnDisable is set. SeekIfNeeded turns the director's time
 * into an offset within the matching timeline clip, and runs on enable and again when the
 * application regains focus.
 */
#include "audio/ZorvikAudioActivationTrack.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikAudioSequenceContainer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

using Zorvik::ZorvikAudioActivationTrack;

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAudioActivationTrack, "Zorvik.ZorvikAudioActivationTrack",
                          Engine::Field("m_timelineAsset", &ZorvikAudioActivationTrack::m_timelineAsset),
                          Engine::Field("m_audioTimelineRef", &ZorvikAudioActivationTrack::m_audioTimelineRef),
                          Engine::Field("m_stopOnDisable", &ZorvikAudioActivationTrack::m_stopOnDisable),
                          Engine::Field("bypassAudioSystem", &ZorvikAudioActivationTrack::bypassAudioSystem));

namespace Zorvik {

namespace {
// The shortest text that reads back as the same float ("0.5", "2").
std::string FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so the end of the text comes from result.ptr; 32
    // characters hold any shortest float text.
    return std::string(buffer, result.ptr);
}
}  // namespace

void ZorvikAudioActivationTrack::OnEnable() {
    m_audioClip = gameObject()->GetComponentInParent<ZorvikAudioClip>();
    zkSequence = gameObject()->GetComponentInParent<ZorvikAudioSequenceContainer>();
    if (zkSequence) {
        zkSequence->Stopped = false;
        zkSequence->shouldPlaySequence = true;
        zkSequence->TriggerSequence();
    } else if (bypassAudioSystem) {
        src = gameObject()->GetComponentInParent<Engine::AudioSource>();
        if (src) src->Play();
    } else if (m_audioClip && m_audioClip->m_containerType == ZorvikAudioClip::ContainerType::SingleShot) {
        m_audioClip->PlaySingleShotAudio();
    }
    if (!bypassAudioSystem) SeekIfNeeded(m_audioClip.get());
}

void ZorvikAudioActivationTrack::SeekIfNeeded(ZorvikAudioClip* audioClip) {
    // A track already in the list is skipped, so repeated enables add no duplicates, and entries
    // placed there beforehand stay.
    if (m_timelineAsset)
        for (const auto& track : m_timelineAsset->GetOutputTracks())
            if (track && std::find(m_listOfActivationTracks.begin(), m_listOfActivationTracks.end(), track) ==
                             m_listOfActivationTracks.end())
                m_listOfActivationTracks.push_back(track);
    const double t = m_audioTimelineRef ? m_audioTimelineRef->time() : 0.0;
    const std::string& ownName = gameObject()->name();
    Engine::Ref<ZorvikAudioClip> clip(audioClip);
    for (const auto& track : m_listOfActivationTracks) {
        if (!track) continue;
        for (const Engine::TimelineClip& timelineClip : track->GetClips()) {
            if (ownName.find(timelineClip.displayName) == std::string::npos) continue;
            if (!(timelineClip.start <= t && t <= timelineClip.end)) continue;
            // With the timeline at 6.5 s and a timeline clip starting at 4 s, the offset is 2.5 s.
            // Exactly at the start it is 0, which still seeks but leaves m_shouldSeek alone.
            const float offset = static_cast<float>(t - timelineClip.start);
            if (clip) {
                clip->m_seekTime = offset;
                if (offset > 0) clip->m_shouldSeek = true;
                clip->SeekToClipPoint();
            } else if (zkSequence) {
                zkSequence->SeekToPlayPoint(offset);
            }
            Engine::Debug::Log("I seeked, I saw, I sonquered..sort of... at time of : " + FloatText(offset));
            // Ends the search in this track alone; a match in a later track seeks again.
            break;
        }
    }
}

Engine::Coroutine ZorvikAudioActivationTrack::WaitTheSeek_Co() {
    co_await Engine::WaitForEndOfFrame();
    SeekIfNeeded(m_audioClip.get());
}

void ZorvikAudioActivationTrack::OnApplicationFocus(bool focused) {
    if (focused) StartCoroutine(WaitTheSeek_Co());
}

void ZorvikAudioActivationTrack::OnDisable() {
    if (!m_stopOnDisable) return;
    if (zkSequence) {
        zkSequence->StopSequence(0.5f, true);
    } else if (!bypassAudioSystem) {
        // The -1 makes the clip fade out over its own m_audioFadeOutTime.
        if (m_audioClip && m_audioClip->m_containerType == ZorvikAudioClip::ContainerType::SingleShot)
            m_audioClip->StopSingleShotAudio(-1, false);
    } else if (src) {
        src->Stop();
    }
}

}  // namespace Zorvik
