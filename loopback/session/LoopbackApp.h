#pragma once
// A signed-in app on a relay on loopback, one of several runtimes in one
// process: the backend client signed in at the stand-in with the display
// name as its profile's "name", the relay client on the master relay, the
// notification queue and dialog host, the session registry, the object
// layer on the local session (placed from the app's own "System/NetObjects",
// with its avatar spawner and avatar template, plus a prop template), the
// session connector, the friends list and the experience registry with the
// start experience loaded; with voice, the user's head (the camera rig as the
// boot places it, with the audio listener on its cameras so the ears sit
// where the own avatar sits, or a bare head), the audio system before the
// first load and the peer key exchange too; as a headset, the rig and the
// reality switch, with the virtual reality set up and the stereo display
// running. Or, with a reality chooser, the start-up's own reality step: the
// parts the boot places for it on this device, the menu shown once the start
// experience has loaded, and the user's choice on it setting the reality up.
// Everything lives across scene loads, since a
// join loads the host's experience. The session tests' apps and the demo
// both start this way.
//
//   ZorvikLoopback::SimulatedRuntime rt({.name = "Ada", .resourcesPath = resources.path()});
//   ZorvikLoopback::LoopbackApp::Parts ada;
//   ada.name = "Ada";
//   std::string failed = ZorvikLoopback::LoopbackApp::Begin(rt, backend, master, ada, {.voice = true});

#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ResourcesDir.h"
#include "audio/AudioSystem.h"
#include "experiences/ExperienceLibrary.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/MyClientID.h"
#include "onboarding/SelectRealityStep.h"
#include "avatar/live/AvatarSpawner.h"
#include "foundation/DetectedDevice.h"
#include "menus/SystemMenu.h"
#include "people/Friends.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "session/BackendParts.h"
#include "session/DialogHost.h"
#include "session/LoopbackRelay.h"
#include "session/NotificationUser.h"
#include "session/SimulatedRuntime.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInProfiles.h"
#include "platform/xr/XRGeneralSettings.h"
#include "platform/xr/XRSubsystem.h"
#include "xr/head/Head.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace ZorvikLoopback {

// The stock device description with one microphone, "Built-in Microphone"
// (its rates and, unless empty, the WAV file or clip resource it hears),
// the recording permission granted, and a device identifier of its own.
inline std::string DeviceWithMicrophone(const std::string& input, int maxFrequency, const std::string& uniqueId) {
    std::ifstream in(std::string(ZORVIK_RESOURCES_DIR) + "/device.json");
    nlohmann::json d = nlohmann::json::parse(in);
    d["device"]["uniqueIdentifier"] = uniqueId;
    nlohmann::json mic = {{"name", "Built-in Microphone"}, {"minFrequency", 8000}, {"maxFrequency", maxFrequency}};
    if (!input.empty()) mic["input"] = input;
    d["audio"]["microphones"] = nlohmann::json::array({mic});
    d["android"]["permissionsGranted"].push_back("android.permission.RECORD_AUDIO");
    return d.dump();
}

// The other users' avatars the object layer holds, those active in their
// scene, in the layer's order: what a watcher of the app looks at each
// frame, without a search through every component of every scene.
inline std::vector<Zorvik::NetIdentity*> RemoteAvatars(const Zorvik::NetObjects& layer) {
    std::vector<Zorvik::NetIdentity*> out;
    for (const auto& record : layer.AllNetObjects()) {
        Engine::GameObject* go = record.sceneObject.get();
        if (!go || !go->activeInHierarchy()) continue;
        auto* ident = go->GetComponent<Zorvik::NetIdentity>();
        if (ident && ident->m_owner == Zorvik::NetOwner::Remote && go->GetComponent<Zorvik::NetBehaviourAvatar>())
            out.push_back(ident);
    }
    return out;
}

