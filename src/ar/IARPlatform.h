#pragma once
// The AR platform as ARSupport drives it (GoogleARSupport is the one in this
// build). enablePlatform and disablePlatform may throw; checkIfARSupported
// answers later through exactly one of its two callbacks.

#include <functional>
#include <string>

namespace Zorvik {

class IARPlatform {
public:
    virtual ~IARPlatform() = default;

    virtual std::string PlatformName() const = 0;
    virtual bool enablePlatform() = 0;
    virtual void disablePlatform() = 0;
    virtual bool isPlatformEnabled() const = 0;
    // The raw light estimate, 1 meaning neutral.
    virtual float getAmbientLightEstimate() const = 0;
    virtual void checkIfARSupported(std::function<void()> SupportedCallback,
                                    std::function<void()> NotSupportedCallback) = 0;
};

}  // namespace Zorvik
