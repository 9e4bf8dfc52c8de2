#pragma once
// A dwell countdown on one control: after 1 s of gaze its label counts
// "Selecting in 3 seconds..." down to 1, and at 4 s the gaze pointer
// submits. Looking away, or the control turning non-interactable, resets it.
// It sits on the control or below it; `text` is its own label.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Selectable;
class Text;
}  // namespace Engine

namespace Zorvik {

class GazeTimer : public BaseComponent {
public:
    static constexpr float PRE_COUNTDOWN_SECS = 1;
    static constexpr float COUNTDOWN_SECS = 3;

    Engine::Ref<Engine::Selectable> selectable;
    Engine::Ref<Engine::Text> text;
    float selectStart = 0;

    void OnEnable() override;
    void Update() override;

private:
    void Reset();
};

}  // namespace Zorvik
