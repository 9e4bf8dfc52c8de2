#pragma once
// The short-lived pulse of a selection or a repeat: white copies of some
// layers of a bubble that grow and fade out over a time, drawn over the
// bubble, after which the pulse destroys its own object.

#include <cstdint>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Image;
class RectTransform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;

class BubblePulse : public BaseComponent {
public:
    // Flags: 2 the icon, 4 the icon background, 8 the bubble image (1 selects nothing).
    enum class PulseSelection : std::int32_t {
        None = 0,
        Icon = 2,
        IconBG = 4,
        Bubble = 8,
        IconAndBG = 6,
        IconAndBubble = 10,
        BubbleAndBG = 12,
        All = 14,
    };

    Engine::Ref<Engine::Image> m_icon;
    Engine::Ref<Engine::RectTransform> m_icon_t;
    Engine::Ref<Engine::Image> m_iconBG;
    Engine::Ref<Engine::RectTransform> m_iconBG_t;
    Engine::Ref<Engine::Image> m_bubble;
    Engine::Ref<Engine::RectTransform> m_bubble_t;
    float m_time_passed = 0;
    float m_time_limit = 0;
    float m_initial_scale = 1;
    float m_target_scale = 1;

    // Sets the pulse up on its (new) object from the node's layers.
    void init(BubbleNode2* node, PulseSelection selection, float time, float scaleMultiplier);
    void Update() override;

    static void RegisterFields(Engine::ComponentFields<BubblePulse>& f);

private:
    void Copy(Engine::Image* source, Engine::Ref<Engine::Image>& copy, Engine::Ref<Engine::RectTransform>& copyRect);
};

}  // namespace Zorvik
