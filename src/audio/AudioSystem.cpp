#include "audio/AudioSystem.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "voice/DetectHeadphones.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AudioSystem, "Zorvik.AudioSystem");

namespace Zorvik {

void AudioSystem::Wake() {
    Singleton<AudioSystem>::Wake();
    DetectHeadphones::Class();
}

void AudioSystem::Start() {
    if (!spatializer) spatializer = Engine::GameObject::Create("Spatializer", transform());
}

}  // namespace Zorvik
