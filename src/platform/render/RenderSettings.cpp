/*
 * Reads and writes the skybox in the current runtime's State service, so each runtime keeps its
 * own sky.
 */
#include "platform/render/RenderSettings.h"

#include "platform/engine/Runtime.h"
#include "platform/render/Material.h"

namespace Engine {

std::shared_ptr<Material> RenderSettings::skybox() { return Runtime::Get().Service<State>().skybox; }

void RenderSettings::SetSkybox(std::shared_ptr<Material> material) {
    Runtime::Get().Service<State>().skybox = std::move(material);
}

}  // namespace Engine
