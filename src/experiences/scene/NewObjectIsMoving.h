#pragma once
// Unmutes its audio sources while the first one's transform changes (it
// moves with the watched object) and mutes them when it stops.

#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class NewObjectIsMoving : public BaseComponent {
public:
    std::string ObjectToTestName;
    std::vector<Engine::Ref<Engine::AudioSource>> KXAC;
    Engine::Ref<Engine::GameObject> GObj;
    bool isMoving = false;
    bool beingHandled = false;

    // Leaves the sources as they are for 0.25 s.
    Engine::Coroutine HandleIt();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void SetMuted(bool muted);
};

}  // namespace Zorvik
