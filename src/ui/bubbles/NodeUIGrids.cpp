// NodeUI's grid and tab-bar creators and the bounds that fit a grid.

#include "foundation/SceneObjectExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Grid.h"

namespace Zorvik {

// Clones the grid template under the grids container, or under this menu when there is none. Null
// means the template, the clone or its Grid component is missing, so callers must check the
// result.
Grid* NodeUI::CreateGrid(const std::string& name) {
    auto tmpl = GlobalTemplate("TemplateGrid");
    if (!tmpl) return nullptr;
    Engine::Transform* parent = grids ? grids->transform() : transform();
    Engine::GameObject* obj = SceneObjectExt::CloneTemplate(tmpl, parent, name, true);
    Grid* grid = obj ? obj->GetComponent<Grid>() : nullptr;
    if (!grid) return nullptr;
    obj->SetName(name);
    obj->transform()->SetLocalRotation(Engine::Quaternion::identity);
    grid->bubbles = Engine::Ref<NodeUI>(this);
    return grid;
}

Engine::GameObject* NodeUI::CreateTabBar(Engine::Transform*) {
    auto tmpl = GlobalTemplate("TemplateTabBar");
    if (!tmpl) return nullptr;
    Engine::GameObject* obj = SceneObjectExt::CloneTemplate(tmpl, transform(), "TabBar", false);
    if (obj) obj->transform()->SetLocalRotation(Engine::Quaternion::identity);
    return obj;
}

// Adds up anchored offsets from the grid through its ancestors: a grid at x 10, inside a parent at
// 5, inside a container at 100, gives bounds at 115. Ancestors without a RectTransform add
// nothing.
void NodeUI::SetBoundsToGrid(Grid* grid) {
    if (!grid) return;
    Engine::Vector2 size = grid->getTotalGridSize();
    // A scrolling grid gets one node's size on top: 300 by 200 with nodes of 50 by 50 becomes 350
    // by 250.
    if (grid->canScroll()) size = size + grid->getNodeSize();
    auto* rect = grid->gameObject()->GetComponent<Engine::RectTransform>();
    Engine::Vector3 pos = rect ? rect->anchoredPosition3D() : grid->transform()->localPosition();
    if (grids) {
        // The grid's ancestors up to and including the grids container.
        for (Engine::Transform* t = grid->transform()->parent(); t; t = t->parent()) {
            if (auto* r = t->gameObject()->GetComponent<Engine::RectTransform>()) pos = pos + r->anchoredPosition3D();
            // The test follows the addition, so the container's own offset is counted too.
            if (t == grids->transform()) break;
        }
    } else {
        pos.z = 0;
    }
    SetBounds(pos, size.x, size.y, false);
}

}  // namespace Zorvik
