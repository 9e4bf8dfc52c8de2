// What each kind of backend answer does to the three kinds of request the
// app repeats by itself: the online monitor's "/about", a server document
// and a pending update row. For every answer: whether the backend still
// counts as online, what the app logs about it, and whether (and when) the
// request is made again. Only a transport failure marks the backend
// offline; an answer whose body is not the JSON a caller reads fails that
// caller's reading, and a bodyless or text success is still a success.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/BackendTestApp.h"
#include "backend/ProfileTestApp.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInProfiles.h"
#include "foundation/Handler.h"
#include "foundation/ObjectSync.h"
#include "platform/engine/Time.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::LogType;
using nlohmann::json;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpSeconds;
using ZorvikTest::PumpUntil;
using ZorvikTest::ScriptedAnswer;

constexpr const char* kTls = "A secure connection to the server could not be made.";

struct Answer {
    const char* name;
    ScriptedAnswer answer;
};

// The answers every row is shown, in the order of the rows' expectations.
const std::vector<Answer>& Answers() {
    static const std::vector<Answer> kAnswers = {
        {"200 JSON", {.body = R"({"v":2})"}},
        {"200 text", {.body = "<html>portal</html>", .contentType = "text/html"}},
        {"200 empty", {.body = ""}},
        {"204", {.status = 204, .contentType = ""}},
        {"304", {.status = 304, .contentType = ""}},
        {"401", {.status = 401, .body = R"({"message":"UNAUTHORIZED"})"}},
        {"404", {.status = 404, .body = R"({"message":"NOT_FOUND"})"}},
        {"500", {.status = 500, .body = R"({"message":"BROKEN"})"}},
        {"cut connection", {.drop = true}},
    };
    return kAnswers;
}

// When the request is made again after the answer was handled: within
// [from_s, to_s] seconds, or not within the watch (none).
using Window = std::optional<std::pair<double, double>>;
constexpr double kWatch_s = 13;

struct Outcome {
    bool online;
    std::vector<std::pair<LogType, std::string>> logged;  // the lines about it
    Window repeat;
    bool delivered = false;  // the document reached its subscriber / the row left the queue
};

// Lines that report on a request's answer, with their type.
std::vector<std::pair<LogType, std::string>> AnswerLines(ZorvikTest::RuntimeHarness& h) {
    static const char* const kPrefixes[] = {"Rechecking server",  "Server offline",      "Can't sync",
                                            "Didn't get a valid", "Unauthorised access", "Sync aborted"};
    std::vector<std::pair<LogType, std::string>> out;
    for (LogType type : {LogType::Log, LogType::Warning, LogType::Error})
        for (const auto& m : h.Messages(type))
            for (const char* p : kPrefixes)
                if (m.rfind(p, 0) == 0) out.emplace_back(type, m);
    return out;
}

// Seconds until the count of a request grows, or none within the watch.
std::optional<double> NextRequest(ZorvikTest::RuntimeHarness& h, const std::function<std::size_t()>& count) {
    const std::size_t before = count();
    const double start = Engine::Time::unscaledTime();
    const int frames = static_cast<int>(kWatch_s / ZorvikTest::RuntimeHarness::kFrame);
    int frame = 0;
    bool seen = false;
    PumpUntil(h, [&] { return (seen = count() > before) || frame++ >= frames; }, frames + 2);
    if (!seen) return std::nullopt;
    return Engine::Time::unscaledTime() - start;
}

void ExpectOutcome(ZorvikTest::RuntimeHarness& h, const Outcome& expected, bool online,
                   const std::vector<std::pair<LogType, std::string>>& logged, std::optional<double> repeatedAfter,
                   bool delivered) {
    EXPECT_EQ(online, expected.online);
    EXPECT_EQ(logged, expected.logged);
    EXPECT_EQ(delivered, expected.delivered);
    if (!expected.repeat) {
        EXPECT_FALSE(repeatedAfter) << "asked again after " << *repeatedAfter << " s";
    } else if (!repeatedAfter) {
        ADD_FAILURE() << "not asked again within " << kWatch_s << " s";
    } else {
        EXPECT_GE(*repeatedAfter, expected.repeat->first);
        EXPECT_LE(*repeatedAfter, expected.repeat->second);
    }
    h.ExpectNoErrors();
}

