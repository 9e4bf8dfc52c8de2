#include "avatar/live/ZorvikAvatar.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAvatar, "Zorvik.ZorvikAvatar");

namespace Zorvik {

ZorvikAvatar* ZorvikAvatar::LocalInstance() { return Engine::Runtime::Get().Service<State>().local.get(); }

void ZorvikAvatar::SetLocalInstance(ZorvikAvatar* avatar) {
    Engine::Runtime::Get().Service<State>().local = Engine::Ref<ZorvikAvatar>(avatar);
}

}  // namespace Zorvik
