#pragma once
// A pool component for one engine object type T. Concrete pools derive from
// it and override createPoolObject (and the other object steps as needed);
// their size and rates come from the scene data.

#include "foundation/PoolBase.h"
#include "platform/engine/Behaviour.h"

namespace Zorvik {

template <class T>
class GenericPool : public PoolBase<T, Engine::Behaviour> {
public:
    void Awake() final { Wake(); }
    void Update() final { Tick(); }
    void OnDestroy() final { Teardown(); }

protected:
    virtual void Wake() { this->updatePoolSize(); }
    virtual void Tick() {
        this->updatePoolSize();
        this->updateDelayedReclaims();
    }
    virtual void Teardown() { this->destroyAll(); }
};

}  // namespace Zorvik
