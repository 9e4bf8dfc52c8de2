#pragma once
// Something an interface element shows: a colour over the element's
// rectangle, possibly a target for pointer rays. Headless: nothing is drawn;
// what would be drawn is computed and kept for the code that reads it.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

#include <string>

namespace Engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    ~Graphic() override;

    Color color = Color::white;
    // Whether pointer rays stop at it.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The canvas it draws on (null when none is over it).
    Canvas* canvas() const;

    // color.a times the renderer's alpha times the alpha of the canvas groups over it.
    float effectiveAlpha() const;
    // color times the renderer's colour, alpha as effectiveAlpha.
    Color effectiveColor() const;

    // The colour the renderer multiplies `color` by (a selectable's tint),
    // white unless faded. CrossFadeColor fades it to `target` over
    // duration_s of scaled (or, with ignoreTimeScale, unscaled) time; without
    // useAlpha the alpha stays. The fade is evaluated when read.
    Color rendererColor() const;
    void CrossFadeColor(const Color& target, float duration_s, bool ignoreTimeScale, bool useAlpha);
    // Shown at all: enabled, active, on a canvas, with a rectangle.
    bool IsShown() const;
    // Whether a world point, taken into the element's plane, lies inside its
    // rectangle and inside every enabled mask over it.
    bool ContainsWorldPoint(const Vector3& worldPoint) const;
    // Only the masks over it (not its own rectangle).
    bool PassesMasks(const Vector3& worldPoint) const;

    // What it shows as text, tags resolved (empty for graphics without
    // text); read-backs list it.
    virtual std::string ReadBackText() const { return {}; }

protected:
    Graphic() = default;

private:
    mutable Ref<RectTransform> m_rectTransform;
    Color m_fadeFrom = Color::white;
    Color m_fadeTo = Color::white;
    double m_fadeStart = 0;
    float m_fadeDuration = 0;
    bool m_fadeUnscaled = true;
};

}  // namespace Engine
