/*
 * Checks a client that keeps a server-sent event stream open, hands its events to callbacks on the
 * main thread and connects again after the stream ends. A test pushes text into an AnswerStream on
 * the server side; the client queues what arrives, and stepping a frame of the harness delivers
 * the queue. WaitForActivity waits for the client without running a frame, so a test can look at
 * the state in between. Callbacks are recorded in order and compared with what was expected.
 */
#include "platform/http/SseClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/RealWork.h"
#include "platform/engine/Time.h"
#include "platform/http/SseParser.h"
#include "standin/BackendStandIn.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::SseClient;
using Engine::SseEvent;
using Engine::SseFailure;
using ZorvikTest::AnswerStream;
using ZorvikTest::ScriptedAnswer;

constexpr std::chrono::milliseconds kWait{10000};

// What the callbacks saw, in order, and on which thread.
struct Seen {
    std::vector<std::string> calls;  // "open", "message <type> <data>", "error ..."
    std::vector<SseFailure> failures;
    std::vector<SseEvent> events;
    // The record is written without a lock, because the callbacks are expected on the main thread
    // alone. This turns true if one comes from elsewhere.
    bool offMainThread = false;
    std::thread::id main = std::this_thread::get_id();

    // The returned functions point at this object, so it has to stay in place and outlive the
    // client. The fixture holds it as a member, while the clients are locals of the tests.
    SseClient::Callbacks Callbacks() {
        SseClient::Callbacks c;
        c.open = [this] {
            Note();
            calls.push_back("open");
        };
        c.message = [this](const SseEvent& e) {
            Note();
            events.push_back(e);
            calls.push_back("message " + e.type + " " + e.data);
        };
        c.error = [this](const SseFailure& f) {
            Note();
            failures.push_back(f);
            calls.push_back(f.closedByServer ? "closed" : "error " + std::to_string(f.status));
        };
        return c;
    }
    void Note() {
        if (std::this_thread::get_id() != main) offMainThread = true;
    }
};

class SseClientTest : public ::testing::Test {
protected:
    void SetUp() override { backend.Start(); }

    // Scripts one answer. Calls queue up: after two, the first connection gets the first stream
    // and a reconnection the second. Through the returned pointer the test pushes text or ends the
    // stream.
    std::shared_ptr<AnswerStream> ServeStream() {
        auto stream = std::make_shared<AnswerStream>();
        ScriptedAnswer a;
        a.contentType = "text/event-stream";
        a.stream = stream;
        backend.Script("GET", "/events", a);
        return stream;
    }
    Engine::SseRequest Request() {
        Engine::SseRequest r;
        r.url = backend.URL() + "/events";
        r.headers = {{"Authorization", "Zorvik secret"}};
        return r;
    }
    // Frames, each after waiting for the stream to have something, until
    // cond holds.
    bool Until(SseClient& client, const std::function<bool()>& cond, int limit = 50) {
        // The condition is checked before waiting, so one that already holds costs neither a wait
        // nor a frame. The wait's result is ignored: a frame runs either way, and limit bounds
        // their number.
        for (int i = 0; i < limit; ++i) {
            if (cond()) return true;
            client.WaitForActivity(kWait);
            h.StepFrames(1);
        }
        return cond();
    }

    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendStandIn backend;
    Seen seen;
};

TEST_F(SseClientTest, OpensThenDeliversEventsInOrderOnTheMainThreadAtTheNextFrame) {
    auto stream = ServeStream();
    SseClient client(h.runtime(), Request(), seen.Callbacks());
    ASSERT_TRUE(Until(client, [&] { return client.connected(); }));
    stream->Push("event: update\ndata: {\"a\":1}\n\n: comment\ndata: two\ndata: lines\n\n");

    ASSERT_TRUE(client.WaitForActivity(kWait));
    EXPECT_EQ(seen.calls.size(), 1u) << "nothing is delivered between frames";
    ASSERT_TRUE(Until(client, [&] { return seen.calls.size() >= 3; }));
    // The first word is the recorder's, the second the event's type, which is message when no
    // event line names one. The two data lines are joined by a line feed, and the comment line
    // leaves no trace.
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"open", "message update {\"a\":1}", "message message two\nlines"}));
    EXPECT_FALSE(seen.offMainThread);

    const auto requests = backend.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Authorization"), "Zorvik secret");
    EXPECT_EQ(requests[0].Header("Accept"), "text/event-stream");
    EXPECT_FALSE(requests[0].Header("Last-Event-ID"));
}

