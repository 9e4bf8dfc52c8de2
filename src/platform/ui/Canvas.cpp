#include "platform/ui/Canvas.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeCast.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"

ZORVIK_REGISTER_COMPONENT(Engine::Canvas, "Engine.Canvas", Engine::Field("renderMode", &Engine::Canvas::renderMode),
                          Engine::Field("sortingOrder", &Engine::Canvas::sortingOrder),
                          Engine::Field("overrideSorting", &Engine::Canvas::overrideSorting),
                          Engine::Field("worldCamera", &Engine::Canvas::worldCamera),
                          Engine::Field("scaleFactor", &Engine::Canvas::scaleFactor),
                          Engine::Field("planeDistance", &Engine::Canvas::planeDistance),
                          Engine::Field("referencePixelsPerUnit", &Engine::Canvas::referencePixelsPerUnit));

namespace Engine {

Canvas::~Canvas() = default;

void Canvas::Awake() { UpdateScreenRect(); }

Canvas* Canvas::Of(const GameObject* go) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        Canvas* found = nullptr;
        detail::ForEachComponentOf<Canvas>(t->gameObject(), [&](Canvas* c) {
            if (!found && c->enabled()) found = c;
        });
        if (found) return found;
    }
    return nullptr;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    const Transform* t = transform();
    for (t = t ? t->parent() : nullptr; t; t = t->parent()) {
        Canvas* found = nullptr;
        detail::ForEachComponentOf<Canvas>(t->gameObject(), [&](Canvas* c) {
            if (!found && c->enabled()) found = c;
        });
        if (found) root = found;
    }
    return root;
}

int Canvas::renderOrder() const {
    const Canvas* root = rootCanvas();
    return (root == this || overrideSorting) ? sortingOrder : root->sortingOrder;
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->renderMode) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        case RenderMode::ScreenSpaceCamera: return root->worldCamera.get();
        case RenderMode::WorldSpace:
            if (Camera* c = root->worldCamera.get()) return c;
            return Camera::main();
    }
    return nullptr;
}

void Canvas::UpdateScreenRect() {
    if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
    auto* rt = GetComponent<RectTransform>();
    Transform* t = transform();
    if (!rt || !t) return;
    // A zero or negative factor would make the rectangle infinite.
    const float scale = scaleFactor > 0.0f ? scaleFactor : 1.0f;
    const Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    const Rect px = cam ? cam->pixelRect() : Rect(0, 0, static_cast<float>(Screen::width()),
                                                   static_cast<float>(Screen::height()));
    // Each setter lays the whole canvas out again, and this runs every frame:
    // only the values that differ are set. The rectangles end the same after
    // one such layout as after several in a row (the first takes up moved
    // children, each puts every child back at its anchors), so one is kept
    // when nothing differs.
    const auto same = [](const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; };
    const Vector2 pivot{0.5f, 0.5f};
    const Vector2 size{px.width / scale, px.height / scale};
    bool laidOut = false;
    if (!same(rt->anchorMin(), Vector2::zero)) {
        rt->SetAnchorMin(Vector2::zero);
        laidOut = true;
    }
    if (!same(rt->anchorMax(), Vector2::zero)) {
        rt->SetAnchorMax(Vector2::zero);
        laidOut = true;
    }
    if (!same(rt->pivot(), pivot)) {
        rt->SetPivot(pivot);
        laidOut = true;
    }
    if (!laidOut || !same(rt->sizeDelta(), size)) rt->SetSizeDelta(size);
    if (!cam || px.height <= 0.0f) {
        // On the screen whatever the objects above it: a root canvas may hang
        // under a placed, turned or scaled object that has no canvas.
        const Vector3 lossy = t->parent() ? t->parent()->lossyScale() : Vector3::one;
        t->SetLocalScale({lossy.x != 0 ? scale / lossy.x : scale, lossy.y != 0 ? scale / lossy.y : scale,
                          lossy.z != 0 ? scale / lossy.z : scale});
        t->SetPositionAndRotation({px.width / 2.0f, px.height / 2.0f, 0.0f}, Quaternion::identity);
        return;
    }
    // planeDistance in front of the camera, facing it, filling its view: a
    // pixel of the camera's viewport is worldHeight / pixelHeight there.
    const float distance = planeDistance;
    const Transform* ct = cam->transform();
    float worldPerPixel = 0.0f;
    const Matrix4x4 proj = cam->projectionMatrix();
    // proj(1,1) is cot(fov / 2) for a perspective camera; an orthographic
    // one (proj(3,3) == 1) keeps 2 / proj(1,1) whatever the distance.
    if (proj(3, 3) == 1.0f) {
        worldPerPixel = (2.0f / proj(1, 1)) / px.height;
    } else {
        worldPerPixel = 2.0f * distance / proj(1, 1) / px.height;
    }
    const Vector3 lossy = t->parent() ? t->parent()->lossyScale() : Vector3::one;
    const float s = worldPerPixel * scale;
    t->SetLocalScale({lossy.x != 0 ? s / lossy.x : s, lossy.y != 0 ? s / lossy.y : s, lossy.z != 0 ? s / lossy.z : s});
    t->SetPositionAndRotation(ct->position() + ct->forward() * distance, ct->rotation());
}

void Canvas::LateUpdate() {
    if (isRootCanvas()) LayOut();
}

void Canvas::LayOut() {
    UpdateScreenRect();
    LayoutRebuilder::ForceRebuildLayoutImmediate(GetComponent<RectTransform>());
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : Object::FindObjectsOfType<Canvas>()) {
        if (c->enabled() && c->isRootCanvas()) c->LayOut();
    }
}

}  // namespace Engine
