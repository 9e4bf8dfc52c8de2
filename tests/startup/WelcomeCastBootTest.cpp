// The welcome cast on a new user's device, booted as the app boots (the
// first scene, the boot that places the loader from its template, the
// onboarding flow) against the backend stand-in. The cast is made here:
// Ada, on a relay on loopback, records her session while she goes from
// "Lounge" to the package experience "Glacier" and on to "Beach"; its
// record names "Lounge" and "Glacier" as the cast's destinations. Cal, the
// newcomer, owns the package but has not downloaded it, and the stand-in
// holds its chunks back for as long as a test says.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "filecache/Packages.h"
#include "filecache/PipelineFixture.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/LocalString.h"
#include "filecache/ChunkValidator.h"
#include "backend/Account.h"
#include "backend/ServerStatus.h"
#include "platform/engine/Application.h"
#include "platform/input/InputDevice.h"
#include "platform/math/Quaternion.h"
#include "platform/xr/InputTracking.h"
#include "xr/head/Head.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "net/sessions/NetSessions.h"
#include "onboarding/WelcomeMessageStep.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "recording/OrbiqAutoLoader.h"
#include "recording/RelayRecord.h"
#include "recording/ReplayFile.h"
#include "session/ExperienceResources.h"
#include "standin/StandInFiles.h"
#include "standin/StandInPackages.h"
#include "standin/StandInRelays.h"
#include "startup/Boot.h"
#include "support/Recording.h"
#include "support/ServedLibrary.h"
#include "support/SessionApp.h"
#include "support/RealityMenu.h"
#include "support/SelectByLabel.h"
#include "support/InView.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReadBack.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/LabelledBubbles.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Notification.h"
#include "ui/panes/Notifications.h"

using namespace Zorvik;
using ZorvikTest::RelayPeer;
using ZorvikTest::SessionApp;

namespace {

constexpr const char* kPackage = "glacier00001";
constexpr const char* kStub = "glacierstub1";
constexpr const char* kCast = OrbiqAutoLoader::AutoCast::kDefaultOrbiqID;

std::string GlacierBundle(const std::string& scene) {
    const std::string json =
        nlohmann::json{{"name", scene},
                       {"objects", nlohmann::json::array({{{"name", scene},
                                                           {"components", nlohmann::json::array({{
                                                                              {"type", "Zorvik.Experience"},
                                                                              {"fields", {{"experienceID", "Glacier"}}},
                                                                          }})}}})}}
            .dump();
    return ZorvikTest::MakeBundle({{"scenes/" + scene + ".json", json}, {"padding.bin", CacheTest::RandomText(300000, 5)}});
}

void AddContentParts() {
    auto* cache = Engine::GameObject::Create("FileCache");
    Engine::Object::DontDestroyOnLoad(cache);
    if (!BackgroundTasks::exists()) cache->AddComponent<BackgroundTasks>();
    cache->AddComponent<ChunkValidator>();
    cache->AddComponent<FileCacheChunks>();
    cache->AddComponent<FileCache>();
    auto* packages = Engine::GameObject::Create("Packages");
    Engine::Object::DontDestroyOnLoad(packages);
    ZorvikTest::ServedLibrary::Add(packages);
    packages->AddComponent<Packages>();
}

std::string Format(std::string text, const std::string& a, const std::string& b = {}) {
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, a);
    if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, b);
    return text;
}

class WelcomeCastBootTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        ::unsetenv("ZORVIK_BACKEND_URL");
        SessionAppsTest::SetUp();
        // Cal's start experience is the app's own, with its boot objects.
        {
            std::ifstream shipped(std::filesystem::path(ZORVIK_RESOURCES_DIR) / "scenes" / "Library.json", std::ios::binary);
            m_resources.Write("scenes/Library.json",
                              std::string(std::istreambuf_iterator<char>(shipped), std::istreambuf_iterator<char>()));
        }
        backend.Area<ZorvikTest::StandInRelays>().SetMaster("127.0.0.1:" + std::to_string(relay->MasterPort()));
        auto& files = backend.Area<ZorvikTest::StandInFiles>();
        files.AddFile(kStub, GlacierBundle("Glacier_stub"), "stub.bundle", Packages::MEDIA_TYPE);
        const std::string bundle = GlacierBundle("Glacier");
        files.AddFile(kPackage, bundle, "Glacier.bundle", Packages::MEDIA_TYPE);
        m_record = {{"id", kPackage},
                    {"filename", "Glacier.bundle"},
                    {"mediaType", Packages::MEDIA_TYPE},
                    {"length", bundle.size()},
                    {"metadata",
                     {{"version", 1},
                      {"assets",
                       {{{"type", "experience"}, {"id", "Glacier"}, {"name", {{"en", "Glacier"}}}, {"stub", kStub}}}}}}};
    }
    void TearDown() override {
        if (HasFailure() && cal)
            for (const auto& line : cal->h.Messages()) std::cerr << "Cal: " << line << "\n";
        SessionAppsTest::TearDown();
    }

    // The account's file list holds the package (in the current runtime).
    void ListPackage() {
        ZorvikTest::ServedLibrary served(backend);
        served.List(m_record);
        served.SetPackage("glacierpkg", {{"owned", true}, {"files", {{kPackage, ""}}}});
        ZorvikTest::ServedLibrary::Request();
    }

    bool RunFor(const std::vector<RelayPeer*>& peers, double seconds) {
        int n = 0;
        const int frames = static_cast<int>(seconds / ZorvikTest::RuntimeHarness::kFrame);
        return ZorvikTest::RunPeers(peers, [&] { return ++n > frames; }, frames + 2);
    }

    // Ada records the cast: Lounge, then Glacier, then Beach; the file's bytes.
    std::string RecordCast() {
        ZorvikTest::SessionAppOptions options;
        options.build = [] { AddContentParts(); };
        SessionApp& a = AddApp("Ada", options);
        EXPECT_TRUE(AllOnline());
        EnableSpectating(a);
        a.Do([&] {
            ListPackage();
            return 0;
        });
        EXPECT_TRUE(Run([&] { return a.Do([] { return ZorvikTest::ServedLibrary::Fetched(); }); }));
        bool installed = false;
        a.Do([&] {
            Packages::instance()->InstallPackage(Packages::instance()->GetPackageFile(kPackage), [&] { installed = true; },
                                                 false);
            return 0;
        });
        EXPECT_TRUE(Run([&] { return installed; }));
        a.Do([] {
            ZorvikTest::StartRecording();
            return 0;
        });
        EXPECT_TRUE(Run([&] { return a.Do([] { return ZorvikTest::Recording(); }); }));
        const std::string path = a.Do([] { return RelayRecord::currentRecording()->m_fileName; });
        RunFor({&a}, 2);
        for (const char* id : {"Glacier", "Beach"}) {
            EXPECT_TRUE(a.Do([&] { return a.library->Load(id); })) << id;
            EXPECT_TRUE(Run([&] {
                return a.Do([&] {
                    return !a.library->IsLoading() && a.library->currentExperience &&
                           a.library->currentExperience->experienceID == id;
                });
            }, 3000))
                << id;
            // Long enough for the session's next announce to carry the switch.
            RunFor({&a}, 6);
        }
        a.Do([] {
            RelayRecord::EndRecording();
            return 0;
        });
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The cast's files in Cal's streaming assets ("Support"); none: absent.
    void WriteSupport(const std::optional<std::string>& srs, const std::optional<std::string>& meta) {
        const std::filesystem::path support = m_resources.path() / "assets" / "Support";
        std::filesystem::create_directories(support);
        std::filesystem::remove(support / (std::string(kCast) + ".srs"));
        std::filesystem::remove(support / (std::string(kCast) + ".json"));
        if (srs) std::ofstream(support / (std::string(kCast) + ".srs"), std::ios::binary) << *srs;
        if (meta) std::ofstream(support / (std::string(kCast) + ".json"), std::ios::binary) << *meta;
    }
    static std::string CastRecord(const nlohmann::json& destinations) {
        return nlohmann::json{{"id", kCast},
                              {"mediaType", "zorvik/srs"},
                              {"metadata", nlohmann::json{{"zk_destinations", destinations}}.dump()}}
            .dump();
    }
    // The loader's template as shipped, with the experience the cast ends
    // in (this build ships none of the name the app uses).
    void WriteLoaderTemplate(const std::string& postWelcome, bool withCasts = true) {
        std::ifstream shipped(m_resources.path() / "OrbiqAutoLoader.json");
        nlohmann::json t = nlohmann::json::parse(shipped);
        t["components"][0]["fields"]["PostWelcomeDestination"] = postWelcome;
        if (!withCasts) t["components"][0]["fields"]["Orbiqs"] = nlohmann::json::array();
        std::ofstream(m_resources.path() / "OrbiqAutoLoader.json") << t.dump();
    }

    // Cal's phone: every permission granted, the stand-in as its backend.
    std::string Device() const {
        std::ifstream stock(m_resources.path() / "device.json");
        nlohmann::json device = nlohmann::json::parse(stock);
        device["device"]["uniqueIdentifier"] = "welcome-cast-newcomer";
        device["settings"]["backendURL"] = backend.URL();
        for (const char* p : {"android.permission.RECORD_AUDIO", "android.permission.WRITE_EXTERNAL_STORAGE",
                              "android.permission.READ_EXTERNAL_STORAGE", "android.permission.GET_ACCOUNTS"})
            device["android"]["permissionsGranted"].push_back(p);
        return device.dump();
    }

    // Boots Cal as the app boots; with prefsFrom, his data folder first gets
    // the device store of an earlier run.
    void BootCal(const std::optional<std::filesystem::path>& prefsFrom = std::nullopt) {
        ZorvikTest::RelayPeerOptions o;
        o.sessions = false;
        o.harness.resourcesPath = m_resources.path();
        o.harness.deviceDescription = Device();
        cal = std::make_unique<RelayPeer>("Cal", o);
        if (prefsFrom)
            std::filesystem::copy_file(*prefsFrom / "playerprefs.json", cal->h.dataPath() / "playerprefs.json",
                                       std::filesystem::copy_options::overwrite_existing);
        cal->Do([&] {
            cal->h.Log().SetCapture(true);
            Boot::SetIntentArguments({});
            Engine::SceneManager::LoadScene("Main");
            return 0;
        });
        ASSERT_TRUE(cal->h.RunUntil([] { return Boot::isBooted() && OrbiqAutoLoader::exists(); }, 600));
    }
    // With no cast due the start offers the reality menu: Cal picks the
    // first reality it shows.
    void PickAReality() {
        ASSERT_TRUE(RunCal([] { return ZorvikTest::SelectShownReality(); }, 3000)) << "no reality menu to choose from";
    }
    // The welcome step's button, once shown; null until then.
    BubbleNode2* WelcomeButton() {
        auto* step = Engine::Object::FindObjectOfType<WelcomeMessageStep>();
        BubbleNode2* b = step ? step->button.get() : nullptr;
        return b && b->gameObject()->activeInHierarchy() ? b : nullptr;
    }
    // Runs Cal until the welcome button shows, with his file list served.
    void UntilWelcome() {
        bool listed = false;
        ASSERT_TRUE(ZorvikTest::RunPeers(Peers(), [&] {
            return cal->Do([&] {
                if (!listed && Account::exists() && Account::instance()->id) {
                    ListPackage();
                    listed = true;
                }
                return listed && ZorvikTest::ServedLibrary::Fetched() && WelcomeButton() != nullptr;
            });
        }, 6000));
    }
    void PressWelcome() {
        cal->Do([&] {
            WelcomeButton()->OnSelect(SupportedControls::ScreenTouch);
            return 0;
        });
    }
    OrbiqAutoLoader* Loader() { return OrbiqAutoLoader::instance(); }
    std::vector<RelayPeer*> Peers() {
        std::vector<RelayPeer*> peers(all.begin(), all.end());
        if (cal) peers.push_back(cal.get());
        return peers;
    }
    bool RunCal(const std::function<bool()>& cond, int rounds = 6000) {
        return ZorvikTest::RunPeers(Peers(), [&] { return cal->Do(cond); }, rounds);
    }
    std::string CurrentOfCal() {
        return cal->Do([] {
            ExperienceLibrary* l = ExperienceLibrary::instance();
            return l->currentExperience ? l->currentExperience->experienceID : std::string("-");
        });
    }
    // The texts of the notifications shown (front first).
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        if (!Notifications::exists()) return texts;
        for (const auto& n : Notifications::instance()->notificationStack)
            if (Notification* p = n.get(); p && p->gameObject()->activeInHierarchy()) texts.push_back(p->GetText());
        return texts;
    }

    ZorvikLoopback::ExperienceResources m_resources;
    nlohmann::json m_record;
    std::unique_ptr<RelayPeer> cal;
};

