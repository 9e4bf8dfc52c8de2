// While Cal plays back Ada's recording (Ada hosting, Ben in her session), a
// bare socket registered at the relay as itself sends what only a host or a
// client itself may send: an object list on the recorded session's list
// stream, a presence record on Ada's presence stream, field updates on an
// experience object's stream. Cal refuses each as it would without a
// playback; what the recording plays back (its host's lists and values)
// still applies.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "experiences/Experience.h"
#include "foundation/BaseComponent.h"
#include "foundation/GUIDS.h"
#include "net/objects/NetAutoObject.h"
#include "net/objects/NetSyncTable.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/NetValue.h"
#include "net/transport/ObjectRecords.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "recording/RelayRecord.h"
#include "support/BareRelaySocket.h"
#include "support/Recording.h"
#include "support/SessionApp.h"
#include "../fuzz/RecordingFileFuzzWorld.h"

namespace ZorvikTest {
// A lamp's dimmer, one synchronised field; every value it takes is kept.
class Dimmer : public Zorvik::BaseComponent {
public:
    std::int32_t m_level = 0;
    std::vector<std::int32_t> levelsSeen;
    void OnLevel() { levelsSeen.push_back(m_level); }
};
}  // namespace ZorvikTest

ZORVIK_NET_SYNC_FIELDS(ZorvikTest::Dimmer, "Dimmer",
                       Zorvik::NetSync("m_level", &ZorvikTest::Dimmer::m_level).WithCallback("OnLevel"),
                       Zorvik::NetSyncMethod("OnLevel", &ZorvikTest::Dimmer::OnLevel));

namespace {

using namespace Zorvik;
using ZorvikTest::BareRelaySocket;
using ZorvikTest::SessionApp;

class PlaybackLiveChecksAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada", {.talk = true});
        b = &AddApp("Ben", {.talk = true});
        c = &AddApp("Cal", {.talk = true});
        socket.emplace(*relay);
    }
    bool RunFor(double seconds) {
        int n = 0;
        const int frames = static_cast<int>(seconds / ZorvikTest::RuntimeHarness::kFrame);
        Run([&] { return ++n > frames; }, frames + 2);
        return true;
    }
    static int Logged(SessionApp& m, const std::string& line) {
        return m.Do([&] { return m.h.LogCount(line); });
    }
    static bool Playing(SessionApp& m) {
        return m.Do([] { return RelayRecord::IsPlayingRecording(); });
    }
    // Ada hosts with Ben in her session and records `seconds` of it; the
    // file's path. `before` runs once both are in her session.
    std::string Record(double seconds, const std::function<void()>& before = {}) {
        EXPECT_TRUE(AllOnline());
        EnableSpectating(*a);
        EnableSpectating(*b);
        EnableSpectating(*c);
        JoinAccepted(*b, *a);
        EXPECT_TRUE(Run([&] {
            return MemberOf(*a, *a, *b) && b->Idle() && b->Do([&] {
                       return !b->library->IsLoading() && NetObjects::ActiveSession() &&
                              NetObjects::ActiveSession()->info.m_sessionID == SessionApp::Session(*a);
                   });
        }));
        if (before) before();
        a->Do([] {
            ZorvikTest::StartRecording();
            return 0;
        });
        EXPECT_TRUE(Run([&] { return a->Do([] { return ZorvikTest::Recording(); }); }));
        const std::string path = a->Do([] { return RelayRecord::currentRecording()->m_fileName; });
        RunFor(seconds);
        a->Do([] {
            RelayRecord::EndRecording();
            return 0;
        });
        return path;
    }
    GuidData RecordedSession(const std::string& path) {
        const auto bytes = RecordingFileFuzz::ReadFile(path);
        return c->Do([&] {
            GUID::Tentative scope;
            return RelayRecord::ReadHeader(bytes).m_sessionID->GetValues();
        });
    }
    // Cal plays the file; true once it spectates the recorded session with
    // both recorded avatars back.
    bool PlayUntilBothAvatars(const std::string& path, const GuidData& recorded) {
        c->Do([&] {
            ZorvikTest::PlaceRecorder();
            RelayRecord::PlayRecordingFile(path);
            return 0;
        });
        return Run(
            [&] {
                return c->Do([&] {
                    NetSession* active = NetObjects::ActiveSession();
                    return active && active->info.m_sessionID && active->info.m_sessionID->GetValues() == recorded &&
                           Engine::Object::FindObjectsOfType<NetBehaviourAvatar>().size() >= 2;
                });
            },
            6000);
    }
    // The socket, registered at the relay as a client of its own.
    void RegisterSocket() {
        socket->Register(forger);
        ASSERT_TRUE(Run([&] { return socket->BoundAs() == forger; })) << "registered as itself";
    }
    void FinishPlayback() {
        ASSERT_TRUE(Run([&] { return !Playing(*c); }, 6000));
        EXPECT_EQ(Logged(*c, "Finished Session Playback"), 1);
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    SessionApp* c = nullptr;
    std::optional<BareRelaySocket> socket;  // once the relay runs
    const std::array<std::uint8_t, 16> forger{0xF0, 0x46, 0x0E, 0xD1};
};

