/*
 * Registers the row layout group with the shared layout fields; the layout code is inherited.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::HorizontalLayoutGroup, "Engine.HorizontalLayoutGroup", ENGINE_LAYOUT_GROUP_FIELDS);

namespace Engine {

HorizontalLayoutGroup::~HorizontalLayoutGroup() = default;

}  // namespace Engine
