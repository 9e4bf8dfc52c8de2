#pragma once
// The seats of an experience scene, on its object named "SceneData": the
// host's seat (defaultSpawnPoint) and every spawn point in seat order. While
// any scene definition is awake, the sessions read the seats of the one
// found (NetSession::SceneSeats).

#include <cstdint>
#include <vector>

#include "experiences/SpawnDefinition.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

class SceneDefinition : public BaseComponent {
public:
    static constexpr const char* kSceneObjectName = "SceneData";

    std::int32_t defaultSpawnPoint = 0;
    std::vector<SpawnDefinition> spawnPoints;
    std::vector<PointOfInterest> interestPoints;
    // The centre of the scene; the scene's mixer first places the audio
    // listener there.
    Engine::Ref<Engine::Transform> centreOfScene;

    // The scene definition on the active object named "SceneData", or null.
    static SceneDefinition* Find();

    // The average position of the seats that have a centre (the origin
    // when none has).
    Engine::Vector3 CenterOfSpawnPoints() const;

    void Awake() override;
    void OnDestroy() override;

private:
    bool m_counted = false;
};

}  // namespace Zorvik
