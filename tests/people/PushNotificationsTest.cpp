// Push registration against the backend stand-in: the address the device's
// push plug-in hands over is registered once per account and address, an
// older registration is withdrawn with its own account's credential first,
// and a registration is never lost while its withdrawal has not gone through.

#include "people/PushNotifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/BackendTestApp.h"
#include "backend/Features.h"
#include "platform/android/PushNotificationPlugin.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SystemInfo.h"
#include "platform/keystore/KeyStore.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInPeople.h"
#include "storage/DBPrefs.h"
#include "support/HttpPump.h"
#include "support/RuntimeHarness.h"

namespace {

using nlohmann::json;
using Zorvik::DBPrefs;
using Zorvik::PushNotifications;

class PushNotificationsTest : public ::testing::Test {
protected:
    void Start(const char* features = R"({"features":["Notifications"]})") {
        backend.Start();
        objects = ZorvikTest::AddBackend(backend.URL(), {.status = true, .account = true, .documents = true});
        // The account's id and token are read through optionals just below, so the server has to
        // be ready before that.
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
        id = *objects.account->id;
        token = *objects.account->token;
        // The document is in place before the Features component is added, so its first read finds
        // it.
        backend.SetDocument("/user/" + id + "/features", features);
        objects.object->AddComponent<Zorvik::Features>();
        // The features document arrives (the one flag that matters here, or a while for none).
        h.ZorvikLoopback::SimulatedRuntime::RunUntil(
            [] { return Zorvik::Features::IsEnabled(Zorvik::Feature::Notifications); }, 300);
        // Added last, so that the feature flag is already known when an address comes in, unless a
        // test wants it off.
        objects.object->AddComponent<PushNotifications>();
        h.StepFrames(2);
    }
    // The plug-in obtained an address; the registration runs to its end.
    bool Hand(const std::string& provider, const std::string& uid, int frames = 600) {
        Engine::PushNotificationPlugin::Get().SetAddress(provider, uid);
        return ZorvikTest::PumpUntil(h, [] { return !PushNotifications::instance()->sending(); }, frames);
    }
    // With nothing stored this parses "null", and at() on the result throws, so a missing
    // registration fails the test.
    static json Stored() { return json::parse(DBPrefs::GetString(PushNotifications::REGISTRATION_KEY).value_or("null")); }
    // Uses the key store of the running app, so a token sealed here can be opened by the code
    // under test.
    static std::string Seal(const std::string& secret) {
        return Engine::Runtime::Get().Service<Engine::KeyStore>().Seal(secret);
    }
    // Matches the end of the path, so the account in it does not matter. The length check keeps
    // the subtraction from wrapping on shorter paths. The slash before "register" in the suffix
    // keeps unregister requests out.
    std::vector<ZorvikTest::RecordedRequest> Posts(const std::string& suffix) {
        std::vector<ZorvikTest::RecordedRequest> out;
        for (const auto& r : backend.Requests())
            if (r.method == "POST" && r.path.size() >= suffix.size() &&
                r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(r);
        return out;
    }
    ZorvikTest::StandInPeople& people() { return backend.Area<ZorvikTest::StandInPeople>(); }
    // A line that starts with the text (the error descriptions and stored texts follow).
    bool LoggedStarting(const std::string& start) {
        // Searching backwards from position 0 can match only there, which makes this a prefix
        // test.
        for (const std::string& line : h.Messages())
            if (line.rfind(start, 0) == 0) return true;
        return false;
    }
    bool LoggedAnywhere(const std::string& part) {
        for (const std::string& line : h.Messages())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // Members are destroyed in reverse order, so the runtime and its objects go before the backend
    // they talk to.
    ZorvikTest::BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendObjects objects;
    std::string id, token;
};

TEST_F(PushNotificationsTest, AnAddressIsRegisteredOnceWithTheTokenSealedAndTheSameAddressAgainSendsNothing) {
    Start();
    ASSERT_TRUE(Hand("FCM", "reg-1"));
    EXPECT_TRUE(h.LogContains("PushNotifications: Got FCM ID"));
    EXPECT_TRUE(h.LogContains("PushNotifications: Registering " + backend.URL() + "/user/" + id + "/push/register/"));
    EXPECT_TRUE(h.LogContains("PushNotifications: Registered"));
    const auto held = people().PushRegistrations();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].account, id);
    // The plug-in's provider name is translated before it is sent: "FCM" goes out, and is stored,
    // as "google".
    EXPECT_EQ(held[0].provider, "google");
    EXPECT_EQ(held[0].uid, "reg-1");
    EXPECT_EQ(held[0].deviceID, Engine::SystemInfo::deviceUniqueIdentifier());

