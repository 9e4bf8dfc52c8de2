/*
 * Runs two independent animations, a scale and a fade, from start and end values that Scale and
 * Fade record. Update turns frame time into a progress fraction for each, passes it through the
 * shared curve and writes the local scale or the group's alpha. Update also decides whether the
 * component stays enabled.
 */
#include "ui/json/UIAnimator.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UIAnimator, "Zorvik.UIAnimator");

namespace Zorvik {

namespace {
// Zero counts as positive, so an axis that woke at scale 0 still grows with Scale.
float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
}  // namespace

UIAnimator::UIAnimator() : smooth(Engine::AnimationCurve::EaseInOut(0, 0, 1.001f, 1)) {}

void UIAnimator::RegisterFields(Engine::ComponentFields<UIAnimator>& f) { f.Add("m_canvasGroup", &UIAnimator::m_canvasGroup); }

void UIAnimator::Awake() {
    m_scaleEnd = transform()->localScale();
    m_sgn = Engine::Vector3(Sign(m_scaleEnd.x), Sign(m_scaleEnd.y), Sign(m_scaleEnd.z));
}

// Starting from the current scale lets a new call take over a running one without a jump.
void UIAnimator::Scale(float value, float time_s) {
    m_scaleStart = transform()->localScale();
    m_scaleEnd = Engine::Vector3(m_sgn.x * value, m_sgn.y * value, m_sgn.z * value);
    m_scaleElapsed = 0;
    m_scaleTime = time_s;
    SetEnabled(true);
}

void UIAnimator::Fade(float end, float time_s) {
    Engine::CanvasGroup* group = m_canvasGroup.get();
    if (!group) return;
    m_fadeStart = group->alpha;
    m_fadeEnd = end;
    m_fadeElapsed = 0;
    m_fadeTime = time_s;
    m_fading = true;
    SetEnabled(true);
}

void UIAnimator::Fade(float start, float end, float time_s) {
    Engine::CanvasGroup* group = m_canvasGroup.get();
    if (!group) return;
    group->alpha = start;
    Fade(end, time_s);
}

void UIAnimator::SetInitalFade(float value) {
    Engine::CanvasGroup* group = m_canvasGroup.get();
    if (!group) return;
    group->alpha = value;
    m_fadeStart = value;
}

void UIAnimator::Update() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    bool busy = false;
    // Progress is a fraction, not seconds: with a time of 0.5 and frames of 0.1 it grows by 0.2
    // per frame.
    if (m_scaleElapsed < 1) {
        // A time of 0 completes in this frame.
        m_scaleElapsed = m_scaleTime > 0 ? std::clamp(m_scaleElapsed + dt / m_scaleTime, 0.0f, 1.0f) : 1.0f;
        const float t = smooth.Evaluate(m_scaleElapsed);
        transform()->SetLocalScale(m_scaleStart + (m_scaleEnd - m_scaleStart) * t);
        busy = true;
    }
    if (m_fading) {
        // Without a duration, adding 2 passes the end test below, so the fade finishes in this
        // frame.
        m_fadeElapsed += m_fadeTime > 0 ? dt / m_fadeTime : 2.0f;
        if (m_fadeElapsed > 1) {
            m_fading = false;
            m_fadeElapsed = 1;
        } else {
            busy = true;
        }
        if (Engine::CanvasGroup* group = m_canvasGroup.get())
            group->alpha = m_fadeStart + (m_fadeEnd - m_fadeStart) * smooth.Evaluate(m_fadeElapsed);
    }
    SetEnabled(busy);
}

}  // namespace Zorvik
