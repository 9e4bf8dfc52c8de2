// Two signed-in apps on a relay on loopback with the file cache on the
// backend stand-in: the host is in a package experience that the member owns
// but has not downloaded. The member joins, stands in the stub while the
// package arrives through its file cache, then enters the real experience at
// the host's announced start time, and sees the first-stream dialog once.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/Profile.h"
#include "experiences/ExperienceDownloader.h"
#include "experiences/ExperienceDownloadingProgress.h"
#include "experiences/ExperienceLibrary.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "filecache/Packages.h"
#include "filecache/PipelineFixture.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/LocalString.h"
#include "library/ContentLibrary.h"
#include "library/records/PackageFile.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "standin/StandInFiles.h"
#include "standin/StandInPackages.h"
#include "experiences/PrefetchRecords.h"
#include "support/DialogAnswers.h"
#include "support/ServedLibrary.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

// The file id of the full package. The host installs it and the member has to stream it.
constexpr const char* kPackage = "glacier00001";
constexpr const char* kStub = "glacierstub1";

// Builds a bundle whose scene holds one object with an Experience component. Scene name and
// experience id are separate parameters so that the stub, scene "Glacier_stub", can carry the same
// id as the full scene, "Glacier".
std::string ExperienceBundle(const std::string& scene, const std::string& id) {
    const std::string json =
        nlohmann::json{{"name", scene},
                       {"objects", nlohmann::json::array({{{"name", scene},
                                                           {"components", nlohmann::json::array({{
                                                                              {"type", "Zorvik.Experience"},
                                                                              {"fields", {{"experienceID", id}}},
                                                                          }})}}})}}
            .dump();
    // Several chunks, so that the download takes windows.
    return ZorvikTest::MakeBundle({{"scenes/" + scene + ".json", json}, {"padding.bin", CacheTest::RandomText(700000, 3)}});
}

// The file cache, the content library and the packages, kept across loads.
void AddContentParts() {
    auto* cache = Engine::GameObject::Create("FileCache");
    Engine::Object::DontDestroyOnLoad(cache);
    // The app may already have a BackgroundTasks component, so one is added only where none
    // exists.
    if (!BackgroundTasks::exists()) cache->AddComponent<BackgroundTasks>();
    cache->AddComponent<ChunkValidator>();
    cache->AddComponent<FileCacheChunks>();
    cache->AddComponent<FileCache>();
    auto* packages = Engine::GameObject::Create("Packages");
    Engine::Object::DontDestroyOnLoad(packages);
    ZorvikTest::ServedLibrary::Add(packages);
    packages->AddComponent<Packages>();
}

// Sets up two online apps whose accounts both own the Glacier package while neither has its file
// yet. The tests decide who installs it and when the two meet.
class ExperienceDownloadAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // The order matters: the apps come online and their chunk stores report OK, then the bundles
    // are put on the backend, then each account's library is filled and requested. A request made
    // before the record is listed could come back without the package.
    void SetUp() override {
        SessionAppsTest::SetUp();
        ZorvikTest::SessionAppOptions options;
        options.build = [] { AddContentParts(); };
        a = &AddApp("Ada", options);
        b = &AddApp("Bea", options);
        ASSERT_TRUE(AllOnline());
        ASSERT_TRUE(Run([&] {
            return a->Do([] { return FileCacheChunks::OK(); }) && b->Do([] { return FileCacheChunks::OK(); });
        }));
        auto& files = backend.Area<ZorvikTest::StandInFiles>();
        // The stub carries the id "Glacier" as well, so the experience id alone can't tell a
        // player in the stub from one in the full scene.
        files.AddFile(kStub, ExperienceBundle("Glacier_stub", "Glacier"), "stub.bundle", Packages::MEDIA_TYPE);
        const std::string bundle = ExperienceBundle("Glacier", "Glacier");
        files.AddFile(kPackage, bundle, "Glacier.bundle", Packages::MEDIA_TYPE);
        // Each account's file list holds the package.
        const nlohmann::json record = {
            {"id", kPackage},
            {"filename", "Glacier.bundle"},
            {"mediaType", Packages::MEDIA_TYPE},
            {"length", bundle.size()},
            {"metadata",
             {{"version", 1},
              {"assets", {{{"type", "experience"}, {"id", "Glacier"}, {"name", {{"en", "Glacier"}}}, {"stub", kStub}}}}}}};
        // Runs within each app in turn, so that the listing and the request belong to that app's
        // account. The package is marked as owned and points to kPackage, which makes it available
        // to download but not present.
        for (SessionApp* m : {a, b})
            m->Do([&] {
                ZorvikTest::ServedLibrary served(backend);
                served.List(record);
                served.SetPackage("glacierpkg", {{"owned", true}, {"files", {{kPackage, ""}}}});
                ZorvikTest::ServedLibrary::Request();
                return 0;
            });
        // The library arrives over later frames, so the set-up ends only when both apps have
        // fetched it.
        ASSERT_TRUE(Run([&] {
            return a->Do([] { return ZorvikTest::ServedLibrary::Fetched(); }) &&
                   b->Do([] { return ZorvikTest::ServedLibrary::Fetched(); });
        }));
    }
    // Gives "-" while no experience is current.
    static std::string Current(SessionApp& m) {
        return m.Do([&] {
            return m.library->currentExperience ? m.library->currentExperience->experienceID : std::string("-");
        });
    }
    // True once the full experience is loaded. The stub check is needed because Current returns
    // "Glacier" in the stub too, and the loading check rules out a switch still in progress.
    static bool InFull(SessionApp& m) {
        return m.Do([&] { return !m.library->IsLoading() && !m.library->ExperienceIsStub(); }) && Current(m) == "Glacier";
    }
    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
};