class LoopbackApp {
public:
    struct Options {
        // Profile fields beyond the name (for example finished onboarding).
        nlohmann::json profile = nlohmann::json::object();
        // A returning user: the profile starts with onboarding and the avatar
        // steps done (StandInProfiles::ReturningProfile).
        bool returningUser = false;
        // A later start on the data folder of an earlier run: the account it
        // restores is one the stand-in already holds, whose account and
        // profile stay as that run left them (profile and returningUser are
        // not applied).
        bool laterRun = false;
        // The user's head, which the own avatar follows onto its seat; the
        // audio system and the peer key exchange.
        bool voice = false;
        // With voice: the reality switch is in the virtual reality and the
        // stereo display runs, as on a headset; without, the rig shows the
        // phone's single view.
        bool headset = false;
        // With voice: the camera rig on the phone's single view too (as the
        // boot places it, the demo's users); else a bare head, on which the
        // session tests' look and voice checks place their points.
        bool cameraRig = false;
        // More components on the object layer's object, as it is built.
        std::function<void(Engine::GameObject* objects)> objects;
        // More objects, built with the rest (before the first avatar spawns).
        std::function<void()> build;
        // Told each step of Begin as it completes ("signed in", ...).
        std::function<void(const std::string& step)> done;
        // The experience the app starts in (and the default it goes back to).
        std::string startExperience = kStartExperience;
        // The start-up's reality step, as the app takes it on every start:
        // the parts the boot places for it on this device (the AR support,
        // the welcome-cast loader and the reality switch with its menu, from
        // their shipped objects) in place of a bare switch set to the virtual
        // reality; once the start experience has loaded, the start-up's own
        // reality step, whose menu shows. Called once a frame, in the app's
        // runtime, while the step waits: the user at the menu, true once a
        // choice was made. Begin's "reality chosen" holds once the chosen
        // reality is set up and active. The headset then shows stereo only
        // when the user chose it.
        std::function<bool()> chooseReality;
    };

    // What a started app holds; the runtime owns all of it.
    struct Parts {
        std::string name;
        ProfileObjects profile;
        std::string account;
        Zorvik::ExperienceLibrary* library = nullptr;
        Zorvik::NetObjects* layer = nullptr;
        Zorvik::AvatarSpawner* spawner = nullptr;
        // A networked template beside the avatar (index 1 of the layer's templates).
        std::shared_ptr<Engine::Template> prop;
        Zorvik::SessionConnector* connector = nullptr;
        Zorvik::Friends* friends = nullptr;
        Zorvik::KeyExchange* keyExchange = nullptr;  // with voice
    };

    // The app's ids once it has started.
    struct Ids {
        std::array<std::uint8_t, 16> client{};
        std::array<std::uint8_t, 16> session{};
    };

    static constexpr const char* kStartExperience = "Lounge";
    // The reality step's frames at most: the menu fades in over a second,
    // a switch to stereo waits up to ZorvikDynamicReality::kXRStartWait_s.
    static constexpr int kRealityStep_frames = 60 * 20;

    // Every step in turn, stepping rt's frames while it waits; the first
    // step that failed, or empty. A failed sign-in ends it there.
    static std::string Begin(SimulatedRuntime& rt, ZorvikTest::BackendStandIn& backend, const std::string& master,
                             Parts& app, const Options& options, Ids& ids) {
        std::string failed;
        auto step = [&](bool ok, const char* what) {
            if (!ok && failed.empty()) failed = what;
            if (ok && options.done) options.done(what);
            return ok;
        };
        const nlohmann::json profile = options.returningUser ? ZorvikTest::StandInProfiles::ReturningProfile("", options.profile)
                                                             : options.profile;
        if (!step(SignIn(rt, backend, app, profile, options.laterRun, options.startExperience), "signed in"))
            return failed;
        StartRelayClient(rt, master);
        StartSessionLayer(rt, app, options);
        rt.StepFrames(1);
        {
            auto scope = rt.Enter();
            ids.client = Zorvik::MyClientID()->Bytes();
        }
        step(true, "session layer started");
        step(EnterLocalSession(rt, app, ids, options.startExperience), "start experience loaded");
        if (options.chooseReality) step(TakeRealityStep(rt, options.chooseReality), "reality chosen");
        if (options.voice) step(AddKeyExchange(rt, app), "key pair made");
        return failed;
    }

