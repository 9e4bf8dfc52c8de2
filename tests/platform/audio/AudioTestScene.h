#pragma once
// A listener at the origin facing +z, a buffer sink on the runtime's mixer,
// and clips made of tones, for the audio tests.

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BufferAudioSink.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/AudioMeasure.h"
#include "support/RuntimeHarness.h"

namespace AudioTest {

constexpr int kRate = Engine::SoftwareMixer::kSampleRate;

inline std::shared_ptr<Engine::AudioClip> Sine(double hz, double seconds, int rate = kRate, float amplitude = 1.0f) {
    std::vector<float> s(std::size_t(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = amplitude * float(std::sin(2.0 * M_PI * hz * double(i) / rate));
    return Engine::AudioClip::FromSamples("sine", std::move(s), 1, rate);
}

struct Scene {
    std::shared_ptr<Engine::BufferAudioSink> sink = std::make_shared<Engine::BufferAudioSink>();
    Engine::GameObject* ears = nullptr;

    // Steps the runtime's first frame, which has no duration, so that every
    // later frame renders its own.
    explicit Scene(ZorvikTest::RuntimeHarness& h) {
        Engine::SoftwareMixer::Instance().SetSink(sink);
        ears = Engine::GameObject::Create("Ears");
        ears->AddComponent<Engine::AudioListener>();
        h.StepFrames(1);
    }

    // A playing source at pos with the clip (not yet started when play is false).
    Engine::AudioSource* Source(std::shared_ptr<Engine::AudioClip> clip, Engine::Vector3 pos = {}, bool play = true) {
        auto* go = Engine::GameObject::Create("Source");
        go->transform()->SetPosition(pos);
        auto* s = go->AddComponent<Engine::AudioSource>();
        s->playOnAwake = false;
        s->clip = std::move(clip);
        s->loop = true;
        if (play) s->Play();
        return s;
    }

    // Left channel from `from_s` for `length_s` seconds.
    std::vector<float> Left(double from_s, double length_s) const {
        return ZorvikTest::Channel(sink->samples(), 2, 0, std::size_t(from_s * kRate), std::size_t(length_s * kRate));
    }
};

}  // namespace AudioTest
