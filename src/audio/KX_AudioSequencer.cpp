/*
 * Streams step-sequenced music through a looping ring clip of two bars. Awake builds the ring and
 * its source, Start plays it and launches MonitorClip, which waits on the source's play position
 * before it calls getnext. getnext chooses the step, has GetDataForBeat fill sampleBuffer and
 * copies that into the ring. dataOffset is the play position that permits the next write and
 * clipOffset the place it goes to; they stay one bar apart.
 */
#include "audio/KX_AudioSequencer.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "foundation/DelayStartExt.h"
#include "foundation/StrongRandom.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

using Zorvik::KX_AudioSequencer;

ZORVIK_REGISTER_COMPONENT(Zorvik::KX_AudioSequencer, "Zorvik.KX_AudioSequencer",
                          Engine::Field("mixer", &KX_AudioSequencer::mixer),
                          Engine::Field("clips", &KX_AudioSequencer::clips),
                          Engine::Field("sequences", &KX_AudioSequencer::sequences),
                          Engine::Field("tracks", &KX_AudioSequencer::tracks));

namespace Zorvik {

namespace {
// Counted in floats, 57600 frames times 2 channels; clipLength is also 115200 but counts frames.
constexpr std::size_t kBarSamples = static_cast<std::size_t>(KX_AudioSequencer::samplesPerBeat) *
                                    KX_AudioSequencer::numChannels;
}

void KX_AudioSequencer::Awake() {
    sampleBuffer.assign(kBarSamples, 0.0f);
    auto* src = gameObject()->AddComponent<Engine::AudioSource>();
    src->playOnAwake = false;
    src->Stop();
    src->loop = true;
    src->outputAudioMixerGroup = mixer;
    source = src;
    beat = clipNum = currentBeat = currentTrack = trackBeat = 0;
    clipOffset = 0;
    clipLength = 2 * samplesPerBeat;
    // The first write goes to the first half and must wait until playback has entered the second
    // half, at frame 57600.
    dataOffset = samplesPerBeat;
    clip = Engine::AudioClip::Create("RingClip", clipLength, numChannels, sampleRate, false);
    src->clip = clip;
    DelayStartExt::DelayStartForSceneLoad(this);
}

void KX_AudioSequencer::Start() {
    if (source) source->Play();
    StartCoroutine(MonitorClip());
}

void KX_AudioSequencer::OnApplicationQuit() { StopAllCoroutines(); }

Engine::Coroutine KX_AudioSequencer::MonitorClip() {
    keepSettingData = true;
    for (;;) {
        while (source && source->timeSamples() < dataOffset) co_await Engine::NextFrame{};
        // Without its source nothing plays the ring: filling on without a
        // wait would never give the frame back.
        if (!source) co_return;
        getnext();
        // Once the first half is filled, the second is still playing and dataOffset is 0, which
        // the wait above lets through at any position. Only this wait, for the position to drop to
        // 12000 or below, holds the next write until the ring has wrapped.
        if (clipWillLoop) {
            while (source && source->timeSamples() > 12000) co_await Engine::NextFrame{};
            clipWillLoop = false;
        }
    }
}

void KX_AudioSequencer::getnext() {
    const auto validTrack = [this] {
        return currentTrack >= 0 && currentTrack < static_cast<int>(sequences.size()) &&
               !sequences[static_cast<std::size_t>(currentTrack)].sequence.empty();
    };
    if (sequences.empty() || !validTrack()) {
        std::fill(sampleBuffer.begin(), sampleBuffer.end(), 0.0f);
        return;
    }
    // At the end of a sequence the next one comes from tracks, which itself wraps: with tracks 0,
    // 2, 1 the order is 0, 2, 1, 0. Without tracks, sequence 0 repeats.
    if (currentBeat >= static_cast<int>(sequences[static_cast<std::size_t>(currentTrack)].sequence.size())) {
        currentBeat = 0;
        ++trackBeat;
        if (!tracks.empty()) {
            if (trackBeat >= static_cast<int>(tracks.size())) trackBeat = 0;
            currentTrack = tracks[static_cast<std::size_t>(trackBeat)];
        } else {
            trackBeat = 0;
            currentTrack = 0;
        }
        if (currentTrack < 0 || currentTrack >= static_cast<int>(sequences.size())) currentTrack = 0;
        // The next sequence may have no steps: nothing to write for this bar.
        if (!validTrack()) {
            std::fill(sampleBuffer.begin(), sampleBuffer.end(), 0.0f);
            return;
        }
    }
    const Engine::Vector2 step =
        sequences[static_cast<std::size_t>(currentTrack)].sequence[static_cast<std::size_t>(currentBeat)];
    // x is the clip number and y its percent chance, where 0 means certain: a step of (3, 40)
    // starts clip 3 from its first bar when r is 40 or less. A failed draw or an x below 1 lets
    // the running clip go on.
    if (step.x > 0) {
        const int r = StrongRandom::GetInt(100);
        const int whole = static_cast<int>(std::floor(step.x));
        if (whole > 0 && (step.y == 0 || step.y >= static_cast<float>(r))) {
            clipNum = whole;
            beat = 0;
        }
    }
    ++currentBeat;
    const std::vector<float>& data = GetDataForBeat();
    if (clip) clip->SetData(std::span<const float>(data), clipOffset);
    // Raised only after GetDataForBeat, which reads beat as the index of the bar to copy; a clip
    // just started must give bar 0.
    ++beat;
    dataOffset = (dataOffset + samplesPerBeat) % clipLength;
    clipOffset = (clipOffset + samplesPerBeat) % clipLength;
    // The next bar to write is the one playing now (the play position sits
    // exactly on the fill mark): wait for the wrap rather than fill it at once.
    if (source && clipOffset <= source->timeSamples()) clipWillLoop = true;
}

const std::vector<float>& KX_AudioSequencer::GetDataForBeat() {
    if (sampleBuffer.size() != kBarSamples) {
        Engine::Debug::LogError("AudioSequence error : sampleBuffer==null");
        sampleBuffer.assign(kBarSamples, 0.0f);
    }
    const int count = static_cast<int>(clips.size());
    if (clips.empty()) {
        Engine::Debug::LogError("AudioSeequener error : clips==null");
    } else if (clipNum < 0 || clipNum >= count) {
        Engine::Debug::LogError("AudioSequence error : clipNum " + std::to_string(clipNum) +
                                " not in range clips.Length=" + std::to_string(count));
    } else if (!clips[static_cast<std::size_t>(clipNum)]) {
        const auto missing = std::count(clips.begin(), clips.end(), nullptr);
        Engine::Debug::LogError("AudioSequence error : clips[" + std::to_string(clipNum) + "]==null, and " +
                                std::to_string(missing) + " of " + std::to_string(count) + " are null");
    } else if (clipNum != 0) {
        const Engine::AudioClip& running = *clips[static_cast<std::size_t>(clipNum)];
        // A clip of 100000 frames gives 57600 for bar 0 and 42400 plus silence for bar 1; bar 2
        // would start at 115200, past its end, so clipNum falls back to 0.
        const long start = static_cast<long>(beat) * samplesPerBeat;
        if (running.samples() >= start) {
            // A last bar shorter than a bar reads what is left and is silent after it.
            const long left = std::min<long>(samplesPerBeat, running.samples() - start);
            // n is 0 when the clip ends exactly at start, and testing it first also keeps an empty
            // clip from reaching the modulo by its zero length.
            const auto n = static_cast<std::size_t>(left) * numChannels;
            if (n > 0 && running.channels() == numChannels &&
                running.GetData(std::span<float>(sampleBuffer.data(), n), static_cast<int>(start % running.samples())))
                std::fill(sampleBuffer.begin() + static_cast<std::ptrdiff_t>(n), sampleBuffer.end(), 0.0f);
            else
                std::fill(sampleBuffer.begin(), sampleBuffer.end(), 0.0f);
            return sampleBuffer;
        }
    }
    clipNum = 0;
    std::fill(sampleBuffer.begin(), sampleBuffer.end(), 0.0f);
    return sampleBuffer;
}

}  // namespace Zorvik
