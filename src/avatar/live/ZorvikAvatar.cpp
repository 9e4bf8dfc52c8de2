/*
 * Gives each avatar one root that tracks its live or non-live type, switches its parts with the
 * rez state and swaps highlight materials. The local avatar and the two installed callbacks sit in
 * one State service shared by the avatars. _internal_init makes a non-remote avatar the local one
 * and _internal_shutdown undoes it; both update the State before sending the event, so a handler
 * that asks LocalInstance sees the new value. Start settles the type if no spawn call came before
 * it.
 */
#include "avatar/live/ZorvikAvatar.h"

#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/AvatarEyeMovement.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/AvatarRezFx.h"
#include "foundation/EventHandlers.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/avatar/NetBehaviourAvatarCustomisation.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAvatar, "Zorvik.ZorvikAvatar",
                          Engine::Field("_m_type", &Zorvik::ZorvikAvatar::_m_type),
                          Engine::Field("m_net_behaviour_avatar", &Zorvik::ZorvikAvatar::m_net_behaviour_avatar),
                          Engine::Field("m_net_voice_comms", &Zorvik::ZorvikAvatar::m_net_voice_comms),
                          Engine::Field("m_net_customization", &Zorvik::ZorvikAvatar::m_net_customization),
                          Engine::Field("m_net_auto_object", &Zorvik::ZorvikAvatar::m_net_auto_object),
                          Engine::Field("m_net_ik_sync", &Zorvik::ZorvikAvatar::m_net_ik_sync),
                          Engine::Field("m_face_sync", &Zorvik::ZorvikAvatar::m_face_sync),
                          Engine::Field("m_animator", &Zorvik::ZorvikAvatar::m_animator),
                          Engine::Field("m_ik", &Zorvik::ZorvikAvatar::m_ik),
                          Engine::Field("m_gestures", &Zorvik::ZorvikAvatar::m_gestures),
                          Engine::Field("m_anim", &Zorvik::ZorvikAvatar::m_anim),
                          Engine::Field("m_change_clothes", &Zorvik::ZorvikAvatar::m_change_clothes),
                          Engine::Field("m_customization", &Zorvik::ZorvikAvatar::m_customization),
                          Engine::Field("m_avatar_receive", &Zorvik::ZorvikAvatar::m_avatar_receive),
                          Engine::Field("m_breathing_avatar", &Zorvik::ZorvikAvatar::m_breathing_avatar),
                          Engine::Field("m_eye_movement", &Zorvik::ZorvikAvatar::m_eye_movement),
                          Engine::Field("m_rez_fx", &Zorvik::ZorvikAvatar::m_rez_fx),
                          Engine::Field("m_audio_source", &Zorvik::ZorvikAvatar::m_audio_source),
                          Engine::Field("m_personal_shield", &Zorvik::ZorvikAvatar::m_personal_shield),
                          Engine::Field("defaultMaterials", &Zorvik::ZorvikAvatar::defaultMaterials));

