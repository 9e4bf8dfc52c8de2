/*
 * Turns objects towards a real-world direction from the camera's yaw and the compass's true
 * heading. Awake and OnDestroy count instances in a per-runtime ClassState, and that count decides
 * whether the shared compass is on. Awake also records the pose that TurnOff restores.
 */
#include "xr/view/WorldAlignedTransform.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/input/Input.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::WorldAlignedTransform, "Zorvik.WorldAlignedTransform",
                          Engine::Field("Direction", &Zorvik::WorldAlignedTransform::m_direction));

namespace Zorvik {

WorldAlignedTransform::ClassState& WorldAlignedTransform::Class() {
    return Engine::Runtime::Get().Service<ClassState>();
}

Engine::Compass WorldAlignedTransform::getCompass() {
    ClassState& c = Class();
    if (!c.hasCompass) {
        c.compass = Engine::Input::compass();
        c.hasCompass = true;
    }
    return c.compass;
}

std::uint32_t WorldAlignedTransform::s_counter() { return Class().s_counter; }

void WorldAlignedTransform::Awake() {
    const Engine::Compass compass = getCompass();
    ClassState& c = Class();
    ++c.s_counter;
    if (c.s_counter != 0) compass.SetEnabled(true);
    m_init_pos = transform()->position();
    m_init_rot = transform()->rotation();
    m_init_scale = transform()->localScale();
}

void WorldAlignedTransform::OnDestroy() {
    ClassState& c = Class();
    // The check keeps the unsigned count from wrapping below zero.
    if (c.s_counter > 0) --c.s_counter;
    getCompass().SetEnabled(c.s_counter != 0);
}

void WorldAlignedTransform::TurnOff() {
    SetEnabled(false);
    transform()->SetPositionAndRotation(m_init_pos, m_init_rot);
    transform()->SetLocalScale(m_init_scale);
}

void WorldAlignedTransform::Update() {
    const Engine::Compass compass = getCompass();
    // None is -1 and must leave here, or it would be added below as an offset of one degree.
    if (!compass.enabled() || m_direction == AlignDirection::None) return;
    Engine::Camera* camera = Head::exists() ? Head::instance()->MonoCamera() : nullptr;
    const float cameraYaw = camera ? camera->transform()->eulerAngles().y : 0.0f;
    const Engine::Vector3 e = transform()->eulerAngles();
    // Camera yaw minus heading is the yaw of north in the scene. With yaw 30, heading 100 and
    // East, the result is 30 - 100 + 90 = 20.
    const float yaw = cameraYaw - compass.trueHeading() + static_cast<float>(m_direction);
    transform()->SetEulerAngles(Engine::Vector3(e.x, yaw, e.z));
}

}  // namespace Zorvik
