/*
 * Builds a complete switch for one test and records what it sends out: view modes, environment
 * changes with the value stored at that moment, and the ids of loaded experiences. The Switch
 * constructor installs the registry and the preferences before it creates the scene, then
 * registers the AR side and its event handlers and steps two frames. Tests steer the outcome
 * through the flags of ScriptedAR and Registry. Start() only prepares the surroundings of a
 * start-up; the test calls Initialise() itself. The remaining helpers wait for or measure the fade
 * and check that a finished switch left nothing behind.
 */
#pragma once
// The reality switch as its tests drive it: a head with camera rig, fade and
// drag-to-look, a scripted AR side, an experience registry that counts its
// reloads and a preferences database for the stored environment.

#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>
#include "backend/Account.h"
#include "backend/Features.h"
#include "backend/ServerStatus.h"
#include "experiences/ExperienceWorld.h"
#include "foundation/DelayStartExt.h"
#include "foundation/EventHandlers.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "platform/engine/Application.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/xr/XRViewer.h"
#include "recording/OrbiqAutoLoader.h"
#include "storage/DBPrefs.h"
#include "storage/DatabaseTemplate.h"
#include "storage/SQLiteDB.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "ui/input/InputHandler.h"
#include "ui/panes/Notifications.h"
#include "platform/engine/Instantiate.h"
#include "ui/input/InteractionController.h"
#include "xr/XRSystemControl.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/input/DragToLook.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace RealityTest {


using Zorvik::ZorvikDynamicReality;
using Reality = ZorvikDynamicReality::Reality;
using ViewMode = Zorvik::ViewModeChanged::ViewMode;

// Left open inside the loader object, so a test can add keys to the loader before closing it.
// Appending "}]}" gives the plain viewer; appending a comma, another key and then "}]}" gives a
// variant of it.
constexpr const char* kViewer =
    R"({"loaders": [{"name": "Viewer", "display": "Viewer Display", "input": "Viewer Input", "devices": ["Head"],
        "originModes": ["Device", "Floor"], "origin": "Floor")";

// The AR side as a device would answer it: enabling takes a frame; set-up
// completes at once with skip_setup, else when the test places the scene.
struct ScriptedAR : Zorvik::IARToggle {
    // Enabled and set up are separate states: after enableAR(false) the first is true while setup
    // and synced stay false until a test sets them.
    bool enabled = false, setup = false, synced = false, supported = true;
    int enables = 0, disables = 0;
    bool isAREnabled() const override { return enabled; }
    bool isARSetupComplete() const override { return setup; }
    Engine::Coroutine enableAR(bool skip_setup) override {
        // Counted before the wait, so a call that is dropped during that frame still shows in the
        // number.
        ++enables;
        co_await Engine::NextFrame();
        enabled = true;
        if (skip_setup) setup = synced = true;
    }
    Engine::Coroutine disableAR() override {
        ++disables;
        // Cleared before the wait, so AR already reads as off in the frame in which disabling
        // runs, unlike enabling, which shows only a frame later.
        enabled = setup = synced = false;
        co_await Engine::NextFrame();
    }
    // Calls exactly one of the two callbacks, and does so before it returns.
    void checkARCompatible(std::function<void()> yes, std::function<void()> no) override { supported ? yes() : no(); }
    bool isSyncedToPlane() const override { return synced; }
};

// The experience registry as the switch reaches it: counts the reloads; its
// sub-scenes complete at once unless held.
struct Registry : Zorvik::ExperienceCatalogue {
    std::vector<std::string> loads;
    // While true, Load() signals the begin but not the completion. The test then has to send
    // SignalSceneLoadComplete() itself, or whoever waits for it goes on waiting.
    bool hold = false;
    Engine::GameObject* Home() const override { return nullptr; }
    bool IsLoading() const override { return false; }
    std::string CurrentExperienceID() const override { return "Lounge"; }
    std::optional<std::string> CurrentRootID() const override { return std::string("Lounge"); }
    Engine::GameObject* SpectatePoint(int) const override { return nullptr; }
    // The callbacks passed in are ignored; progress is reported through the DelayStartExt signals
    // alone. Unless held, begin and complete both fire inside this call, so a listener has to be
    // registered before Load() is called to notice them.
    bool Load(const std::string& id, std::function<void()>, bool, bool, std::function<void()>) override {
        loads.push_back(id);
        Zorvik::DelayStartExt::SignalSceneLoadBegin();
        if (!hold) Zorvik::DelayStartExt::SignalSceneLoadComplete();
        return true;
    }
    bool ValidateAndLoad(const std::string&) override { return true; }
    std::vector<std::string> Available() const override { return {"Lounge"}; }
};

