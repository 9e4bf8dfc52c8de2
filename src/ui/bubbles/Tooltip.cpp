/*
 * Registers the tooltip component with the engine, with an empty field list.
 */
#include "ui/bubbles/Tooltip.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Tooltip, "Zorvik.Tooltip");

namespace Zorvik {

void Tooltip::RegisterFields(Engine::ComponentFields<Tooltip>&) {}

}  // namespace Zorvik
