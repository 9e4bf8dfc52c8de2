#pragma once
// A material and the render queue it is to be drawn in (scene data).

#include <cstdint>
#include <memory>

namespace Engine {
class Material;
}

namespace Zorvik {

struct MaterialRenderOrder {
    std::shared_ptr<Engine::Material> mat;
    std::int32_t queue = 0;
};

}  // namespace Zorvik
