// Who may change a group's members: a member other than the host cannot
// remove anyone or admit anyone by what its proposals say, nor by copies of
// other members' contributions it passes on.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GroupNet.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/ToAllInSession.h"

using namespace GroupNet;

namespace {

class GroupAuthorityTest : public GroupTest {
protected:
    using Bytes = std::vector<std::uint8_t>;
    static bool LoggedStarting(Node& n, const std::string& head) {
        for (const auto& m : n.h.Messages(Engine::LogType::Warning))
            if (m.rfind(head, 0) == 0) return true;
        return false;
    }
    // b's current membership, changed by edit, as b would propose it.
    Bytes Proposal(Node& by, const std::function<void(NMS::Membership&, ClientGUID* stranger)>& edit) {
        return by.Do([&](NMS& s) {
            NMS::Membership m = *s.CurrentMembership();
            edit(m, ClientGUID::MakeNew("stranger"));
            MemoryStream out;
            Zorvik::NetSerialize::Serialize(out, NetValue(m));
            return Bytes(out.GetBuffer().begin(), out.GetBuffer().begin() + static_cast<long>(out.Position()));
        });
    }
    // j asks to join, knowing a for its host; its request goes nowhere yet.
    void JoinUnderHostA(Node& j) {
        j.Do([&](NMS& s) {
            s.SetHostClientID(ClientGUID::FromBytes(a.idBytes));
            s.Join();
            return 0;
        });
    }
    void SendValue(Node& by, const Bytes& serialised) {
        by.Do([&](NMS& s) {
            MemoryStream in(serialised);
            s.Send(Zorvik::NetSerialize::Deserialize(in));
            return 0;
        });
    }
};

NMS::MemberInfo* Entry(NMS::Membership& m, std::int32_t index) {
    for (auto& e : m.members)
        if (e.index == index) return &e;
    return nullptr;
}

}  // namespace

// Each proposal would change the members if the host had made it; from b it
// changes nothing at a, b or c, and the group goes on. The same removal from
// the host takes effect.
TEST_F(GroupAuthorityTest, ANonHostMembersProposalChangesNoMemberAnywhere) {
    FormGroup();
    const auto three = a.Members();
    const std::int32_t ai = a.Do([](NMS& s) { return s.MyMemberIndex(); });
    const std::int32_t ci = c.Do([](NMS& s) { return s.MyMemberIndex(); });
    struct Case {
        const char* what;
        std::function<void(NMS::Membership&, ClientGUID*)> edit;
    };
    const std::vector<Case> cases = {
        {"marks c for removal", [&](NMS::Membership& m, ClientGUID*) { Entry(m, ci)->joinFrame = -1; }},
        {"marks the host for removal", [&](NMS::Membership& m, ClientGUID*) { Entry(m, ai)->joinFrame = -1; }},
        {"marks everyone else", [&](NMS::Membership& m, ClientGUID*) {
             Entry(m, ai)->joinFrame = -1;
             Entry(m, ci)->joinFrame = -1;
         }},
        {"proposes a stranger who never asked", [](NMS::Membership& m, ClientGUID* s) {
             m.members.push_back({s, -1, 100});
         }},
        {"lists a stranger as a member", [](NMS::Membership& m, ClientGUID* s) {
             m.members.push_back({s, 9, 0});
             m.nextMemberIndex = 10;
         }},
        {"leaves c out of the list", [&](NMS::Membership& m, ClientGUID*) {
             std::erase_if(m.members, [&](const NMS::MemberInfo& e) { return e.index == ci; });
         }},
    };
    int round = 0;
    for (const Case& k : cases) {
        SendValue(b, Proposal(b, k.edit));
        for (int i = 0; i < 10; ++i) net.Step();
        Settle();
        const std::string after = "after " + std::to_string(round++);
        b.Send(after);
        Settle();
        for (Node* n : {&a, &b, &c}) {
            EXPECT_EQ(n->Members(), three) << k.what << " at " << n->id.substr(0, 8);
            EXPECT_TRUE(n->leaves.empty()) << k.what << " at " << n->id.substr(0, 8);
            EXPECT_EQ(n->Do([](NMS& s) { return s.CurrentState(); }), NMS::State::Connected) << k.what;
            ASSERT_FALSE(n->got.empty());
            EXPECT_EQ(n->got.back().text, after) << k.what << " at " << n->id.substr(0, 8);
        }
        for (Node* n : {&a, &c})
            EXPECT_TRUE(LoggedStarting(*n, "NetMultiMessageStream: ignored the membership proposal of member 2 on frame "))
                << k.what;
        for (Node* n : {&a, &b, &c}) n->h.ClearLog();
    }

    // The host's own proposal to remove c is taken everywhere.
    SendValue(a, Proposal(a, [&](NMS::Membership& m, ClientGUID*) { Entry(m, ci)->joinFrame = -1; }));
    ASSERT_TRUE(net.RunUntil([&] { return a.Members().size() == 2 && b.Members().size() == 2; }));
    EXPECT_EQ(a.Members(), (std::vector<std::string>{a.id, b.id}));
    for (Node* n : {&a, &b}) {
        ASSERT_EQ(n->leaves.size(), 1u);
        EXPECT_EQ(n->leaves[0], std::make_pair(c.id, NMS::LeaveReason::Error));
    }
}

