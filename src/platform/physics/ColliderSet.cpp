#include "platform/physics/ColliderSet.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

void SendTriggerEnter(const Ref<GameObject>& target, Collider* other) {
    if (!target) return;
    for (Behaviour* b : target->GetComponents<Behaviour>()) {
        if (!target || !other || other->IsDestroyed()) return;
        if (!b->isActiveAndEnabled()) continue;
        try {
            b->OnTriggerEnter(other);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}

}  // namespace

void ColliderSet::Add(Collider* collider) {
    m_colliders.emplace_back(collider);
    if (m_triggerStepInstalled) return;
    m_triggerStepInstalled = true;
    Runtime::Get().Service<FrameLoop>().AddHook(FramePhase::Update, 0, [this] { StepTriggers(); });
}

void ColliderSet::StepTriggers() {
    const std::vector<Collider*> live = Live();
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> now;
    for (std::size_t i = 0; i < live.size(); ++i) {
        Collider* trigger = live[i];
        if (!trigger->isTrigger) continue;
        for (std::size_t j = 0; j < live.size(); ++j) {
            Collider* other = live[j];
            if (i == j || other->gameObject() == trigger->gameObject()) continue;
            if (other->isTrigger && j < i) continue;  // a pair of triggers meets once
            if (trigger->bounds().Intersects(other->bounds())) now.emplace_back(trigger, other);
        }
    }
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> entered;
    for (const auto& pair : now)
        if (std::find(m_touching.begin(), m_touching.end(), pair) == m_touching.end()) entered.push_back(pair);
    m_touching = std::move(now);
    for (const auto& [trigger, other] : entered) {
        if (!trigger || !other) continue;
        SendTriggerEnter(Ref<GameObject>(trigger->gameObject()), other.get());
        if (!trigger || !other) continue;
        SendTriggerEnter(Ref<GameObject>(other->gameObject()), trigger.get());
    }
}

std::vector<Collider*> ColliderSet::Live() {
    std::erase_if(m_colliders, [](const Ref<Collider>& c) { return !c; });
    std::vector<Collider*> out;
    out.reserve(m_colliders.size());
    for (const auto& c : m_colliders)
        if (c->isLive()) out.push_back(c.get());
    return out;
}

}  // namespace Engine
