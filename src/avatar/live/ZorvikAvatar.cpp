#include "avatar/live/ZorvikAvatar.h"

#include "avatar/live/AvatarRezFx.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAvatar, "Zorvik.ZorvikAvatar",
                          Engine::Field("_m_type", &Zorvik::ZorvikAvatar::_m_type),
                          Engine::Field("m_net_behaviour_avatar", &Zorvik::ZorvikAvatar::m_net_behaviour_avatar),
                          Engine::Field("m_change_clothes", &Zorvik::ZorvikAvatar::m_change_clothes),
                          Engine::Field("m_customization", &Zorvik::ZorvikAvatar::m_customization),
                          Engine::Field("m_rez_fx", &Zorvik::ZorvikAvatar::m_rez_fx));

namespace Zorvik {

ZorvikAvatar* ZorvikAvatar::LocalInstance() { return Engine::Runtime::Get().Service<State>().local.get(); }

void ZorvikAvatar::SetLocalInstance(ZorvikAvatar* avatar) {
    Engine::Runtime::Get().Service<State>().local = Engine::Ref<ZorvikAvatar>(avatar);
}

bool ZorvikAvatar::IsRemote() const {
    NetBehaviourAvatar* mine = m_net_behaviour_avatar.get();
    return mine != NetBehaviourAvatar::localInstance();
}

void ZorvikAvatar::SetHighlightMaterialSource(std::function<std::shared_ptr<Engine::Material>()> source) {
    Engine::Runtime::Get().Service<State>().highlight = std::move(source);
}

void ZorvikAvatar::Highlight(bool enabled, Engine::SkinnedMeshRenderer* renderer) {
    if (!renderer) return;
    if (enabled) {
        // Highlighting twice must not stack the highlight or forget the originals.
        if (m_highlighted.get() != renderer || m_remembered.empty()) m_remembered = renderer->sharedMaterials();
        m_highlighted = Engine::Ref<Engine::SkinnedMeshRenderer>(renderer);
        auto list = m_remembered;
        const auto& source = Engine::Runtime::Get().Service<State>().highlight;
        if (auto mat = source ? source() : nullptr) list.push_back(std::move(mat));
        renderer->SetSharedMaterials(std::move(list));
        return;
    }
    if (m_remembered.empty()) return;
    renderer->SetSharedMaterials(std::move(m_remembered));
    m_remembered.clear();
    m_highlighted = nullptr;
}

}  // namespace Zorvik