// A member blocked on a frame takes another member's copy of a contribution
// only once the contributor has had time to answer for itself, and never a
// copy of its own: c cannot speak for the host, or for b to b.
TEST_F(GroupAuthorityTest, ACopyOfALiveMembersOrOfOurOwnContributionIsNotTakenFromAnother) {
    FormGroup();
    const std::int32_t ai = a.Do([](NMS& s) { return s.MyMemberIndex(); });
    const std::int32_t bi = b.Do([](NMS& s) { return s.MyMemberIndex(); });
    const std::int32_t next = b.Do([](NMS& s) { return s.NextCompleteFrameIndex(); });
    // The host is cut off for a moment: b and c contribute and wait for it.
    net.nodes = {&b, &c};
    b.Send("real");
    ASSERT_FALSE(b.outbox.empty());
    const std::uint32_t hash = b.Do([&](NMS&) {
        MemoryStream m(b.outbox.back());
        return Zorvik::NetSerialize::Deserialize(m).As<NMS::FramePayload>()->m_frameHash;
    });
    // b's start reaches c, c's contribution reaches b: c now holds a share of the frame.
    net.Step();
    net.Step();
    ASSERT_TRUE(b.Do([](NMS& s) { return s.HasIncompleteFrames(); }));

    auto forged = [&](std::int32_t senderIndex) {
        return c.Do([&](NMS& s) {
            NMS::FramePayload f;
            f.m_senderIndex = senderIndex;
            f.m_frameIndex = next;
            f.m_frameHash = hash;
            f.m_senderType = NMS::SenderType::ProvidingUnblocking;
            f.m_payloads.emplace_back(std::string("forged"));
            NMS::Membership m = *s.CurrentMembership();
            m.members.push_back({ClientGUID::MakeNew("stranger"), -1, next});
            f.m_payloads.emplace_back(m);
            MemoryStream out;
            Zorvik::NetSerialize::Serialize(out, NetValue(f));
            return std::vector<std::uint8_t>(out.GetBuffer().begin(),
                                             out.GetBuffer().begin() + static_cast<long>(out.Position()));
        });
    };
    // In the host's name before the host could answer; in b's own name even
    // after b has waited long.
    Network::Deliver(b, c, forged(ai));
    for (int i = 0; i < NMS::kForwardedAfterTicks + 2; ++i) net.Tick(NMS::UnblockResendInterval + 0.01f);
    Network::Deliver(b, c, forged(bi));
    EXPECT_TRUE(b.Do([](NMS& s) { return s.HasIncompleteFrames(); })) << "nothing completed the frame for b";

    // The host is back: its own contribution completes the frame.
    net.nodes = {&a, &b, &c};
    Settle();
    for (Node* n : {&a, &b, &c}) {
        EXPECT_EQ(n->Members().size(), 3u) << n->id.substr(0, 8);
        ASSERT_FALSE(n->got.empty());
        EXPECT_EQ(n->got.back().text, "real") << n->id.substr(0, 8);
        for (const auto& d : n->got) EXPECT_NE(d.text, "forged") << n->id.substr(0, 8);
    }
}

