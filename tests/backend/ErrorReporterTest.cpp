#include "backend/ErrorReporter.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "backend/Analytics.h"
#include "backend/BackendTestApp.h"
#include "backend/ProfileTestApp.h"
#include "backend/DebugMessage.h"
#include "experiences/ExperienceLibrary.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInProfiles.h"
#include "standin/StandInReports.h"
#include "net/sessions/NetSessions.h"
#include "foundation/BuildInfo.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::LogType;
using Zorvik::DebugMessage;
using Zorvik::ErrorReporter;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpUntil;
using ZorvikTest::StandInReports;

// Records the "Error" category alone, so other analytics events do not disturb the counts.
struct ErrorEvents : Zorvik::IAnalyticsProvider {
    std::vector<std::string> actions;
    void LogScreen(const std::string&) override {}
    void LogEvent(const std::string& category, const std::string& action, const std::optional<std::string>&,
                  std::int64_t) override {
        if (category == "Error") actions.push_back(action);
    }
    void Dispose() override {}
};

// The form's keys in order.
std::vector<std::string> FormKeys(const std::string& body) {
    std::vector<std::string> keys;
    std::size_t at = 0;
    // The bound includes the size so that an empty body or a trailing '&' still yields a last,
    // empty key. For "a=1&" the second round starts at 4, where substr returns an empty string
    // instead of throwing, and the loop then ends.
    while (at <= body.size()) {
        const auto amp = body.find('&', at);
        const std::string pair = body.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
        // Without an '=' the whole pair becomes the key, because find returns npos. For example
        // "to=x&html" gives "to" and "html".
        keys.push_back(pair.substr(0, pair.find('=')));
        if (amp == std::string::npos) break;
        at = amp + 1;
    }
    return keys;
}

// Brings up the backend objects with a reporter, a message sender and an analytics recorder.
// googletest builds a new fixture for each test, so both counters start at zero.
class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        objects = ZorvikTest::AddBackend(backend.URL());
        objects.object->AddComponent<Zorvik::BuildInfo>();
        reporter = objects.object->AddComponent<ErrorReporter>();
        messages = objects.object->AddComponent<DebugMessage>();
        // Set before the first pump, so errors reported while starting up would be recorded too.
        Zorvik::Analytics::SetProvider(events);
        ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
        id = *objects.account->id;
        token = objects.account->token.value_or("");
        // The test on secrets searches request bodies for this token. An empty string is found in
        // any text, so that search would mean nothing without a real token.
        ASSERT_FALSE(token.empty());
    }
    StandInReports& reports() { return backend.Area<StandInReports>(); }

    BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendObjects objects;
    ErrorReporter* reporter = nullptr;
    DebugMessage* messages = nullptr;
    // Shared with Analytics, while the fixture keeps its own reference to read the recorded
    // actions.
    std::shared_ptr<ErrorEvents> events = std::make_shared<ErrorEvents>();
    std::string id, token;
};

