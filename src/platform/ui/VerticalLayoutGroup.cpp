#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::VerticalLayoutGroup, "Engine.VerticalLayoutGroup",
                          Engine::Field("padding", &Engine::HorizontalOrVerticalLayoutGroup::padding),
                          Engine::Field("spacing", &Engine::HorizontalOrVerticalLayoutGroup::spacing),
                          Engine::Field("childAlignment", &Engine::HorizontalOrVerticalLayoutGroup::childAlignment),
                          Engine::Field("childControlWidth", &Engine::HorizontalOrVerticalLayoutGroup::childControlWidth),
                          Engine::Field("childControlHeight", &Engine::HorizontalOrVerticalLayoutGroup::childControlHeight),
                          Engine::Field("childForceExpandWidth",
                                        &Engine::HorizontalOrVerticalLayoutGroup::childForceExpandWidth),
                          Engine::Field("childForceExpandHeight",
                                        &Engine::HorizontalOrVerticalLayoutGroup::childForceExpandHeight),
                          Engine::Field("reverseArrangement", &Engine::HorizontalOrVerticalLayoutGroup::reverseArrangement));

namespace Engine {

VerticalLayoutGroup::~VerticalLayoutGroup() = default;

}  // namespace Engine
