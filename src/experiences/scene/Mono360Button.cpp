/*
 * Polls the pointer each frame and, separately, keeps the button's visibility in step with the
 * view. The touch half needs the ray caster taken in Awake, the visibility half the object found
 * in Start, and each half runs without the other. I_wasTouched is only ever set here, so it stays
 * true until its reader clears it.
 */
#include "experiences/scene/Mono360Button.h"

#include <optional>

#include "facts/PlacesSources.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/input/ZorvikInput.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Mono360Button, "Zorvik.Mono360Button");

namespace Zorvik {

void Mono360Button::Awake() {
    caster = Engine::Ref<Engine::BaseRaycaster>(GetComponent<Engine::BaseRaycaster>());
}

void Mono360Button::Start() { button = Engine::Ref<Engine::GameObject>(Engine::GameObject::Find(kButtonName)); }

void Mono360Button::Update() {
    std::optional<Engine::Vector2> pointer;
    // A mouse release wins over a touch that ends in the same frame, so one frame yields at most
    // one ray cast.
    if (ZorvikInput::GetMouseButtonUp0()) {
        const Engine::Vector3 m = ZorvikInput::mousePosition();
        pointer = Engine::Vector2(m.x, m.y);
    } else if (ZorvikInput::touchCount() > 0 && ZorvikInput::GetTouch(0).phase == Engine::TouchPhase::Ended) {
        pointer = ZorvikInput::GetTouch(0).position;
    }
    if (pointer && caster) {
        const auto hits = caster->RaycastAt(*pointer);
        if (!hits.empty() && hits.front().gameObject && hits.front().gameObject->name() == kButtonName)
            I_wasTouched = true;
    }
    if (!button) return;
    const bool magicWindow = ZorvikDynamicReality::isMagicWindow();
    const bool shown = magicWindow && ExperienceSession::GetIsHost() && !PlacesSources::BubbleMenuOpen();
    // Activated before scaling and deactivated after it, so the zero scale is already in place
    // when the object comes back.
    if (magicWindow) button->SetActive(true);
    button->transform()->SetLocalScale(shown ? Engine::Vector3(1, 1, 1) : Engine::Vector3(0, 0, 0));
    if (!magicWindow) button->SetActive(false);
}

}  // namespace Zorvik