TEST_F(WelcomeCastBootTest, TheCastPlaysHoldsAtADownloadingDestinationAndIsNotOfferedAgain) {
    WriteSupport(RecordCast(), CastRecord({"Lounge", "Glacier"}));
    WriteLoaderTemplate("Hall");
    // The package's chunks are held back until the cast has waited past its third notification.
    backend.Area<ZorvikTest::StandInFiles>().LimitChunks(kPackage, 0);
    ASSERT_NO_FATAL_FAILURE(BootCal());
    ASSERT_TRUE(cal->Do([] { return OrbiqAutoLoader::shouldPlay() && !OrbiqAutoLoader::hasPlayed(); }));
    ASSERT_NO_FATAL_FAILURE(UntilWelcome());
    PressWelcome();
    ASSERT_TRUE(RunCal([&] { return Loader()->isPlaying; }));
    const std::string support = (m_resources.path() / "assets" / "Support").string();
    EXPECT_TRUE(cal->h.LogContains(Format("Seeking Orbiq at {0}", support + "/" + kCast + ".srs")));
    EXPECT_TRUE(cal->h.LogContains("Need to download Glacier"));
    EXPECT_FALSE(cal->h.LogContains("Need to download Lounge")) << "a built-in experience needs no download";

    // The first experience of the cast is listed but not held.
    ASSERT_TRUE(RunCal([&] { return Loader()->firstCastDestinationLoaded; }));
    EXPECT_EQ(CurrentOfCal(), "Lounge");
    EXPECT_FALSE(cal->h.LogContains(Format("Pausing Orbiq {0} whilst switching to destination {1}", kCast, "Lounge")));

    // Glacier is held while it downloads.
    const std::string pausing = Format("Pausing Orbiq {0} whilst switching to destination {1}", kCast, "Glacier");
    ASSERT_TRUE(RunCal([&] { return cal->h.LogContains(pausing); }));
    EXPECT_TRUE(cal->Do([] { return RelayRecord::Paused() && OrbiqAutoLoader::instance()->loadingFromCast; }));
    const double heldAt = cal->Do([] { return Engine::Time::realtimeSinceStartup(); });
    // Held past the third notification (the loader shows one every 15 s,
    // its own constant): the last text repeats.
    constexpr double kHeld_s = 31;
    struct Seen {
        double at;
        std::string text;
    };
    std::vector<Seen> seen;
    std::optional<double> skipShownAt;
    const std::string wait = LocalString::Get(LocalizedStrings::Notifications_Cast_Download_Wait).value_or("?");
    const std::string skip = LocalString::Get(LocalizedStrings::Notifications_Cast_Download_Skip).value_or("?");
    // Each notification of the two texts counts once, when it appears.
    std::vector<std::string> before;
    RunCal([&] {
        const double t = Engine::Time::realtimeSinceStartup() - heldAt;
        const std::vector<std::string> now = Shown();
        for (const std::string& text : now)
            if ((text == wait || text == skip) && std::find(before.begin(), before.end(), text) == before.end())
                seen.push_back({t, text});
        before = now;
        BubbleNode2* skipBubble = Loader()->skipBub.get();
        if (!skipShownAt && skipBubble && skipBubble->gameObject()->activeSelf()) skipShownAt = t;
        return t >= kHeld_s;
    }, static_cast<int>(kHeld_s * 60) + 120);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, wait);
    EXPECT_EQ(seen[1].text, skip);
    EXPECT_EQ(seen[2].text, skip);
    EXPECT_NEAR(seen[0].at, 0, 0.5);
    EXPECT_NEAR(seen[1].at, 15, 0.5);
    EXPECT_NEAR(seen[2].at, 30, 0.5);
    EXPECT_TRUE(cal->Do([] { return OrbiqAutoLoader::instance()->forceSkipButton; }));
    ASSERT_TRUE(skipShownAt) << "the skip bubble is forced on from the second notification";
    EXPECT_GE(*skipShownAt, 15 - 0.5);
    EXPECT_TRUE(cal->Do([] { return RelayRecord::Paused(); })) << "held all the while";

    backend.Area<ZorvikTest::StandInFiles>().LimitChunks(kPackage, std::nullopt);
    const std::string unpausing = Format("Unpausing Orbiq {0} after switching to destination {1}", kCast, "Glacier");
    ASSERT_TRUE(RunCal([&] { return cal->h.LogContains(unpausing); }));
    EXPECT_TRUE(cal->h.LogContains("Downloaded Glacier"));
    cal->h.ExpectLoggedInOrder({pausing, "Downloaded Glacier", unpausing});
    EXPECT_EQ(CurrentOfCal(), "Glacier");
    EXPECT_FALSE(cal->Do([] { return RelayRecord::Paused(); }));

    // Beach is not listed: followed at once, never held.
    ASSERT_TRUE(RunCal([&] { return CurrentOfCal() == "Beach" || Loader()->isComplete; }));
    EXPECT_FALSE(cal->h.LogContains(Format("Pausing Orbiq {0} whilst switching to destination {1}", kCast, "Beach")));

    // The end: the cast's destination, the override cleared, the key set.
    ASSERT_TRUE(RunCal([&] { return Loader()->isComplete && !ExperienceLibrary::instance()->IsLoading(); }));
    ASSERT_TRUE(RunCal([&] { return CurrentOfCal() == "Hall"; }, 600));
    EXPECT_TRUE(cal->Do([] {
        return ExperienceLibrary::defaultExperienceIDOverride().empty() && OrbiqAutoLoader::HasDevicePrefsKey() &&
               !OrbiqAutoLoader::instance()->isPlaying && OrbiqAutoLoader::instance()->resetSession &&
               !RelayRecord::IsPlayingRecording();
    }));

    // The second boot on this device: not offered, and forgetting makes it due again.
    const std::filesystem::path firstData = cal->h.dataPath();
    cal->Do([] {
        Engine::PlayerPrefs::Save();
        return 0;
    });
    std::filesystem::path keep = std::filesystem::temp_directory_path() / ("welcome-cast-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(keep);
    std::filesystem::copy_file(firstData / "playerprefs.json", keep / "playerprefs.json",
                               std::filesystem::copy_options::overwrite_existing);
    cal.reset();
    ASSERT_NO_FATAL_FAILURE(BootCal(keep));
    std::filesystem::remove_all(keep);
    EXPECT_TRUE(cal->Do([] { return !OrbiqAutoLoader::shouldPlay() && OrbiqAutoLoader::hasPlayed(); }));
    cal->Do([] {
        OrbiqAutoLoader::ClearDevicePrefsKey();
        return 0;
    });
    EXPECT_TRUE(cal->Do([] { return OrbiqAutoLoader::shouldPlay() && !OrbiqAutoLoader::hasPlayed(); }));
}

