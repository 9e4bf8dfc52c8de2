#pragma once
// The AR side of the reality switch, as the AR subsystem implements it and
// registers it with ZorvikDynamicReality::setARToggler.

#include <functional>

#include "platform/engine/Coroutine.h"

namespace Zorvik {

class IARToggle {
public:
    virtual ~IARToggle() = default;

    virtual bool isAREnabled() const = 0;
    virtual bool isARSetupComplete() const = 0;
    // A task of the caller.
    virtual Engine::Coroutine enableAR(bool skip_setup) = 0;
    virtual Engine::Coroutine disableAR() = 0;
    // Exactly one of the two is invoked.
    virtual void checkARCompatible(std::function<void()> SupportedCallback,
                                   std::function<void()> NotSupportedCallback) = 0;
    virtual bool isSyncedToPlane() const = 0;
};

}  // namespace Zorvik