// Runs in four stages: the host installs and enters the package, the member joins with the
// download held back, the limit is lifted and the member reaches the full scene, and finally the
// first-stream dialog is answered. The start time announced in the first stage is the reference
// for the comparisons after that.
TEST_F(ExperienceDownloadAppsTest, AMemberJoiningAHostInAPackageItLacksDownloadsItAndKeepsTheHostsStartTime) {
    // The host has the package installed and goes there.
    bool installed = false;
    // The completion callback sets the local flag, which the Run loop polls; Load must wait for
    // it, or the host too could need a download.
    a->Do([&] {
        Packages::instance()->InstallPackage(Packages::instance()->GetPackageFile(kPackage), [&] { installed = true; },
                                             false);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return installed; }));
    ASSERT_TRUE(a->Do([&] { return a->library->Load("Glacier"); }));
    ASSERT_TRUE(Run([&] { return InFull(*a); }, 3000));
    // Taken before the member joins, so that any change caused by the member's own load would
    // show.
    const float announced = a->Do([] { return NetObjects::ActiveSession()->info.extra.experienceStartTime; });
    // Preconditions: if the member had the package already, it would never stand in the stub and
    // the rest would prove nothing.
    ASSERT_TRUE(b->Do([] { return ExperienceLibrary::instance()->NeedsDownload("Glacier"); }));
    ASSERT_FALSE(b->Do([] { return ZorvikTest::PrefetchStatusOf("bea", "Glacier").isLoaded; }));
    b->h.ClearLog();

    // Held back until the member stands in the stub.
    auto& files = backend.Area<ZorvikTest::StandInFiles>();
    // The padding of 700000 random bytes spreads the bundle over several chunks, so with a limit
    // of two the download can't finish. Without the limit the member could pass through the stub
    // between two polls. It must be set before the join, which starts the download.
    files.LimitChunks(kPackage, 2);
    ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
    // Waits for the stub and the progress object together, since the member may be in the stub
    // before the display exists.
    ASSERT_TRUE(Run([&] {
        return b->Do([&] { return b->library->ExperienceIsStub() && ExperienceDownloadingProgress::m_experienceLoadingObj(); });
    }, 3000));
    EXPECT_TRUE(b->h.LogContains("ExperienceDownloader: Download Glacier"));
    // As a member it does not host.
    EXPECT_FALSE(b->Do([] { return ZorvikTest::PrefetchStatusOf("bea", "Glacier").amHost; }));
    EXPECT_TRUE(a->Do([] { return ZorvikTest::PrefetchStatusOf("ada", "Glacier").amHost && ZorvikTest::PrefetchStatusOf("ada", "Glacier").isLoaded; }));
    // An empty optional lifts the limit, and the download that was held back can run to its end.
    files.LimitChunks(kPackage, std::nullopt);
    ASSERT_TRUE(Run([&] { return InFull(*b); }, 6000));
    // Shows that the package came in through the member's own file cache.
    EXPECT_TRUE(b->Do([] { return FileCache::HasFile(kPackage); }));
    EXPECT_TRUE(b->Do([] { return ZorvikTest::PrefetchStatusOf("bea", "Glacier").isLoaded; }));

    // The same phase on both: the host's start time, unchanged by the member's load.
    EXPECT_EQ(a->Do([] { return NetObjects::ActiveSession()->info.extra.experienceStartTime; }), announced);
    const float ageA = a->Do([] { return NetObjects::ActiveSession()->SessionAgeAtExperienceLoad; });
    const float ageB = b->Do([] { return NetObjects::ActiveSession()->SessionAgeAtExperienceLoad; });
    EXPECT_EQ(ageA, announced);
    // The member loaded much later than the host, yet its age at load must equal the announced
    // value exactly; using its own arrival time would put the two scenes out of phase.
    EXPECT_EQ(ageB, announced);
    EXPECT_EQ(b->Do([] { return NetObjects::ActiveSession()->info.extra.experienceStartTime; }), announced);

    // The first streamed experience: the dialog once, then the profile flag.
    const std::string text = b->Do([] {
        return LocalString::Get(LocalizedStrings::Notifications_FirstStreamComplete).value_or(std::string());
    });
    // The dialog is looked up by its text, so an empty string would make the search meaningless.
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(Run([&] { return b->Do([&] { return ZorvikTest::DialogWithText(text) != nullptr; }); }, 600));
    ASSERT_TRUE(b->Do([&] { return ZorvikTest::PressDialog(ZorvikTest::DialogWithText(text), DialogButtons::OK); }));
    // The flag is polled rather than read at once, because the profile is updated some frames
    // after the button press.
    ASSERT_TRUE(Run([&] {
        return b->Do([] { return Profile::instance()->HasCompleted(ExperienceDownloader::FIRST_STREAM_COMPLETED); });
    }, 600));
    b->h.ExpectLogged("Completed: First_Stream_Completed");
    // Starts the message routine a second time by hand, with the flag now set. It is started on
    // SystemMenu because a coroutine needs a live component to run it.
    b->Do([] {
        SystemMenu::instance()->StartCoroutine(ExperienceDownloader::PostLoadMessage());
        return 0;
    });
    // Absence can't be polled for, so a fixed 60 steps give a repeated dialog time to appear
    // before the check.
    ZorvikTest::StepPeers(all, 60);
    EXPECT_FALSE(b->Do([&] { return ZorvikTest::DialogWithText(text) != nullptr; }));
}

}  // namespace
