// Conversations between endpoints of one runtime. Each endpoint's stream is
// fed through a queue the test pumps once a frame, so that messages can be
// watched, dropped or repeated on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/HandlerKey.h"
#include "net/transport/Conversation.h"
#include "net/transport/Endpoint.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

using Zorvik::Conversation;
using Zorvik::Endpoint;
using Zorvik::MemoryStream;
using Zorvik::NetValue;
using Zorvik::RelayNode;
using Zorvik::StreamGUID;
using Values = std::vector<NetValue>;
using Result = Conversation::Result;
constexpr auto kMain = Conversation::Threading::MainThread;

namespace {

// An empty component; the tests need one to pass as the host of a declaration.
class Host : public Engine::Behaviour {};

// An endpoint whose incoming messages wait in a queue for Pump.
struct Peer {
    Peer(const std::string& name, Engine::Behaviour* host) : name(name), host(host) {
        stream = StreamGUID::GetGlobal("Endpoint" + name, "2.10");
        // Start ties the endpoint to its stream, and Stop leaves the incoming side to the tap. If
        // the endpoint kept listening, messages could reach it without passing through drop and
        // the queue.
        endpoint.Start(stream);
        endpoint.Stop();  // the test feeds it instead
        RelayNode::BeginSubscribe(stream, tap);
    }
    // The tap's callback captures this, so it has to be unsubscribed before the members it writes
    // to are destroyed.
    ~Peer() { RelayNode::EndSubscribe(stream, tap); }

    std::string name;
    Engine::Behaviour* host;
    StreamGUID* stream;
    Endpoint endpoint;
    std::deque<Zorvik::Wire::Endpoint::ConvMsg> queue;
    // Filled before drop is asked, so it also holds messages that were lost on the way. Messages
    // pushed straight into queue do not appear here.
    std::vector<int> seen;  // step indices of every message that reached this stream
    // Decides per message whether it is lost on the way (true: dropped).
    std::function<bool(const Zorvik::Wire::Endpoint::ConvMsg&)> drop;
    // Takes the place of the endpoint's own listening: it decodes the stream, ignores values that
    // are not conversation messages, notes the step, and queues a copy unless drop claims it. It
    // holds this, so a Peer must stay at its address, which the unique_ptrs ensure.
    RelayNode::StreamReceiverCallback tap{Zorvik::HandlerKey(this, 1), [this](MemoryStream& s) {
                                              const NetValue v = Zorvik::NetSerialize::Deserialize(s);
                                              const auto* m = v.As<Zorvik::Wire::Endpoint::ConvMsg>();
                                              if (!m) return;
                                              seen.push_back(m->stepIndex);
                                              if (drop && drop(*m)) return;
                                              queue.push_back(*m);
                                          }};

