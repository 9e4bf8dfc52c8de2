#pragma once
// Marks the camera whose settings frame an experience. The template never
// renders itself: it disables its object's camera when it wakes.

#include <map>

#include "foundation/BaseComponent.h"
#include "platform/engine/Scene.h"

namespace Zorvik {

class SceneCameraTemplate : public BaseComponent {
public:
    void Awake() override;

    // The first template in the loaded scenes (inactive objects included):
    // logs "Found SceneCameraTemplate" and makes its scene the active one;
    // none, with the warning "Didn't find SceneCameraTemplate".
    static SceneCameraTemplate* FindAndActivate();
    // Each template found (the first under each root object) with its scene.
    static std::map<SceneCameraTemplate*, Engine::Scene> Find();
};

// The level-of-detail bias of an experience, on its scene camera's object.
class PerExperienceLodBiasControl : public BaseComponent {
public:
    float lodBias = 1.0f;
};

}  // namespace Zorvik