// The answer's scripts: a cut connection cuts every attempt (the client may
// try a GET again on a fresh connection), until the scripts are cleared.
void Script(BackendStandIn& backend, const std::string& method, const std::string& path, const Answer& a) {
    backend.Script(method, path, a.answer, a.answer.drop ? -1 : 1);
}

TEST(BackendAnswers, AboutIsJudgedByItsStatusAlone) {
    const Window fiveSeconds = std::make_pair(4.9, 5.6);
    const auto offline = [](const std::string& why) {
        return std::vector<std::pair<LogType, std::string>>{{LogType::Log, "Server offline: " + why}};
    };
    const std::vector<Outcome> outcomes = {
        {true, {}, std::nullopt},
        {true, {}, std::nullopt},
        {true, {}, std::nullopt},
        {true, {}, std::nullopt},
        {false, offline("Status code 304"), fiveSeconds},
        {false, offline("UNAUTHORIZED"), fiveSeconds},
        {false, offline("NOT_FOUND"), fiveSeconds},
        {false, offline("BROKEN"), fiveSeconds},
        {false, {}, fiveSeconds},  // filled in below: the URL is known only at run time
    };
    ASSERT_EQ(outcomes.size(), Answers().size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const Answer& a = Answers()[i];
        SCOPED_TRACE(a.name);
        BackendStandIn backend;
        backend.Start();
        ZorvikTest::RuntimeHarness h;
        auto objects = ZorvikTest::AddBackend(backend.URL(), {.status = true, .account = false});
        ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::ServerStatus::Online(); }, 600));
        Outcome expected = outcomes[i];
        if (a.answer.drop)
            expected.logged = {{LogType::Log, "Rechecking server: GET " + backend.URL() + "/about failed: " + kTls},
                               {LogType::Log, "Server offline: " + std::string(kTls)}};

        h.ClearLog();
        Script(backend, "GET", "/about", a);
        bool answered = false;
        objects.status->ForceOnlineCheck([&](bool) { answered = true; });
        ASSERT_TRUE(PumpUntil(h, [&] { return answered; }, 600));
        const bool online = Zorvik::ServerStatus::Online();
        const auto logged = AnswerLines(h);
        backend.ClearScripts();
        const auto again = NextRequest(h, [&] { return backend.Count("GET", "/about"); });
        ExpectOutcome(h, expected, online, logged, again, false);
    }
}

TEST(BackendAnswers, ADocumentFailsOnlyItsOwnReadingUnlessTheConnectionIsCut) {
    const Window nextPass = std::make_pair(0.5, 2.5), afterTenSeconds = std::make_pair(9.5, 12.5),
                 onceBack = std::make_pair(0.0, 8.0);
    // Filled in with the document's URL and path at run time.
    const auto outcomes = [&](const std::string& url, const std::string& path) {
        using Lines = std::vector<std::pair<LogType, std::string>>;
        const auto notJson = [&](const std::string& text) {
            return Lines{{LogType::Warning, "Didn't get a valid JSON document from " + path + ": " + text}};
        };
        const auto cantSync = [&](const std::string& why) {
            return Lines{{LogType::Warning, "Can't sync " + url + ": " + why}};
        };
        Lines unauthorised = cantSync("UNAUTHORIZED");
        unauthorised.emplace_back(LogType::Warning,
                                  "Unauthorised access attempt for " + path + " - unsubscribing and voiding handlers.");
        return std::vector<Outcome>{
            {true, {}, std::nullopt, true},
            {true, notJson("<html>portal</html>"), afterTenSeconds},
            {true, notJson(""), afterTenSeconds},
            {true, notJson(""), afterTenSeconds},
            {true, {}, std::nullopt},
            {true, unauthorised, std::nullopt},
            {true, cantSync("NOT_FOUND"), nextPass},
            {true, cantSync("BROKEN"), nextPass},
            {false,
             Lines{{LogType::Log, "Rechecking server: GET " + url + " failed: " + kTls},
                   {LogType::Warning, "Can't sync " + url + ": " + kTls}},
             onceBack},
        };
    };
    for (std::size_t i = 0; i < Answers().size(); ++i) {
        const Answer& a = Answers()[i];
        SCOPED_TRACE(a.name);
        BackendStandIn backend;
        backend.Start();
        ZorvikTest::RuntimeHarness h;
        auto objects = ZorvikTest::AddBackend(backend.URL(), {.status = true, .account = true, .documents = true});
        ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
        const std::string path = "/user/" + *objects.account->id + "/threads";
        const Outcome expected = outcomes(backend.URL() + path, path).at(i);

        backend.SetDocument(path, R"({"v":1})");
        std::vector<json> delivered;
        struct Receiver {
            std::vector<json>* into;
            void On(const void*, Zorvik::DocumentState& s) { into->push_back(s.document); }
        } receiver{&delivered};
        objects.documents->Subscribe(path, 30, Zorvik::MakeHandler(&receiver, &Receiver::On));
        ASSERT_TRUE(PumpUntil(h, [&] { return delivered.size() == 1; }, 300));

        // Stale at once; asked again once 10 s have passed since that answer.
        h.ClearLog();
        Script(backend, "GET", path, a);
        objects.documents->Refresh(path);
        const auto gets = [&] { return backend.Count("GET", path); };
        const std::size_t before = gets();
        ASSERT_TRUE(PumpUntil(h, [&] { return gets() > before; }, 15 * 60));
        PumpSeconds(h, 0.1);
        const bool online = Zorvik::ServerStatus::Online();
        const auto logged = AnswerLines(h);
        const bool got = delivered.size() == 2 && delivered[1] == json{{"v", 2}};
        backend.ClearScripts();
        const auto again = NextRequest(h, gets);
        ExpectOutcome(h, expected, online, logged, again, got);
        EXPECT_EQ(objects.documents->IsSubscribed(path), a.answer.status != 401);
    }
}

