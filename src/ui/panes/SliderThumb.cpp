/*
 * Sizes and moves a thumb over its track and fades both. Create stores the slider's length and
 * sets a first thumb size; SetThumbSize derives from that length the range that SetValue uses to
 * place the thumb. Update advances the fade and writes it to both images.
 */
#include "ui/panes/SliderThumb.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SliderThumb, "Zorvik.SliderThumb");

namespace Zorvik {

namespace {
Engine::RectTransform* RectOf(const Engine::Ref<Engine::GameObject>& obj) {
    return obj ? obj->GetComponent<Engine::RectTransform>() : nullptr;
}
}  // namespace

void SliderThumb::RegisterFields(Engine::ComponentFields<SliderThumb>& f) {
    f.Add("thumb", &SliderThumb::thumb);
    f.Add("thumbBackground", &SliderThumb::thumbBackground);
    f.Add("thumbImage", &SliderThumb::thumbImage);
    f.Add("thumbBackgroundImage", &SliderThumb::thumbBackgroundImage);
    f.Add("active_alpha", &SliderThumb::active_alpha);
    f.Add("minThumbSize", &SliderThumb::minThumbSize);
}

void SliderThumb::Create(float size) {
    gameObject()->SetActive(true);
    if (thumb) thumb->SetActive(true);
    if (thumbBackground) thumbBackground->SetActive(true);
    controlSize = size;
    // Needs controlSize to be set already. A size of 500 gives a track of 380; a tenth of it is
    // 38, so the minimum of 65 applies and m_range becomes 315.
    SetThumbSize(0.1f);
    BeginFadeIn();
}

void SliderThumb::SetThumbSize(float fraction) {
    const float track = controlSize - kArrowSpace;
    if (auto* rect = RectOf(thumbBackground)) rect->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, track);
    const float height = std::max(track * fraction, minThumbSize);
    if (auto* rect = RectOf(thumb)) rect->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, height);
    m_range = track - height;
}

void SliderThumb::SetValue(float value) {
    // Value 0.5 is the middle; with a range of 315 the ends are at -157.5 and 157.5. A new thumb
    // size moves the thumb only at the next call.
    if (auto* rect = RectOf(thumb)) rect->SetAnchoredPosition(Engine::Vector2((value - 0.5f) * m_range, 0));
    if (auto* rect = RectOf(thumbBackground)) rect->SetAnchoredPosition(Engine::Vector2());
}

void SliderThumb::Update() {
    StepFade(fadeRate, static_cast<float>(Engine::Time::deltaTime()));
    const Engine::Color shown(1, 1, 1, fadeAlpha);
    if (thumbImage) thumbImage->color = shown;
    if (thumbBackgroundImage) thumbBackgroundImage->color = shown;
}

}  // namespace Zorvik
