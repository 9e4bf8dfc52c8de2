// The carousel on the frame clock, in an app with the file cache and
// analytics on the backend stand-in. The carousel images are stored in the
// file cache as PNGs, and the feed's carouselFiles lists their records (as
// the feed's package check leaves them); NumImages is set to the package's
// file count, which may be more than the images listed.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "backend/Analytics.h"
#include "filecache/PipelineFixture.h"
#include "library/records/LibraryFile.h"
#include "media/MovieStreams.h"
#include "media/VideoCarousel.h"
#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "standin/StandInReports.h"

using namespace Zorvik;

namespace {

// Steps a carousel through its idle pause, images and fades on the frame clock and checks timing,
// materials and view reports. Package stores the pictures and fills the feed's list,
// EnableCarousel starts or stops the show, and Record samples the carousel's state frame by frame.
// Showings turns those samples into one span per image, which the tests compare with the expected
// seconds. The last test has its own harness, because it needs a carousel for which no images were
// set up.
constexpr double kFrame = ZorvikTest::RuntimeHarness::kFrame;

class VideoCarouselTest : public CacheTest::PipelineFixture {
protected:
    void SetUp() override {
        PipelineFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before anything is built on top of it.
        if (HasFatalFailure()) return;
        Engine::GameObject::Create("SystemMenu")->AddComponent<SystemMenu>();
        feed = Engine::GameObject::Create("MovieStreams")->AddComponent<MovieStreams>();
        auto* screen = Engine::GameObject::Create("Screen");
        renderer = screen->AddComponent<Engine::MeshRenderer>();
        // Two separate materials, so that comparing pointers tells whether the screen shows its
        // own picture or the carousel's slides.
        original = std::make_shared<Engine::Material>("screen");
        slides = std::make_shared<Engine::Material>("carousel");
        renderer->SetSharedMaterials({original});
        carousel = screen->AddComponent<VideoCarousel>();
        // Set before the first frame is stepped, as is the renderer's own material, so the
        // carousel finds both in place when it starts running.
        carousel->carouselScreenMaterial = slides;
        h.StepFrames(1);
    }

    // Stores one picture per name and lists the images among them; the
    // package counts every name.
    void Package(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            const bool image = name.ends_with(".png");
            Engine::Texture2D picture(2, 2);
            const std::vector<std::uint8_t> bytes =
                image ? Engine::ImageConversion::EncodeToPNG(picture) : std::vector<std::uint8_t>(64, 7);
            const std::string id = FileCache::CreateFileID();
            FileCache::Store(id, bytes, name, image ? "image/png" : "video/mp4", 0);
            auto file = std::make_shared<LibraryFile>(id, name, image ? "image/png" : "video/mp4",
                                                      static_cast<std::int64_t>(bytes.size()), "",
                                                      R"({"ImageWidth":2,"ImageHeight":2})");
            // Images alone enter the feed's list, while the count below takes every name. For
            // a.png, b.png and clip.mp4 the list has 2 records and NumImages is 3.
            if (file->IsImage()) feed->carouselFiles.push_back(file);
        }
        carousel->NumImages = static_cast<std::int32_t>(names.size());
    }

