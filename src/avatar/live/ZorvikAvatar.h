#pragma once
// The root component of a spawned avatar. Start-up only needs the local
// user's one: the graceful shutdown destroys its object.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ZorvikAvatar : public BaseComponent {
public:
    struct State {
        explicit State(Engine::Runtime&) {}
        Engine::Ref<ZorvikAvatar> local;
    };

    // The local user's avatar root, or null (none, or destroyed).
    static ZorvikAvatar* LocalInstance();
    static void SetLocalInstance(ZorvikAvatar* avatar);
};

}  // namespace Zorvik