    const json stored = Stored();
    EXPECT_EQ(stored.at("id"), id);
    EXPECT_EQ(stored.at("uid"), "reg-1");
    EXPECT_EQ(stored.at("provider"), "google");
    const std::string sealed = stored.at("token");
    EXPECT_TRUE(Engine::KeyStore::IsSealed(sealed));
    EXPECT_EQ(DBPrefs::GetString(PushNotifications::REGISTRATION_KEY)->find(token), std::string::npos)
        << "the token is never kept in clear";
    // Opening the stored value gives back the account's token, which a later withdrawal needs once
    // another account is signed in.
    EXPECT_EQ(Engine::Runtime::Get().Service<Engine::KeyStore>().Unseal(sealed), token);

    ASSERT_TRUE(Hand("FCM", "reg-1"));
    EXPECT_TRUE(h.LogContains("PushNotifications: Existing registration up-to-date"));
    // The requests were not cleared between the two calls, so a count of one covers both.
    EXPECT_EQ(Posts("/push/register/").size(), 1u);
    EXPECT_TRUE(Posts("/push/unregister/").empty());
}

TEST_F(PushNotificationsTest, AnotherAccountsRegistrationIsWithdrawnWithItsOwnTokenBeforeTheNewOne) {
    Start();
    // The account that used this device before, with its registration.
    backend.AddAccount({.id = "OLDUSER1", .token = "old-secret-token"});
    // The address is the same as the one handed over below, so the account id is the only reason
    // to withdraw.
    DBPrefs::SetString(PushNotifications::REGISTRATION_KEY,
                       json{{"id", "OLDUSER1"}, {"uid", "reg-old"}, {"provider", "google"}, {"token", Seal("old-secret-token")}}
                           .dump());
    ASSERT_TRUE(Hand("FCM", "reg-old"));
    EXPECT_TRUE(h.LogContains("PushNotifications: Need to unregister"));
    EXPECT_TRUE(h.LogContains("PushNotifications: Unregistering " + backend.URL() + "/user/OLDUSER1/push/unregister/"));
    const auto withdrawals = Posts("/push/unregister/");
    ASSERT_EQ(withdrawals.size(), 1u);
    EXPECT_EQ(withdrawals[0].path, "/user/OLDUSER1/push/unregister/");
    // The withdrawal carries the old account's credential, opened from the stored registration,
    // and not that of the account now signed in.
    EXPECT_EQ(withdrawals[0].Header("Authorization"), "Zorvik old-secret-token");
    EXPECT_TRUE(h.LogContains("PushNotifications: Unregistered old UID"));
    EXPECT_EQ(Stored().at("id"), id);
    EXPECT_EQ(people().PushRegistrations().size(), 1u);
}

TEST_F(PushNotificationsTest, AFailedWithdrawalKeepsTheRegistrationAndIsTriedAgainBeforeTheNextOne) {
    Start();
    ASSERT_TRUE(Hand("FCM", "reg-1"));
    // Kept as the exact stored text, so that the comparison after the failure covers the sealed
    // token as well.
    const std::string before = *DBPrefs::GetString(PushNotifications::REGISTRATION_KEY);
    const std::string withdraw = "/user/" + id + "/push/unregister/";
    backend.Script("POST", withdraw, {.status = 500}, 1);
    ASSERT_TRUE(Hand("FCM", "reg-2"));
    EXPECT_TRUE(LoggedStarting("PushNotifications: Unregistration failed: "));
    EXPECT_EQ(DBPrefs::GetString(PushNotifications::REGISTRATION_KEY), before) << "the old registration is kept";
    // The one request counted is the first address's. If the new one were registered now, the
    // stored token for withdrawing the old would be overwritten.
    EXPECT_EQ(Posts("/push/register/").size(), 1u) << "nothing is registered over it";

    // Handing over the same address again starts a new attempt, which begins with the withdrawal
    // still owed.
    ASSERT_TRUE(Hand("FCM", "reg-2"));
    // One failed and one successful attempt.
    EXPECT_EQ(Posts("/push/unregister/").size(), 2u);
    EXPECT_TRUE(h.LogContains("PushNotifications: Unregistered old UID"));
    EXPECT_EQ(Stored().at("uid"), "reg-2");
    const auto held = people().PushRegistrations();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].uid, "reg-2");
}

