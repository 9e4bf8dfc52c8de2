#include "backend/Server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "backend/BackendTestApp.h"
#include "backend/HTTP_Headers.h"
#include "backend/ServerStatus.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "platform/engine/CoroutineScheduler.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::HTTP_Request;
using Zorvik::Server;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpUntil;
using ZorvikTest::ScriptedAnswer;

constexpr const char* kTls = "A secure connection to the server could not be made.";

struct ChangedCounter {
    int count = 0;
    void On(const void*, Zorvik::ServerStatus::Changed&) { ++count; }
};

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override { backend.Start(); }

    // Databases open, an account made, the backend online.
    void StartApp() {
        objects = ZorvikTest::AddBackend(backend.URL());
        auto& tasks = h.runtime().Service<Engine::CoroutineScheduler>();
        // Ready, and the account's creation (its last check included) over.
        ASSERT_TRUE(PumpUntil(h,
                              [&] {
                                  return Server::ready() &&
                                         tasks.RunningCount(static_cast<Engine::Behaviour*>(objects.account)) == 0;
                              },
                              3000));
        backend.ClearRequests();
        h.ClearLog();
    }
    void Run(const Server::RequestPtr& r) {
        r->Send();
        ASSERT_TRUE(PumpUntil(h, [&] { return r->isDone(); }));
    }
    Server::RequestPtr Get(const std::string& path, ScriptedAnswer answer) {
        backend.Script("GET", path, answer);
        auto r = Server::GET(backend.URL() + path, false);
        Run(r);
        return r;
    }
    // The requests other than the monitor's.
    std::vector<ZorvikTest::RecordedRequest> AppRequests() {
        std::vector<ZorvikTest::RecordedRequest> out;
        for (const auto& r : backend.Requests())
            if (r.path != "/about") out.push_back(r);
        return out;
    }

    BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendObjects objects;
};

TEST_F(ServerTest, BuildersSendTheirVerbBodyContentTypeAndStandardHeaders) {
    StartApp();
    const std::string token = *objects.account->token;
    const std::string u = backend.URL() + "/x";
    struct Case {
        const char* name;
        Server::RequestPtr request;
        const char* method;
        std::string body;
        std::optional<std::string> contentType;
        bool authorised;
    };
    const std::vector<Case> cases = {
        {"GET", Server::GET(u, false), "GET", "", std::nullopt, false},
        {"GET authorised", Server::GET(u, true), "GET", "", std::nullopt, true},
        {"POST empty", Server::POST(u), "POST", "", std::nullopt, true},
        {"POST form", Server::POST(u, HTTP_Request::Form{{"a b", "1&2"}, {"c", "é"}}, false), "POST",
         "a+b=1%262&c=%C3%A9", "application/x-www-form-urlencoded", false},
        {"POST text", Server::POST(u, "hello"), "POST", "hello", "text/plain", true},
        {"POST bytes", Server::POST(u, std::vector<std::uint8_t>{0, 1, 255}), "POST", std::string("\0\1\xff", 3),
         "application/octet-stream", true},
        {"POST object", Server::POST(u, nlohmann::json{{"b", 1}, {"a", "x"}}), "POST", R"({"a":"x","b":1})",
         "application/json", true},
        {"POST array", Server::POST(u, nlohmann::json::array({1, "two"})), "POST", R"([1,"two"])", "application/json",
         true},
        {"PUT object", Server::PUT(u, nlohmann::json{{"k", "v"}}), "PUT", R"({"k":"v"})", "application/json", true},
        {"PUT text", Server::PUT(u, std::string("t"), std::string("text/csv")), "PUT", "t", "text/csv", true},
        {"PUT bytes", Server::PUT(u, std::vector<std::uint8_t>{7}), "PUT", "\7", "application/octet-stream", true},
        {"DELETE", Server::DELETE(u), "DELETE", "", std::nullopt, true},
        {"DELETE_JSON", Server::DELETE_JSON(u, std::string(R"({"a":1})")), "DELETE", R"({"a":1})",
         "application/json", true},
        {"DELETE_JSON none", Server::DELETE_JSON(u, std::nullopt), "DELETE", "", "application/json", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.ClearRequests();
        EXPECT_EQ(c.request->timeout, 10.0f);
        Run(c.request);
        const auto got = AppRequests();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].method, c.method);
        EXPECT_EQ(got[0].body, c.body);
        EXPECT_EQ(got[0].Header("Content-Type"), c.contentType);
        EXPECT_EQ(got[0].Header("Accept"), "application/json");
        EXPECT_EQ(got[0].Header("User-Agent"), Server::USER_AGENT());
        EXPECT_EQ(got[0].Header("Authorization"),
                  c.authorised ? std::optional<std::string>("Zorvik " + token) : std::nullopt);
    }
}