// What a stranger sends on the group stream leaves no id behind at the
// members, nor at a joiner waiting for the host to let it in: frames from a
// non-member, in a member's name or its own, and join requests for someone
// else, each naming fresh ids, 10,000 of each; nor the same on the session's
// broadcast stream, which no receiver takes. The joiner then still joins.
TEST_F(GroupAuthorityTest, AStrangersPacketsLeaveTheIdRegistriesAsTheyWere) {
    FormGroup();
    Node j{"j"};
    JoinUnderHostA(j);
    j.outbox.clear();
    a.Do([](NMS&) {
        Zorvik::ToAllInSession::SetCurrentSession(Zorvik::SessionGUID::FromBytes(std::vector<std::uint8_t>(16, 7)));
        return 0;
    });
    const std::int32_t bi = b.Do([](NMS& s) { return s.MyMemberIndex(); });
    const std::int32_t next = a.Do([](NMS& s) { return s.NextCompleteFrameIndex(); });
    const RelayPackets::Id stranger{0x5a, 0x5a, 0x5a, 0x5a};
    // Made in a runtime of the stranger's own, with three ids marked for
    // each packet to take fresh values.
    Node x{"x"};
    const RelayPackets::Id mark{0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee};
    const auto marked = [&](std::uint8_t n) {
        RelayPackets::Id id = mark;
        id[15] = n;
        return id;
    };
    const auto serialised = [&](const NetValue& v) {
        MemoryStream out;
        Zorvik::NetSerialize::Serialize(out, v);
        return Bytes(out.GetBuffer().begin(), out.GetBuffer().begin() + static_cast<long>(out.Position()));
    };
    struct Case {
        const char* what;
        Bytes payload;
    };
    std::vector<Case> cases = x.Do([&](NMS&) {
        const auto guid = [&](std::uint8_t n) { return Zorvik::ClientGUID::FromBytes(marked(n)); };
        NMS::Membership m;
        for (std::uint8_t n = 1; n <= 3; ++n) m.members.push_back({guid(n), n + 10, 0});
        m.nextMemberIndex = 20;
        const auto frame = [&](std::int32_t senderIndex) {
            NMS::FramePayload f;
            f.m_frameIndex = next;
            f.m_senderIndex = senderIndex;
            f.m_payloads.push_back(NetValue(m));
            return serialised(NetValue(f));
        };
        NMS::JoinRequest request;
        request.m_memberGUID = guid(1);
        return std::vector<Case>{{"a frame in b's name", frame(bi)},
                                 {"a frame in its own name", frame(9)},
                                 {"a join request for another", serialised(NetValue(request))}};
    });
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Where the marked ids are in the payload (each half little-endian there).
        std::vector<std::size_t> at;
        for (std::uint8_t n = 1; n <= 3; ++n) {
            auto id = marked(n);
            std::reverse(id.begin(), id.begin() + 8);
            std::reverse(id.begin() + 8, id.end());
            for (auto it = k.payload.begin(); (it = std::search(it, k.payload.end(), id.begin(), id.end())) != k.payload.end(); ++it)
                at.push_back(static_cast<std::size_t>(it - k.payload.begin()));
        }
        ASSERT_FALSE(at.empty());
        struct Target {
            const char* what;
            Node* n;
            bool toAll;  // the session's broadcast stream, not the group stream
        };
        for (const Target& t : {Target{"host", &a, false}, Target{"member", &b, false}, Target{"joiner", &j, false},
                                Target{"broadcast", &a, true}}) {
            Node* n = t.n;
            const auto count = [&] { return n->Do([](NMS&) { return Zorvik::GUID::RegisteredCount(); }); };
            const std::size_t before = count();
            Bytes payload = k.payload;
            for (std::uint32_t i = 0; i < 10000; ++i) {
                for (std::size_t p : at) {
                    payload[p + 9] = static_cast<std::uint8_t>(i >> 24);
                    payload[p + 10] = static_cast<std::uint8_t>(i >> 16);
                    payload[p + 11] = static_cast<std::uint8_t>(i >> 8);
                    payload[p + 12] = static_cast<std::uint8_t>(i);
                }
                auto scope = n->h.Enter();
                if (t.toAll) {
                    MemoryStream packet(
                        RelayPackets::BuildData(payload, Zorvik::ToAllInSession::CurrentStream()->Bytes(), stranger, 1));
                    Zorvik::ToAllInSession::OnReceive(packet);
                } else {
                    MemoryStream packet(RelayPackets::BuildData(payload, n->streamId->Bytes(), stranger, 1));
                    n->stream->OnRelayPacket(packet);
                }
            }
            EXPECT_EQ(count(), before) << t.what;
            n->h.ClearLog();
        }
        net.Step();
    }
    // The joiner, its last stranger's frames still held, is let in.
    net.nodes.push_back(&j);
    ASSERT_TRUE(net.RunUntil([&] { return Connected(j) && a.Members().size() == 4; })) << Status({&a, &b, &c, &j});
    // The group goes on.
    Settle();
    b.Send("still here");
    Settle();
    ASSERT_FALSE(a.got.empty());
    EXPECT_EQ(a.got.back().text, "still here");
}

// A joiner that knows its host holds the other members' shares of the frame
// that lets it in until the host's own share names them, then reads them:
// it is in as soon as the host's arrives, in whatever order they came.
TEST_F(GroupAuthorityTest, AJoinerReadsTheMembersSharesThatCameBeforeTheHostsOnceTheHostsArrives) {
    FormGroup();
    Node j{"j"};
    JoinUnderHostA(j);
    ASSERT_EQ(j.outbox.size(), 1u);
    for (Node* n : {&a, &b, &c}) Network::Deliver(*n, j, j.outbox[0]);
    j.outbox.clear();
    // The host's share reaches b and c, theirs reach the joiner, all before the host's.
    const auto hosts = a.outbox;
    a.outbox.clear();
    ASSERT_FALSE(hosts.empty());
    for (const auto& p : hosts)
        for (Node* n : {&b, &c}) Network::Deliver(*n, a, p);
    for (Node* n : {&b, &c}) {
        ASSERT_FALSE(n->outbox.empty());
        for (const auto& p : n->outbox) Network::Deliver(j, *n, p);
    }
    EXPECT_FALSE(Connected(j));
    for (const auto& p : hosts) Network::Deliver(j, a, p);
    EXPECT_TRUE(Connected(j)) << Status({&a, &b, &c, &j});
    // The rest as it comes: the group of four goes on.
    net.nodes.push_back(&j);
    ASSERT_TRUE(net.RunUntil([&] { return Connected(j) && a.Members().size() == 4 && b.Members().size() == 4; }));
    Settle();
    b.Send("four");
    Settle();
    ASSERT_FALSE(j.got.empty());
    EXPECT_EQ(j.got.back().text, "four");
}
