#pragma once
// The scene root of an experience: its id, the fade-in settings and the
// places a spectator may be put (any may be missing). When it starts it
// reports the experience as an analytics screen view under its id.

#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"

namespace Zorvik {

class Experience : public BaseComponent {
public:
    std::string experienceID;
    float visualFade0 = 0;
    float visualFade1 = 1;
    float audioFade0 = 0;
    float audioFade1 = 1;
    float fadeTime = 2;  // seconds
    Engine::Ref<Engine::GameObject> spectatePoint;
    Engine::Ref<Engine::GameObject> spectatePoint2;
    Engine::Ref<Engine::GameObject> spectatePoint3;
    Engine::Ref<Engine::GameObject> spectatePoint4;
    // The scene's camera whose settings the camera rig copies; none keeps
    // the rig's own.
    Engine::Ref<Engine::Camera> modelCamera;

    void Start() override;
};

}  // namespace Zorvik