TEST_F(ReportsTest, AnErrorReportCarriesTheBuildAccountExperienceAndActiveSessionsButNoSecrets) {
    auto* library = objects.object->AddComponent<Zorvik::ExperienceLibrary>();
    auto* experience = Engine::GameObject::Create("Experience")->AddComponent<Zorvik::Experience>();
    experience->experienceID = "Library";
    library->currentExperience = experience;

    // Two sessions are registered, one joined with a member and one left in its default state. The
    // report should list the joined one alone.
    auto joined = std::make_shared<Zorvik::NetSession>();
    joined->CurrentState = Zorvik::NetSession::State::Joined;
    joined->info.m_sessionID = Zorvik::SessionGUID::MakeNew();
    auto* client = Zorvik::ClientGUID::MakeNew("test");
    Zorvik::NetSession::MemberInfo ann;
    ann.m_accountID = "ABCD1234";
    ann.m_clientID = client;
    ann.m_displayName = "Ann";
    ann.m_clientIndex = 1;
    ann.m_seatingIndex = 2;
    ann.m_clientProductVersion = "2.13.0";
    joined->info.m_members.push_back(ann);
    auto idle = std::make_shared<Zorvik::NetSession>();
    idle->info.m_sessionID = Zorvik::SessionGUID::MakeNew();
    Zorvik::NetSessions::Add(idle);
    Zorvik::NetSessions::Add(joined);

    // Holds the account's real token, a URL with a query and a second line, so one report shows
    // redaction, query removal and the cut to a one-line title.
    const std::string text = "Request failed with token " + token + " at http://host/x?proof=abc\nsecond line";
    reporter->ErrorLogger(text, "Game.d__Load12.MoveNext ()\n", LogType::Error);
    ASSERT_TRUE(PumpUntil(h, [&] { return !reports().ErrorReports().empty(); }, 300));
    const nlohmann::json r = reports().ErrorReports().at(0);

    EXPECT_EQ(r["product"], "com.zorvik.vr");
    EXPECT_EQ(r["platform"], "Android: Google Pixel 7");
    // Only the shape is compared, since the values depend on the build: "r", digits, an
    // underscore, digits, then two words in parentheses.
    EXPECT_TRUE(std::regex_match(r["build"].get<std::string>(), std::regex(R"(r\d+_\d+ \(\S+ \S+\))")))
        << r["build"];
    // The parentheses are empty because this fixture loads no profile, and so there is no name to
    // put in them.
    EXPECT_EQ(r["account"], id + " ()");
    EXPECT_EQ(r["experience"], "Library");
    // The token becomes "[redacted]" and everything after the '?' becomes "...", while the rest of
    // the line stays.
    const std::string cleaned = "Request failed with token [redacted] at http://host/x?...";
    // The message keeps both lines of the text and adds the tidied trace, in which "d__Load12" has
    // shrunk to "Load".
    EXPECT_EQ(r["message"], "Exception thrown: " + cleaned + "\nsecond line\n\nStacktrace: Game.Load.MoveNext ()\n");
    EXPECT_EQ(r["title"], cleaned);
    // The idle session was added first and is still absent, so the selection goes by state and not
    // by position.
    ASSERT_EQ(r["sessions"].size(), 1u);
    const auto& s = r["sessions"][0];
    EXPECT_EQ(s["sessionID"], joined->info.m_sessionID->ToString());
    EXPECT_EQ(s["state"], "Joined");
    EXPECT_EQ(s["memberCount"], 1);
    EXPECT_EQ(s["members"], nlohmann::json::parse(R"([{"accountID":"ABCD1234","clientID":")" + client->ToString() +
                                                   R"(","displayName":"Ann","clientIndex":1,"seatingIndex":2,
                                                   "clientProductVersion":"2.13.0"}])"));
    // Analytics receives the cleaned text too, with its second line but without the prefix and the
    // stack trace.
    EXPECT_EQ(events->actions, (std::vector<std::string>{cleaned + "\nsecond line"}));
    // Covers all requests so far, not just the report. Only bodies are searched, because the token
    // does belong in the Authorization header.
    for (const auto& req : backend.Requests()) EXPECT_EQ(req.body.find(token), std::string::npos) << req.path;
}

TEST_F(ReportsTest, WithNothingLoadedTheExperienceIsAQuestionMarkAndSessionsAreEmpty) {
    reporter->ErrorLogger("boom", "", LogType::Exception);
    ASSERT_TRUE(PumpUntil(h, [&] { return !reports().ErrorReports().empty(); }, 300));
    const nlohmann::json r = reports().ErrorReports().at(0);
    EXPECT_EQ(r["experience"], "?");
    // With no session the key is still there and holds an empty array. An empty trace likewise
    // keeps its label in the message.
    EXPECT_EQ(r["sessions"], nlohmann::json::array());
    EXPECT_EQ(r["message"], "Exception thrown: boom\n\nStacktrace: ");
}

TEST_F(ReportsTest, ErrorReportsStopAtEightPerRun) {
    // All ten calls are made without a pump in between, so no answer can have arrived. The limit
    // has to count reports as they are accepted, not as they complete.
    for (int i = 0; i < 10; ++i) reporter->ErrorLogger("error " + std::to_string(i), "", LogType::Error);
    ASSERT_TRUE(PumpUntil(h, [&] { return reports().ErrorReports().size() == 8; }, 300));
    ZorvikTest::PumpSeconds(h, 2);
    // Shows that the limit lasts: a report made after the first eight have been answered is
    // dropped as well.
    reporter->ErrorLogger("later", "", LogType::Exception);
    ZorvikTest::PumpSeconds(h, 1);
    EXPECT_EQ(reports().ErrorReports().size(), 8u);
    EXPECT_EQ(backend.Count("POST", "/debug/error"), 8u);
    EXPECT_EQ(reporter->reported, 8);
    std::set<std::string> titles;  // the order on the backend is not fixed
    for (const auto& r : reports().ErrorReports()) titles.insert(r["title"].get<std::string>());
    EXPECT_EQ(titles, (std::set<std::string>{"error 0", "error 1", "error 2", "error 3", "error 4", "error 5",
                                             "error 6", "error 7"}));
    // The limit applies to analytics too, so the two dropped errors leave no event.
    EXPECT_EQ(events->actions.size(), 8u);
}

