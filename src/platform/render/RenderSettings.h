#pragma once
// The scene's render settings of the current runtime: its skybox, which
// cameras clearing to the skybox show when their object has no Skybox.

#include <memory>

namespace Engine {

class Material;

class RenderSettings {
public:
    static std::shared_ptr<Material> skybox();
    static void SetSkybox(std::shared_ptr<Material> material);

    // Per-runtime values (a Runtime service).
    struct State {
        std::shared_ptr<Material> skybox;
    };
};

}  // namespace Engine