TEST(BackendAnswers, AnUpdateRowAnsweredWithAnySuccessIsDeliveredOnce) {
    const Window nextRound = std::make_pair(1.5, 4.5), onceBack = std::make_pair(0.0, 10.0);
    using Lines = std::vector<std::pair<LogType, std::string>>;
    const auto aborted = [](const std::string& why) { return Lines{{LogType::Warning, "Sync aborted: " + why}}; };
    const std::vector<Outcome> outcomes = {
        {true, {}, std::nullopt, true},
        {true, {}, std::nullopt, true},
        {true, {}, std::nullopt, true},
        {true, {}, std::nullopt, true},
        {true, aborted("Status code 304"), nextRound},
        {true, aborted("UNAUTHORIZED"), nextRound},
        {true, aborted("NOT_FOUND"), nextRound},
        {true, aborted("BROKEN"), nextRound},
        {false, {}, onceBack},  // filled in below: the URL is known only at run time
    };
    ASSERT_EQ(outcomes.size(), Answers().size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const Answer& a = Answers()[i];
        SCOPED_TRACE(a.name);
        BackendStandIn backend;
        backend.Start();
        ZorvikTest::RuntimeHarness h;
        auto app = ZorvikTest::AddProfileBackend(backend.URL());
        ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
        const std::string id = *app.backend.account->id;
        backend.Area<ZorvikTest::StandInProfiles>().SetProfile(id, {{"completed", json::object()}});
        ASSERT_TRUE(PumpUntil(h, [&] {
            auto loaded = Zorvik::ObjectSync::Get<Zorvik::Profile::Loaded>();
            return loaded && loaded->value() == id;
        }, 300));
        const std::string path = "/user/" + id + "/update";
        Outcome expected = outcomes[i];
        if (a.answer.drop)
            expected.logged = {{LogType::Log, "Rechecking server: POST " + backend.URL() + path + " failed: " + kTls},
                               {LogType::Warning, "Sync aborted: " + std::string(kTls)}};

        h.ClearLog();
        Script(backend, "POST", path, a);
        app.profile->SetCompleted("a");
        ASSERT_TRUE(PumpUntil(h, [&] {
            return h.LogContains("Finished updating profile") || !ZorvikTest::LinesContaining(h.runtime(), "Sync aborted").empty();
        }, 15 * 60));
        const bool online = Zorvik::ServerStatus::Online();
        const auto logged = AnswerLines(h);
        const bool delivered = app.pending->empty();
        backend.ClearScripts();
        const auto again = NextRequest(h, [&] { return backend.Count("POST", path); });
        ExpectOutcome(h, expected, online, logged, again, delivered);
    }
}

}  // namespace
