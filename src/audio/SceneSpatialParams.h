#pragma once
// Scene-wide adjustments of every SpatialParams in the scene (one per scene
// at most). Only rollOffFrig and minDistFrig are read.

#include "foundation/Singleton.h"

namespace Zorvik {

class SceneSpatialParams : public Singleton<SceneSpatialParams> {
public:
    float volumeFrig = 1;
    float volumeRoomFrig = 1;
    float rollOffFrig = 1;
    float minDistFrig = 0;
};

}  // namespace Zorvik
