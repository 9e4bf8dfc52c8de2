#pragma once
// A highlight outline around an object's mesh, drawn by a pooled outline
// object (OutlineInstance) while it is shown. Its colour and thickness are
// its own or the experience's scene defaults, and may pulse.
//
// States: Hidden → Active (activate) → Hiding (deactivate with a pulse) →
// Hidden (the pulse time runs down to 0, or hide now). A pulse is a triangle
// 0 → 1 → 0 over animSpeed seconds mixing outlineColor into animColor and
// animSize.x into animSize.y. Deactivating past half a pulse sets the time to
// 1 − time (1, not the pulse length): with a 1 s pulse at 0.8 s the fade goes
// on from 0.2 s; with a 4 s pulse at 3 s the time becomes −2 and the outline
// hides on the next frame. Destroying the component hides it now.

#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "ui/input/IColorInfo.h"

namespace Zorvik {

class OutlineInstance;

class Outline : public BaseComponent, public IColorInfo {
public:
    enum class SelectionType : int { ThisObject = 0, StaticRenderer = 1, AttachedRenderer = 2 };
    enum class State : int { Hidden = 0, Active = 1, Hiding = 2 };

    static constexpr int c_outline_queue = 3001;
    static constexpr int c_outlined_queue = 3002;

    // --- Scene data ---
    SelectionType m_type = SelectionType::StaticRenderer;
    Engine::Ref<Engine::MeshRenderer> m_renderer;
    Engine::Ref<Engine::Transform> m_attach_transform;
    std::shared_ptr<Engine::Material> m_outlined_material;
    Engine::Vector3 m_select_position;
    Engine::Vector3 m_select_rotation;
    Engine::Vector3 m_select_scale{1, 1, 1};
    bool m_use_scene_defaults = false;
    bool m_show_on_start = false;
    Engine::Color m_outline_color;
    float m_outline_thickness = 0;
    bool m_animate = false;
    float m_anim_speed = 1;
    Engine::Color m_anim_color;
    Engine::Vector2 m_anim_size;

    void activate();
    void deactivate(bool hideNow = false);
    bool isActive() const { return m_state != State::Hidden; }
    State state() const { return m_state; }
    float currentTime() const { return m_current_time; }

    void setColorDefault();
    void setColorSolid(const Engine::Color& colour, float thickness);
    void setColorAnimated(const Engine::Color& colour1, const Engine::Color& colour2, const Engine::Vector2& sizes,
                          float pulseTime);
    void setTypeStatic(Engine::MeshRenderer* renderer, std::shared_ptr<Engine::Material> material,
                       const Engine::Vector3& position, const Engine::Quaternion& rotation, const Engine::Vector3& scale);
    void setTypeStatic(Engine::MeshRenderer* renderer, std::shared_ptr<Engine::Material> material,
                       const Engine::Vector3& position, const Engine::Vector3& eulerAngles, const Engine::Vector3& scale);
    void setTypeThisObject(Engine::MeshRenderer* renderer = nullptr, std::shared_ptr<Engine::Material> material = nullptr);
    void setTypeAttached(Engine::Transform* attach, Engine::MeshRenderer* renderer,
                         std::shared_ptr<Engine::Material> material);
    void moveTo(const Engine::Vector3& position);
    void moveTo(const Engine::Vector3& position, const Engine::Quaternion& rotation);
    void moveTo(const Engine::Vector3& position, const Engine::Quaternion& rotation, const Engine::Vector3& scale);
    void overrideAttachTransform(Engine::Transform* attach) { m_attach_transform = Engine::Ref<Engine::Transform>(attach); }

    // What is drawn now.
    Engine::Color CurrentColor;
    float CurrentThickness = 0;

    // Its own colours (IColorInfo).
    Engine::Color outlineColor() const override { return m_outline_color; }
    float outlineThickness() const override { return m_outline_thickness; }
    bool animationEnabled() const override { return m_animate; }
    float animSpeed() const override { return m_anim_speed; }
    Engine::Color animColor() const override { return m_anim_color; }
    Engine::Vector2 animSize() const override { return m_anim_size; }

    OutlineInstance* instance() const { return m_my_instance.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The scene data fields, for this class and those built on it.
    template <class C>
    static void AddOutlineFields(Engine::ComponentFields<C>& f) {
        f.Add("m_type", &Outline::m_type)
            .Add("m_renderer", &Outline::m_renderer)
            .Add("m_attach_transform", &Outline::m_attach_transform)
            .Add("m_outlined_material", &Outline::m_outlined_material)
            .Add("m_select_position", &Outline::m_select_position)
            .Add("m_select_rotation", &Outline::m_select_rotation)
            .Add("m_select_scale", &Outline::m_select_scale)
            .Add("m_use_scene_defaults", &Outline::m_use_scene_defaults)
            .Add("m_show_on_start", &Outline::m_show_on_start)
            .Add("m_outline_color", &Outline::m_outline_color)
            .Add("m_outline_thickness", &Outline::m_outline_thickness)
            .Add("m_animate", &Outline::m_animate)
            .Add("m_anim_speed", &Outline::m_anim_speed)
            .Add("m_anim_color", &Outline::m_anim_color)
            .Add("m_anim_size", &Outline::m_anim_size);
    }
    static void RegisterFields(Engine::ComponentFields<Outline>& f) { AddOutlineFields(f); }

protected:
    void HideNow();

private:
    // The colour source in use, if it is still there.
    const IColorInfo* ColorInfo() const;

    State m_state = State::Hidden;
    const IColorInfo* m_color_info = nullptr;
    Engine::Ref<Engine::Object> m_color_info_owner;
    float m_current_time = 0;
    Engine::Ref<OutlineInstance> m_my_instance;
};

}  // namespace Zorvik
