/*
 * Runs the life of an outline: activate picks a colour source and takes a drawer from the pool,
 * Update computes the current colour and thickness each frame, and deactivate either hides at once
 * or lets the pulse run down first. Every way of hiding ends in HideNow, which finishes the drawer
 * and lets go of it. The setters only store settings for the colour, the renderer and the
 * placement.
 */
#include "ui/input/Outline.h"

#include "facts/ScreenSources.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "ui/input/OutlineInstance.h"
#include "ui/input/OutlineInstancePool.h"
#include "ui/input/OutlineSceneDefaults.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Outline, "Zorvik.Outline");

namespace Zorvik {

namespace {

// The scene defaults on the current experience's root object, or none.
OutlineSceneDefaults* SceneDefaults() {
    // An experience root without the defaults component is passed over and the search goes on; the
    // first one found wins.
    for (Engine::GameObject* root : Engine::SceneManager::GetActiveScene().GetRootGameObjects())
        if (ScreenSources::IsExperienceRoot(*root))
            if (auto* defaults = root->GetComponent<OutlineSceneDefaults>()) return defaults;
    return nullptr;
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

void Outline::Awake() {
    // ThisObject keeps a renderer set in the scene but always attaches to its own transform.
    // AttachedRenderer falls back to its own transform only when none was set, and StaticRenderer
    // is left as configured.
    if (m_type == SelectionType::ThisObject) {
        if (!m_renderer) m_renderer = Engine::Ref<Engine::MeshRenderer>(GetComponent<Engine::MeshRenderer>());
        m_attach_transform = Engine::Ref<Engine::Transform>(transform());
    } else if (m_type == SelectionType::AttachedRenderer && !m_attach_transform) {
        m_attach_transform = Engine::Ref<Engine::Transform>(transform());
    }
}

void Outline::Start() {
    if (m_show_on_start) activate();
    if (!m_renderer) {
        Engine::Debug::LogError("Outline has no renderer to generate itself from, disabling!");
        SetEnabled(false);
    }
}

const IColorInfo* Outline::ColorInfo() const {
    if (!m_color_info) return nullptr;
    // The source is a raw pointer, so the owner reference tells whether the defaults still live.
    // The outline's own colours need no such check, and activate leaves the owner empty for them.
    if (m_color_info != this && !m_color_info_owner) return nullptr;  // the defaults went
    return m_color_info;
}

void Outline::activate() {
    m_color_info = this;
    m_color_info_owner = {};
    if (m_use_scene_defaults) {
        OutlineSceneDefaults* defaults = SceneDefaults();
        if (!defaults)
            Engine::Debug::LogError("Selection Outline: " + QualifiedName() +
                                    " wants to use Scene Defaults, but they don't exist!");
        // With no defaults this becomes null: the outline still turns Active, but Update then
        // leaves the current colour and thickness untouched.
        m_color_info = defaults;
        m_color_info_owner = Engine::Ref<Engine::Object>(defaults);
    }
    // A drawer already held, for instance while fading out, is kept and started again. The pulse
    // time is not reset, so a reactivated outline goes on from where the fade had got to.
    if (!m_my_instance && OutlineInstancePool::exists())
        m_my_instance = Engine::Ref<OutlineInstance>(OutlineInstancePool::instance()->getNext(true));
    if (OutlineInstance* drawer = m_my_instance.get()) drawer->go(this);
    m_state = State::Active;
}

void Outline::Update() {
    if (m_state == State::Hidden) return;
    const IColorInfo* info = ColorInfo();
    if (!info) return;
    if (!info->animationEnabled()) {
        CurrentColor = info->outlineColor();
        CurrentThickness = info->outlineThickness();
        return;
    }
    const float speed = info->animSpeed();
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    if (m_state == State::Hiding) {
        m_current_time -= dt;
        if (m_current_time <= 0) {
            HideNow();
            return;
        }
    } else {
        m_current_time += dt;
        // Subtracting keeps the overshoot: with a 1 s pulse, 0.9 s plus a 0.3 s frame gives 1.2
        // and wraps to 0.2.
        if (m_current_time >= speed) m_current_time -= speed;
    }
    const float half = speed * 0.5f;
    // With a 2 s pulse, half is 1: 0.5 s gives 0.5, 1 s gives the peak of 1, and 1.5 s gives 1 -
    // 0.5 = 0.5 on the way down. The check on half avoids dividing by zero when the speed is 0.
    const float f = half <= 0 ? 0 : (m_current_time <= half ? m_current_time / half : 1 - (m_current_time - half) / half);
    CurrentColor = Engine::Color::LerpUnclamped(info->outlineColor(), info->animColor(), f);
    CurrentThickness = Mix(info->animSize().x, info->animSize().y, f);
}

void Outline::deactivate(bool hideNow) {
    if (m_state == State::Hidden) return;
    const IColorInfo* info = ColorInfo();
    // Only a pulsing source can fade; a solid one, or one that has gone, hides at once.
    if (!info || !info->animationEnabled() || hideNow) {
        HideNow();
        return;
    }
    // A fade already under way is left alone, so repeated calls do not change its time again.
    if (m_state == State::Hiding) return;
    m_state = State::Hiding;
    if (m_current_time > info->animSpeed() * 0.5f) m_current_time = 1 - m_current_time;
}

void Outline::HideNow() {
    const IColorInfo* info = ColorInfo();
    m_state = State::Hidden;
    m_current_time = 0;
    if (info && info->animationEnabled()) {
        // Leaves an animated outline at the values of pulse time 0, where the next activation
        // starts.
        CurrentThickness = info->animSize().x;
        CurrentColor = info->outlineColor();
    }
    if (OutlineInstance* drawer = m_my_instance.get()) drawer->finish();
    m_my_instance = {};
}

void Outline::OnDestroy() {
    // The drawer was handed this outline by go, so it must be finished before the component
    // disappears.
    if (m_state != State::Hidden) HideNow();
}

// The flag is read in activate, so an outline already showing keeps its present colour source
// until it is activated again.
void Outline::setColorDefault() { m_use_scene_defaults = true; }

void Outline::setColorSolid(const Engine::Color& colour, float thickness) {
    m_use_scene_defaults = false;
    m_animate = false;
    m_outline_color = colour;
    m_outline_thickness = thickness;
}

void Outline::setColorAnimated(const Engine::Color& colour1, const Engine::Color& colour2, const Engine::Vector2& sizes,
                               float pulseTime) {
    m_use_scene_defaults = false;
    m_animate = true;
    m_outline_color = colour1;
    m_anim_color = colour2;
    m_anim_size = sizes;
    // The time covers the whole pulse, out to colour2 and sizes.y and back again, not one
    // direction.
    m_anim_speed = pulseTime;
}

void Outline::setTypeStatic(Engine::MeshRenderer* renderer, std::shared_ptr<Engine::Material> material,
                            const Engine::Vector3& position, const Engine::Quaternion& rotation,
                            const Engine::Vector3& scale) {
    // Rotation is stored as Euler angles, so the quaternion is converted and the other overload
    // does the work.
    setTypeStatic(renderer, std::move(material), position, rotation.eulerAngles(), scale);
}

void Outline::setTypeStatic(Engine::MeshRenderer* renderer, std::shared_ptr<Engine::Material> material,
                            const Engine::Vector3& position, const Engine::Vector3& eulerAngles,
                            const Engine::Vector3& scale) {
    m_type = SelectionType::StaticRenderer;
    m_renderer = Engine::Ref<Engine::MeshRenderer>(renderer);
    m_outlined_material = std::move(material);
    m_select_position = position;
    m_select_rotation = eulerAngles;
    m_select_scale = scale;
}

void Outline::setTypeThisObject(Engine::MeshRenderer* renderer, std::shared_ptr<Engine::Material> material) {
    m_type = SelectionType::ThisObject;
    if (!renderer) {
        renderer = GetComponent<Engine::MeshRenderer>();
        // The renderer's own material is borrowed only when the renderer was looked up here; a
        // caller that passes a renderer without a material gets no material.
        if (!material && renderer) material = renderer->sharedMaterial();
    }
    m_renderer = Engine::Ref<Engine::MeshRenderer>(renderer);
    m_outlined_material = std::move(material);
    m_attach_transform = Engine::Ref<Engine::Transform>(transform());
}

void Outline::setTypeAttached(Engine::Transform* attach, Engine::MeshRenderer* renderer,
                              std::shared_ptr<Engine::Material> material) {
    m_type = SelectionType::AttachedRenderer;
    m_attach_transform = Engine::Ref<Engine::Transform>(attach);
    m_renderer = Engine::Ref<Engine::MeshRenderer>(renderer);
    m_outlined_material = std::move(material);
}

void Outline::moveTo(const Engine::Vector3& position) {
    // Dropping the attach transform detaches the outline. The longer overloads call this one, so
    // they detach too, and whatever they are not given keeps its stored value.
    m_attach_transform = {};
    m_select_position = position;
}

void Outline::moveTo(const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    moveTo(position);
    m_select_rotation = rotation.eulerAngles();
}

void Outline::moveTo(const Engine::Vector3& position, const Engine::Quaternion& rotation, const Engine::Vector3& scale) {
    moveTo(position, rotation);
    m_select_scale = scale;
}

}  // namespace Zorvik
