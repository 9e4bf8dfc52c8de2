/*
 * Keeps the colliders of a runtime and turns shape overlaps into trigger enter and exit calls.
 * Each physics phase StepTriggers lists the live colliders, tests trigger pairs with Overlap and
 * compares the result with the pairs of the step before, held in m_touching. Only the differences
 * are reported, exits before enters. Handlers are user code that may destroy objects, so pairs and
 * targets are held as Ref and tested again before use.
 */
#include "platform/physics/ColliderSet.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeQueries.h"
#include "platform/physics/SphereCollider.h"

namespace Engine {

namespace {

using Pair = std::pair<Ref<Collider>, Ref<Collider>>;

void Tell(const Ref<GameObject>& target, Collider* other, bool enter) {
    if (!target) return;
    for (Behaviour* b : target->GetComponents<Behaviour>()) {
        // Checked again for each behaviour, because the handler called just before may have
        // destroyed the target or the other collider.
        if (!target || !other || other->IsDestroyed()) return;
        if (!b->isActiveAndEnabled()) continue;
        try {
            if (enter)
                b->OnTriggerEnter(other);
            else
                b->OnTriggerExit(other);
        } catch (const std::exception& e) {
            // A handler's exception is logged here so that the remaining behaviours and pairs are
            // still told.
            Debug::LogException(e);
        }
    }
}

// The collider's object, then its rigid body's object when that differs.
void TellSide(const Ref<Collider>& side, const Ref<Collider>& other, bool enter) {
    if (!side || !other) return;
    Rigidbody* body = side->attachedRigidbody();
    // Looked up before the first Tell, whose handlers may destroy the collider or its body; the
    // Ref then shows whether the body's object still exists.
    const Ref<GameObject> bodyObject(body && body->gameObject() != side->gameObject() ? body->gameObject() : nullptr);
    Tell(Ref<GameObject>(side->gameObject()), other.get(), enter);
    if (bodyObject && side && other) Tell(bodyObject, other.get(), enter);
}

bool DetectsCollisions(const Collider& c) {
    const Rigidbody* body = c.attachedRigidbody();
    return !body || body->detectCollisions;
}

// The least distance from the segment a-b to the box: the distance to a
// convex set is convex along a segment, so a ternary search finds it.
float SegmentBoxDistance(const Vector3& a, const Vector3& b, const detail::OrientedBox& box) {
    auto at = [&](float s) {
        const Vector3 p = a + (b - a) * s;
        return (box.Closest(p) - p).magnitude();
    };
    float lo = 0, hi = 1;
    // Each round keeps two thirds of the interval, so 60 rounds shrink it to about 3e-11 of the
    // segment, finer than float resolves near 1.
    for (int i = 0; i < 60; ++i) {
        const float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        // On a tie a minimum lies between the two probes, so cutting off either end keeps it.
        if (at(m1) <= at(m2))
            hi = m2;
        else
            lo = m1;
    }
    return at((lo + hi) * 0.5f);
}

}  // namespace

void ColliderSet::Add(Collider* collider) {
    m_colliders.emplace_back(collider);
    if (m_triggerStepInstalled) return;
    m_triggerStepInstalled = true;
    // The hook captures this, so the set must stay at its address for as long as the frame loop
    // can run it.
    Runtime::Get().Service<FrameLoop>().AddHook(FramePhase::Physics, 0, [this] { StepTriggers(); });
}

bool ColliderSet::Overlap(const Collider& a, const Collider& b) {
    // Shapes meet only inside where their boxes meet: a cheap first test.
    if (!a.bounds().Intersects(b.bounds())) return false;
    // This test must precede the sphere case, which would otherwise measure against the mesh's
    // triangles instead of its box.
    if (dynamic_cast<const MeshCollider*>(&a) || dynamic_cast<const MeshCollider*>(&b)) return true;
    const auto* sa = dynamic_cast<const SphereCollider*>(&a);
    const auto* sb = dynamic_cast<const SphereCollider*>(&b);
    // Touching counts: radii 0.5 and 1 meet with centres exactly 1.5 apart.
    if (sa && sb) return (sa->worldCenter() - sb->worldCenter()).magnitude() <= sa->worldRadius() + sb->worldRadius();
    if (sa || sb) {
        const SphereCollider* s = sa ? sa : sb;
        const Collider& other = sa ? b : a;
        const Vector3 c = s->worldCenter();
        // A solid shape returns the centre itself when it lies inside, so the distance is 0 and
        // containment counts as meeting.
        return (other.ClosestPoint(c) - c).magnitude() <= s->worldRadius();
    }
    const auto* ca = dynamic_cast<const CapsuleCollider*>(&a);
    const auto* cb = dynamic_cast<const CapsuleCollider*>(&b);
    if (ca && cb) {
        Vector3 a0, a1, b0, b1;
        float ra = 0, rb = 0;
        ca->WorldSegment(a0, a1, ra);
        cb->WorldSegment(b0, b1, rb);
        return detail::SegmentDistance(a0, a1, b0, b1) <= ra + rb;
    }
    const auto* ba = dynamic_cast<const BoxCollider*>(&a);
    const auto* bb = dynamic_cast<const BoxCollider*>(&b);
    if ((ca && bb) || (cb && ba)) {
        const CapsuleCollider* capsule = ca ? ca : cb;
        const BoxCollider* box = ca ? bb : ba;
        Vector3 s0, s1;
        float r = 0;
        capsule->WorldSegment(s0, s1, r);
        return SegmentBoxDistance(s0, s1, box->WorldBox()) <= r;
    }
    if (ba && bb) return ba->WorldBox().Overlaps(bb->WorldBox());
    // Any other kind of collider is judged by the box test at the top alone.
    return true;
}

void ColliderSet::StepTriggers() {
    // Most frames of most scenes have no trigger and nothing touching: told
    // before each collider's place in the hierarchy and rigid body are looked up.
    std::erase_if(m_colliders, [](const Ref<Collider>& c) { return !c; });
    // Remembered contacts keep the step going even with no live trigger left, since disabling the
    // last trigger still owes its exit calls.
    if (m_touching.empty() &&
        std::none_of(m_colliders.begin(), m_colliders.end(), [](const Ref<Collider>& c) { return c->isTrigger && c->isLive(); }))
        return;
    std::vector<Collider*> live = Live();
    // Switching detectCollisions off takes a body's colliders out of the new pairs, so their
    // existing contacts end with exit calls below.
    std::erase_if(live, [](const Collider* c) { return !DetectsCollisions(*c); });
    std::vector<Pair> now;
    for (std::size_t i = 0; i < live.size(); ++i) {
        Collider* trigger = live[i];
        if (!trigger->isTrigger) continue;
        const Rigidbody* triggerBody = trigger->attachedRigidbody();
        for (std::size_t j = 0; j < live.size(); ++j) {
            Collider* other = live[j];
            if (i == j || other->gameObject() == trigger->gameObject()) continue;
            if (triggerBody && other->attachedRigidbody() == triggerBody) continue;
            // With triggers at 0 and 1, the pair is tested at i = 0 and skipped at i = 1. A plain
            // collider is never the outer one, so it must be tested even when j < i.
            if (other->isTrigger && j < i) continue;  // a pair of triggers meets once
            if (Overlap(*trigger, *other)) now.emplace_back(trigger, other);
        }
    }
    std::vector<Pair> entered, exited;
    for (const auto& pair : now)
        if (std::find(m_touching.begin(), m_touching.end(), pair) == m_touching.end()) entered.push_back(pair);
    for (const auto& pair : m_touching)
        if (pair.first && pair.second && std::find(now.begin(), now.end(), pair) == now.end()) exited.push_back(pair);
    // Stored before any handler runs. Handlers may create, disable or destroy colliders; the loops
    // below walk local copies, and the next step picks up the changes.
    m_touching = std::move(now);
    for (const auto& [trigger, other] : exited) {
        TellSide(trigger, other, false);
        TellSide(other, trigger, false);
    }
    for (const auto& [trigger, other] : entered) {
        TellSide(trigger, other, true);
        TellSide(other, trigger, true);
    }
}

std::vector<Collider*> ColliderSet::Live() {
    // Dropping destroyed entries first lets the loop below dereference every Ref.
    std::erase_if(m_colliders, [](const Ref<Collider>& c) { return !c; });
    std::vector<Collider*> out;
    out.reserve(m_colliders.size());
    for (const auto& c : m_colliders)
        if (c->isLive()) out.push_back(c.get());
    return out;
}

}  // namespace Engine
