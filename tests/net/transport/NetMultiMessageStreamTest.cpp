/*
 * Tests that a group stream's members agree on one delivery order, from a lone member to groups
 * with loss, joins, leaves, kicks and forged frames. A test reaches a node's stream through Do,
 * packets the stream sends gather in the node's outbox, and a Network moves them between nodes, or
 * Deliver hands one to a chosen target under a chosen sender. Time is simulated and advances by
 * the amounts a test passes in, so timeouts can be checked to the tick. Deliveries land in got
 * with sender, frame and text, removals in leaves with id and reason, and the checks compare these
 * across nodes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/HandlerKey.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "support/RuntimeHarness.h"
#include "GroupNet.h"

using namespace GroupNet;

// With nobody to wait for, a frame completes inside Send itself, so the expectations can follow
// the block without a network or a time step.
TEST(NetMultiMessageStreamTest, LoneMemberDeliversInTheSendCallInQueueOrderAndTypedReceiversAfterOnReceive) {
    Node a("lone");
    std::vector<std::string> order;
    a.Do([&](NMS& s) {
        s.AddOnReceive(NMS::ReceiveFunc(Zorvik::HandlerKey(&order, 1), [&](const NetValue& v, ClientGUID*) {
            if (const auto* t = v.As<std::string>()) order.push_back("any:" + *t);
            if (const auto* i = v.As<int>()) order.push_back("any:" + std::to_string(*i));
            // Thrown after the entry is recorded: any:boom appears below but typed:boom does not,
            // and the deliveries after it still happen. The exception ends up in the log instead
            // of leaving Send.
            if (v.As<std::string>() && *v.As<std::string>() == "boom") throw std::runtime_error("bad payload");
        }));
        // Sent while its frame is delivered: waits for the next frame.
        s.AddOnReceive(NMS::ReceiveFunc(Zorvik::HandlerKey(&order, 2), [&s](const NetValue& v, ClientGUID*) {
            if (v.As<std::string>() && *v.As<std::string>() == "early") s.Send(NetValue("nested"));
        }));
        s.AddReceiver<std::string>([&](const std::string& t, ClientGUID*) { order.push_back("typed:" + t); });
        // One typed receiver per type: a second for std::string is refused, and the first stays in
        // use, as the typed entries below show.
        EXPECT_THROW(s.AddReceiver<std::string>([](const std::string&, ClientGUID*) {}), std::logic_error);
        // Queued before the group exists: goes out with the first send.
        s.Send(NetValue("early"));
        EXPECT_TRUE(order.empty());
        s.Create();
        s.Send(NetValue("boom"));
        s.Send(NetValue(7));
        s.Send(NetValue("late"));
        return 0;
    });
    EXPECT_EQ(order, (std::vector<std::string>{"any:early", "typed:early", "any:boom", "any:nested", "typed:nested",
                                               "any:7", "any:late", "typed:late"}));
    a.h.ExpectLogged("Exception in NetReliable message handler : bad payload", Engine::LogType::Error);
    // Five values were delivered but four recorded: the number 7 took frame 3 and is not among the
    // texts, which is why the frames run 1, 1, 2, 4.
    ASSERT_EQ(a.got.size(), 4u);
    EXPECT_EQ(a.got[0].sender, a.id);
    // "early" was queued before the group existed and went out with "boom".
    EXPECT_EQ((std::vector<std::int32_t>{a.got[0].frame, a.got[1].frame, a.got[2].frame, a.got[3].frame}),
              (std::vector<std::int32_t>{1, 1, 2, 4}));
    EXPECT_FALSE(a.Do([](NMS& s) { return s.HasIncompleteFrames(); }));
}

TEST(NetMultiMessageStreamTest, StatesAndTicksOfAStreamThatIsNotAMember) {
    Node a("idle");
    Network net{{&a}};
    a.Do([](NMS& s) {
        EXPECT_EQ(s.CurrentState(), NMS::State::Inactive);
        EXPECT_FALSE(s.HasMember(Zorvik::MyClientID()));
        EXPECT_EQ(s.MyID().substr(8), ":noMI");
        return 0;
    });
    a.h.ExpectLogged("NetMultiMessageStream.HasMember: Early fail because we're not connected!");
    // Neither created nor joined: the first tick is 100 s away and does nothing.
    net.Step(99.0f);
    EXPECT_TRUE(a.outbox.empty());
    // 99 + 2 = 101 s crosses the 100 s mark, so a tick has been due by now; it sent nothing and
    // left the tick time at its initial value.
    net.Step(2.0f);
    EXPECT_TRUE(a.outbox.empty());
    EXPECT_EQ(a.Do([](NMS& s) { return s.TickTime(); }), NMS::kInitialTickTime);

    a.Do([](NMS& s) {
        s.Join();
        return 0;
    });
    EXPECT_EQ(a.outbox.size(), 1u);
    a.outbox.clear();
    // Retried every 0.25 s with no limit; a second Join does nothing.
    net.Tick(0.2f);
    EXPECT_EQ(a.outbox.size(), 0u);
    net.Tick(0.1f);
    EXPECT_EQ(a.outbox.size(), 1u);
    a.Do([](NMS& s) {
        s.Join();
        EXPECT_EQ(s.CurrentState(), NMS::State::WaitingToJoin);
        return 0;
    });
    EXPECT_EQ(a.outbox.size(), 1u);
    // Each 0.26 s tick passes the 0.25 s interval once. Nothing empties the outbox here, so the
    // one request waiting grows to 1 + 4 = 5.
    for (int i = 0; i < 4; ++i) net.Tick(0.26f);
    EXPECT_EQ(a.outbox.size(), 5u);
}

class LossyGroupTest : public GroupTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(LossyGroupTest, ThreeMembersAgreeOnOneOrderThroughLossJoinsAndLeaves) {
    // The parameter seeds the link, so a failing run can be repeated with the same losses,
    // duplicates and reordering.
    net.link = ZorvikTest::SimulatedLink({.drop = 0.2, .duplicate = 0.05, .reorder = 0.2, .holdBack = 3}, GetParam());
    FormGroup();
    EXPECT_EQ(a.Members(), b.Members());
    EXPECT_EQ(a.Members(), c.Members());
    // a and b may hold deliveries from before c was a member, so the three logs are compared from
    // the frame c is due to complete next.
    const std::int32_t cJoined = c.Do([](NMS& s) { return s.NextCompleteFrameIndex(); });

    // Everyone sends bursts at the same moments.
    for (int round = 0; round < 8; ++round) {
        for (Node* n : {&a, &b, &c})
            for (int k = 0; k < 3; ++k) n->Send(n->id.substr(0, 4) + "-" + std::to_string(round) + "-" + std::to_string(k));
        net.Step();
        if (round % 3 == 0) net.Step();
    }
    Settle();
    const auto fromA = FromFrame(a.got, cJoined);
    EXPECT_EQ(fromA.size(), 72u);
    EXPECT_EQ(fromA, FromFrame(b.got, cJoined));
    EXPECT_EQ(fromA, FromFrame(c.got, cJoined));
    // Each sender's payloads keep their order, and a frame lists members in membership order.
    for (Node* n : {&a, &b, &c}) {
        std::vector<std::string> own;
        for (const auto& d : fromA)
            if (d.sender == n->id) own.push_back(d.text);
        std::vector<std::string> sent;
        for (int round = 0; round < 8; ++round)
            for (int k = 0; k < 3; ++k)
                sent.push_back(n->id.substr(0, 4) + "-" + std::to_string(round) + "-" + std::to_string(k));
        // Equality with the full sent list also rules out a loss from one sender made up by a
        // duplicate from another, which the total of 8 x 3 x 3 = 72 would miss.
        EXPECT_EQ(own, sent);
    }
    const auto members = a.Members();
    for (std::size_t i = 1; i < fromA.size(); ++i)
        if (fromA[i].frame == fromA[i - 1].frame) {
            const auto pos = [&](const std::string& id) { return std::find(members.begin(), members.end(), id); };
            // Not strictly less, since one member may place several payloads in the same frame.
            EXPECT_LE(pos(fromA[i - 1].sender), pos(fromA[i].sender));
        }

    // b leaves; a and c go on without it, and a newcomer joins.
    b.Do([](NMS& s) {
        s.Leave();
        return 0;
    });
    // b stays in the network while it leaves: the others must drop it and b itself must reach
    // Killed before the newcomer starts, so d joins a group of two.
    ASSERT_TRUE(net.RunUntil([&] {
        return a.Members().size() == 2 && c.Members().size() == 2 &&
               b.Do([](NMS& s) { return s.CurrentState(); }) == NMS::State::Killed;
    })) << Status({&a, &b, &c});
    for (Node* n : {&a, &c}) {
        ASSERT_EQ(n->leaves.size(), 1u);
        EXPECT_EQ(n->leaves[0], std::make_pair(b.id, NMS::LeaveReason::Leave));
    }
    Node d("d");
    net.nodes.push_back(&d);
    d.Do([](NMS& s) {
        s.Join();
        return 0;
    });
    ASSERT_TRUE(net.RunUntil([&] { return Connected(d) && a.Members().size() == 3 && c.Members().size() == 3; }));
    // d is compared from its own first frame, as c was; 5 rounds x 3 senders give 15.
    const std::int32_t dJoined = d.Do([](NMS& s) { return s.NextCompleteFrameIndex(); });
    for (int round = 0; round < 5; ++round) {
        for (Node* n : {&a, &c, &d}) n->Send(n->id.substr(0, 4) + "-late-" + std::to_string(round));
        net.Step();
    }
    Settle();
    const auto late = FromFrame(a.got, dJoined);
    EXPECT_EQ(late.size(), 15u);
    EXPECT_EQ(late, FromFrame(c.got, dJoined));
    EXPECT_EQ(late, FromFrame(d.got, dJoined));
    EXPECT_EQ(a.Members(), d.Members());
    // b, killed, took nothing more after the frame it left in.
    const std::int32_t bLast = b.got.empty() ? 0 : b.got.back().frame;
    EXPECT_EQ(InFrames(a.got, cJoined, bLast), InFrames(b.got, cJoined, bLast));
    a.h.ExpectNoErrors();
}

INSTANTIATE_TEST_SUITE_P(Seeds, LossyGroupTest, ::testing::Values(3u, 5u, 17u, 28u, 30u, 12345u));

TEST_F(GroupTest, OnlyTheHostRemovesOthersAndAKickedMemberIsKilled) {
    FormGroup();
    // b is not the host: its kick of c is refused everywhere.
    b.Do([&](NMS& s) {
        s.ManualKick(b.Guid(c.id));
        return 0;
    });
    Settle();
    EXPECT_EQ(a.Members().size(), 3u);
    EXPECT_EQ(c.Do([](NMS& s) { return s.CurrentState(); }), NMS::State::Connected);
    EXPECT_TRUE(a.h.LogContains("Ignoring removal of " + c.id + " asked by member 2, who is not the host",
                                Engine::LogType::Warning));

    // The host (a, the creator) kicks c, twice in one frame: recorded once.
    a.Do([&](NMS& s) {
        s.Send(NetValue("hold"));  // keeps the frame open so both kicks share the next one
        s.ManualKick(a.Guid(c.id));
        // The second kick names the same member in the same frame, so the first one counts: all
        // three nodes report Kick once, where an ErrorKick alone would give Error.
        s.ErrorKick(a.Guid(c.id));
        return 0;
    });
    ASSERT_TRUE(net.RunUntil([&] { return a.Members().size() == 2 && b.Members().size() == 2; }));
    ASSERT_TRUE(net.RunUntil([&] { return c.Do([](NMS& s) { return s.CurrentState(); }) == NMS::State::Killed; }));
    for (Node* n : {&a, &b, &c}) {
        ASSERT_EQ(n->leaves.size(), 1u) << n->h.Messages().size();
        EXPECT_EQ(n->leaves[0], std::make_pair(c.id, NMS::LeaveReason::Kick));
        EXPECT_EQ(n->h.LogCount("Adding " + c.id + " to leavers list because Kick"), 1);
    }
    a.h.ExpectLogged("Purged 1 members");
    // The two left go on.
    b.Send("after");
    Settle();
    EXPECT_EQ(Texts(a.got).back(), "after");
    EXPECT_EQ(Texts(b.got).back(), "after");
}

TEST_F(GroupTest, TheHostNamedBySetHostClientIDTakesOverRemovals) {
    FormGroup();
    // Every node is told of the new host, each by its own lookup of b's id. a, the creator, then
    // loses the right to remove: its kick below leaves all three in place.
    for (Node* n : {&a, &b, &c})
        n->Do([&](NMS& s) {
            s.SetHostClientID(n->Guid(b.id));
            return 0;
        });
    a.Do([&](NMS& s) {
        s.ManualKick(a.Guid(c.id));
        return 0;
    });
    Settle();
    EXPECT_EQ(a.Members().size(), 3u);
    b.Do([&](NMS& s) {
        s.ErrorKick(b.Guid(c.id));
        return 0;
    });
    ASSERT_TRUE(net.RunUntil([&] { return a.Members().size() == 2 && b.Members().size() == 2; }));
    EXPECT_EQ(a.Members(), (std::vector<std::string>{a.id, b.id}));
    ASSERT_EQ(a.leaves.size(), 1u);
    EXPECT_EQ(a.leaves[0], std::make_pair(c.id, NMS::LeaveReason::Error));
}

TEST_F(GroupTest, AContributionOrJoinRequestInAnotherMembersNameIsDropped) {
    FormGroup();
    const std::int32_t next = a.Do([](NMS& s) { return s.NextCompleteFrameIndex(); });
    const std::int32_t aIndex = a.Do([](NMS& s) { return s.MyMemberIndex(); });
    // Builds the bytes of a frame that claims a's member index and the frame a expects next. Both
    // numbers are plausible, so the mismatch with the delivering client is what must get it
    // dropped.
    auto forge = [&](Node& forger, NMS::SenderType type) {
        return forger.Do([&](NMS&) {
            NMS::FramePayload f;
            f.m_senderIndex = aIndex;
            f.m_frameIndex = next;
            f.m_senderType = type;
            f.m_payloads.emplace_back(std::string("forged"));
            MemoryStream m;
            Zorvik::NetSerialize::Serialize(m, NetValue(f));
            return std::vector<std::uint8_t>(m.GetBuffer().begin(), m.GetBuffer().end());
        });
    };
    // c (neither host nor heir) in a's name, plainly or as a forwarded copy;
    // b (the heir) in a's name as its own.
    struct Case {
        Node* forger;
        Node* target;
        NMS::SenderType type;
    };
    for (const Case& k : {Case{&c, &b, NMS::SenderType::NormalSend},
                          Case{&c, &b, NMS::SenderType::ProvidingUnblocking},
                          Case{&b, &c, NMS::SenderType::NormalSend}}) {
        // The target sees the forger as the packet's sender. A genuine start of a frame would make
        // it send its own contribution, so an empty outbox shows the forgery opened none.
        Network::Deliver(*k.target, *k.forger, forge(*k.forger, k.type));
        EXPECT_TRUE(k.target->outbox.empty()) << "a forged start must not make a member contribute";
    }
    a.Send("real");
    Settle();
    EXPECT_EQ(Texts(b.got).back(), "real");
    EXPECT_EQ(Texts(c.got).back(), "real");
    for (Node* n : {&a, &b, &c})
        for (const auto& d : n->got) EXPECT_NE(d.text, "forged");

    // A join request for another client: ignored with a warning.
    Node e("e");
    // MyClientID is taken inside e's runtime, so the request names e, while the delivery below
    // presents it as coming from b.
    const auto request = e.Do([&](NMS&) {
        MemoryStream m;
        Zorvik::NetSerialize::Serialize(m, NetValue(NMS::JoinRequest{Zorvik::MyClientID()}));
        return std::vector<std::uint8_t>(m.GetBuffer().begin(), m.GetBuffer().end());
    });
    Network::Deliver(a, b, request);
    EXPECT_TRUE(a.h.LogContains("NetMultiMessageStream: ignored a join request for " + e.id + " sent by another client",
                                Engine::LogType::Warning));
    EXPECT_TRUE(a.outbox.empty());
}

TEST_F(GroupTest, MalformedOrOutOfRangeFramesAreDroppedWithoutHarm) {
    FormGroup();
    const std::int32_t next = a.Do([](NMS& s) { return s.NextCompleteFrameIndex(); });
    const std::int32_t bIndex = b.Do([](NMS& s) { return s.MyMemberIndex(); });
    // Uses b's true index, and the result is delivered as from b, so the sender is right and it is
    // the content or the frame number that must get these packets dropped.
    auto frameBytes = [&](std::int32_t index, NetValue payload) {
        return b.Do([&](NMS&) {
            NMS::FramePayload f;
            f.m_senderIndex = bIndex;
            f.m_frameIndex = index;
            f.m_payloads.push_back(std::move(payload));
            MemoryStream m;
            Zorvik::NetSerialize::Serialize(m, NetValue(f));
            return std::vector<std::uint8_t>(m.GetBuffer().begin(), m.GetBuffer().end());
        });
    };
    auto cut = frameBytes(next, NetValue("cut short"));
    cut.resize(cut.size() - 3);
    const std::vector<std::vector<std::uint8_t>> cases = {
        {0xde, 0xad, 0xbe, 0xef, 0x01},                 // garbage
        cut,                                             // a frame cut short
        frameBytes(next + 1000, NetValue("far ahead")),  // a frame that cannot exist yet
    };
    for (const auto& bytes : cases) Network::Deliver(a, b, bytes);
    EXPECT_TRUE(a.outbox.empty());
    // Two malformed in the same second: one line.
    int lines = 0;
    // Matched by prefix, since the text after "last: " depends on the packet. The count of 1 shows
    // the line came with the first malformed packet; the next followed within the same second and
    // added none.
    for (const auto& m : a.h.Messages(Engine::LogType::Warning))
        if (m.rfind("NetMultiMessageStream: dropped 1 malformed packet(s); last: ", 0) == 0) ++lines;
    EXPECT_EQ(lines, 1);
    a.Do([&](NMS& s) {
        EXPECT_EQ(s.CurrentMembership()->members.size(), 3u);
        // A frame 1000 ahead must not leave an open record, or the stream would wait for
        // contributions nobody sends.
        EXPECT_FALSE(s.HasIncompleteFrames());
        return 0;
    });
    // The group still works.
    b.Send("fine");
    Settle();
    EXPECT_EQ(Texts(a.got).back(), "fine");
}

TEST_F(GroupTest, AMemberThatStopsIsRemovedAfterEightyBlockedTicks) {
    FormGroup();
    c.Do([](NMS& s) {
        s.Kill();  // vanishes: no answers, no ticks
        return 0;
    });
    // Opens a frame that needs c's contribution, which never comes, so both remaining members are
    // blocked from here on.
    a.Send("blocked");
    // 79 ticks of 0.25 s: still waiting.
    for (int i = 0; i < 79 * 2; ++i) net.Step(0.125f);
    // 79 x 2 steps of 0.125 s make 19.75 s, one tick short of the 80 x 0.25 = 20 s limit.
    EXPECT_EQ(a.Members().size(), 3u);
    EXPECT_TRUE(a.Do([](NMS& s) { return s.HasIncompleteFrames(); }));
    ASSERT_TRUE(net.RunUntil([&] { return a.Members().size() == 2 && b.Members().size() == 2; }, 200, 0.125f));
    EXPECT_EQ(a.Members(), b.Members());
    for (Node* n : {&a, &b}) {
        ASSERT_EQ(n->leaves.size(), 1u);
        EXPECT_EQ(n->leaves[0], std::make_pair(c.id, NMS::LeaveReason::Error));
        EXPECT_EQ(Texts(n->got).back(), "blocked");
    }
    b.Send("moving");
    Settle();
    EXPECT_EQ(Texts(a.got).back(), "moving");
}

TEST_F(GroupTest, AProposalThatRemovesEveryoneElseDoesNotEvictThem) {
    FormGroup();
    // b marks a and c for removal at once, as if it alone had waited 20 s.
    b.Do([&](NMS& s) {
        // Starts from the current membership and changes nothing but the joinFrame of the others,
        // where -1 is the mark for removal. a and c must keep their view: a member that is merely
        // cut off from the rest could otherwise empty the group.
        NMS::Membership proposal = *s.CurrentMembership();
        for (auto& m : proposal.members)
            if (m.index != s.MyMemberIndex()) m.joinFrame = -1;
        s.Send(NetValue(proposal));
        return 0;
    });
    for (int i = 0; i < 20; ++i) net.Step();
    EXPECT_EQ(a.Members().size(), 3u);
    EXPECT_EQ(c.Members().size(), 3u);
    EXPECT_TRUE(a.leaves.empty());
    EXPECT_TRUE(c.leaves.empty());
}

TEST(NetMultiMessageStreamGroupTest, JoinersOfOneFrameGetIndicesInClientIdOrder) {
    Node a("a"), b("b"), j1("j1"), j2("j2");
    Network net{{&a, &b}};
    a.Do([](NMS& s) {
        s.Create();
        return 0;
    });
    b.Do([](NMS& s) {
        s.Join();
        return 0;
    });
    ASSERT_TRUE(net.RunUntil([&] { return Connected(b); }));
    // Drains leftover traffic from b's join, so it cannot mix with the frames opened next.
    ASSERT_TRUE(net.RunUntil([&] { return a.outbox.empty() && b.outbox.empty(); }));
    // Both members have a frame open when both requests reach them, the
    // larger id first: the next frame proposes both.
    a.Send("open");
    b.Send("open too");
    // The requests arrive in the order opposite to the expected indices, so an index handed out by
    // arrival would fail the test.
    Node* hi = j1.id > j2.id ? &j1 : &j2;
    Node* lo = hi == &j1 ? &j2 : &j1;
    for (Node* j : {hi, lo}) {
        j->Do([](NMS& s) {
            s.Join();
            return 0;
        });
        // Each request is handed to both members, so both can propose the same joiners; clearing
        // the outbox keeps the network from delivering it again. The joiners enter the network
        // only after this loop.
        for (Node* m : {&a, &b}) Network::Deliver(*m, *j, j->outbox.front());
        j->outbox.clear();
    }
    net.nodes = {&a, &b, &j1, &j2};
    ASSERT_TRUE(net.RunUntil([&] { return Connected(j1) && Connected(j2); }));
    const std::int32_t loIndex = lo->Do([](NMS& s) { return s.MyMemberIndex(); });
    const std::int32_t hiIndex = hi->Do([](NMS& s) { return s.MyMemberIndex(); });
    EXPECT_EQ(loIndex, 3);
    EXPECT_EQ(hiIndex, 4);
    EXPECT_EQ(a.Members(), (std::vector<std::string>{a.id, b.id, lo->id, hi->id}));
    EXPECT_EQ(a.Members(), j1.Members());
    EXPECT_EQ(b.Members(), j2.Members());
}

TEST(NetMultiMessageStreamGroupTest, AJoinerThatMissedItsJoinFrameGetsItAgain) {
    Node a("a"), b("b");
    Network net{{&a}};  // b's first requests reach a, but a's answers do not reach b
    a.Do([](NMS& s) {
        s.Create();
        return 0;
    });
    b.Do([](NMS& s) {
        s.Join();
        return 0;
    });
    // b is outside the network, so its request is carried over by hand; a, alone in the group, can
    // admit it within the next step without b's answer.
    Network::Deliver(a, b, b.outbox.front());
    b.outbox.clear();
    net.Step();
    EXPECT_EQ(a.Members().size(), 2u);
    EXPECT_FALSE(Connected(b));
    // Throws away what a sent about the join, so b can learn of it only by a re-send.
    a.outbox.clear();
    // The retried request from a member makes a re-send the join frame, nothing else.
    net.nodes = {&a, &b};
    ASSERT_TRUE(net.RunUntil([&] { return Connected(b); }, 100));
    // b must come in as the member already admitted, with index 2 and the same list, not as a
    // second entry.
    EXPECT_EQ(a.Members(), b.Members());
    EXPECT_EQ(b.Do([](NMS& s) { return s.MyMemberIndex(); }), 2);
    a.Send("hello");
    ASSERT_TRUE(net.RunUntil([&] { return !b.got.empty(); }, 100));
    EXPECT_EQ(b.got.back().text, "hello");
    EXPECT_EQ(b.got.back().sender, a.id);
}