    // One entry per frame while the carousel runs.
    struct Frame {
        double t;
        bool showing;
        bool loaded;
        int index;
        // The red part of the slides' colour, from 0 for black to 1 for the full picture; -1 means
        // the colour was never set.
        float tint;
        bool slidesOnScreen;
    };
    // Samples once per frame and returns the samples in time order, with times counted from the
    // call. Enabling the carousel just before recording makes these times seconds since the start.
    std::vector<Frame> Record(double seconds, const std::function<void(double)>& during = {}) {
        std::vector<Frame> out;
        const double start = Engine::Time::time();
        int n = 0;
        // Rounded to the nearest frame, because the division may land just below a whole number
        // and a cast would then drop a frame.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        h.RunUntil([&] {
            const double t = Engine::Time::time() - start;
            if (during) during(t);
            out.push_back({t, carousel->showingImage, carousel->isLoaded, carousel->imageIndex,
                           slides->GetColor("_Colour").value_or(Engine::Color(-1, -1, -1, -1)).r,
                           !renderer->sharedMaterials().empty() && renderer->sharedMaterials()[0] == slides});
            // Stops on the sample after the requested number: for 10 frames the eleventh sample
            // ends the run. The limit of frames + 2 leaves room for that, so the condition ends
            // the run and not the limit.
            return ++n > frames;
        }, frames + 2);
        return out;
    }
    // [first, last) times each image index was loaded and on screen, in order.
    struct Shown {
        int index;
        double from;
        // Stays at -1 while the image is still showing, so a span cut off by the end of the
        // recording can be told from a finished one.
        double to;
    };
    // Image 0 on screen from 5 s and image 1 from 10.5 s give {0, 5, 10.5} and {1, 10.5, -1}.
    // Frames in which the next image is still loading count as off and close the span before it.
    static std::vector<Shown> Showings(const std::vector<Frame>& frames) {
        std::vector<Shown> out;
        for (const Frame& f : frames) {
            const bool on = f.showing && f.loaded;
            // A span opens at the first image, after a gap, or when the index changes without a
            // gap; in the last case the span before it is closed at the same time.
            if (on && (out.empty() || out.back().to >= 0 || out.back().index != f.index)) {
                if (!out.empty() && out.back().to < 0) out.back().to = f.t;
                out.push_back({f.index, f.t, -1});
            } else if (!on && !out.empty() && out.back().to < 0) {
                out.back().to = f.t;
            }
        }
        return out;
    }
    std::vector<std::string> Viewed() {
        std::vector<std::string> names;
        for (const auto& e : backend.Area<ZorvikTest::StandInReports>().Analytics())
            if (e.event == "VideoSlideshow") names.push_back(e.body);
        return names;
    }

    MovieStreams* feed = nullptr;
    Engine::MeshRenderer* renderer = nullptr;
    std::shared_ptr<Engine::Material> original, slides;
    VideoCarousel* carousel = nullptr;
};

TEST_F(VideoCarouselTest, ThreeImagesEachShowFiveAndAHalfSecondsBetweenIdlePauses) {
    Package({"a.png", "b.png", "c.png"});
    carousel->EnableCarousel(true);
    // 5 s idle, three images of 5.5 s, another 5 s idle and one second more: 27.5 s, enough to see
    // the fourth showing begin at 26.5 s.
    const auto frames = Record(5 + 3 * 5.5 + 5 + 1);
    const auto shown = Showings(frames);
    ASSERT_GE(shown.size(), 4u);
    // The first image follows the 5 s pause and each next one comes 5.5 s later. The third ends at
    // 21.5 s, and the second pause brings the fourth start to 26.5 s.
    const double starts[] = {5, 10.5, 16, 26.5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[i].index, i % 3);
        // Each image's load answers a frame or two later, so the starts drift by that much per image.
        EXPECT_NEAR(shown[i].from, starts[i], 3 * kFrame * (i + 1)) << "image " << i;
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(shown[i].to - shown[i].from, 5.5, 3 * kFrame) << "image " << i;
    EXPECT_NEAR(shown[3].from - shown[2].to, 5, 3 * kFrame) << "an idle pause before the next cycle";

    // The fades on "_Colour" within image 1, and the screen's own material between cycles.
    auto at = [&](double t) {
        // Takes the first sample at or after the asked time, since samples fall on frames and
        // seldom on the exact moment.
        for (const Frame& f : frames)
            if (f.t >= t) return f;
        return frames.back();
    };
    const double s1 = shown[1].from;
    EXPECT_NEAR(at(s1 + 0.125).tint, 0.5, 0.1) << "fading in over 0.25 s";
    EXPECT_FLOAT_EQ(at(s1 + 2).tint, 1.0f);
    // Of the 5.5 s the last 0.5 s fade out, so the fade begins at 5 s and at 5.25 s is halfway.
    EXPECT_NEAR(at(s1 + 5.25).tint, 0.5, 0.1) << "fading out over the last 0.5 s";
    EXPECT_TRUE(at(s1 + 2).slidesOnScreen);
    // 2.5 s after the third image is the middle of the 5 s pause, far from both of its ends.
    EXPECT_FALSE(at(shown[2].to + 2.5).slidesOnScreen);
    h.ExpectLogged("VideoCarousel - Finished - Resetting");

    ASSERT_TRUE(h.RunUntil([&] { return Viewed().size() >= 3; }, 120));
    const auto names = Viewed();
    for (int i = 0; i < 3; ++i) EXPECT_NE(names[i].find(std::string(1, char('a' + i)) + ".png"), std::string::npos) << names[i];
}

