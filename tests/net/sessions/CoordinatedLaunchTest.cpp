// Coordinated launch: the backend key, the stored proposal, the launch task's
// waits and failures through the backend stand-in, and which join requests a
// launch host admits without asking.

#include "net/sessions/CoordinatedSessionLaunch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "backend/ProfileTestApp.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInConcurrency.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/MyClientID.h"
#include "net/transport/SessionGUID.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/HmacSha256.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "support/RuntimeHarness.h"
#include "support/SessionApp.h"
#include "support/NotificationDriver.h"

using namespace Zorvik;
using Launch = Zorvik::CoordinatedSessionLaunch;
using Status = Zorvik::CoordinatedSessionLaunch::LaunchStatus;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpUntil;
using ZorvikTest::SessionApp;

namespace {

// Copies the characters one to one without a terminator, so non-ASCII text comes out as its
// encoded bytes.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Two lower-case digits a byte, high half first: 0x5b gives "5b". The expected digests below are
// written in the same form, and empty input gives empty text.
std::string Hex(std::span<const std::uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (auto b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The expected MD5 key and join proof in the tests below are computed from this text, so changing
// it means computing both again.
const std::string kLaunch = "launch-2026-12-27";
const std::string kFailText = "There was a problem with your coordinated launch";

// The whole text has to match; a notice that merely contains it does not count.
bool Shown(const std::string& text) {
    for (const auto& t : ZorvikTest::NotificationDriver::Shown())
        if (t == text) return true;
    return false;
}

// "acct:0cj:lxyz" -> {"0cj", "lxyz"}: the flags as the host splits them.
std::vector<std::string> FlagsOf(const std::string& accountWithFlags) {
    std::vector<std::string> flags;
    // Starting at the first colon drops the account part. Text without a colon gives no flags.
    std::size_t at = accountWithFlags.find(':');
    while (at != std::string::npos) {
        // In "acct:0cj:lxyz" the first round has at = 4 and next = 8 and takes 3 characters from
        // 5, "0cj"; the second finds no further colon and takes the rest from 9, "lxyz".
        const std::size_t next = accountWithFlags.find(':', at + 1);
        flags.push_back(accountWithFlags.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
        at = next;
    }
    return flags;
}

// One signed-in app run with what the launch task waits for: a loaded
// profile, the local avatar, the object layer with its local session and the
// online monitor. The avatar or the finished onboarding can be held back
// to stop the task at a wait.
struct LaunchApp {
    struct Options {
        bool completed = true;  // onboarding and avatar_2
        // False does not prevent the spawn: the constructor still waits for the avatar, then
        // clears the local instance until AddAvatar puts it back.
        bool avatar = true;
    };

    LaunchApp(BackendStandIn& backend, const char* name, Options options)
        : h(ZorvikTest::HarnessOptions{.name = name}) {
        // This scope ends with the constructor, so each test enters the harness again before it
        // touches the launch.
        auto scope = h.Enter();
        app = ZorvikTest::AddProfileBackend(backend.URL(), false);
        // The account id is dereferenced just below, so the sign-in has to be finished first.
        // These checks are EXPECTs because a fatal gtest assertion returns, which a constructor
        // does not allow.
        EXPECT_TRUE(PumpUntil(h, [&] { return Server::ready() && app.backend.account->id; }, 3000));
        backend.AddAccount({*app.backend.account->id, app.backend.account->token.value_or(""),
                            std::string(name) + "@example.org", true});
        nlohmann::json profile = {{"name", name}};
        // Either way onboarding itself is marked done. Without the option just "avatar_2" is
        // missing, and that alone is what makes the onboarding incomplete in the tests here.
        if (options.completed) profile["completed"] = {{"onboarding", true}, {"avatar_2", true}};
        else profile["completed"] = {{"onboarding", true}};
        app.profile->profile = profile;
        ZorvikTest::NotificationDriver::Add();
        ZorvikTest::NotificationDriver::Resume();
        auto* sessions = Engine::GameObject::Create("NetSessions");
        sessions->AddComponent<NetSessions>();
        // The app's own object layer: the host (this app, in its local
        // session) spawns the avatar at its first tick.
        auto* objects = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/NetObjects"));
        sessions->AddComponent<SessionConnector>();
        EXPECT_TRUE(objects && objects->GetComponent<NetObjects>());
        // The local avatar is spawned by the ticking object layer, not by this constructor, so
        // frames must pass before it can be kept below.
        EXPECT_TRUE(PumpUntil(h, [] {
            return NetObjects::instance()->Initialised && NetBehaviourAvatar::localInstance() != nullptr;
        }));
        // Taken before the local instance may be cleared; afterwards this reference is how
        // AddAvatar finds the avatar again.
        spawned = NetBehaviourAvatar::localInstance();
        // These launches start without one.
        if (!options.avatar) NetBehaviourAvatar::SetLocalInstance(nullptr);
    }
    // The host-spawned avatar becomes the local one again.
    void AddAvatar() {
        auto scope = h.Enter();
        NetBehaviourAvatar::SetLocalInstance(spawned.get());
    }
    Engine::Ref<NetBehaviourAvatar> spawned;
    // The local session's id in the text form a launch proposes to the backend, for comparing with
    // the request body and the log.
    std::string OwnSessionText() {
        auto scope = h.Enter();
        const auto bytes = NetSessions::LocalSession()->info.m_sessionID->Bytes();
        return Engine::Base64::Encode(bytes);
    }
    bool Pump(const std::function<bool()>& cond, int frames = 600) { return PumpUntil(h, cond, frames); }

    // Declared ahead of app, so it is built first and app is destroyed before the harness it was
    // made in.
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::ProfileObjects app;
};

// gtest builds a new fixture for each test, so proposals stored by one test are not there for the
// next. The backend is a member and the LaunchApps are locals of the test bodies, so it outlives
// them.
class CoordinatedLaunchTest : public ::testing::Test {
protected:
    void SetUp() override { backend.Start(); }
    // The request path without its query: the recorded requests keep the expiry apart from the
    // path, so this matches them as it is.
    std::string Path() const { return std::string("/concurrency/setnx/") + Launch::LaunchKey(kLaunch); }
    ZorvikTest::StandInConcurrency& store() { return backend.Area<ZorvikTest::StandInConcurrency>(); }

    BackendStandIn backend;
};

}  // namespace

TEST(CoordinatedLaunchKeys, TheKeyIsTheUpperCaseMd5OfTheLaunchIdsUtf8) {
    ZorvikTest::RuntimeHarness h;
    // The digests are written out because clients meet only if each derives the same key from the
    // same id. The last case is nine bytes in UTF-8 (two for the accented letter, three for the
    // cup), so hashing characters instead of bytes would show.
    const std::pair<std::string, std::string> cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {kLaunch, "D98F1448044A8B46245DFF925B5B363F"},
        {"Café ☕", "8115B087C76FD3C4A8C7855EB86BDD1C"},
    };
    for (const auto& [id, key] : cases) {
        EXPECT_EQ(Launch::LaunchKey(id), key) << id;
        // Asking again shows that no hash state is left over from the first call.
        EXPECT_EQ(Launch::LaunchKey(id), Launch::LaunchKey(id));
    }
}

TEST(CoordinatedLaunchKeys, HmacSha256MatchesTheReferenceVectors) {
    // RFC 4231 case 2, and the empty key over the empty message.
    EXPECT_EQ(Hex(Engine::HmacSha256::Compute(Bytes("Jefe"), Bytes("what do ya want for nothing?"))),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(Hex(Engine::HmacSha256::Compute({}, {})),
              "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

// A proof is 32 hex digits, 16 bytes, which is half of the 32 bytes HMAC-SHA256 yields. The launch
// id is the key and the client id the message, so a change to either changes the proof.
TEST(CoordinatedLaunchKeys, TheJoinProofIsTheTruncatedHmacOfTheClientIdUnderTheLaunchId) {
    ZorvikTest::RuntimeHarness h;
    std::array<std::uint8_t, 16> id{};
    for (std::size_t i = 0; i < id.size(); ++i) id[i] = static_cast<std::uint8_t>(i);
    ClientGUID* client = ClientGUID::FromBytes(id);
    EXPECT_EQ(Launch::JoinProof(kLaunch, *client), "516b12a83e234eebd775cb98dc3eba19");
    EXPECT_EQ(Launch::JoinProof("Café ☕", *client), "5d28148430bb8023659e9c0b970df29b");
    // Flips one bit, turning the last byte from 0x0f into 0x0e.
    id[15] ^= 1;
    EXPECT_NE(Launch::JoinProof(kLaunch, *ClientGUID::FromBytes(id)), "516b12a83e234eebd775cb98dc3eba19");
}

// The decoded length decides, not the text's: 16 and 17 bytes both encode to 24 characters, and 15
// bytes give 20 well-formed ones. Cutting the first character leaves 23, which is no whole number
// of Base64 groups.
TEST(CoordinatedLaunchKeys, AStoredValueIsExactlySixteenBytesOfBase64) {
    const std::vector<std::uint8_t> sixteen(16, 0xab);
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {Engine::Base64::Encode(sixteen), true},
        {Engine::Base64::Encode(std::vector<std::uint8_t>(15, 1)), false},
        {Engine::Base64::Encode(std::vector<std::uint8_t>(17, 1)), false},
        {"", false},
        {"not base64 at all!!", false},
        {Engine::Base64::Encode(sixteen).substr(1), false},
    };
    for (const auto& c : cases) {
        const auto bytes = Launch::ParseLaunchValue(c.text);
        EXPECT_EQ(bytes.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*bytes, sixteen);
        }
    }
}

TEST_F(CoordinatedLaunchTest, TheStoreKeepsTheFirstProposalUntilItExpires) {
    LaunchApp a(backend, "launch-store", {});
    auto scope = a.h.Enter();
    // Sends one proposal and steps the app until the answer is there, then returns the status and
    // the body together, so that one comparison checks both.
    auto put = [&](const std::string& body, const std::string& expiry) {
        auto r = Server::PUT(backend.URL() + Path() + "?expiry=" + expiry, body, "application/octet-stream");
        auto op = r->Send();
        EXPECT_TRUE(PumpUntil(a.h, [&] { return op->isDone(); }));
        return std::make_pair(Server::StatusCode(*r), r->response.Text().value_or(""));
    };
    EXPECT_EQ(put("first", "120"), std::make_pair(200, std::string(R"({"value":"first"})")));
    // A later proposer also gets 200, but with the first value. It can tell that it lost only by
    // comparing the answer with what it sent.
    EXPECT_EQ(put("second", "120"), std::make_pair(200, std::string(R"({"value":"first"})")));
    // A zero expiry and an empty proposal are both refused, even though the key already holds a
    // value.
    EXPECT_EQ(put("third", "0").first, 400);
    EXPECT_EQ(put("", "120").first, 400);
    // Moves the store's clock, one second past the 120 the first proposal asked for, so the next
    // proposal counts as a first one again.
    store().Advance(std::chrono::seconds(121));
    EXPECT_EQ(put("fourth", "120"), std::make_pair(200, std::string(R"({"value":"fourth"})")));
}

// The avatar is held back first to show that the proposal waits for it. With an empty store the
// app gets its own session id back, which makes it the host.
TEST_F(CoordinatedLaunchTest, TheFirstProposerIsHostAndItsLaunchEndsWithTheWindow) {
    LaunchApp a(backend, "launch-host", {.avatar = false});
    auto scope = a.h.Enter();
    const std::string own = a.OwnSessionText();
    Launch::Run(kLaunch);
    a.h.StepFrames(5);
    EXPECT_EQ(Launch::Status(), Status::Pending) << "waits for the avatar";
    EXPECT_EQ(backend.Count("PUT", Path()), 0u);
    a.h.ExpectLogged("Running coorindated launch : " + kLaunch);
    a.AddAvatar();
    ASSERT_TRUE(a.Pump([] { return Shown("You are the session host"); }));

    // Kept in a local because put points into it. Were the path asked for more than once, the loop
    // would leave put at the last request.
    const auto requests = backend.Requests();
    const ZorvikTest::RecordedRequest* put = nullptr;
    for (const auto& r : requests)
        if (r.method == "PUT" && r.path == Path()) put = &r;
    ASSERT_NE(put, nullptr);
    EXPECT_EQ(put->body, own);
    // A 16-byte session id in Base64: six groups of four characters, the last one padded.
    EXPECT_EQ(put->body.size(), 24u);
    EXPECT_EQ(put->Header("Content-Type"), "application/octet-stream");
    ASSERT_EQ(put->query.size(), 1u);
    // The same 120 seconds as the launch's own window, so the stored proposal does not outlast by
    // much the host that admits joiners for it.
    EXPECT_EQ(put->query[0], std::make_pair(std::string("expiry"), std::string("120")));
    a.h.ExpectLogged("Got launch sessionID : " + own);
    EXPECT_EQ(Launch::Status(), Status::Confirmed);
    // The object that carries the launch task needs a moment to go away after the task has ended.
    a.h.StepFrames(2);
    EXPECT_EQ(Engine::GameObject::Find("CoordinateSessionLaunch"), nullptr);

    // Still confirmed inside the window; over and forgotten after it.
    a.h.StepSeconds(100, 0.5);
    EXPECT_EQ(Launch::Status(), Status::Confirmed);
    // 100 seconds were inside the window of 120; 25 more make 125. The half-second steps keep
    // frames running, so the end of the window is noticed on the way.
    a.h.StepSeconds(25, 0.5);
    EXPECT_EQ(Launch::Status(), Status::NotStarted);
    EXPECT_FALSE(Launch::Class().launchID);
    EXPECT_EQ(Launch::JoinRequestFlags(), "");
    a.h.ExpectNoErrors();
}

// Admission needs the marker "0cj" and a proof that fits both the launch id and the very client
// that asks, while the host's window is open. The order of the flags does not matter.
TEST_F(CoordinatedLaunchTest, OnlyAProvenParticipantIsAdmittedAndOnlyInsideTheHostsWindow) {
    LaunchApp a(backend, "launch-admit", {});
    auto scope = a.h.Enter();
    Launch::Run(kLaunch);
    ASSERT_TRUE(a.Pump([] { return Shown("You are the session host"); }));

    std::array<std::uint8_t, 16> joinerBytes{}, otherBytes{};
    joinerBytes.fill(0x11);
    otherBytes.fill(0x22);
    ClientGUID* joiner = ClientGUID::FromBytes(joinerBytes);
    ClientGUID* other = ClientGUID::FromBytes(otherBytes);
    // The flag is the letter "l" followed by the 32 digits of the proof.
    const std::string proof = "l" + Launch::JoinProof(kLaunch, *joiner);
    // Each refused row departs from the accepted ones in one respect. The proof must match
    // exactly: one digit more, one less or a capital "L" is refused, and a null joiner is refused
    // even with good flags.
    const struct {
        const char* what;
        std::vector<std::string> flags;
        ClientGUID* who;
        bool admitted;
    } cases[] = {
        {"marker and proof", {"0cj", proof}, joiner, true},
        {"proof before marker", {proof, "0cj"}, joiner, true},
        {"forged marker alone", {"0cj"}, joiner, false},
        {"proof without marker", {proof}, joiner, false},
        {"another client's proof", {"0cj", "l" + Launch::JoinProof(kLaunch, *other)}, joiner, false},
        {"proof presented by another client", {"0cj", proof}, other, false},
        {"proof for another launch", {"0cj", "l" + Launch::JoinProof(kLaunch + "x", *joiner)}, joiner, false},
        {"proof in capitals", {"0cj", "L" + Launch::JoinProof(kLaunch, *joiner)}, joiner, false},
        {"proof with a tail", {"0cj", proof + "0"}, joiner, false},
        {"truncated proof", {"0cj", proof.substr(0, proof.size() - 1)}, joiner, false},
        {"no joiner", {"0cj", proof}, nullptr, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Launch::AdmitsCoordinatedJoin(c.flags, c.who), c.admitted) << c.what;

    // What this client would send as a joiner passes its own check.
    const std::string flags = Launch::JoinRequestFlags();
    // The flags start with a colon so that they can be appended to an account id as they stand;
    // FlagsOf then splits them as the host does.
    EXPECT_EQ(flags, ":0cj:l" + Launch::JoinProof(kLaunch, *Zorvik::MyClientID()));
    EXPECT_TRUE(Launch::AdmitsCoordinatedJoin(FlagsOf("acct" + flags), Zorvik::MyClientID()));

    // The flags tried next are the ones admitted above, so only the elapsed time can be the reason
    // for the refusal.
    a.h.StepSeconds(121, 0.5);
    EXPECT_FALSE(Launch::AdmitsCoordinatedJoin({"0cj", proof}, joiner)) << "after the window";
    EXPECT_EQ(Launch::Status(), Status::NotStarted);
}

TEST_F(CoordinatedLaunchTest, NothingIsAdmittedWithoutARunningLaunch) {
    LaunchApp a(backend, "launch-none", {.avatar = false});
    auto scope = a.h.Enter();
    ClientGUID* me = Zorvik::MyClientID();
    // The proof is correct for this client and launch id, so it is the absence of a launch that
    // refuses it.
    EXPECT_FALSE(Launch::AdmitsCoordinatedJoin({"0cj", "l" + Launch::JoinProof(kLaunch, *me)}, me));
    EXPECT_EQ(Launch::JoinRequestFlags(), "");
    // Pending: no session confirmed yet.
    Launch::Run(kLaunch);
    EXPECT_EQ(Launch::JoinRequestFlags(), "");
    EXPECT_FALSE(Launch::AdmitsCoordinatedJoin({"0cj", "l" + Launch::JoinProof(kLaunch, *me)}, me));
}

TEST_F(CoordinatedLaunchTest, AnotherSessionWinsTheJoinerJoinsAndItsLaunchEndsWithTheJoin) {
    LaunchApp a(backend, "launch-joiner", {});
    auto scope = a.h.Enter();
    std::array<std::uint8_t, 16> winner{};
    winner.fill(0x5a);
    const std::string winnerText = Engine::Base64::Encode(winner);
    // The scripted answer takes the place of the store's and names a session other than this app's
    // own, which turns the app into a joiner.
    backend.Script("PUT", Path(), {.body = nlohmann::json{{"value", winnerText}}.dump()});
    Launch::Run(kLaunch);
    ASSERT_TRUE(a.Pump([] { return Shown("Joining session..."); }));
    a.h.ExpectLogged("Got launch sessionID : " + winnerText);
    // It waits for the session's announce as long as a join would; nothing
    // announces it here, so the join ends at once (the connector says why)
    // and with it the launch.
    a.h.StepSeconds(9, 0.5);
    // Being a joiner does not end the launch at once: it stays confirmed, and its flags stay
    // available, while the join is still waiting. The wait ends between the 9 seconds stepped here
    // and the 11 reached below.
    EXPECT_EQ(Launch::Status(), Status::Confirmed);
    EXPECT_NE(Launch::JoinRequestFlags(), "");
    a.h.StepSeconds(2, 0.5);
    EXPECT_EQ(Launch::Status(), Status::NotStarted);
    EXPECT_EQ(Launch::JoinRequestFlags(), "");
    EXPECT_FALSE(Shown(kFailText)) << "the launch itself did not fail";
    EXPECT_FALSE(Shown("You are the session host"));
}

TEST_F(CoordinatedLaunchTest, AFailedOrMalformedAnswerFailsTheLaunch) {
    // The errors show how far the answer got. Without a text value the fetch fails; with one, the
    // value is parsed and has to decode to 16 bytes.
    const struct {
        const char* what;
        ZorvikTest::ScriptedAnswer answer;
        std::vector<std::string> errors;
    } cases[] = {
        {"server error", {.status = 500, .body = R"({"message":"boom"})"}, {"Error fetching launch sessionID"}},
        {"no value", {.body = R"({"other":"x"})"}, {"Error fetching launch sessionID"}},
        {"value not text", {.body = R"({"value":16})"}, {"Error fetching launch sessionID"}},
        {"not JSON", {.body = "value"}, {"Error fetching launch sessionID"}},
        {"15 bytes", {.body = nlohmann::json{{"value", Engine::Base64::Encode(std::vector<std::uint8_t>(15, 7))}}.dump()},
         {"Error parsing launch sessionID"}},
        {"17 bytes", {.body = nlohmann::json{{"value", Engine::Base64::Encode(std::vector<std::uint8_t>(17, 7))}}.dump()},
         {"Error parsing launch sessionID"}},
        {"not Base64", {.body = R"({"value":"%%%%"})"}, {"Error parsing launch sessionID"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        backend.ClearRequests();
        LaunchApp a(backend, "launch-fail", {});
        // Declared after the app, so the scope is left before that case's app is torn down.
        auto scope = a.h.Enter();
        backend.Script("PUT", Path(), c.answer);
        Launch::Run(kLaunch);
        ASSERT_TRUE(a.Pump([] { return Shown(kFailText); }));
        for (const auto& e : c.errors) a.h.ExpectLogged(e, Engine::LogType::Error);
        // Only the 500 case has a bad status; the other answers fail on their content.
        if (c.answer.status == 500) a.h.ExpectLogged("Coordinated start : Server not OK");
        // A failure resets the status and forgets the id, so it leaves no launch that would refuse
        // the next Run.
        EXPECT_EQ(Launch::Status(), Status::NotStarted);
        EXPECT_FALSE(Launch::Class().launchID);
        EXPECT_FALSE(Shown("Joining session..."));
        a.h.StepFrames(2);
        EXPECT_EQ(Engine::GameObject::Find("CoordinateSessionLaunch"), nullptr);
    }
}

TEST_F(CoordinatedLaunchTest, ALaunchOlderThanTheWindowWhenReadyFailsWithoutAsking) {
    LaunchApp a(backend, "launch-late", {.avatar = false});
    auto scope = a.h.Enter();
    Launch::Run(kLaunch);
    // 119 seconds is still inside the window of 120. The two seconds below make it 121, and only
    // then does the avatar arrive.
    a.h.StepSeconds(119, 0.5);
    EXPECT_EQ(Launch::Status(), Status::Pending) << "still waiting for the avatar";
    a.h.StepSeconds(2, 0.5);
    a.AddAvatar();
    ASSERT_TRUE(a.Pump([] { return Shown(kFailText); }));
    // No request at all shows that the age is checked before the proposal is sent, so a late
    // launch leaves nothing in the store.
    EXPECT_EQ(backend.Count("PUT", Path()), 0u);
    EXPECT_EQ(Launch::Status(), Status::NotStarted);
}

TEST_F(CoordinatedLaunchTest, ASecondRunIsRefusedAndTheFirstGoesOn) {
    LaunchApp a(backend, "launch-twice", {});
    auto scope = a.h.Enter();
    Launch::Run(kLaunch);
    // No frame runs between the two calls, so the first launch is certainly still under way when
    // the second is refused.
    Launch::Run("other-launch");
    a.h.ExpectLogged("Trying to do coordinated launch 'other-launch' but '" + kLaunch + "' is already running",
                     Engine::LogType::Error);
    EXPECT_EQ(Launch::Class().launchID, kLaunch);
    ASSERT_TRUE(a.Pump([] { return Shown("You are the session host"); }));
    EXPECT_EQ(backend.Count("PUT", Path()), 1u);
    // Each launch id has its own key, so a request for the refused launch would show up under this
    // path.
    EXPECT_EQ(backend.Count("PUT", std::string("/concurrency/setnx/") + Launch::LaunchKey("other-launch")), 0u);
}

TEST_F(CoordinatedLaunchTest, IncompleteOnboardingEndsTheLaunchSilently) {
    LaunchApp a(backend, "launch-new-user", {.completed = false});
    auto scope = a.h.Enter();
    Launch::Run(kLaunch);
    // The avatar is there in this test, so the missing "avatar_2" is what ends the launch. It ends
    // without a request, a notice or an error.
    a.h.StepFrames(10);
    EXPECT_EQ(Launch::Status(), Status::NotStarted);
    EXPECT_EQ(backend.Count("PUT", Path()), 0u);
    EXPECT_TRUE(ZorvikTest::NotificationDriver::Shown().empty());
    a.h.ExpectNoErrors();
}

TEST_F(CoordinatedLaunchTest, AJoinByHandEndsTheLaunchForGood) {
    LaunchApp a(backend, "launch-manual", {.avatar = false});
    auto scope = a.h.Enter();
    Launch::Run(kLaunch);
    // Lets the task start and reach its wait for the avatar, so the join below meets a launch that
    // is pending.
    a.h.StepFrames(3);
    std::array<std::uint8_t, 16> elsewhere{};
    elsewhere.fill(0x33);
    // The status is read with no frame in between: the join itself ends the launch, not a later
    // tick of the task.
    SessionConnector::Join(SessionGUID::FromBytes(elsewhere));
    EXPECT_EQ(Launch::Status(), Status::NotStarted);
    // The launch's task must not bring the launch back once it can go on.
    a.AddAvatar();
    // With the avatar back, a task that was still waiting would go on within these frames and send
    // its proposal.
    a.h.StepFrames(30);
    EXPECT_EQ(Launch::Status(), Status::NotStarted);
    EXPECT_EQ(Launch::JoinRequestFlags(), "");
    EXPECT_EQ(backend.Count("PUT", Path()), 0u);
    // A new launch can start afterwards.
    Launch::Run(kLaunch);
    ASSERT_TRUE(a.Pump([] { return Shown("You are the session host"); }));
}

namespace {

// Signed-in apps on the relay, ready for a launch: their profiles have
// finished onboarding, their avatars are there, the object layer holds each
// one's local session in "Lounge".
class CoordinatedLaunchRelayTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        const ZorvikTest::SessionAppOptions ready{
            .profile = {{"completed", {{"onboarding", true}, {"avatar_2", true}}}}};
        a = &AddApp("Ada", ready);
        b = &AddApp("Bea", ready);
        c = &AddApp("Cal", ready);
        ASSERT_TRUE(AllOnline());
    }
    // Each app has a runtime of its own, so the launch state has to be read inside that app's Do.
    static Status LaunchStatus(SessionApp& m) {
        return m.Do([] { return Launch::Status(); });
    }
    // The join request has gone out (the session layer asks for the flags then).
    static bool MarkedRequestSent(SessionApp& m) {
        // There may be no join process at all; while there is one, its account id stays empty
        // until the request is made.
        return m.Do([] {
            const auto& join = SessionConnector::Class().m_currentJoinProcess;
            return join && !join->accountID.empty();
        });
    }
    static bool Has(const std::vector<std::string>& notes, const std::string& text) {
        return std::find(notes.begin(), notes.end(), text) != notes.end();
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    SessionApp* c = nullptr;
};

}  // namespace

TEST_F(CoordinatedLaunchRelayTest, ClientsStartedWithOneLaunchIdMeetInOneSessionWithoutBeingAsked) {
    a->Do([] {
        Launch::Run(kLaunch);
        return 0;
    });
    // A has to be host before B starts, which settles the backend's race and makes B the joiner.
    ASSERT_TRUE(Run([&] { return Has(a->Notes(), "You are the session host"); }));
    b->Do([] {
        Launch::Run(kLaunch);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Has(b->Notes(), "Joining session..."); }));
    // B knew nothing of A's session: it listens for the announce, joins, and
    // A admits it with no prompt.
    bool prompted = false;
    // The condition runs repeatedly, and prompted keeps a prompt seen in any round, even one that
    // has closed again by the end.
    ASSERT_TRUE(Run([&] {
        prompted = prompted || a->OpenPrompt() != nullptr;
        return b->Idle() && MemberOf(*a, *a, *b) && MemberOf(*b, *a, *b);
    }));
    EXPECT_FALSE(prompted);
    // Membership comes before the switch: B still has to finish loading and make A's session its
    // active one.
    EXPECT_TRUE(Run([&] {
        return b->Do([&] {
            return !b->library->IsLoading() && NetObjects::ActiveSession() &&
                   NetObjects::ActiveSession()->info.m_sessionID == SessionApp::Session(*a);
        });
    }));
    EXPECT_FALSE(Has(b->Notes(), kFailText));
    EXPECT_EQ(LaunchStatus(*b), Status::NotStarted) << "the joiner's launch ended with its join";
    EXPECT_EQ(LaunchStatus(*a), Status::Confirmed) << "the host's window is still open";

    // Someone who sends the marker with a proof for another launch id is
    // asked about like anyone else.
    c->Do([&] {
        // C has to know the session before it joins, hence the wait for its session info.
        NetSessions::WatchSession(SessionApp::Session(*a));
        return 0;
    });
    ASSERT_TRUE(Run([&] {
        return c->Do([&] { return NetSessions::GetSessionInfo(SessionApp::Session(*a)) != nullptr; });
    }));
    // Sets up by hand a confirmed launch that starts now, so its window is open and C sends marker
    // and proof as a real joiner would. The proof is made with C's own launch id and so does not
    // fit A's.
    c->Do([&] {
        auto& state = Launch::Class();
        state.launchID = std::string("not-the-launch");
        state.myStatus = Status::Confirmed;
        state.launchStart_s = Engine::Time::realtimeSinceStartup();
        state.joiningForLaunch = true;  // as a launch's own join: the marker stays on
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(Launch::JoinRequestFlags().rfind(":0cj:l", 0), 0u);
        SessionConnector::Join(SessionApp::Session(*a));
        return 0;
    });
    // The flags are read when the request goes out, so joiningForLaunch must stay set until then;
    // cleared earlier, the request could leave without the marker.
    ASSERT_TRUE(Run([&] { return MarkedRequestSent(*c); }));
    c->Do([] {
        Launch::Class().joiningForLaunch = false;
        return 0;
    });
    ASSERT_TRUE(Run([&] { return a->OpenPrompt() != nullptr; }));
    ASSERT_TRUE(a->Select(2));
    // C is also missing from A's members while its request is unanswered, so the check below means
    // something only once the join is over.
    ASSERT_TRUE(Run([&] { return c->Idle(); }));
    EXPECT_FALSE(MemberOf(*a, *a, *c));
}

TEST_F(CoordinatedLaunchRelayTest, ThreeClientsStartedTogetherWithOneLaunchIdMeetInOneSession) {
    // All three start within the same frames; whoever wins the backend's
    // race hosts, the other two join it unasked.
    for (SessionApp* m : {a, b, c})
        m->Do([] {
            Launch::Run(kLaunch);
            return 0;
        });
    std::vector<SessionApp*> hosts;
    ASSERT_TRUE(Run([&] {
        // The condition runs many times and the notes remain, so without clearing, one host would
        // be counted again in each round.
        hosts.clear();
        for (SessionApp* m : {a, b, c})
            if (Has(m->Notes(), "You are the session host")) hosts.push_back(m);
        // Two hosts would never satisfy this, so a split launch fails here when the frames run
        // out.
        return hosts.size() == 1;
    }));
    SessionApp& host = *hosts.front();
    bool prompted = false;
    ASSERT_TRUE(Run([&] {
        prompted = prompted || host.OpenPrompt() != nullptr;
        // Checks all nine pairs: each app's own copy of the host's session must list each of the
        // three, the host included.
        for (SessionApp* m : {a, b, c})
            for (SessionApp* who : {a, b, c})
                if (!MemberOf(*m, host, *who)) return false;
        return a->Idle() && b->Idle() && c->Idle();
    }));
    EXPECT_FALSE(prompted);
    for (SessionApp* m : {a, b, c}) {
        SCOPED_TRACE(m->name);
        EXPECT_FALSE(Has(m->Notes(), kFailText));
        // The pairs above prove that the three are present; the count shows that nobody is listed
        // besides them.
        EXPECT_EQ(m->Do([&] { return NetSessions::GetSessionInfo(SessionApp::Session(host))->GetMemberCount(); }), 3);
    }
}