// A stream's opening and the text a server pushes are real work until the
// client has queued the answer's head or the events: the frame right after
// the client starts is open, and the frame right after a push delivers it,
// with no wait on the stream in between, whether the event fits one read or
// spans many and however many follow one another.
TEST_F(SseClientTest, TheOpeningAndEachPushAreDeliveredByTheNextFrame) {
    auto stream = ServeStream();
    SseClient client(h.runtime(), Request(), seen.Callbacks());
    h.StepFrames(1);
    ASSERT_TRUE(client.connected());
    struct Push {
        const char* name;
        std::size_t lines;       // data lines in the event
        std::size_t line_bytes;  // each under the parser's line cap
        int times;
    };
    const std::vector<Push> pushes = {
        {"a small event", 1, 16, 300},
        {"an event over several reads", 1, 60 * 1024, 20},
        {"an event larger than the sockets' buffers", 15, 60 * 1024, 4},
    };
    for (const auto& p : pushes) {
        SCOPED_TRACE(p.name);
        std::string text;
        for (std::size_t l = 0; l < p.lines; ++l) text += "data: " + std::string(p.line_bytes, 'a' + l % 26) + "\n";
        text += "\n";
        // Checks the test's own numbers, since an event over the cap would be dropped. The largest
        // has 15 lines of 61447 bytes and a blank line, 921706 bytes in all.
        ASSERT_LE(text.size(), Engine::SseParser::kMaxEventBytes);
        for (int i = 0; i < p.times; ++i) {
            const std::size_t before = seen.events.size();
            const int frame = Engine::Time::frameCount();
            stream->Push(text);
            h.StepFrames(1);
            ASSERT_EQ(seen.events.size(), before + 1) << "push " << i << ", frame " << frame;
            // Each line adds its bytes and a line feed, less the one after the last line: 15 *
            // 61441 - 1 = 921614 for the largest event.
            ASSERT_EQ(seen.events.back().data.size(), p.lines * (p.line_bytes + 1) - 1);
        }
    }
}

// A stream whose client has gone keeps nothing waiting: what is pushed to
// it after the client closed is on its way to no one.
TEST_F(SseClientTest, TextPushedToAClosedClientIsNoRealWork) {
    auto stream = ServeStream();
    {
        SseClient client(h.runtime(), Request(), seen.Callbacks());
        ASSERT_TRUE(Until(client, [&] { return client.connected(); }));
        // Closed but not yet destroyed: a push must hold nothing up in this state, nor further
        // down once the destructor has run. Both waits expect nullopt, meaning that nothing was
        // left pending.
        client.Close();
        stream->Push("data: " + std::string(200 * 1024, 'x') + "\n\n");
        EXPECT_EQ(h.runtime().Service<Engine::RealWork>().WaitSettled(std::chrono::steady_clock::now() + kWait),
                  std::nullopt);
    }
    stream->Push("data: after the client went\n\n");
    EXPECT_EQ(h.runtime().Service<Engine::RealWork>().WaitSettled(std::chrono::steady_clock::now() + kWait),
              std::nullopt);
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"open"}));
}

