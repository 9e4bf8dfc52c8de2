/*
 * Keeps an icon and a bubble's label in step with the active controller. Initialize places the
 * object under its parent and starts the Follow coroutine, which calls FollowOnce and then waits a
 * frame, without end. Everything is read afresh on each pass, so a change of controller shows on
 * the next frame.
 */
#include "ui/panes/SelectIcon.h"

#include <algorithm>
#include <string>

#include "foundation/LocalString.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Sprite.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "xr/tracking/PositionalTrackingSupport.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SelectIcon, "Zorvik.SelectIcon");

namespace Zorvik {

namespace {
// The icon shows at a quarter of its picture's pixel size.
constexpr float kIconScale = 0.25f;
}  // namespace

void SelectIcon::RegisterFields(Engine::ComponentFields<SelectIcon>& f) {
    f.Add("CanvasGroup", &SelectIcon::CanvasGroup);
    f.Add("Background", &SelectIcon::Background);
    f.Add("Icon", &SelectIcon::Icon);
}

void SelectIcon::Initialize(Engine::Transform* parent, BubbleNode2* target) {
    transform()->SetParent(parent, false);
    transform()->SetLocalPosition(Engine::Vector3());
    transform()->SetLocalRotation(Engine::Quaternion::identity);
    transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    StartCoroutine(Follow(Engine::Ref<BubbleNode2>(target)));
}

// Takes the Ref by value so that the coroutine keeps its own copy across the waits; a reference to
// Initialize's temporary would dangle after the first one.
Engine::Coroutine SelectIcon::Follow(Engine::Ref<BubbleNode2> target) {
    for (;;) {
        FollowOnce(target.get());
        co_await Engine::NextFrame();
    }
}

void SelectIcon::FollowOnce(BubbleNode2* target) {
    if (CanvasGroup && target) CanvasGroup->alpha = target->GetLabelAlpha();
    const ControllerInfo* controller =
        PositionalTrackingSupport::exists() ? PositionalTrackingSupport::instance()->GetActiveController() : nullptr;
    if (controller) {
        if (Icon) Icon->sprite = controller->SelectIcon;
        if (target) {
            const std::string hint =
                LocalString::Get(LocalizedStrings::Onboarding_KeepLooking).value_or("") + " " + controller->SelectButton;
            // The label is set only when its text differs, which spares it a new text on every
            // frame.
            if (!target->m_label || target->m_label->text != hint) target->SetLabelText(hint);
        }
    }
    // A missing picture leaves the scales as they are.
    if (Icon && Icon->sprite) {
        const float w = Icon->sprite->rect().width * kIconScale;
        const float h = Icon->sprite->rect().height * kIconScale;
        Icon->transform()->SetLocalScale(Engine::Vector3(w, h, 0));
        // The background stays square and takes the longer side: a 256 by 128 picture gives an
        // icon scale of 64 by 32 and a background of 64 by 64.
        const float m = std::max(w, h);
        if (Background) Background->transform()->SetLocalScale(Engine::Vector3(m, m, 0));
    }
}

}  // namespace Zorvik