TEST_F(ServerTest, OnlyStatuses200To209AreSuccess) {
    StartApp();
    for (const int status : {200, 204, 209, 210, 299, 302, 304, 400, 404, 500}) {
        SCOPED_TRACE(status);
        auto r = Get("/s", {.status = status, .body = "{}"});
        EXPECT_EQ(Server::OK(*r), status <= 209);
        EXPECT_EQ(r->response.status(), status);
        EXPECT_FALSE(r->exception());
    }
    EXPECT_TRUE(Zorvik::ServerStatus::Online()) << "error statuses leave the backend online";
    h.ExpectNoErrors();
}

TEST_F(ServerTest, ErrorTextsComeFromTheBodyOrTheStatus) {
    StartApp();
    struct Case {
        ScriptedAnswer answer;
        std::optional<std::string> message;
        std::string described;
    };
    const std::vector<Case> cases = {
        {{.status = 403, .body = R"({"message":"ACCOUNT_SUSPENDED"})"}, "ACCOUNT_SUSPENDED", "ACCOUNT_SUSPENDED"},
        {{.status = 400, .body = "{not json}"}, std::nullopt, "Status code 400"},
        {{.status = 400, .body = R"({"error":"x"})"}, std::nullopt, "Status code 400"},
        {{.status = 500, .body = "  overloaded \n", .contentType = "text/plain"}, "overloaded", "overloaded"},
        {{.status = 404}, std::nullopt, "Status code 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.body);
        auto r = Get("/e", c.answer);
        EXPECT_EQ(Server::GetErrorMessage(*r), c.message);
        EXPECT_EQ(Server::DescribeError(*r), c.described);
    }
    auto detailed = Get("/e", {.status = 401, .body = R"({"message":"no"})"});
    EXPECT_EQ(Server::DescribeErrorDetailed(*detailed), "Status code 401\nResponse: {\"message\":\"no\"}\n");
    auto big = Get("/e", {.status = 500, .generatedBody_bytes = 5000});
    EXPECT_EQ(Server::DescribeErrorDetailed(*big), "Status code 500\nResponse: 4.88 KB\n");
}

TEST_F(ServerTest, ASocketErrorMarksTheBackendOfflineQuietly) {
    StartApp();
    ChangedCounter changed;
    Zorvik::EventHandlers::Add(Zorvik::MakeHandler(&changed, &ChangedCounter::On));
    backend.Script("GET", "/gone", {.drop = true}, -1);
    auto r = Server::GET(backend.URL() + "/gone?token=secret123", false);
    Run(r);
    EXPECT_FALSE(Server::OK(*r));
    ASSERT_TRUE(r->exception());
    EXPECT_TRUE(Server::IsTransient(&*r->exception()));
    EXPECT_EQ(r->response.status(), 0);
    EXPECT_FALSE(Server::GetErrorMessage(*r));
    EXPECT_FALSE(r->response.Text());
    EXPECT_EQ(Server::DescribeError(*r), kTls);
    EXPECT_FALSE(Zorvik::ServerStatus::Online());
    EXPECT_EQ(changed.count, 1);
    h.ExpectNoErrors();
    // The failure is logged without the query.
    h.ExpectLogged("Rechecking server: GET " + backend.URL() + "/gone?... failed: " + kTls);
    for (const auto& m : h.Messages()) EXPECT_EQ(m.find("secret123"), std::string::npos) << m;
    Zorvik::EventHandlers::Remove(Zorvik::MakeHandler(&changed, &ChangedCounter::On));
}

TEST_F(ServerTest, BadAnswersEndInAFailureWithADescriptionWithinTheTimeOut) {
    StartApp();
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        std::string described;
    };
    const std::vector<Case> cases = {
        {"truncated", {.body = std::string(4000, ' ') + "{}", .truncateAt = 100}, kTls},
        {"10 MB", {.generatedBody_bytes = 10'000'000}, "Response body larger than 8388608 bytes"},
        {"stalled", {.stall = true}, kTls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.Script("GET", "/bad", c.answer);
        auto r = Server::GET(backend.URL() + "/bad", false);
        r->timeout = 1;
        const auto start = std::chrono::steady_clock::now();
        Run(r);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(Server::OK(*r));
        EXPECT_EQ(Server::DescribeError(*r), c.described);
        EXPECT_FALSE(r->response.Bytes());
        backend.ReleaseStalled();
        ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::ServerStatus::Online(); }, 2000));
    }
}

