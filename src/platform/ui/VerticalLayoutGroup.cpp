/*
 * Registers the column layout component for scene data and defines its defaulted destructor out of
 * line.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::VerticalLayoutGroup, "Engine.VerticalLayoutGroup", ENGINE_LAYOUT_GROUP_FIELDS);

namespace Engine {

VerticalLayoutGroup::~VerticalLayoutGroup() = default;

}  // namespace Engine