// An empty object list on the recorded session's list stream would take
// every recorded avatar away.
TEST_F(PlaybackLiveChecksAppsTest, ALiveObjectListWhileARecordingPlaysMustComeFromTheHost) {
    const std::string path = Record(8.0);
    const GuidData recorded = RecordedSession(path);
    ASSERT_TRUE(PlayUntilBothAvatars(path, recorded)) << "the recorded host's object lists were taken";
    const std::string dropped = "Dropped object list not sent by the session's host";
    EXPECT_EQ(Logged(*c, dropped), 0) << "no played-back list is refused";
    ASSERT_NO_FATAL_FAILURE(RegisterSocket());
    ASSERT_TRUE(Playing(*c));
    const auto [payload, stream] = c->Do([&] {
        NetSession* s = NetSessions::GetSessionInfo(GUIDS<SessionGUID>::Get(recorded));
        StreamGUID* list = StreamGUID::Get(s->info.m_sessionID, "NetObjectSync", s->GetStreamCompatabilityString());
        return std::pair(BareRelaySocket::Serialised(NetValue(std::vector<NetObjects::NetObjectInfo>{})), list->Bytes());
    });
    socket->Send(payload, stream, forger);
    ASSERT_TRUE(Run([&] {
        return Logged(*c, dropped) > 0 ||
               c->Do([] { return Engine::Object::FindObjectsOfType<NetBehaviourAvatar>().size() < 2; });
    }));
    EXPECT_TRUE(Playing(*c)) << "it came while the recording played";
    EXPECT_EQ(Logged(*c, dropped), 1);
    RunFor(0.5);
    EXPECT_GE(c->Do([] { return Engine::Object::FindObjectsOfType<NetBehaviourAvatar>().size(); }), 2u)
        << "the recorded avatars stay";
    ASSERT_NO_FATAL_FAILURE(FinishPlayback());
}

// Cal watches Ada's presence; a record on her presence stream in the
// socket's name would say she plays elsewhere.
TEST_F(PlaybackLiveChecksAppsTest, ALivePresenceRecordWhileARecordingPlaysMustComeFromItsClient) {
    const std::string path = Record(8.0);
    const GuidData recorded = RecordedSession(path);
    c->Do([&] {
        NetClientWatcher::WatchClient(SessionApp::Id(*a));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return c->Do([&] { return NetClientWatcher::GetLiveClientInfo(SessionApp::Id(*a)) != nullptr; }); }));
    const auto [payload, stream] = a->Do([&] {
        NetClient::LiveClientUpdateV2 forged = NetClient::update();
        forged.myAccountID = a->account;
        forged.myDisplayName = std::string("Forged");
        return std::pair(BareRelaySocket::Serialised(NetValue(forged)),
                         NetClient::GetClientUpdateStreamID(SessionApp::Id(*a))->Bytes());
    });
    const std::string dropped = c->Do([&] { return "Dropped presence record not sent by " + SessionApp::Id(*a)->ToString(); });
    const auto forgedShown = [&] {
        return c->Do([&] {
            const NetClient::LiveClientUpdateV2* u = NetClientWatcher::GetLiveClientInfo(SessionApp::Id(*a));
            return u && u->myDisplayName && *u->myDisplayName == "Forged";
        });
    };
    ASSERT_TRUE(PlayUntilBothAvatars(path, recorded));
    ASSERT_NO_FATAL_FAILURE(RegisterSocket());
    ASSERT_TRUE(Playing(*c));
    socket->Send(payload, stream, forger);
    ASSERT_TRUE(Run([&] { return Logged(*c, dropped) > 0 || forgedShown(); }));
    EXPECT_TRUE(Playing(*c)) << "it came while the recording played";
    EXPECT_EQ(Logged(*c, dropped), 1);
    EXPECT_FALSE(forgedShown());
    ASSERT_NO_FATAL_FAILURE(FinishPlayback());
    // Ada's own records still come.
    const auto before = c->Do([&] { return NetClientWatcher::Class().s_allUpdates.at(SessionApp::Id(*a)->GetValues()).info.lastestUpdateTime; });
    ASSERT_TRUE(Run([&] {
        return c->Do([&] {
            return NetClientWatcher::Class().s_allUpdates.at(SessionApp::Id(*a)->GetValues()).info.lastestUpdateTime > before;
        });
    }));
    EXPECT_EQ(Logged(*c, dropped), 1);
}

