/*
 * Turns a three-way preference into the state of a box collider and, inversely, of the avatar's
 * own colliders. SetPreference writes the synchronised field and the stored text but leaves the
 * colliders alone; UpdateShield, registered as the field's callback, applies the value. Everyone
 * and None are applied at once, while Friends starts a coroutine that follows the friendship with
 * the avatar's owner. AvatarSpawned has to run first, because it finds the collider and the
 * network avatar that the later steps use.
 */
#include "avatar/live/PersonalShield.h"

#include "avatar/live/AvatarIK.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/EventHandlers.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetSyncTable.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionUI.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "storage/DBPrefs.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PersonalShield, "Zorvik.PersonalShield",
                          Engine::Field("netPreference", &Zorvik::PersonalShield::netPreference),
                          Engine::Field("personalShield", &Zorvik::PersonalShield::personalShield));
// The callback is tied to its method by the text "UpdateShield", so both uses of that name have to
// change together.
ZORVIK_NET_SYNC_FIELDS(Zorvik::PersonalShield, "PersonalShield",
                       Zorvik::NetSync("netPreference", &Zorvik::PersonalShield::netPreference)
                           .WithCallback("UpdateShield"),
                       Zorvik::NetSyncMethod("UpdateShield", &Zorvik::PersonalShield::UpdateShield));

namespace Zorvik {

namespace {

struct ShieldClass {
    PersonalShield::ColourSource colours;
};

// The colour source lives in a runtime service, so SetColourSource reaches every shield and not a
// single instance.
ShieldClass& Class() { return Engine::Runtime::Get().Service<ShieldClass>(); }

}  // namespace

void PersonalShield::SetColourSource(ColourSource source) { Class().colours = std::move(source); }

const char* PersonalShield::NameOf(Preference p) {
    switch (p) {
        case Preference::Friends: return "Friends";
        case Preference::Everyone: return "Everyone";
        default: return "None";
    }
}

PersonalShield::Preference PersonalShield::FromName(const std::string& name) {
    if (name == "Friends") return Preference::Friends;
    if (name == "Everyone") return Preference::Everyone;
    return Preference::None;
}

const char* PersonalShield::TextOf(Preference p) {
    switch (p) {
        case Preference::Friends: return "Off for Friends";
        case Preference::Everyone: return "On";
        default: return "Off";
    }
}

PersonalShield* PersonalShield::GetLocalShield() {
    NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance();
    ZorvikAvatar* avatar = local ? local->zorvikAvatar.get() : nullptr;
    return avatar ? dynamic_cast<PersonalShield*>(avatar->GetPersonalShield()) : nullptr;
}

void PersonalShield::Awake() {
    owner = Engine::Ref<ZorvikAvatar>(GetComponentInParent<ZorvikAvatar>());
    if (!owner.get()) Engine::Debug::LogError("PersonalShield is not on an avatar, which is not expected");
}

void PersonalShield::OnEnable() {
    // The flag keeps repeated enables from adding the handler twice, and OnDisable from removing
    // one that was not added.
    if (m_listening) return;
    m_listening = true;
    EventHandlers::Add(MakeHandler(this, &PersonalShield::AvatarSpawned));
}

void PersonalShield::OnDisable() {
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(MakeHandler(this, &PersonalShield::AvatarSpawned));
}

void PersonalShield::AvatarSpawned(const void*, NetBehaviourAvatar::AvatarSpawned&) {
    // These references are looked up before the preference is applied: UpdateShield needs nba to
    // find the owner, and setShieldState needs the collider.
    personalShield = Engine::Ref<Engine::BoxCollider>(GetComponent<Engine::BoxCollider>());
    nba = Engine::Ref<NetBehaviourAvatar>(GetComponentInParent<NetBehaviourAvatar>());
    const std::optional<std::string> stored = DBPrefs::GetString(SHIELD_PREFERENCE);
    SetPreference(stored ? FromName(*stored) : Preference::None);
    // Before a local avatar exists the right side is null, so an avatar that was found still
    // counts as remote and is updated.
    if (nba.get() != NetBehaviourAvatar::localInstance()) UpdateShield();
}

void PersonalShield::SetPreference(Preference preference) {
    netPreference = preference;
    // Stored by name, which FromName reads back at the next spawn; NameOf and FromName therefore
    // have to stay in step.
    DBPrefs::SetString(SHIELD_PREFERENCE, NameOf(preference));
}

void PersonalShield::UpdateShield() {
    // The old poll is stopped first; otherwise, after a change from Friends to Everyone, it could
    // still lower the shield when the friendship changes.
    if (friendPoll) StopCoroutine(friendPoll);
    friendPoll = {};
    switch (netPreference) {
        case Preference::Friends: {
            // The owner is found in steps: network identity, client index, session member,
            // account. If any step gives nothing, no poll starts and the colliders stay as they
            // are.
            const NetIdentity* ident = nba.get() ? nba->GetNetIdentity() : nullptr;
            const NetSession* session = NetSessions::ActiveSession();
            const NetSession::MemberInfo* member =
                ident && session ? session->GetMemberByIndex(ident->m_ownerClientIndex) : nullptr;
            if (member && member->m_accountID) friendPoll = StartCoroutine(PollFriend(*member->m_accountID));
            break;
        }
        case Preference::Everyone: setShieldState(true); break;
        default: setShieldState(false); break;
    }
}

// The two collider sets are switched in opposite directions, and either half is skipped when its
// object is absent.
void PersonalShield::setShieldState(bool protectMe) {
    if (Engine::BoxCollider* box = personalShield.get()) box->enabled = protectMe;
    if (ZorvikAvatar* avatar = owner.get())
        if (AvatarIK* ik = avatar->GetAvatarIK()) ik->updateColliderState(!protectMe);
}

// The account is taken by value so that the coroutine owns its text across waits, even after the
// member record is gone.
Engine::Coroutine PersonalShield::PollFriend(std::string accountID) {
    // Starting from the opposite answer forces the first pass to apply a state: for a friend, last
    // is false and friends is true, so the shield is lowered at once. Later passes act only on a
    // change.
    bool last = !NetClient::IsFriend(accountID);
    for (;;) {
        const NetSession* session = NetSessions::ActiveSession();
        // The poll ends by itself once the session or the member is gone, leaving the last state
        // in place.
        if (!session || !session->GetMemberByAccount(accountID)) co_return;
        const bool friends = NetClient::IsFriend(accountID);
        if (friends != last) {
            setShieldState(!friends);
            last = friends;
        }
        co_await Engine::WaitForSeconds(c_friend_poll_s);
    }
}

void PersonalShield::NextPreference() {
    // Everyone, and any value outside the three, wraps to None.
    const Preference next = netPreference == Preference::None      ? Preference::Friends
                            : netPreference == Preference::Friends ? Preference::Everyone
                                                                   : Preference::None;
    SetPreference(next);
    // Cancelling the previous notice keeps quick presses from piling up outdated texts.
    if (prevNotification) SessionUI::Cancel(prevNotification);
    prevNotification = SessionUI::Show(std::string("Personal Shield is ") + TextOf(next));
}

Engine::Color PersonalShield::GetColor() const {
    const char* name = "UniversalColorOff";
    if (netPreference == Preference::Friends) name = "PersonalShieldFriend";
    if (netPreference == Preference::Everyone) name = "PersonalShieldOn";
    const ColourSource& source = Class().colours;
    // Both an unset source and a name it does not know end in opaque black.
    const std::optional<Engine::Color> c = source ? source(name) : std::nullopt;
    return c.value_or(Engine::Color(0, 0, 0, 1));
}

}  // namespace Zorvik