// Magic window, then stereo, then the skip while Glacier downloads.
TEST_F(WelcomeCastBootTest, TheHelpAndSkipBubblesFollowTheViewAndTheSkipEndsTheWaitInTheStartExperience) {
    WriteSupport(RecordCast(), CastRecord({"Lounge", "Glacier"}));
    WriteLoaderTemplate("Hall");
    {
        // Places for the skip bubble in stereo view, per experience.
        std::ifstream in(m_resources.path() / "OrbiqAutoLoader.json");
        nlohmann::json t = nlohmann::json::parse(in);
        t["components"][0]["fields"]["Orbiqs"][0]["experiencePositions"] = {
            {{"experienceID", "Lounge"}, {"spawnPositionName", "Spectate"}, {"skipStereoPos", {210, -90, 0}}},
            {{"experienceID", "Glacier"}, {"skipStereoPos", {-140, 60, 0}}}};
        std::ofstream(m_resources.path() / "OrbiqAutoLoader.json") << t.dump();
    }
    backend.Area<ZorvikTest::StandInFiles>().LimitChunks(kPackage, 0);
    ASSERT_NO_FATAL_FAILURE(BootCal());
    ASSERT_NO_FATAL_FAILURE(UntilWelcome());
    PressWelcome();
    ASSERT_TRUE(RunCal([&] { return Loader()->firstCastDestinationLoaded && CurrentOfCal() == "Lounge"; }));
    ASSERT_TRUE(cal->Do([] { return ZorvikDynamicReality::isMagicWindow(); })) << "the cast starts in the magic window";
    auto shown = [&](const Engine::Ref<BubbleNode2>& b) {
        return cal->Do([&] { return b.get() && b->gameObject()->activeSelf(); });
    };
    ZorvikTest::RunPeers(Peers(), [] { return false; }, 10);
    EXPECT_TRUE(shown(Loader()->magicWindowHelp)) << "\"Drag To Move\" until the first touch";
    EXPECT_FALSE(shown(Loader()->skipBub));
    EXPECT_EQ(cal->Do([] { return OrbiqAutoLoader::instance()->magicWindowHelp->gameObject()->name(); }), "Drag To Move");

    cal->Do([] {
        Engine::InputDevice::Instance().TouchDown(0, {500, 1000});
        return 0;
    });
    ZorvikTest::RunPeers(Peers(), [] { return false; }, 3);
    cal->Do([] {
        Engine::InputDevice::Instance().TouchUp(0);
        return 0;
    });
    ZorvikTest::RunPeers(Peers(), [] { return false; }, 3);
    EXPECT_FALSE(shown(Loader()->magicWindowHelp));
    EXPECT_TRUE(shown(Loader()->skipBub)) << "the skip bubble after the first touch";

    // Stereo, as the reality switch takes the phone into its viewer (and
    // tells the panes): the bubble goes to the experience's place and faces
    // the viewer.
    cal->Do([] {
        ZorvikDynamicReality::instance()->switchToVR(true, ViewModeChanged::ViewMode::Stereo);
        return 0;
    });
    ASSERT_TRUE(RunCal([] { return !ZorvikDynamicReality::isMagicWindow() && ZorvikDynamicReality::RealitySetUpAndActive(); },
                       60 * 20));
    ZorvikTest::RunPeers(Peers(), [] { return false; }, 2);
    cal->Do([&] {
        BubbleNode2* skip = OrbiqAutoLoader::instance()->skipBub.get();
        EXPECT_EQ(skip->GetPos(), Engine::Vector2(210, -90));
        Engine::Transform* camera = Head::instance()->ActiveCameraTransform();
        const Engine::Vector3 toViewer = camera->position() - skip->transform()->position();
        EXPECT_LT(Engine::Vector3::Dot(skip->transform()->forward(), toViewer.normalized()), -0.99f)
            << "its face, the side away from its forward, is turned to the viewer";
        return 0;
    });

    // Held at Glacier; the skip through the bubble ends the wait without loading.
    const std::string pausing = Format("Pausing Orbiq {0} whilst switching to destination {1}", kCast, "Glacier");
    ASSERT_TRUE(RunCal([&] { return cal->h.LogContains(pausing); }));
    const std::string wait = LocalString::Get(LocalizedStrings::Notifications_Cast_Download_Wait).value_or("?");
    ASSERT_TRUE(RunCal([&] {
        const auto now = Shown();
        return std::find(now.begin(), now.end(), wait) != now.end();
    }, 120));
    // The viewer turns the headset to the skip bubble and holds the look:
    // the gaze's ray cast finds it and its dwell selects it.
    ASSERT_TRUE(RunCal([&] {
        if (Loader()->skipping) return true;
        Head* head = Head::instance();
        Engine::Transform* eye = head->ActiveCameraTransform();
        const Engine::Vector3 toSkip =
            head->Body()->InverseTransformDirection(Loader()->skipBub->transform()->position() - eye->position());
        Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::LookRotation(toSkip));
        return false;
    }, 600)) << "the look at the skip bubble selects it" << cal->Do([] {
        BubbleNode2* at = BubbleGaze::LookingAt();
        return std::string(at ? at->gameObject()->name() : "none") + " ts " + std::to_string(Engine::Time::timeScale()) +
               " state " + std::to_string(int(OrbiqAutoLoader::instance()->skipBub->GetSelectionState()));
    });
    cal->Do([] {
        Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
        return 0;
    });
    ASSERT_TRUE(RunCal([&] { return Loader()->isComplete && !ExperienceLibrary::instance()->IsLoading(); }));
    ZorvikTest::RunPeers(Peers(), [] { return false; }, 90);
    const auto after = Shown();
    EXPECT_EQ(std::find(after.begin(), after.end(), wait), after.end()) << "its notification faded out";
    EXPECT_EQ(CurrentOfCal(), "Library") << "the default start experience, not the cast's end";
    EXPECT_FALSE(cal->h.LogContains(Format("Unpausing Orbiq {0} after switching to destination {1}", kCast, "Glacier")));
    EXPECT_FALSE(cal->h.LogContains("Calling LoadLevel : Glacier from Lounge")) << "the wait ended without loading";
    EXPECT_TRUE(cal->Do([] {
        return Engine::Time::timeScale() == 1.0 && OrbiqAutoLoader::HasDevicePrefsKey() &&
               !OrbiqAutoLoader::instance()->skipBub->gameObject()->activeSelf() &&
               !OrbiqAutoLoader::instance()->destinationLoader.IsRunning();
    }));
}

