/*
 * Drives the HTTP client against a scripted server and checks what it sends, what it hands back
 * and how it fails. A test scripts an answer on the backend, builds a request with the fixture and
 * sends it. The client works on another thread, but a finished operation is delivered on the main
 * thread when the harness steps a frame, so a test has to pump frames before it reads a response.
 * What the server received is read back from its recorded requests.
 */
#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::HttpClientRequest;
using Engine::HttpErrorKind;
using Engine::HttpMethod;
using ZorvikTest::ScriptedAnswer;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::string Text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

// Collects what the client streams; records the thread it is called on.
struct CollectingSink : Engine::HttpBodySink {
    // Guards what Write and Close record, since the client calls them from its own thread while
    // the test reads the fields on the main one.
    std::mutex mutex;
    std::vector<std::size_t> sizes;
    std::string data;
    int closes = 0;
    bool complete = false;
    std::thread::id thread;
    int throwAfter = -1;  // throw on that write (0-based)

    void Write(std::span<const std::uint8_t> fragment) override {
        std::lock_guard lock(mutex);
        thread = std::this_thread::get_id();
        // Throws before the fragment is recorded: with throwAfter = 1 the first write brings
        // sizes.size() to 1 and the second throws, so one fragment stays on record. The lock is
        // released as the exception leaves, so a later Close can take it.
        if (throwAfter >= 0 && static_cast<int>(sizes.size()) == throwAfter) throw std::runtime_error("disk full");
        sizes.push_back(fragment.size());
        data.append(fragment.begin(), fragment.end());
    }
    void Close(bool c) override {
        std::lock_guard lock(mutex);
        ++closes;
        complete = c;
    }
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { backend.Start(); }

    HttpClientRequest Request(HttpMethod method, const std::string& path) {
        HttpClientRequest r;
        r.method = method;
        r.url = backend.URL() + path;
        return r;
    }
    // Steps frames until the operation is done, because an answer is only delivered on the main
    // thread. The response of the returned operation can be read straight away.
    Engine::HttpOperationPtr Run(HttpClientRequest r) {
        auto op = client().Send(std::move(r));
        ZorvikTest::PumpUntil(h, [&] { return op->isDone(); });
        return op;
    }
    Engine::HttpClient& client() { return h.runtime().Service<Engine::HttpClient>(); }

    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendStandIn backend;
};

TEST_F(HttpClientTest, AnswerCompletesOnTheMainThreadAtTheNextFrame) {
    ScriptedAnswer a;
    a.status = 201;
    a.body = R"({"a":1})";
    a.headers = {{"X-One", "first"}, {"ETag", "\"e1\""}};
    backend.Script("GET", "/thing", a);
    auto r = Request(HttpMethod::Get, "/thing?x=1");
    r.headers = {{"Accept", "application/json"}, {"X-Custom", "v"}};
    auto op = client().Send(r);

    std::thread::id completedOn;
    // Registered before a frame has run, so delivery can't have happened yet.
    op->OnCompleted([&] { completedOn = std::this_thread::get_id(); });
    // Waits for the answer without stepping a frame, which makes the two checks below possible:
    // the operation is still open before StepFrames(1) and done right after it.
    ASSERT_TRUE(client().WaitForCompletion(ZorvikTest::kHttpAnswerLimit));
    EXPECT_FALSE(op->isDone()) << "answers wait for the main thread's delivery";
    h.StepFrames(1);
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(completedOn, std::this_thread::get_id());
    EXPECT_EQ(client().InFlight(), 0u);

    const auto& resp = op->response();
    EXPECT_TRUE(resp.ok());
    EXPECT_TRUE(resp.responded);
    EXPECT_EQ(resp.status, 201);
    EXPECT_EQ(Text(resp.body), R"({"a":1})");
    // Names are matched without regard to case: the server sent X-One and ETag.
    EXPECT_EQ(resp.Header("x-one"), "first");
    EXPECT_EQ(resp.Header("etag"), "\"e1\"");

    const auto got = backend.Requests().at(0);
    EXPECT_EQ(got.path, "/thing");
    ASSERT_EQ(got.query.size(), 1u);
    EXPECT_EQ(got.query[0], (std::pair<std::string, std::string>{"x", "1"}));
    EXPECT_EQ(got.Header("X-Custom"), "v");
    EXPECT_EQ(got.Header("Accept"), "application/json");
}

