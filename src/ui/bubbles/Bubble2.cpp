#include "ui/bubbles/Bubble2.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Bubble2, "Zorvik.Bubble2");

namespace Zorvik {

void Bubble2::RegisterFields(Engine::ComponentFields<Bubble2>& f) {
    f.Add("image", &Bubble2::image);
    f.Add("mask", &Bubble2::mask);
    f.Add("solidParent", &Bubble2::solidParent);
    f.Add("solidChild", &Bubble2::solidChild);
    f.Add("cutoutParent", &Bubble2::cutoutParent);
    f.Add("cutoutChild", &Bubble2::cutoutChild);
    f.Add("selectable", &Bubble2::selectable);
    f.Add("cutout", &Bubble2::cutout);
    f.Add("isRaycastTarget", &Bubble2::isRaycastTarget);
    f.Add("imageDisabled", &Bubble2::imageDisabled);
    f.Add("allowSpriteUpdate", &Bubble2::allowSpriteUpdate);
}

void Bubble2::OnEnable() { InitImageComponent(nullptr); }

void Bubble2::InitImageComponent(Engine::Transform* parent) {
    image = Engine::Ref<Engine::Image>(gameObject()->GetComponent<Engine::Image>());
    if (image) image->raycastTarget = isRaycastTarget;
    if (parent) transform()->SetParent(parent, false);
}

const std::shared_ptr<Engine::Sprite>& Bubble2::LookSprite() const {
    if (selectable) return cutout ? cutoutChild : solidChild;
    return cutout ? cutoutParent : solidParent;
}

void Bubble2::UpdateBubble() {
    if (allowSpriteUpdate && image) image->sprite = LookSprite();
}

void Bubble2::SetSelectable(bool value) {
    selectable = value;
    UpdateBubble();
}

void Bubble2::SetCutout(bool value) {
    cutout = value;
    UpdateBubble();
}

void Bubble2::ManualSetImage(const std::shared_ptr<Engine::Sprite>& sprite) {
    if (!image) return;
    allowSpriteUpdate = false;
    image->sprite = sprite;
}

void Bubble2::ForceParentSprite() {
    if (image) image->sprite = cutout ? cutoutParent : solidParent;
}

void Bubble2::Set(const Engine::Vector2& position, const Engine::Vector2& size, const Engine::Color& colour) {
    SetColor(colour);
    if (auto* rect = gameObject()->GetComponent<Engine::RectTransform>()) rect->SetAnchoredPosition(position);
    SetSize(size);
}

void Bubble2::SetSize(const Engine::Vector2& size) {
    auto* rect = image ? image->rectTransform() : gameObject()->GetComponent<Engine::RectTransform>();
    if (!rect) return;
    rect->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal, size.x);
    rect->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, size.y);
}

void Bubble2::SetAlpha(float alpha) {
    if (!image) return;
    image->color.a = alpha;
    if (!imageDisabled) image->SetEnabled(alpha > 0);
}

float Bubble2::GetAlpha() const { return image ? image->color.a : 0.0f; }

void Bubble2::SetColor(const Engine::Color& colour) {
    if (image) image->color = colour;
}

void Bubble2::DisableImage() {
    imageDisabled = true;
    if (image) image->SetEnabled(false);
}

void Bubble2::EnableImage() {
    imageDisabled = false;
    if (image) image->SetEnabled(true);
}

void Bubble2::setRaycastTarget(bool set) {
    isRaycastTarget = set;
    if (image) image->raycastTarget = set;
}

}  // namespace Zorvik
