// Ids from other people (a seated member's announced account, a backend
// document, a stored file) that try to climb out of their path segment: each
// backend path builder keeps them one segment, and the actions that would send
// them refuse them with one log line and send nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/BackendID.h"
#include "backend/Profile.h"
#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "backend/User.h"
#include "backend/Users.h"
#include "library/records/LibraryFile.h"
#include "people/BlockUser.h"
#include "people/FriendUser.h"
#include "people/IgnoreUser.h"
#include "people/SignedInPeople.h"
#include "people/UnblockUser.h"
#include "people/UnfriendUser.h"

namespace {

using Zorvik::BackendID;
using Zorvik::ServerUtils;

// The label goes into the failure messages in place of the id, which may be empty, hold a NUL or
// run to 10 KiB.
struct HostileId {
    const char* label;
    std::string id;
};

const std::vector<HostileId>& HostileIds() {
    // Built once, on the first call, and shared by the tests through a const reference. The NUL
    // entry passes its length of 5, because building from the literal alone would stop at the NUL
    // and leave just AB.
    static const std::vector<HostileId> ids = {
        {"parent", ".."},
        {"self", "."},
        {"slash", "a/b"},
        {"escaped parent", "%2e%2e"},
        {"empty", ""},
        {"10 KiB", std::string(10 * 1024, 'A')},
        {"NUL", std::string("AB\0CD", 5)},
        {"climbing", "../../user/me"},
        {"query", "ABCD?x=1#y"},
    };
    return ids;
}

// Splits a path at its slashes. The path must start with a slash, which is skipped unchecked:
// "/a/b" gives a and b, and "/a/" gives a and an empty last segment. An empty path makes substr
// throw.
std::vector<std::string> Segments(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = 1;
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
        out.push_back(path.substr(start, slash - start));
    out.push_back(path.substr(start));
    return out;
}

TEST(HostileIdsTest, TheIdFormTakesWhatTheBackendAndStoredDataUseAndNothingThatLeavesASegment) {
    for (const char* ok : {"ABCD1234", "FRIEND01", "owner001", "ACCT-Inviter", "b0b", "GOODFILE00000001",
                           "f_0000000002", "Intro"})
        EXPECT_TRUE(BackendID::IsValid(ok)) << ok;
    // The two lengths either side of the limit pin it down: kMaxLength characters pass and one
    // more is refused.
    EXPECT_TRUE(BackendID::IsValid(std::string(BackendID::kMaxLength, 'Z')));
    EXPECT_FALSE(BackendID::IsValid(std::string(BackendID::kMaxLength + 1, 'Z')));
    // Both checks must refuse the whole list, so the dots that a thread id may hold do not let
    // ".." through.
    for (const auto& [label, id] : HostileIds()) {
        EXPECT_FALSE(BackendID::IsValid(id)) << label;
        EXPECT_FALSE(BackendID::IsValidThread(id)) << label;
    }
    for (const char* bad : {"A B", "ÄB", "A\\B", "A:B", "A\nB"}) EXPECT_FALSE(BackendID::IsValid(bad)) << bad;

    // Dots may join the parts of a thread id. The refused ones below have an empty part in the
    // middle, at the start or at the end, or a slash or percent sign inside a part.
    EXPECT_TRUE(BackendID::IsValidThread("1.0A1B2C3D.9Z8Y7X6W"));
    for (const char* bad : {"1..A", ".1.A", "1.A.", "1.A/B.C", "1.%2e%2e.A"})
        EXPECT_FALSE(BackendID::IsValidThread(bad)) << bad;

    // What the log shows of a refused id stays one short printable line.
    EXPECT_EQ(BackendID::Shown(std::string("A\0\n\"", 4)), "\"A\\x00\\x0A\\x22\"");
    // 10 * 1024 is 10240 bytes: the first 32 characters are shown inside the quotes, and the full
    // size follows them.
    EXPECT_EQ(BackendID::Shown(std::string(10 * 1024, 'A')), "\"" + std::string(32, 'A') + "\" (10240 bytes)");
}

TEST(HostileIdsTest, EveryPathBuilderKeepsAHostileIdOneSegmentThatIsNoDotSegment) {
    // Dots pass through inside a longer segment, so a segment that is exactly "." or ".." needs a
    // case of its own; left bare, it would be resolved as a step in the path.
    EXPECT_EQ(ServerUtils::EscapePathParam(".."), "%2E%2E");
    EXPECT_EQ(ServerUtils::EscapePathParam("."), "%2E");
    EXPECT_EQ(ServerUtils::EscapePathParam("1.A.B"), "1.A.B") << "dots inside a segment stay";

    // Each builder, the segment its id lands in, and the segments it makes.
    struct Builder {
        const char* name;
        std::function<std::string(const std::string&)> build;
        // Counted from 0 in what Segments returns: in /user/OWN00001/friends/X, user is 0 and X is
        // 3, out of 4 segments.
        std::size_t segment;
        std::size_t segments;
    };
    const std::vector<Builder> builders = {
        {"Users::PathOf", [](const std::string& id) { return Zorvik::Users::PathOf(id); }, 1, 3},
        {"Profile::PathOf", [](const std::string& id) { return Zorvik::Profile::PathOf(id); }, 1, 3},
        {"friend state", [](const std::string& id) {
             // The path is spelled out here, so this case exercises EscapePathParam itself; the
             // two numbers after it follow this literal and must change with it.
             return "/user/OWN00001/friends/" + ServerUtils::EscapePathParam(id);
         }, 3, 4},
        {"thread", [](const std::string& id) {
             return "/user/OWN00001/thread/" + ServerUtils::EscapePathParam(id) + "/events";
         }, 3, 5},
    };
    for (const auto& [label, id] : HostileIds()) {
        if (id.empty()) continue;  // refused by the form check before any builder
        for (const Builder& b : builders) {
            SCOPED_TRACE(std::string(label) + " through " + b.name);
            const std::string path = b.build(id);
            const auto segments = Segments(path);
            // An assert, since the lines below index into segments. A slash left unescaped in
            // "a/b" would give one segment too many and stop here.
            ASSERT_EQ(segments.size(), b.segments) << path.substr(0, 80);
            EXPECT_NE(segments[b.segment], ".");
            EXPECT_NE(segments[b.segment], "..");
            EXPECT_EQ(path.find('\0'), std::string::npos);
            EXPECT_EQ(path.find_first_of("?#"), std::string::npos);
            // Escaping must lose nothing. The id "%2e%2e" has to come back as that same text and
            // not as "..", so the percent sign itself must be escaped.
            EXPECT_EQ(ServerUtils::UnEscapePathParam(segments[b.segment]), id);
        }
    }
}

TEST(HostileIdsTest, AFileRecordWithAHostileIdIsNotRead) {
    for (const auto& [label, id] : HostileIds())
        EXPECT_THROW(Zorvik::LibraryFile(nlohmann::json{{"id", id}, {"filename", "a.jpg"}}), std::invalid_argument)
            << label;
    // This record is read without even a filename, so it is the id that makes the records above
    // throw.
    EXPECT_EQ(Zorvik::LibraryFile(nlohmann::json{{"id", "GOODFILE00000001"}}).id, "GOODFILE00000001");
}

class HostileIdActionsTest : public ZorvikTest::SignedInPeople {
protected:
    // Counts warnings and errors together over the whole run, so a caller compares the number
    // before and after a step.
    int Complaints() {
        return static_cast<int>(h.Messages(Engine::LogType::Warning).size() + h.Messages(Engine::LogType::Error).size());
    }
};

TEST_F(HostileIdActionsTest, ActionsOnAHostileIdSendNothingKeepNothingAndLogOneLine) {
    Start();
    ZorvikTest::PumpSeconds(h, 2);
    const std::string own = id;
    struct Action {
        const char* name;
        std::function<void(const std::string&)> run;
    };
    const std::vector<Action> actions = {
        {"block", [](const std::string& a) { EXPECT_EQ(Zorvik::BlockUser::Block(a), nullptr); }},
        {"unblock", [](const std::string& a) { EXPECT_EQ(Zorvik::UnblockUser::Unblock(a), nullptr); }},
        {"unfriend", [](const std::string& a) { EXPECT_EQ(Zorvik::UnfriendUser::Unfriend(a), nullptr); }},
        {"add friend", [](const std::string& a) { EXPECT_EQ(Zorvik::FriendUser::Friend(a, std::string("hi")), nullptr); }},
        {"ignore", [](const std::string& a) { EXPECT_EQ(Zorvik::IgnoreUser::Ignore(a), nullptr); }},
        {"flag", [](const std::string& a) { Zorvik::User::SetFlag(a, "AmbassadorMet"); }},
        {"look up", [this](const std::string& a) { EXPECT_FALSE(app.users->Get(a)); }},
        {"fetch", [this](const std::string& a) {
             // A refusal still owes the callback one empty answer. It must come before Fetch
             // returns: calls is checked at once, and it is a local captured by reference.
             int calls = 0;
             app.users->Fetch(a, [&](const std::optional<Zorvik::User>& u) {
                 ++calls;
                 EXPECT_FALSE(u);
             }, 0);
             EXPECT_EQ(calls, 1);
         }},
        {"watch", [this](const std::string& a) {
             app.users->Watch(a);
             EXPECT_TRUE(app.users->watches.empty());
         }},
    };
    // Cleared once start-up has been pumped through, so that the check at the end sees what was
    // sent from here on.
    backend.ClearRequests();
    for (const auto& [label, hostile] : HostileIds()) {
        for (const Action& action : actions) {
            SCOPED_TRACE(std::string(label) + ": " + action.name);
            // Taken anew for each action. The second pumped after it lets a line logged in a later
            // frame count too, so a silent refusal and a double complaint both fail.
            const int before = Complaints();
            action.run(hostile);
            ZorvikTest::PumpSeconds(h, 1);
            EXPECT_EQ(Complaints() - before, 1) << ::testing::PrintToString(h.Messages(Engine::LogType::Warning));
        }
        // A refused block must not leave a local mark on the id either.
        EXPECT_FALSE(Zorvik::Friends::IsBlocked(hostile)) << label;
    }
    EXPECT_TRUE(h.LogContains("Refused a friend action: the id \"..\" is not in the backend's form",
                              Engine::LogType::Warning));
    EXPECT_TRUE(app.pending->empty()) << "nothing queued for later either";
    // Gives a delayed send time to show up before the requests are examined.
    ZorvikTest::PumpSeconds(h, 5);
    for (const auto& r : backend.Requests()) {
        SCOPED_TRACE(r.method + " " + r.path.substr(0, 80));
        EXPECT_EQ(r.method, "GET");
        // The signed-in account may go on reading its own data meanwhile, so GETs below its own id
        // are allowed; any other path below /user/ fails.
        EXPECT_TRUE(!r.path.starts_with("/user/") || r.path.starts_with("/user/" + own + "/"));
        // This is what "/user/../profile" turns into once the dot segment is resolved.
        EXPECT_NE(r.path, "/profile");
    }
}

TEST_F(HostileIdActionsTest, AnEscapedDotSegmentReachesTheBackendAsOneSegment) {
    // What the HTTP client does with a dot segment, seen from the backend:
    // escaped, ".." is a name inside /user/ and never the parent folder.
    Start();
    backend.ClearRequests();
    auto request = Zorvik::Server::GET(Zorvik::Server::URL() + Zorvik::Users::PathOf(".."), true);
    request->Send();
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return !backend.Requests().empty(); }, 600));
    const auto got = backend.Requests();
    // Exactly one request, so got[0] below exists and is the one sent here.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].path, "/profile");
    EXPECT_EQ(Segments(got[0].path).size(), 3u) << got[0].path;
}

}  // namespace