TEST_F(HttpClientTest, EveryVerbSendsItsMethodAndOnlyTheBodyItWasGiven) {
    struct Case {
        HttpMethod method;
        const char* name;
        bool hasBody;
        std::string body;
        const char* contentType;  // nullptr: none given
        // Differs from hasBody in one row: a POST without a body still announces its length, while
        // GET, HEAD and DELETE without one don't.
        bool expectContentLength;
    };
    const std::vector<Case> cases = {
        {HttpMethod::Get, "GET", false, "", nullptr, false},
        {HttpMethod::Head, "HEAD", false, "", nullptr, false},
        {HttpMethod::Post, "POST", false, "", nullptr, true},
        {HttpMethod::Post, "POST", true, "a=1&b=2", "application/x-www-form-urlencoded", true},
        {HttpMethod::Put, "PUT", true, R"({"k":"v"})", "application/json", true},
        {HttpMethod::Patch, "PATCH", true, "patch", "text/plain", true},
        {HttpMethod::Merge, "MERGE", true, "m", "text/plain", true},
        {HttpMethod::Delete, "DELETE", false, "", nullptr, false},
        {HttpMethod::Delete, "DELETE", true, R"({"why":"x"})", "application/json", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " body=" + c.body);
        backend.ClearRequests();
        auto r = Request(c.method, "/verb");
        r.hasBody = c.hasBody;
        r.body = Bytes(c.body);
        if (c.contentType) r.headers.emplace_back("Content-Type", c.contentType);
        auto op = Run(r);
        EXPECT_TRUE(op->response().responded);
        // Nothing is scripted for /verb, so the backend answers 404, and that still counts as a
        // response.
        EXPECT_EQ(op->response().status, 404);
        const auto got = backend.Requests();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].method, c.name);
        EXPECT_EQ(got[0].body, c.body);
        EXPECT_EQ(got[0].Header("Content-Type"), c.contentType ? std::optional<std::string>(c.contentType)
                                                                : std::nullopt);
        EXPECT_EQ(got[0].Header("Content-Length").has_value(), c.expectContentLength);
        EXPECT_FALSE(got[0].Header("Expect").has_value());
    }
}