    // Signs in at the backend, then gives the profile its name: true once
    // the app reads its own name back. On a later run the stand-in's
    // account and profile are left as they are; false when the stand-in
    // holds no profile for the account the app restored.
    static bool SignIn(SimulatedRuntime& rt, ZorvikTest::BackendStandIn& backend, Parts& app,
                       const nlohmann::json& profile, bool laterRun = false,
                       const std::string& startExperience = kStartExperience) {
        auto scope = rt.Enter();
        Zorvik::ExperienceLibrary::SetDefaultExperienceIDOverride(startExperience);
        app.profile = AddProfileBackend(backend.URL(), false);
        Engine::Object::DontDestroyOnLoad(app.profile.backend.object);
        if (!rt.RunUntil([&] { return Zorvik::Server::ready() && app.profile.backend.account->id; }, 3000))
            return false;
        app.account = *app.profile.backend.account->id;
        if (laterRun) {
            const auto held = backend.Area<ZorvikTest::StandInProfiles>().Profile(app.account);
            if (!held || held->value("name", std::string()) != app.name) return false;
            return rt.RunUntil([&] { return Zorvik::NetClient::MyProfileName() == app.name; }, 3000);
        }
        backend.AddAccount({app.account, app.profile.backend.account->token.value_or(""), app.name + "@example.org", true});
        nlohmann::json fields = profile;
        if (fields.contains("id")) fields["id"] = app.account;
        fields["name"] = app.name;
        backend.Area<ZorvikTest::StandInProfiles>().SetProfile(app.account, fields);
        return rt.RunUntil([&] { return Zorvik::NetClient::MyProfileName() == app.name; }, 3000);
    }