    void Pump() {
        std::deque<Zorvik::Wire::Endpoint::ConvMsg> batch;
        // The queue is emptied before anything is handled, so a message that arrives during
        // handling waits for the next Pump and cannot disturb the loop's iterators.
        batch.swap(queue);
        for (auto& m : batch) {
            MemoryStream s;
            Zorvik::NetSerialize::Serialize(s, m);
            // Writing leaves the position behind the message, and OnIncoming has to read from its
            // start.
            s.SetPosition(0);
            try {
                endpoint.OnIncoming(s);
            } catch (const std::exception& e) {
                // An exception ends only the message that caused it; the rest of the batch is
                // still handled. Tests look for this exact prefix in the log.
                Engine::Debug::LogError(std::string("Stream receiver exception caught : ") + e.what());
            }
        }
    }
    // The step that conversation i expects next, or the negative mark of an early end. at() throws
    // if there is no such conversation, so tests check the count first where it matters.
    std::int32_t NextStep(std::size_t i = 0) const { return endpoint.currentConversations().at(i)->m_nextStepIndex; }
};

class ConversationTest : public ::testing::Test {
protected:
    void SetUp() override { host = Engine::GameObject::Create("Host")->AddComponent<Host>(); }
    // The order matters: a message that a sends while being pumped can be handled by b in the same
    // frame, while b's answer waits in a's queue until the next one.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            a->Pump();
            b->Pump();
            h.StepFrames(1);
        }
    }
    // Declares on both sides a conversation of `steps` steps: each adds one
    // to the integer it gets (step 0 starts from the first start argument);
    // `fail` names a step that returns nothing.
    void DeclareCounting(const std::string& name, int steps, int fail = -1) {
        // Both sides declare the same steps, and the one that starts takes the even ones. Step k
        // sends message k + 1, so a conversation of N steps ends with message N. The peer's name
        // in ran shows which side ran a step.
        for (Peer* p : {a.get(), b.get()}) {
            p->endpoint.DeclareConversation<int, std::string>(
                host, name, [this, steps, fail, p](Conversation& c, int start, std::string label) {
                    // Checked on both sides, which shows that the start arguments reach the
                    // answerer too.
                    EXPECT_EQ(label, "label");
                    c.Step(kMain, [this, start, fail, p]() -> Result {
                        ran.push_back(p->name + "0");
                        if (fail == 0) return std::nullopt;
                        return Conversation::Message(start);
                    });
                    // Steps run after this loop has ended, so k is captured by value.
                    for (int k = 1; k < steps; ++k)
                        c.Step<int>(kMain, [this, k, fail, p](int v) -> Result {
                            ran.push_back(p->name + std::to_string(k));
                            // Noted before the failure check, so a step that returns nothing still
                            // leaves the value it got.
                            values.push_back(v);
                            if (k == fail) return std::nullopt;
                            return Conversation::Message(v + 1);
                        });
                });
        }
    }

    // Declared before the peers so that it is destroyed after them; their destructors still
    // unsubscribe from their streams.
    ZorvikTest::RuntimeHarness h;
    Host* host = nullptr;
    std::unique_ptr<Peer> a = std::make_unique<Peer>("A", nullptr);
    std::unique_ptr<Peer> b = std::make_unique<Peer>("B", nullptr);
    std::vector<std::string> ran;
    std::vector<int> values;
};

TEST_F(ConversationTest, FourStepsAlternateAndTheStarterEndsOnTheLastMessage) {
    DeclareCounting("Counting", 4);
    a->endpoint.StartConversation(b->stream, "Counting", NetValue(10), NetValue("label"));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"A0", "B1", "A2", "B3"}));
    // A0 sends 10, B1 gets it and sends 11, A2 sends 12 and B3 sends 13. No step takes the 13, so
    // it is missing here.
    EXPECT_EQ(values, (std::vector<int>{10, 11, 12}));
    // The starter removed its conversation the frame after message 4.
    EXPECT_TRUE(a->endpoint.currentConversations().empty());
    h.ExpectLogged("FINAL terminating receive (nsi=4,4). Conversation will end at " + a->stream->ToShortString());
    ASSERT_EQ(b->endpoint.currentConversations().size(), 1u);
    // It has sent message 4 and now expects a fifth that no step will send, so time alone ends it.
    EXPECT_EQ(b->NextStep(), 5);
    EXPECT_EQ(b->seen.front(), 1);
    EXPECT_EQ(a->seen.back(), 4);
    // The answerer waits at N + 1 until the 10 s are over.
    h.StepSeconds(9.5);
    Frame();
    EXPECT_EQ(b->endpoint.currentConversations().size(), 1u);
    h.StepSeconds(0.6);
    EXPECT_TRUE(b->endpoint.currentConversations().empty());
    h.ExpectLogged("Removing terminated conv " + b->stream->ToShortString());
    h.ExpectNoErrors();
}

