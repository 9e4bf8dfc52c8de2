#pragma once
// The main menu's clock, on a text element: the local time in the short
// time format, set when it starts and every second after. While the user
// has been told that the backend cannot be reached (and not in demo mode)
// it cycles in 3-second phases: the time, the server-offline warning, the
// check-your-connection warning.

#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class RichTextLabel;
class Text;
}  // namespace Engine

namespace Zorvik {

class MainMenuDigitalClock : public BaseComponent {
public:
    static constexpr double kRepeat_s = 1.0;
    static constexpr double kPhase_s = 3.0;
    // The short time format of the device.
    static constexpr const char* kTimePattern = "HH:mm";

    void Start() override;
    void SetClock();
    // What the clock shows secondsSinceStart into the run.
    static std::string ClockText(double secondsSinceStart);

private:
    Engine::Ref<Engine::RichTextLabel> m_label;
    Engine::Ref<Engine::Text> m_text;
};

}  // namespace Zorvik