// Going to the background and back, twice, while the cast plays and while
// it is paused: after each return it is paused exactly as before.
TEST_F(WelcomeCastBootTest, InTheStudioTheSkipBubbleIsOfferedWithoutATouch) {
    WriteSupport(RecordCast(), CastRecord({"Lounge", "Glacier"}));
    WriteLoaderTemplate("Hall");
    backend.Area<ZorvikTest::StandInFiles>().LimitChunks(kPackage, 0);
    ASSERT_NO_FATAL_FAILURE(BootCal());
    // The developer-zone check's answer on a studio device.
    cal->Do([] {
        ServerStatus::instance()->SetInStudio(true);
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(UntilWelcome());
    PressWelcome();
    ASSERT_TRUE(RunCal([&] { return Loader()->firstCastDestinationLoaded && CurrentOfCal() == "Lounge"; }));
    ASSERT_TRUE(cal->Do([] { return ZorvikDynamicReality::isMagicWindow(); }));
    ZorvikTest::RunPeers(Peers(), [] { return false; }, 10);
    EXPECT_TRUE(cal->Do([] { return OrbiqAutoLoader::instance()->forceSkipButton; }));
    EXPECT_TRUE(cal->Do([] {
        BubbleNode2* skip = OrbiqAutoLoader::instance()->skipBub.get();
        return skip && skip->gameObject()->activeSelf();
    })) << "no touch needed in the studio";
}

// The skip bubble where its user looks, on the phone's single view after the
// first touch and on a headset's view seated away from the world's origin,
// facing forward, back or a quarter turned (the reality switch gone to
// stereo, the bubble at the experience's place on its pane): it draws
// where a finger or a gaze finds it (LabelledBubbles::Pressable on what the
// screen shows), and pressing it there ends the cast held at Glacier.
TEST_F(WelcomeCastBootTest, TheSkipBubbleShowsWhereItsUserLooksAndEndsTheCast) {
    WriteSupport(RecordCast(), CastRecord({"Lounge", "Glacier"}));
    WriteLoaderTemplate("Hall");
    {
        std::ifstream in(m_resources.path() / "OrbiqAutoLoader.json");
        nlohmann::json t = nlohmann::json::parse(in);
        t["components"][0]["fields"]["Orbiqs"][0]["experiencePositions"] = {
            {{"experienceID", "Lounge"}, {"skipStereoPos", {250, -100, 0}}},
            {{"experienceID", "Glacier"}, {"skipStereoPos", {250, -100, 0}}}};
        std::ofstream(m_resources.path() / "OrbiqAutoLoader.json") << t.dump();
    }
    backend.Area<ZorvikTest::StandInFiles>().LimitChunks(kPackage, 0);
    const auto pressable = [] {
        BubbleNode2* skip = OrbiqAutoLoader::instance()->skipBub.get();
        return skip && skip->gameObject()->activeInHierarchy() && skip->GetAction() &&
               LabelledBubbles::Pressable(Engine::UiReadBack::OfScreen(), skip);
    };
    std::vector<ZorvikTest::InView> views(std::begin(ZorvikTest::kInViews), std::end(ZorvikTest::kInViews));
    views.insert(views.end(), std::begin(ZorvikTest::kTurnedInViews), std::end(ZorvikTest::kTurnedInViews));
    for (const ZorvikTest::InView& view : views) {
        SCOPED_TRACE(view.name);
        cal.reset();
        ASSERT_NO_FATAL_FAILURE(BootCal());
        ASSERT_NO_FATAL_FAILURE(UntilWelcome());
        PressWelcome();
        ASSERT_TRUE(RunCal([&] { return Loader()->firstCastDestinationLoaded && CurrentOfCal() == "Lounge"; }));
        cal->Do([&] {
            view.Seat();
            if (view.headset) {
                // The phone goes into its viewer as the reality switch takes it there.
                ZorvikDynamicReality::instance()->switchToVR(true, ViewModeChanged::ViewMode::Stereo);
            } else {
                Engine::InputDevice::Instance().TouchDown(0, {500, 1000});
            }
            return 0;
        });
        ZorvikTest::RunPeers(Peers(), [] { return false; }, 3);
        cal->Do([&] {
            if (!view.headset) Engine::InputDevice::Instance().TouchUp(0);
            return 0;
        });
        ASSERT_TRUE(RunCal([&] {
            return ZorvikDynamicReality::isMagicWindow() != view.headset && ZorvikDynamicReality::RealitySetUpAndActive();
        }, 60 * 20)) << "the switch to the view did not end";
        const bool shown = RunCal(pressable, 60 * 5);
        EXPECT_TRUE(shown) << "the skip bubble draws where no one presses it: " << cal->Do([] {
            BubbleNode2* skip = OrbiqAutoLoader::instance()->skipBub.get();
            const Bubble2* round = skip ? skip->bubble.get() : nullptr;
            const Engine::UiReadBack back = Engine::UiReadBack::OfScreen();
            for (const Engine::UiReadBackItem& item : back.items())
                if (round && item.graphic && item.graphic->gameObject() == round->gameObject())
                    return "at " + std::to_string(item.screenRect.x) + ", " + std::to_string(item.screenRect.y) +
                           " size " + std::to_string(item.screenRect.width) + (item.visible ? "" : ", hidden");
            return std::string(skip && skip->gameObject()->activeInHierarchy() ? "nowhere on the screen" : "not shown");
        });
        if (!shown) continue;
        cal->Do([&] {
            OrbiqAutoLoader::instance()->skipBub->OnSelect(view.headset ? SupportedControls::Gaze
                                                                        : SupportedControls::ScreenTouch);
            return 0;
        });
        EXPECT_TRUE(RunCal([&] { return Loader()->isComplete && !ExperienceLibrary::instance()->IsLoading(); }))
            << "the skip did not end the cast";
    }
}

TEST_F(WelcomeCastBootTest, TheAppGoingToTheBackgroundKeepsThePauseStateOfTheCast) {
    WriteSupport(RecordCast(), CastRecord(nlohmann::json::array()));
    ASSERT_NO_FATAL_FAILURE(BootCal());
    ASSERT_NO_FATAL_FAILURE(UntilWelcome());
    PressWelcome();
    ASSERT_TRUE(RunCal([&] { return RelayRecord::IsPlayingRecording() && Loader()->firstCastDestinationLoaded; }));
    struct Case {
        const char* name;
        bool pausedBefore;
    };
    const Case cases[] = {{"playing", false}, {"paused", true}, {"playing again", false}, {"paused again", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cal->Do([&] {
            RelayRecord::Pause(c.pausedBefore);
            Engine::Application::SimulatePause(true);
            return 0;
        });
        ZorvikTest::RunPeers(Peers(), [] { return false; }, 2);
        EXPECT_TRUE(cal->Do([] { return RelayRecord::Paused(); })) << "paused in the background";
        cal->Do([] {
            Engine::Application::SimulatePause(false);
            return 0;
        });
        ZorvikTest::RunPeers(Peers(), [] { return false; }, 2);
        EXPECT_EQ(cal->Do([] { return RelayRecord::Paused(); }), c.pausedBefore);
    }
    cal->Do([] {
        RelayRecord::Pause(false);
        return 0;
    });
    EXPECT_TRUE(RunCal([&] { return Loader()->isComplete; }));
}

// What a new user's device does when the cast cannot be had or read: each
// case boots a fresh device and takes the welcome step's button.
TEST_F(WelcomeCastBootTest, MissingOrBadCastFilesCompleteTheCastOrPlayWithoutPrefetching) {
    const std::string cast = RecordCast();
    // Cut in half: its header names data past the file's end.
    const std::string damaged = cast.substr(0, cast.size() / 2);
    const std::string support = (m_resources.path() / "assets" / "Support").string();
    struct Case {
        const char* name;
        std::optional<std::string> srs;
        std::optional<std::string> meta;
        const char* logged;
        bool plays;
    };
    const Case cases[] = {
        {"no record", cast, std::nullopt, nullptr, true},
        {"damaged recording", damaged, CastRecord(nlohmann::json::array()), nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSupport(c.srs, c.meta);
        ASSERT_NO_FATAL_FAILURE(BootCal());
        ASSERT_NO_FATAL_FAILURE(UntilWelcome());
        PressWelcome();
        bool played = false;
        ASSERT_TRUE(RunCal([&] {
            played = played || RelayRecord::IsPlayingRecording();
            return Loader()->isComplete;
        }));
        if (c.plays) {
            EXPECT_TRUE(played);
            EXPECT_TRUE(cal->h.LogContains("Finished Session Playback"));
            // The shipped template's end is an experience this build lacks: the start experience instead.
            EXPECT_TRUE(RunCal([&] { return !ExperienceLibrary::instance()->IsLoading() && CurrentOfCal() == "Library"; }, 600));
        } else if (c.srs && !c.srs->empty()) {
            bool refused = false;
            for (const std::string& line : cal->h.Messages())
                refused = refused || line.rfind("Playback stopped: ", 0) == 0 || line.rfind("Playback failed: ", 0) == 0;
            EXPECT_TRUE(refused) << "the player refuses it";
        } else {
            EXPECT_FALSE(played);
        }
        if (c.logged) {
            EXPECT_TRUE(cal->h.LogContains(c.logged, Engine::LogType::Error));
        }
        if (!c.meta) {
            EXPECT_TRUE(cal->h.LogContains(Format("Could not find file at {0}", support + "/" + kCast + ".json"),
                                           Engine::LogType::Error));
        }
        EXPECT_FALSE(cal->h.LogContains("Need to download Glacier"));
        EXPECT_TRUE(cal->Do([] { return OrbiqAutoLoader::HasDevicePrefsKey() && !OrbiqAutoLoader::instance()->isPlaying; }))
            << "stored, so that it is not tried again";
        cal.reset();
    }
}

// A first start of a build that ships no welcome cast (no recording, or an
// empty one): the welcome step offers Skip rather than a message that cannot
// play, nothing is tried, the watched key stays absent, and the cast is not
// due (so the reality menu is not passed over for it).
TEST_F(WelcomeCastBootTest, AFirstStartWithNoCastShippedOffersSkipAndPlaysNothing) {
    for (const std::optional<std::string>& srs : {std::optional<std::string>(), std::optional<std::string>("")}) {
        SCOPED_TRACE(srs ? "empty recording" : "no recording");
        WriteSupport(srs, CastRecord({"Glacier"}));
        ASSERT_NO_FATAL_FAILURE(BootCal());
        // With no cast due the reality menu is offered, as to every new user.
        ASSERT_NO_FATAL_FAILURE(PickAReality());
        ASSERT_NO_FATAL_FAILURE(UntilWelcome());
        EXPECT_EQ(cal->Do([&] { return WelcomeButton()->GetLabelText(); }),
                  cal->Do([] { return LocalString::Get(LocalizedStrings::Menu_Skip).value_or(""); }));
        EXPECT_FALSE(cal->Do([] { return OrbiqAutoLoader::shouldPlay(); }));
        PressWelcome();
        bool played = false;
        ASSERT_TRUE(RunCal([&] { return WelcomeButton() == nullptr; }, 600));
        int frames = 0;
        RunCal([&] {
            played = played || RelayRecord::IsPlayingRecording();
            return ++frames > 300;
        }, 400);
        EXPECT_FALSE(played);
        EXPECT_FALSE(cal->h.LogContains("Could not load recording file stream.", Engine::LogType::Error));
        EXPECT_TRUE(cal->h.LogContains("OrbiqAutoLoader: no welcome cast ships with this build"));
        EXPECT_FALSE(cal->Do([] { return OrbiqAutoLoader::HasDevicePrefsKey(); })) << "a later build's cast may still play";
        cal.reset();
    }
}

// Offline, or with no cast configured, the button plays nothing: the key
// stays absent and the cast counts as complete at once.
TEST_F(WelcomeCastBootTest, OfflineOrWithoutACastNothingPlaysAndTheKeyStaysAbsent) {
    WriteSupport(std::string("unused"), CastRecord(nlohmann::json::array()));
    for (const bool offline : {true, false}) {
        SCOPED_TRACE(offline ? "offline" : "no cast configured");
        WriteLoaderTemplate("Hall", /*withCasts=*/offline);
        ASSERT_NO_FATAL_FAILURE(BootCal());
        // Without a cast none is due, and the reality menu is offered.
        if (!offline) {
            ASSERT_NO_FATAL_FAILURE(PickAReality());
        }
        ASSERT_NO_FATAL_FAILURE(UntilWelcome());
        cal->Do([&] {
            if (offline) ServerStatus::instance()->online = false;
            OrbiqAutoLoader::instance()->PlayRecording();
            return 0;
        });
        ZorvikTest::RunPeers(Peers(), [] { return false; }, 30);
        EXPECT_TRUE(cal->Do([] {
            const OrbiqAutoLoader* l = OrbiqAutoLoader::instance();
            return l->isComplete && !l->isPlaying && !OrbiqAutoLoader::HasDevicePrefsKey() &&
                   !RelayRecord::IsPlayingRecording();
        }));
        EXPECT_FALSE(cal->h.LogContains("Seeking Orbiq at " + (m_resources.path() / "assets" / "Support").string() +
                                        "/" + kCast + ".srs"));
        cal.reset();
    }
}

}  // namespace
