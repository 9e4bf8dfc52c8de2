#pragma once
// Shows the local user's voice state by colour: OnColour while speaking,
// SilentColour with the microphone on and the user below the voice
// threshold, OffColour with no working microphone or when muted (with
// AltImage as the picture while muted, when given).

#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

namespace Engine {
class Image;
class Sprite;
}  // namespace Engine

namespace Zorvik {

class CommsIcon : public BaseComponent {
public:
    Engine::Ref<Engine::Image> Icon;
    std::shared_ptr<Engine::Sprite> ImageToDisplay;
    std::shared_ptr<Engine::Sprite> AltImage;
    Engine::Color OnColour = Engine::Color(0, 1, 0, 1);
    Engine::Color SilentColour = Engine::Color(0.5f, 0.5f, 0.5f, 1);
    Engine::Color OffColour = Engine::Color(1, 0, 0, 1);

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
