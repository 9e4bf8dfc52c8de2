// Package experiences entered through their stub while the package arrives
// through the file cache from the backend stand-in, which hands the file out
// chunk by chunk: the bubble's figures window by window, stalls, completion
// during another load, keeping the package for good or not, an empty file;
// and the bubble itself (its text, layout, tick box and fade).

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "experiences/ExperienceDownloader.h"
#include "experiences/ExperienceDownloadingProgress.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "experiences/ExperienceWorld.h"
#include "PackageExperienceFixture.h"
#include "filecache/FileCache.h"
#include "filecache/Packages.h"
#include "filecache/PipelineFixture.h"
#include "foundation/Describe.h"
#include "foundation/TextureLoader.h"
#include "platform/native/NativeImageCodec.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "foundation/LocalString.h"
#include "library/ContentLibrary.h"
#include "library/records/PackageFile.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSessions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/Text.h"
#include "session/DialogHost.h"
#include "standin/StandInPackages.h"
#include "storage/DBPrefs.h"
#include "support/NotificationDriver.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/OptionTickbox.h"
#include "ui/panes/UIStack.h"

namespace {

using namespace Zorvik;
using Bubble = ExperienceDownloadingProgress;

constexpr const char* kPackage = "glacier00001";
constexpr const char* kStub = "glacierstub1";
constexpr std::size_t kMillion = 1000000;

// A bundle of one experience scene, padded (entries are stored) to `length` bytes.
// With `repeated`, the padding is one byte over and over: several chunks alike.
std::string ExperienceBundle(const std::string& scene, const std::string& id, std::size_t length = 0,
                             bool repeated = false) {
    auto make = [&](std::size_t pad) {
        std::vector<ZorvikTest::BundleEntry> entries{{"scenes/" + scene + ".json", ZorvikTest::ExperienceScene(scene, id)}};
        if (length) entries.push_back({"padding.bin", repeated ? std::string(pad, 'p') : CacheTest::RandomText(pad, 7)});
        return ZorvikTest::MakeBundle(entries);
    };
    if (!length) return make(0);
    const std::size_t overhead = make(0).size();
    std::string bundle = make(length - overhead);
    EXPECT_EQ(bundle.size(), length);
    return bundle;
}

class ExperienceDownloadTest : public ZorvikTest::PackageExperienceFixture {
protected:
    void AddHosts() override { ZorvikLoopback::AddDialogHost(); }

    // The package (with its stub) on the backend and in the library.
    std::shared_ptr<PackageFile> Declare(const std::string& bytes, const std::string& image = "") {
        Files().AddFile(kStub, ExperienceBundle("Glacier_stub", "Glacier"), "stub.bundle", Packages::MEDIA_TYPE);
        Files().AddFile(kPackage, bytes, "Glacier.bundle", Packages::MEDIA_TYPE);
        nlohmann::json assets = {{{"type", "experience"}, {"id", "Glacier"}, {"name", {{"en", "Glacier"}}},
                                  {"stub", kStub}}};
        if (!image.empty()) assets[0]["image"] = image;
        return ServePackage({{"id", kPackage},
                             {"filename", "Glacier.bundle"},
                             {"mediaType", Packages::MEDIA_TYPE},
                             {"length", bytes.size()},
                             {"metadata", {{"version", 1}, {"assets", assets}}}},
                            "glacierpkg");
    }

