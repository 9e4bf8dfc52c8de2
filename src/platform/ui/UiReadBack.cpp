/*
 * Builds a flat list of the graphics that draw, in draw order, and answers queries on it.
 * OfCanvas, OfCamera and OfScreen choose and sort the root canvases; AddCanvas splits each into
 * batches, sorts those and appends an item per shown graphic; Finish numbers the items and so must
 * come last. The sorts are stable, so ties keep the order in which things were found. Find,
 * FindText and Under return pointers into the list, so the read-back must outlive them.
 */
#include "platform/ui/UiReadBack.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeCast.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace Engine {

namespace {

// A root canvas never counts, whatever its overrideSorting says. A disabled nested one does not
// either, so its graphics stay in the surrounding batch.
bool Overrides(const Canvas* c) { return c && c->enabled() && !c->isRootCanvas() && c->overrideSorting; }

// The graphics of one batch in draw order; nested canvases that sort for
// themselves are left out (they are batches of their own).
void CollectGraphics(const Transform* t, const Canvas* batch, std::vector<Graphic*>& out,
                     std::vector<const Canvas*>& nested) {
    const GameObject* go = t->gameObject();
    // The object's own flag is enough below the batch's canvas, since an inactive parent ends the
    // walk before its children.
    if (!go->activeSelf()) return;
    // The batch's own canvas must be exempt: a nested one satisfies Overrides itself, and its walk
    // would stop at its first object with nothing collected.
    if (const Canvas* c = detail::ComponentOf<Canvas>(go); c && c != batch && Overrides(c)) {
        nested.push_back(c);
        return;
    }
    detail::ForEachComponentOf<Graphic>(go, [&](Graphic* g) { out.push_back(g); });
    for (const Transform* child : t->children()) CollectGraphics(child, batch, out, nested);
}

bool TakesRays(const Graphic* g) {
    if (!g->raycastTarget || !g->isActiveAndEnabled()) return false;
    if (!CanvasGroup::Resolve(g->gameObject()).blocksRaycasts) return false;
    // The raycaster may sit on the graphic's own object or on any ancestor; one active one is
    // enough.
    for (const Transform* t = g->transform(); t; t = t->parent()) {
        bool active = false;
        detail::ForEachComponentOf<GraphicRaycaster>(t->gameObject(),
                                                     [&](const GraphicRaycaster* r) { active = active || r->isActiveAndEnabled(); });
        if (active) return true;
    }
    return false;
}

// "Engine.Text" gives "Text"; a name without a dot is returned whole. An unregistered type falls
// back to the typeid name, whose spelling depends on the compiler.
std::string KindOf(const Graphic* g) {
    const ComponentType* type = ComponentRegistry::FindFor(*g);
    std::string name = type ? type->name : std::string(typeid(*g).name());
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// Gives 0 when the camera or a transform is missing, which places the canvas last, as the nearest,
// among those of equal sorting order.
float DistanceTo(const Canvas* c, const Camera* cam) {
    if (!cam || !c->transform() || !cam->transform()) return 0.0f;
    return (c->transform()->position() - cam->transform()->position()).magnitude();
}

bool Sees(const Camera* cam, const ScreenProjection& projection, const Canvas* c) {
    if (((cam->cullingMask >> (c->gameObject()->layer() & 31)) & 1) == 0) return false;
    const auto* rt = c->GetComponent<RectTransform>();
    if (!rt) return false;
    for (const Vector3& corner : rt->GetWorldCorners()) {
        // One corner in front is enough here, while an item's inFront needs all four.
        if (projection(corner).z > 0.0f) return true;
    }
    return false;
}

std::vector<const Canvas*> RootCanvases() {
    std::vector<const Canvas*> out;
    // FindObjectsOfType<Canvas>, cast in place: read back many times a frame.
    for (Object* o : detail::AllComponents(false)) {
        const Canvas* c = detail::CastTo<Canvas>(o);
        if (c && c->enabled() && c->gameObject()->activeInHierarchy() && c->isRootCanvas()) out.push_back(c);
    }
    return out;
}

}  // namespace

// Climbs from the object to its root, then joins the names backwards: Leaf, Child, Root becomes
// "/Root/Child/Leaf". A null object gives an empty path.
std::string UiReadBack::PathOf(const GameObject* go) {
    std::vector<const std::string*> names;
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) names.push_back(&t->gameObject()->name());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += "/" + **it;
    return path;
}

