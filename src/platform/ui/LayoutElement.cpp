/*
 * Registers the layout overrides under the names scene data uses for them.
 */
#include "platform/ui/LayoutElement.h"

#include "platform/engine/ComponentRegistry.h"

// Each string is tied to the member beside it. Renaming a member can leave its string alone;
// changing a string breaks the match with scene data that uses the old name.
ZORVIK_REGISTER_COMPONENT(Engine::LayoutElement, "Engine.LayoutElement",
                          Engine::Field("ignoreLayout", &Engine::LayoutElement::ignoreLayout),
                          Engine::Field("minWidth", &Engine::LayoutElement::minWidth),
                          Engine::Field("minHeight", &Engine::LayoutElement::minHeight),
                          Engine::Field("preferredWidth", &Engine::LayoutElement::preferredWidth),
                          Engine::Field("preferredHeight", &Engine::LayoutElement::preferredHeight),
                          Engine::Field("flexibleWidth", &Engine::LayoutElement::flexibleWidth),
                          Engine::Field("flexibleHeight", &Engine::LayoutElement::flexibleHeight));

namespace Engine {

LayoutElement::~LayoutElement() = default;

}  // namespace Engine
