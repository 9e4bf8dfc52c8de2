#pragma once
// Owner of the spatializer and of the audio life-cycle around experience
// loads. Placed once by the pre-boot; the splash waits until it exists and
// has made its spatializer.

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class AudioSystem : public Singleton<AudioSystem> {
public:
    // Set once the spatializer has been created (at start).
    Engine::Ref<Engine::GameObject> spatializer;

    void Start() override;

protected:
    // Starts the headphone detection, so that the sessions' invite and join
    // rules hear the route from the start of the run.
    void Wake() override;
};

}  // namespace Zorvik
