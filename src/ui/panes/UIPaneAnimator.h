#pragma once
// Opens and closes a pane along its curves (position, scale, alpha), takes
// its pointer input away while it moves and while it is less than half open,
// and tells OnEnabled about every open, close and input change.
//
// The animation runs exactly while this component is enabled: Open and
// Close enable it, and it disables itself when the curve position leaves
// [0, 1]. With m_autoEnableDisable the pane's object is made active when an
// animation starts and inactive when a close ends. Open and Close reverse a
// running animation where it stands.

#include <functional>

#include "foundation/BaseComponent.h"
#include "foundation/Multicast.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector3.h"

namespace Engine {
class CanvasGroup;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class PositionInFrontOfAvatar;

class UIPaneAnimator : public BaseComponent {
public:
    // True: the pane became open or usable.
    using UIDisabled = Multicast<void(bool)>;

    float m_animationTime = 1;
    Engine::Ref<Engine::CanvasGroup> m_alphaCanvas;
    Engine::Ref<Engine::CanvasGroup> m_inverseAlphaCanvas;
    bool m_animateAlpha = false;
    Engine::AnimationCurve m_alpha;
    Engine::Ref<Engine::GameObject> m_panelToAnimate;
    bool m_animatePosition = false;
    Engine::Vector3 m_startPosition;
    Engine::Vector3 m_endPosition;
    Engine::AnimationCurve m_positionCurve;
    bool m_animateScale = false;
    Engine::AnimationCurve m_widthScale;
    Engine::AnimationCurve m_heightScale;
    bool m_autoEnableDisable = true;
    bool m_autoDisableInteraction = true;
    bool m_autoBackCloseButtons = false;
    bool m_haveCloseButton = true;
    bool m_haveBackButton = true;
    // 0 closed, 1 open.
    float m_curvePos = 0;
    // +1 opening, -1 closing.
    float m_curveDir = 0;
    bool m_isOpen = false;
    bool isModal = false;
    // Alpha of the pane below while this modal pane is on the stack above it.
    float modalAlpha = 1;
    Engine::Ref<PositionInFrontOfAvatar> m_positionAvatar;
    bool m_UIDisabled = false;
    UIDisabled OnEnabled;

    UIPaneAnimator();

    void Open();
    // Animates only a pane whose panel is active itself; OnEnabled(false) either way.
    void Close();
    // Jumps to the closed end.
    void SetToStart();
    // Opens and jumps to the open end.
    void SetToEnd();

    bool disableUI() const noexcept { return m_UIDisabled; }
    // Without an alpha canvas only the flag changes and nothing is raised.
    void SetDisableUI(bool disabled);
    bool isOpen() const noexcept { return m_isOpen; }
    bool isAnimating() const noexcept { return enabled(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void RegisterFields(Engine::ComponentFields<UIPaneAnimator>& f);

private:
    void Begin(float direction);
    void Step(float deltaTime_s);
    void SetRaycastState();
    Engine::GameObject* Panel() const;
};

}  // namespace Zorvik
