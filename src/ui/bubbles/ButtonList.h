#pragma once
// A list of bubbles that scene data fills; no behaviour of its own.

#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;

class ButtonList : public BaseComponent {
public:
    std::vector<Engine::Ref<BubbleNode2>> BubbleNodes;

    static void RegisterFields(Engine::ComponentFields<ButtonList>& f);
};

}  // namespace Zorvik
