#pragma once
// A signed-in app on a relay on loopback, for session tests between several
// runtimes, started as ZorvikLoopback::LoopbackApp starts one (the demo's
// users start the same way): the backend client signed in at the stand-in
// with a profile name, the relay client, the notification queue, the session
// registry, the object layer on its local session (placed from the app's own
// "System/NetObjects", with its avatar spawner and avatar template, plus a
// prop template), the session connector, the friends list and the experience
// registry in "Lounge". Everything lives across scene loads, since a join
// loads the host's experience.
//
//   class MyTest : public ZorvikTest::SessionAppsTest {};
//   TEST_F(MyTest, X) {
//       auto& a = AddApp("Ada"); auto& b = AddApp("Bea");
//       ASSERT_TRUE(StartAll());
//       ...
//   }

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarSpawner.h"
#include "backend/Features.h"
#include "backend/ProfileTestApp.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceWorld.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInProfiles.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/NetObjects.h"
#include "net/relayserver/RelayServer.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "people/Friends.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Object.h"
#include "session/LoopbackApp.h"
#include "support/RelayPeer.h"
#include "support/NotificationDriver.h"

namespace ZorvikTest {

struct SessionAppOptions {
    // Profile fields beyond the name (for example finished onboarding).
    nlohmann::json profile = nlohmann::json::object();
    // Every remote avatar is heard each frame (see VoiceTrafficStandIn).
    bool voice = true;
    // Device description JSON text; empty: the resource "device.json".
    std::string deviceDescription;
    // More objects, built with the rest (before the first avatar spawns).
    std::function<void()> build;
    // The user's head, the audio system and the peer key exchange.
    bool talk = false;
    // With talk: a headset's rig and reality switch, in the virtual reality
    // (ZorvikLoopback::LoopbackApp::Options::headset).
    bool headset = false;
    // With talk: the camera rig on the phone's single view too, as the boot
    // places it (the demo's users), so that the screen's read-back sees
    // through its cameras; else a bare head.
    bool cameraRig = false;
    // A later start of the app on the data folder an earlier run kept
    // (SimulatedRuntime::KeepDataFolder): this run takes the folder over and
    // signs in to the account it restores, which the stand-in holds as that
    // run left it. Empty: a first start on a fresh folder.
    std::filesystem::path earlierRunData;
};

// The rig has no voice chat; its receivers would signal each remote
// avatar's identity for every packet. This does so every frame, so that the
// host's inactivity kick leaves the members of long tests alone. It sits on
// the object layer's object and walks the layer's own objects (every avatar
// is one), not every component of every scene.
class VoiceTrafficStandIn : public Engine::Behaviour {
public:
    void Update() override {
        if (const auto* layer = gameObject()->GetComponent<Zorvik::NetObjects>())
            for (Zorvik::NetIdentity* ident : ZorvikLoopback::RemoteAvatars(*layer)) ident->SignalActivity();
    }
};

namespace detail {
// Built before the harness that reads its path.
struct SessionAppResources {
    ExperienceResources resources;
};
}  // namespace detail

class SessionApp : private detail::SessionAppResources, public RelayPeer, public ZorvikLoopback::LoopbackApp::Parts {
public:
    explicit SessionApp(const char* name, SessionAppOptions options = {})
        : RelayPeer(name, PeerOptions(resources.path(), options.deviceDescription, options.earlierRunData)),
          m_options(std::move(options)) {
        this->name = name;
    }

    // Signs in at the backend, then starts the relay client and the session
    // layer on the master relay, and loads "Lounge" with the local session
    // (ZorvikLoopback::LoopbackApp::Begin, as the demo starts its users).
    void Begin(BackendStandIn& backend, std::uint16_t masterPort) {
        Begin(backend, "127.0.0.1:" + std::to_string(masterPort));
    }
    // The same on the master relay at "HOST:PORT".
    void Begin(BackendStandIn& backend, const std::string& master) {
        ZorvikLoopback::LoopbackApp::Options o;
        o.profile = m_options.profile;
        o.voice = m_options.talk;
        o.headset = m_options.headset;
        o.cameraRig = m_options.cameraRig;
        if (m_options.voice) o.objects = [](Engine::GameObject* objects) { objects->AddComponent<VoiceTrafficStandIn>(); };
        o.build = m_options.build;
        o.laterRun = !m_options.earlierRunData.empty();
        ZorvikLoopback::LoopbackApp::Ids ids;
        const std::string failed = ZorvikLoopback::LoopbackApp::Begin(h, backend, master, *this, o, ids);
        EXPECT_EQ(failed, "") << name << " did not start";
        id = ids.client;
        session = ids.session;
    }