// "Props/Lamp" with a dimmer under the app's current experience.
ZorvikTest::Dimmer* AddLamp(SessionApp& m) {
    return m.Do([] {
        Engine::GameObject* root = Experience::Current()->gameObject();
        Engine::GameObject* props = Engine::GameObject::Create("Props", root->transform());
        Engine::GameObject* lamp = Engine::GameObject::Create("Lamp", props->transform());
        auto* dimmer = lamp->AddComponent<ZorvikTest::Dimmer>();
        lamp->AddComponent<NetAutoObject>();
        return dimmer;
    });
}

// Ada's lamp at level 7 is recorded; a forged 99 in the socket's name on
// the lamp's stream of the recorded session must not dim Cal's.
TEST_F(PlaybackLiveChecksAppsTest, ALiveFieldUpdateWhileARecordingPlaysMustComeFromTheHost) {
    const std::string path = Record(8.0, [&] {
        ASSERT_TRUE(Run([&] { return a->Do([&] { return !a->library->IsLoading() && Experience::Current(); }); }));
        ZorvikTest::Dimmer* adas = AddLamp(*a);
        a->Do([&] { return adas->m_level = 7; });
    });
    const GuidData recorded = RecordedSession(path);
    ASSERT_TRUE(PlayUntilBothAvatars(path, recorded));
    // Cal's lamp, once the recorded session's experience has loaded.
    ASSERT_TRUE(Run([&] {
        return c->Do([&] {
            return !c->library->IsLoading() && !c->library->currentExperienceIsStub && Experience::Current();
        });
    }));
    ZorvikTest::Dimmer* cals = AddLamp(*c);
    const auto calsLamp = [&] { return c->Do([] { return Engine::Object::FindObjectOfType<ZorvikTest::Dimmer>(); }); };
    ASSERT_TRUE(Run([&] { return calsLamp() == cals && c->Do([&] { return cals->m_level == 7; }); }))
        << "the recorded level plays back";
    ASSERT_TRUE(Playing(*c));
    NetAutoObject* calsAuto = c->Do([&] { return cals->gameObject()->GetComponent<NetAutoObject>(); });
    const std::string dropped = c->Do([&] { return "NetAutoObject " + calsAuto->m_uniqueObjID; }) +
                                " dropped field updates not sent by the session's host";
    EXPECT_EQ(Logged(*c, dropped), 0) << "no played-back update is refused";

    ASSERT_NO_FATAL_FAILURE(RegisterSocket());
    const auto payload = c->Do([&] {
        NetAutoObject::FieldUpdates forged;
        forged.nonNullFields.insert_or_assign(NetAutoObject::Key("/Dimmer.m_level"), NetValue(std::int32_t{99}));
        return BareRelaySocket::Serialised(NetValue(forged));
    });
    const auto stream = c->Do([&] { return calsAuto->m_streamID->Bytes(); });
    // Cal's subscription to the lamp's stream has reached the relay.
    ASSERT_TRUE(Run([&] { return relay->SubscriberCount(stream) > 0; }));
    ASSERT_TRUE(Playing(*c));
    socket->Send(payload, stream, forger);
    // The lamp goes with the recorded session's experience at the end.
    const auto seen99 = [&] {
        return calsLamp() == cals && c->Do([&] {
                   return std::find(cals->levelsSeen.begin(), cals->levelsSeen.end(), 99) != cals->levelsSeen.end();
               });
    };
    ASSERT_TRUE(Run([&] { return Logged(*c, dropped) > 0 || seen99(); }));
    EXPECT_TRUE(Playing(*c)) << "it came while the recording played";
    EXPECT_EQ(Logged(*c, dropped), 1);
    ASSERT_EQ(calsLamp(), cals);
    EXPECT_FALSE(seen99());
    EXPECT_EQ(c->Do([&] { return cals->m_level; }), 7);
    ASSERT_NO_FATAL_FAILURE(FinishPlayback());
}

}  // namespace
