/*
 * Matches a screen to the shape of its current texture. Start finds the renderer; each Update
 * compares the texture's sides, turns the mesh's coordinates when the orientation changes, and
 * moves the tilt towards currentRotation. That field is both the target and the record of which
 * way the coordinates are turned.
 */
#include "ui/AutoRotateCanvas.h"

#include <algorithm>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AutoRotateCanvas, "Zorvik.AutoRotateCanvas",
                          Engine::Field("currentRotation", &Zorvik::AutoRotateCanvas::currentRotation));

namespace Zorvik {

namespace {

// Every texture coordinate of the renderer's mesh through f.
template <class F>
void TurnCoordinates(Engine::MeshRenderer* r, F f) {
    auto* filter = r->gameObject()->GetComponent<Engine::MeshFilter>();
    Engine::Mesh* mesh = filter ? filter->mesh() : nullptr;
    if (!mesh) return;
    std::vector<Engine::Vector2> uv = mesh->uv();
    for (auto& c : uv) c = f(c);
    mesh->SetUVs(std::move(uv));
}

}  // namespace

void AutoRotateCanvas::Start() {
    rend = Engine::Ref<Engine::MeshRenderer>(gameObject()->GetComponentInChildren<Engine::MeshRenderer>(true));
}

void AutoRotateCanvas::Update() {
    Engine::MeshRenderer* r = rend.get();
    std::shared_ptr<Engine::Texture> texture = r ? r->material().mainTexture() : nullptr;
    if (texture) {
        const bool landscape = texture->width() >= texture->height();
        // Testing currentRotation too makes the turn happen once per change, not every frame. A
        // square texture counts as landscape.
        if (landscape && currentRotation == 90) {
            currentRotation = 0;
            // Exact inverse of the portrait turn below: (0.25, 0.5) becomes (-0.5, 0.25) there and
            // (0.25, 0.5) again here.
            TurnCoordinates(r, [](Engine::Vector2 c) { return Engine::Vector2(c.y, -c.x); });
        } else if (!landscape && currentRotation == 0) {
            currentRotation = 90;
            TurnCoordinates(r, [](Engine::Vector2 c) { return Engine::Vector2(-c.y, c.x); });
        }
    }
    // The speed must first lose its old direction: from -360 it takes 18 frames to reach 0, and
    // the angle rises from the 19th.
    if (currentRotation == 90 && rotspd < 360) rotspd += 20;
    if (currentRotation == 0 && rotspd > -360) rotspd -= 20;
    angle = std::clamp(angle + rotspd * static_cast<float>(Engine::Time::deltaTime()), 0.0f, 90.0f);
    transform()->SetRotation(Engine::Quaternion::Euler(angle, 0, 0));
}

}  // namespace Zorvik
