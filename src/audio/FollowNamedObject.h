#pragma once
// A sound that follows a scene object named in its data: the object is found
// by name once, then the sound's transform takes its pose every frame.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

inline void FollowNamedObject(Engine::Ref<Engine::Transform>& followed, const std::string& name,
                              Engine::Transform& self) {
    if (!followed) {
        Engine::GameObject* found = Engine::GameObject::Find(name);
        if (!found) return;
        followed = found->transform();
    }
    const Engine::Transform* target = followed.get();
    self.SetPositionAndRotation(target->position(), target->rotation());
}

}  // namespace Zorvik
