/*
 * Runs the flat menu ball that stands in for the 3D one while the view is a magic window.
 * Experience and view mode events only set two flags, grow and hide; Update turns them into a
 * scale that moves a step per frame, and then tests a released click or touch against the ball. A
 * tap that lands on it opens the system menu and starts the ball shrinking. Setting one flag
 * clears the other, so the two are not set together.
 */
#include "menus/MonoMenu.h"

#include <vector>

#include "backend/Profile.h"
#include "experiences/ExperienceEvents.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RaycastResult.h"
#include "platform/ui/RectTransform.h"
#include "xr/input/ZorvikInput.h"
#include "xr/reality/ViewModeChanged.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MonoMenu, "Zorvik.MonoMenu", Engine::Field("m_monoBall", &Zorvik::MonoMenu::m_monoBall),
                          Engine::Field("m_scaleSpeed", &Zorvik::MonoMenu::m_scaleSpeed));

namespace Zorvik {

// The grow and hide flags live in a runtime service and not in the component; the current scale,
// m_scale, is a member.
MonoMenu::ClassState& MonoMenu::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

void MonoMenu::Wake() {
    Singleton<MonoMenu>::Wake();
    // A MonoMenu that did not become the singleton instance stops here, before it subscribes or
    // resets the shared flags.
    if (instance() != this) return;
    // Devices that need no flat ball switch the whole object off. m_subscribed is not set on this
    // path, so Teardown has no handlers to remove.
    if (!DetectedDevice::RequiresMonoSystemBall) {
        if (m_monoBall) m_monoBall->SetActive(false);
        gameObject()->SetActive(false);
        return;
    }
    canvas = Engine::Ref<Engine::Canvas>(GetComponent<Engine::Canvas>());
    caster = Engine::Ref<Engine::GraphicRaycaster>(GetComponent<Engine::GraphicRaycaster>());
    EventHandlers::Add(MakeHandler(this, &MonoMenu::OnPreLoadExperience));
    EventHandlers::Add(MakeHandler(this, &MonoMenu::OnPostLoadExperience));
    EventHandlers::Add(MakeHandler(this, &MonoMenu::OnViewModeChanged));
    m_subscribed = true;
    // Starts as a finished shrink: the scale is already 0, and the first Update that reaches the
    // scaling step clears the flag.
    Class().s_HideBall = true;
    Class().s_bigUp = false;
    m_scale = 0;
    SetButtonScale(0);
    if (!SystemMenu::InMagicWindow()) {
        if (canvas) canvas->SetEnabled(false);
        if (m_monoBall) m_monoBall->SetActive(false);
    }
}

void MonoMenu::Teardown() {
    // Read before the base Teardown, after which instance() may no longer name this object.
    const bool registered = exists() && instance() == this;
    Singleton<MonoMenu>::Teardown();
    if (!registered || !m_subscribed) return;
    EventHandlers::Remove(MakeHandler(this, &MonoMenu::OnPreLoadExperience));
    EventHandlers::Remove(MakeHandler(this, &MonoMenu::OnPostLoadExperience));
    EventHandlers::Remove(MakeHandler(this, &MonoMenu::OnViewModeChanged));
}

void MonoMenu::SetButtonScale(float scale) {
    if (m_monoBall) m_monoBall->transform()->SetLocalScale(Engine::Vector3(scale, scale, scale));
}

// A refused call leaves both flags as they are, so a shrink in progress carries on. An accepted
// one reverses it from the current scale, not from 0.
void MonoMenu::BigUpBall() {
    if (SystemMenu::IsHidden() || SystemBubbleMenu::IsActive() || !SystemMenu::AllowMenuBall()) return;
    Class().s_bigUp = true;
    Class().s_HideBall = false;
}

void MonoMenu::HideBall() {
    Class().s_HideBall = true;
    Class().s_bigUp = false;
}

void MonoMenu::OnButtonClick() {
    if (SystemMenu::InMagicWindow()) SystemMenu::Open();
}

void MonoMenu::OnPreLoadExperience(const void*, PreLoadExperience&) { HideBall(); }

// Decides after each load whether the ball comes back. Any experience but the default one shows it
// at once; in the default one the onboarding state in the profile is looked at first.
void MonoMenu::OnPostLoadExperience(const void*, PostLoadExperience&) {
    // An account clean-up keeps the ball down until the next account is in.
    if (SystemMenu::exists() && SystemMenu::instance()->isBusy) return;
    const std::string current = ExperienceLibrary::exists() ? ExperienceLibrary::instance()->currentExperienceID : "";
    if (current != ExperienceLibrary::defaultExperienceID()) {
        BigUpBall();
        return;
    }
    // Holds the ball back only between the start and the completion of the avatar step. Without a
    // profile, or with the step not started, the test fails and the ball may show.
    if (Profile::exists() && Profile::instance()->HasCompleted("onboard_avatar_started") &&
        !Profile::instance()->HasCompleted("onboard_avatar")) {
        Engine::Debug::Log("### Haven't completed the looking good tutorial pop up thing so should be no menu ball yet ..");
        HideBall();
        return;
    }
    if (!current.empty())
        BigUpBall();
    else
        HideBall();
}

// Swaps the two balls. The 3D one is scaled to 0 or 1 and stays active, while the flat one is
// activated or deactivated together with its canvas.
void MonoMenu::OnViewModeChanged(const void*, ViewModeChanged& e) {
    Engine::GameObject* ball3d = SystemMenu::exists() ? SystemMenu::instance()->ball.get() : nullptr;
    if (e.mode == ViewModeChanged::ViewMode::Mono) {
        if (m_monoBall) m_monoBall->SetActive(true);
        if (canvas) canvas->SetEnabled(true);
        // Reset before BigUpBall so that the ball grows from nothing; if BigUpBall refuses, it
        // stays at 0 until a later call is accepted.
        m_scale = 0;
        SetButtonScale(0);
        BigUpBall();
        if (ball3d) ball3d->transform()->SetLocalScale(Engine::Vector3(0, 0, 0));
    } else {
        if (canvas) canvas->SetEnabled(false);
        if (m_monoBall) m_monoBall->SetActive(false);
        if (ball3d) ball3d->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    }
}

void MonoMenu::Update() {
    const bool magicWindow = SystemMenu::InMagicWindow();
    // Outside the magic window only devices with positional tracking go on, and just to settle the
    // flags and scale.
    if (!magicWindow && !DetectedDevice::SupportsPositionalTracking) return;
    ClassState& c = Class();
    // A grow request pending outside the magic window becomes a hide. This frame leaves the scale
    // alone; the shrink starts with the next Update.
    if (!magicWindow && c.s_bigUp) {
        HideBall();
    } else {
        // One step per Update: with m_scaleSpeed at 0.25 a ball at 0 passes 0.25, 0.5 and 0.75,
        // and the fourth step reaches 1 and clears the flag. The clamp keeps a last step from
        // overshooting.
        if (c.s_bigUp) {
            m_scale += m_scaleSpeed;
            if (m_scale >= 1) {
                m_scale = 1;
                c.s_bigUp = false;
            }
        }
        if (c.s_HideBall) {
            m_scale -= m_scaleSpeed;
            if (m_scale <= 0) {
                m_scale = 0;
                c.s_HideBall = false;
            }
        }
        SetButtonScale(m_scale);
    }
    if (!magicWindow) return;

    Engine::Vector2 point;
    // Acts on release, not on press. A mouse release is taken first; otherwise only the first
    // touch counts, in the frame it ends.
    if (Engine::Input::GetMouseButtonUp(0)) {
        const Engine::Vector3 p = Engine::Input::mousePosition();
        point = Engine::Vector2(p.x, p.y);
    } else if (ZorvikInput::touchCount() > 0 && ZorvikInput::GetTouch(0).phase == Engine::TouchPhase::Ended) {
        point = ZorvikInput::GetTouch(0).position;
    } else {
        return;
    }
    // A shrinking ball takes no taps, while one that is still growing does.
    if (c.s_HideBall || !caster || !m_monoBall || !m_monoBall->activeInHierarchy()) return;
    Engine::GameObject* hit = FirstHitAt(point);
    // The frontmost hit must be the ball itself; anything drawn over it fails the name test and
    // the tap does nothing here.
    if (hit && hit->name() == kBallName && SystemMenu::CanOpenSystemMenu()) {
        OnButtonClick();
        // The hide flag set here also blocks further taps until the ball has shrunk to 0.
        HideBall();
    }
}

// Returns the frontmost object under the point over all active raycasters, or null when nothing is
// hit.
Engine::GameObject* MonoMenu::FirstHitAt(const Engine::Vector2& point) const {
    // Every canvas of the screen is cast, not only the ball's: a notice or
    // pane drawn over the ball takes the tap meant for it. The ball is no
    // raycast target of the event system (it would take the taps meant for
    // the screen's other panes); it is one for this cast only.
    auto* ball = m_monoBall ? m_monoBall->GetComponent<Engine::Image>() : nullptr;
    const bool wasTarget = ball && ball->raycastTarget;
    if (ball) ball->raycastTarget = true;
    Engine::PointerEventData data(Engine::EventSystem::current());
    data.position = point;
    std::vector<Engine::RaycastResult> hits;
    // Each raycaster is handed the same list, so the hits of different canvases can be ordered
    // against each other below.
    for (Engine::BaseRaycaster* raycaster : Engine::EventSystem::raycasters())
        if (raycaster && raycaster->isActiveAndEnabled()) raycaster->Raycast(data, hits);
    // Put back before the early return, so the ball does not stay a raycast target when nothing
    // was hit.
    if (ball) ball->raycastTarget = wasTarget;
    if (hits.empty()) return nullptr;
    Engine::EventSystem::SortRaycastResults(hits);
    return hits.front().gameObject.get();
}

}  // namespace Zorvik
