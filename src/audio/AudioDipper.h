#pragma once
// Switches the mixer to its ducked or muted snapshot while certain scene
// objects are active (muting wins), checking every CheckFrequency seconds
// from 5 s after start.

#include <memory>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class AudioMixer;
class AudioMixerSnapshot;
class GameObject;
}  // namespace Engine

namespace Zorvik {

class AudioDipper : public BaseComponent {
public:
    static constexpr float kFirstCheck_s = 5;

    // The snapshots belong to this mixer, which is kept for them.
    std::shared_ptr<Engine::AudioMixer> snapshotMixer;
    Engine::AudioMixerSnapshot* normal = nullptr;
    Engine::AudioMixerSnapshot* ducked = nullptr;
    Engine::AudioMixerSnapshot* muted = nullptr;
    std::vector<Engine::Ref<Engine::GameObject>> DuckIfActive;
    std::vector<Engine::Ref<Engine::GameObject>> MuteIfActive;
    float CheckFrequency = 1;
    float transitionTime = 1;
    int duck = 0;
    int oldDuck = 0;
    float timer = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