TEST_F(ServerTest, AFailedStreamShowsAsNoResponseAndLeavesTheBackendOnline) {
    StartApp();
    struct Sink : Engine::HttpBodySink {
        void Write(std::span<const std::uint8_t>) override {}
        void Close(bool) override {}
    };
    // Every attempt: a GET may be sent again on a fresh connection when a kept-alive one was closed.
    backend.Script("GET", "/chunk", {.drop = true}, -1);
    auto r = Server::GET(backend.URL() + "/chunk", true);
    r->SetBodyStream(std::make_shared<Sink>());
    Run(r);
    EXPECT_FALSE(r->exception());
    EXPECT_FALSE(Server::OK(*r));
    EXPECT_EQ(r->response.status(), 0);
    EXPECT_EQ(Server::DescribeError(*r), "No response");
    EXPECT_TRUE(Zorvik::ServerStatus::Online());
}

TEST_F(ServerTest, ARedirectLimitOfOneShowsTheRedirect) {
    StartApp();
    auto r = Server::GET(backend.URL() + "/derived", true);
    r->maximumRedirects = 1;
    backend.Script("GET", "/derived", {.status = 307, .headers = {{"Location", "https://cdn.example/f"}}});
    Run(r);
    EXPECT_TRUE(Server::IsRedirect(*r));
    EXPECT_EQ(r->response.headers().Get("location"), "https://cdn.example/f");
}

TEST_F(ServerTest, AuthorisationWaitsForTheDatabasesAndAToken) {
    auto before = Server::GET("http://127.0.0.1:1/x", true);
    EXPECT_FALSE(before->headers.ContainsKey("Authorization"));
    h.ExpectLogged("Can't authenticate until DB opened", Engine::LogType::Warning);

    objects = ZorvikTest::AddBackend(backend.URL(), {.status = true, .account = false});
    ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::Database::OpenNow(); }));
    auto* account = objects.object->AddComponent<Zorvik::Account>();
    account->token = "";
    h.ClearLog();
    auto empty = Server::GET("http://127.0.0.1:1/x", true);
    EXPECT_FALSE(empty->headers.ContainsKey("Authorization"));
    EXPECT_TRUE(h.Messages().empty());
}

TEST_F(ServerTest, BuildQueryEscapesByTheFormRules) {
    EXPECT_EQ(Server::buildQuery({}), "");
    EXPECT_EQ(Server::buildQuery({"q", "a b&c=d", "n", "é#?+"}), "?q=a+b%26c%3Dd&n=%C3%A9%23%3F%2B");
    EXPECT_THROW(Server::buildQuery({"a", "b", "c"}), std::invalid_argument);
}

TEST(HTTP_HeadersTest, NamesIgnoreCaseKeepFirstOrderAndTakeTheLastSpelling) {
    Zorvik::HTTP_Headers headers;
    headers.Set("accept", "a");
    headers.Set("X-One", "1");
    headers.Set("Accept", "b");
    EXPECT_EQ(headers.Get("ACCEPT"), "b");
    std::vector<std::pair<std::string, std::string>> items(headers.begin(), headers.end());
    EXPECT_EQ(items, (std::vector<std::pair<std::string, std::string>>{{"Accept", "b"}, {"X-One", "1"}}));
    headers.Remove("x-one");
    EXPECT_FALSE(headers.ContainsKey("X-One"));
    EXPECT_FALSE(headers.Get("X-One"));

    Engine::HttpClientResponse response;
    response.headers = {{"Set-Cookie", "a"}, {"set-cookie", "b"}, {"ETag", "\"1\""}};
    headers.GetFrom(response);
    EXPECT_EQ(headers.Get("Set-Cookie"), "a");
    EXPECT_EQ(headers.Count(), 2u);
}

TEST(HTTP_RequestTest, VerbsAreLookedUpIgnoringCaseAndUnknownOnesRefused) {
    for (const char* verb : {"get", "GET", "Head", "merge", "PATCH", "post", "put", "delete"})
        EXPECT_NO_THROW(HTTP_Request(verb, "http://x/")) << verb;
    EXPECT_THROW(HTTP_Request("FETCH", "http://x/"), std::invalid_argument);
    HTTP_Request r("get", "http://x/");
    EXPECT_EQ(r.method, "get");
    EXPECT_EQ(r.headers.Get("accept"), "application/json");
    EXPECT_EQ(r.response.status(), 0);
    EXPECT_FALSE(r.response.Text());
    EXPECT_EQ(Server::DescribeError(r), "No response");
}

}  // namespace
