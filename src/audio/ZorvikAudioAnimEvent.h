#pragma once
// Lets an animation fire a sound by the name of its object: the animation
// event "PlayAnimationAudio" with that name triggers the object's container,
// or plays its clip component. The object is looked up once per name.

#include <string>
#include <string_view>

#include "foundation/BaseComponent.h"
#include "platform/animation/AnimationEventReceiver.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class ZorvikAudioAnimEvent : public BaseComponent, public Engine::AnimationEventReceiver {
public:
    Engine::Ref<Engine::GameObject> m_audioSceneObject;
    std::string m_lastStringValueUsed;

    void PlayAnimationAudio(const std::string& audioObjectToTrigger);

    bool ReceiveAnimationEvent(std::string_view functionName, const std::string& value) override;
};

}  // namespace Zorvik
