/*
 * Flies this object's transform towards a target until it comes within 1.5 units. Start finds and
 * hides the rocket and explosion objects, Launch sets the pose and target and shows the rocket,
 * and Update steers and handles the hit. The rocket object's active state is the in-flight flag,
 * so Launch has to follow Start, which would hide the rocket again.
 */
#include "experiences/scene/HandleRocket.h"

#include <cmath>

#include "experiences/scene/SpaceJunk.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"

using Zorvik::HandleRocket;
ZORVIK_REGISTER_COMPONENT(HandleRocket, "Zorvik.HandleRocket", Engine::Field("target", &HandleRocket::target),
                          Engine::Field("rot", &HandleRocket::rot));

namespace Zorvik {

namespace {
// Brings an angle difference into -180..180 so that a turn takes the short way: 350 becomes -10
// and -350 becomes 10. fmod keeps the sign, hence the two corrections.
float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}
}  // namespace

void HandleRocket::Start() {
    rocket = Engine::Ref<Engine::GameObject>(Engine::GameObject::Find("Rocket"));
    explosion = Engine::Ref<Engine::GameObject>(Engine::GameObject::Find("Explosion"));
    if (rocket) rocket->SetActive(false);
    if (explosion) explosion->SetActive(false);
}

void HandleRocket::Launch(Engine::Transform* start, Engine::GameObject* newTarget) {
    target = Engine::Ref<Engine::GameObject>(newTarget);
    // A null start launches from the current pose.
    if (start) transform()->SetPositionAndRotation(start->position(), start->rotation());
    if (rocket) rocket->SetActive(true);
    if (explosion) explosion->SetActive(false);
}

bool HandleRocket::IsActive() const { return rocket && rocket->activeSelf(); }

void HandleRocket::Update() {
    if (!IsActive() || !target) return;
    Engine::Transform* t = transform();
    t->Translate(Engine::Vector3::forward * (12.0f * static_cast<float>(Engine::Time::deltaTime())));
    dir = target->transform()->position() - t->position();
    const Engine::Vector3 wanted = Engine::Quaternion::LookRotation(dir).eulerAngles();
    Engine::Vector3 current = t->eulerAngles();
    // per frame, not time-scaled
    current.x += WrapDegrees(wanted.x - current.x) * 0.0425f;
    // Each axis closes 4.25 percent of its gap per frame. From 350 to 10 the difference of -340
    // wraps to 20, so the angle grows by 0.85.
    current.y += WrapDegrees(wanted.y - current.y) * 0.0425f;
    current.z += WrapDegrees(wanted.z - current.z) * 0.0425f;
    t->SetEulerAngles(current);
    // The distance is measured again after this frame's move; at 1.5 or more the flight goes on.
    if ((target->transform()->position() - t->position()).magnitude() >= 1.5f) return;
    if (explosion) explosion->SetActive(true);
    // Hiding the rocket makes IsActive false, so a hit is handled once per launch.
    if (rocket) rocket->SetActive(false);
    if (auto* junk = target->GetComponent<SpaceJunk>()) junk->state = 0;
}

}  // namespace Zorvik
