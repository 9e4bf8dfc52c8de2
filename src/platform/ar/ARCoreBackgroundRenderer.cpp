/*
 * Counts one frame in each Update that finds a material set and the AR session running, and
 * registers the component with its material field.
 */
#include "platform/ar/ARCoreBackgroundRenderer.h"

#include "platform/ar/ARLifecycleManager.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::ARCoreBackgroundRenderer, "Engine.ARCoreBackgroundRenderer",
                          Engine::Field("BackgroundMaterial", &Engine::ARCoreBackgroundRenderer::BackgroundMaterial));

namespace Engine {

void ARCoreBackgroundRenderer::Update() {
    if (BackgroundMaterial && ARLifecycleManager::SessionRunning()) ++m_framesDrawn;
}

}  // namespace Engine