TEST_F(VideoCarouselTest, SwitchingOffDuringAnImageFadesItOutRestoresTheScreenAndLeavesItUnreported) {
    Package({"a.png", "b.png", "c.png"});
    carousel->EnableCarousel(true);
    ASSERT_TRUE(h.RunUntil([&] { return carousel->imageIndex == 1 && carousel->isLoaded; }, 20 * 60));
    h.StepSeconds(2);
    carousel->EnableCarousel(false);
    EXPECT_TRUE(carousel->isPlaying) << "the image fades out first";
    // Half of the 0.5 s fade. The further 0.35 s below bring the total to 0.6 s, past its end.
    h.StepSeconds(0.25);
    EXPECT_NEAR(slides->GetColor("_Colour")->r, 0.5, 0.1);
    h.StepSeconds(0.35);
    EXPECT_FALSE(carousel->isPlaying);
    EXPECT_FALSE(carousel->showingImage);
    EXPECT_EQ(renderer->sharedMaterials()[0], original);
    // Longer than the 5 s idle pause, so a carousel that had gone idle instead of stopping would
    // be showing an image by now.
    h.StepSeconds(8);
    EXPECT_FALSE(carousel->showingImage) << "stopped, not idle";
    const auto names = Viewed();
    // Image a ran its full time and is reported; image b was cut short and is not.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0].find("a.png"), std::string::npos);
}

TEST_F(VideoCarouselTest, SwitchingOffWhileIdleStopsAtOnceAndOffOnAStoppedCarouselStartsIt) {
    Package({"a.png"});
    carousel->EnableCarousel(false);
    EXPECT_TRUE(carousel->isPlaying) << "off on a stopped carousel starts its idle count";
    // 2 s lie within the 5 s idle count, so no image is up and the next call has nothing to fade
    // out. That is why the carousel is stopped with no frame in between.
    h.StepSeconds(2);
    carousel->EnableCarousel(false);
    EXPECT_FALSE(carousel->isPlaying);
    EXPECT_EQ(renderer->sharedMaterials()[0], original);
}

TEST_F(VideoCarouselTest, APackageWithTwoImagesAndAVideoEndsTheCycleAtTheLastImage) {
    Package({"a.png", "b.png", "clip.mp4"});
    ASSERT_EQ(feed->carouselFiles.size(), 2u);
    carousel->EnableCarousel(true);
    // 5 s idle, two images of 5.5 s, 5 s idle and 1 s more make 22 s; the next cycle is due at 21
    // s.
    const auto shown = Showings(Record(5 + 2 * 5.5 + 5 + 1));
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0].index, 0);
    EXPECT_EQ(shown[1].index, 1);
    EXPECT_EQ(shown[2].index, 0) << "the next cycle, after the idle pause";
    // If the video took a turn of its own, the gap between the last image and the next cycle would
    // be longer than the idle pause.
    EXPECT_NEAR(shown[2].from - shown[1].to, 5, 3 * kFrame);
    h.ExpectLogged("VideoCarousel - Finished - Resetting");
}

TEST_F(VideoCarouselTest, WithoutFadesAnImageShowsExactlyItsTimeAndKeepsTheLoadingBlack) {
    Package({"a.png", "b.png"});
    carousel->DoFade = false;
    carousel->EnableCarousel(true);
    const auto frames = Record(5 + 2 * 5 + 1);
    const auto shown = Showings(frames);
    ASSERT_GE(shown.size(), 2u);
    // 5 s instead of 5.5 s: the extra half second belongs to the fade-out, which is switched off
    // here.
    EXPECT_NEAR(shown[0].to - shown[0].from, 5, 3 * kFrame);
    for (const Frame& f : frames)
        if (f.showing && f.loaded) {
            EXPECT_FLOAT_EQ(f.tint, 0.0f) << "at " << f.t;
        }
}

TEST(VideoCarouselAlone, WithoutImagesItWarnsAndNeverSwitchesOn) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    VideoCarousel* carousel = nullptr;
    h.Build([&] {
        Engine::GameObject::Create("MovieStreams")->AddComponent<MovieStreams>();
        carousel = Engine::GameObject::Create("Screen")->AddComponent<VideoCarousel>();
    });
    // The warning comes from the component's first frame, before the carousel is enabled.
    h.StepFrames(1);
    h.ExpectLogged("VideoCarousel - found No images SO WILL NOT FUNCTION", Engine::LogType::Warning);
    carousel->EnableCarousel(true);
    // 7 s outlast the 5 s idle count, after which a carousel with images would show its first one.
    h.StepSeconds(7);
    EXPECT_FALSE(carousel->showingImage);
}

}  // namespace
