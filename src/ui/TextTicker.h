#pragma once
// Scrolls a label that does not fit: it waits 2 s, moves the text left at 64
// pixels a second until its end shows, waits 2 s, jumps back and starts
// again. A text whose characters' advances (plus one) are within a pixel of
// the label's width is shown as it is. The text is measured again when the
// label's text or width changes, or the font's texture is rebuilt.

#include <string>

#include "foundation/BaseComponent.h"
#include "foundation/TimedState.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

namespace Zorvik {

class TextTicker : public BaseComponent {
public:
    enum class State : int { WaitLeft = 0, ScrollRight = 1, WaitRight = 2, ScrollLeft = 3 };
    static constexpr float maxOverlap = 1;
    static constexpr float timeWaiting = 2;
    static constexpr float scrollSpeedPPS = 64;

    TimedState<State> state{State::WaitLeft};
    Engine::Ref<Engine::Text> text;
    std::string calibrated;
    Engine::Ref<Engine::GameObject> scrollClip;
    Engine::Ref<Engine::Text> scrollText;
    float overlap = 0;
    float offset = 0;
    float maxWidth = 0;

    // Measures the label again (the next frame does when this stops early).
    void Measure();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Subscribe();
    void Unsubscribe();
    int m_rebuiltId = 0;
    Engine::Ref<Engine::Text> m_subscribedTo;
};

std::string ToText(TextTicker::State state);

}  // namespace Zorvik
