#pragma once
// A headset platform's store account, as AccountPlatform needs it: who the
// user is there, how the platform names things, and a proof of identity
// that the backend can check with the platform.

#include <optional>
#include <string>

#include "platform/math/Color.h"

namespace Zorvik {

class IAccountPlatform {
public:
    virtual ~IAccountPlatform() = default;

    // The platform's name as sent with e-mail sign-ups.
    virtual std::string PlatformName() const = 0;
    virtual std::string Username() const = 0;
    virtual std::string ID() const = 0;
    // The user's organisation-scoped id.
    virtual std::string ScopedID() const = 0;
    // The platform's name for its id kind; none when it has none.
    virtual std::optional<std::string> IDName() const = 0;
    // Completion flag recording that the user was asked to link.
    virtual std::string AskToLinkKey() const = 0;
    virtual std::string UnlinkMessage() const = 0;
    virtual std::string LinkMessage() const = 0;
    // Name under which the proof is sent.
    virtual std::string ProofName() const = 0;
    // The platform's word in the backend's paths.
    virtual std::string UnderlyingPlatform() const = 0;
    virtual std::string LinkIconPath() const = 0;
    virtual Engine::Color LinkIconColor() const = 0;
    // Starts making a fresh proof; GetProof gives it once made.
    virtual void GenerateProof() = 0;
    virtual std::optional<std::string> GetProof() = 0;
};

}  // namespace Zorvik