// With an odd number of steps the roles at the end swap: A2 is the last step, so the starter sends
// message 3 and waits at 4, while the answerer ends on receiving it.
TEST_F(ConversationTest, ThreeStepsLeaveTheStarterWaitingAndTheAnswererEnds) {
    DeclareCounting("Three", 3);
    a->endpoint.StartConversation(b->stream, "Three", NetValue(1), NetValue("label"));
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"A0", "B1", "A2"}));
    EXPECT_TRUE(b->endpoint.currentConversations().empty());
    ASSERT_EQ(a->endpoint.currentConversations().size(), 1u);
    EXPECT_EQ(a->NextStep(), 4);
    // The last runner answers a repeat of the step before with its last message.
    const auto before = b->seen.size();
    // A hand-made repeat of message 2, put directly into the queue. Sender and id must match the
    // waiting conversation, here the first one a started, with id 0.
    Zorvik::Wire::Endpoint::ConvMsg stale;
    stale.replyTo = b->stream;
    stale.conversationID = 0;
    stale.stepIndex = 2;
    a->queue.push_back(stale);
    Frame();
    ASSERT_EQ(b->seen.size(), before + 1);
    EXPECT_EQ(b->seen.back(), 3);
    // Message 3 was sent again without running A2 a second time.
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(ConversationTest, AFailedMiddleStepEndsEarlyWithMinusOneUntilMinusTwoComesBack) {
    DeclareCounting("Failing", 4, 1);
    // The first -2 is lost, so the failing side repeats -1.
    int minusTwoDropped = 0;
    // The counter is shared by both filters and moves only for a -2, so exactly the first -2 is
    // lost and later ones pass.
    b->drop = [&](const auto& m) { return m.stepIndex == -2 && minusTwoDropped++ == 0; };
    a->drop = [&](const auto& m) { return m.stepIndex == -2 && minusTwoDropped++ == 0; };
    a->endpoint.StartConversation(b->stream, "Failing", NetValue(1), NetValue("label"));
    Frame(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"A0", "B1"}));
    ASSERT_EQ(b->endpoint.currentConversations().size(), 1u);
    // B1 returned nothing, so b sent -1 and waits for the answer, while a has received it and
    // answered with -2.
    EXPECT_EQ(b->NextStep(), -1);
    EXPECT_EQ(a->NextStep(), -2);
    h.ExpectLogged("Early termination received at " + a->stream->ToShortString());
    // Long enough for -1 to be sent again. How many repeats fit is a matter of timing, so the
    // count below is a lower bound.
    h.StepSeconds(0.3);
    Frame(3);
    // The repeat of -1 got the repeated -2, which ended it at the failing side.
    EXPECT_GE(std::count(a->seen.begin(), a->seen.end(), -1), 2);
    EXPECT_GE(std::count(b->seen.begin(), b->seen.end(), -2), 1);
    EXPECT_TRUE(b->endpoint.currentConversations().empty());
    h.ExpectLogged("FINAL terminating receive for early term conversation. Will end at " + b->stream->ToShortString());
    EXPECT_EQ(ran.size(), 2u);  // no step ran after the failure
}

TEST_F(ConversationTest, LastStepReturningNothingEndsNormallyWithAnEmptyMessage) {
    // Step 2 is the last of three. Returning nothing there sends message 3 without a value, where
    // the same return from a middle step would send -1.
    DeclareCounting("QuietEnd", 3, 2);
    a->endpoint.StartConversation(b->stream, "QuietEnd", NetValue(1), NetValue("label"));
    Frame(4);
    EXPECT_EQ(ran, (std::vector<std::string>{"A0", "B1", "A2"}));
    EXPECT_EQ(b->seen.back(), 3);
    EXPECT_TRUE(b->endpoint.currentConversations().empty());
    h.ExpectNotLogged("Step has failed. Terminating conversation early at " + a->stream->ToShortString());
}