TEST_F(HttpClientTest, StreamedBodyArrivesInOrderInFullFragmentsOffTheMainThread) {
    std::string body;
    // A repeating alphabet makes lost or swapped fragments show: 65536 isn't a multiple of 26, so
    // the four fragments start at a, q, g and w.
    for (int i = 0; i < 200000; ++i) body += static_cast<char>('a' + i % 26);
    ScriptedAnswer a;
    a.body = body;
    a.contentType = "application/octet-stream";
    backend.Script("GET", "/blob", a);
    auto sink = std::make_shared<CollectingSink>();
    auto r = Request(HttpMethod::Get, "/blob");
    r.receiver = sink;
    auto op = Run(r);

    EXPECT_TRUE(op->response().ok());
    EXPECT_EQ(op->response().status, 200);
    // With a receiver the body goes there, and the response keeps only its size.
    EXPECT_TRUE(op->response().body.empty());
    EXPECT_EQ(op->response().bodySize_bytes, body.size());
    std::lock_guard lock(sink->mutex);
    EXPECT_EQ(sink->data, body);
    // 200000 bytes make three full fragments of 65536, together 196608, and a last one of 3392.
    // Smaller reads from the network must be gathered before Write is called.
    EXPECT_EQ(sink->sizes, (std::vector<std::size_t>{65536, 65536, 65536, 200000 - 3 * 65536}));
    EXPECT_EQ(sink->closes, 1);
    EXPECT_TRUE(sink->complete);
    EXPECT_NE(sink->thread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, AReceiverThatThrowsAbortsTheRequestAndIsClosedIncomplete) {
    ScriptedAnswer a;
    a.generatedBody_bytes = 300000;
    backend.Script("GET", "/blob", a);
    auto sink = std::make_shared<CollectingSink>();
    // The second write throws. It does come, because 300000 bytes don't fit one fragment of 65536.
    sink->throwAfter = 1;
    auto r = Request(HttpMethod::Get, "/blob");
    r.receiver = sink;
    auto op = Run(r);

    EXPECT_EQ(op->response().error, HttpErrorKind::Aborted);
    EXPECT_EQ(op->response().status, 0);
    EXPECT_NE(op->response().errorMessage.find("disk full"), std::string::npos);
    std::lock_guard lock(sink->mutex);
    EXPECT_EQ(sink->sizes.size(), 1u);
    EXPECT_EQ(sink->closes, 1);
    EXPECT_FALSE(sink->complete);
}

TEST_F(HttpClientTest, BrokenAnswersEndInTheirErrorKindWithoutAResponse) {
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        int timeout_s;
        HttpErrorKind expected;
        HttpMethod method = HttpMethod::Get;
    };
    ScriptedAnswer dropped;
    dropped.drop = true;
    ScriptedAnswer truncated;
    truncated.body = std::string(5000, 'y');
    // The answer ends after 1000 of its 5000 bytes, so the client holds part of a body that it
    // must not hand over as a response.
    truncated.truncateAt = 1000;
    ScriptedAnswer huge;
    huge.generatedBody_bytes = 10'000'000;
    ScriptedAnswer stalled;
    stalled.stall = true;
    const std::vector<Case> cases = {
        {"dropped", dropped, 10, HttpErrorKind::Socket, HttpMethod::Post},
        {"truncated", truncated, 10, HttpErrorKind::IO},
        {"10 MB", huge, 10, HttpErrorKind::TooLarge},
        {"stalled", stalled, 1, HttpErrorKind::Timeout},
    };
    // A kept-alive connection first: a request dropped on it must not be sent again.
    Run(Request(HttpMethod::Get, "/warm"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.ClearRequests();
        backend.Script(Engine::HttpMethodName(c.method), "/bad", c.answer);
        auto r = Request(c.method, "/bad");
        // One second keeps the stalled row short. The others get 10, so that their own error comes
        // well before a timeout could.
        r.timeout_s = c.timeout_s;
        auto op = Run(r);
        EXPECT_EQ(backend.Requests().size(), 1u) << "tried once";
        const auto& resp = op->response();
        EXPECT_EQ(resp.error, c.expected) << Engine::HttpErrorKindName(resp.error) << ": " << resp.errorMessage;
        EXPECT_FALSE(resp.responded);
        EXPECT_EQ(resp.status, 0);
        EXPECT_TRUE(resp.body.empty());
        EXPECT_FALSE(resp.errorMessage.empty());
    }
    backend.ReleaseStalled();
}

TEST_F(HttpClientTest, AStoppedServerIsASocketError) {
    const std::string url = backend.URL() + "/about";
    backend.Stop();
    HttpClientRequest r;
    r.url = url;
    auto op = Run(r);
    EXPECT_EQ(op->response().error, HttpErrorKind::Socket);
}

TEST_F(HttpClientTest, ARedirectLimitOfOneLetsTheCallerSeeTheRedirect) {
    ScriptedAnswer redirect;
    redirect.status = 302;
    redirect.headers = {{"Location", backend.URL() + "/target"}};
    ScriptedAnswer target;
    target.body = "landed";
    // Scripted for two requests: the first run gets the redirect itself, the second follows it to
    // /target.
    backend.Script("GET", "/from", redirect, 2);
    backend.Script("GET", "/target", target);

    auto r = Request(HttpMethod::Get, "/from");
    // A limit of 1 allows the first answer and follows nothing, which the count of 0 on /target
    // confirms. The second run keeps the default limit.
    r.maxRedirects = 1;
    auto seen = Run(r);
    EXPECT_EQ(seen->response().status, 302);
    EXPECT_EQ(seen->response().Header("Location"), backend.URL() + "/target");
    EXPECT_EQ(backend.Count("GET", "/target"), 0u);

    auto followed = Run(Request(HttpMethod::Get, "/from"));
    EXPECT_EQ(followed->response().status, 200);
    EXPECT_EQ(Text(followed->response().body), "landed");
}

TEST_F(HttpClientTest, HeadersThatCouldSplitTheRequestAreRefusedBeforeSending) {
    // A line break in the value, a line break in the name, a colon in the name and an empty name.
    // Each would change how the header lines are read on the other side, so the operation must end
    // in an error with nothing recorded by the server.
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"X-Evil", "a\r\nX-Injected: 1"}, {"X-Evil\n", "a"}, {"X-Ev:il", "a"}, {"", "a"}}) {
        auto r = Request(HttpMethod::Get, "/about");
        r.headers = {{name, value}};
        auto op = Run(r);
        EXPECT_EQ(op->response().error, HttpErrorKind::Other);
    }
    EXPECT_TRUE(backend.Requests().empty());
}

TEST_F(HttpClientTest, AbortEndsAStalledRequestAtOnce) {
    ScriptedAnswer stalled;
    stalled.stall = true;
    backend.Script("GET", "/slow", stalled);
    auto r = Request(HttpMethod::Get, "/slow");
    r.timeout_s = 0;
    // Shared with the observer, which the backend may hold after this body has returned. set_value
    // throws on a second call, so the test relies on the request arriving once.
    auto arrived = std::make_shared<std::promise<void>>();
    backend.SetObserver([arrived](const ZorvikTest::RecordedRequest&) { arrived->set_value(); });
    auto op = client().Send(r);
    // Aborting only once the server has the request makes sure that a request under way is ended,
    // not one still waiting to be sent.
    ASSERT_EQ(arrived->get_future().wait_for(ZorvikTest::kHttpAnswerLimit), std::future_status::ready);
    op->Abort();
    ZorvikTest::PumpUntil(h, [&] { return op->isDone(); });
    EXPECT_EQ(op->response().error, HttpErrorKind::Aborted);
    backend.ReleaseStalled();
}

}  // namespace
