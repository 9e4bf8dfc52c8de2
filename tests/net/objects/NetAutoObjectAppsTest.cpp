// Synchronised fields of an experience object between three signed-in apps
// on a relay on loopback: Ada hosts, Bea joins, Cal spectates. Each has the
// same object under its experience; Ada's values reach the others every
// 0.25 s on the object's relay stream, and only Ada's: Bea's messages and a
// bare socket's change nothing. After a host change Bea sends and Ada
// receives.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "SyncProbe.h"
#include "backend/Features.h"
#include "foundation/GUID.h"
#include "foundation/HandlerKey.h"
#include "net/transport/ClientGUID.h"
#include "experiences/Experience.h"
#include "net/objects/NetAutoObject.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/UdpSocket.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SyncProbe;

namespace {

constexpr double kFrame = ZorvikTest::RuntimeHarness::kFrame;

class NetAutoObjectAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Bea");
        c = &AddApp("Cal");
        ASSERT_TRUE(AllOnline());
        for (SessionApp* app : all) {
            backend.SetDocument("/user/" + app->account + "/features", R"({"features":["Spectate","Orbiq2"]})");
            app->Do([] {
                NetSessions::spectateFlags(NetSessions::AllowSpectate | NetSessions::PermissionSpectate);
                auto* features = Engine::GameObject::Create("Features");
                Engine::Object::DontDestroyOnLoad(features);
                features->AddComponent<Features>()->enabledFeatures = std::set<Feature>{Feature::Spectate, Feature::Orbiq2};
                return 0;
            });
        }
        for (SessionApp* m : {b, c}) Watch(*m, *a);
        ASSERT_TRUE(Run([&] { return Knows(*b, *a) && Knows(*c, *a); }));
        b->Do([&] {
            SessionConnector::Join(SessionApp::Session(*a));
            return 0;
        });
        ASSERT_NO_FATAL_FAILURE(Answer(*a, 1));
        ASSERT_TRUE(Run([&] { return AttachedTo(*b, *a) && b->layer->MyClientIndex() >= 0; }));
        c->Do([&] {
            SessionConnector::Spectate(SessionApp::Session(*a));
            return 0;
        });
        ASSERT_NO_FATAL_FAILURE(Answer(*a, 1));
        ASSERT_TRUE(Run([&] { return c->Do([&] { return c->layer->IsSpectator(); }) && Settled(*b) && Settled(*c); }));
    }

    bool AttachedTo(SessionApp& m, const SessionApp& host) {
        return m.Do([&] {
            NetSession* s = m.layer->Session();
            return s && s->info.m_sessionID->Bytes() == host.session;
        });
    }
    // The app has loaded the host's experience and no load runs.
    bool Settled(SessionApp& m) {
        return m.Do([&] { return !m.library->IsLoading() && Experience::Current() != nullptr; });
    }
    // The same object under each app's experience: "Props/Lamp" with a probe.
    // The receivers' first, and the host's once the relay lists both as
    // subscribers: a client's new subscription reaches the relay at its next
    // round, up to a second later, and the host's first message comes within
    // a quarter of one.
    void AddProbes() {
        for (SessionApp* m : {b, c, a}) {
            if (m == a) {
                const auto stream = Auto(*b)->m_streamID->Bytes();
                ASSERT_TRUE(Run([&] { return relay->SubscriberCount(stream) == 2; }, 120))
                    << "the relay never listed Bea and Cal on the object's stream";
            }
            m->Do([&] {
                Engine::GameObject* root = Experience::Current()->gameObject();
                Engine::GameObject* props = Engine::GameObject::Create("Props", root->transform());
                Engine::GameObject* lamp = Engine::GameObject::Create("Lamp", props->transform());
                lamp->AddComponent<SyncProbe>();
                lamp->AddComponent<NetAutoObject>();
                return 0;
            });
        }
    }
    static SyncProbe* Probe(SessionApp& m) {
        return m.Do([] { return Engine::Object::FindObjectOfType<SyncProbe>(); });
    }
    static NetAutoObject* Auto(SessionApp& m) {
        return m.Do([] { return Engine::Object::FindObjectOfType<NetAutoObject>(); });
    }
    static double Now(SessionApp& m) {
        return m.Do([] { return Engine::Time::realtimeSinceStartup(); });
    }
    static int Count(SessionApp& m) {
        return m.Do([&] { return Probe(m)->m_count; });
    }
    static bool Logged(SessionApp& m, const std::string& line) {
        return m.Do([&] { return m.h.LogContains(line); });
    }
    bool RunFor(double seconds) {
        int n = 0;
        const int frames = static_cast<int>(seconds / kFrame);
        Run([&] { return ++n > frames; }, frames + 2);
        return true;
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    SessionApp* c = nullptr;
};

}  // namespace