    // The session layer and the user's surroundings, as one build, kept
    // across scene loads.
    static void StartSessionLayer(SimulatedRuntime& rt, Parts& app, const Options& options) {
        auto scope = rt.Enter();
        if (auto* updater = Engine::GameObject::Find("NetReliableUpdater")) Engine::Object::DontDestroyOnLoad(updater);
        rt.Build([&] {
            // The rig first, as boot places it before the notifications: its
            // gesture reader is the one the notifications' taps go through.
            if (options.voice && (options.cameraRig || options.headset)) AddCameraRig();
            if (options.chooseReality)
                AddRealityParts();
            else if (options.voice && options.headset)
                AddRealitySwitch();
            NotificationUser::Add();
            NotificationUser::Resume();
            AddDialogHost();
            auto* experiences = Engine::GameObject::Create("ExperienceLibrary");
            Engine::Object::DontDestroyOnLoad(experiences);
            app.library = experiences->AddComponent<Zorvik::ExperienceLibrary>();
            experiences->AddComponent<Zorvik::ExperienceSession>();
            auto* sessions = Engine::GameObject::Create("Sessions");
            Engine::Object::DontDestroyOnLoad(sessions);
            sessions->AddComponent<Zorvik::NetSessions>();
            auto* objects = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/NetObjects"));
            Engine::Object::DontDestroyOnLoad(objects);
            app.layer = objects->GetComponent<Zorvik::NetObjects>();
            app.spawner = objects->GetComponent<Zorvik::AvatarSpawner>();
            app.prop = Engine::Template::FromJson(
                {{"name", "Prop"}, {"components", nlohmann::json::array({{{"type", "Zorvik.NetIdentity"}}})}});
            app.layer->m_networkPrefabs.push_back(app.prop);
            if (options.objects) options.objects(objects);
            // What avatars' eyes may look at, placed as the boot places it.
            Engine::Object::DontDestroyOnLoad(
                Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/ExpObjectsOfInterest")));
            app.connector = sessions->AddComponent<Zorvik::SessionConnector>();
            app.friends = sessions->AddComponent<Zorvik::Friends>();
            if (options.voice) {
                // The audio system, there before the first experience loads
                // as the pre-boot places it: the rig's listener hands it the
                // ears at the end of each load.
                auto* audio = Engine::GameObject::Create("AudioSystem");
                Engine::Object::DontDestroyOnLoad(audio);
                audio->AddComponent<Zorvik::AudioSystem>();
                if (!options.cameraRig && !options.headset) {
                    auto* body = Engine::GameObject::Create("Body");
                    Engine::Object::DontDestroyOnLoad(body);
                    Engine::GameObject::Create("Head", body->transform())->AddComponent<Zorvik::Head>();
                }
                // The boot's call and headphone detection: without it no
                // headphones count as connected and the microphone sends silence.
                auto* detection = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/VoiceDetection"));
                Engine::Object::DontDestroyOnLoad(detection);
            }
            if (options.build) options.build();
        });
        if (options.voice && options.headset && !options.chooseReality) EnterVirtualReality();
    }

    // The camera rig, which the boot places on every device.
    static void AddCameraRig() {
        Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR")));
    }
    // The reality switch, as the boot places it on a device that switches
    // between realities.
    static void AddRealitySwitch() {
        auto* reality = Engine::GameObject::Create("ZorvikDynamicReality");
        Engine::Object::DontDestroyOnLoad(reality);
        reality->AddComponent<Zorvik::ZorvikDynamicReality>();
    }
    // What the boot places for the start-up's reality step on this device:
    // the AR support (the switch's AR side, which it needs for any switch),
    // the welcome-cast loader (which says whether the cast is due instead of
    // the menu) and the reality switch, menu template included.
    static void AddRealityParts() {
        auto place = [](const char* path) {
            if (auto tmpl = Engine::Resources::Load<Engine::Template>(path))
                Engine::Object::DontDestroyOnLoad(Engine::Instantiate(tmpl));
        };
        if (Zorvik::DetectedDevice::isGoogleAR) place("Platforms/GoogleAR/ZorvikGoogleAR");
        place("OrbiqAutoLoader");
        if (Zorvik::DetectedDevice::isDynamicReality) place("ZorvikDynamicReality");
    }
    // The start-up's reality step, run as its stage runs it; true once it
    // ended with a reality set up and active.
    static bool TakeRealityStep(SimulatedRuntime& rt, const std::function<bool()>& choose) {
        auto scope = rt.Enter();
        auto* go = Engine::GameObject::Create("SelectReality");
        Engine::Object::DontDestroyOnLoad(go);
        auto* step = go->AddComponent<Zorvik::SelectRealityStep>();
        step->Init(nullptr, {});
        step->StartStep();
        bool chosen = false;
        bool ended = rt.RunUntil([&] {
            if (!chosen) chosen = choose();
            return step->Complete();
        }, kRealityStep_frames);
        Engine::Object::Destroy(go);
        // The switch's last frames: the menu's task lingers, the fade-in ends.
        ended = ended && rt.RunUntil([] { return Zorvik::ZorvikDynamicReality::RealitySetUpAndActive(); }, 60);
        // The menu hid the ball, and the switch under way refused it back
        // when the choice took the menu down: the start-up gives it back once
        // its steps are done (ProductInit's per-boot init), as it does here.
        if (ended && Zorvik::SystemMenu::exists()) Zorvik::SystemMenu::SetMenuBallHidden(false);
        return ended;
    }
    // Once the rig and the reality switch are awake: the virtual reality
    // and the stereo display.
    static void EnterVirtualReality() {
        Zorvik::ZorvikDynamicReality::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
        Zorvik::ZorvikDynamicReality::SetTargetReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
        auto displays = Engine::XRSubsystems::Displays();
        if (displays.empty())
            if (Engine::XRGeneralSettings* settings = Engine::XRGeneralSettings::Instance())
                if (Engine::XRManagerSettings* manager = settings->Manager()) {
                    manager->InitializeLoaderSync();
                    displays = Engine::XRSubsystems::Displays();
                }
        for (Engine::XRDisplaySubsystem* d : displays) d->Start();
    }

    // The object layer on the local session, which takes joins, and the
    // start experience loaded.
    static bool EnterLocalSession(SimulatedRuntime& rt, Parts& app, Ids& ids,
                                  const std::string& startExperience = kStartExperience) {
        auto scope = rt.Enter();
        Zorvik::NetSession* local = Zorvik::NetSessions::LocalSession();
        local->info.m_isAcceptingJoins = true;
        bool ok = app.layer->JoinSession(local, Zorvik::NetObjects::JoinMode::Normal);
        ok = app.library->Load(startExperience) && ok;
        ok = rt.RunUntil([&] { return !app.library->IsLoading(); }, 600) && ok;
        ids.session = local->info.m_sessionID->Bytes();
        return ok;
    }

    // The peer key exchange, kept across loads; true once the key pair is made.
    static bool AddKeyExchange(SimulatedRuntime& rt, Parts& app) {
        auto scope = rt.Enter();
        auto* go = Engine::GameObject::Create("KeyExchange");
        Engine::Object::DontDestroyOnLoad(go);
        app.keyExchange = go->AddComponent<Zorvik::KeyExchange>();
        return app.keyExchange->WaitForKeyPair(30);
    }

};

}  // namespace ZorvikLoopback
