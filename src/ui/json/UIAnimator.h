#pragma once
// Scales and fades the object it sits on (a layout or an element) along an
// ease-in-out curve. It switches itself off when idle, so an idle animator
// costs nothing per frame; Scale and Fade switch it on.
//
// Scale keeps the axis signs the object had when the animator woke: a
// template mirrored on x scales to (-v, v, v).

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector3.h"

namespace Engine {
class CanvasGroup;
}

namespace Engine {
template <class C>
class ComponentFields;
}

namespace Zorvik {

class UIAnimator : public BaseComponent {
public:
    UIAnimator();

    Engine::Ref<Engine::CanvasGroup> m_canvasGroup;
    Engine::AnimationCurve smooth;
    Engine::Vector3 m_sgn{1, 1, 1};
    Engine::Vector3 m_scaleStart{1, 1, 1};
    Engine::Vector3 m_scaleEnd{1, 1, 1};
    float m_scaleElapsed = 1;
    float m_scaleTime = 0;
    bool m_fading = false;
    float m_fadeStart = 1, m_fadeEnd = 1;
    float m_fadeElapsed = 1;
    float m_fadeTime = 0;

    void Scale(float value, float time_s);
    void Fade(float end, float time_s);
    void Fade(float start, float end, float time_s);
    void SetInitalFade(float value);

    void Awake() override;
    void Update() override;

    static void RegisterFields(Engine::ComponentFields<UIAnimator>& f);
};

}  // namespace Zorvik