void UiReadBack::AddCanvas(const Canvas* root, const ScreenProjection& projection) {
    // Its batches: the root, then every nested canvas sorting for itself.
    std::vector<const Canvas*> pending{root};
    struct Item {
        const Canvas* canvas;
        std::vector<Graphic*> graphics;
    };
    std::vector<Item> batches;
    while (!pending.empty()) {
        const Canvas* c = pending.back();
        pending.pop_back();
        Item item{c, {}};
        std::vector<const Canvas*> nested;
        CollectGraphics(c->transform(), c, item.graphics, nested);
        batches.push_back(std::move(item));
        // Pushed in reverse because the stack pops from its end: with A and B nested, A comes out
        // first, then the canvases nested in A, then B. The batches are thus in hierarchy order
        // before the stable sort, and batches of equal order keep it.
        pending.insert(pending.end(), nested.rbegin(), nested.rend());
    }
    std::stable_sort(batches.begin(), batches.end(),
                     [](const Item& a, const Item& b) { return a.canvas->renderOrder() < b.canvas->renderOrder(); });
    for (const Item& batch : batches) {
        for (Graphic* g : batch.graphics) {
            if (!g->IsShown()) continue;
            RectTransform* rt = g->rectTransform();
            UiReadBackItem it;
            it.path = PathOf(g->gameObject());
            it.kind = KindOf(g);
            if (const auto* image = dynamic_cast<const Image*>(g)) {
                if (const Sprite* s = image->activeSprite()) it.sprite = s->name();
            }
            it.text = g->ReadBackText();
            it.color = g->effectiveColor();
            it.alpha = it.color.a;
            it.worldCorners = rt->GetWorldCorners();
            it.screenRect = RectTransformUtility::ScreenRect(it.worldCorners, projection);
            for (const Vector3& corner : it.worldCorners) {
                // Without a camera the depth is not tested and inFront keeps its default of true.
                // A corner at exactly zero depth counts as not in front.
                if (projection.hasCamera() && projection(corner).z <= 0.0f) it.inFront = false;
            }
            // Some of it left inside the masks: its centre or a corner, taken a hair inwards.
            const Rect r = rt->rect();
            // A thousandth of the size, so 0.2 for a width of 200. It keeps the corner probes off
            // the exact edge, where rounding could put them outside a mask of the same size.
            const float ix = r.width * 1e-3f;
            const float iy = r.height * 1e-3f;
            const Vector2 probes[5] = {r.center(), {r.xMin() + ix, r.yMin() + iy}, {r.xMin() + ix, r.yMax() - iy},
                                       {r.xMax() - ix, r.yMax() - iy}, {r.xMax() - ix, r.yMin() + iy}};
            bool inside = false;
            for (const Vector2& p : probes) {
                if (g->PassesMasks(g->transform()->TransformPoint(Vector3(p.x, p.y, 0)))) {
                    inside = true;
                    break;
                }
            }
            // An item that is not visible stays in the list; Texts leaves it out and Dump marks it
            // "hidden".
            it.visible = inside && it.alpha > 1e-4f && it.inFront;
            it.takesRays = TakesRays(g);
            it.sortingOrder = batch.canvas->renderOrder();
            it.graphic = g;
            it.canvas = const_cast<Canvas*>(batch.canvas);
            m_items.push_back(std::move(it));
        }
    }
}

// Numbers everything from 0 again. In OfScreen the moved items still carry the numbers of their
// own camera's read-back, so 3 items followed by 2 would otherwise read 0 1 2 0 1.
void UiReadBack::Finish() {
    for (std::size_t i = 0; i < m_items.size(); ++i) m_items[i].drawIndex = static_cast<int>(i);
}

UiReadBack UiReadBack::OfCanvas(const Canvas* canvas) {
    UiReadBack out;
    if (!canvas) return out;
    // A nested canvas is read from its root, so the result also holds graphics outside the canvas
    // passed in.
    const Canvas* root = canvas->rootCanvas();
    out.AddCanvas(root, ScreenProjection(root->eventCamera()));
    out.Finish();
    return out;
}

