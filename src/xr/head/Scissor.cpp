/*
 * Before a render, narrows the camera to scissorRect and rebuilds its projection so that the
 * picture inside is the matching cut-out of the full view. SetScissorRect does the work and also
 * serves cameras without this component.
 */
#include "xr/head/Scissor.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Scissor, "Zorvik.Scissor", Engine::Field("scissorRect", &Zorvik::Scissor::scissorRect));

namespace Zorvik {

void Scissor::SetScissorRect(Engine::Camera* camera, Engine::Rect r) {
    if (!camera) return;
    // Moving a negative edge to 0 also shortens the size: x -0.25 with width 0.5 becomes x 0 with
    // width 0.25.
    if (r.x < 0) {
        r.width += r.x;
        r.x = 0;
    }
    if (r.y < 0) {
        r.height += r.y;
        r.y = 0;
    }
    r.width = std::min(1 - r.x, r.width);
    r.height = std::min(1 - r.y, r.height);

    // Full viewport and reset must come before the read, or p would be the matrix set by the last
    // call and the scaling would pile up render by render.
    camera->rect = Engine::Rect(0, 0, 1, 1);
    camera->ResetProjectionMatrix();
    const Engine::Matrix4x4 p = camera->projectionMatrix();
    camera->rect = r;
    // A rectangle with nothing left inside has no projection to scale to.
    if (!(r.width > 0) || !(r.height > 0)) return;

    // For x 0.5 and width 0.5, m2 maps view x to 2x + 1 and m3 subtracts 2, giving 2x - 1: the
    // right half, 0 to 1, now spans -1 to 1.
    const Engine::Matrix4x4 m2 =
        Engine::Matrix4x4::TRS(Engine::Vector3(1 / r.width - 1, 1 / r.height - 1, 0), Engine::Quaternion::identity,
                               Engine::Vector3(1 / r.width, 1 / r.height, 1));
    const Engine::Matrix4x4 m3 = Engine::Matrix4x4::TRS(Engine::Vector3(-r.x * 2 / r.width, -r.y * 2 / r.height, 0),
                                                        Engine::Quaternion::identity, Engine::Vector3(1, 1, 1));
    camera->SetProjectionMatrix(m3 * m2 * p);
}

void Scissor::OnPreRender() { SetScissorRect(GetComponent<Engine::Camera>(), scissorRect); }

}  // namespace Zorvik
