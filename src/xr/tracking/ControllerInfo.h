#pragma once
// What the UI shows of a platform's hand controller: the picture and the
// name of its select button.

#include <memory>
#include <string>

namespace Engine {
class Sprite;
}  // namespace Engine

namespace Zorvik {

class ControllerInfo {
public:
    std::shared_ptr<Engine::Sprite> SelectIcon;
    std::string SelectButton;
};

}  // namespace Zorvik
