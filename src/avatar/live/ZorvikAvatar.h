#pragma once
// The root component of every avatar: the one place from which the rest of
// the system reaches the avatar's parts. It also keeps the local user's
// avatar (start-up's graceful shutdown destroys its object).

#include <functional>
#include <memory>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Runtime;
class Material;
class SkinnedMeshRenderer;
}

namespace Zorvik {

class AvatarRezFx;
class NetBehaviourAvatar;

class ZorvikAvatar : public BaseComponent {
public:
    enum class Type : int { None = 0, Live = 1, NonLive = 2 };

    struct State {
        explicit State(Engine::Runtime&) {}
        Engine::Ref<ZorvikAvatar> local;
        // The highlight material, from avatar assembly's base materials
        // (installed while they exist).
        std::function<std::shared_ptr<Engine::Material>()> highlight;
    };

    static void SetHighlightMaterialSource(std::function<std::shared_ptr<Engine::Material>()> source);

    // The local user's avatar root, or null (none, or destroyed).
    static ZorvikAvatar* LocalInstance();
    static void SetLocalInstance(ZorvikAvatar* avatar);

    Type _m_type = Type::None;
    Engine::Ref<NetBehaviourAvatar> m_net_behaviour_avatar;
    // The customisation parts belong to avatar assembly, a higher layer, so
    // the root holds them as plain components; their owners cast.
    Engine::Ref<BaseComponent> m_change_clothes;
    Engine::Ref<BaseComponent> m_customization;
    Engine::Ref<AvatarRezFx> m_rez_fx;

    Type AvatarType() const { return _m_type; }
    NetBehaviourAvatar* GetNetBehaviourAvatar() const { return m_net_behaviour_avatar.get(); }
    BaseComponent* GetChangeClothes() const { return m_change_clothes.get(); }
    BaseComponent* GetAvatarCustomisation() const { return m_customization.get(); }

    // True when this is not the local user's avatar (its network behaviour
    // is not the local one).
    bool IsRemote() const;

    // On: remembers the renderer's materials and draws it with the highlight
    // appended. Off: puts the remembered materials back, when there are any.
    void Highlight(bool enabled, Engine::SkinnedMeshRenderer* renderer);

private:
    Engine::Ref<Engine::SkinnedMeshRenderer> m_highlighted;
    std::vector<std::shared_ptr<Engine::Material>> m_remembered;
};

}  // namespace Zorvik
