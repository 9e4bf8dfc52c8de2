// The personal shield on the app's avatar template: the stored choice, the
// collider and arm colliders of another member's avatar, and the button's
// notifications.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "avatar/live/AvatarIK.h"
#include "avatar/live/PersonalShield.h"
#include "foundation/EventHandlers.h"
#include "LiveAvatarFixture.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/physics/BoxCollider.h"
#include "storage/DBPrefs.h"
#include "storage/DatabaseTemplate.h"
#include "storage/SQLiteDB.h"
#include "support/RuntimeHarness.h"

namespace {

using Pref = Zorvik::PersonalShield::Preference;

// The device's preferences table, bound for one test.
struct Prefs {
    // Builds the database file from the SQL template inside the harness's data folder and binds it
    // as the global preference store. It has to be created after the harness, and so is destroyed
    // before it.
    explicit Prefs(ZorvikTest::RuntimeHarness& h) {
        const auto bytes = Zorvik::DatabaseTemplate::FromSql("Tarnwell.QVL.db");
        const auto path = h.dataPath() / "prefs.db";
        {
            // The inner block closes the stream, which flushes the bytes to disk before SQLite
            // opens the same path.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            if (bytes) out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        }
        db = std::make_shared<Zorvik::SQLiteDB>();
        db->Open(path.string());
        Zorvik::DBPrefs::SetDB(db);
    }
    ~Prefs() {
        // The store is unbound before the database closes, so no preference call can reach a
        // closed connection.
        Zorvik::DBPrefs::SetDB(nullptr);
        db->Close();
    }
    std::shared_ptr<Zorvik::SQLiteDB> db;
};

bool Logged(ZorvikTest::RuntimeHarness& h, const std::string& prefix) {
    // rfind with position 0 can match only at the start of the message, which makes this a prefix
    // check that does not scan the rest.
    for (const std::string& m : h.Messages())
        if (m.rfind(prefix, 0) == 0) return true;
    return false;
}

// The avatar hands out its shield as a more general type. The cast gives null if it is something
// else, so callers assert the result before using it.
Zorvik::PersonalShield* ShieldOf(const LiveAvatarTest::Avatar& a) {
    return dynamic_cast<Zorvik::PersonalShield*>(a.root->GetPersonalShield());
}

// The event goes out with the avatar's own behaviour as sender and also carries the avatar, so
// handlers can tell whose spawn it is.
void Spawned(const LiveAvatarTest::Avatar& a) {
    Zorvik::NetBehaviourAvatar::AvatarSpawned e;
    e.avatar = Engine::Ref<Zorvik::ZorvikAvatar>(a.root);
    Zorvik::EventHandlers::Send(a.go->GetComponent<Zorvik::NetBehaviourAvatar>(), e);
}

// Both a missing and an unreadable choice end as None, and that result is written back: after
// "Bogus" the store holds "None".
TEST(PersonalShield, ARemoteShieldFollowsTheStoredChoiceAndNothingStoredStoresNone) {
    struct Case {
        const char* stored;  // null: nothing stored
        Pref pref;
        bool up;
    };
    const Case cases[] = {
        {nullptr, Pref::None, false},
        {"Everyone", Pref::Everyone, true},
        {"None", Pref::None, false},
        {"Bogus", Pref::None, false},
    };
    for (const Case& c : cases) {
        ZorvikTest::RuntimeHarness h;
        Prefs prefs(h);
        // The choice is stored before the avatar is made, so it is in place whenever the shield
        // reads it.
        if (c.stored) Zorvik::DBPrefs::SetString(Zorvik::PersonalShield::SHIELD_PREFERENCE, c.stored);
        LiveAvatarTest::Avatar a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Remote);
        h.StepFrames(2);
        Zorvik::PersonalShield* shield = ShieldOf(a);
        ASSERT_NE(shield, nullptr);
        auto* box = shield->GetComponent<Engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        // The collider starts in the opposite state, so the spawn handling has to set it in the
        // raised cases and the lowered ones alike.
        box->enabled = !c.up;
        Spawned(a);
        EXPECT_EQ(shield->netPreference, c.pref) << (c.stored ? c.stored : "nothing");
        EXPECT_EQ(box->enabled, c.up) << (c.stored ? c.stored : "nothing");
        EXPECT_EQ(Zorvik::DBPrefs::GetString(Zorvik::PersonalShield::SHIELD_PREFERENCE).value_or(""),
                  Zorvik::PersonalShield::NameOf(c.pref));
    }
}

TEST(PersonalShield, AReceivedPreferenceRaisesTheShieldAndAnUnknownOneLowersIt) {
    ZorvikTest::RuntimeHarness h;
    LiveAvatarTest::Avatar a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Remote);
    h.StepFrames(2);
    Zorvik::PersonalShield* shield = ShieldOf(a);
    ASSERT_NE(shield, nullptr);
    Spawned(a);
    Zorvik::AvatarIK* ik = a.root->GetAvatarIK();
    ik->SetRemote(true);
    auto* box = shield->GetComponent<Engine::BoxCollider>();
    // Assigning the preference stands in for receiving it. The collider follows only when
    // UpdateShield runs, so the two belong together.
    shield->netPreference = Pref::Everyone;
    shield->UpdateShield();
    EXPECT_TRUE(box->enabled);
    // A value outside the three, as any peer may send, lowers it.
    shield->netPreference = static_cast<Pref>(99);
    shield->UpdateShield();
    EXPECT_FALSE(box->enabled);
}

TEST(PersonalShield, ThreePressesCycleTheChoiceEachNotificationReplacingTheLast) {
    ZorvikTest::RuntimeHarness h;
    Prefs stored(h);
    // The notification queue must exist before the first press, because each press announces the
    // new choice through it.
    LiveAvatarTest::PlaceUISounds();
    LiveAvatarTest::Avatar a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
    h.StepFrames(2);
    Zorvik::PersonalShield* shield = ShieldOf(a);
    ASSERT_NE(shield, nullptr);
    const char* texts[] = {"Personal Shield is Off for Friends", "Personal Shield is On", "Personal Shield is Off"};
    // With nothing stored the choice starts at None, so the presses go to Friends, then Everyone,
    // and wrap round to None.
    const Pref prefs[] = {Pref::Friends, Pref::Everyone, Pref::None};
    for (int i = 0; i < 3; ++i) {
        shield->NextPreference();
        // Each press gets a frame of its own, so its notification is handled before the next press
        // replaces it.
        h.StepFrames(1);
        EXPECT_EQ(shield->netPreference, prefs[i]);
        EXPECT_TRUE(Logged(h, std::string("Notification: ") + texts[i])) << texts[i];
    }
    // Each press also changes the stored choice, and after the full cycle the store holds the last
    // one.
    EXPECT_EQ(Zorvik::DBPrefs::GetString(Zorvik::PersonalShield::SHIELD_PREFERENCE).value_or(""), "None");
}

}  // namespace
