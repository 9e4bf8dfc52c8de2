/*
 * Sends an object across the scene again and again with random placement, spin and waiting time.
 * State 0 draws the values and hides it, state 1 waits, and state 2 moves it until it has passed x
 * = 100. The transform is written in every state, so the hidden object already sits at its next
 * start.
 */
#include "experiences/scene/SpaceJunk.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/math/Random.h"

using Zorvik::SpaceJunk;
ZORVIK_REGISTER_COMPONENT(SpaceJunk, "Zorvik.SpaceJunk", Engine::Field("rend", &SpaceJunk::rend),
                          Engine::Field("state", &SpaceJunk::state), Engine::Field("startpos", &SpaceJunk::startpos),
                          Engine::Field("endpos", &SpaceJunk::endpos), Engine::Field("dir", &SpaceJunk::dir));

namespace Zorvik {

void SpaceJunk::Start() {
    if (!rend) rend = Engine::Ref<Engine::MeshRenderer>(GetComponent<Engine::MeshRenderer>());
}

void SpaceJunk::Update() {
    using Engine::Random;
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    if (state == 0) {
        // Whole-number draws are scaled down: -1200 to 1200 over 100 gives y between -12 and 12 in
        // steps of 0.01. Only x comes from startpos.
        pos = {startpos.x, Random::Range(-1200, 1200) / 100.0f, Random::Range(-4000, 6000) / 100.0f};
        rotspd = {Random::Range(-160, 160) / 10.0f, Random::Range(-160, 160) / 10.0f, Random::Range(-160, 160) / 10.0f};
        cnt = static_cast<float>(Random::Range(6, 60));
        if (rend) rend->enabled = false;
        state = 1;
    } else if (state == 1) {
        // The wait was drawn as 6 to 60 seconds.
        cnt -= dt;
        if (cnt < 0) {
            if (rend) rend->enabled = true;
            state = 2;
        }
    } else if (state == 2) {
        pos += dir * dt;
        rot += rotspd * dt;
        // Needs a positive dir.x to be reached: from -100 at 10 per second the crossing takes
        // about 20 s. The rotation carries over into the next run.
        if (pos.x > 100) {
            if (rend) rend->enabled = false;
            state = 0;
        }
    }
    transform()->SetLocalPosition(pos);
    transform()->SetLocalEulerAngles(rot);
}

}  // namespace Zorvik