TEST_F(ConversationTest, StepZeroReturningNothingSendsNothing) {
    DeclareCounting("NoStart", 2, 0);
    a->endpoint.StartConversation(b->stream, "NoStart", NetValue(1), NetValue("label"));
    Frame(3);
    // No opening was sent, so the answerer never learns of the conversation and there is nothing
    // to terminate.
    EXPECT_TRUE(b->seen.empty());
    EXPECT_TRUE(a->endpoint.currentConversations().empty());
}

TEST_F(ConversationTest, ADuplicateMakesTheReceiverRepeatInsteadOfRunningTheStepAgain) {
    DeclareCounting("Dup", 4);
    // Message 2 to the starter is held back, so the answerer sits at 3.
    bool hold = true;
    // Held messages still show up in a's seen, but a does not handle them, so it keeps waiting for
    // 2 and repeating 1.
    a->drop = [&](const auto& m) { return hold && m.stepIndex == 2; };
    a->endpoint.StartConversation(b->stream, "Dup", NetValue(1), NetValue("label"));
    Frame();
    ASSERT_EQ(ran, (std::vector<std::string>{"A0", "B1"}));
    // The starter repeats 1; the answerer answers with its message 2 again, once per repeat.
    Frame(30);
    EXPECT_EQ(ran, (std::vector<std::string>{"A0", "B1"}));
    EXPECT_GE(std::count(b->seen.begin(), b->seen.end(), 1), 2);
    EXPECT_GE(std::count(a->seen.begin(), a->seen.end(), 2), 2);
    // The filter captured hold by reference, so the next repeat of message 2 gets through and the
    // conversation goes on. The loop is capped so that a stuck conversation fails the test and
    // does not hang it.
    hold = false;
    for (int i = 0; i < 60 && ran.size() < 4; ++i) Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"A0", "B1", "A2", "B3"}));
}

TEST_F(ConversationTest, CompletesThroughHeavyLoss) {
    DeclareCounting("Lossy", 6);
    unsigned counter = 0;
    // The counter is shared by both directions and starts at the same value, so the pattern of
    // losses is the same in each run. The first product ends in 1, so the first opening is
    // dropped; the next two end in 6 and 7 and pass.
    auto lossy = [&](const auto&) { return (++counter * 2654435761u) % 10 < 4; };  // 40 % lost
    a->drop = lossy;
    b->drop = lossy;
    a->endpoint.StartConversation(b->stream, "Lossy", NetValue(0), NetValue("label"));
    // Six steps is an even number, so the starter ends on message 6, and its empty list means that
    // all steps are through.
    for (int i = 0; i < 60 * 9 && !(a->endpoint.currentConversations().empty()); ++i) Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"A0", "B1", "A2", "B3", "A4", "B5"}));
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3, 4}));
    h.ExpectNoErrors();
}

