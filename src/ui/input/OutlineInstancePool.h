#pragma once
// The pool of outline objects, a singleton: each is a clone of the template
// under the pool's object, named "Outline Object", inactive while at rest.

#include <memory>

#include "foundation/GenericSingletonPool.h"
#include "platform/engine/Template.h"
#include "ui/input/OutlineInstance.h"

namespace Zorvik {

class OutlineInstancePool : public GenericSingletonPool<OutlineInstance, OutlineInstancePool> {
public:
    // --- Scene data ---
    std::shared_ptr<Engine::Template> m_template;

    OutlineInstance* createPoolObject() override;
    void destroyPoolObject(OutlineInstance* obj) override;
    void disablePoolObject(OutlineInstance* obj) override;
    void enablePoolObject(OutlineInstance* obj) override;
};

}  // namespace Zorvik
