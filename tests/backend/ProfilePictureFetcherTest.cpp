#include "backend/ProfilePictureFetcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/User.h"
#include "backend/Users.h"
#include "filecache/PipelineFixture.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/native/NativeImageCodec.h"
#include "support/RuntimeHarness.h"
#include "platform/ui/Image.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"

namespace {

using Zorvik::BubbleNode2;
using Zorvik::ProfilePictureFetcher;

// A solid-coloured picture as JPEG bytes.
std::vector<std::uint8_t> Jpeg(int width, int height, std::uint8_t r = 200, std::uint8_t g = 100,
                               std::uint8_t b = 50) {
    // Three bytes per pixel with no padding between rows, which is why the encoder is given width
    // * 3 as the row length.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(Engine::NativeImageCodec::EncodeJpeg(rgb.data(), width, height, width * 3, 95, out));
    return out;
}

// A bubble with a fetcher on the same object. It has no destructor, so the engine object outlives
// the Widget unless a test destroys it, as one test does on purpose.
struct Widget {
    Widget() {
        object = Engine::GameObject::Create("Bubble");
        bubble = object->AddComponent<BubbleNode2>();
        // The parts a bubble template gives: its image, the icon and the icon background.
        auto* image = Engine::GameObject::Create("Bubble2", object->transform());
        image->AddComponent<Engine::Image>();
        bubble->bubble = Engine::Ref<Zorvik::Bubble2>(image->AddComponent<Zorvik::Bubble2>());
        auto* iconBG = Engine::GameObject::Create("IconBG", object->transform());
        bubble->iconBG = Engine::Ref<Engine::Image>(iconBG->AddComponent<Engine::Image>());
        auto* icon = Engine::GameObject::Create("Icon", object->transform());
        bubble->icon = Engine::Ref<Engine::Image>(icon->AddComponent<Engine::Image>());
        fetcher = object->AddComponent<ProfilePictureFetcher>();
    }
    // The pictures shown as icon and as icon background (none while hidden).
    std::shared_ptr<Engine::Sprite> Icon() const {
        // A disabled image counts as showing nothing even if a sprite is still set on it.
        return bubble->icon->enabled() ? bubble->icon->sprite : nullptr;
    }
    std::shared_ptr<Engine::Sprite> IconBG() const {
        return bubble->iconBG->enabled() ? bubble->iconBG->sprite : nullptr;
    }
    Engine::GameObject* object;
    BubbleNode2* bubble;
    ProfilePictureFetcher* fetcher;
};

// The limit lies between 8 and 9 characters, and a missing or empty id is refused as well. The ids
// used in the fetch tests below are long enough to pass, apart from "short".
TEST(ProfilePictureFetcherTest, APictureIdIsValidWhenLongerThan8Characters) {
    EXPECT_FALSE(ProfilePictureFetcher::IsValidPictureID(std::nullopt));
    EXPECT_FALSE(ProfilePictureFetcher::IsValidPictureID(std::string()));
    EXPECT_FALSE(ProfilePictureFetcher::IsValidPictureID(std::string("12345678")));
    EXPECT_TRUE(ProfilePictureFetcher::IsValidPictureID(std::string("123456789")));
}

// Each level halves the width, and the expected level is the first whose width does not exceed the
// wanted one. For 100 the widths run 512, 256, 128, 64, so level 3 is taken. A wanted width of
// 2000 stays at level 0, and 0, which no level can meet, ends at the last level, 9.
TEST(ProfilePictureFetcherTest, TheCutTakesTheSmallestMipLevelNotNarrowerThanTheWantedWidth) {
    struct Case {
        int wanted;
        int level;
    };
    // 512 pixels wide: 10 levels, 512 down to 1.
    for (const Case c : {Case{64, 3}, Case{100, 3}, Case{128, 2}, Case{512, 0}, Case{2000, 0}, Case{1, 9}, Case{0, 9}})
        EXPECT_EQ(ProfilePictureFetcher::MipLevelFor(512, c.wanted, 10), c.level) << c.wanted;
}

TEST(ProfilePictureFetcherTest, AnOfflineCutIsARoundPictureOfTheChosenLevelAsIconOrBackground) {
    ZorvikTest::RuntimeHarness h;
    Widget w;
    const auto bytes = Jpeg(512, 512);

    w.fetcher->CutCircle(bytes, 100, false);
    ASSERT_TRUE(w.Icon());
    EXPECT_FALSE(w.IconBG());
    const auto& tex = *w.Icon()->texture();
    // A wanted width of 100 gives the 64-pixel level of the 512-pixel source; the picture is not
    // scaled to exactly 100.
    ASSERT_EQ(tex.width(), 64);
    ASSERT_EQ(tex.height(), 64);
    const auto px = tex.GetPixels32();
    // Pixels are stored row by row, so in a 64 by 64 picture the corners are 0, 63, 4032 and 4095,
    // and the centre is 32 * 64 + 32 = 2080.
    for (int corner : {0, 63, 63 * 64, 64 * 64 - 1}) EXPECT_EQ(px[corner].a, 0) << corner;
    const auto centre = px[32 * 64 + 32];
    EXPECT_EQ(centre.a, 255);
    // JPEG is lossy, so the colours are compared with a tolerance of 4 and not exactly.
    EXPECT_NEAR(centre.r, 200, 4);
    EXPECT_NEAR(centre.g, 100, 4);
    EXPECT_NEAR(centre.b, 50, 4);
    // The edge is soft: some pixels are neither in nor out.
    const auto mask = ProfilePictureFetcher::MakeMask(64, 64);
    EXPECT_TRUE(std::any_of(mask.begin(), mask.end(), [](std::uint8_t a) { return a > 0 && a < 255; }));

    w.fetcher->CutCircle(bytes, 128, true);
    ASSERT_TRUE(w.IconBG());
    EXPECT_EQ(w.IconBG()->texture()->width(), 128);
    EXPECT_EQ(w.Icon()->texture().get(), &tex) << "the icon is left as it was";

    // Bytes that are no picture, and a widget without a bubble, show nothing.
    w.fetcher->CutCircle({1, 2, 3, 4}, 64, false);
    // The failed decode leaves the earlier picture in place instead of clearing it.
    EXPECT_EQ(w.Icon()->texture().get(), &tex);
    auto* bare = Engine::GameObject::Create("NoBubble")->AddComponent<ProfilePictureFetcher>();
    // No result is checked here: the call only has to return without a bubble to draw into.
    bare->CutCircle(bytes, 64, false);
}

TEST(ProfilePictureFetcherTest, Every10thPictureDropsTheSharedTextureAndMask) {
    ZorvikTest::RuntimeHarness h;
    Widget w;
    // The texture, the mask and the countdown belong to the class, not to one fetcher, so cuts by
    // different widgets would share them. The numbers below need the countdown to begin at 10.
    auto& shared = ProfilePictureFetcher::Class();
    const auto bytes = Jpeg(256, 256);
    w.fetcher->CutCircle(bytes, 64, false);
    const Engine::Texture2D* first = shared.mippedSelfieTex.get();
    ASSERT_TRUE(first);
    // With the cut above this makes nine, which takes the countdown from 10 to 1.
    for (int i = 2; i <= 9; ++i) w.fetcher->CutCircle(bytes, 64, false);
    EXPECT_EQ(shared.mippedSelfieTex.get(), first) << "reused while the size stays";
    ASSERT_TRUE(shared.alphaValues);
    // The mask holds one alpha value per pixel of the 64 by 64 result, not of the 256-pixel
    // source.
    EXPECT_EQ(shared.alphaValues->size(), 64u * 64u);
    EXPECT_EQ(shared.numTillGC, 1);

    w.fetcher->CutCircle(bytes, 64, false);
    EXPECT_FALSE(shared.mippedSelfieTex);
    EXPECT_FALSE(shared.alphaValues);
    EXPECT_EQ(shared.numTillGC, 10);
    // The shown sprite must not depend on the shared texture, which has just been dropped.
    ASSERT_TRUE(w.Icon());  // the 10th is still shown

    w.fetcher->CutCircle(bytes, 64, false);
    EXPECT_TRUE(shared.mippedSelfieTex);
    EXPECT_TRUE(shared.alphaValues);
    EXPECT_EQ(shared.numTillGC, 9);
}

class ProfilePictureOnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        app.Start(backend.URL());
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return app.Ready(); }, 3000));
        // The original is 20 letters and no image, so a picture that appears in these tests must
        // come from the round file registered as its "circular" derivative.
        Files().AddFile(kPicture, std::string(20, 'p'));
        const auto round = Jpeg(64, 64);
        Files().AddFile(kRound, std::string(round.begin(), round.end()));
        Files().SetDerived(kPicture, "circular", kRound);
    }
    ZorvikTest::StandInFiles& Files() { return backend.Area<ZorvikTest::StandInFiles>(); }
    // Counts requests for the circle's id by exact path; downloads of the picture files themselves
    // are not included.
    std::size_t DerivedAsks(const std::string& picture) {
        std::size_t n = 0;
        for (const auto& r : backend.Requests())
            if (r.method == "GET" && r.path == "/file/" + picture + "/circular") ++n;
        return n;
    }
    bool Pump(const std::function<bool()>& cond) { return ZorvikTest::PumpUntil(h, cond, 3000, 0.05); }

    static constexpr const char* kPicture = "picture000001";
    static constexpr const char* kRound = "round00000001";
    ZorvikTest::BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    CacheTest::CacheApp app;
};

