#pragma once
// A sound-toolkit sequence of some kind under the scene's mixer, with one
// set per tone source (440 Hz, 1 kHz, 1.5 kHz, ...), and what the sets do
// frame by frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SceneSoundRig.h"
#include "audio/AbstractAudioSequence.h"
#include "audio/AudioSet.h"

namespace SceneSound {

template <class Seq>
struct ToolkitScene {
    Rig r;
    Seq* seq = nullptr;
    std::vector<Engine::AudioSource*> sources;

    explicit ToolkitScene(int sets, float seconds = 6.0f, const std::function<void(Seq*)>& setup = {},
                          const std::function<void(Engine::GameObject*)>& more = {}) {
        r.Load([&](Engine::GameObject* audio) {
            auto* go = Engine::GameObject::Create("Sequence", audio->transform());
            seq = go->AddComponent<Seq>();
            for (int i = 0; i < sets; ++i) {
                auto* s = Engine::GameObject::Create("Set" + std::to_string(i), go->transform())
                              ->AddComponent<Engine::AudioSource>();
                s->playOnAwake = false;
                s->clip = Tone(i == 0 ? 440.0f : 500.0f * static_cast<float>(i + 1), seconds);
                sources.push_back(s);
                seq->AudioSources.emplace_back(s);
            }
            if (setup) setup(seq);
            if (more) more(audio);
        });
        r.h.StepFrames(2);
    }

    std::shared_ptr<Zorvik::ZorvikAudioTools::AudioSet> Set(int i) const {
        return seq->AudioSets.at(static_cast<std::size_t>(i));
    }
    int PlayingCount() const {
        int n = 0;
        for (auto* s : sources) n += s->isPlaying() ? 1 : 0;
        return n;
    }
    // Steps `frames` frames and returns the sets in the order they started
    // (a set counts each time it goes from silent to playing); the largest
    // number playing at once goes to *most.
    std::vector<int> StartOrder(int frames, int* most = nullptr) {
        std::vector<bool> was(sources.size());
        for (std::size_t i = 0; i < sources.size(); ++i) was[i] = sources[i]->isPlaying();
        std::vector<int> order;
        int top = 0;
        for (int f = 0; f < frames; ++f) {
            r.h.StepFrames(1);
            top = std::max(top, PlayingCount());
            for (std::size_t i = 0; i < sources.size(); ++i) {
                const bool now = sources[i]->isPlaying();
                if (now && !was[i]) order.push_back(static_cast<int>(i));
                was[i] = now;
            }
        }
        if (most) *most = top;
        return order;
    }
};

}  // namespace SceneSound
