#pragma once
// The skybox of one camera: when enabled, the camera's object carries it and
// the camera clears to the skybox, this material replaces the scene's.
// Scene data names it "Engine.Skybox" ("material": a material resource).

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/render/Material.h"

namespace Engine {

class Skybox : public Behaviour {
public:
    Skybox() = default;
    ~Skybox() override;

    std::shared_ptr<Material> material;
};

}  // namespace Engine