TEST_F(NetAutoObjectAppsTest, TheHostsValuesReachMemberAndSpectatorEveryQuarterSecond) {
    ASSERT_NO_FATAL_FAILURE(AddProbes());
    // On Bea's clock: every runtime steps the same frames.
    const double start = Now(*b);
    a->Do([&] {
        SyncProbe* p = Probe(*a);
        p->m_count = 5;
        p->m_title = "lamp";
        p->m_point = Engine::Vector3(1, 2, 3);
        p->m_note = "lit";
        return 0;
    });
    // Ada's first message goes out one interval after her object started.
    double firstB = 0;
    ASSERT_TRUE(Run([&] {
        if (Count(*b) != 5) return false;
        firstB = Now(*b);
        return true;
    }, 120));
    EXPECT_GE(firstB - start, 0.25 - kFrame);
    EXPECT_LE(firstB - start, 0.25 + 3 * kFrame);
    ASSERT_TRUE(Run([&] { return Count(*c) == 5; }, 10));
    EXPECT_TRUE(Logged(*a, "NetAutoObject is sending"));
    EXPECT_TRUE(Logged(*b, "NetAutoObject is receiving"));
    EXPECT_TRUE(Logged(*c, "NetAutoObject is receiving"));
    for (SessionApp* m : {b, c}) {
        SyncProbe* p = Probe(*m);
        m->Do([&] {
            EXPECT_EQ(p->m_title, "lamp") << m->name;
            EXPECT_EQ(p->m_note, std::optional<std::string>("lit")) << m->name;
            EXPECT_EQ(p->countChanges, 1) << m->name;
            return 0;
        });
    }
    // The buffered vector gets every sample at time 0: it steps to the newest
    // at the fifth.
    ASSERT_TRUE(Run([&] { return b->Do([&] { return Probe(*b)->m_point == Engine::Vector3(1, 2, 3); }); }, 90));

    // Every message carries every value: changing the count every frame,
    // Bea sees a new one every 0.25 s.
    std::vector<double> changes;
    int last = Count(*b);
    int frame = 100;
    Run([&] {
        a->Do([&] { return Probe(*a)->m_count = ++frame; });
        const int now = Count(*b);
        if (now != last) changes.push_back(Now(*b));
        last = now;
        return changes.size() >= 6;
    }, 240);
    ASSERT_EQ(changes.size(), 6u);
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_NEAR(changes[i] - changes[i - 1], 0.25, 1.5 * kFrame) << "between change " << i - 1 << " and " << i;
    // One callback per change, none for the same value again.
    const int calls = b->Do([&] { return Probe(*b)->countChanges; });
    EXPECT_EQ(calls, 1 + 6);
    RunFor(1.0);
    EXPECT_EQ(b->Do([&] { return Probe(*b)->countChanges; }), calls + 1) << "only the last change, then equal values";

    // An object under neither an experience nor an identity takes no part.
    for (SessionApp* m : all)
        m->Do([&] {
            Engine::GameObject* loose = Engine::GameObject::Create("Loose");
            loose->AddComponent<ZorvikTest::SyncProbe>()->m_count = m == a ? 77 : 0;
            loose->AddComponent<NetAutoObject>();
            return 0;
        });
    RunFor(1.5);
    for (SessionApp* m : all)
        m->Do([&] {
            for (NetAutoObject* o : Engine::Object::FindObjectsOfType<NetAutoObject>()) {
                if (o->gameObject()->name() != "Loose") continue;
                EXPECT_EQ(o->m_objectType, NetAutoObject::AutoType::Unknown) << m->name;
                EXPECT_EQ(o->m_activeSession, nullptr) << m->name;
                EXPECT_EQ(o->m_streamID, nullptr) << m->name;
                EXPECT_EQ(o->gameObject()->GetComponent<ZorvikTest::SyncProbe>()->m_count, m == a ? 77 : 0) << m->name;
            }
            return 0;
        });

    // A null goes out as null.
    a->Do([&] { return Probe(*a)->m_note.reset(), 0; });
    ASSERT_TRUE(Run([&] { return b->Do([&] { return !Probe(*b)->m_note.has_value(); }); }, 60));
    ASSERT_TRUE(Run([&] { return c->Do([&] { return !Probe(*c)->m_note.has_value(); }); }, 60));
}

