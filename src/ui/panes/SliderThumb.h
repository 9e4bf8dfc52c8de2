#pragma once
// A slider's indicator as a thumb on a track: the track spans the slider
// between its arrows, the thumb covers a fraction of it (never shorter than
// minThumbSize) and slides over the rest of it with the value.

#include "platform/engine/Ref.h"
#include "ui/panes/SliderIndicator.h"

namespace Engine {
class GameObject;
class Image;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class SliderThumb : public SliderIndicator {
public:
    static constexpr float fadeRate = 3.0f;
    static constexpr float buttonOffset = 60;
    // Track length the arrows take up.
    static constexpr float kArrowSpace = 120;

    Engine::Ref<Engine::GameObject> thumb;
    Engine::Ref<Engine::GameObject> thumbBackground;
    Engine::Ref<Engine::Image> thumbImage;
    Engine::Ref<Engine::Image> thumbBackgroundImage;
    float minThumbSize = 65;
    float m_range = 0;
    float controlSize = 0;

    void Create(float size) override;
    void SetThumbSize(float fraction) override;
    void Cleanup() override {}
    void SetValue(float value) override;

    void Update() override;

    static void RegisterFields(Engine::ComponentFields<SliderThumb>& f);
};

}  // namespace Zorvik