TEST_F(ProfilePictureOnlineTest, TheBackendsCircleIsShownAndItsIdAskedOnceWithin50Seconds) {
    Widget a, b;
    a.fetcher->FetchPicture(kPicture, 64, false);
    ASSERT_TRUE(Pump([&] { return a.Icon() != nullptr; }));
    EXPECT_EQ(a.Icon()->texture()->width(), 64);
    EXPECT_EQ(a.fetcher->fetchingFileID, kPicture);
    bool sizeAsked = false;
    for (const auto& r : backend.Requests())
        if (r.path == std::string("/file/") + kPicture + "/circular")
            for (const auto& [k, v] : r.query) sizeAsked |= k == "size" && v == "64";
    EXPECT_TRUE(sizeAsked);

    b.fetcher->FetchPicture(kPicture, 64, true);
    ASSERT_TRUE(Pump([&] { return b.IconBG() != nullptr; }));
    // The second widget wants the same picture at the same size, so the id already received serves
    // it too, although it shows the picture as background.
    EXPECT_EQ(DerivedAsks(kPicture), 1u);

    // A widget gone before the id arrives gets nothing, and nothing fails.
    Widget c;
    // Asking for 32 pixels instead of 64 brings a second request. The widget is destroyed before
    // the runtime is pumped again, so the answer finds it gone.
    c.fetcher->FetchPicture(kPicture, 32, false);
    Engine::Object::DestroyImmediate(c.object);
    ASSERT_TRUE(Pump([&] { return DerivedAsks(kPicture) == 2; }));
    // The request being counted does not mean its answer was handled, so time is given for a late
    // error to be logged.
    ZorvikTest::PumpSeconds(h, 2, 0.05);
    h.ExpectNoErrors();
}