TEST_F(NetAutoObjectAppsTest, OnlyTheHostsMessagesApplyNotAMembersNorABareSockets) {
    ASSERT_NO_FATAL_FAILURE(AddProbes());
    a->Do([&] { return Probe(*a)->m_count = 5; });
    ASSERT_TRUE(Run([&] { return Count(*b) == 5 && Count(*c) == 5; }, 120));
    const auto changes = [](SessionApp& m) { return m.Do([&] { return Probe(m)->countChanges; }); };
    ASSERT_EQ(changes(*b), 1);
    ASSERT_EQ(changes(*c), 1);
    const auto forged = [] {
        NetAutoObject::FieldUpdates msg;
        msg.nonNullFields.insert_or_assign(NetAutoObject::Key("/SyncProbe.m_count"), NetValue(std::int32_t{666}));
        return msg;
    };
    // Everything Cal's relay client delivers on the object's stream.
    int delivered = 0;
    const RelayNode::StreamReceiverCallback tap(HandlerKey(&delivered, 1), [&](MemoryStream&) { ++delivered; });
    c->Do([&] {
        RelayNode::BeginSubscribe(Auto(*c)->m_streamID, tap);
        return 0;
    });

    // Bea publishes on the object's stream, as any member can.
    b->Do([&] {
        RelayNode::Publish(Auto(*b)->m_streamID, NetValue(forged()), true);
        return 0;
    });
    const std::string dropLine = c->Do([&] { return "NetAutoObject " + Auto(*c)->m_uniqueObjID; }) +
                                 " dropped field updates not sent by the session's host";
    ASSERT_TRUE(Run([&] { return Logged(*c, dropLine); }, 120));
    EXPECT_TRUE(Logged(*b, dropLine)) << "Bea's own loop-back is dropped too";

    // A bare socket, registered at the relay as itself, publishes on the
    // stream in its own name (passed on) and in the host's (refused there).
    Engine::UdpSocket socket{AF_INET};
    socket.Bind(Engine::UdpEndpoint::Loopback(0));
    const std::array<std::uint8_t, 16> stranger{0xBA, 0xD0, 0x01};
    RelayPackets::ClientInfo info;
    info.clientId = stranger;
    socket.SendTo(RelayPackets::BuildClientInfo(info), Engine::UdpEndpoint::Loopback(relay->RelayPort(0)));
    const auto payload = c->Do([&] {
        MemoryStream m;
        NetSerialize::Serialize(m, NetValue(forged()));
        return std::vector<std::uint8_t>(m.GetBuffer().begin(), m.GetBuffer().begin() + static_cast<long>(m.Position()));
    });
    const auto stream = c->Do([&] { return Auto(*c)->m_streamID->Bytes(); });
    auto& stats = relay->GetStats();
    const auto refusedBefore = stats.senderDropped.load();
    RunFor(0.2);
    const int deliveredBefore = delivered;
    for (int i = 0; i < 5; ++i) {
        socket.SendTo(RelayPackets::BuildData(payload, stream, stranger), Engine::UdpEndpoint::Loopback(relay->RelayPort(0)));
        socket.SendTo(RelayPackets::BuildData(payload, stream, a->id), Engine::UdpEndpoint::Loopback(relay->RelayPort(0)));
        RunFor(0.2);
    }
    EXPECT_EQ(stats.senderDropped.load(), refusedBefore + 5) << "the packets in the host's name";
    // Ada's every 0.25 s and the socket's own five reached Cal.
    EXPECT_GE(delivered - deliveredBefore, 5 + 3);
    RunFor(0.5);
    EXPECT_EQ(Count(*c), 5);
    EXPECT_EQ(Count(*b), 5);
    EXPECT_EQ(changes(*b), 1) << "a forged value would have changed the count twice";
    EXPECT_EQ(changes(*c), 1);
    c->Do([&] {
        RelayNode::EndSubscribe(Auto(*c)->m_streamID, tap);
        return 0;
    });

    // Ada's own messages still apply.
    a->Do([&] { return Probe(*a)->m_count = 6; });
    ASSERT_TRUE(Run([&] { return Count(*b) == 6 && Count(*c) == 6; }, 120));
}

