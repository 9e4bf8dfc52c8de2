#include "platform/ui/CanvasGroup.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::CanvasGroup, "Engine.CanvasGroup", Engine::Field("alpha", &Engine::CanvasGroup::alpha),
                          Engine::Field("interactable", &Engine::CanvasGroup::interactable),
                          Engine::Field("blocksRaycasts", &Engine::CanvasGroup::blocksRaycasts));

namespace Engine {

CanvasGroup::~CanvasGroup() = default;

}  // namespace Engine