    static std::string Body() {
        Bubble* b = Bubble::m_experienceLoadingProgress();
        return b && b->m_body ? b->m_body->text : std::string();
    }
    bool InStub() { return library->ExperienceIsStub() && Current() == "Glacier"; }
    bool InFullExperience() {
        return !library->IsLoading() && !library->ExperienceIsStub() && Current() == "Glacier";
    }
    std::string Current() { return library->currentExperience ? library->currentExperience->experienceID : "-"; }
    // Where a line first appears in the log (-1: not there).
    int LineOf(const std::string& text) {
        const auto m = h.Messages();
        for (std::size_t i = 0; i < m.size(); ++i)
            if (m[i] == text) return static_cast<int>(i);
        return -1;
    }

};

TEST(ExperienceDownloaderProgress, WindowsMeasureChunksAndTheRateOverFourWindows) {
    ExperienceDownloader::Progress p;
    p.total = kMillion;
    // 4 chunks of a 1,000,000-byte file: 52 %, and the first rate a quarter of the gain.
    EXPECT_DOUBLE_EQ(p.Window(4), 0.524288f / 4.0);
    EXPECT_FLOAT_EQ(p.progress, 0.524288f);
    EXPECT_EQ(static_cast<int>(p.progress * 100), 52);
    for (int i = 0; i < 3; ++i) EXPECT_GT(p.Window(4), ExperienceDownloader::MIN_RATE);
    // The fifth window drops the first gain: nothing over the last four.
    EXPECT_DOUBLE_EQ(p.Window(4), 0);
    EXPECT_FALSE(p.Complete());
    // More chunks than the length needs (the last one is short) is complete, not more.
    EXPECT_GT(p.Window(8), 0);
    EXPECT_FLOAT_EQ(p.progress, 1.0f);
    EXPECT_TRUE(p.Complete());
    // Every chunk held (however few distinct ones) is complete.
    ExperienceDownloader::Progress all;
    all.total = kMillion;
    all.Window(-1);
    EXPECT_TRUE(all.Complete());
    // An empty file is complete at once, with no fraction of nothing.
    ExperienceDownloader::Progress empty;
    empty.Window(0);
    EXPECT_TRUE(empty.Complete());
    EXPECT_FLOAT_EQ(empty.progress, 1.0f);
}

TEST(ExperienceDownloadingProgressText, TheBodyHasTheAmountThePercentageAndTheTimeLeft) {
    ZorvikTest::RuntimeHarness h;
    const std::string done = LocalString::Get(LocalizedStrings::Content_DownloadDone).value_or("");
    const std::string wait = LocalString::Get(LocalizedStrings::Content_PleaseWait).value_or("");
    ASSERT_FALSE(done.empty());
    struct Case {
        std::int64_t bytes;
        float progress, secondsLeft;
        std::string expected;
    };
    const std::string mb = Describe::Bytes(kMillion);
    const Case cases[] = {
        {0, 0, -1, "<size=35>-- MB</size>\n<size=80>0%</size>\n<i><color=white>Complete in : </color>-- seconds</i>"},
        {kMillion, 0.524288f, 3.0f,
         "<size=35>" + mb + "</size>\n<size=80>52%</size>\n<i><color=white>Complete in : </color>" +
             Describe::Seconds(3) + "</i>"},
        // Rounded up from a thousandth of a second on.
        {kMillion, 0.5f, 3.001f,
         "<size=35>" + mb + "</size>\n<size=80>50%</size>\n<i><color=white>Complete in : </color>" +
             Describe::Seconds(4) + "</i>"},
        {kMillion, 0.999f, 0.0f,
         "<size=35>" + mb + "</size>\n<size=80>99%</size>\n<i><color=white>Complete in : </color>" +
             Describe::Seconds(0) + "</i>"},
        {kMillion, 1, 0, "<size=35>" + mb + "</size>\n<size=80>" + done + "</size>\n<i><color=white>" + wait + "</color></i>"},
        // Figures no window makes still give text, not undefined conversions.
        {kMillion, std::nanf(""), std::nanf(""),
         "<size=35>" + mb + "</size>\n<size=80>0%</size>\n<i><color=white>Complete in : </color>-- seconds</i>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Bubble::BodyText(c.bytes, c.progress, c.secondsLeft), c.expected);
    }
}

TEST_F(ExperienceDownloadTest, TheStubShowsEachWindowAndRetriesAStallThenTheExperienceReplacesIt) {
    Declare(ExperienceBundle("Glacier", "Glacier", kMillion));
    Files().LimitChunks(kPackage, 4);
    ASSERT_TRUE(library->NeedsDownload("Glacier"));
    ASSERT_TRUE(library->Load("Glacier"));
    std::vector<std::string> bodies;
    ASSERT_TRUE(Pump(
        [&] {
            const std::string b = Body();
            if (!b.empty() && (bodies.empty() || bodies.back() != b)) bodies.push_back(b);
            return b.find("<size=80>52%</size>") != std::string::npos;
        },
        600, 1.0 / 60));
    h.ExpectLogged("ExperienceDownloader: Download Glacier");
    EXPECT_TRUE(InStub());
    Bubble* bubble = Bubble::m_experienceLoadingProgress();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->m_heading->text, "Glacier");
    // Under the stub's root, so that it goes with the stub.
    EXPECT_EQ(bubble->transform()->parent(), library->currentExperience->transform());
    // The first window: the time left at a quarter of the measured rate.
    ASSERT_GE(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], Bubble::BodyText(0, 0, -1));
    const float p = 4.0f * 131072 / kMillion;
    EXPECT_EQ(bodies[1], Bubble::BodyText(kMillion, p, static_cast<float>((1 - p) / (p / 4.0))));