TEST_F(SseClientTest, EveryKindOfEndIsReportedAndRetriedAfterTheReconnectionTimeOnly) {
    struct End {
        const char* name;
        // Null in the refused row, where there is no stream to end and the call is skipped.
        std::function<void(const std::shared_ptr<AnswerStream>&)> end;
        bool refuse;  // the server answers 503 instead of a stream
        std::string call;
    };
    const std::vector<End> ends = {
        {"closed by the server", [](const auto& s) { s->Close(); }, false, "closed"},
        {"cut off", [](const auto& s) { s->Break(); }, false, "error 0"},
        {"refused", nullptr, true, "error 503"},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        backend.ClearScripts();
        backend.ClearRequests();
        // Assigned in place, so the address that the next client's callbacks capture stays the
        // same. The client of the row before is already destroyed.
        seen = Seen();
        std::shared_ptr<AnswerStream> first;
        if (e.refuse)
            backend.Script("GET", "/events", {.status = 503, .body = "{}"});
        else
            first = ServeStream();
        auto second = ServeStream();

        SseClient client(h.runtime(), Request(), seen.Callbacks());
        if (first) {
            ASSERT_TRUE(Until(client, [&] { return client.connected(); }));
            first->Push("id: 9\ndata: x\n\n");
            ASSERT_TRUE(Until(client, [&] { return !seen.events.empty(); }));
            e.end(first);
        }
        ASSERT_TRUE(Until(client, [&] { return !seen.failures.empty(); }));
        EXPECT_EQ(seen.calls.back(), e.call);
        EXPECT_FALSE(client.connected());

        // Nothing for just under the reconnection time, however long the wait in real time.
        h.StepSeconds(4.9);
        // The time stepped is the harness's. At 4.9 seconds the client must still be waiting and
        // at 5.1 it must have tried again, which puts the reconnection time between the two.
        EXPECT_EQ(client.attempts(), 1u);
        h.StepSeconds(0.2);
        EXPECT_EQ(client.attempts(), 2u);
        ASSERT_TRUE(Until(client, [&] { return client.connected(); }));
        const auto requests = backend.Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].Header("Authorization"), "Zorvik secret") << "a reconnection sends the same authorisation";
        // Only a row with a stream has received id 9. A refused connection has no id to send back.
        if (first) {
            EXPECT_EQ(requests[1].Header("Last-Event-ID"), "9");
        }
        client.Close();
    }
}

TEST_F(SseClientTest, AfterCloseNothingIsDeliveredAndNothingReconnects) {
    auto stream = ServeStream();
    // A second answer stands ready, so a reconnection would succeed and show up in the counts
    // below.
    ServeStream();
    SseClient client(h.runtime(), Request(), seen.Callbacks());
    ASSERT_TRUE(Until(client, [&] { return client.connected(); }));
    stream->Push("data: late\n\n");
    ASSERT_TRUE(client.WaitForActivity(kWait));
    // The event has arrived but no frame has run since, so Close has to discard it. The 20 seconds
    // that follow are well past the time after which a client connects again.
    client.Close();
    h.StepSeconds(20);
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"open"}));
    EXPECT_EQ(client.attempts(), 1u);
    EXPECT_EQ(backend.Count("GET", "/events"), 1u);
}

TEST_F(SseClientTest, ACallbackMayDestroyItsClient) {
    auto stream = ServeStream();
    std::unique_ptr<SseClient> client;
    int after = 0;
    SseClient::Callbacks callbacks;
    // Captures the pointer by reference, because the client is created after the callback and
    // destroyed from inside it. Delivery must then touch neither the client nor the rest of its
    // queue: both events came in one push, and handing over the second would raise after to 1.
    callbacks.message = [&](const SseEvent& e) {
        if (e.data == "stop")
            client.reset();
        else
            ++after;
    };
    client = std::make_unique<SseClient>(h.runtime(), Request(), callbacks);
    ASSERT_TRUE(Until(*client, [&] { return client->connected(); }));
    stream->Push("data: stop\n\ndata: more\n\n");
    ASSERT_TRUE(client->WaitForActivity(kWait));
    h.StepFrames(2);
    EXPECT_FALSE(client);
    EXPECT_EQ(after, 0);
}

TEST_F(SseClientTest, AServerFasterThanTheFramesIsCutOffNotBuffered) {
    auto stream = ServeStream();
    SseClient client(h.runtime(), Request(), seen.Callbacks());
    ASSERT_TRUE(Until(client, [&] { return client.connected(); }));
    const std::string event = "data: " + std::string(16 * 1024, 'z') + "\n\n";
    // Pushed without a frame in between: the queue fills past its cap.
    std::string burst;
    while (burst.size() <= SseClient::kMaxQueued_bytes + 2 * event.size()) burst += event;
    // At 16392 bytes an event, the burst is more than two and at most three events over the cap.
    stream->Push(burst);
    // No frame runs until the client has given the connection up.
    ASSERT_TRUE(stream->WaitFinished(kWait));
    ASSERT_TRUE(Until(client, [&] { return !seen.failures.empty(); }));
    ASSERT_EQ(seen.failures.size(), 1u);
    EXPECT_EQ(seen.failures[0].message, "Events arrive faster than they are handled");
    // Events queued before the cut may still arrive. Their number shows that the queue stopped
    // growing near its cap.
    EXPECT_LE(seen.events.size() * event.size(), SseClient::kMaxQueued_bytes + 2 * event.size());
}

}  // namespace
