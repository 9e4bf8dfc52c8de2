#pragma once
// A percentage label ("45%") with instant show and hide animation triggers.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Animator;
class Text;
}  // namespace Engine

namespace Zorvik {

class LoadingUI : public BaseComponent {
public:
    Engine::Ref<Engine::Text> percentageText;
    int currentPercentage = 0;

    void Show();
    void Hide();
    // 100%, then hidden.
    void Complete();
    void SetPercentage(int percentage) { currentPercentage = percentage; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    Engine::Ref<Engine::Animator> m_animator;
};

}  // namespace Zorvik
