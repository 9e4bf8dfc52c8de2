#pragma once
// A sequence played and stopped by the animation events of a named
// animator (through the AnimationDelegate on its object). It subscribes to
// the delegate once however often it looks the animator up again (each
// graphics-quality change does), so every event runs its handler once.

#include <string>
#include <vector>

#include "audio/AbstractAudioSequence.h"
#include "platform/animation/Animator.h"

namespace Zorvik {
class AnimationDelegate;
}

namespace Zorvik::ZorvikAudioTools {

class AnimationEventSequencer : public AbstractAudioSequence {
public:
    std::string AnimatedObjectName;
    Engine::Ref<Engine::Animator> EventSource;
    bool OneShot = true;
    std::vector<std::string> ValidEvents;
    std::vector<std::string> StopEvents;

    void InitialiseSource();
    void Ed_OnAnimationEvent(Engine::GameObject* sender, const std::string& value);

    bool CanPlay() override { return true; }
    void OnAudioSetChanged(const std::shared_ptr<AudioSet>&) override {}
    float GetTransitionTime() override { return 0; }
    void OnGraphicsQualityChanged(EventHandlers::Sender sender, GraphicsQualityChanged& changed) override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Ref<AnimationDelegate> m_delegate;
};

}  // namespace Zorvik::ZorvikAudioTools