    // Every notification this app was asked to show, oldest first.
    std::vector<std::string> Notes() {
        return Do([&] { return NotificationDriver::Shown(h); });
    }
    // The front notification while it waits for a response (a prompt), if one is up.
    Zorvik::Notification* OpenPrompt() {
        return Do([] { return NotificationDriver::OpenPrompt(); });
    }
    // Its text and response labels.
    std::string PromptText() {
        return Do([] {
            Zorvik::Notification* n = NotificationDriver::OpenPrompt();
            return n ? n->GetText() : std::string();
        });
    }
    std::vector<std::string> PromptResponses() {
        return Do([] { return NotificationDriver::Responses(); });
    }
    // The user selects the prompt's response bubble with that label (this
    // app's frames run meanwhile); true once the prompt took the answer.
    bool Select(const std::string& label) {
        return Do([&] { return NotificationDriver::Answer(label, [&] { h.StepFrames(1); }); });
    }
    // The user selects the prompt's first or second response.
    bool Select(int which) {
        const auto labels = PromptResponses();
        if (which < 1 || static_cast<std::size_t>(which) > labels.size()) return false;
        return Select(labels[static_cast<std::size_t>(which) - 1]);
    }
    // Whether that notification is still the open prompt.
    bool Prompting(const Zorvik::Notification* n) { return n && OpenPrompt() == n; }
    // A log line starting with the text.
    bool LoggedStarting(const std::string& head) {
        for (const auto& m : h.Messages())
            if (m.rfind(head, 0) == 0) return true;
        return false;
    }
    // This app's copy of the resources, for scenes a test adds.
    ExperienceResources& Resources() { return resources; }
    // No outgoing join or spectate is running.
    bool Idle() {
        return Do([] { return Zorvik::SessionConnector::Class().m_currentJoinProcess == nullptr; });
    }

private:
    static RelayPeerOptions PeerOptions(const std::string& resourcesPath, const std::string& deviceDescription = {},
                                        const std::filesystem::path& dataPath = {}) {
        RelayPeerOptions o;
        o.harness.dataPath = dataPath;
        o.harness.deviceDescription = deviceDescription;
        o.sessions = false;  // added with the rest, kept across the experience's scene load
        o.harness.resourcesPath = resourcesPath;
        return o;
    }
    SessionAppOptions m_options;
};

// Turns spectating on for m, as the backend's features document does
// (the stand-in gives a new account none); the menu's feature check keeps
// spectating off without Orbiq2.
inline void EnableSpectating(BackendStandIn& backend, SessionApp& m) {
    backend.SetDocument("/user/" + m.account + "/features", R"({"features":["Spectate","Orbiq2"]})");
    m.Do([] {
        auto* go = Engine::GameObject::Create("Features");
        Engine::Object::DontDestroyOnLoad(go);
        go->AddComponent<Zorvik::Features>()->enabledFeatures =
            std::set<Zorvik::Feature>{Zorvik::Feature::Spectate, Zorvik::Feature::Orbiq2};
        return 0;
    });
}

// The backend stand-in and a relay on loopback, and the apps on them. The
// apps' logs are printed when a test fails.
class SessionAppsTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        relay = StartLoopbackRelay();
    }
    void TearDown() override {
        if (HasFailure()) Dump();
    }
    // Each app's harness restores the runtime that was current when it was
    // made, so the apps go last-made first: the other way round, the first
    // app's runtime would be left current, freed, for whatever runs next.
    ~SessionAppsTest() override {
        all.clear();
        while (!apps.empty()) apps.pop_back();
    }

    // Signs one more app in and starts it on the relay.
    SessionApp& AddApp(const char* name, SessionAppOptions options = {}) {
        apps.push_back(std::make_unique<SessionApp>(name, std::move(options)));
        apps.back()->Begin(backend, relay->MasterPort());
        all.push_back(apps.back().get());
        return *apps.back();
    }
    // The app started last stops, as when its user quits: its runtime ends,
    // and its data folder with it unless kept (SimulatedRuntime::KeepDataFolder).
    void StopLastApp() {
        ASSERT_FALSE(apps.empty());
        std::erase(all, apps.back().get());
        apps.pop_back();
    }
    // Every app is online on the relay.
    bool AllOnline() {
        return Run([&] {
            for (SessionApp* m : all)
                if (!m->Online()) return false;
            return true;
        });
    }

    bool Run(const std::function<bool()>& cond, int frames = 3000, double dt = RuntimeHarness::kFrame) {
        return RunPeers(all, cond, frames, dt);
    }
    // The session of `host` is known to m.
    static bool Knows(SessionApp& m, const SessionApp& host) {
        return m.Do([&] { return Zorvik::NetSessions::GetSessionInfo(SessionApp::Session(host)) != nullptr; });
    }
    // m's copy of host's session lists who as a member.
    static bool MemberOf(SessionApp& m, const SessionApp& host, const SessionApp& who) {
        return m.Do([&] {
            const Zorvik::NetSession* s = Zorvik::NetSessions::GetSessionInfo(SessionApp::Session(host));
            return s && s->GetMember(SessionApp::Id(who)) != nullptr;
        });
    }
    // Runs every app for that much simulated time.
    bool RunFor(double seconds) {
        int n = 0;
        const int frames = static_cast<int>(seconds / RuntimeHarness::kFrame);
        Run([&] { return ++n > frames; }, frames + 2);
        return true;
    }
    // Signs in one more app that has been onboarded, talks and hears through
    // a microphone named `microphone` at `rate`, in the lounge with two seats,
    // a scene centre and the scene's mixer, and starts it on the relay.
    SessionApp& AddTalker(const char* name, int rate, const std::string& microphone) {
        SessionAppOptions o;
        o.profile = {{"completed", {{"onboarding", true}, {"permissions", true}}}};
        o.deviceDescription = ZorvikLoopback::DeviceWithMicrophone("", rate, microphone);
        o.talk = true;
        apps.push_back(std::make_unique<SessionApp>(name, std::move(o)));
        SessionApp& m = *apps.back();
        m.Resources().Write("scenes/Lounge.json", ExperienceResources::kTalkingLounge);
        m.Begin(backend, relay->MasterPort());
        all.push_back(&m);
        return m;
    }
    // m's member index in the session its object layer is on.
    static std::int32_t Index(SessionApp& m) {
        return m.Do([&] { return m.layer->MyClientIndex(); });
    }
    // m's copy of the avatar owned by member index `owner`, or null.
    static Zorvik::NetBehaviourAvatar* AvatarOn(SessionApp& m, std::int32_t owner) {
        Engine::GameObject* root = m.layer->NetObjectsRoot();
        if (!root) return nullptr;
        for (Engine::Transform* t : root->transform()->children())
            if (auto* avatar = t->gameObject()->GetComponent<Zorvik::NetBehaviourAvatar>())
                if (Zorvik::NetIdentity* ident = avatar->GetNetIdentity(); ident && ident->m_ownerClientIndex == owner)
                    return avatar;
        return nullptr;
    }
    // Waits for the host user's prompt and presses a button on it.
    void Answer(SessionApp& host, int button) {
        ASSERT_TRUE(Run([&] { return host.OpenPrompt() != nullptr; })) << host.name << " was never asked";
        ASSERT_TRUE(host.Select(button)) << host.name << " could not select response " << button;
    }
    // member watches host and host's session (the caller waits until it is known).
    static void Watch(SessionApp& member, const SessionApp& host) {
        member.Do([&] {
            Zorvik::NetClientWatcher::WatchClient(SessionApp::Id(host));
            Zorvik::NetSessions::WatchSession(SessionApp::Session(host));
            return 0;
        });
    }
    // member watches host, asks to join host's session and host lets it in.
    void JoinAccepted(SessionApp& member, SessionApp& host) {
        Watch(member, host);
        ASSERT_TRUE(Run([&] { return Knows(member, host); })) << member.name << " never saw " << host.name << "'s session";
        member.Do([&] {
            Zorvik::SessionConnector::Join(SessionApp::Session(host));
            return 0;
        });
        ASSERT_NO_FATAL_FAILURE(Answer(host, 1));
    }
    void EnableSpectating(SessionApp& m) { ZorvikTest::EnableSpectating(backend, m); }
    void Dump() {
        for (SessionApp* m : all)
            for (const auto& line : m->h.Messages()) std::cerr << m->name << ": " << line << "\n";
    }

    BackendStandIn backend;
    std::unique_ptr<Zorvik::RelayServer> relay;
    std::vector<std::unique_ptr<SessionApp>> apps;
    std::vector<SessionApp*> all;
};

}  // namespace ZorvikTest
