#pragma once
// The pool of GenericPool as a component singleton of its own type Self:
//   class OutlinePool : public GenericSingletonPool<Outline, OutlinePool> { ... };
// A missing object given to reclaim is not logged here.

#include "foundation/PoolBase.h"
#include "foundation/Singleton.h"

namespace Zorvik {

template <class T, class Self>
class GenericSingletonPool : public PoolBase<T, Singleton<Self>> {
public:
    void Update() final { Tick(); }

protected:
    void Wake() override {
        Singleton<Self>::Wake();
        this->updatePoolSize();
    }
    void Teardown() override {
        Singleton<Self>::Teardown();
        this->destroyAll();
    }
    virtual void Tick() {
        this->updatePoolSize();
        this->updateDelayedReclaims();
    }
    bool logNullReclaim() const override { return false; }
};

}  // namespace Zorvik
