/*
 * Turns a pointer into an ordered list of the graphics under it. Raycast settles on a ray, has
 * Collect flatten the canvas's hierarchy into draw order, then tests each candidate, simple flags
 * first and the hit filters last, and appends the survivors topmost first. A candidate's position
 * in that flattened list serves as its depth, so the traversal order decides which graphic wins.
 * The priority overrides give overlay canvases their own render order and leave other modes to the
 * base class.
 */
#include "platform/ui/GraphicRaycaster.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ICanvasRaycastFilter.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

ZORVIK_REGISTER_COMPONENT(Engine::GraphicRaycaster, "Engine.GraphicRaycaster",
                          Engine::Field("ignoreReversedGraphics", &Engine::GraphicRaycaster::ignoreReversedGraphics));

namespace Engine {

namespace {

// Disabled raycasters do not count, so a nested canvas whose raycaster is switched off is covered
// by the outer one again.
bool HasOwnRaycaster(const GameObject* go) {
    for (GraphicRaycaster* r : go->GetComponents<GraphicRaycaster>()) {
        if (r->isActiveAndEnabled()) return true;
    }
    return false;
}

// Depth-first, in hierarchy and component order; nested canvases that cast
// for themselves are left to their own raycaster.
void Collect(const Transform* t, const Canvas* own, std::vector<Graphic*>& out) {
    const GameObject* go = t->gameObject();
    // While descending, activeSelf is enough: an inactive object ends the walk there, and Raycast
    // has checked the ancestors of the starting object.
    if (!go->activeSelf()) return;
    // One pass over the components (casts dominate the cost of a cast through many graphics).
    const std::size_t first = out.size();
    const int n = go->componentCount();
    for (int i = 1; i < n; ++i) {
        Component* c = go->GetComponentAt(i);
        if (auto* g = dynamic_cast<Graphic*>(c)) {
            out.push_back(g);
        } else if (auto* nested = dynamic_cast<Canvas*>(c); nested && nested != own && nested->enabled() &&
                                                              HasOwnRaycaster(go)) {
            // A graphic may come before the canvas in component order, so those already added for
            // this object are taken back; its children are not visited either.
            out.resize(first);
            return;
        }
    }
    for (const Transform* child : t->children()) Collect(child, own, out);
}

// The enabled hit filters on the graphic's object, asked in component order;
// the first that refuses the point ends the test. A filter may remove itself
// while asked, so the components are looked up one at a time.
// A world ray's point is handed over as the camera sees it.
bool PassesFilters(const Graphic& g, const PointerEventData& eventData, Camera* cam, const Vector3& point) {
    GameObject* go = g.gameObject();
    for (int i = 1; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
        if (!filter) continue;
        // A filter that is not a Behaviour has no enabled state and is asked regardless.
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
        Vector2 screen = eventData.position;
        if (eventData.worldRay) {
            const Vector3 s = RectTransformUtility::WorldToScreenPoint(cam, point);
            screen = Vector2(s.x, s.y);
        }
        if (!filter->IsRaycastLocationValid(screen, cam)) return false;
    }
    return true;
}

}  // namespace

GraphicRaycaster::~GraphicRaycaster() = default;

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

int GraphicRaycaster::sortOrderPriority() const {
    const Canvas* c = canvas();
    if (c && c->effectiveRenderMode() == RenderMode::ScreenSpaceOverlay) return c->renderOrder();
    return BaseRaycaster::sortOrderPriority();
}

int GraphicRaycaster::renderOrderPriority() const {
    const Canvas* c = canvas();
    // The root's order, where the sort priority uses this canvas's own, so overlay canvases nested
    // under one root share a value here.
    if (c && c->effectiveRenderMode() == RenderMode::ScreenSpaceOverlay) return c->rootCanvas()->renderOrder();
    return BaseRaycaster::renderOrderPriority();
}

std::vector<Graphic*> GraphicRaycaster::CandidateGraphics() const {
    std::vector<Graphic*> out;
    const Canvas* c = canvas();
    if (c && c->enabled() && transform()) Collect(transform(), c, out);
    return out;
}

void GraphicRaycaster::Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
    Canvas* c = canvas();
    if (!c || !c->enabled() || !gameObject()->activeInHierarchy()) return;
    Camera* cam = eventCamera();
    const bool overlay = cam == nullptr;

    Ray ray;
    if (eventData.worldRay) {
        ray = *eventData.worldRay;
    } else {
        if (cam) {
            // Outside the camera's viewport nothing of this canvas is under the pointer.
            const Rect px = cam->pixelRect();
            if (!px.Contains(eventData.position)) return;
        }
        ray = RectTransformUtility::ScreenPointToRay(cam, eventData.position);
    }

    // Clearing keeps the vector's capacity, so repeated casts need not allocate again for the
    // candidates.
    m_scratch.clear();
    Collect(transform(), c, m_scratch);
    struct Hit {
        Graphic* graphic;
        int depth;
        float distance;
        Vector3 point;
    };
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < m_scratch.size(); ++i) {
        Graphic* g = m_scratch[i];
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        float distance = 0;
        Vector3 point;
        if (!RectTransformUtility::RayToWorldPointInPlane(*rt, ray, distance, point)) continue;
        // The hit point is tested in the graphic's own space, so rotation and scale are already
        // accounted for when comparing with the rectangle.
        const Vector3 local = g->transform()->InverseTransformPoint(point);
        if (!rt->rect().Contains(Vector2(local.x, local.y)) || !g->PassesMasks(point)) continue;
        if (!CanvasGroup::Resolve(g->gameObject()).blocksRaycasts) continue;
        // A graphic facing the viewer has its forward along the ray, giving a positive product;
        // edge-on gives 0 and is skipped too.
        if (ignoreReversedGraphics && Vector3::Dot(ray.direction(), g->transform()->forward()) <= 0.0f) continue;
        if (!PassesFilters(*g, eventData, cam, point)) continue;
        // The depth counts rejected candidates as well: if only candidates 1 and 4 are hit, their
        // depths stay 1 and 4, and 4 is listed first.
        hits.push_back({g, static_cast<int>(i), distance, point});
    }
    // On top first.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
    for (const Hit& h : hits) {
        RaycastResult r;
        r.gameObject = Ref<GameObject>(h.graphic->gameObject());
        r.module = Ref<BaseRaycaster>(this);
        r.distance = overlay && !eventData.worldRay ? 0.0f : h.distance;
        // Numbering continues from what the list already holds: with three results in it, the
        // first one added here gets 3.
        r.index = static_cast<float>(resultAppendList.size());
        r.depth = h.depth;
        const Canvas* gc = h.graphic->canvas();
        // A graphic under a nested canvas reports its own canvas's order, not this raycaster's.
        r.sortingOrder = gc ? gc->renderOrder() : c->renderOrder();
        r.worldPosition = h.point;
        r.worldNormal = h.graphic->transform()->rotation() * Vector3::back;
        const Vector3 s = RectTransformUtility::WorldToScreenPoint(cam, h.point);
        r.screenPosition = eventData.worldRay ? Vector2(s.x, s.y) : eventData.position;
        resultAppendList.push_back(std::move(r));
    }
}

}  // namespace Engine