namespace Zorvik {

namespace {
ZorvikAvatar::State& StateOf() { return Engine::Runtime::Get().Service<ZorvikAvatar::State>(); }

void SendLocalAvatarChanged(ZorvikAvatar* sender, ZorvikAvatar* avatar) {
    ZorvikAvatar::LocalAvatarChanged changed;
    changed.m_avatar = Engine::Ref<ZorvikAvatar>(avatar);
    EventHandlers::Send(sender, changed);
}

// A part reference may be empty; the check here lets callers pass the result of get() as it is.
void EnablePart(Engine::Behaviour* part, bool enabled) {
    if (part) part->SetEnabled(enabled);
}
}  // namespace

ZorvikAvatar* ZorvikAvatar::LocalInstance() { return StateOf().s_local_avatar.get(); }

void ZorvikAvatar::SetHighlightMaterialSource(std::function<std::shared_ptr<Engine::Material>()> source) {
    StateOf().highlight = std::move(source);
}

void ZorvikAvatar::SetClearStitchingSink(std::function<void(ZorvikAvatar&)> sink) {
    StateOf().clearStitching = std::move(sink);
}

void ZorvikAvatar::ClearStitching() {
    if (const auto& sink = StateOf().clearStitching) sink(*this);
}

// Computed afresh on each call, so the answer changes when the local network behaviour does. Start
// and _internal_init each pass the current answer to the IK.
bool ZorvikAvatar::IsRemote() const { return m_net_behaviour_avatar.get() != NetBehaviourAvatar::localInstance(); }

void ZorvikAvatar::SpawnLive() {
    if (_m_type != Type::None) {
        Engine::Debug::LogError("Cannot spawn an avatar twice!");
        return;
    }
    _m_type = Type::Live;
}

void ZorvikAvatar::SpawnNonLive() {
    if (_m_type != Type::None) {
        Engine::Debug::LogError("Cannot spawn an avatar twice!");
        return;
    }
    if (AvatarIK* ik = m_ik.get()) ik->SetNonLive(true);
    EnablePart(m_avatar_receive.get(), false);
    // Set before Start runs, this keeps Start from making the avatar live, since the type is no
    // longer None.
    _m_type = Type::NonLive;
}

void ZorvikAvatar::Start() {
    if (AvatarRezFx* fx = m_rez_fx.get()) fx->addRezzable(this);
    // Without an earlier spawn call the avatar becomes live; one already marked non-live keeps its
    // type.
    if (_m_type == Type::None) SpawnLive();
    if (AvatarIK* ik = m_ik.get()) ik->SetRemote(IsRemote());
}

void ZorvikAvatar::OnDestroy() {
    // Undoes the addRezzable from Start, so that the effect is not left with a pointer to a
    // destroyed object.
    if (AvatarRezFx* fx = m_rez_fx.get()) fx->removeRezzable(this);
    _internal_shutdown();
}

void ZorvikAvatar::_internal_init() {
    // A pooled avatar keeps the IK's role from its first start: it may have
    // been another member's, or this user's own, before.
    if (AvatarIK* ik = m_ik.get()) ik->SetRemote(IsRemote());
    // A remote avatar stops here: it has its IK role and must not replace the local avatar.
    if (IsRemote()) return;
    StateOf().s_local_avatar = Engine::Ref<ZorvikAvatar>(this);
    SendLocalAvatarChanged(this, this);
}

void ZorvikAvatar::_internal_shutdown() {
    // Compared by identity: a destroyed local avatar no longer reads as this one.
    State& state = StateOf();
    // Also ends a second call, as when a network shutdown is followed by OnDestroy: the reference
    // is empty by then, and the event is not sent twice.
    if (state.s_local_avatar.get() != this) return;
    state.s_local_avatar = {};
    SendLocalAvatarChanged(this, nullptr);
}

// Voice, face sync, customisation, the audio source and the personal shield are not switched here
// and keep their state through a rez-out. The avatar pool also comes this way, by calling
// onRezzedOut itself when it takes an avatar back.
void ZorvikAvatar::SetPartsEnabled(bool enabled) {
    EnablePart(m_animator.get(), enabled);
    EnablePart(m_gestures.get(), enabled);
    EnablePart(m_anim.get(), enabled);
    EnablePart(m_ik.get(), enabled);
    EnablePart(m_change_clothes.get(), enabled);
    EnablePart(m_net_ik_sync.get(), enabled);
    EnablePart(m_breathing_avatar.get(), enabled);
    EnablePart(m_avatar_receive.get(), enabled);
    EnablePart(m_eye_movement.get(), enabled);
    EnablePart(m_net_auto_object.get(), enabled);
}

void ZorvikAvatar::onRezIn() { SetPartsEnabled(true); }

void ZorvikAvatar::onRezzedOut() { SetPartsEnabled(false); }

void ZorvikAvatar::Highlight(bool enabled, Engine::SkinnedMeshRenderer* renderer) {
    if (!renderer) return;
    if (enabled) {
        // Highlighting twice must not stack the highlight nor take it for an original.
        if (!m_highlightOn || m_highlighted.get() != renderer) defaultMaterials = renderer->sharedMaterials();
        m_highlighted = Engine::Ref<Engine::SkinnedMeshRenderer>(renderer);
        m_highlightOn = true;
        // Built from the saved list, not from what the renderer shows: with 2 saved materials and
        // one highlight, each call sets 3, however often it is repeated.
        auto list = defaultMaterials;
        const auto& source = StateOf().highlight;
        // Without a source, or when it returns null, the renderer simply gets its saved materials.
        if (auto mat = source ? source() : nullptr) list.push_back(std::move(mat));
        renderer->SetSharedMaterials(std::move(list));
        return;
    }
    // An empty list means there is nothing to put back; setting it would strip the renderer of its
    // materials.
    if (defaultMaterials.empty()) return;
    // The saved list is kept: a later removal puts it back again.
    renderer->SetSharedMaterials(defaultMaterials);
    // Cleared so that the next highlight saves the renderer's materials afresh, in case they
    // changed meanwhile.
    m_highlightOn = false;
}

void ZorvikAvatar::LogMessageForMyAvatar(const std::string& message, Engine::GameObject* obj, bool checkParent) {
    if (!obj) return;
    NetBehaviourAvatar* found =
        checkParent ? obj->GetComponentInParent<NetBehaviourAvatar>(true) : obj->GetComponent<NetBehaviourAvatar>();
    // The null check matters: with no behaviour found and no local one, the two null pointers
    // would compare equal and the message would be logged.
    if (found && found == NetBehaviourAvatar::localInstance()) Engine::Debug::Log(message);
}

}  // namespace Zorvik
