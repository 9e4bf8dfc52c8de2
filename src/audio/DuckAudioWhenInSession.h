#pragma once
// Switches the scene between a normal, a ducked and a muted mixer snapshot:
// by taken seats (two or more taken: ducked), or by which screens under
// "SceneOffset" are showing (the last active renderer decides; the one named
// "targetVideoScreen" mutes). Each change is applied once, over 1.5 s.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class AudioMixerSnapshot;
class GameObject;
class MeshRenderer;
}  // namespace Engine

namespace Zorvik {

class DuckAudioWhenInSession : public BaseComponent {
public:
    static constexpr float kTransitionTime = 1.5f;

    bool TickSeatingUntickImages = false;
    // Snapshots of the engine mixer (scene data); each may be missing.
    std::shared_ptr<Engine::AudioMixerSnapshot> normalMix;
    std::shared_ptr<Engine::AudioMixerSnapshot> duckedMix;
    std::shared_ptr<Engine::AudioMixerSnapshot> mutedMix;
    Engine::Ref<Engine::GameObject> SceneOffset;
    std::vector<Engine::Ref<Engine::MeshRenderer>> targets;
    std::int32_t oldval = 0;
    std::int32_t newval = 0;

    void Awake() override;
    void Update() override;

private:
    void SeatForm();
    void ScreenForm();
    void Apply(std::int32_t value, bool allowMuted);
};

}  // namespace Zorvik