UiReadBack UiReadBack::OfCamera(const Camera* camera) {
    UiReadBack out;
    if (!camera) return out;
    struct Entry {
        const Canvas* canvas;
        float distance;
    };
    std::vector<Entry> canvases;
    const ScreenProjection projection(camera);
    for (const Canvas* c : RootCanvases()) {
        const bool mine = (c->renderMode == RenderMode::ScreenSpaceCamera && c->worldCamera.get() == camera) ||
                          (c->renderMode == RenderMode::WorldSpace && Sees(camera, projection, c));
        if (mine) canvases.push_back({c, DistanceTo(c, camera)});
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](const Entry& a, const Entry& b) {
        // Distance only breaks ties: orders 0, 0, 1 at distances 5, 9, 20 come out as 9, 5, 20.
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.distance > b.distance;
    });
    for (const Entry& e : canvases) out.AddCanvas(e.canvas, projection);
    out.Finish();
    return out;
}

UiReadBack UiReadBack::OfScreen() {
    UiReadBack out;
    std::vector<Camera*> cams = Camera::allCameras();
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // A world canvas seen by two cameras is listed once for each.
    for (const Camera* cam : cams) {
        UiReadBack seen = OfCamera(cam);
        for (UiReadBackItem& it : seen.m_items) out.m_items.push_back(std::move(it));
    }
    std::vector<const Canvas*> overlays;
    for (const Canvas* c : RootCanvases()) {
        // A camera-space canvas with no camera set matches no camera in OfCamera, so it is read
        // with the overlays instead of being lost.
        if (c->renderMode == RenderMode::ScreenSpaceOverlay ||
            (c->renderMode == RenderMode::ScreenSpaceCamera && !c->worldCamera))
            overlays.push_back(c);
    }
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const ScreenProjection overlay(nullptr);
    for (const Canvas* c : overlays) out.AddCanvas(c, overlay);
    out.Finish();
    return out;
}

const UiReadBackItem* UiReadBack::Find(std::string_view path) const {
    for (const UiReadBackItem& it : m_items) {
        if (it.path == path) return &it;
    }
    // Reached only when no item matches exactly. The added slash makes the match start at a whole
    // name: "Title" finds "/Menu/Title" but not "/Menu/SubTitle".
    const std::string suffix = path.starts_with("/") ? std::string(path) : "/" + std::string(path);
    for (const UiReadBackItem& it : m_items) {
        if (it.path.size() >= suffix.size() && it.path.compare(it.path.size() - suffix.size(), suffix.size(), suffix) == 0)
            return &it;
    }
    return nullptr;
}

const UiReadBackItem* UiReadBack::FindText(std::string_view text) const {
    for (const UiReadBackItem& it : m_items) {
        if (it.text == text) return &it;
    }
    // Every string contains the empty one, so without this stop an empty search would return the
    // first item whatever its text.
    if (text.empty()) return nullptr;
    for (const UiReadBackItem& it : m_items) {
        if (it.text.find(text) != std::string::npos) return &it;
    }
    return nullptr;
}

std::vector<const UiReadBackItem*> UiReadBack::Under(std::string_view pathPrefix) const {
    std::vector<const UiReadBackItem*> out;
    for (const UiReadBackItem& it : m_items) {
        const bool same = it.path == pathPrefix;
        // The slash test keeps "/MenuBar" out of "/Menu", and the size test before it keeps the
        // index in range. Give the prefix without a trailing slash.
        const bool below = it.path.size() > pathPrefix.size() && it.path.starts_with(pathPrefix) &&
                           it.path[pathPrefix.size()] == '/';
        if (same || below) out.push_back(&it);
    }
    return out;
}

std::vector<std::string> UiReadBack::Texts() const {
    std::vector<std::string> out;
    for (const UiReadBackItem& it : m_items) {
        if (it.visible && !it.text.empty()) out.push_back(it.text);
    }
    return out;
}

std::string UiReadBack::Dump() const {
    std::string out;
    char buf[256];
    for (const UiReadBackItem& it : m_items) {
        out += std::to_string(it.drawIndex) + " " + it.path + " " + it.kind;
        if (!it.sprite.empty()) out += " sprite=" + it.sprite;
        if (!it.text.empty()) out += " \"" + it.text + "\"";
        // Only the numbers go through the fixed buffer, where snprintf cuts instead of
        // overrunning; path, sprite and text are appended directly and can have any length.
        std::snprintf(buf, sizeof buf, " rgba(%.2f,%.2f,%.2f,%.2f) rect(%.1f,%.1f %.1fx%.1f) order=%d", it.color.r,
                      it.color.g, it.color.b, it.alpha, it.screenRect.x, it.screenRect.y, it.screenRect.width,
                      it.screenRect.height, it.sortingOrder);
        out += buf;
        if (it.takesRays) out += " rays";
        if (!it.visible) out += " hidden";
        out += "\n";
    }
    return out;
}

}  // namespace Engine
