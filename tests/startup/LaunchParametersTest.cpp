/*
 * Checks how a launch link is taken apart and sent to the part of the app it names. LaunchResource
 * first tests the overall form of the text, then looks for a handler that matches the path, and
 * passes it the id and the optional action. Simple links are judged by their log line. Experience
 * and session links run against a real library or connector, so their loading state, join process
 * and notifications are checked too. Launch does the same for a link stored earlier with
 * SetResource.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "backend/ServerUtils.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceWorld.h"
#include "foundation/LocalString.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "startup/LaunchParameters.h"
#include "support/NotificationDriver.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::LaunchParameters;
using Zorvik::Notifications;
using Engine::LogType;

// Sixteen bytes, the size a session id must have. All of them differ, so a swapped or lost byte
// would show in the hex text below.
constexpr std::array<std::uint8_t, 16> kSession = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                                   0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
// The same bytes in the form the connector logs, which lets a test see that the id in the link was
// decoded correctly.
const std::string kSessionHex = "0123456789abcdeffedcba9876543210";

std::string SessionText() { return Zorvik::ServerUtils::ToBase64URL(kSession); }

// An id without a text gives an empty string here instead of failing on an empty optional.
std::string Text(Zorvik::LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(""); }

// The session registry and connector, as the backend template places them.
void PlaceSessionConnector(ZorvikTest::RuntimeHarness& h) {
    // Session links need a connector to act on and a driver that records the notices shown, so
    // both are in place and one frame has run before a link is launched.
    h.Build([] {
        ZorvikTest::NotificationDriver::Add();
        auto* object = Engine::GameObject::Create("Sessions");
        object->AddComponent<Zorvik::NetSessions>();
        object->AddComponent<Zorvik::SessionConnector>();
    });
    ZorvikTest::NotificationDriver::Resume();
    h.StepFrames(1);
}

// Two errors are told apart. "Resource not recognised" means the text as a whole has the wrong
// form, such as a missing leading slash or a query other than a single action. "No handler found"
// means the form is right but no path pattern fits, as with the hyphen in "/user/a-b".
TEST(LaunchParameters, EachPathGoesToItsHandler) {
    struct Case {
        std::string resource;
        std::string line;
        LogType type;
    };
    // Action names are case-sensitive: "Join" is read as none, the same as no action at all.
    // "view" is understood as an action, but events have no use for it. The friends link ignores
    // its action.
    const std::vector<Case> cases = {
        {"/friends/online", "LaunchParameter: Been told to view online friends", LogType::Log},
        {"/friends/online?action=host", "LaunchParameter: Been told to view online friends", LogType::Log},
        {"/user/AB12CD34", "LaunchParameter: Been told to view user ID AB12CD34", LogType::Log},
        {"/event/e_1?action=spectate", "LaunchParameter: Been told to spectate event ID e_1", LogType::Log},
        {"/event/e_1?action=join", "LaunchParameter: Been told to join event ID e_1", LogType::Log},
        {"/event/e_1?action=host", "LaunchParameter: Been told to host event ID e_1", LogType::Log},
        {"/event/e_1", "LaunchParameter: Don't know how to none event ID e_1", LogType::Error},
        {"/event/e_1?action=view", "LaunchParameter: Don't know how to view event ID e_1", LogType::Error},
        {"/event/e_1?action=Join", "LaunchParameter: Don't know how to none event ID e_1", LogType::Error},
        {"/events", "LaunchParameter: Been told to view events", LogType::Log},
        {"/messages/thread/t9", "LaunchParameter: Been told to go to thread ID t9", LogType::Log},
        {"/file/f00d", "LaunchParameter: Been told to go to file ID f00d", LogType::Log},
        // Ids outside word characters, wrong queries, no leading slash.
        {"/user/a-b", "No handler found for resource /user/a-b", LogType::Error},
        {"/file/a.b", "No handler found for resource /file/a.b", LogType::Error},
        {"/nowhere", "No handler found for resource /nowhere", LogType::Error},
        {"/user/x?action=join&y=1", "Resource not recognised: /user/x?action=join&y=1", LogType::Error},
        {"/user/x?other=join", "Resource not recognised: /user/x?other=join", LogType::Error},
        {"user/x", "Resource not recognised: user/x", LogType::Error},
        {"", "Resource not recognised: ", LogType::Error},
    };
    for (const Case& c : cases) {
        // A new runtime for each link, so that the count of captured lines below covers this link
        // alone.
        ZorvikTest::RuntimeHarness h;
        LaunchParameters::LaunchResource(c.resource);
        EXPECT_TRUE(h.LogContains(c.line, c.type)) << c.resource << "\n" << ::testing::PrintToString(h.Messages());
        // A second line would mean that two handlers took the same link, or that a handled link
        // was also reported as an error.
        EXPECT_EQ(h.Captured().size(), 1u) << c.resource << ": one line only";
    }
}

TEST(LaunchParameters, AnExperienceLinkLoadsItWhateverTheAction) {
    for (const char* resource : {"/experience/Lounge", "/experience/Lounge?action=view"}) {
        SCOPED_TRACE(resource);
        // Declared before the harness, which reads from this path, so the resources are still
        // there when the harness is torn down.
        ZorvikTest::ExperienceResources resources;
        ZorvikTest::RuntimeHarness h(ZorvikTest::HarnessOptions{.resourcesPath = resources.path()});
        Zorvik::ExperienceLibrary* library = nullptr;
        h.Build([&] {
            ZorvikTest::NotificationDriver::Add();
            auto* go = Engine::GameObject::Create("ExperienceLibrary");
            // Loading an experience changes the scene. Without this mark the library would be
            // destroyed along with the scene it was created in, in the middle of its own load.
            Engine::Object::DontDestroyOnLoad(go);
            library = go->AddComponent<Zorvik::ExperienceLibrary>();
        });
        ZorvikTest::NotificationDriver::Resume();
        h.StepFrames(1);
        LaunchParameters::LaunchResource(resource);
        h.ExpectLogged("LaunchParameter: Been told to go to experience ID Lounge");
        EXPECT_EQ(ZorvikTest::NotificationDriver::Shown(),
                  std::vector<std::string>{Text(Zorvik::LocalizedStrings::Notifications_ViewingDestination)});
        // Loading starts within the call but takes many frames, so the state is checked now and
        // the result after a wait of at most 1200 frames.
        EXPECT_TRUE(library->IsLoading());
        ASSERT_TRUE(h.RunUntil([&] { return !library->IsLoading(); }, 1200));
        // The id, the experience object and the loaded scene are checked separately, since any one
        // of them could be set without the others.
        EXPECT_EQ(library->currentExperienceID, "Lounge");
        ASSERT_TRUE(library->currentExperience);
        EXPECT_EQ(library->currentExperience->experienceID, "Lounge");
        EXPECT_TRUE(Engine::SceneManager::GetSceneByName("Lounge").isLoaded());
        // This world has no avatar: the loader fades in without one.
        EXPECT_EQ(h.Messages(LogType::Error),
                  std::vector<std::string>{"Timed out waiting for avatar to exist - fade in anyway"});
    }
}

TEST(LaunchParameters, AnExperienceLinkThisBuildCannotLoadChangesNothing) {
    ZorvikTest::RuntimeHarness h;
    // There is no library yet, so the link has the right form and finds its handler, and the
    // handler then fails with its own reason.
    LaunchParameters::LaunchResource("/experience/Lounge");
    h.ExpectLogged("Error handling resource /experience/Lounge: no experience library to load Lounge",
                   LogType::Error);
    Zorvik::ExperienceLibrary* library = nullptr;
    h.Build([&] { library = Engine::GameObject::Create("ExperienceLibrary")->AddComponent<Zorvik::ExperienceLibrary>(); });
    h.StepFrames(1);
    // Taken before the link is followed, because the check is that the id stays unchanged,
    // whatever it was at the start.
    const std::string before = library->currentExperienceID;
    LaunchParameters::LaunchResource("/experience/Nowhere");
    h.ExpectLogged("ExperienceLibrary - experience not available: Nowhere", LogType::Error);
    EXPECT_FALSE(library->IsLoading());
    EXPECT_EQ(library->currentExperienceID, before);
}

// A link to the avatar editor's private room, or to an id this build does
// not list, is refused with a word to the user; nothing loads.
TEST(LaunchParameters, ALinkToThePrivateRoomOrAnUnlistedExperienceIsRefusedWithAMessage) {
    // All three ids get the same log line and the same notice, so the answer does not tell the
    // private room apart from an id that does not exist.
    for (const char* id : {"Customisation", "Nowhere", "Bandstand"}) {
        SCOPED_TRACE(id);
        ZorvikTest::ExperienceResources resources;
        ZorvikTest::RuntimeHarness h(ZorvikTest::HarnessOptions{.resourcesPath = resources.path()});
        Zorvik::ExperienceLibrary* library = nullptr;
        h.Build([&] {
            ZorvikTest::NotificationDriver::Add();
            auto* go = Engine::GameObject::Create("ExperienceLibrary");
            Engine::Object::DontDestroyOnLoad(go);
            library = go->AddComponent<Zorvik::ExperienceLibrary>();
        });
        ZorvikTest::NotificationDriver::Resume();
        h.StepFrames(1);
        const std::string before = library->currentExperienceID;
        LaunchParameters::LaunchResource(std::string("/experience/") + id);
        h.ExpectLogged(std::string("ExperienceLibrary - experience not available: ") + id, LogType::Error);
        EXPECT_EQ(ZorvikTest::NotificationDriver::Shown(),
                  std::vector<std::string>{LaunchParameters::kExperienceRefusedText});
        EXPECT_FALSE(library->IsLoading());
        // Gives a load that was wrongly started time to show itself; a check straight after the
        // call could miss it.
        h.StepFrames(30);
        EXPECT_EQ(library->currentExperienceID, before);
    }
}

TEST(LaunchParameters, ASessionLinkGoesToTheSessionConnectorWithOrWithoutPadding) {
    const std::string padded = SessionText();
    // Base64 turns each three bytes into four characters. Sixteen bytes are five full groups and
    // one byte over: 20 characters, two more for the last byte, and two of padding, 24 in all.
    // This alphabet writes the padding as dots.
    ASSERT_EQ(padded.substr(padded.size() - 2), "..") << "16 bytes end in two padding characters";
    // The same id as 22 characters, without its padding; it must lead to the same session.
    const std::string bare = padded.substr(0, padded.size() - 2);
    for (const std::string& id : {padded, bare}) {
        for (const std::string action : {"join", "spectate"}) {
            SCOPED_TRACE(action + " " + id);
            ZorvikTest::RuntimeHarness h;
            PlaceSessionConnector(h);
            LaunchParameters::LaunchResource("/session/" + id + "?action=" + action);
            // A reference to the connector's own field, so the checks below see the state the link
            // has just left there.
            const auto& process = Zorvik::SessionConnector::Class().m_currentJoinProcess;
            // The two actions differ when the session's record has not arrived: join gives up at
            // once and leaves no process, while spectate keeps one open.
            if (action == "join") {
                h.ExpectLogged("LaunchParameter: Been told to join session ID " + id);
                // Joining needs the session's record, which a link at start-up precedes.
                h.ExpectLogged("Trying to join session ID " + std::string(kSessionHex) +
                               ", but client hasn't received the session info");
                EXPECT_EQ(process, nullptr);
                const auto shown = ZorvikTest::NotificationDriver::Shown();
                ASSERT_FALSE(shown.empty());
                // Only the first notice is compared; others may follow it, as the join does not
                // succeed.
                EXPECT_EQ(shown.front(), Text(Zorvik::LocalizedStrings::Notifications_JoiningSession));
            } else {
                h.ExpectLogged("LaunchParameter: Been told to spectate session ID " + id);
                // Spectating waits for the record.
                ASSERT_NE(process, nullptr);
                ASSERT_NE(process->sessionID, nullptr);
                // The waiting process must hold the decoded id, since that is what a record
                // arriving later would be matched by.
                EXPECT_EQ(process->sessionID->ToString(), kSessionHex);
                EXPECT_EQ(ZorvikTest::NotificationDriver::Shown(),
                          std::vector<std::string>{Text(Zorvik::LocalizedStrings::Notifications_SpectatingSession)});
            }
        }
    }
}

// Unlike an event link, which logs an error for an action it cannot use, a session link stays
// silent: no log line, no process, no notice.
TEST(LaunchParameters, ASessionLinkWithoutJoinOrSpectateDoesNothing) {
    for (const char* query : {"", "?action=host", "?action=view", "?action=other"}) {
        ZorvikTest::RuntimeHarness h;
        PlaceSessionConnector(h);
        // Setting up the connector may log lines of its own, which would spoil the check for an
        // empty log.
        h.ClearLog();
        LaunchParameters::LaunchResource("/session/" + SessionText() + query);
        EXPECT_TRUE(h.Captured().empty()) << query << ::testing::PrintToString(h.Messages());
        EXPECT_EQ(Zorvik::SessionConnector::Class().m_currentJoinProcess, nullptr);
        EXPECT_TRUE(ZorvikTest::NotificationDriver::Shown().empty());
    }
}

TEST(LaunchParameters, ASessionIdThatIsNotSixteenBytesOfBase64IsAHandlerError) {
    // One byte too few and one too many. Fifteen bytes encode to 20 characters, but seventeen give
    // 24, the same length as a valid padded id, so the text has to be decoded before its size can
    // be judged.
    const std::array<std::uint8_t, 15> fifteen{};
    const std::array<std::uint8_t, 17> seventeen{};
    // In the third entry, 21 characters are five groups of four and one left over. A single
    // character carries six bits, too few for a byte, so no input encodes to that length.
    const std::vector<std::string> ids = {
        Zorvik::ServerUtils::ToBase64URL(fifteen),
        Zorvik::ServerUtils::ToBase64URL(seventeen),
        SessionText().substr(0, 21),   // a length Base64 cannot have
        "AAAA.AAAAAAAAAAAAAAAAA",      // padding inside the text
        "AAAAAAAAAAAAAAAAAAAAAA...",   // too much padding
    };
    for (const std::string& id : ids) {
        ZorvikTest::RuntimeHarness h;
        const std::string resource = "/session/" + id + "?action=join";
        LaunchParameters::LaunchResource(resource);
        // The reason after the colon differs from id to id, so just the start of the line is
        // compared.
        bool found = false;
        for (const auto& line : h.Messages(LogType::Error))
            found = found || line.rfind("Error handling resource " + resource + ": ", 0) == 0;
        EXPECT_TRUE(found) << id << ::testing::PrintToString(h.Messages());
        EXPECT_TRUE(ZorvikTest::NotificationDriver::Shown().empty()) << id;
    }
}

TEST(LaunchParameters, LaunchFollowsThePendingResourceOnlyWhenSet) {
    ZorvikTest::RuntimeHarness h;
    // With no link stored, Launch must do nothing and log nothing, which is the ordinary start of
    // the app.
    LaunchParameters::Launch();
    EXPECT_TRUE(h.Captured().empty());
    LaunchParameters::SetResource("/events");
    LaunchParameters::Launch();
    h.ExpectLogged("LaunchParameter: Been told to view events");
    EXPECT_TRUE(LaunchParameters::resource()) << "kept after it was followed";
}

TEST(LaunchParameters, AnOverlongLinkIsRejectedUnparsed) {
    ZorvikTest::RuntimeHarness h;
    // The id consists of word characters, so apart from its 200,006 characters the link would fit
    // the user pattern. Length alone gets it refused, and with the error for a wrong form, not the
    // one for a missing handler.
    const std::string resource = "/user/" + std::string(200000, 'a');
    LaunchParameters::LaunchResource(resource);
    ASSERT_EQ(h.Messages(LogType::Error).size(), 1u);
    // Only the start is compared, so the test does not depend on how much of the long link is
    // repeated in the log.
    EXPECT_EQ(h.Messages(LogType::Error)[0].rfind("Resource not recognised: ", 0), 0u);
}

}  // namespace