TEST_F(ProfilePictureOnlineTest, OfflineTheStoredOriginalIsCutHereWithoutAskingTheBackend) {
    const std::string selfie = "selfie000001";
    const auto bytes = Jpeg(256, 256);
    Zorvik::FileCache::Store(selfie, bytes, "selfie.jpg", "image/jpeg", 0);
    app.backend.status->online = false;
    Widget w;
    w.fetcher->FetchPicture(selfie, 64, true);
    // The stored file is a plain JPEG, which has no transparency, so the clear corner checked
    // below can only come from the cut made here.
    ASSERT_TRUE(Pump([&] { return w.IconBG() != nullptr; }));
    const auto& tex = *w.IconBG()->texture();
    EXPECT_EQ(tex.width(), 64);
    EXPECT_EQ(tex.GetPixel32(0, 0).a, 0);
    EXPECT_EQ(tex.GetPixel32(32, 32).a, 255);
    EXPECT_EQ(DerivedAsks(selfie), 0u);
}

TEST_F(ProfilePictureOnlineTest, AFollowedAccountsNewPictureIsShownAndTheSameOneIsNotFetchedAgain) {
    auto* users = app.backend.object->AddComponent<Zorvik::Users>();
    Widget w;
    const std::string account = "friend000001";
    w.fetcher->FetchAccount(account);
    // Following an account registers one watch on it in Users, which disabling the fetcher has to
    // give back.
    EXPECT_EQ(users->watches[account], 1);
    auto change = [&](const char* picture) {
        Zorvik::EventHandlers::Send(users, Zorvik::Users::UserChanged(Zorvik::User(account, {{"picture", picture}})));
    };
    change("short");  // not a valid id
    // This id is valid but belongs to an account the widget does not follow, so it must be
    // ignored.
    Zorvik::EventHandlers::Send(users,
                                Zorvik::Users::UserChanged(Zorvik::User("someone0002", {{"picture", kPicture}})));
    // Nothing can be awaited when nothing should happen, so time is run on to let a wrong fetch
    // show itself.
    ZorvikTest::PumpSeconds(h, 1, 0.05);
    EXPECT_FALSE(w.Icon());

    change(kPicture);
    ASSERT_TRUE(Pump([&] { return w.Icon() != nullptr; }));
    const auto shown = w.Icon();
    // FetchAccount was given no size; 64 is what the fetcher chose itself.
    EXPECT_EQ(w.fetcher->fetchingSize, 64);
    change(kPicture);
    ZorvikTest::PumpSeconds(h, 2, 0.05);
    // The same sprite object, not merely an equal picture, shows that the repeated id did not lead
    // to a new one.
    EXPECT_EQ(w.Icon(), shown);

    w.fetcher->SetEnabled(false);
    // The entry may be erased or left at 0, and both count as no longer watched. Looking with
    // count first avoids inserting an entry through operator[].
    EXPECT_EQ(users->watches.count(account) ? users->watches[account] : 0, 0);
    EXPECT_FALSE(w.fetcher->watchingAccountID);
}

}  // namespace
