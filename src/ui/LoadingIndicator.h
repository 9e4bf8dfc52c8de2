#pragma once
// A ring that spins while progress is unknown, or fills with the progress
// and shows "Loaded 45.7%" and a suffix. In AR it keeps inside the screen's
// safe area horizontally.

#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
class Image;
class Text;
}  // namespace Engine

namespace Zorvik {

class LoadingIndicator : public BaseComponent {
public:
    Engine::Ref<Engine::Image> exterior;
    Engine::Ref<Engine::GameObject> icon;
    Engine::Ref<Engine::GameObject> labelBG;
    Engine::Ref<Engine::Text> label;
    double startTime = 0;
    // -1 while unknown.
    float progress = -1;

    // Shows the label with the percentage to one decimal, then the suffix.
    void SetProgress(float value, const std::string& suffix = {});
    // "Loaded {0:0.0}%{1}".
    static std::string LoadedText(float value, const std::string& suffix);

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
