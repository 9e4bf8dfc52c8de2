/*
 * Supplies NetSession with the seats of the scene while at least one definition is awake. Awake
 * and OnDestroy keep a count per runtime: the step from 0 to 1 installs FoundSeats as the source,
 * and the step back to 0 clears it. FoundSeats looks the definition up on each call and holds no
 * pointer to it.
 */
#include "experiences/SceneDefinition.h"

#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SceneDefinition, "Zorvik.SceneDefinition",
                          Engine::Field("defaultSpawnPoint", &Zorvik::SceneDefinition::defaultSpawnPoint),
                          Engine::Field("spawnPoints", &Zorvik::SceneDefinition::spawnPoints),
                          Engine::Field("interestPoints", &Zorvik::SceneDefinition::interestPoints),
                          Engine::Field("centreOfScene", &Zorvik::SceneDefinition::centreOfScene));

namespace Zorvik {

namespace {

// The scene definitions awake in this runtime.
struct AwakeDefinitions {
    explicit AwakeDefinitions(Engine::Runtime&) {}
    int count = 0;
};
int& AwakeCount() { return Engine::Runtime::Get().Service<AwakeDefinitions>().count; }

std::optional<NetSession::Seats> FoundSeats() {
    const SceneDefinition* scene = SceneDefinition::Find();
    if (!scene) return std::nullopt;
    NetSession::Seats seats;
    seats.defaultSpawnPoint = scene->defaultSpawnPoint;
    // The three lists grow together, so one index means the same seat in each. A seat without a
    // centre adds a null and is not skipped, which keeps the numbering.
    for (const SpawnDefinition& point : scene->spawnPoints) {
        seats.centres.push_back(point.centerOfSpawnPoint.get());
        seats.maxOffsetFromTable.push_back(point.maxOffsetFromTable);
        seats.seatHeight.push_back(point.seatHeight);
    }
    return seats;
}

}  // namespace

SceneDefinition* SceneDefinition::Find() {
    Engine::GameObject* go = Engine::GameObject::Find(kSceneObjectName);
    return go ? go->GetComponent<SceneDefinition>() : nullptr;
}

Engine::Vector3 SceneDefinition::CenterOfSpawnPoints() const {
    Engine::Vector3 sum(0, 0, 0);
    int n = 0;
    for (const SpawnDefinition& point : spawnPoints)
        if (const Engine::Transform* t = point.centerOfSpawnPoint.get()) {
            sum = sum + t->position();
            ++n;
        }
    // Centres at (0,0,0) and (4,0,2) plus a seat without one give (2,0,1), as n is 2.
    return n ? sum / static_cast<float>(n) : sum;
}

void SceneDefinition::Awake() {
    if (m_counted) return;
    m_counted = true;
    // With two definitions awake the count is 2; destroying one leaves 1, so the source stays
    // installed.
    if (AwakeCount()++ == 0) NetSession::SetSeatsSource(&FoundSeats);
}

void SceneDefinition::OnDestroy() {
    if (!m_counted) return;
    m_counted = false;
    if (--AwakeCount() == 0) NetSession::SetSeatsSource({});
}

}  // namespace Zorvik
