#pragma once
// A pooled outline object: draws one Outline by copying its mesh into its
// own outline renderer, posed where the outline is and coloured with its
// own copy of the outline material ("_OutlineColor", "_Outline"). While it
// draws, the outlined object's material goes up to render queue 3002 and
// gets its own queue back when the drawing ends.

#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace Zorvik {

class Outline;

class OutlineInstance : public BaseComponent {
public:
    // --- Scene data (the outline object template) ---
    Engine::Ref<Engine::Transform> m_wrapper_transform;
    Engine::Ref<Engine::MeshRenderer> m_rend;
    Engine::Ref<Engine::MeshFilter> m_filter;
    std::shared_ptr<Engine::Material> m_outline_material;

    // Starts drawing the outline (nothing when it draws it already).
    void go(Outline* outline);
    // Back to the pool, or destroyed without one.
    void finish();
    Outline* getCurrentOutline() const { return m_my_outline.get(); }
    // Stops drawing, giving the outlined material its queue back.
    void Reset();

    const std::shared_ptr<Engine::Material>& activeMaterial() const { return m_active_material; }
    int originalQueue() const { return m_original_queue; }

    void Awake() override;
    void Update() override;

private:
    void Pose();

    std::shared_ptr<Engine::Material> m_active_material;
    Engine::Ref<Outline> m_my_outline;
    std::shared_ptr<Engine::Material> m_raised_material;
    int m_original_queue = -1;
};

}  // namespace Zorvik
