#pragma once
// The gaze reticule, a singleton: the camera rig keeps it under the live
// camera; `cursor` is its pointer object.

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class Reticule : public Singleton<Reticule> {
public:
    Engine::Ref<Engine::GameObject> cursor;
};

}  // namespace Zorvik
