#pragma once
// One client's world for the experience and session tests: a resources copy
// with small experience scenes ("Lounge", "Beach", "Cave", "Hall" with two
// seats, and "Library" in place of the boot scene; "Cave" has no spectate
// point), the notification queue, the experience registry with its
// experience session on one kept object, the object layer attached to the
// local session, and "Lounge" loaded as the start experience.

#include <gtest/gtest.h>
#include "ResourcesDir.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

#include "experiences/ExperienceLibrary.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/MyClientID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "session/ExperienceResources.h"
#include "support/RuntimeHarness.h"
#include "support/NotificationDriver.h"
#include "xr/head/Head.h"

namespace ZorvikTest {

// A captured log line beginning with head.
inline bool LoggedStarting(RuntimeHarness& h, std::string_view head,
                           std::optional<Engine::LogType> type = std::nullopt) {
    for (const auto& m : h.Messages(type))
        if (m.rfind(head, 0) == 0) return true;
    return false;
}

using ZorvikLoopback::ExperienceResources;

struct ExperienceWorld {
    ExperienceResources resources;
    RuntimeHarness h;
    Zorvik::ExperienceLibrary* library = nullptr;
    Zorvik::ExperienceSession* binding = nullptr;
    Zorvik::NetObjects* layer = nullptr;

    static HarnessOptions Options(const ExperienceResources& r) {
        HarnessOptions o;
        o.resourcesPath = r.path();
        return o;
    }

    // withHead: the user's head too, which the own avatar carries from its network start.
    explicit ExperienceWorld(bool withLayer = true, bool withHead = false) : h(Options(resources)) {
        Zorvik::ExperienceLibrary::SetDefaultExperienceIDOverride("Lounge");
        h.Build([&] {
            NotificationDriver::Add();
            auto* go = Engine::GameObject::Create("ExperienceLibrary");
            Engine::Object::DontDestroyOnLoad(go);
            library = go->AddComponent<Zorvik::ExperienceLibrary>();
            binding = go->AddComponent<Zorvik::ExperienceSession>();
            if (withLayer) {
                // The app's own object layer, with its avatar spawner and template.
                auto* objects = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/NetObjects"));
                Engine::Object::DontDestroyOnLoad(objects);
                layer = objects->GetComponent<Zorvik::NetObjects>();
            }
            if (withHead) {
                auto* body = Engine::GameObject::Create("Body");
                Engine::Object::DontDestroyOnLoad(body);
                Engine::GameObject::Create("Head", body->transform())->AddComponent<Zorvik::Head>();
            }
        });
        NotificationDriver::Resume();
        Zorvik::NetSession* local = Zorvik::NetSessions::CreateNewLocalSession("Lounge");
        local->info.m_isAcceptingJoins = true;
        if (layer) {
            EXPECT_TRUE(layer->JoinSession(local, Zorvik::NetObjects::JoinMode::Normal));
        }
        EXPECT_TRUE(library->Load("Lounge"));
        Settle();
        // The host (this client) spawns its own avatar at the layer's first tick.
        if (layer) {
            EXPECT_TRUE(h.RunUntil([] { return Zorvik::NetBehaviourAvatar::localInstance() != nullptr; }, 60));
        }
        h.ClearLog();
    }

    // Steps until no load runs (a load fades out for 1 s and in for the
    // root's fade time, 2 s here, and waits up to 3 s for the features).
    void Settle() {
        h.RunUntil([&] { return !library->IsLoading(); }, kLoadFrames);
    }
    static constexpr int kLoadFrames = 1200;

    Engine::Scene SceneOf(const std::string& name) { return Engine::SceneManager::GetSceneByName(name); }
};

// A session hosted by another client, with this client as member 1 when
// `member`; known to the registry. The host is in `experienceID`.
inline std::shared_ptr<Zorvik::NetSession> RemoteSession(const std::string& experienceID, bool member = true,
                                                         const std::string& hostName = "Host") {
    using namespace Zorvik;
    auto session = std::make_shared<NetSession>();
    session->info.m_sessionID = SessionGUID::MakeNew();
    session->info.m_sessionName = hostName;
    session->info.m_hostClientIndex = 0;
    session->info.m_nextAvailableClientIndex = member ? 2 : 1;
    session->info.m_isAcceptingJoins = true;
    NetSession::MemberInfo host;
    host.m_clientID = ClientGUID::MakeNew("remote-host-" + hostName);
    host.m_clientIndex = 0;
    host.m_accountID = std::string("HOSTACCT");
    host.m_displayName = hostName;
    session->info.m_members.push_back(host);
    if (member) {
        NetSession::MemberInfo me;
        me.m_clientID = Zorvik::MyClientID();
        me.m_clientIndex = 1;
        me.m_seatingIndex = 1;
        me.m_accountID = std::string("MEACCT");
        me.m_displayName = std::string("Me");
        session->info.m_members.push_back(me);
        session->SetState(NetSession::State::Joined);
    }
    session->info.extra.experienceID = experienceID;
    NetSessions::AddSession(session);
    // What a completed join tells the registry (whose component this world lacks).
    if (member) NetSessions::HandleOnJoinedSession(session.get());
    return session;
}

}  // namespace ZorvikTest
