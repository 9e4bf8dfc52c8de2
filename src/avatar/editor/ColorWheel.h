#pragma once
// The avatar editor's radial colour picker. A caller adds it to an object,
// calls init with its bubble menu, where the wheel comes from, where it sits
// and the colour code to edit (in place), then sets the callbacks. It builds
// a preview bubble that confirms, an inner ring of the set's base colours
// and, for a Small base ring with a brightness ring or a redirecting
// segment, an outer ring of brightness steps or of the target set's colours.
// Confirm, cancel or destroyWheel close it; its bubbles leave with their
// transitions and the component goes 1.5 s later.
//
// Geometry in the bubble graph's units: background 75 x 75 behind a Small
// base ring alone, 120 x 120 otherwise; segments 20 x 20 at radius 25 (Small
// base ring) or 45; preview 32.5 x 32.5; segment i of n centred at
// (i + 0.5) / n x 360 degrees clockwise from the top.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "avatar/assembly/colour/ColorCode.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace Engine {
class Image;
class RectTransform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class ColorWheelColorSet;
class NodeUI;

class ColorWheel : public BaseComponent {
public:
    // Segments of a ring.
    using Size = ColorWheelColorSet::Size;
    enum class Stage : std::int32_t { None = 0, Base = 1, Brightness = 2 };
    using ColorCallback = std::function<void(ColorCode&)>;
    using Action = std::function<void(BubbleNode2*)>;

    static constexpr float k_small_radius = 25;
    static constexpr float k_large_radius = 45;
    static constexpr float k_segment_size = 20;
    static constexpr float k_preview_size = 32.5f;
    static constexpr float k_small_background = 75;
    static constexpr float k_large_background = 120;
    static constexpr float k_fade_s = 0.5f;
    static constexpr float k_destroy_delay_s = 1.5f;

    Stage m_wheel_stage = Stage::None;
    Engine::Ref<Engine::Image> m_base_background;
    Engine::Ref<NodeUI> m_bubbles;
    ColorCallback m_on_select_color;
    ColorCallback m_on_confirm_color;
    ColorCallback m_on_cancel_color;
    ColorCallback m_on_close_wheel;
    std::vector<Engine::Ref<BubbleNode2>> m_base_segments;
    std::vector<Engine::Ref<BubbleNode2>> m_brightness_segments;
    Engine::Ref<BubbleNode2> m_preview_bubble;
    // The caller's code, edited in place; it must outlive the open wheel.
    ColorCode* m_current_color = nullptr;
    ColorCode m_initial_color{nullptr};
    Engine::Color m_base_color = Engine::Color(1, 1, 1, 1);
    Engine::Vector2 m_wheel_source;
    Engine::Vector2 m_wheel_position;
    Engine::Ref<BubbleNode2> m_confirm_node;
    Action m_confirm_action;
    Engine::Ref<BubbleNode2> m_cancel_node;
    Action m_cancel_action;
    bool m_dying = false;

    void init(NodeUI* bubbles, const Engine::Vector2& start_position, const Engine::Vector2& wheel_position,
              ColorCode& code);
    void setConfirmBubble(BubbleNode2* bubble);
    void setCancelBubble(BubbleNode2* bubble);
    void disableDefaultConfirmBubble();
    // Closes without calling back; a second call does nothing.
    void destroyWheel();
    void createBaseWheel();
    void createBrightnessWheel();

    void OnDestroy() override;
    static void RegisterFields(Engine::ComponentFields<ColorWheel>& f);

private:
    ColorWheelColorSet* Set() const;
    void OnBaseBubbleSelect(BubbleNode2* segment);
    void OnBrightnessBubbleSelect(BubbleNode2* segment);
    void selectColor();
    void confirm(BubbleNode2* pressed);
    void cancel(BubbleNode2* pressed);
    BubbleNode2* createSegment(bool large, int step, int total);
    void decorateSegment(BubbleNode2* segment);
    void rebuildBrightnessWheel();
    void rebuildColorSetAsBrightness(const std::shared_ptr<ColorWheelColorSet>& target);
    void clearSegments(std::vector<Engine::Ref<BubbleNode2>>& segments);
    BubbleNode2* addOuterSegment(int step, int total, const Engine::Color& tint);

    Engine::Coroutine fadeBaseIn();
    Engine::Coroutine fadeBrightnessIn();
    Engine::Coroutine fadeColorSetAsBrightness(std::shared_ptr<ColorWheelColorSet> target);
    Engine::Coroutine fadeBrightnessOut(bool size_fade);
    Engine::Coroutine fadeBaseOut();
    static Engine::Coroutine sizeFade(Engine::Ref<Engine::RectTransform> rect, Engine::Vector2 start, Engine::Vector2 end,
                                      float seconds);
};

}  // namespace Zorvik