    // Nothing more arrives: stuck while the cache still retries, then, once
    // it has given up, fetched again.
    ASSERT_TRUE(Pump([&] { return h.LogContains("Experience load is stuck?"); }, 400, 0.05));
    h.ExpectNotLogged("Experience load may have failed, retrying");
    ASSERT_TRUE(Pump([&] { return h.LogContains("Experience load may have failed, retrying"); }, 3000, 0.05));
    EXPECT_TRUE(FileCache::IsDownloading(kPackage));
    EXPECT_TRUE(InStub());

    Files().LimitChunks(kPackage, std::nullopt);
    ASSERT_TRUE(Pump([&] { return InFullExperience(); }, 3000, 1.0 / 60));
    // "SaveExperiencesLocally" is true unless the user unticks it: kept for good.
    EXPECT_TRUE(library->IsInstalled("Glacier"));
    EXPECT_EQ(Bubble::m_experienceLoadingObj(), nullptr);
    h.ExpectNotLogged("Waiting for loading end, we were too fast!");
}

TEST_F(ExperienceDownloadTest, ACompletionDuringTheStubsLoadWaitsForItAndKeepsThePackageOnlyWhenAsked) {
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "saved" : "streamed");
        DBPrefs::SetBool("SaveExperiencesLocally", save);
        Declare(ExperienceBundle("Glacier", "Glacier", 300000));
        ASSERT_TRUE(library->Load("Glacier"));
        ASSERT_TRUE(Pump([&] { return Bubble::m_experienceLoadingProgress() != nullptr; }, 600, 1.0 / 60));
        EXPECT_EQ(Bubble::ShouldSaveLocally(), save);
        ASSERT_TRUE(Pump([&] { return InFullExperience(); }, 3000, 1.0 / 60));
        // Every chunk came within the stub's own load (which waits for an avatar).
        const int waiting = LineOf("Waiting for loading end, we were too fast!");
        const int stubFadeIn = LineOf("ExperienceLoader.FadeInOnceAvatarExists - Fading in  ");
        const int reload = LineOf("ExperienceLibrary.LoadInternal Glacier");
        ASSERT_GE(waiting, 0);
        EXPECT_LT(waiting, stubFadeIn);
        // The first request is the stub's; the second waits for its fade-in.
        const auto messages = h.Messages();
        int second = -1;
        for (std::size_t i = static_cast<std::size_t>(reload) + 1; i < messages.size(); ++i)
            if (messages[i] == "ExperienceLibrary.LoadInternal Glacier") second = static_cast<int>(i);
        EXPECT_GT(second, stubFadeIn);
        EXPECT_EQ(library->IsInstalled("Glacier"), save);
        EXPECT_TRUE(FileCache::HasFile(kPackage));
        // Back to the start for the next case, the package gone from the device.
        if (save) {
            packages->UninstallPackage(*packages->GetPackageFile(kPackage));
            FileCache::Delete(kPackage);
        }
        ASSERT_TRUE(library->Load("Arctic"));
        ASSERT_TRUE(Pump([&] { return !library->IsLoading() && Current() == "Arctic"; }, 3000, 1.0 / 60));
        h.ClearLog();
    }
}

