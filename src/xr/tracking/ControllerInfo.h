#pragma once
// One hand controller a headset platform supports, as the platform describes
// it: which it is, its select and recentre buttons' names and icons, and a
// picture of it with its buttons labelled.

#include <memory>
#include <string>

#include "foundation/SupportedControls.h"

namespace Engine {
class Sprite;
class Template;
}  // namespace Engine

namespace Zorvik {

class ControllerInfo {
public:
    SupportedControls Controller = SupportedControls::Gaze;
    std::string SelectButton;
    std::string RecenterButton;
    std::shared_ptr<Engine::Sprite> RecenterIcon;
    std::shared_ptr<Engine::Sprite> SelectIcon;
    std::shared_ptr<Engine::Sprite> BaseIcon;
    std::shared_ptr<Engine::Template> ButtonMapping;

    // The name of Controller ("RiftTouch", ...).
    std::string ToString() const;
};

}  // namespace Zorvik
