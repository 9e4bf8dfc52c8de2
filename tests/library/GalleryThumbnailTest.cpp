// Thumbnail tiles: device pictures thumbnailed once per version into the file
// cache, hostile pictures shown as broken (the tile's action kept only where
// its file is more than its picture), late results for gone tiles dropped.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "filecache/PipelineFixture.h"
#include "foundation/TextureLoader.h"
#include "library/galleries/GalleryUI_Thumbnail.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "support/PictureFiles.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"

namespace {

using namespace Zorvik;
using ZorvikTest::PictureFiles;
namespace fs = std::filesystem;

// A bubble with the parts its template gives, and a tile on it.
struct Tile {
    // The node's references are filled in before the tile is added, so whatever the tile does on
    // being added already finds its bubble, background and icon.
    Tile() {
        object = Engine::GameObject::Create("Bubble");
        bubble = object->AddComponent<BubbleNode2>();
        auto* image = Engine::GameObject::Create("Bubble2", object->transform());
        image->AddComponent<Engine::Image>();
        bubble->bubble = Engine::Ref<Bubble2>(image->AddComponent<Bubble2>());
        auto* iconBG = Engine::GameObject::Create("IconBG", object->transform());
        bubble->iconBG = Engine::Ref<Engine::Image>(iconBG->AddComponent<Engine::Image>());
        auto* icon = Engine::GameObject::Create("Icon", object->transform());
        bubble->icon = Engine::Ref<Engine::Image>(icon->AddComponent<Engine::Image>());
        // The action does nothing; the hostile picture cases only look at whether it is still set.
        bubble->SetAction([](BubbleNode2*) {});
        tile = object->AddComponent<GalleryUI_Thumbnail>();
    }
    // The picture is read off iconBG, not icon, and goes through the bubble, so it can still be
    // asked after the tile is destroyed. Null means no sprite was set.
    std::shared_ptr<Engine::Sprite> Shown() const { return bubble->iconBG->sprite; }
    Engine::GameObject* object;
    BubbleNode2* bubble;
    GalleryUI_Thumbnail* tile;
};

// Adds to the cache pipeline a texture loader and one known sprite for broken pictures, so that a
// test tells a broken tile from a good one by comparing pointers.
class GalleryThumbnailTest : public CacheTest::PipelineFixture {
protected:
    void SetUp() override {
        CacheTest::PipelineFixture::SetUp();
        // A fatal failure in the base's SetUp only returns from that function. Without this check
        // the lines below would go on to use a cache object that may not be there.
        if (HasFatalFailure()) return;
        app.cacheObject->AddComponent<TextureLoader>();
        broken = Engine::Sprite::Create(std::make_shared<Engine::Texture2D>(4, 4), Engine::Rect(0, 0, 4, 4),
                                        Engine::Vector2(0.5f, 0.5f));
        // The sprite lookup captures this fixture and hands out its member, and gives null for
        // names other than BrokenImage.
        NodeUI::SetGlobalsSource({.objectPool = [] { return static_cast<Engine::Transform*>(nullptr); },
                                  .spriteNamed = [this](const std::string& name) {
                                      return name == "BrokenImage" ? broken : nullptr;
                                  }});
    }
    // Replaces the globals whose lookup points into this fixture, which would dangle once the
    // fixture is gone.
    void TearDown() override { NodeUI::SetGlobalsSource({}); }
    // Counts log messages that start with the text for this path. The comma closes the path, so a
    // longer path beginning the same way is not counted.
    int Thumbnailed(const std::string& path) {
        int n = 0;
        for (const auto& m : h.Messages())
            if (m.rfind("Created thumbnail of " + path + ",", 0) == 0) ++n;
        return n;
    }
    // Waits for both the end of loading and a sprite, so it comes back false for a tile that ends
    // up without a picture.
    bool Settled(const Tile& t) {
        return Pump([&] { return !t.tile->loading && t.Shown(); });
    }
    std::shared_ptr<Engine::Sprite> broken;
};

TEST_F(GalleryThumbnailTest, ADeviceFileIsThumbnailedOncePerVersionIntoTheCache) {
    const fs::path path = h.dataPath() / "beach.jpg";
    PictureFiles::Jpeg(path, 400, 300);
    const auto id = GalleryUI_Thumbnail::ThumbnailID(path.string());
    ASSERT_TRUE(id);
    EXPECT_EQ(id->rfind("thumb:", 0), 0u);
    Tile first;
    first.tile->Show(path.string(), std::nullopt);
    ASSERT_TRUE(Settled(first));
    ASSERT_NE(first.Shown(), broken);
    // 400 by 300 becomes 160 by 120: both sides shrink by 0.4, which keeps the 4:3 shape.
    EXPECT_EQ(first.Shown()->texture()->width(), 160);
    EXPECT_EQ(first.Shown()->texture()->height(), 120);
    EXPECT_TRUE(FileCache::HasFile(*id));
    EXPECT_EQ(FileCache::GetFileData(*id)->filename, "thumbnail");
    EXPECT_EQ(Thumbnailed(path.string()), 1);

    // Same path and same write time, so the ID is the same and the count of thumbnails made must
    // stay at one.
    Tile again;
    again.tile->Show(path.string(), std::nullopt);
    ASSERT_TRUE(Settled(again));
    EXPECT_EQ(Thumbnailed(path.string()), 1) << "the second time from the cache";

    // Only the write time moves, not the bytes, and that alone must give a new ID. Two whole
    // seconds still show on a file system that keeps coarse times.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
    const auto touched = GalleryUI_Thumbnail::ThumbnailID(path.string());
    EXPECT_NE(touched, id);
    Tile third;
    third.tile->Show(path.string(), std::nullopt);
    ASSERT_TRUE(Settled(third));
    // The count runs over the whole test for this path: one for the first tile, none for the
    // second, one for the third.
    EXPECT_EQ(Thumbnailed(path.string()), 2);
    EXPECT_TRUE(FileCache::HasFile(*touched));
}

TEST_F(GalleryThumbnailTest, HostilePicturesShowTheBrokenImageWithoutTheirDeclaredSize) {
    const fs::path scratch = h.dataPath() / "scratch.jpg";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const std::string text = "these bytes are no picture at all";
    // The PNG declares 100000 by 100000 pixels but carries only its header. At four bytes a pixel,
    // trusting that size would ask for 40 GB.
    const Case cases[] = {
        {"truncated", PictureFiles::Truncated(scratch, 300)},
        {"huge png", PictureFiles::PngHeaderOnly(100000, 100000)},
        {"no picture", std::vector<std::uint8_t>(text.begin(), text.end())},
    };
    int n = 0;
    for (const auto& c : cases) {
        // From the cache: the label the bubble had stays.
        const std::string id = "hostile000" + std::to_string(++n);
        // The running number gives each case its own ID, such as hostile0001, so one case's cached
        // result cannot stand in for another's.
        Files().AddFile(id, std::string(c.bytes.begin(), c.bytes.end()), "x.jpg", "image/jpeg");
        FileCache::Store(id, c.bytes, "x.jpg", "image/jpeg", FileCacheChunks::LIBRARY);
        // A tile that stands for its picture loses its action; one whose file
        // is more than its picture keeps it.
        const fs::path file = h.dataPath() / (std::to_string(n) + ".jpg");
        PictureFiles::Write(file, c.bytes);
        // The tiles are made afresh in each round, since an action lost in the first would
        // otherwise be missing in the second.
        for (const bool keep : {false, true}) {
            SCOPED_TRACE(keep ? "keeps its action" : "loses its action");
            Tile cached;
            cached.tile->keepActionWhenBroken = keep;
            cached.tile->ShowForFileID(id);
            ASSERT_TRUE(Settled(cached)) << c.name;
            EXPECT_EQ(cached.Shown(), broken) << c.name;
            EXPECT_EQ(static_cast<bool>(cached.bubble->GetAction()), keep) << c.name;

            // From the device, and as the encoded picture a recording holds.
            Tile device;
            device.tile->keepActionWhenBroken = keep;
            device.tile->Show(file.string(), std::nullopt);
            ASSERT_TRUE(Settled(device)) << c.name;
            EXPECT_EQ(device.Shown(), broken) << c.name;
            EXPECT_EQ(static_cast<bool>(device.bubble->GetAction()), keep) << c.name;
        }
        Tile held;
        held.tile->keepActionWhenBroken = true;
        const fs::path recording = h.dataPath() / (std::to_string(n) + ".srs");
        // The recording's own four bytes are no picture; the encoded picture reaches the tile as
        // the second argument of Show.
        PictureFiles::Write(recording, {1, 2, 3, 4});
        held.tile->Show(recording.string(), c.bytes);
        ASSERT_TRUE(Settled(held)) << c.name;
        EXPECT_EQ(held.Shown(), broken) << c.name;
        EXPECT_TRUE(held.bubble->GetAction()) << c.name;
    }
    // A cache file that cannot be had leaves the grey tile.
    Tile missing;
    missing.tile->ShowForFileID("notheld0000001");
    // Waits on loading alone, because Settled would also wait for a sprite that does not come
    // here.
    ASSERT_TRUE(Pump([&] { return !missing.tile->loading; }));
    EXPECT_FALSE(missing.Shown());
    EXPECT_EQ(missing.bubble->iconBG->color, Engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST_F(GalleryThumbnailTest, ATileGoneBeforeItsPictureGetsNothing) {
    const fs::path path = h.dataPath() / "late.jpg";
    PictureFiles::Jpeg(path, 400, 300);
    Tile t;
    t.tile->Show(path.string(), std::nullopt);
    // Destroyed straight after Show, before the test pumps again, while the bubble lives on to
    // show whether a late result reached it.
    Engine::Object::Destroy(t.tile);
    PumpFor(3);
    EXPECT_FALSE(t.Shown()) << "the bubble stays grey";
}

}  // namespace
