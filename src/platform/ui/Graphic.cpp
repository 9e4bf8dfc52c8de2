/*
 * Works out on demand what a graphic would show and where it can be hit. CrossFadeColor stores
 * only a fade's end colours, start time and duration; rendererColor evaluates them at each read,
 * and the effective colour and alpha build on that, so a fade needs no per-frame update.
 * ContainsWorldPoint combines the element's rectangle with PassesMasks, which walks up the
 * parents.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeCast.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

Graphic::~Graphic() = default;

RectTransform* Graphic::rectTransform() const {
    // Looked up once: a rectangle is never swapped, only destroyed with its object.
    if (RectTransform* rt = m_rectTransform.get()) return rt;
    RectTransform* rt = GetComponent<RectTransform>();
    m_rectTransform = rt;
    return rt;
}

Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }

float Graphic::effectiveAlpha() const {
    return color.a * rendererColor().a * CanvasGroup::Resolve(gameObject()).alpha;
}

Color Graphic::effectiveColor() const {
    const Color r = rendererColor();
    return Color(color.r * r.r, color.g * r.g, color.b * r.b, effectiveAlpha());
}

Color Graphic::rendererColor() const {
    // Zero duration covers both a graphic that never faded and an instant fade, and it keeps the
    // division below from dividing by zero.
    if (m_fadeDuration <= 0.0f) return m_fadeTo;
    const double now = m_fadeUnscaled ? Time::unscaledTime() : Time::time();
    const float t = std::clamp(static_cast<float>((now - m_fadeStart) / m_fadeDuration), 0.0f, 1.0f);
    return Color::Lerp(m_fadeFrom, m_fadeTo, t);
}

void Graphic::CrossFadeColor(const Color& target, float duration_s, bool ignoreTimeScale, bool useAlpha) {
    // Read before the fields change, so a fade started midway through another carries on from the
    // colour reached: halfway from alpha 1 to 0, the new one starts at 0.5.
    const Color from = rendererColor();
    m_fadeFrom = from;
    m_fadeTo = useAlpha ? target : Color(target.r, target.g, target.b, from.a);
    m_fadeUnscaled = ignoreTimeScale;
    m_fadeStart = ignoreTimeScale ? Time::unscaledTime() : Time::time();
    m_fadeDuration = duration_s > 0.0f ? duration_s : 0.0f;
}

bool Graphic::IsShown() const {
    if (!enabled() || !gameObject() || !gameObject()->activeInHierarchy()) return false;
    if (!canvas() || !rectTransform()) return false;
    bool hidden = false;
    // An enabled mask on the same object with showMaskGraphic off hides the graphic; one such mask
    // is enough.
    detail::ForEachComponentOf<Mask>(gameObject(), [&](const Mask* m) { hidden = hidden || (m->enabled() && !m->showMaskGraphic); });
    return !hidden;
}

bool Graphic::PassesMasks(const Vector3& worldPoint) const {
    const Transform* t = transform();
    // The walk starts at the parent, so a mask on the graphic's own object does not clip it.
    for (t = t ? t->parent() : nullptr; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        bool outside = false;
        detail::ForEachComponentOf<Mask>(go, [&](const Mask* m) {
            outside = outside || (m->MaskEnabled() && !m->Contains(worldPoint));
        });
        if (outside) return false;
        detail::ForEachComponentOf<RectMask2D>(go, [&](const RectMask2D* m) {
            outside = outside || (m->enabled() && go->activeInHierarchy() && !m->Contains(worldPoint));
        });
        if (outside) return false;
    }
    return true;
}

bool Graphic::ContainsWorldPoint(const Vector3& worldPoint) const {
    RectTransform* rt = rectTransform();
    if (!rt) return false;
    const Vector3 local = transform()->InverseTransformPoint(worldPoint);
    return rt->rect().Contains(Vector2(local.x, local.y)) && PassesMasks(worldPoint);
}

}  // namespace Engine