// The switch's read-only asset folder (removed with it), where a build's
// welcome cast ships ("Support/<cast id>.srs").
struct AssetFolder {
    std::filesystem::path path;
    AssetFolder() {
        static int count = 0;
        // The process id keeps test processes that run side by side apart, and the counter
        // separates several folders within one process. The second folder of process 4711 ends in
        // "-4711-2".
        path = std::filesystem::temp_directory_path() /
               ("zorvik-reality-assets-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        std::filesystem::create_directories(path);
    }
    ~AssetFolder() {
        // The overload with an error code does not report a failed removal by throwing; an
        // exception that leaves a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

struct Switch {
    ScriptedAR ar;
    // Has to stay above h: members are initialised in the order of their declaration, and h is
    // built from assets.path. In reverse, the folder and the AR side above it are destroyed only
    // after the harness.
    AssetFolder assets;
    ZorvikTest::RuntimeHarness h;
    std::shared_ptr<Zorvik::SQLiteDB> prefs = std::make_shared<Zorvik::SQLiteDB>();
    std::shared_ptr<Registry> registry = std::make_shared<Registry>();
    ZorvikDynamicReality* dr = nullptr;
    Zorvik::ScreenFade* fade = nullptr;
    // The mode of each ViewModeChanged event, in the order of arrival, so a test can compare a
    // whole run of switches at once.
    std::vector<ViewMode> modes;
    int environmentChanges = 0;
    // The stored "dynamic_env" as read inside the event handler, not afterwards. This is what lets
    // a test tell whether the value was written before the event went out.
    std::vector<std::optional<std::string>> envAtChange;

    // The xr text has to be a complete JSON object. With registerAR false no AR toggle is handed
    // over, which is the state in which the switch refuses to work.
    explicit Switch(const std::string& xr = std::string(kViewer) + "}]}", bool registerAR = true)
        : h(Options(xr, assets.path)) {
        Zorvik::ExperienceCatalogue::Install(registry);
        // A preferences database for the stored environment.
        const auto bytes = Zorvik::DatabaseTemplate::FromSql("Tarnwell.QVL.db");
        const auto path = h.dataPath() / "prefs.db";
        {
            // Open() takes a path, so the bytes go through a file first. The inner block destroys
            // the stream, and so flushes and closes the file, before the database opens it. If
            // FromSql returns nothing, the file stays empty.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            if (bytes) out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        }
        prefs->Open(path.string());
        Zorvik::DBPrefs::SetDB(prefs);
        h.Build([&] {
            auto* head = Engine::GameObject::Create("Head");
            auto* camera = Engine::GameObject::Create("Mono", head->transform())->AddComponent<Engine::Camera>();
            auto* rig = Engine::GameObject::Create("Rig", head->transform())->AddComponent<Zorvik::CameraRig>();
            rig->MonoCamera = camera;
            auto* drag = Engine::GameObject::Create("DragLook", head->transform())->AddComponent<Zorvik::DragToLook>();
            fade = head->AddComponent<Zorvik::ScreenFade>();
            auto* h2 = head->AddComponent<Zorvik::Head>();
            h2->CameraRig = rig;
            h2->DragLook = drag;
            Engine::GameObject::Create("Input")->AddComponent<Zorvik::InputHandler>();
            dr = ZorvikTest::EnsureRealitySwitch();
        });
        if (registerAR) ZorvikDynamicReality::setARToggler(&ar);
        // The key pairs this object with a number; 1 and 2 keep the two handlers of the same
        // Switch apart.
        Zorvik::EventHandlers::Add(
            Zorvik::Handler<void(const void*, Zorvik::ViewModeChanged&)>(
                Zorvik::HandlerKey{this, 1}, [this](const void*, Zorvik::ViewModeChanged& e) { modes.push_back(e.mode); }));
        Zorvik::EventHandlers::Add(
            Zorvik::Handler<void(const void*, Zorvik::DynamicEnvironmentChanged&)>(
                Zorvik::HandlerKey{this, 2}, [this](const void*, Zorvik::DynamicEnvironmentChanged&) {
                    ++environmentChanges;
                    envAtChange.push_back(Zorvik::DBPrefs::GetString("dynamic_env"));
                }));
        h.StepFrames(2);
    }
    ~Switch() {
        // Catalogue and preferences are both taken out while the harness is still up, since the
        // members are destroyed only after this body.
        Zorvik::ExperienceCatalogue::Install(nullptr);
        Zorvik::DBPrefs::SetDB(nullptr);
    }
    // The strongest layer in the stack (the fade's combined alpha is only
    // drawn with a camera).
    float Cover() const {
        float a = 0;
        // Takes the maximum, not a sum: alphas of 0.3 and 0.8 give 0.8, and an empty stack gives
        // 0. The result reaches 1 as soon as one layer covers the view fully.
        for (const auto& f : fade->stack()) a = std::max(a, f->GetAlpha());
        return a;
    }
    static ZorvikTest::HarnessOptions Options(const std::string& xr, const std::filesystem::path& assets) {
        ZorvikTest::HarnessOptions o;
        // The last brace closes the outer object only, so the xr text must already have closed its
        // own.
        o.deviceDescription = R"({"device": {"uniqueIdentifier": "dr"}, "xr": )" + xr + "}";
        o.streamingAssetsPath = assets;
        return o;
    }
    // The start-up's neighbours (online backend, account, welcome-cast
    // loader with its cast, watched or not), then Initialise. A cast due is
    // one this build ships: its recording lies in the streaming assets.
    void Start(bool castDue) {
        // One cast object supplies both the file name and the loader's list, so the recording on
        // disk is the one the loader is told about.
        const Zorvik::OrbiqAutoLoader::AutoCast cast;
        if (castDue) {
            Engine::PlayerPrefs::DeleteKey(Zorvik::OrbiqAutoLoader::kWatchedKey);
            std::filesystem::create_directories(assets.path / "Support");
            std::ofstream(assets.path / "Support" / cast.localFilename(), std::ios::binary) << "cast";
        } else {
            // Marks the cast as watched and creates no recording. The true branch does the
            // opposite on both counts: it deletes the key and writes the file.
            Engine::PlayerPrefs::SetInt(Zorvik::OrbiqAutoLoader::kWatchedKey, 1);
        }
        // The loader is created only after the preference key and the recording are in place, so
        // it cannot start from the state before them.
        h.Build([&] {
            auto* status = Engine::GameObject::Create("ServerStatus")->AddComponent<Zorvik::ServerStatus>();
            status->online = true;
            status->startupCheckCompleted = true;
            Engine::GameObject::Create("OrbiqAutoLoader")->AddComponent<Zorvik::OrbiqAutoLoader>()->Orbiqs = {cast};
            auto* account = Engine::GameObject::Create("Account")->AddComponent<Zorvik::Account>();
            account->id = "ABCDEFGH";
            account->token = "t";
        });
    }
    bool Settled() { return ZorvikDynamicReality::RealitySetUpAndActive(); }
    // Gives 0 both when the event object was never created and when its list is empty.
    int SubSceneHandlers() {
        auto& s = Engine::Runtime::Get().Service<Zorvik::DelayStartExt::State>();
        return s.OnSubsceneLoadCompleted ? static_cast<int>(s.OnSubsceneLoadCompleted->size()) : 0;
    }
    // No layer of any switch left, input back on.
    void ExpectClearView() {
        // Waits for the layers first, because a fade-in may still be running when the reality
        // itself is already settled.
        EXPECT_TRUE(h.RunUntil([&] { return fade->stack().empty(); }, 600)) << fade->stack().size() << " faders left";
        h.StepFrames(2);
        EXPECT_FALSE(Zorvik::InteractionController::inputDisabled());
        // One handler is tolerated here; a higher count would mean that a replaced switch had left
        // its own next to the current one. Tests that need exactly none check that themselves.
        EXPECT_LE(SubSceneHandlers(), 1);
        EXPECT_TRUE(Settled());
    }
    // Seconds from a fade-out's start until the view is covered.
    double CoveredAfter(const std::function<void()>& start) {
        // The clock is read before start() runs, so whatever passes before the fade's first step
        // is part of the result. If the view is never covered, the expectation fails and the time
        // waited is returned.
        const double t0 = Engine::Time::unscaledTime();
        start();
        EXPECT_TRUE(h.RunUntil([&] { return Cover() >= 1; }, 600));
        return Engine::Time::unscaledTime() - t0;
    }
};

}  // namespace RealityTest
