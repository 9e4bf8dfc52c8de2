#pragma once
// The popup that tells the user why no movie plays. Follows the user's body;
// with auto-hide on it deactivates itself OffTimeInSeconds after it was
// (re)activated.

#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Text;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class MovieUI_Error : public BaseComponent {
public:
    Engine::Ref<Engine::Text> title;
    Engine::Ref<Engine::Text> text;
    bool EnableAutoHide = true;
    float OffTimeInSeconds = 20;
    float countdown = 0;

    void SetText(const std::string& message);

    void OnEnable() override;
    void Update() override;

    static void RegisterFields(Engine::ComponentFields<MovieUI_Error>& f);
};

}  // namespace Zorvik