TEST_F(ExperienceDownloadTest, APackageThatRepeatsAChunkCompletesOnceEveryChunkIsHere) {
    // Eight chunks in the list, only three of them distinct.
    Declare(ExperienceBundle("Glacier", "Glacier", kMillion, true));
    ASSERT_TRUE(library->Load("Glacier"));
    ASSERT_TRUE(Pump([&] { return InFullExperience(); }, 3000, 1.0 / 60));
    EXPECT_TRUE(FileCache::HasFile(kPackage));
}

TEST_F(ExperienceDownloadTest, TheBubbleShowsThePictureAndTheStubsGoingDropsTheDownloadsPriorities) {
    app.cacheObject->AddComponent<TextureLoader>();
    std::vector<std::uint8_t> rgb(32 * 16 * 3, 120);
    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(Engine::NativeImageCodec::EncodeJpeg(rgb.data(), 32, 16, 32 * 3, 90, jpeg));
    Files().AddFile("glacierpic01", std::string(jpeg.begin(), jpeg.end()), "g.jpg", "image/jpeg");
    Declare(ExperienceBundle("Glacier", "Glacier", 300000), "glacierpic01");
    Files().LimitChunks(kPackage, 0);
    ASSERT_TRUE(library->Load("Glacier"));
    ASSERT_TRUE(Pump([&] {
        Bubble* b = Bubble::m_experienceLoadingProgress();
        return b && b->m_image->sprite && b->m_image->sprite->texture() && b->m_image->sprite->texture()->width() == 32;
    }, 1200, 1.0 / 60));
    EXPECT_TRUE(FileCache::IsHighPriority(kPackage));
    EXPECT_TRUE(FileCache::IsHighPriority("glacierpic01"));
    Files().LimitChunks(kPackage, std::nullopt);
    ASSERT_TRUE(Pump([&] { return InFullExperience(); }, 3000, 1.0 / 60));
    EXPECT_FALSE(FileCache::IsHighPriority(kPackage));
    EXPECT_FALSE(FileCache::IsHighPriority("glacierpic01"));
}

TEST_F(ExperienceDownloadTest, ABackgroundDownloadCallsBackWithoutABubbleAndInstallsOnlyWhenAsked) {
    Declare(ExperienceBundle("Glacier", "Glacier", 300000));
    library->LoadAllExperiences();
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "cached");
        std::vector<std::string> called;
        library->StartCoroutine(ExperienceDownloader::DownloadInBackground(
            Engine::Ref<Engine::GameObject>(app.consumer), "Glacier", keep,
            [&](const std::string& id) { called.push_back(id); }));
        ASSERT_TRUE(Pump([&] { return !called.empty(); }, 3000, 1.0 / 60));
        EXPECT_EQ(called, std::vector<std::string>{"Glacier"});
        EXPECT_TRUE(FileCache::HasFile(kPackage));
        EXPECT_TRUE(FileCache::IsHighPriority(kPackage));
        EXPECT_EQ(library->IsInstalled("Glacier"), keep);
        EXPECT_EQ(Bubble::m_experienceLoadingObj(), nullptr);
        EXPECT_FALSE(library->IsLoading());
    }
    h.ExpectNotLogged("ExperienceDownloader: Download Glacier");
}

TEST_F(ExperienceDownloadTest, AnEmptyPackageFileCompletesAtOnce) {
    Declare("");
    ASSERT_TRUE(library->Load("Glacier"));
    ASSERT_TRUE(Pump([&] { return Bubble::m_experienceLoadingProgress() != nullptr; }, 600, 1.0 / 60));
    // Within half a window of the bubble's arrival: no window is waited for.
    ASSERT_TRUE(Pump([&] { return Body() == Bubble::BodyText(0, 1, 0); }, 30, 1.0 / 60));
    ASSERT_TRUE(Pump([&] { return h.LogContains("Waiting for loading end, we were too fast!"); }, 30, 1.0 / 60));
    h.ExpectNotLogged("Experience load is stuck?");
}

