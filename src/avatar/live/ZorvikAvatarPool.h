#pragma once
// A pool of avatar objects for the object layer: a released avatar is forced
// invisible with its rez target at 0 and its rez-out parts off, its
// definition marked as not yet received and its stitching discarded; one
// handed out again stays invisible until someone raises its rez target.

#include "foundation/SceneObjectPool.h"

namespace Zorvik {

class ZorvikAvatarPool : public SceneObjectPool {
public:
    // Made as the base does, then the avatar's object deactivated.
    Engine::GameObject* createPoolObject() override;
    void disablePoolObject(Engine::GameObject* obj) override;
    void enablePoolObject(Engine::GameObject* obj) override;
};

}  // namespace Zorvik
