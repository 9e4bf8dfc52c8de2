#pragma once
// An avatar's personal shield: a box collider around the avatar, raised on
// other clients against nobody, against non-friends or against everyone, as
// the avatar's owner chose. The choice is stored on the device and travels
// as a synchronised field of the avatar; while the shield is up the
// avatar's own arm colliders are off. The owner's own client never applies
// its shield.

#include <functional>
#include <optional>
#include <string>

#include "foundation/BaseComponent.h"
#include "foundation/NotificationTicket.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/transport/AvatarRecords.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

namespace Engine {
class BoxCollider;
}

namespace Zorvik {

class ZorvikAvatar;

class PersonalShield : public BaseComponent {
public:
    using Preference = Wire::PersonalShield::Preference;
    static constexpr const char* SHIELD_PREFERENCE = "Personal Shield Preference";
    static constexpr float c_friend_poll_s = 1.0f;

    Preference netPreference = Preference::None;
    Engine::Ref<Engine::BoxCollider> personalShield;
    Engine::Ref<NetBehaviourAvatar> nba;
    Engine::CoroutineHandle friendPoll;
    Engine::Ref<ZorvikAvatar> owner;
    NotificationTicket prevNotification;

    // The shield of the local avatar, or null.
    static PersonalShield* GetLocalShield();
    // The button colours come from the global settings, which install this
    // (by colour name) when they wake and remove it at teardown.
    using ColourSource = std::function<std::optional<Engine::Color>(const std::string& name)>;
    static void SetColourSource(ColourSource source);

    void SetPreference(Preference preference);
    void UpdateShield();
    void NextPreference();
    Engine::Color GetColor() const;
    void setShieldState(bool protectMe);
    Engine::Coroutine PollFriend(std::string accountID);

    // "None", "Friends", "Everyone"; a stored text naming none reads as None.
    static const char* NameOf(Preference p);
    static Preference FromName(const std::string& name);
    static const char* TextOf(Preference p);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void AvatarSpawned(const void* sender, NetBehaviourAvatar::AvatarSpawned& e);
    bool m_listening = false;
};

}  // namespace Zorvik
