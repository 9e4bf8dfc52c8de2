#pragma once
// Scrolls three road segments endlessly: each moves back along the road by
// roadSpeed per second and jumps one segment forward after roadSize.

#include <string>

#include "foundation/BaseComponent.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class RollingRoad : public BaseComponent {
public:
    std::string roadName, roadName2, roadName3;
    Engine::Ref<Engine::GameObject> road, road2, road3;
    Engine::Vector3 startPos, startPos2, startPos3, roadDirection;
    float roadSize = 0, roadSpeed = 0, roadCounter = 0, delta = 0;

    void Start() override;
    void Update() override;

private:
    bool NamesSet() const { return !roadName.empty() && !roadName2.empty() && !roadName3.empty(); }
    bool RoadsExist() const { return road && road2 && road3; }
};

}  // namespace Zorvik