TEST_F(ConversationTest, UndeclaredOrMistypedMessagesAreErrorsThatLeaveStateAlone) {
    DeclareCounting("Known", 4);
    // Declared at the starter only: the answerer refuses the opening each time.
    a->endpoint.DeclareConversation<int, std::string>(host, "OnlyHere", [](Conversation& c, int, std::string) {
        c.Step(kMain, []() -> Result { return Conversation::Message(1); });
        c.Step<int>(kMain, [](int v) -> Result { return Conversation::Message(v); });
    });
    // A second declaration under a taken name is logged and does not throw, unlike starting an
    // unknown name below.
    a->endpoint.DeclareConversation<int, std::string>(host, "OnlyHere", [](Conversation&, int, std::string) {});
    h.ExpectLogged("Conversation OnlyHere already declared at this endpoint");
    EXPECT_THROW(a->endpoint.StartConversation(b->stream, "Missing", NetValue(1), NetValue("x")),
                 std::invalid_argument);
    a->endpoint.StartConversation(b->stream, "OnlyHere", NetValue(1), NetValue("label"));
    Frame(2);
    h.ExpectLogged("Stream receiver exception caught : Conversation OnlyHere is not declared at this endpoint");
    EXPECT_TRUE(b->endpoint.currentConversations().empty());
    // The refusals send nothing back that would end the starter's side, so it goes only when its
    // time is over.
    h.StepSeconds(10.5);
    EXPECT_TRUE(a->endpoint.currentConversations().empty());  // given up after its 10 s

    // A step given a value of another type fails and stays at its step.
    h.ClearLog();
    b->drop = [](const auto& m) { return m.stepIndex == 1; };  // the real opening is lost...
    // Clearing the filter right after this call relies on step 0 running, and its message reaching
    // the tap, before StartConversation returns.
    a->endpoint.StartConversation(b->stream, "Known", NetValue(1), NetValue("label"));
    b->drop = nullptr;
    Zorvik::Wire::Endpoint::ConvMsg forged;  // ...and a mistyped one takes its place
    forged.replyTo = a->stream;
    forged.conversationID = a->endpoint.currentConversations().back()->m_conversationID;
    forged.stepIndex = 1;
    // An opening carries the conversation's name, the start arguments and the values of step 0.
    // The first two are right here, so b creates the conversation; then step 1 wants an int and
    // gets a string.
    forged.args = {NetValue("Known"), NetValue(Values{NetValue(1), NetValue("label")}), NetValue(Values{NetValue("text")})};
    b->queue.push_back(forged);
    b->Pump();
    ASSERT_EQ(b->endpoint.currentConversations().size(), 1u);
    // The step did not count as done, so b still expects message 1.
    EXPECT_EQ(b->NextStep(), 1);
    bool typeErrorLogged = false;
    for (const auto& m : h.Messages(Engine::LogType::Error))
        if (m.rfind("Stream receiver exception caught : Conversation step value 0 is System.String", 0) == 0)
            typeErrorLogged = true;
    EXPECT_TRUE(typeErrorLogged);
    // Openings with the wrong shape are refused the same way.
    Zorvik::Wire::Endpoint::ConvMsg bad;
    // An id not in use makes this an opening and not a repeat. A lone number in place of the name
    // and the two lists is refused before a conversation is created, so the count stays at the one
    // from the forged message.
    bad.replyTo = a->stream;
    bad.conversationID = 99;
    bad.stepIndex = 1;
    bad.args = {NetValue(5)};
    b->queue.push_back(bad);
    b->Pump();
    h.ExpectLogged("Stream receiver exception caught : Malformed conversation opening", Engine::LogType::Error);
    EXPECT_EQ(b->endpoint.currentConversations().size(), 1u);
}

TEST_F(ConversationTest, ConversationsOfDifferentPeersWithTheSameIdStayApart) {
    // A third peer local to this test. Frame pumps only a and b, so the loop below has to pump
    // this one itself.
    auto c = std::make_unique<Peer>("C", nullptr);
    DeclareCounting("Count", 4);
    c->endpoint.DeclareConversation<int, std::string>(host, "Count", [this](Conversation& conv, int start, std::string) {
        conv.Step(kMain, [start]() -> Result { return Conversation::Message(start); });
        for (int k = 1; k < 4; ++k)
            conv.Step<int>(kMain, [this, k](int v) -> Result {
                ran.push_back("C" + std::to_string(k));
                values.push_back(v);
                return Conversation::Message(v + 1);
            });
    });
    // Both start conversation 0 with A.
    b->endpoint.StartConversation(a->stream, "Count", NetValue(100), NetValue("label"));
    c->endpoint.StartConversation(a->stream, "Count", NetValue(200), NetValue("label"));
    for (int i = 0; i < 6; ++i) {
        c->Pump();
        Frame();
    }
    // How the two conversations interleave does not matter here, so the values are sorted. Each
    // must count on from its own start: 100, 101, 102 and 200, 201, 202. If a mixed them up by id,
    // values would be missing or repeated.
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{100, 101, 102, 200, 201, 202}));
    EXPECT_EQ(a->endpoint.currentConversations().size(), 2u);  // both answered, both waiting at 5
    h.ExpectNoErrors();
}

}  // namespace
