#pragma once
// A controller hint that follows a bubble: it fades with the bubble's label
// and, while the platform reports an active hand controller, shows that
// controller's select button and tells the user to keep looking and press it.

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class CanvasGroup;
class Image;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;

class SelectIcon : public BaseComponent {
public:
    Engine::Ref<Engine::CanvasGroup> CanvasGroup;
    Engine::Ref<Engine::Image> Background;
    Engine::Ref<Engine::Image> Icon;

    // Attaches the icon under parent and follows target every frame while the icon exists.
    void Initialize(Engine::Transform* parent, BubbleNode2* target);

    static void RegisterFields(Engine::ComponentFields<SelectIcon>& f);

private:
    Engine::Coroutine Follow(Engine::Ref<BubbleNode2> target);
    // One frame of following.
    void FollowOnce(BubbleNode2* target);
};

}  // namespace Zorvik
