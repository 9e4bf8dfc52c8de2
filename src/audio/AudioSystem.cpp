#include "audio/AudioSystem.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AudioSystem, "Zorvik.AudioSystem");

namespace Zorvik {

void AudioSystem::Start() {
    if (!spatializer) spatializer = Engine::GameObject::Create("Spatializer", transform());
}

}  // namespace Zorvik