TEST_F(ReportsTest, WarningsPlainLinesAndKnownPlatformFaultsAreNotReportedAndDoNotCount) {
    // The first three are refused for their log type. The others have a type that is normally
    // reported and are refused for their text.
    const std::vector<std::pair<std::string, LogType>> ignored = {
        {"a warning", LogType::Warning},
        {"a line", LogType::Log},
        {"an assert", LogType::Assert},
        {"Fatal signal SIGILL in thread", LogType::Error},
        {"eglCreate: EGL_BAD_ALLOC", LogType::Exception},
        {"Failed opening GI file x", LogType::Error},
        {"Unrecognized message type 1490179237 from peer", LogType::Error},
    };
    for (const auto& [text, type] : ignored) reporter->ErrorLogger(text, "", type);
    ZorvikTest::PumpSeconds(h, 1);
    // Ignored lines use up none of the eight reports, so a flood of them cannot crowd out a real
    // error.
    EXPECT_EQ(reporter->reported, 0);
    EXPECT_EQ(backend.Count("POST", "/debug/error"), 0u);
    EXPECT_TRUE(events->actions.empty());
}

TEST(ErrorReporterTitleTest, TitlesAreTheFirstLineOrForUndescriptiveErrorsTheFirstAppFrame) {
    struct Case {
        const char* name;
        const char* text;
        const char* trace;
        const char* title;
    };
    // In the null reference case the Engine and System frames are skipped and the first remaining
    // frame is trimmed, giving "Zorvik.Menu.Open ()". It follows the exception's name and replaces
    // the generic message. With no such frame the name stands alone.
    const std::vector<Case> cases = {
        {"first line only", "  Something broke\r\nmore detail\n", "", "Something broke"},
        {"null reference: first app frame",
         "NullReferenceException: Object reference not set to an instance of an object",
         "Engine.GameObject.GetComponent ()\nSystem.Collections.List.Get ()\n\tZorvik.Menu.Open () \nZorvik.X ()",
         "NullReferenceException: Zorvik.Menu.Open ()"},
        {"bare key-not-found", "KeyNotFoundException", "Zorvik.Cache.Find ()", "KeyNotFoundException: Zorvik.Cache.Find ()"},
        {"undescriptive without trace", "NullReferenceException", "", "NullReferenceException"},
        {"only runtime frames", "NullReferenceException", "Engine.A ()\nSystem.B ()\n", "NullReferenceException"},
        {"descriptive keeps its text", "Bad thing", "Zorvik.Menu.Open ()", "Bad thing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorReporter::GetTitle(c.text, c.trace), c.title);
    }
}

TEST(ErrorReporterTidyTest, GeneratedNamePartsShrinkToTheirNames) {
    struct Case {
        const char* in;
        const char* out;
    };
    // In "d__Open12." the lead-in and the digits go and "Open" stays. The last two inputs are left
    // as they are: "a__Foo." has no digits before the dot, and "a__Foo1" has no dot after them.
    const std::vector<Case> cases = {
        {"Zorvik.Menu+d__Open12.MoveNext ()", "Zorvik.Menu+Open.MoveNext ()"},
        {"A.c__Iterator0.MoveNext\nB.c__Iterator3.MoveNext\n", "A.Iterator.MoveNext\nB.Iterator.MoveNext\n"},
        // The first replacement makes the second match.
        {"a__Xb__Y1.Z", ".Z"},
        {"no generated parts (here)", "no generated parts (here)"},
        {"lower suffix a__Foo.", "lower suffix a__Foo."},
        {"ends open a__Foo1", "ends open a__Foo1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ErrorReporter::TidyStacktrace(c.in), c.out);
    }
    // A long trace is tidied without exhausting the stack (a recursive
    // matcher would).
    std::string longTrace;
    // Each line has 20 characters, so the input is 80,000 characters long with 4000 places to
    // replace.
    for (int i = 0; i < 4000; ++i) longTrace += "x.d__Step9.MoveNext\n";
    std::string tidied;
    for (int i = 0; i < 4000; ++i) tidied += "x.Step.MoveNext\n";
    EXPECT_EQ(ErrorReporter::TidyStacktrace(longTrace), tidied);
}

TEST_F(ReportsTest, ADebugMessageIsAFormWithItsFieldsInOrderAndOptionalOnesOnlyWhenGiven) {
    messages->Send("Title", "Hello & bye");
    // This overload takes the recipient first and the HTML last. Those two become the "to" and
    // "html" fields, which the shorter call leaves out entirely.
    messages->Send("dev@example.com", "T2", "M2", "<b>hi</b>");
    ASSERT_TRUE(PumpUntil(h, [&] { return messages->sent == 2; }, 300));
    ASSERT_EQ(reports().DebugMessages().size(), 2u);
    auto bodies = reports().DebugMessages();
    // The two posts may arrive in either order. The one without the optional fields is shorter, so
    // sorting by length puts it first.
    std::sort(bodies.begin(), bodies.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    EXPECT_EQ(FormKeys(bodies[0]), (std::vector<std::string>{"product", "platform", "build", "message", "title", "account"}));
    EXPECT_EQ(FormKeys(bodies[1]),
              (std::vector<std::string>{"product", "platform", "build", "message", "title", "account", "html", "to"}));
    const auto first = StandInReports::ParseForm(bodies[0]);
    // The '&' has to be escaped on the way. Sent raw, it would split the message and show up as an
    // extra key in the list above.
    EXPECT_EQ(first.at("message"), "Hello & bye");
    EXPECT_EQ(first.at("title"), "Title");
    EXPECT_EQ(first.at("account"), id + " ()");
    const auto second = StandInReports::ParseForm(bodies[1]);
    EXPECT_EQ(second.at("to"), "dev@example.com");
    EXPECT_EQ(second.at("html"), "<b>hi</b>");
    EXPECT_EQ(backend.Requests().back().Header("Authorization"), "Zorvik " + token);
}

TEST_F(ReportsTest, AFieldWithoutAValueIsLeftOutWithAnError) {
    messages->Send(std::nullopt, "body");
    ASSERT_TRUE(PumpUntil(h, [&] { return reports().DebugMessages().size() == 1; }, 300));
    h.ExpectLogged("Error setting field 'title' to '': the value is none", LogType::Error);
    // The message still goes out, with the remaining fields in their usual order. An absent title
    // costs its own field, not the whole form.
    EXPECT_EQ(FormKeys(reports().DebugMessages()[0]),
              (std::vector<std::string>{"product", "platform", "build", "message", "account"}));
}

TEST_F(ReportsTest, DebugMessagesStopAtEightEvenWhenStartedTogetherAndFailuresCount) {
    // Applies to one request, so one of the eight sends fails and the other seven are stored.
    backend.Script("POST", "/debug/message", {.status = 500, .body = R"({"message":"BROKEN"})"});
    for (int i = 0; i < 10; ++i) messages->Send("t" + std::to_string(i), "m");
    // The failed send is part of this count, so a failure uses up one of the eight and is not made
    // good by another message.
    ASSERT_TRUE(PumpUntil(h, [&] { return messages->sent == 8; }, 300));
    ZorvikTest::PumpSeconds(h, 1);
    messages->Send("late", "m");
    ZorvikTest::PumpSeconds(h, 1);
    EXPECT_EQ(backend.Count("POST", "/debug/message"), 8u);
    EXPECT_EQ(reports().DebugMessages().size(), 7u) << "the failed one is not stored";
    EXPECT_EQ(messages->sent, 8);
    const auto warnings = ZorvikTest::LinesContaining(h.runtime(), "Failed to send debug message:");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Failed to send debug message:"), std::string::npos);
    // rfind with position 0 looks for the text at the very start. A result other than 0 means the
    // line does not begin with the colon followed by a blank.
    EXPECT_NE(warnings[0].rfind("Failed to send debug message: ", 0), 0u) << "no blank after the colon";
}

TEST(ReportsAccountTest, ReportsNameTheAccountByItsIdAndProfileName) {
    BackendStandIn backend;
    backend.Start();
    ZorvikTest::RuntimeHarness h;
    auto o = ZorvikTest::AddProfileBackend(backend.URL(), false);
    auto* reporter = o.backend.object->AddComponent<ErrorReporter>();
    auto* messages = o.backend.object->AddComponent<DebugMessage>();
    ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
    const std::string id = *o.backend.account->id;
    // The profile is stored under the account id, so it can be set only after the server is ready
    // and the id is known.
    backend.Area<ZorvikTest::StandInProfiles>().SetProfile(id, {{"name", "Ann Lee"}});
    // Reporting before the name has reached the client would give empty parentheses, as in the
    // tests above.
    ASSERT_TRUE(PumpUntil(h, [&] { return o.profile->profileName() == "Ann Lee"; }, 3000));

    reporter->ErrorLogger("boom", "", LogType::Error);
    messages->Send("t", "m");
    auto& reports = backend.Area<StandInReports>();
    ASSERT_TRUE(PumpUntil(h, [&] { return !reports.ErrorReports().empty() && messages->sent == 1; }, 300));
    EXPECT_EQ(reports.ErrorReports()[0]["account"], id + " (Ann Lee)");
    EXPECT_EQ(StandInReports::ParseForm(reports.DebugMessages().at(0)).at("account"), id + " (Ann Lee)");
}

}  // namespace
