#include "platform/render/Renderer.h"

namespace Engine {

Renderer::~Renderer() = default;

}  // namespace Engine
