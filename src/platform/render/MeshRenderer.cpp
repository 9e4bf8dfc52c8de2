#include "platform/render/MeshRenderer.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::MeshRenderer, "Engine.MeshRenderer",
                          Engine::Field("enabled", &Engine::MeshRenderer::enabled),
                          Engine::Field("sortingOrder", &Engine::MeshRenderer::sortingOrder),
                          Engine::Field("sharedMaterials", &Engine::MeshRenderer::m_shared));

namespace Engine {

// Its vtable and type live here, so every user links the registration.
MeshRenderer::~MeshRenderer() = default;

}  // namespace Engine
