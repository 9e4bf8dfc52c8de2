#include "avatar/live/AvatarIK.h"

#include "foundation/TransformExt.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarIK, "Zorvik.AvatarIK", Engine::Field("m_neck_chain", &Zorvik::AvatarIK::m_neck_chain));

namespace Zorvik {

void AvatarIK::Awake() {
    if (m_neck_chain) m_head = TransformExt::FindRecursive(m_neck_chain.get(), "Head");
}

Engine::Transform* AvatarIK::NeckChainHead() {
    if (!m_head && m_neck_chain) m_head = TransformExt::FindRecursive(m_neck_chain.get(), "Head");
    return m_head.get();
}

}  // namespace Zorvik