TEST_F(ExperienceDownloadTest, InitLaysOutForADownloadUnderWayOrOffersTheSaveTickBox) {
    auto file = Declare(ExperienceBundle("Glacier", "Glacier", 300000));
    library->LoadAllExperiences();
    // Not being installed: the save tick box, ticked as stored, storing each tick.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        DBPrefs::SetBool("SaveExperiencesLocally", stored);
        Engine::GameObject* obj = Bubble::Create("Glacier", "Glacier");
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(Bubble::Create("Glacier", "Other"), obj);  // only ever one
        Bubble* b = Bubble::m_experienceLoadingProgress();
        EXPECT_FLOAT_EQ(b->Background->offsetMin().y, -30);
        EXPECT_EQ(b->Content->anchoredPosition(), Engine::Vector2(0, 0));
        ASSERT_TRUE(b->tickBox);
        EXPECT_EQ(b->tickBox->gameObject()->name(), "SaveTickBox");
        EXPECT_EQ(b->tickBox->transform()->parent(), b->SaveOption.get());
        EXPECT_EQ(b->tickBox->OptionTitle->text, LocalString::Get(LocalizedStrings::Content_Save).value_or(""));
        EXPECT_FALSE(b->tickBox->OptionImage->gameObject()->activeSelf());
        EXPECT_EQ(Bubble::ShouldSaveLocally(), stored);
        BubbleNode2* entry = b->tickBox->m_optionEntries.front().node.get();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->icon->gameObject()->activeSelf(), stored);
        entry->OnSelect(SupportedControls::ScreenTouch);
        EXPECT_EQ(Bubble::ShouldSaveLocally(), !stored);
        EXPECT_EQ(DBPrefs::GetBool("SaveExperiencesLocally", stored), !stored);
        EXPECT_EQ(entry->icon->gameObject()->activeSelf(), !stored);
        Bubble::SetSaveLocal(stored);
        EXPECT_EQ(DBPrefs::GetBool("SaveExperiencesLocally", !stored), stored);
        Engine::Object::DestroyImmediate(obj);
        EXPECT_EQ(Bubble::m_experienceLoadingObj(), nullptr);
    }
    // Being installed already: the other layout and no tick box.
    Files().LimitChunks(kPackage, 0);
    packages->InstallPackage(file, {}, false);
    ASSERT_TRUE(packages->IsDownloading(kPackage));
    DBPrefs::SetBool("SaveExperiencesLocally", true);
    Bubble::Create("Glacier", "Glacier");
    Bubble* b = Bubble::m_experienceLoadingProgress();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->Background->offsetMin().y, 5.7f);
    EXPECT_EQ(b->Content->anchoredPosition(), Engine::Vector2(0, -17));
    EXPECT_FALSE(b->tickBox);
    EXPECT_FALSE(Bubble::ShouldSaveLocally());
    EXPECT_FALSE(Bubble::SaveLocal());
}

TEST_F(ExperienceDownloadTest, TheBubbleFadesInOverTenFramesWhileNoPaneIsOpenAndOutWhileOneIs) {
    Declare(ExperienceBundle("Glacier", "Glacier", 300000));
    Bubble::Create("Glacier", "Glacier");
    Bubble* b = Bubble::m_experienceLoadingProgress();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->m_alpha->alpha, 0);
    h.StepFrames(5);
    EXPECT_NEAR(b->m_alpha->alpha, 0.5f, 1e-4);
    EXPECT_TRUE(b->m_alpha->blocksRaycasts);
    h.StepFrames(5);
    EXPECT_NEAR(b->m_alpha->alpha, 1.0f, 1e-4);
    h.StepFrames(3);
    EXPECT_FLOAT_EQ(b->m_alpha->alpha, 1.0f);
    auto* pane = Engine::GameObject::Create("Pane");
    UIStack::instance()->Push(pane);
    h.StepFrames(1);
    EXPECT_FALSE(b->m_alpha->blocksRaycasts);
    EXPECT_NEAR(b->m_alpha->alpha, 0.9f, 1e-4);
    h.StepFrames(12);
    EXPECT_FLOAT_EQ(b->m_alpha->alpha, 0.0f);
}

}  // namespace
