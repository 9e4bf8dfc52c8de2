#pragma once
// An experience scene whose sounds are ready to play: the lasting objects
// (databases, audio system, an experience registry with the experience
// "Customisation" current, so no seat is waited for), the ear at a buffer
// sink, and a scene with a sub-scene loader, a scene centre and a mixer
// object under which the test puts its clip and container objects.

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "audio/AudioSystem.h"
#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikAudioSequenceContainer.h"
#include "audio/ZorvikMixer.h"
#include "backend/Profile.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/MultiSceneLite.h"
#include "experiences/SceneDefinition.h"
#include "foundation/ObjectSync.h"
#include "foundation/StrongRandom.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BufferAudioSink.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "storage/Database.h"
#include "support/AudioMeasure.h"
#include "support/RuntimeHarness.h"

namespace SceneSound {

constexpr int kRate = Engine::SoftwareMixer::kSampleRate;

inline std::shared_ptr<Engine::AudioClip> Tone(float hz, float seconds) {
    const int n = static_cast<int>(seconds * kRate);
    std::vector<float> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        s[static_cast<std::size_t>(i)] = std::sin(2 * std::numbers::pi_v<float> * hz * static_cast<float>(i) / kRate);
    return Engine::AudioClip::FromSamples("Tone", std::move(s), 1, kRate);
}

struct Rig {
    ZorvikTest::RuntimeHarness h;
    std::shared_ptr<Engine::BufferAudioSink> sink = std::make_shared<Engine::BufferAudioSink>();
    Zorvik::ZorvikMixer* mixer = nullptr;
    Engine::GameObject* audio = nullptr;

    Rig() {
        Engine::SoftwareMixer::Instance().SetSink(sink);
        Zorvik::Database* database = nullptr;
        Zorvik::ExperienceLibrary* library = nullptr;
        Zorvik::Experience* root = nullptr;
        h.Build([&] {
            // The strong generator's draws (scene sounds pick with it) come
            // from a fixed seed, so every run hears the same picks.
            Zorvik::StrongRandom::Current().SetByteSource([gen = std::mt19937(20261228)](std::uint8_t* data,
                                                                                       std::size_t size) mutable {
                for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(gen());
            });
            database = Engine::GameObject::Create("Database")->AddComponent<Zorvik::Database>();
            Engine::GameObject::Create("AudioSystem")->AddComponent<Zorvik::AudioSystem>();
            library = Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
            root = Engine::GameObject::Create("Root")->AddComponent<Zorvik::Experience>();
            root->experienceID = "Customisation";
            library->currentExperience = root;
        });
        for (Engine::Component* kept : {static_cast<Engine::Component*>(database),
                                        static_cast<Engine::Component*>(library), static_cast<Engine::Component*>(root)})
            Engine::Object::DontDestroyOnLoad(kept->gameObject());
        h.RunUntil([&] { return database->HasOpened(); });
    }

    // The scene, with sounds(audio) adding the sound objects under the mixer's
    // object; then the profile arrives and the scene's audio becomes ready.
    void Load(const std::function<void(Engine::GameObject*)>& sounds) {
        h.LoadScene("Place", [&](Engine::Scene scene) {
            Engine::GameObject::CreateInScene("MultiSceneLite", scene)->AddComponent<Zorvik::MultiSceneLite>();
            auto* data = Engine::GameObject::CreateInScene("SceneData", scene);
            auto* definition = data->AddComponent<Zorvik::SceneDefinition>();
            definition->centreOfScene = Engine::GameObject::Create("Centre", data->transform())->transform();
            audio = Engine::GameObject::CreateInScene("Audio", scene);
            mixer = audio->AddComponent<Zorvik::ZorvikMixer>();
            if (sounds) sounds(audio);
        });
        Zorvik::ObjectSync::Publish(Zorvik::Profile::Loaded(std::string("AAAA1111")));
        h.RunUntil([&] { return mixer->spatializerPositioned; });
    }

    // A clip object under parent with its own source playing tone into it.
    Zorvik::ZorvikAudioClip* Clip(Engine::GameObject* parent, const std::string& name, float seconds = 1.0f,
                                  float volume = 1.0f) {
        auto* go = Engine::GameObject::Create(name, parent->transform());
        auto* src = go->AddComponent<Engine::AudioSource>();
        src->playOnAwake = false;
        src->volume = volume;
        auto* clip = go->AddComponent<Zorvik::ZorvikAudioClip>();
        clip->m_audioSourceToUse = src;
        clip->m_audioClipToPlay = Tone(440, seconds);
        return clip;
    }

    // The loudest sample of the left channel over [from_s, to_s) of what the
    // sink heard since `origin` frames.
    float Peak(std::size_t origin, double from_s, double to_s) const {
        const std::size_t start = origin + static_cast<std::size_t>(from_s * kRate);
        const auto frames = static_cast<std::size_t>((to_s - from_s) * kRate);
        return static_cast<float>(ZorvikTest::Peak(ZorvikTest::Channel(sink->samples(), 2, 0, start, frames)));
    }
};

}  // namespace SceneSound
