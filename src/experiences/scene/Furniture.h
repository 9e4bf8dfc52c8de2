#pragma once
// A piece of furniture's settings for editing tools (no behaviour).

#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Zorvik {

struct Furniture {
    std::shared_ptr<Engine::Mesh> mesh;
    Engine::Vector3 rotateToUpright;
    float scale = 0;
    std::vector<std::shared_ptr<Engine::Material>> materials;
    int changeableColourIndex = -1;
    std::vector<Engine::Color> colours;
};

}  // namespace Zorvik
