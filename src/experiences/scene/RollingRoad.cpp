/*
 * Moves three named road objects together and shifts them forward whenever one segment length has
 * passed. Start finds them and derives direction and length from the first two, so those must be
 * placed one segment apart. Update does nothing until all three exist and the length is nonzero.
 */
#include "experiences/scene/RollingRoad.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

using Zorvik::RollingRoad;
ZORVIK_REGISTER_COMPONENT(RollingRoad, "Zorvik.RollingRoad", Engine::Field("roadName", &RollingRoad::roadName),
                          Engine::Field("roadName2", &RollingRoad::roadName2),
                          Engine::Field("roadName3", &RollingRoad::roadName3),
                          Engine::Field("roadSpeed", &RollingRoad::roadSpeed));

namespace Zorvik {

void RollingRoad::Start() {
    if (!NamesSet()) return;
    road = Engine::Ref<Engine::GameObject>(Engine::GameObject::Find(roadName));
    road2 = Engine::Ref<Engine::GameObject>(Engine::GameObject::Find(roadName2));
    road3 = Engine::Ref<Engine::GameObject>(Engine::GameObject::Find(roadName3));
    if (!RoadsExist()) return;
    startPos = road->transform()->position();
    startPos2 = road2->transform()->position();
    startPos3 = road3->transform()->position();
    roadCounter = 0;
    roadDirection = (startPos2 - startPos).normalized();
    // Measured along z alone while the jump uses the whole vector between the segments, so the two
    // match for a road laid along z.
    roadSize = std::fabs(startPos2.z - startPos.z);
}

void RollingRoad::Update() {
    if (!NamesSet() || !RoadsExist() || roadSize == 0) return;
    const float step = roadSpeed * static_cast<float>(Engine::Time::deltaTime());
    for (Engine::GameObject* r : {road.get(), road2.get(), road3.get()})
        r->transform()->SetPosition(r->transform()->position() - roadDirection * step);
    roadCounter += step;
    if (roadCounter <= roadSize) return;
    for (Engine::GameObject* r : {road.get(), road2.get(), road3.get()})
        r->transform()->SetPosition(r->transform()->position() + (startPos2 - startPos));
    // Keeps the overshoot rather than resetting to zero, so the jumps don't drift: with a size of
    // 10, a counter of 10.1 carries 0.1 over.
    roadCounter -= roadSize;
}

}  // namespace Zorvik
