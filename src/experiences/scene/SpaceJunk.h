#pragma once
// A piece of debris that flies past again and again: hidden for 6 to 59 s
// at its start x (state 1), then flying along dir until x passes 100.

#include "foundation/BaseComponent.h"
#include "platform/math/Vector3.h"
#include "platform/render/MeshRenderer.h"

namespace Zorvik {

class SpaceJunk : public BaseComponent {
public:
    Engine::Ref<Engine::MeshRenderer> rend;
    int state = 0;
    Engine::Vector3 startpos, endpos, pos, dir, rot, rotspd;
    float cnt = 0;

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
