#pragma once
// A value slider: two arrow bubbles at either end of a track and a fill
// indicator between them. Gazing at an arrow moves the value towards that
// end at a rate that ramps from startRatePerSecond to finalRatePerSecond
// over timeToFinalRate seconds; the setter hears every change, with
// finished set once the gaze leaves or the end is reached. The value stays
// in [min, max]; a range of zero width shows the normalised value 0.

#include <cstdint>

#include "platform/engine/Ref.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UIWidget.h"

namespace Engine {
class RectTransform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class SliderIndicator;

class VRSlider : public UIWidget {
public:
    enum class State : std::int32_t { inactive = 0, active = 1, destroying = 2 };
    using Setter = VRSliderSetter;

    Engine::Ref<NodeUI> bubbleUI;
    Engine::Ref<BubbleNode2> downButton;
    Engine::Ref<BubbleNode2> upButton;
    float size = 360;
    float value = 0;
    float min = 0;
    float max = 100;
    float deltaValue = 0;
    float startRatePerSecond = 20;
    float finalRatePerSecond = 20;
    float timeToFinalRate = 3;
    float time = 0;
    Engine::Ref<SliderIndicator> m_indicator;
    State curState = State::inactive;
    Setter valueSetter;
    bool looking = false;

    void Init(float initialValue, Setter setter, bool pips);
    void SetValue(float newValue);
    void SetThumbSize(float fraction);
    void Cleanup();
    void OnBecomeDestroyed() override;
    // The ramped rate for this frame (advances the ramp time).
    float GetRate();

    SliderIndicator* indicator() const { return m_indicator.get(); }
    Engine::RectTransform* rectTransform() const;
    // (value - min) / (max - min); 0 when the range has no width.
    float Normalised() const;

    void Update() override;

    static void RegisterFields(Engine::ComponentFields<VRSlider>& f);

private:
    void MoveDown();
    void MoveUp();
};

}  // namespace Zorvik
