#pragma once
// The root component of every avatar: the one place from which the rest of
// the system reaches the avatar's parts. It knows whether the avatar is
// driven live (by a session member) or not, whether it is the local user's,
// and keeps the local user's avatar, announcing each change of it on the bus.
//
// The part references are wired in the avatar template; the root owns none
// of them (they live and die with the avatar's object tree). Parts that
// belong to a higher layer (customisation, voice), or whose classes live
// elsewhere, are held as plain components; their owners cast.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "avatar/live/IRezzable.h"
#include "foundation/BaseComponent.h"
#include "foundation/EventArgs.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Animator;
class AudioSource;
class GameObject;
class Material;
class Runtime;
class SkinnedMeshRenderer;
}  // namespace Engine

namespace Zorvik {

class AvatarAnimation;
class AvatarEyeMovement;
class AvatarIK;
class AvatarRezFx;
class NetBehaviourAvatar;
class NetBehaviourAvatarCustomisation;

class ZorvikAvatar : public BaseComponent, public IRezzable {
public:
    enum class Type : int { None = 0, Live = 1, NonLive = 2 };

    // Sent on the bus with each change of the local avatar (none when cleared).
    struct LocalAvatarChanged : EventArgs {
        Engine::Ref<ZorvikAvatar> m_avatar;
    };

    static constexpr bool ALLOW_HIGHLIGHT = true;
    static constexpr bool FRESNEL_HIGHLIGHT_ONLY = false;

    struct State {
        explicit State(Engine::Runtime&) {}
        Engine::Ref<ZorvikAvatar> s_local_avatar;
        // The highlight material, from avatar assembly's base materials
        // (installed while they exist).
        std::function<std::shared_ptr<Engine::Material>()> highlight;
        // Discards an avatar's stitched meshes (avatar assembly installs it
        // while its base materials exist).
        std::function<void(ZorvikAvatar&)> clearStitching;
    };

    static void SetHighlightMaterialSource(std::function<std::shared_ptr<Engine::Material>()> source);
    static void SetClearStitchingSink(std::function<void(ZorvikAvatar&)> sink);
    // Through the installed sink; nothing without one.
    void ClearStitching();

    // The local user's avatar root, or null (none, or destroyed).
    static ZorvikAvatar* LocalInstance();

    Type _m_type = Type::None;
    Engine::Ref<NetBehaviourAvatar> m_net_behaviour_avatar;
    Engine::Ref<BaseComponent> m_net_voice_comms;
    Engine::Ref<NetBehaviourAvatarCustomisation> m_net_customization;
    Engine::Ref<BaseComponent> m_net_auto_object;
    Engine::Ref<BaseComponent> m_net_ik_sync;
    Engine::Ref<BaseComponent> m_face_sync;
    Engine::Ref<Engine::Animator> m_animator;
    Engine::Ref<AvatarIK> m_ik;
    Engine::Ref<BaseComponent> m_gestures;
    Engine::Ref<AvatarAnimation> m_anim;
    Engine::Ref<BaseComponent> m_change_clothes;
    Engine::Ref<BaseComponent> m_customization;
    Engine::Ref<BaseComponent> m_avatar_receive;
    Engine::Ref<BaseComponent> m_breathing_avatar;
    Engine::Ref<AvatarEyeMovement> m_eye_movement;
    Engine::Ref<AvatarRezFx> m_rez_fx;
    Engine::Ref<Engine::AudioSource> m_audio_source;
    Engine::Ref<BaseComponent> m_personal_shield;
    std::vector<std::shared_ptr<Engine::Material>> defaultMaterials;

    Type AvatarType() const { return _m_type; }
    NetBehaviourAvatar* GetNetBehaviourAvatar() const { return m_net_behaviour_avatar.get(); }
    BaseComponent* GetNetBehaviourVoiceComms() const { return m_net_voice_comms.get(); }
    NetBehaviourAvatarCustomisation* GetNetBehaviourAvatarCustomisation() const { return m_net_customization.get(); }
    BaseComponent* GetNetAutoObject() const { return m_net_auto_object.get(); }
    BaseComponent* GetNetIKSync() const { return m_net_ik_sync.get(); }
    BaseComponent* GetNetFaceSync() const { return m_face_sync.get(); }
    Engine::Animator* GetAnimator() const { return m_animator.get(); }
    AvatarIK* GetAvatarIK() const { return m_ik.get(); }
    BaseComponent* GetAvatarGestures() const { return m_gestures.get(); }
    AvatarAnimation* GetAvatarAnimation() const { return m_anim.get(); }
    BaseComponent* GetChangeClothes() const { return m_change_clothes.get(); }
    BaseComponent* GetAvatarCustomisation() const { return m_customization.get(); }
    BaseComponent* GetAvatarReceive() const { return m_avatar_receive.get(); }
    BaseComponent* GetBreathingAvatar() const { return m_breathing_avatar.get(); }
    AvatarEyeMovement* GetAvatarEyeMovement() const { return m_eye_movement.get(); }
    AvatarRezFx* GetAvatarRezFx() const { return m_rez_fx.get(); }
    Engine::AudioSource* GetAudioSource() const { return m_audio_source.get(); }
    BaseComponent* GetPersonalShield() const { return m_personal_shield.get(); }

    // True when this is not the local user's avatar: its network behaviour is
    // not the local one (two missing references are the same).
    bool IsRemote() const;

    // Marks the avatar driven by a session member, or by a tool outside any
    // session (before the avatar starts). A second call logs and changes nothing.
    void SpawnLive();
    void SpawnNonLive();

    // From the avatar's network behaviour when it comes up in a session (after
    // it made itself the local one if this client owns it): the local
    // avatar's root becomes LocalInstance.
    void _internal_init();
    // From the network behaviour when it shuts down, and when the root is
    // destroyed: clears LocalInstance when it is this avatar.
    void _internal_shutdown();

    // A rez-in enables, a finished rez-out disables the animation, IK, pose
    // sync, breathing, lip-sync, eyes and synchronised fields.
    void onRezIn() override;
    void onRezzedOut() override;

    // On: remembers the renderer's materials and draws it with the highlight
    // appended. Off: puts the remembered materials back, when there are any.
    void Highlight(bool enabled, Engine::SkinnedMeshRenderer* renderer);

    // Logs the message only when the avatar network behaviour on the object
    // (or, with checkParent, on it or an ancestor) is the local avatar's.
    static void LogMessageForMyAvatar(const std::string& message, Engine::GameObject* obj, bool checkParent);

    void Start() override;
    void OnDestroy() override;

private:
    void SetPartsEnabled(bool enabled);

    Engine::Ref<Engine::SkinnedMeshRenderer> m_highlighted;
    bool m_highlightOn = false;
};

}  // namespace Zorvik
