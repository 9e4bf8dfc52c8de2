#pragma once
// The phone-view menu ball: a flat button on the screen canvas, shown in the
// magic-window view in place of the 3D ball. It grows (BigUpBall) and
// shrinks (HideBall) by m_scaleSpeed a frame, and a tap or click released
// on its raycast target "MonoSystemMenuBall" opens the system menu, when
// that target is the first thing the tap hits. The
// system menu raises and lowers it every frame; other screens lower it while
// they are shown. The grow and shrink flags belong to the runtime, so the
// static operations hold with or without a phone-view ball.

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"

namespace Engine {
class Canvas;
class GraphicRaycaster;
class Runtime;
}  // namespace Engine

namespace Zorvik {

struct PostLoadExperience;
struct PreLoadExperience;
struct ViewModeChanged;

class MonoMenu : public Singleton<MonoMenu> {
public:
    static constexpr const char* kBallName = "MonoSystemMenuBall";

    // --- Scene data ---
    // The flat ball button; its raycast target object is named "MonoSystemMenuBall".
    Engine::Ref<Engine::GameObject> m_monoBall;
    float m_scaleSpeed = 0.05f;

    // --- State ---
    float m_scale = 0;
    Engine::Ref<Engine::Canvas> canvas;
    Engine::Ref<Engine::GraphicRaycaster> caster;

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        bool s_bigUp = false;
        bool s_HideBall = false;
    };
    static ClassState& Class();
    static bool s_bigUp() { return Class().s_bigUp; }
    static bool s_HideBall() { return Class().s_HideBall; }

    // Grows the ball, unless the system menu ball is hidden, the bubble menu
    // is active or the ball is not allowed.
    static void BigUpBall();
    // Shrinks the ball away.
    static void HideBall();
    // Opens the system menu in the magic-window view.
    void OnButtonClick();

    void Update() override;

protected:
    void Wake() override;
    void Teardown() override;

private:
    void OnPreLoadExperience(const void*, PreLoadExperience&);
    void OnPostLoadExperience(const void*, PostLoadExperience&);
    void OnViewModeChanged(const void*, ViewModeChanged& e);
    void SetButtonScale(float scale);
    // The topmost graphic of every screen canvas under the screen point.
    Engine::GameObject* FirstHitAt(const Engine::Vector2& point) const;
    bool m_subscribed = false;
};

}  // namespace Zorvik