TEST_F(PushNotificationsTest, StoredRegistrationsThatAreNotValidAreDroppedWithoutAWithdrawal) {
    Start();
    // Each text breaks a different condition: a seal that does not open, no seal at all, a missing
    // member, the wrong JSON type and text that does not parse.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a token this device cannot open",
         json{{"id", "OLDUSER1"}, {"uid", "u"}, {"provider", "google"}, {"token", "sealed1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}}.dump()},
        {"a token in clear", json{{"id", "OLDUSER1"}, {"uid", "u"}, {"provider", "google"}, {"token", "clear"}}.dump()},
        {"a member missing", json{{"id", "OLDUSER1"}, {"uid", "u"}, {"provider", "google"}}.dump()},
        {"not an object", "[1,2]"},
        {"not JSON", "{\"id\":"},
    };
    int n = 0;
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        // Overwrites the valid registration left by the pass before, so each pass starts from a
        // broken one and has nothing it could withdraw.
        DBPrefs::SetString(PushNotifications::REGISTRATION_KEY, stored);
        // The messages are the same in each pass, so without clearing, an earlier one would
        // satisfy the checks.
        h.ClearLog();
        ASSERT_TRUE(Hand("FCM", "reg-" + std::to_string(n++)));
        EXPECT_TRUE(LoggedStarting("PushNotifications: Existing registration invalid: "));
        // Only the first case's token contains this run of letters, so the check bears on that
        // pass.
        EXPECT_FALSE(LoggedAnywhere("AAAAAAAA")) << "no token goes to the log";
        EXPECT_TRUE(h.LogContains("PushNotifications: Registered"));
    }
    EXPECT_TRUE(Posts("/push/unregister/").empty());
}

TEST_F(PushNotificationsTest, ProviderNamesAreExactAndTheRegistrationWaitsForTheFeature) {
    Start(R"({"features":[]})");
    // Matching is by exact case. An unknown name is refused within the SetAddress call itself: no
    // frame is stepped before the checks.
    for (const char* name : {"fcm", "Fcm", "GCM", ""}) {
        SCOPED_TRACE(name);
        Engine::PushNotificationPlugin::Get().SetAddress(name, "reg-1");
        EXPECT_TRUE(h.LogContains(std::string("Unknown push provider: ") + name));
        EXPECT_FALSE(PushNotifications::instance()->sending());
    }
    // The plug-in's names paired with the names the backend is sent.
    const std::vector<std::pair<const char*, const char*>> names = {
        {"FCM", "google"}, {"APNS", "apple"}, {"ADM", "amazon"}, {"WNS", "windows"}, {"OVR", "oculus_gearvr"}};
    for (const auto& [plugin, sent] : names) {
        const auto provider = PushNotifications::ProviderOf(plugin);
        ASSERT_TRUE(provider) << plugin;
        EXPECT_STREQ(PushNotifications::NameOf(*provider), sent);
    }
    // With the feature off the registration waits, then goes as soon as it is on.
    Engine::PushNotificationPlugin::Get().SetAddress("FCM", "reg-1");
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return h.LogContains("PushNotifications: Waiting for feature to be enabled"); }));
    // Time passes with the feature off. The sending flag covers the waiting too, so it stays set
    // while no request has gone out.
    h.StepSeconds(3);
    EXPECT_TRUE(PushNotifications::instance()->sending());
    EXPECT_TRUE(Posts("/push/register/").empty());
    // Hands the changed document straight to the component, so the test does not depend on when
    // the next read would happen.
    Zorvik::Features::instance()->OnChanged(json::parse(R"({"features":["Notifications"]})"), false);
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [] { return !PushNotifications::instance()->sending(); }, 600));
    EXPECT_EQ(Posts("/push/register/").size(), 1u);
}

TEST_F(PushNotificationsTest, OnlyTheHeadsetProviderWaitsForAVerifiedAddressBeforeRegistering) {
    Start();
    // The account has an address that is not verified, the state in which the two providers behave
    // differently.
    objects.account->SetEmail("me@example.org", false);
    struct Case {
        const char* provider;
        bool waits;
    };
    const std::vector<Case> cases = {{"FCM", false}, {"OVR", true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.provider);
        // Without this the second case would find the first one's registration and have to
        // withdraw it before registering.
        DBPrefs::DeleteKey(PushNotifications::REGISTRATION_KEY);
        backend.ClearRequests();
        h.ClearLog();
        Engine::PushNotificationPlugin::Get().SetAddress(c.provider, "reg-wait-" + std::to_string(n++));
        // A fixed time instead of a wait for the end, because the second case must still be
        // waiting when it is checked.
        h.StepSeconds(5);
        EXPECT_EQ(h.LogContains("PushNotifications: Waiting for onboarding"), c.waits);
        EXPECT_EQ(Posts("/push/register/").size(), c.waits ? 0u : 1u);
        if (c.waits) {
            // Verifying the address is what releases the waiting registration; the provider is not
            // handed over again.
            objects.account->SetEmail("me@example.org", true);
            ASSERT_TRUE(ZorvikTest::PumpUntil(h, [] { return !PushNotifications::instance()->sending(); }, 600));
            ASSERT_EQ(Posts("/push/register/").size(), 1u);
            EXPECT_NE(Posts("/push/register/")[0].body.find("provider=oculus_gearvr"), std::string::npos);
        }
        EXPECT_TRUE(h.LogContains("PushNotifications: Registered"));
        // Puts the address back to unverified, so that any case added after a waiting one starts
        // from the same state.
        objects.account->SetEmail("me@example.org", false);
    }
}

}  // namespace
