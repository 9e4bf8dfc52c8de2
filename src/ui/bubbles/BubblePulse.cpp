/*
 * Makes a bubble flash: init places the pulse beside the node, copies the chosen image layers
 * under it and stores two scales and a duration, and Update then grows and fades those copies
 * until the time is up. The node is read only in init, so later moves or icon changes of the
 * bubble do not reach a running pulse. init must run before the first Update, which with the
 * default limit of 0 would destroy the object.
 */
#include "ui/bubbles/BubblePulse.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::BubblePulse, "Zorvik.BubblePulse");

namespace Zorvik {

void BubblePulse::RegisterFields(Engine::ComponentFields<BubblePulse>& f) {
    f.Add("m_icon", &BubblePulse::m_icon);
    f.Add("m_icon_t", &BubblePulse::m_icon_t);
    f.Add("m_iconBG", &BubblePulse::m_iconBG);
    f.Add("m_iconBG_t", &BubblePulse::m_iconBG_t);
    f.Add("m_bubble", &BubblePulse::m_bubble);
    f.Add("m_bubble_t", &BubblePulse::m_bubble_t);
    f.Add("m_time_passed", &BubblePulse::m_time_passed);
    f.Add("m_time_limit", &BubblePulse::m_time_limit);
    f.Add("m_initial_scale", &BubblePulse::m_initial_scale);
    f.Add("m_target_scale", &BubblePulse::m_target_scale);
}

void BubblePulse::init(BubbleNode2* node, PulseSelection selection, float time, float scaleMultiplier) {
    if (!node) return;
    Engine::GameObject* nodeObj = node->gameObject();
    gameObject()->SetName(node->GetLabelText() + " Pulse");

    // The pulse starts at the x scale of the node's "Scaler" child, or at 1 without one; 0.9 with
    // a multiplier of 1.5 gives a target of 1.35.
    Engine::GameObject* scalerObj = GetChildNamed("Scaler", Engine::Ref<Engine::GameObject>(nodeObj));
    m_initial_scale = scalerObj ? scalerObj->transform()->localScale().x : 1.0f;
    m_time_limit = time;
    m_target_scale = m_initial_scale * scaleMultiplier;

    // Over the bubble: the pulse comes after it among its siblings.
    Engine::Transform* t = transform();
    t->SetParent(nodeObj->transform()->parent(), false);
    t->SetAsLastSibling();
    t->SetLocalPosition(nodeObj->transform()->localPosition());
    t->SetLocalRotation(nodeObj->transform()->localRotation());
    t->SetLocalScale(Engine::Vector3(m_initial_scale, m_initial_scale, m_initial_scale));

    const auto flags = static_cast<std::int32_t>(selection);
    // IconAndBG is 6, that is 4 + 2, so this test and the next pass and the Bubble one (8) fails.
    if (flags & static_cast<std::int32_t>(PulseSelection::IconBG)) Copy(node->iconBG.get(), m_iconBG, m_iconBG_t);
    if (flags & static_cast<std::int32_t>(PulseSelection::Icon)) Copy(node->icon.get(), m_icon, m_icon_t);
    if (flags & static_cast<std::int32_t>(PulseSelection::Bubble))
        Copy(node->bubble ? node->bubble->image.get() : nullptr, m_bubble, m_bubble_t);
}

void BubblePulse::Copy(Engine::Image* source, Engine::Ref<Engine::Image>& copy,
                       Engine::Ref<Engine::RectTransform>& copyRect) {
    // A missing layer leaves both references unset, and Update skips it.
    if (!source) return;
    Engine::GameObject* obj = Engine::GameObject::Create(source->gameObject()->name(), transform());
    auto* rect = obj->AddComponent<Engine::RectTransform>();
    auto* image = obj->AddComponent<Engine::Image>();
    // The copy lies over the bubble and would otherwise catch presses meant for it.
    image->raycastTarget = false;
    image->sprite = source->sprite;
    image->preserveAspect = source->preserveAspect;
    // Drawn in white: the source's tint is not copied.
    image->color = Engine::Color::white;
    if (Engine::RectTransform* from = source->rectTransform()) {
        rect->SetAnchorMin(from->anchorMin());
        rect->SetAnchorMax(from->anchorMax());
        rect->SetPivot(from->pivot());
        rect->SetSizeDelta(from->sizeDelta());
        rect->SetAnchoredPosition3D(from->anchoredPosition3D());
    }
    Engine::Transform* src = source->transform();
    // Only the layer's own scale is copied, as the Scaler's is already on the pulse's root.
    obj->transform()->SetLocalRotation(src->localRotation());
    obj->transform()->SetLocalScale(src->localScale());
    copy = Engine::Ref<Engine::Image>(image);
    copyRect = Engine::Ref<Engine::RectTransform>(rect);
}

void BubblePulse::Update() {
    if (m_time_passed >= m_time_limit) Engine::Object::Destroy(gameObject());
    // With 0.25 s passed of 0.5, f is 0.5: scales 0.9 and 1.35 give 1.125, and the alpha is 0.5. A
    // limit of 0 gives 1 instead of a division by zero.
    const float f = m_time_limit > 0 ? m_time_passed / m_time_limit : 1.0f;
    const float s = m_initial_scale + (m_target_scale - m_initial_scale) * Engine::Mathf::Clamp01(f);
    for (Engine::Image* image : {m_icon.get(), m_iconBG.get(), m_bubble.get()})
        if (image) image->color.a = 1 - f;
    transform()->SetLocalScale(Engine::Vector3(s, s, s));
    // Added last, so the first Update after init shows the initial scale and full alpha.
    m_time_passed += static_cast<float>(Engine::Time::deltaTime());
}

}  // namespace Zorvik
