#pragma once
// What every renderer has: the enabled switch and its material slots. A
// search for Renderer finds mesh and skinned-mesh renderers alike
// (GetComponentsInChildren<Renderer>(true) takes inactive objects too).
//
// sharedMaterials are the materials the renderer was given; materials() are
// its own copies, made from them on first use, so that changing one avatar's
// materials leaves every other holder alone. Scene data gives the slots as
// "sharedMaterials": [{"resource": "path"}, ...].

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/math/Bounds.h"

namespace Engine {

// Defined by each renderer's registration (it reads the material slots).
template <class C>
void RegisterComponentType();

class Renderer : public Component {
public:
    ~Renderer() override;

    bool enabled = true;
    // Draw order among transparent renderers of one sorting layer: higher
    // draws later (on top). Scene data gives it as "sortingOrder".
    int sortingOrder = 0;

    virtual const std::vector<std::shared_ptr<Material>>& sharedMaterials() const noexcept = 0;
    virtual void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) = 0;
    virtual const std::vector<std::shared_ptr<Material>>& materials() = 0;
    // The world box around what it draws: its local box through the object's
    // transform; a renderer without one gives its position and no size.
    virtual Bounds bounds() const;
    // The world box around a box given in the object's own space.
    Bounds WorldBounds(const Bounds& local) const;
};

}  // namespace Engine
