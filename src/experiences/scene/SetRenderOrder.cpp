/*
 * Applies a configured queue number to each listed material once, at Start.
 */
#include "experiences/scene/SetRenderOrder.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SetRenderOrder, "Zorvik.SetRenderOrder",
                          Engine::Field("materialsToFix", &Zorvik::SetRenderOrder::materialsToFix),
                          Engine::Field("updateInEditor", &Zorvik::SetRenderOrder::updateInEditor));

namespace Zorvik {

void SetRenderOrder::Start() {
    // Entries without a material are skipped. The queue belongs to the material, so every renderer
    // sharing it is affected.
    for (const MaterialRenderOrder& entry : materialsToFix)
        if (entry.mat) entry.mat->SetRenderQueue(entry.queue);
}

}  // namespace Zorvik
