#pragma once
// The outline colours of one experience, on its root object, for outlines
// that use the scene defaults.

#include "foundation/BaseComponent.h"
#include "ui/input/IColorInfo.h"

namespace Zorvik {

class OutlineSceneDefaults : public BaseComponent, public IColorInfo {
public:
    Engine::Color m_outline_color;
    float m_outline_thickness = 0;
    bool m_animate = false;
    float m_anim_speed = 1;
    Engine::Color m_anim_color;
    Engine::Vector2 m_anim_size;

    Engine::Color outlineColor() const override { return m_outline_color; }
    float outlineThickness() const override { return m_outline_thickness; }
    bool animationEnabled() const override { return m_animate; }
    float animSpeed() const override { return m_anim_speed; }
    Engine::Color animColor() const override { return m_anim_color; }
    Engine::Vector2 animSize() const override { return m_anim_size; }
};

}  // namespace Zorvik
