/*
 * Moves the object in a straight line towards the stored destination on each Update. Arriving does
 * not clear the path: hasPath stays true until ResetPath, and an object pushed out of the stopping
 * distance walks back.
 */
#include "platform/animation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Engine::NavMeshAgent, "Engine.NavMeshAgent",
                          Engine::Field("speed", &Engine::NavMeshAgent::speed),
                          Engine::Field("stoppingDistance", &Engine::NavMeshAgent::stoppingDistance),
                          Engine::Field("isStopped", &Engine::NavMeshAgent::isStopped));

namespace Engine {

bool NavMeshAgent::SetDestination(const Vector3& target) {
    // A NaN or infinite target would reach the object's position through MoveTowards.
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return false;
    m_destination = target;
    m_hasPath = true;
    return true;
}

float NavMeshAgent::remainingDistance() const {
    return m_hasPath ? Vector3::Distance(transform()->position(), m_destination) : 0.0f;
}

void NavMeshAgent::Update() {
    if (!m_hasPath || isStopped) return;
    Transform* t = transform();
    const float left = Vector3::Distance(t->position(), m_destination);
    if (left <= stoppingDistance) return;
    // A negative speed counts as 0. With 5 units left, a stopping distance of 2 and a step of 4,
    // the move is cut to 3.
    const float step = std::max(0.0f, speed) * static_cast<float>(Time::deltaTime());
    // Never past the stopping distance.
    t->SetPosition(Vector3::MoveTowards(t->position(), m_destination, std::min(step, left - stoppingDistance)));
}

}  // namespace Engine