TEST_F(NetAutoObjectAppsTest, AfterAHostChangeTheNewHostSendsWithinHalfASecondAndTheFormerHostReceives) {
    ASSERT_NO_FATAL_FAILURE(AddProbes());
    a->Do([&] { return Probe(*a)->m_count = 5; });
    ASSERT_TRUE(Run([&] { return Count(*b) == 5 && Count(*c) == 5; }, 120));
    b->Do([&] { return Probe(*b)->m_count = 9; });
    a->Do([&] {
        a->layer->Session()->MakeHost(SessionApp::Id(*b));
        return 0;
    });
    double becameHost = 0;
    ASSERT_TRUE(Run([&] {
        return b->Do([&] {
            NetSession* s = b->layer->Session();
            const NetSession::MemberInfo* host = s ? s->GetHost() : nullptr;
            if (!host || !host->m_clientID || host->m_clientID->Bytes() != b->id) return false;
            becameHost = Engine::Time::realtimeSinceStartup();
            return true;
        });
    }));
    double sending = 0;
    ASSERT_TRUE(Run([&] {
        if (!b->Do([&] { return Auto(*b)->m_activeIsHost; })) return false;
        sending = Now(*b);
        return true;
    }, 60));
    EXPECT_LE(sending - becameHost, 0.5 + kFrame);
    ASSERT_TRUE(Run([&] { return Count(*a) == 9 && Count(*c) == 9; }, 120));
    EXPECT_FALSE(a->Do([&] { return Auto(*a)->m_activeIsHost; }));
    EXPECT_TRUE(Logged(*a, "NetAutoObject is receiving"));
}

// A member's field updates carrying 3,000 ids no one has seen leave Cal's id
// registry as it was: they are read under a tentative scope and dropped at
// the host check. The host's own update with the same ids is read, and its
// values still apply afterwards.
TEST_F(NetAutoObjectAppsTest, AMembersFieldUpdatesLeaveNoIdsAtTheReceiver) {
    ASSERT_NO_FATAL_FAILURE(AddProbes());
    a->Do([&] { return Probe(*a)->m_count = 5; });
    ASSERT_TRUE(Run([&] { return Count(*b) == 5 && Count(*c) == 5; }, 120));
    const auto packet = [&](const RelayPackets::Id& sender) {
        return c->Do([&] {
            std::vector<std::uint8_t> payload;
            {
                GUID::Tentative made;  // the ids are forgotten again: only their bytes remain
                std::vector<NetValue> ids;
                for (std::uint64_t i = 0; i < 3000; ++i)
                    ids.emplace_back(ClientGUID::FromBytes(GuidData{0xf4e5'0000, i}.Bytes()));
                NetAutoObject::FieldUpdates msg;
                msg.nonNullFields.insert_or_assign(NetAutoObject::Key("/SyncProbe.m_note"), NetValue(std::move(ids)));
                MemoryStream m;
                NetSerialize::Serialize(m, NetValue(std::move(msg)));
                payload = m.ToArray();
            }
            return RelayPackets::BuildData(payload, Auto(*c)->m_streamID->Bytes(), sender);
        });
    };
    const auto received = [&](const std::vector<std::uint8_t>& data) {
        return c->Do([&] {
            const std::size_t before = GUID::RegisteredCount();
            MemoryStream m(data);
            Auto(*c)->OnReceive(m);
            return GUID::RegisteredCount() - before;
        });
    };
    EXPECT_EQ(received(packet(b->id)), 0u);
    EXPECT_TRUE(Logged(*c, c->Do([&] { return "NetAutoObject " + Auto(*c)->m_uniqueObjID; }) +
                               " dropped field updates not sent by the session's host"));
    EXPECT_EQ(received(packet(a->id)), 3000u)
        << "the host's update is read and its ids kept";
    a->Do([&] { return Probe(*a)->m_count = 6; });
    ASSERT_TRUE(Run([&] { return Count(*b) == 6 && Count(*c) == 6; }, 120));
}
